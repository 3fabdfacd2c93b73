// The output conversion OBOCV: one 8-byte value into one text field by a
// format. Callers: the split-file heading, the program listing, DUMP, the
// run-time message context, the STRING function, the workspace report and
// the output format lists (which call the writers field by field).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/casepass/writer_fields.h"

namespace zevo::casepass {

// Writes VALUE (the bytes of its 8-byte cells: a double for the numeric and
// date types, the text of A and AHEX, of which A reads FIELD.size() bytes and
// AHEX (FIELD.size() + 1) / 2) into every position of FIELD under TYPE with
// DECIMALS. Returns 0 or the message number; on 1105 FIELD is untouched.
std::int32_t convert_output(std::span<const unsigned char> value, std::int32_t type,
                            std::int32_t decimals, std::span<char> field,
                            const WriterSettings& settings);

// The same for a number.
std::int32_t convert_output(double value, std::int32_t type, std::int32_t decimals,
                            std::span<char> field, const WriterSettings& settings);

// The number of decimal digits of the whole number trunc(X) (X >= 0); 1 for
// X below 1.
std::int32_t digit_count(double x);

}  // namespace zevo::casepass
