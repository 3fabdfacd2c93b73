// The built-in DUMP procedure: lists the active file case by case on the
// listing through the data pass: the variables with their print formats,
// then each case's numeric values four to a line and its string values one
// to a line under a column ruler. The job loop runs it for the DUMP command.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zevo::casepass {

// One of DUMP's listing lines, composed in place: texts, and whole numbers
// right-justified in at least the columns given, wider when a number needs
// more, so that a case number or a count is never shown as asterisks.
class DumpLine {
 public:
  DumpLine& text(std::string_view s);
  DumpLine& number(std::int32_t value, std::int32_t width);
  std::string_view view() const { return {buffer_.data(), used_}; }

 private:
  std::array<char, 160> buffer_{};
  std::size_t used_ = 0;
};

// DUMP: the procedure, with the rest of the command (the number of passes)
// still to be read.
void dump_active_file(std::int32_t* w);

}  // namespace zevo::casepass
