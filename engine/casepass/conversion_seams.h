// SEAM: stand-ins for services of other families that the format checks and
// the input and output conversions need, each with the behaviour those
// services promise.
// The lead replaces them at merge with the real routines named below.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::casepass::seam {

// SEAM: DIFENC: the FormatWord TYPE * 65536 + WIDTH * 256 + DECIMALS.
std::int32_t encode_format_word(std::int32_t type, std::int32_t width, std::int32_t decimals);


}  // namespace zevo::casepass::seam
