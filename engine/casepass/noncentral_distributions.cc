// The noncentral beta, chi-square, F and t distributions of NCDF.: Poisson
// mixtures of central incomplete beta and gamma ratios, summed upward from
// the index x0 = trunc(max(h - 6 sqrt(h), 0)) so that a large noncentrality
// needs few terms; the Poisson mass below x0 is left out (for h up to a few
// hundred it is below 1e-9).
#include <cmath>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/beta_functions.h"
#include "engine/casepass/distribution_routines.h"
#include "engine/casepass/log_gamma.h"
#include "engine/casepass/probability_kernels.h"

namespace zevo::casepass {

namespace {

constexpr double kLn2 = 0.6931471805599453;
constexpr double kLnSqrt2 = 0.34657359027997264;

// The start lies six Poisson standard deviations below the mean h: h = 100 gives 100 - 60 = 40,
// and h up to 36 gives 0.
double start_index(double h) { return std::trunc(std::fmax(h - 6.0 * std::sqrt(h), 0.0)); }

// ln of the Poisson(H) probability of X0.
double log_poisson_start(double h, double x0) {
  double u = -h;
  // Skipped at x0 = 0, where the term is 0 but log(h) would turn it into a NaN if h had
  // underflowed to 0.
  if (x0 > 0.0) u += x0 * std::log(h) - log_gamma(x0 + 1.0);
  return u;
}

// The series' term limits; the partial sum at the limit is the answer.
constexpr int kBetaTerms = 100;
constexpr double kChiSquareTerms = 500.0;  // a double literal: 500 reads as a message number

double clamp_unit(double s) { return std::fmin(std::fmax(s, 0.0), 1.0); }

}  // namespace

// One central ratio is evaluated, at shape a + x0. The later ones follow by recurrence, I_x(a + 1,
// b) = I_x(a, b) - gx, so each term costs a few multiplications.
double NCBETA(double x, double a, double b, double nc, std::int32_t& status) {
  status = kDistributionGood;
  // The negated comparison also refuses a NaN nc, which nc < 0.0 would let through.
  if (!is_positive(a) || !is_positive(b) || !(nc >= 0.0))
    return distribution_failure(status, kDistributionDomain);
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  if (nc == 0.0) return incomplete_beta(x, a, b, status);
  const double h = nc / 2.0;
  const double x0 = start_index(h);
  const double a0 = a + x0;
  double temp = incomplete_beta(x, a0, b, status);
  if (status != kDistributionGood) return CMNGLB.SYSMIS;
  // ln of x^a0 (1 - x)^b / (a0 B(a0, b)), the drop from the ratio at a0 to the one at a0 + 1.
  const double t = a0 * std::log(x) + b * std::log(1.0 - x) -
                   (log_gamma(a0) + log_gamma(b) - log_gamma(a0 + b)) - std::log(a0);
  if (t > kExpHigh) return 0.0;
  double gx = 0.0;
  if (t < kExpLow) {
    if (temp == 0.0) return 0.0;
  } else {
    gx = std::exp(t);
  }
  const double u = log_poisson_start(h, x0);
  if (u > kExpHigh || u < kExpLow) return 0.0;
  double q = std::exp(u);
  // d runs one step ahead of temp: it is the ratio that the next term will use.
  double d = temp - gx;
  double sumq = 1.0 - q;
  double s = q * temp;
  double j = x0;
  for (int term = 0; term < kBetaTerms; ++term) {
    j += 1.0;
    temp = d;
    // j has already advanced, so a + j - 1 is the shape gx belonged to and a + j the new one.
    gx = gx * (a + b + j - 1.0) * x / (a + j);
    d = temp - gx;
    q = q * h / j;
    sumq -= q;
    s += q * temp;
    // The ratios fall as the shape grows, so no later ratio exceeds d, and d times the Poisson
    // mass not yet used bounds what the sum still lacks.
    if (d * sumq <= 1e-8) break;
  }
  return clamp_unit(s);
}

double NCCHSQ(double x, double df, double nc, std::int32_t& status) {
  status = kDistributionGood;
  if (!is_positive(df) || !(nc >= 0.0)) return distribution_failure(status, kDistributionDomain);
  if (x <= 0.0) return 0.0;
  const double y = x / 2.0, f = df / 2.0;
  if (nc == 0.0) return incomplete_gamma(y, f, status);
  const double h = nc / 2.0;
  const double x0 = start_index(h);
  const double a0 = f + x0;
  double temp = incomplete_gamma(y, a0, status);
  if (status != kDistributionGood) return CMNGLB.SYSMIS;
  // Later ratios are smaller still, so the whole sum is 0.
  if (temp == 0.0) return 0.0;
  // ln of y^a0 e^-y / Gamma(a0 + 1), the gamma ratio's drop from shape a0 to a0 + 1.
  const double t = a0 * std::log(y) - log_gamma(a0 + 1.0) - y;
  if (t > kExpHigh) return distribution_failure(status, kDistributionFailed);
  double gx = t < kExpLow ? 0.0 : std::exp(t);
  double d = temp - gx;
  const double u = log_poisson_start(h, x0);
  if (u > kExpHigh) return distribution_failure(status, kDistributionFailed);
  if (u < kExpLow) return 0.0;
  double q = std::exp(u);
  double sumq = 1.0 - q;
  double s = q * temp;
  double j = x0;
  for (int term = 0; term < kChiSquareTerms; ++term) {
    j += 1.0;
    temp = d;
    gx = gx * y / (f + j);
    d = temp - gx;
    q = q * h / j;
    sumq -= q;
    s += q * temp;
    if (d * sumq <= 1e-8) break;
  }
  return clamp_unit(s);
}

double NCFDST(double x, double df1, double df2, double nc, std::int32_t& status) {
  status = kDistributionGood;
  if (!is_positive(df1) || !is_positive(df2) || !(nc >= 0.0))
    return distribution_failure(status, kDistributionDomain);
  if (x <= 0.0) return 0.0;
  return NCBETA(f_to_beta(x, df1, df2), df1 / 2.0, df2 / 2.0, nc, status);
}

double NCTDST(double x, double df, double delta, std::int32_t& status) {
  status = kDistributionGood;
  if (!is_positive(df)) return distribution_failure(status, kDistributionDomain);
  if (delta == 0.0) return CDFT(x, df, status);
  // T is at most 0 exactly when its normal numerator is, whatever df.
  if (x == 0.0) return normal_cdf(-delta);
  if (std::isnan(x) || std::isnan(delta)) return distribution_failure(status, kDistributionDomain);
  // A negative delta is handled by reflection, P(T <= x; delta) = 1 - P(T <= -x; -delta). With x =
  // 1 and delta = -2 the series works on tt = -1 and |delta| = 2, and the last line takes the
  // complement.
  const double tt = delta < 0.0 ? -x : x;
  // Beyond this bound x * x would overflow.
  if (std::fabs(x) >= 1.34e154) return delta > x ? 0.0 : 1.0;
  const double x2 = x * x;
  const double y = x2 / (df + x2);
  if (y <= 0.0) return distribution_failure(status, kDistributionFailed);
  const double h = delta * delta / 2.0;
  if (!std::isfinite(h)) return distribution_failure(status, kDistributionFailed);
  const double x0 = start_index(h);
  // The part common to both weights, including the factor 1/2. The p weights therefore total 0.5,
  // which is why s starts from 0.5.
  const double r = x0 * std::log(h) - h - kLn2;
  const double lp = r - log_gamma(x0 + 1.0);
  double p = lp < kExpLow ? 0.0 : std::exp(lp);
  const double lq = std::log(std::fabs(delta)) - log_gamma(x0 + 1.5) + r - kLnSqrt2;
  // q takes the sign of tt, so the xeven terms add on the positive side and subtract on the
  // negative one.
  double q = lq < kExpLow ? 0.0 : std::copysign(std::exp(lq), tt);
  double s = 0.5 - p;

  double a = x0 + 0.5;
  const double b = df / 2.0;
  // 1 - y formed directly keeps its digits when y is close to 1.
  const double r2 = b * std::log(df / (df + x2)) - log_gamma(b);
  // Underflow becomes a step of 0; overflow makes the caller fail.
  auto guarded = [&](double e, double& out) {
    if (e > kExpHigh) return false;
    out = e < kExpLow ? 0.0 : std::exp(e);
    return true;
  };
  // The two ratios have shapes half a unit apart, a for p and a + 0.5 for q; a result of -1 means
  // failure.
  double xodd = incomplete_beta_fraction(y, a, b);
  double godd = 0.0;
  double xeven = incomplete_beta_fraction(y, a + 0.5, b);
  double geven = 0.0;
  if (xodd == -1.0 || xeven == -1.0 ||
      !guarded(a * std::log(y) + log_gamma(a + b) - log_gamma(a + 1.0) + r2, godd) ||
      !guarded((a + 0.5) * std::log(y) + log_gamma(a + b + 0.5) - log_gamma(a + 1.5) + r2,
               geven))
    return distribution_failure(status, kDistributionFailed);
  double sum = p * xodd + q * xeven;
  xodd -= godd;
  xeven -= geven;
  double j = x0;
  for (int term = 0; term < kBetaTerms; ++term) {
    j += 1.0;
    a += 1.0;
    // a is already the new shape here, hence a + b - 1 for the old one; geven does the same half a
    // unit higher.
    godd = godd * (a + b - 1.0) * y / a;
    geven = geven * (a + b - 0.5) * y / (a + 0.5);
    p = p * h / j;
    q = q * h / (j + 0.5);
    s -= p;
    sum += p * xodd + q * xeven;
    xodd -= godd;
    xeven -= geven;
    if (2.0 * s * xodd <= 5e-8) break;
  }
  const double tail = normal_cdf(-std::fabs(delta));
  // tail is P(T <= 0) and sum the probability between 0 and tt, so sum is added above 0 and taken
  // off below.
  const double result = tt >= 0.0 ? tail + sum : tail - sum;
  return delta < 0.0 ? 1.0 - result : result;
}

}  // namespace zevo::casepass
