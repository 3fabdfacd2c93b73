// The input conversion OBICV: one text field into one 8-byte value by a
// format. Callers: the command tokenizer (numbers, hexadecimal strings), the
// readers of data records and of the earlier product's files, the RECODE
// and function executors and the macro tokenizer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/casepass/numeric_field_reader.h"

namespace zevo::casepass {

// The 8-byte cells a value of TYPE read from WIDTH characters fills: text for
// A and AHEX, one double for every other type.
std::size_t value_cells(std::int32_t type, std::int32_t width);

// Converts FIELD (its length is the width) under TYPE with DECIMALS into
// VALUE, which holds value_cells(TYPE, FIELD.size()) cells. Returns 0 or the
// message number; on 1105 VALUE is untouched.
std::int32_t convert_input(std::string_view field, std::int32_t type, std::int32_t decimals,
                           std::span<unsigned char> value, const ReaderSettings& settings);

// The value of one hexadecimal digit (either case), -1 for any other
// character.
int hex_digit(unsigned ch);

}  // namespace zevo::casepass
