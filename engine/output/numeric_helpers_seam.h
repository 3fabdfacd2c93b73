// SEAM: the numeric helpers the number encoders decide with (IFPCL8,
// LPWR10, LSCL10, ILOG10). The kernel's numeric-helper family replaces these
// private copies; they follow the same rules, including the rounding of the
// powers above 1e16 (repeated squaring), so that the encoders' output does
// not change when it does.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace zevo::output::seam {

// IEEE class of a double: 0 ordinary (normal, denormal, +0), 1 negative
// zero, 2 plus infinity, 3 minus infinity, 4 not-a-number with the sign
// clear, 5 with the sign set, 6 the indefinite not-a-number.
inline std::int32_t ieee_class(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const bool negative = (bits >> 63) != 0;
  const std::uint64_t exponent = (bits >> 52) & 0x7FF;
  const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFull;
  if (exponent != 0x7FF) return (negative && exponent == 0 && fraction == 0) ? 1 : 0;
  if (fraction == 0) return negative ? 3 : 2;
  if (!negative) return 4;
  return bits == 0xFFF8000000000000ull ? 6 : 5;
}

inline constexpr std::array<double, 17> kPowersOfTen = {
    1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
    1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

// 10 to the power N: exact from the table up to 1e16; above it by repeated
// squaring over the low 16 bits of N; below 0 the reciprocal.
inline double power_of_ten(std::int32_t n) {
  const std::uint32_t magnitude =
      n < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(n)) : static_cast<std::uint32_t>(n);
  double result = 1.0;
  if (magnitude <= 16) {
    result = kPowersOfTen[magnitude];
  } else {
    double base = 10.0;
    for (std::uint32_t bits = magnitude & 0xFFFF; bits != 0; bits >>= 1) {
      if ((bits & 1) != 0) result *= base;
      base *= base;
    }
  }
  return n < 0 ? 1.0 / result : result;
}

inline double scale_by_power_of_ten(double x, std::int32_t n) { return power_of_ten(n) * x; }

// floor(log10 X) up to the rounding of the scaling steps; 0 for zero,
// negative, denormal, not-a-number and infinite X.
inline std::int32_t decimal_exponent(double x) {
  if (!(x >= 2.2250738585072014e-308) || x > 1.7976931348623157e308) return 0;
  std::int32_t k = 0;
  while (x < 1.0) {
    x *= 1e16;
    k -= 16;
  }
  while (x >= 1e16) {
    x *= 1e-16;
    k += 16;
  }
  for (std::size_t i = 1; i <= 15 && kPowersOfTen[i] <= x; ++i) ++k;
  return k;
}

}  // namespace zevo::output::seam
