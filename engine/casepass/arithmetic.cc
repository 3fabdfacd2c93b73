// Operators of the transformation run time (see arithmetic.h).
#include "engine/casepass/arithmetic.h"

#include <cmath>

#include "zevo/text.h"

namespace zevo::casepass {
namespace {

// ln and exp are taken only where their results stay finite and normal.
constexpr double kLogOverflow = 709.0;
constexpr double kLogUnderflow = -708.0;
// Below these magnitudes the integer power cannot overflow: 1e6 ** 5 = 1e30.
constexpr double kSmallBase = 1000000.0;
constexpr double kSmallExponent = 5.0;
constexpr double kInt32Max = 2147483647.0;

double integer_power(double a, std::int32_t n) {
  // Square-and-multiply over |n|; the reciprocal for a negative n.
  std::int64_t m = n < 0 ? -static_cast<std::int64_t>(n) : n;
  double result = 1.0, base = a;
  while (m > 0) {
    if (m & 1) result *= base;
    base *= base;
    m >>= 1;
  }
  return n < 0 ? 1.0 / result : result;
}

// Result codes of the truth tables: 1 is 0.0, 2 is 1.0, 3 system-missing;
// indexed by operator, then b's code, then a's code (0, 1, M).
constexpr std::int32_t kTruth[2][3][3] = {
    // AND        a = 0  1  M
    {/* b = 0 */ {1, 1, 1}, /* b = 1 */ {1, 2, 3}, /* b = M */ {1, 3, 3}},
    // OR
    {/* b = 0 */ {1, 2, 3}, /* b = 1 */ {2, 2, 2}, /* b = M */ {3, 2, 3}},
};

}  // namespace

double multiply(double a, double b, double sysmis) {
  if (a == 0.0) return a;
  if (b == 0.0) return 0.0;
  if (a == sysmis || b == sysmis) return sysmis;
  return a * b;
}

Outcome divide(double a, double b, double sysmis) {
  if (b == 0.0) return {sysmis, kDivideByZero};
  if (a == 0.0) return {a, 0};
  if (a == sysmis || b == sysmis) return {sysmis, 0};
  return {a / b, 0};
}

Outcome power(double a, double b, double sysmis) {
  if (a == 0.0) return b <= 0.0 ? Outcome{sysmis, kZeroToNonPositive} : Outcome{0.0, 0};
  if (QDINT(&b) != 0) {
    if (std::fabs(a) <= kSmallBase && std::fabs(b) <= kSmallExponent) {
      return {integer_power(a, static_cast<std::int32_t>(b)), 0};
    }
    const double t = std::log(std::fabs(a)) * b;
    if (t > kLogOverflow) return {sysmis, kPowerTooLarge};
    if (t < kLogUnderflow) return {0.0, 0};
    // A whole exponent beyond the int32 range (|a| then lies next to 1):
    // the library power keeps the sign rule of whole exponents.
    if (std::fabs(b) > kInt32Max) return {std::pow(a, b), 0};
    return {integer_power(a, static_cast<std::int32_t>(b)), 0};
  }
  if (a < 0.0) return {sysmis, kNegativeToFraction};
  const double t = std::log(a) * b;
  if (t > kLogOverflow) return {sysmis, kPowerTooLarge};
  if (t < kLogUnderflow) return {0.0, 0};
  return {std::exp(t), 0};
}

Outcome logical_not(double x, double sysmis) {
  if (x == 0.0) return {1.0, 0};
  if (x == 1.0) return {0.0, 0};
  if (x == sysmis) return {x, 0};
  return {sysmis, kNotOperandNotLogical};
}

Outcome logical(Logic op, double a, double b, double sysmis) {
  bool invalid = false;
  auto code = [&](double x) {
    if (x == 0.0) return 0;
    if (x == 1.0) return 1;
    if (x != sysmis) invalid = true;
    return 2;
  };
  const int ca = code(a), cb = code(b);
  const std::int32_t r = kTruth[static_cast<int>(op)][cb][ca];
  const double value = r == 1 ? 0.0 : r == 2 ? 1.0 : sysmis;
  return {value, invalid ? kNotLogical : 0};
}

}  // namespace zevo::casepass
