// The record-error report of FILE TYPE and REPEATING DATA input programs;
// see record_error_report.h.
#include "engine/casepass/record_error_report.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "engine/casepass/output_conversion.h"
#include "engine/casepass/run_time_messages.h"
#include "engine/transform/operations.h"
#include "zevo/errors.h"
#include "zevo/listing.h"

namespace zevo::casepass {
namespace {

using transform::code;
using transform::Op;

constexpr std::int32_t kUnit = 2;
constexpr std::int32_t kLineWidth = 80;
constexpr std::int32_t kWidestValue = 55;
constexpr std::int32_t kRecordShown = 60;

// One report line: a lead text and a value, composed without allocation.
class ReportLine {
 public:
  explicit ReportLine(std::string_view lead) { append(lead); }
  void append(std::string_view s) {
    for (char c : s)
      if (used_ < kLineWidth) buffer_[used_++] = c;
  }
  void value(const ShownValue& v) {
    const std::int32_t width = std::clamp(v.width, 1, kWidestValue);
    std::array<char, kWidestValue> field{};
    const std::span<char> out(field.data(), static_cast<std::size_t>(width));
    const std::span<const unsigned char> cells(v.value, 8 * static_cast<std::size_t>((width + 7) / 8));
    if (convert_output(cells, v.type, v.decimals, out, current_writer_settings()) != 0) fill_field(out, '*');
    append(std::string_view(field.data(), out.size()));
  }
  void write() const {
    const std::int32_t one = 1, len = static_cast<std::int32_t>(used_);
    DSPLCK(&kUnit, &one);
    DSPLST(&kUnit, &one, buffer_.data(), kLineWidth, &len);
  }

 private:
  std::array<char, kLineWidth> buffer_{};
  std::size_t used_ = 0;
};

void value_line(std::string_view lead, const ShownValue& v) {
  ReportLine line(lead);
  line.value(v);
  line.write();
}

void record_line(const unsigned char* record, std::int32_t length) {
  ReportLine line(">Start of Record:  ");
  std::int32_t shown = std::clamp(length, 0, kRecordShown);
  if (record == nullptr) shown = 0;
  // The blanks that pad a card image to the slot's length show nothing.
  while (shown > 0 && record[shown - 1] == ' ') --shown;
  if (shown > 0) line.append(std::string_view(reinterpret_cast<const char*>(record), static_cast<std::size_t>(shown)));
  line.write();
}

}  // namespace

void report_record_error(std::int32_t opcode, const ShownValue& a, const ShownValue& b, bool b_defined,
                         const unsigned char* record, std::int32_t length) {
  if (!warning_allowed()) return;
  const bool unknown = opcode == code(Op::SIER), duplicate = opcode == code(Op::DUPE);
  const bool missing = opcode == code(Op::MISE);
  const bool case_id = opcode == code(Op::INVC) || opcode == code(Op::CNEQ);
  std::int32_t number = unknown     ? kUnknownRecord
                        : duplicate ? kDuplicateRecord
                        : missing   ? kMissingRecord
                        : case_id   ? kCaseIdDiffers
                                    : kMisorderedRecord;
  std::int32_t kind = 1, level = 2;
  ERROR(&number, &kind, &level);
  write_case_context(0);
  if (unknown) {
    value_line(">Unknown Record ID:  ", a);
    record_line(record, length);
  } else if (case_id) {
    value_line(">Current Case ID:  ", a);
    value_line(">Erroneous Case ID:  ", b);
  } else {
    value_line(duplicate ? ">Duplicate Record ID:  " : missing ? ">Missing Record ID:  " : ">Misordered Record ID:  ",
               a);
    if (b_defined) value_line(">Case ID:  ", b);
    if (!missing) record_line(record, length);
  }
  const std::int32_t one = 1, none = 0;
  DSPLCK(&kUnit, &one);
  DSPLST(&kUnit, &one, "", 0, &none);
}

}  // namespace zevo::casepass
