// The numeric helpers: IEEE classes, powers of ten, day numbers, tolerance
// tests, first digits and the gamma function. The encoders of the output
// layer build on the powers of ten and the decimal exponent, so those follow
// their exact steps rather than the library's log10 and pow.
#include "engine/kernel/numeric_helpers.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>

#include "engine/blocks/kernel_blocks.h"

namespace zevo::kernel {
namespace {

template <typename Bits, int kFractionBits, int kExponentBits>
FloatClass classify_bits(Bits bits) {
  constexpr Bits kSign = Bits{1} << (kFractionBits + kExponentBits);
  constexpr Bits kExponent = ((Bits{1} << kExponentBits) - 1) << kFractionBits;
  constexpr Bits kFraction = (Bits{1} << kFractionBits) - 1;
  constexpr Bits kTopFraction = Bits{1} << (kFractionBits - 1);
  const bool negative = (bits & kSign) != 0;
  if ((bits & kExponent) != kExponent)
    return bits == kSign ? FloatClass::kNegativeZero : FloatClass::kOrdinary;
  const Bits fraction = bits & kFraction;
  if (fraction == 0) return negative ? FloatClass::kMinusInfinity : FloatClass::kPlusInfinity;
  if (!negative) return FloatClass::kNanPositive;
  return fraction == kTopFraction ? FloatClass::kIndefinite : FloatClass::kNanNegative;
}

bool negative_zero_or_nan(FloatClass c) {
  return c == FloatClass::kNegativeZero || c == FloatClass::kNanPositive ||
         c == FloatClass::kNanNegative || c == FloatClass::kIndefinite;
}

constexpr std::array<double, 17> kExactPowers = {
    1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
    1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

double power_of_ten_wide(std::int64_t n) {
  if (n < 0) return 1.0 / power_of_ten_wide(-n);
  if (n <= 16) return kExactPowers[static_cast<std::size_t>(n)];
  // Every bit of N counts: taking only its low 16 bits would make 10^65537
  // come out as 10.
  double result = 1.0;
  double base = 10.0;
  for (std::int64_t bits = n; bits != 0; bits >>= 1) {
    if (bits & 1) result *= base;
    base *= base;
  }
  return result;
}

bool is_whole(double x) { return std::trunc(x) == x; }

bool is_leap_year(std::int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The digit of A / 10^K, for a K that may be one off. When the quotients by
// two neighbouring powers disagree (one rounds to 10, the other falls below
// 1), A lies within rounding of the boundary just above it: its digit is 9.
std::int32_t leading_digit(double a, std::int32_t k) {
  double q = std::trunc(a / std::pow(10.0, k));
  if (q >= 10.0) {
    q = std::trunc(a / std::pow(10.0, k + 1));
    if (q < 1.0) q = 9.0;
  } else if (q < 1.0) {
    q = std::trunc(a / std::pow(10.0, k - 1));
    if (q >= 10.0) q = 9.0;
  }
  return static_cast<std::int32_t>(q);
}

}  // namespace

FloatClass float_class(double x) {
  return classify_bits<std::uint64_t, 52, 11>(std::bit_cast<std::uint64_t>(x));
}

FloatClass float_class(float x) {
  return classify_bits<std::uint32_t, 23, 8>(std::bit_cast<std::uint32_t>(x));
}

bool is_negative_zero_or_nan(double x) { return negative_zero_or_nan(float_class(x)); }
bool is_negative_zero_or_nan(float x) { return negative_zero_or_nan(float_class(x)); }

double power_of_ten(std::int32_t n) { return power_of_ten_wide(n); }

double scale_by_power_of_ten(double x, std::int32_t n) { return power_of_ten(n) * x; }

std::int32_t decimal_exponent(double x) {
  // Written so that not-a-number fails the test too.
  if (!(x >= DBL_MIN && x <= DBL_MAX)) return 0;
  std::int32_t k = 0;
  while (x < 1.0) {
    x *= 1e16;
    k -= 16;
  }
  while (x >= 1e16) {
    x *= 1e-16;
    k += 16;
  }
  for (std::size_t i = 1; i < 16 && kExactPowers[i] <= x; ++i) ++k;
  return k;
}

DayNumber day_number(double year, double month, double day) {
  const double missing = CMNGLB.SYSMIS;
  if (year == missing || month == missing || day == missing) return {missing, 0};
  const DayNumber invalid{missing, kInvalidDateMessage};
  // The year limit keeps every step below, and the day number, within int32.
  // The tests are written so that not-a-number fails them.
  if (std::trunc(std::fabs(year)) != year || !(year <= 5867441.0)) return invalid;
  if (!is_whole(month) || !(month >= 1.0 && month <= 13.0)) return invalid;
  if (!is_whole(day) || !(day >= 0.0 && day <= 31.0)) return invalid;

  auto y = static_cast<std::int32_t>(year);
  if (y < 100) y += 1900;
  auto m = static_cast<std::int32_t>(month);
  std::int32_t n = 365 * y + (y + 399) / 400 - (y + 99) / 100 + (y + 3) / 4 +
                   ((m + 2) * 3055) / 100 - 578192;
  if (m > 2) {
    n -= 2;
    if (is_leap_year(y)) n += 1;
  }
  double result = n + day;
  if (result <= 0.0) return invalid;
  return {result, 0};
}

bool whole_within(double x, double f) {
  // std::round rounds halves away from zero exactly; adding 0.5 first would
  // itself round, taking odd whole numbers from 2^52 on to the next one.
  return std::isfinite(x) && equal_within(x, std::round(x), f);
}

std::int32_t first_digit(double x) {
  double a = std::fabs(x);
  if (a == 0.0 || !std::isfinite(a)) return 0;
  // A denormal is scaled into the normal range first: the decimal exponent
  // is 0 for it, and its first digit does not change with a power of ten.
  if (a < DBL_MIN) a *= 1e300;
  return leading_digit(a, decimal_exponent(a));
}

double gamma_function(double x, bool logarithm) {
  if (!logarithm && x > 88.0) return std::exp(88.0);
  if (x <= 0.0) return -1.0;
  const bool shifted_by_one = x < 1.0;
  double z = shifted_by_one ? x + 1.0 : x;
  // Raise the argument to 8 or more, where five terms of the series give
  // about 13 digits; P collects the factors that the recurrence
  // gamma(z + 1) = z gamma(z) then has to remove.
  double p = 1.0;
  bool raised = false;
  if (z < 8.0) {
    auto k = static_cast<std::int32_t>(8.0 - z) + 1;
    z += k;
    for (std::int32_t i = 1; i <= k; ++i) p *= z - i;
    raised = true;
  }
  const double r = 1.0 / z;
  const double r2 = r * r;
  // Smallest term first.
  double series = r * r2 * r2 * r2 * r2 / 1188.0;
  series -= r * r2 * r2 * r2 / 1680.0;
  series += r * r2 * r2 / 1260.0;
  series -= r * r2 / 360.0;
  series += r / 12.0;
  constexpr double kHalfLogTwoPi = 0.9189385332046728;
  double l = (z - 0.5) * std::log(z) - z + kHalfLogTwoPi + series;
  if (raised) l -= std::log(p);
  if (shifted_by_one) l -= std::log(x);
  return logarithm ? l : std::exp(l);
}

}  // namespace zevo::kernel
