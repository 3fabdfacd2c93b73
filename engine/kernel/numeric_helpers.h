// Small numeric routines shared by the number encoders, the value conversion
// and functions of the case pass, and the procedure libraries: IEEE classes,
// powers of ten and decimal exponents, the day number of a date, tolerance
// comparisons, the first significant digit and the gamma function. The
// exported entry points are in numeric_exports.cc.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/blocks/kernel_blocks.h"

namespace zevo::kernel {

// IEEE class of a double or a single, from its bit pattern alone
// (IFPCL8 / IFPCL4).
enum class FloatClass : std::int32_t {
  kOrdinary = 0,       // normal, denormal of either sign, or +0
  kNegativeZero = 1,
  kPlusInfinity = 2,
  kMinusInfinity = 3,
  kNanPositive = 4,    // not-a-number, sign bit clear
  kNanNegative = 5,    // not-a-number, sign bit set, other than the indefinite one
  kIndefinite = 6,     // sign set, only the top fraction bit set: FFF8000000000000 / FFC00000
};
FloatClass float_class(double x);
FloatClass float_class(float x);

// True for negative zero and every not-a-number (QXCPT8 / QXCPT4).
bool is_negative_zero_or_nan(double x);
bool is_negative_zero_or_nan(float x);

// 10 to the power N (LPWR10): exact for 0..16 from a table, by repeated
// squaring above, and 1 / 10^-N below 0.
double power_of_ten(std::int32_t n);
// X times 10 to the power N (LSCL10).
double scale_by_power_of_ten(double x, std::int32_t n);
// floor(log10 X) up to the rounding of the scaling steps, so possibly one too
// small or too large near a power of ten; 0 for X below the smallest normal
// double (zero, negatives, denormals, not-a-number) and for infinity (ILOG10).
std::int32_t decimal_exponent(double x);

// The message number of an invalid date.
inline constexpr std::int32_t kInvalidDateMessage = 608;

struct DayNumber {
  double value;         // the day number, or the system-missing value
  std::int32_t status;  // 0, or kInvalidDateMessage
};
// Day number of a date, 15 October 1582 being day 1 (YRMODA). Years 0..99
// are 1900..1999; month 13 is January of the next year, day 0 the last day of
// the previous month, and days beyond a month's length run on. A system-
// missing argument gives the system-missing value with status 0.
DayNumber day_number(double year, double month, double day);

// A equals B within relative tolerance F times the machine precision
// CMNMCH.EPS (QZRDIF). Inline: the regression moments test every value of
// every case with it.
inline bool equal_within(double a, double b, double f) {
  // With an infinite operand both the difference and the tolerance are
  // infinite, which would make every finite value equal to infinity.
  if (!std::isfinite(a) || !std::isfinite(b)) return a == b;
  // Both finite: a plain comparison is fmax, without its library call.
  const double d = std::fabs(a - b);
  const double larger = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
  return d == 0.0 || d <= f * CMNMCH.EPS * larger;
}

// X is a whole number within that tolerance (QLRINT).
bool whole_within(double x, double f);

// First significant decimal digit of |X|, 1..9; 0 for zero and for infinity
// and not-a-number (FSTDGT).
std::int32_t first_digit(double x);

// Gamma function of X by Stirling's series (GAMAF): its natural logarithm
// when LOGARITHM, else its value; the value for X above 88 is exp(88), not
// the gamma function. -1 for X <= 0, in either form.
double gamma_function(double x, bool logarithm);

}  // namespace zevo::kernel
