// The discrete cumulative distributions of CDF.: Bernoulli, binomial,
// geometric, hypergeometric, negative binomial and Poisson. Points and
// counts are checked against the int32 range of CMNMCH and truncated toward
// zero; the binomial sums short tails directly, the hypergeometric follows
// the exact recurrences of the published cumulative hypergeometric
// algorithm, the rest reduce to the incomplete gamma and beta ratios.
#include <algorithm>
#include <cmath>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/beta_functions.h"
#include "engine/casepass/distribution_routines.h"
#include "engine/casepass/log_gamma.h"
#include "engine/casepass/probability_kernels.h"
#include "engine/kernel/text_utilities.h"

namespace zevo::casepass {

namespace {

bool in_integer_range(double x) {
  return x >= static_cast<double>(CMNMCH.INT4LO) && x <= static_cast<double>(CMNMCH.INT4HI);
}

bool probability(double p) { return p >= 0.0 && p <= 1.0; }  // false for NaN

// Truncation toward zero of a value within the int32 range, held as a
// double so that sums of counts cannot overflow.
double truncated(double x) { return std::trunc(x); }

double exp_or_zero(double t) { return t < kExpLow ? 0.0 : std::exp(t); }

// One rescaling step of the binomial sum scales by e^-708, the unit the
// counter of rescalings counts in; the same constant is the floor below
// which a term counts as 0. (The relative precision in either place made
// the counter wrong and cut off the rising terms of a tail.)
const double kBinomialScale = std::exp(-708.0);

// The direct sum of the shorter binomial tail for 0 < K < NN <= 25 and
// 0 < P < 1. The first term (1 - q)^NN may lie far below the double range;
// it is carried as term x e^(-708 e) and added only once e is 0.
double binomial_sum(double k, double nn, double p) {
  double q = p;
  double m = k + 1.0;
  bool flipped = false;
  if (nn - k - 1.0 < k) {
    q = 1.0 - p;
    m = nn - k;
    flipped = true;
  }
  double t = nn * std::log(1.0 - q);
  double e = std::trunc(t / kExpLow);
  t += 708.0 * e;
  double term = std::exp(t);
  const double ratio = q / (1.0 - q);
  double sum = 0.0;
  for (double j = 1.0; j <= m; j += 1.0) {
    if (e == 0.0) sum += term;
    double next = (nn - j + 1.0) * term * ratio;
    if (next >= j && e > 0.0) {
      next *= kBinomialScale;
      e -= 1.0;
    }
    if (kBinomialScale * j >= next) next = 0.0;
    term = next / j;
  }
  return flipped ? 1.0 - sum : sum;
}

}  // namespace

double LNFACT(std::int32_t n) { return n < 0 ? 0.0 : log_gamma(static_cast<double>(n) + 1.0); }

double CDFBRN(double x, double p, std::int32_t& status) {
  status = kDistributionGood;
  if (!probability(p) || !in_integer_range(x))
    return distribution_failure(status, kDistributionDomain);
  const double k = truncated(x);
  if (k < 0.0) return 0.0;
  return k == 0.0 ? 1.0 - p : 1.0;
}

double CDFPOI(double x, double mean, std::int32_t& status) {
  status = kDistributionGood;
  if (!(mean > 0.0) || !in_integer_range(x))
    return distribution_failure(status, kDistributionDomain);
  const double k = truncated(x);
  if (k < 0.0) return 0.0;
  if (k == 0.0) return exp_or_zero(-mean);
  std::int32_t kernel = 0;
  const double g = incomplete_gamma(mean, k + 1.0, kernel);
  return kernel > 0 ? distribution_failure(status, kDistributionFailed) : 1.0 - g;
}

double CDFGEO(double x, double p, std::int32_t& status) {
  status = kDistributionGood;
  if (!(p > 0.0 && p <= 1.0) || !in_integer_range(x))
    return distribution_failure(status, kDistributionDomain);
  const double k = truncated(x);
  if (k <= 0.0) return 0.0;
  if (p == 1.0) return 1.0;
  const double t = k * std::log(1.0 - p);
  return t < kExpLow ? 1.0 : 1.0 - std::exp(t);
}

double CDFNBN(double x, double r, double p, std::int32_t& status) {
  status = kDistributionGood;
  if (!in_integer_range(x) || !in_integer_range(r))
    return distribution_failure(status, kDistributionDomain);
  if (!kernel::is_whole_double(r)) return distribution_failure(status, kDistributionNotWhole);
  const double n = truncated(r);
  if (n < 1.0 || !(p > 0.0 && p <= 1.0)) return distribution_failure(status, kDistributionDomain);
  const double k = truncated(x);
  if (k < n) return 0.0;
  if (p == 1.0) return 1.0;
  if (k == n) return exp_or_zero(n * std::log(p));
  const double v = incomplete_beta_fraction(p, n, k - n + 1.0);
  return v == -1.0 ? distribution_failure(status, kDistributionFailed) : v;
}

double CDFBIN(double x, double n, double p, std::int32_t& status) {
  status = kDistributionGood;
  // Trials beyond the int32 range are rejected like a count below 1 (both
  // give the same warning); a point outside it is simply below 0 or above
  // every count.
  if (!in_integer_range(n) || truncated(n) < 1.0 || !probability(p))
    return distribution_failure(status, kDistributionDomain);
  if (!kernel::is_whole_double(n)) return distribution_failure(status, kDistributionNotWhole);
  const double nn = truncated(n);
  if (std::isnan(x)) return distribution_failure(status, kDistributionDomain);
  const double k = truncated(std::clamp(x, -1.0, nn));
  if (k < 0.0) return 0.0;
  if (k >= nn) return 1.0;
  if (p == 0.0) return 1.0;
  if (p == 1.0) return 0.0;
  if (k == 0.0) return exp_or_zero(nn * std::log(1.0 - p));
  if (nn > 25.0) {
    const double r = incomplete_beta_fraction(p, k + 1.0, nn - k);
    return r == -1.0 ? distribution_failure(status, kDistributionFailed) : 1.0 - r;
  }
  return binomial_sum(k, nn, p);
}

double CDFHYP(double x, double total, double sample, double hits, std::int32_t& status) {
  status = kDistributionGood;
  if (!in_integer_range(x) || !in_integer_range(total) || !in_integer_range(sample) ||
      !in_integer_range(hits))
    return distribution_failure(status, kDistributionDomain);
  if (!kernel::is_whole_double(total) || !kernel::is_whole_double(sample) ||
      !kernel::is_whole_double(hits))
    return distribution_failure(status, kDistributionNotWhole);
  // Every count and product below is a double: populations above 46,340
  // would overflow int32 products.
  const double mm = truncated(total), kk = truncated(sample), nn = truncated(hits);
  if (mm < 1.0 || kk < 1.0 || kk > mm || nn < 1.0 || nn > mm)
    return distribution_failure(status, kDistributionDomain);
  const double ll = truncated(x);
  if (ll < std::max(0.0, kk + nn - mm)) return 0.0;
  if (ll >= std::min(nn, kk)) return 1.0;

  double k = kk + 1.0, l = ll + 1.0, m = mm + 1.0, n = nn + 1.0;
  bool forward = true;
  if (std::min(k - 1.0, m - k) > std::min(n - 1.0, m - n)) std::swap(k, n);
  if (m - k < k - 1.0) {
    forward = !forward;
    l = n - l + 1.0;
    k = m - k + 1.0;
  }
  // The log point probability, always on the original counts.
  auto log_point = [&] {
    auto f = [](double c) { return LNFACT(static_cast<std::int32_t>(c)); };
    return f(nn) - f(mm) + f(mm - kk) + f(kk) + f(mm - nn) - f(ll) - f(nn - ll) - f(kk - ll) -
           f(mm - nn - kk + ll);
  };
  double h = 1.0;
  double log_h = 0.0;
  if (mm > 600.0) {
    log_h = log_point();
    h = exp_or_zero(log_h);
  } else {
    for (double i = 1.0; i <= l - 1.0; i += 1.0) h = h * (k - i) * (n - i) / ((l - i) * (m - i));
    if (l != k) {
      const double j = m - n + l;
      for (double i = l; i <= k - 1.0; i += 1.0) h = h * (j - i) / (m - i);
    }
  }
  // The tail's terms are carried scaled by 1e35 so that a small point
  // probability does not take the whole sum below the double range.
  constexpr double kScale = 1e35;
  double pt;
  if (h == 0.0) {
    if (mm <= 600.0) log_h = log_point();
    const double scaled = log_h + std::log(kScale);
    if (scaled < kExpLow) return ll > (nn * kk + nn + kk + 1.0) / (mm + 2.0) ? 1.0 : 0.0;
    pt = std::exp(scaled);
  } else {
    pt = h * kScale;
  }
  double s = 0.0;
  const double nl = n - l, kl = k - l, mnkl = m - n - kl + 1.0;
  if (l <= kl) {
    for (double i = 1.0; i <= l - 1.0; i += 1.0) {
      pt = pt * (l - i) * (mnkl - i) / ((nl + i) * (kl + i));
      s += pt;
    }
  } else {
    forward = !forward;
    for (double j = 0.0; j <= kl - 1.0; j += 1.0) {
      pt = pt * (nl - j) * (kl - j) / ((l + j) * (mnkl + j));
      s += pt;
    }
  }
  return forward ? h + s / kScale : 1.0 - s / kScale;
}

}  // namespace zevo::casepass
