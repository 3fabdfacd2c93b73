// What every writer of the output conversion shares (output_conversion.cc,
// date_output.cc): the session's settings a writer takes, the rule for
// values without digits and the filling of a field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zevo::casepass {

// What a writer needs of the session's settings, taken once per call.
struct WriterSettings {
  double system_missing;
  char mark;           // shown for the system-missing value (a blank under WRITE)
  char decimal_point;  // the SET DECIMAL character
};

WriterSettings current_writer_settings();

// The writers' rule for values that have no digits (OBOSPC): an empty field,
// not-a-number, the infinities and the system-missing value, which blanks
// FIELD and puts the mark at MARK_POSITION (from 1). True when VALUE was
// handled.
bool write_special_value(double value, std::span<char> field, std::size_t mark_position,
                         const WriterSettings& settings);

// FIELD filled with one character.
void fill_field(std::span<char> field, char c);

// VALUE is a not-a-number (either sign, or the indefinite), or an infinity.
bool is_nan(double x);
bool is_infinite(double x);

}  // namespace zevo::casepass
