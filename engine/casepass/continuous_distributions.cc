// The continuous cumulative distributions of CDF. (BETA is CDFBET itself
// and UNIFORM is computed by the dispatcher): closed forms, the normal
// kernel, the incomplete gamma and beta ratios and the t and F
// significance routines.
#include <cmath>
#include <limits>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/distribution_routines.h"
#include "engine/casepass/probability_kernels.h"
#include "engine/casepass/significance.h"
#include "engine/kernel/text_utilities.h"

namespace zevo::casepass {

namespace {

// The double nearest to pi; CDFCAU divides by it to scale an arctangent to a probability.
constexpr double kPi = 3.141592653589793;


}  // namespace

// Stores the code and hands back the system-missing value, so a caller can set its status and
// leave in one return statement.
double distribution_failure(std::int32_t& status, std::int32_t code) {
  status = code;
  return CMNGLB.SYSMIS;
}

// Maps an F value to the beta variable d / (d + df2) that CDFF integrates up to. With x = 2, df1 =
// 3 and df2 = 6, d is 6 and the result 0.5. An infinite d would give infinity over infinity, a
// NaN, so the limit 1 is returned instead.
double f_to_beta(double x, double df1, double df2) {
  const double d = df1 * x;
  return std::isinf(d) ? 1.0 : d / (d + df2);
}

// The arctangent lies between -pi/2 and pi/2, so dividing by pi and adding 0.5 gives 0 to 1. One
// scale above the location, atan(1) / pi is 0.25 and the result 0.75.
double CDFCAU(double x, double location, double scale, std::int32_t& status) {
  status = kDistributionGood;
  if (!is_positive(scale)) return distribution_failure(status, kDistributionDomain);
  return std::atan((x - location) / scale) / kPi + 0.5;
}

// A chi-square variable with df degrees of freedom is twice a gamma variable of shape df / 2,
// hence both halvings in the kernel call.
double CDFCHI(double x, double df, std::int32_t& status) {
  status = kDistributionGood;
  if (!is_positive(df)) return distribution_failure(status, kDistributionDomain);
  if (x <= 0.0) return 0.0;
  // The kernel's code is not looked at: its failure already gives the
  // system-missing value.
  std::int32_t kernel = 0;
  return incomplete_gamma(x / 2.0, df / 2.0, kernel);
}

double CDFEXP(double x, double rate, std::int32_t& status) {
  status = kDistributionGood;
  if (!is_positive(rate)) return distribution_failure(status, kDistributionDomain);
  if (x <= 0.0) return 0.0;
  // Below kExpLow the exponential is not computed and its term counts as zero.
  const double t = -x * rate;
  return t < kExpLow ? 1.0 : 1.0 - std::exp(t);
}

double CDFF(double x, double df1, double df2, std::int32_t& status) {
  status = kDistributionGood;
  if (!is_positive(df1) || !is_positive(df2)) return distribution_failure(status, kDistributionDomain);
  if (x <= 0.0) return 0.0;
  // The range test must come before the cast, because converting a double that does not fit the
  // integer type is undefined. A fractional or larger df1 takes the incomplete beta path below.
  if (kernel::is_whole_double(df1) && df1 <= std::numeric_limits<std::int32_t>::max()) {
    const auto n1 = static_cast<std::int32_t>(df1);
    // f_significance gives the upper tail, so the lower tail is its complement.
    return 1.0 - f_significance(x, n1, df2, Precision::kDouble);
  }
  const double v = incomplete_beta(f_to_beta(x, df1, df2), df1 / 2.0, df2 / 2.0, status);
  // The kernel's code stays in status; only the value is replaced.
  return status == kDistributionGood ? v : CMNGLB.SYSMIS;
}

double CDFGMA(double x, double a, double b, std::int32_t& status) {
  status = kDistributionGood;
  if (!is_positive(a) || !is_positive(b)) return distribution_failure(status, kDistributionDomain);
  if (x <= 0.0) return 0.0;
  // With shape 1 the gamma distribution is the exponential with rate b, which has a closed form.
  if (a == 1.0) return CDFEXP(x, b, status);
  std::int32_t kernel = 0;
  const double v = incomplete_gamma(b * x, a, kernel);
  // Unlike CDFCHI, a positive kernel code is reported here, as kDistributionFailed.
  return kernel > 0 ? distribution_failure(status, kDistributionFailed) : v;
}

// Each side of the mean uses its own tail, so the exponent is never positive. With mean 0, scale 1
// and x = 1, t is -1 and the result 1 - 0.368 / 2, about 0.816.
double CDFLAP(double x, double mean, double scale, std::int32_t& status) {
  status = kDistributionGood;
  if (!is_positive(scale)) return distribution_failure(status, kDistributionDomain);
  if (x == mean) return 0.5;
  if (x < mean) {
    const double t = (x - mean) / scale;
    return t < kExpLow ? 0.0 : std::exp(t) / 2.0;
  }
  const double t = (mean - x) / scale;
  return t < kExpLow ? 1.0 : 1.0 - std::exp(t) / 2.0;
}

double CDFLGS(double x, double mean, double scale, std::int32_t& status) {
  status = kDistributionGood;
  if (!is_positive(scale)) return distribution_failure(status, kDistributionDomain);
  // The sign is reversed: a large positive t means x is far below the mean, so kExpHigh leads to 0
  // and kExpLow to 1.
  const double t = (mean - x) / scale;
  if (t > kExpHigh) return 0.0;
  if (t < kExpLow) return 1.0;
  return 1.0 / (1.0 + std::exp(t));
}

double CDFLNR(double x, double a, double b, std::int32_t& status) {
  status = kDistributionGood;
  if (!is_positive(a) || !is_positive(b)) return distribution_failure(status, kDistributionDomain);
  if (x <= 0.0) return 0.0;
  // Here a is the median, on the scale of x and not of its logarithm; b is the standard deviation
  // of log(x).
  if (x == a) return 0.5;
  return normal_cdf(std::log(x / a) / b);
}

double CDFNML(double x, double mean, double sd, std::int32_t& status) {
  status = kDistributionGood;
  if (!is_positive(sd)) return distribution_failure(status, kDistributionDomain);
  if (x == mean) return 0.5;
  return normal_cdf((x - mean) / sd);
}

double CDFPAR(double x, double threshold, double shape, std::int32_t& status) {
  status = kDistributionGood;
  if (!is_positive(threshold) || !is_positive(shape))
    return distribution_failure(status, kDistributionDomain);
  if (x <= threshold) return 0.0;
  // The power (threshold / x) ** shape is taken through its logarithm. With threshold 1, shape 2
  // and x = 2 it is 0.25, so the result is 0.75.
  const double t = shape * std::log(threshold / x);
  return t < kExpLow ? 1.0 : 1.0 - std::exp(t);
}

double CDFT(double x, double df, std::int32_t& status) {
  status = kDistributionGood;
  if (!is_positive(df)) return distribution_failure(status, kDistributionDomain);
  // Half the two-sided significance is the area of one tail: the lower one for x at or below zero,
  // otherwise the upper one, which is subtracted from 1.
  const double h = t_significance(x, df, Precision::kDouble) / 2.0;
  return x > 0.0 ? 1.0 - h : h;
}

double CDFWEI(double x, double a, double b, std::int32_t& status) {
  status = kDistributionGood;
  if (!is_positive(a) || !is_positive(b)) return distribution_failure(status, kDistributionDomain);
  if (x <= 0.0) return 0.0;
  // The logarithm of (x / a) ** b. Both this exponent and the negated power below are checked
  // before exp is called. At x = a, t is 0, e is -1 and the result about 0.632.
  const double t = b * (std::log(x) - std::log(a));
  if (t > kExpHigh) return 1.0;
  if (t < kExpLow) return 0.0;
  const double e = -std::exp(t);
  return e < kExpLow ? 1.0 : 1.0 - std::exp(e);
}

}  // namespace zevo::casepass
