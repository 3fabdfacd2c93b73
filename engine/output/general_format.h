// The general format of a single-precision value (GCONVR): as many decimals
// as the field allows, values within a hair of a whole number shown as that
// number, trailing zeros and a trailing point dropped, right-justified.
#pragma once

#include <span>

namespace zevo::output {

// Fills every position of TEXT. The number is laid out in at most 16
// positions; the positions of a wider TEXT left of its last 16 are blank.
void encode_general(float x, std::span<char> text);

inline constexpr std::size_t kGeneralFormatWidth = 16;

}  // namespace zevo::output
