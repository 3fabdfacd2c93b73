// The format-specification reader: a format written as one word (F8.2, A10,
// DATE11, PCT6) turned into its type code, width and decimals and checked for
// input or output use. NUMBER and STRING read their format with it; the
// format lists of the data and output commands use it too.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::transform {

struct FormatSpecification {
  std::int32_t type = 0;
  std::int32_t width = 0;
  std::int32_t decimals = 0;
  bool string_format = false;  // A or AHEX
  std::int32_t error = 0;      // 4355..4365, or the format check's 1001..1016
};

// Reads TEXT (a name token's text, upper case) as a format. INPUT chooses the
// checks for input rather than output use; POSITIONAL allows T and X.
FormatSpecification read_format_specification(std::string_view text, bool input, bool positional);

// TRFMTS: the current token as a format specification. The format goes into
// the compile state's format being compiled; an error is reported and fails
// the command. STRING_FORMAT tells whether it is A or AHEX. False after an
// error.
bool read_token_format(bool input, bool positional, bool& string_format);

}  // namespace zevo::transform
