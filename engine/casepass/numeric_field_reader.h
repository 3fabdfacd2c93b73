// The general numeric reader of the input conversion: F, COMMA, DOLLAR, E,
// PCT and DOT fields. The command tokenizer reaches it for every number it
// reads (as E), the field readers of data records for every numeric field.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::casepass {

// What a reader needs of the session's settings, taken once per call.
struct ReaderSettings {
  double system_missing;
  double blanks;         // value of a blank numeric field (SET BLANKS)
  char decimal_point;    // the SET DECIMAL character, "." or ","
};

ReaderSettings current_reader_settings();

struct FieldValue {
  double value;
  std::int32_t error;  // 0 or the message number; value is then system-missing
};

// Reads FIELD (its whole length is the field) under TYPE with DECIMALS
// implied decimals.
FieldValue read_numeric_field(std::string_view field, std::int32_t type, std::int32_t decimals,
                              const ReaderSettings& settings);

// The character a field of TYPE takes as its decimal point.
char decimal_point_of(std::int32_t type, const ReaderSettings& settings);

}  // namespace zevo::casepass
