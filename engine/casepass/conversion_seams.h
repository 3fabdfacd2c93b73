// SEAM: stand-ins for services of other families that the format checks and
// the input and output conversions need, each with the behaviour those
// services promise.
// The lead replaces them at merge with the real routines named below.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zevo::casepass::seam {

// SEAM: the BLANKS value of CMNGLB (set by ASSIGN BLANKS and SET BLANKS);
// the system-missing value unless one of them changed it.
double blanks_value();

// SEAM: DIFENC: the FormatWord TYPE * 65536 + WIDTH * 256 + DECIMALS.
std::int32_t encode_format_word(std::int32_t type, std::int32_t width, std::int32_t decimals);

// SEAM: the custom currency formats CCA .. CCE, which SET CCA .. CCE keep in
// CMNSYS: a 16-character text holding the negative prefix, prefix, suffix
// and negative suffix, each followed by one separator character, and the
// descriptor's grouping and decimal characters and the four lengths. Until
// those fields exist every custom currency is the COMMA currency.
struct CurrencyDescriptor {
  std::array<char, 16> text;
  char grouping, decimal;
  std::int32_t negative_prefix, prefix, suffix, negative_suffix;
};
CurrencyDescriptor custom_currency(std::int32_t k);  // k = 1 (CCA) .. 5 (CCE)

}  // namespace zevo::casepass::seam
