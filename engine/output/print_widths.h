// Print widths: how many positions a column of numbers needs in a table
// (INTWID, RNDWID, DTRNWD, DRNDWD). Each takes the smallest and largest
// value together with 0, gives the minus sign a position of its own through
// a factor 10 on the negative side, and never asks for more than 15.
#pragma once

#include <cstdint>
#include <span>

namespace zevo::output {

inline constexpr std::int32_t kWidestPrintWidth = 15;

std::int32_t print_width_of_integers(std::span<const std::int32_t> values);
// Singles shown rounded to whole numbers.
std::int32_t print_width_rounded(std::span<const float> values);
// Doubles shown truncated to whole numbers.
std::int32_t print_width_truncated(std::span<const double> values);
// Doubles shown rounded to whole numbers.
std::int32_t print_width_rounded(std::span<const double> values);

}  // namespace zevo::output
