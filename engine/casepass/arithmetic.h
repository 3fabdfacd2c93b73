// The arithmetic of transformation expressions with the package's rules on
// the system-missing value: the zero rules of MULT and DIV, exponentiation
// with its range guards, the three-valued NOT, AND and OR. Each routine gives
// the result and the number of the warning the executor raises (0 none).
#pragma once

#include <cstdint>

namespace zevo::casepass {

struct Outcome {
  double value;
  std::int32_t warning;  // 0, or the run-time warning to raise after storing VALUE
};

// Warning numbers of the operators.
inline constexpr std::int32_t kDivideByZero = 511;
inline constexpr std::int32_t kZeroToNonPositive = 512;
inline constexpr std::int32_t kNegativeToFraction = 523;
inline constexpr std::int32_t kPowerTooLarge = 524;
inline constexpr std::int32_t kNotLogical = 532;
inline constexpr std::int32_t kNotOperandNotLogical = 533;

// A x B: a zero operand gives 0 even against the system-missing value.
double multiply(double a, double b, double sysmis);
// A / B: divisor 0 gives SYSMIS with 511; dividend 0 gives 0.
Outcome divide(double a, double b, double sysmis);
// A ** B for operands known not to be system-missing.
Outcome power(double a, double b, double sysmis);
// NOT X: 0 -> 1, 1 -> 0, system-missing stays, else system-missing and 533.
Outcome logical_not(double x, double sysmis);

enum class Logic { kAnd = 0, kOr = 1 };
// AND / OR by the truth tables over 0, 1 and "anything else"; an operand
// that is neither 0, 1 nor system-missing gives warning 532.
Outcome logical(Logic op, double a, double b, double sysmis);

}  // namespace zevo::casepass
