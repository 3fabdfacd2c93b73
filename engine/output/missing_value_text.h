// The text of a variable's user-missing values as the dictionary listing
// shows it after the formats: discrete values joined by the list separator,
// or a range with "thru", "Lowest" and "highest" and an optional discrete
// value. Reads the current variable that DICGET filled (CMNDIC); the
// exported MVENCD, MVENCN and MVENCS are in missing_value_text_exports.cc.
#pragma once

#include <cstdint>
#include <span>

namespace zevo::output {

// MVENCN: VALUE in WIDTH (1..40) positions with DECIMALS, E notation below
// 1e-6; its text from the first non-blank goes to TEXT from POS (1-based).
// Returns its length.
std::int32_t write_missing_number(double value, std::int32_t width, std::int32_t decimals,
                                  std::span<char> text, std::int32_t pos);

// MVENCS: the 8-byte string VALUE in apostrophes from POS, without its
// trailing blanks; returns the characters between the apostrophes.
std::int32_t write_missing_string(const char* value, std::span<char> text, std::int32_t pos);

// MVENCD: the current variable's missing values from POS, which advances.
// TYPE 1 (A) and 2 (AHEX) are strings; WIDTH and DECIMALS are the print
// format's.
void write_missing_values(std::span<char> text, std::int32_t& pos, std::int32_t type,
                          std::int32_t width, std::int32_t decimals);

}  // namespace zevo::output
