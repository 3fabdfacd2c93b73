// Input records (see input_records.h): file records through the file layer,
// in-line lines through the command source's in-line reading mode with its
// one-line push-back.
#include "engine/casepass/input_records.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <span>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/run_time_messages.h"
#include "engine/command/command_source.h"
#include "engine/command/source_lines.h"
#include "engine/command/source_stack.h"
#include "engine/files/text_records.h"
#include "engine/kernel/error_report.h"
#include "zevo/errors.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/session.h"

namespace zevo::casepass {
namespace {

constexpr std::size_t kProbe = 8;  // characters tested for END DATA and _FINISH

// The first word of the 8-character PROBE ends at its first blank or period;
// a probe without either holds no word. Only the word _FINISH itself is the
// end-of-session command: a data value such as _FIX or _FIN is data.
bool is_finish_line(const std::array<char, kProbe>& probe) {
  const auto* end = std::find_if(probe.begin(), probe.end(), [](char c) { return c == ' ' || c == '.'; });
  if (end == probe.end()) return false;
  return std::string_view(probe.data(), static_cast<std::size_t>(end - probe.begin())) == "_FINISH";
}

// A line of in-line data longer than the record it fills loses its end:
// warning 1157 with the line's number and the text lost.
void report_cut_data_line(std::int32_t kept) {
  if (!warning_allowed()) return;
  std::int32_t number = kDataLineCut, kind = field_report_kind(), level = 2;
  ERROR(&number, &kind, &level);
  if (CMNSYS.NOWARN) return;
  command::write_cut_line_context(CMNSYS.LINENO, std::string_view(CMAMCS.RAWLIN, sizeof CMAMCS.RAWLIN), kept);
}

void read_inline_line(std::byte* buffer, std::int32_t length, bool& eof, bool bypassed) {
  const auto size = static_cast<std::size_t>(std::max(length, 0));
  // A line read afresh (not again after a step back) is the pending raw line.
  const std::int32_t lines_before = CMNMCS.NRAW;
  std::array<char, kProbe> probe;
  probe.fill(' ');
  auto* text = reinterpret_cast<char*>(buffer);
  if (size < kProbe) {
    command::read_command_line(command::kInlineData, std::span<char>(probe), eof);
    std::copy_n(probe.begin(), size, text);
  } else {
    command::read_command_line(command::kInlineData, std::span<char>(text, size), eof);
    std::copy_n(text, kProbe, probe.begin());
  }
  std::int32_t interrupt = 0;
  ATNCHK(&interrupt);
  for (char& c : probe) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!eof && is_finish_line(probe)) {
    kernel::report_error(kFinishInData, 1, -4);
    FINISH();
    return;  // only under a test hook
  }
  if (interrupt != 0) {
    // The data end in order and the command stream goes on after them.
    std::memset(text, ' ', size);
    std::copy_n(kEndDataLine.data(), std::min(kEndDataLine.size(), size), text);
    std::memset(CMAMCS.LINE, ' ', sizeof CMAMCS.LINE);
    std::copy_n(kEndDataLine.data(), kEndDataLine.size(), CMAMCS.LINE);
    return;
  }
  if (!bypassed && !eof && CMNMCS.NRAW != lines_before && CMNMCS.RAWLEN > length &&
      std::string_view(probe.data(), probe.size()) != kEndDataLine)
    report_cut_data_line(length);
}

void read_any_record(std::int32_t handle, std::byte* buffer, std::int32_t length, bool& eof, bool bypassed) {
  eof = false;
  if (handle == kInlineHandle) {
    read_inline_line(buffer, length, eof, bypassed);
    return;
  }
  std::uint8_t at_end = 0;
  std::int32_t h = handle, len = length;
  FCGMN(&h, buffer, &len, &at_end);
  eof = at_end != 0;
}

}  // namespace

void read_record(std::int32_t handle, std::byte* buffer, std::int32_t length, bool& eof) {
  read_any_record(handle, buffer, length, eof, false);
}

void read_bypassed_record(std::int32_t handle, std::byte* buffer, std::int32_t length, bool& eof) {
  read_any_record(handle, buffer, length, eof, true);
}

std::int32_t record_text_length(std::int32_t handle, std::int32_t length) {
  if (handle == kInlineHandle) return length;
  const std::int32_t filled = files::text_record_filled(handle);
  return filled >= 0 && filled < length ? filled : length;
}

void step_back_record(std::int32_t handle) {
  if (handle == kInlineHandle) {
    command::read_line_again();
    return;
  }
  std::int32_t h = handle;
  FCBSP(&h);
}

bool is_end_data_line(const std::byte* record, std::int32_t length) {
  if (length < static_cast<std::int32_t>(kProbe)) return false;
  for (std::size_t i = 0; i < kProbe; ++i) {
    const auto c = static_cast<unsigned char>(record[i]);
    if (std::toupper(c) != static_cast<unsigned char>(kEndDataLine[i])) return false;
  }
  return true;
}

std::int32_t inline_line_length() { return CMNMCS.LLEN; }

std::int32_t field_report_kind() { return CMNSYS.NOWARN ? 0 : 1; }

void report_field_error(std::int32_t code, std::string_view field, bool show_field, std::int32_t column,
                        std::int32_t length) {
  if (!warning_allowed()) return;
  std::int32_t number = code, kind = field_report_kind(), level = 2;
  ERROR(&number, &kind, &level);
  if (CMNSYS.NOWARN) return;
  write_case_context(0);
  if (show_field) {
    // 18 + 61 + 1 characters keep the line within 80 columns.
    constexpr std::string_view kLead = ">Field contents: '";
    std::array<char, 80> line{};
    const std::size_t n = std::min<std::size_t>(field.size(), 61);
    std::copy(kLead.begin(), kLead.end(), line.begin());
    std::copy_n(field.begin(), n, line.begin() + kLead.size());
    line[kLead.size() + n] = '\'';
    const std::int32_t unit = 2, one = 1, cc = 1;
    const auto len = static_cast<std::int32_t>(kLead.size() + n + 1);
    DSPLCK(&unit, &one);
    DSPLST(&unit, &cc, line.data(), static_cast<std::int32_t>(line.size()), &len);
  }
  write_record_context(column, length, 1);
}

}  // namespace zevo::casepass
