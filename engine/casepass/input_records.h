// Input records of the case pass: the next record of an input slot, from a
// character file through the file layer or from the in-line data that
// follow BEGIN DATA in the command stream, the step back that makes a
// record be read again, and the report of a bad field that the field
// readers (free_field_reader.h, formatted_field_reader.h) share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zevo::casepass {

// The handle of the in-line data.
inline constexpr std::int32_t kInlineHandle = -2;

// The in-line data end at a line whose first 8 characters are this text.
inline constexpr std::string_view kEndDataLine = "END DATA";

// Messages of the record readers.
inline constexpr std::int32_t kDataEndedInCase = 522;
inline constexpr std::int32_t kFinishInData = 1153;
inline constexpr std::int32_t kDataLineCut = 1157;

// OBRDWP: reads the next record of HANDLE into BUFFER (LENGTH bytes); EOF is
// set at the end of the data. An in-line line whose first word is _FINISH
// ends the session with 1153; an interrupt turns the in-line data into
// their end line. An in-line line longer than LENGTH gives warning 1157.
void read_record(std::int32_t handle, std::byte* buffer, std::int32_t length, bool& eof);

// read_record for data that are passed over unread: no line is cut.
void read_bypassed_record(std::int32_t handle, std::byte* buffer, std::int32_t length, bool& eof);

// The columns of the record just read from HANDLE (LENGTH bytes) that can
// hold a non-blank: LENGTH unless the file layer knows where its padding
// begins.
std::int32_t record_text_length(std::int32_t handle, std::int32_t length);

// OBBSP: the next read of HANDLE returns the last record again.
void step_back_record(std::int32_t handle);

// True when the first 8 characters of RECORD, upper-cased, are END DATA.
bool is_end_data_line(const std::byte* record, std::int32_t length);

// The length of the in-line line just read, as the command source took it.
std::int32_t inline_line_length();

// The kind the field readers report by: 1, or 0 under SET UNDEFINED=NOWARN.
std::int32_t field_report_kind();

// A field error of the field readers, when the warning limiter allows:
// CODE at level 2 and, unless NOWARN, the case context, when SHOW_FIELD the
// line ">Field contents: '...'" with at most 61 characters of FIELD, and
// the record context of the field at COLUMN of a record of LENGTH bytes.
void report_field_error(std::int32_t code, std::string_view field, bool show_field, std::int32_t column,
                        std::int32_t length);

}  // namespace zevo::casepass
