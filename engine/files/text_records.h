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
// Reads up to OUT.size() raw bytes; the count read.
std::int32_t read_stream_bytes(std::int32_t handle, std::span<std::uint8_t> out);
void write_text_record(std::int32_t handle, std::string_view text);
void flush_text_file(std::int32_t handle);
void backspace_text(std::int32_t handle);
std::int32_t read_image_record(std::int32_t handle, std::span<std::int32_t> out, std::int32_t size,
                               bool& eof);
void write_image_record(std::int32_t handle, std::span<const std::int32_t> in, std::int32_t size);

}  // namespace zevo::files
