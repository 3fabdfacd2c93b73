// The inverse distribution functions of IDF. (UNIFORM is computed by the
// dispatcher): closed forms, PROBIT for the normal family, the inverse beta
// for the beta, F and t, and the published chi-square percentage-point
// algorithm with a bisection fallback for the chi-square and the gamma.
#include <cmath>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/beta_functions.h"
#include "engine/casepass/distribution_routines.h"
#include "engine/casepass/inverse_normal.h"
#include "engine/casepass/log_gamma.h"
#include "engine/casepass/probability_kernels.h"

namespace zevo::casepass {

namespace {

// Turns a probability and a distribution's parameters into the matching quantile. Each quantile
// function first sets the status to good, then checks its arguments, and hands a refusal or a
// numerical failure to distribution_failure with a domain or failed code, so callers must read the
// status before using the value. Where P sits at a finite end of the range, the end is returned
// before any logarithm or iteration. The gamma quantile goes through the chi-square one, which
// refines a starting value and passes it to the bisection when refinement doesn't settle.
constexpr double kPi = 3.141592653589793;
constexpr double kLn2 = 0.6931471805599453;

// 0 <= p < 1 and 0 < p < 1, both false for NaN.
bool below_one(double p) { return p >= 0.0 && p < 1.0; }
bool open_unit(double p) { return p > 0.0 && p < 1.0; }

// SYSMIS is passed as the failure value, so callers compare the result with it before using it.
double probit(double p) { return inverse_normal(p, CMNGLB.SYSMIS); }

// The constants of the percentage-point algorithm are held as the single
// precision values of their decimals.
constexpr double single(float f) { return static_cast<double>(f); }
constexpr double kC124 = single(1.24f), kC032 = single(0.32f), kC04 = single(0.4f),
                 kC467 = single(4.67f), kC666 = single(6.66f), kC673 = single(6.73f),
                 kC1332 = single(13.32f), kC0222 = single(0.222222f), kC22 = single(2.2f),
                 kC001 = single(0.01f);
// An exponent above this ends the iteration (code 2) or the refinement.
constexpr double kChiExpLimit = 141.8;
// The small-df iteration converges in a handful of steps wherever it can;
// past this count it hands over to the bisection.
constexpr int kSmallDfSteps = 100;
constexpr int kTaylorSteps = 20;
// From df = 1e5 on the inverse beta of the t route gives up (b / a <= 1e-5).
constexpr double kLargeTDf = 1e5;

}  // namespace

double IDFBET(double p, double a, double b, std::int32_t& status) {
  status = kDistributionGood;
  // Written as a negated range test so that a NaN probability is refused too.
  if (!(p >= 0.0 && p <= 1.0) || !is_positive(a) || !is_positive(b))
    return distribution_failure(status, kDistributionDomain);
  if (p == 0.0) return 0.0;
  if (p == 1.0) return 1.0;
  const double x = inverse_beta(p, a, b);
  // -1 marks failure and can't be mistaken for a quantile, which lies between 0 and 1.
  return x == -1.0 ? distribution_failure(status, kDistributionFailed) : x;
}

double IDFCAU(double p, double location, double scale, std::int32_t& status) {
  status = kDistributionGood;
  if (!open_unit(p) || !is_positive(scale)) return distribution_failure(status, kDistributionDomain);
  // With p = 0.75 the tangent is that of pi/4, so the result is location + scale. P of 0 or 1 is
  // refused above because the quantile there is infinite.
  return location + scale * std::tan(kPi * (p - 0.5));
}

double IDFEXP(double p, double rate, std::int32_t& status) {
  status = kDistributionGood;
  if (!below_one(p) || !is_positive(rate)) return distribution_failure(status, kDistributionDomain);
  return -std::log(1.0 - p) / rate;
}

double IDFF(double p, double df1, double df2, std::int32_t& status) {
  status = kDistributionGood;
  if (!below_one(p) || !is_positive(df1) || !is_positive(df2))
    return distribution_failure(status, kDistributionDomain);
  if (p == 0.0) return 0.0;
  // There the inverse beta answers 1 whatever P is, which would read as the
  // quantile 1.
  if (df2 / df1 <= 1e-5) return distribution_failure(status, kDistributionFailed);
  const double f = inverse_f(p, df1, df2);
  return f == -1.0 ? distribution_failure(status, kDistributionFailed) : f;
}

// If X is gamma with shape a and rate b, 2bX is chi-square with 2a degrees of freedom. For p =
// 0.5, a = 1, b = 2, the chi-square median 1.386 is divided by 4, giving 0.347, as IDFEXP does for
// rate 2.
double IDFGMA(double p, double a, double b, std::int32_t& status) {
  status = kDistributionGood;
  if (!below_one(p) || !is_positive(a) || !is_positive(b))
    return distribution_failure(status, kDistributionDomain);
  if (p == 0.0) return 0.0;
  const double v = IDFCHI(p, 2.0 * a, status);
  // The status IDFCHI set is left as it is, so its failure code reaches the caller.
  return status == kDistributionGood ? v / (2.0 * b) : CMNGLB.SYSMIS;
}

double IDFLAP(double p, double mean, double scale, std::int32_t& status) {
  status = kDistributionGood;
  if (!open_unit(p) || !is_positive(scale)) return distribution_failure(status, kDistributionDomain);
  if (p == 0.5) return mean;
  if (p < 0.5) return mean + scale * std::log(2.0 * p);
  // The upper half mirrors the lower: p = 0.75 gives log(0.5), hence mean + 0.693 scale, and p =
  // 0.25 gives mean - 0.693 scale.
  return mean - scale * std::log(2.0 - 2.0 * p);
}

double IDFLGS(double p, double mean, double scale, std::int32_t& status) {
  status = kDistributionGood;
  if (!open_unit(p) || !is_positive(scale)) return distribution_failure(status, kDistributionDomain);
  return mean + scale * std::log(p / (1.0 - p));
}

double IDFLNR(double p, double a, double b, std::int32_t& status) {
  status = kDistributionGood;
  if (!below_one(p) || !is_positive(a) || !is_positive(b))
    return distribution_failure(status, kDistributionDomain);
  if (p == 0.0) return 0.0;
  if (p == 0.5) return a;
  const double z = probit(p);
  if (z == CMNGLB.SYSMIS) return distribution_failure(status, kDistributionFailed);
  // e^(b z + ln a) is a e^(b z); ln a is formed only where the sum might
  // leave the exponential's range (|ln 1e40| + 600 < 708).
  const double bz = b * z;
  if (std::fabs(bz) <= 600.0 && a >= 1.0e-40 && a <= 1.0e40) return a * std::exp(bz);
  // Adding logarithms keeps extreme factors from cancelling badly: with a = 1e300 and bz = -800,
  // exp(bz) alone is 0, yet the sum is about -109.
  const double t = bz + std::log(a);
  if (t > kExpHigh) return distribution_failure(status, kDistributionFailed);
  return t < kExpLow ? 0.0 : std::exp(t);
}

double IDFNML(double p, double mean, double sd, std::int32_t& status) {
  status = kDistributionGood;
  if (!open_unit(p) || !is_positive(sd)) return distribution_failure(status, kDistributionDomain);
  if (p == 0.5) return mean;
  const double z = probit(p);
  if (z == CMNGLB.SYSMIS) return distribution_failure(status, kDistributionFailed);
  return mean + sd * z;
}

double IDFPAR(double p, double threshold, double shape, std::int32_t& status) {
  status = kDistributionGood;
  if (!below_one(p) || !is_positive(threshold) || !is_positive(shape))
    return distribution_failure(status, kDistributionDomain);
  if (p == 0.0) return threshold;
  // The logarithm of threshold * (1 - p)^(-1/shape); threshold 1, shape 2 and p = 0.75 give 2. The
  // second term never lowers the sum, so only overflow is tested.
  const double t = std::log(threshold) - std::log(1.0 - p) / shape;
  if (t > kExpHigh) return distribution_failure(status, kDistributionFailed);
  return std::exp(t);
}

double IDFT(double p, double df, std::int32_t& status) {
  status = kDistributionGood;
  if (!open_unit(p) || !is_positive(df)) return distribution_failure(status, kDistributionDomain);
  if (p == 0.5) return 0.0;
  if (df >= kLargeTDf) {
    // The first term of the 1/df expansion of t about the normal quantile.
    const double z = probit(p);
    if (z == CMNGLB.SYSMIS) return distribution_failure(status, kDistributionFailed);
    return z + (z * z * z + z) / (4.0 * df);
  }
  // q is the probability of both tails beyond |t|, and x stands for df / (df + t * t). For df = 1
  // and p = 0.75, q is 0.5, x is 0.5 and t is 1.
  const double q = p < 0.5 ? 2.0 * p : 2.0 - 2.0 * p;
  const double x = inverse_beta(q, df / 2.0, 0.5);
  if (x == -1.0) return distribution_failure(status, kDistributionFailed);
  const double t = (1.0 / x - 1.0) * df;
  if (!(t >= 0.0)) return distribution_failure(status, kDistributionFailed);
  // The square lost the sign, so it is restored from the side of the median P lies on.
  return p < 0.5 ? -std::sqrt(t) : std::sqrt(t);
}

double IDFWEI(double p, double a, double b, std::int32_t& status) {
  status = kDistributionGood;
  if (!below_one(p) || !is_positive(a) || !is_positive(b))
    return distribution_failure(status, kDistributionDomain);
  if (p == 0.0) return 0.0;
  const double t = std::log(-std::log(1.0 - p)) / b + std::log(a);
  if (t > kExpHigh) return distribution_failure(status, kDistributionFailed);
  // A P so small that 1 - p rounds to 1 makes t minus infinity for a finite a, and the answer is
  // 0.
  return t < kExpLow ? 0.0 : std::exp(t);
}

double IDFCHI(double p, double df, std::int32_t& status) {
  status = kDistributionGood;
  if (!below_one(p) || !is_positive(df)) return distribution_failure(status, kDistributionDomain);
  if (p == 0.0) return 0.0;
  const double xx = df / 2.0;
  const double g = log_gamma(xx);
  const double m = xx - 1.0;
  double ch;
  // For p = 0.05 the limit is about 3.71, so df = 3 starts here and df = 4 does not.
  if (df < -kC124 * std::log(p)) {
    // Small values: the lower tail is nearly its leading power of x.
    const double u = (std::log(p) + std::log(xx) + g + xx * kLn2) / xx;
    if (u > kChiExpLimit) return distribution_failure(status, kDistributionFailed);
    ch = u < kExpLow ? 0.0 : std::exp(u);
    // So small a start is the answer itself, zero included; the refinement below needs a positive
    // value.
    if (ch < 5e-7) return ch;
  } else if (df <= kC032) {
    ch = kC04;
    const double a = std::log(1.0 - p);
    bool settled = false;
    for (int step = 0; step < kSmallDfSteps && !settled; ++step) {
      const double q = ch;
      const double p1 = 1.0 + ch * (kC467 + ch);
      const double p2 = ch * (kC673 + ch * (kC666 + ch));
      const double t = -0.5 + (kC467 + 2.0 * ch) / p1 - (kC673 + ch * (kC1332 + 3.0 * ch)) / p2;
      const double u = 0.5 * ch + std::log(p2) - std::log(p1) + m * kLn2 + a + g;
      if (u > kChiExpLimit) return distribution_failure(status, kDistributionFailed);
      ch = u < kExpLow ? ch - 1.0 / t : ch - (1.0 - std::exp(u)) / t;
      // One percent is close enough, since this is only the start for the refinement below.
      settled = std::fabs(q / ch - 1.0) <= kC001;
    }
    if (!settled) return IDFCHB(p, df, ch, status);
  } else {
    // Wilson-Hilferty: the cube root of chi-square over df is nearly normal.
    const double z = probit(p);
    if (z == CMNGLB.SYSMIS) return distribution_failure(status, kDistributionFailed);
    const double p1 = kC0222 / df;
    // For p = 0.95 and df = 10, t is about 1.223, and its cube times df is 18.29, against a true
    // quantile of 18.31.
    const double t = z * std::sqrt(p1) - p1 + 1.0;
    ch = 0.0;
    if (t != 0.0) {
      const double u = 3.0 * std::log(std::fabs(t)) + std::log(df);
      if (u > kChiExpLimit) return distribution_failure(status, kDistributionFailed);
      ch = u < kExpLow ? 0.0 : std::copysign(std::exp(u), t);
    }
    // Far in the upper tail the start is recomputed from the tail's leading term; for df = 10 this
    // applies above 28.
    if (ch > kC22 * df + 6.0) ch = -2.0 * (std::log(1.0 - p) - m * std::log(ch / 2.0) + g);
  }

  // Kept because the loop overwrites ch, and the bisection must start from the unrefined value.
  const double ch0 = ch;
  for (int step = 0; step < kTaylorSteps; ++step) {
    if (!(ch > 0.0)) break;
    const double q = ch;
    const double p1 = ch / 2.0;
    std::int32_t kernel = 0;
    const double p2 = p - incomplete_gamma(p1, xx, kernel);
    if (kernel > 0) break;
    // u is the logarithm of one over the chi-square density at ch, so t below, the error in
    // probability times e^u, is the plain Newton step. The s terms add the higher-order
    // corrections to it.
    const double u = xx * kLn2 + g + p1 - m * std::log(ch);
    if (u > kChiExpLimit) break;
    const double t = u < kExpLow ? 0.0 : p2 * std::exp(u);
    const double b = t / ch;
    const double a = t / 2.0 - b * m;
    const double s1 = (210 + a * (140 + a * (105 + a * (84 + a * (70 + 60 * a))))) / 420;
    const double s2 = (420 + a * (735 + a * (966 + a * (1141 + 1278 * a)))) / 2520;
    const double s3 = (210 + a * (462 + a * (707 + 932 * a))) / 2520;
    const double s4 = (252 + a * (672 + 1182.0 * a) + m * (294 + a * (889 + 1740 * a))) / 5040;
    const double s5 = (84 + 2264 * a + m * (1175.0 + 606 * a)) / 2520;
    const double s6 = (120 + m * (346 + 127 * m)) / 5040;
    ch += t * (1 + t * s1 / 2 - b * m * (s1 - b * (s2 - b * (s3 - b * (s4 - b * (s5 - b * s6))))));
    if (std::fabs(q - ch) <= 5e-7 * ch) return ch;
  }
  // Reached when the steps run out or a break gives up the refinement; a start that isn't positive
  // is refused there with the domain code.
  return IDFCHB(p, df, ch0, status);
}

double IDFCHB(double p, double df, double ch0, std::int32_t& status) {
  status = kDistributionGood;
  const double a = df / 2.0;
  if (!(ch0 > 0.0)) return distribution_failure(status, kDistributionDomain);
  // The bracket is in units of half a chi-square, the argument incomplete_gamma takes. A start of
  // 8 gives 2 to 8, that is chi-square 4 to 16.
  double lo = ch0 / 4.0, hi = ch0;
  std::int32_t k_lo = 0, k_hi = 0;
  const double f_lo = incomplete_gamma(lo, a, k_lo);
  double f_hi = incomplete_gamma(hi, a, k_hi);
  if (k_lo > 0 || k_hi > 0 || p < f_lo) return distribution_failure(status, kDistributionFailed);
  // The upper end is doubled once at most, and the lower end is never moved down: a P outside the
  // bracket fails.
  if (p > f_hi) {
    hi *= 2.0;
    f_hi = incomplete_gamma(hi, a, k_hi);
    if (k_hi > 0 || p > f_hi) return distribution_failure(status, kDistributionFailed);
  }
  double w = hi - lo;
  double mid = (hi + lo) / 2.0;
  // Stops once the width is within 1e-8 of the midpoint, or after 40 halvings, and returns the
  // midpoint either way.
  for (int i = 1; i <= 40 && mid * 1e-8 < w; ++i) {
    std::int32_t kernel = 0;
    const double f = incomplete_gamma(mid, a, kernel);
    if (kernel > 0) return distribution_failure(status, kDistributionFailed);
    if (p < f) {
      hi = mid;
    } else {
      lo = mid;
    }
    w = hi - lo;
    mid = (hi + lo) / 2.0;
  }
  // Doubling returns from the gamma argument to the chi-square scale.
  return 2.0 * mid;
}

}  // namespace zevo::casepass
