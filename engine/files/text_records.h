// Text records of character and image files, and the console line; the
// internal API behind FCGMN, FCGSTM, FCPMN, FCFLSH, FCBSP, F8GMV and F8PMV.
// Faults throw FileFault (file_handles.h); the exported routines report them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/files/file_handles.h"

namespace zevo::files {

// Reads the next record into OUT (padded); returns the new state.
std::int32_t read_text_record(std::int32_t handle, std::span<std::uint8_t> out, bool& eof);
// The bytes of the last record read from HANDLE before its blank padding, or
// -1 when not known; a reader need not look at the padding.
std::int32_t text_record_filled(std::int32_t handle);
// The serial number, unique in the process, of the last line read from
// HANDLE's text stream; 0 when the handle's last operation was no such read.
std::uint64_t text_line_serial(std::int32_t handle);
// Whether the line of SERIAL is still the last one read from HANDLE and a
// step back over it would succeed: inside the stream's buffer, or by a seek
// in a regular file. A reader that
// keeps that line in its record buffer may then take it as read again
// instead of stepping back and reading it: the stream, the record and the
// file's state end the same either way.
bool text_line_readable_again(std::int32_t handle, std::uint64_t serial);
// Reads up to OUT.size() raw bytes; the count read.
std::int32_t read_stream_bytes(std::int32_t handle, std::span<std::uint8_t> out);
void write_text_record(std::int32_t handle, std::string_view text);
// write_text_record for a pass, which gives its pass up on a failed write
// instead of ending the session: 0, or the fault's number (listed).
std::int32_t write_text_record_reported(std::int32_t handle, std::string_view text);
void flush_text_file(std::int32_t handle);
void backspace_text(std::int32_t handle);
std::int32_t read_image_record(std::int32_t handle, std::span<std::int32_t> out, std::int32_t size,
                               bool& eof);
void write_image_record(std::int32_t handle, std::span<const std::int32_t> in, std::int32_t size);

}  // namespace zevo::files
