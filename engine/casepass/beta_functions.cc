// The incomplete beta ratio by continued fraction, the inverse
// beta by Newton steps with step control (the shape of the published inverse
// beta algorithm), and the t and F quantiles through the inverse beta.
#include "engine/casepass/beta_functions.h"

#include <cmath>
#include <cstdint>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/inverse_normal.h"
#include "engine/casepass/log_gamma.h"
#include "engine/casepass/probability_kernels.h"

namespace zevo::casepass {

namespace {

// exp(L) within the range the routines allow: 0 below -708.
double guarded_exp(double l) { return l < -708.0 ? 0.0 : std::exp(l); }

}  // namespace

double incomplete_beta_fraction(double x, double a, double b) {
  if (!(x > 0.0) || !(a > 0.0) || !(b > 0.0)) return -1.0;
  if (x >= 1.0) return 1.0;
  const bool exchanged = a / (a + b) < x;
  if (exchanged) {
    x = 1.0 - x;
    const double swap = a;
    a = b;
    b = swap;
  }
  const double log_x = std::log(x);
  const double log_cx = std::log(1.0 - x);
  const double log_gamma_ab = log_gamma(a + b);
  // A cheap bound on the tail decides the far cases before the fraction.
  if (!(x == a || x == b || b * x / (1.0 - x) == a || std::fabs(a - x * (a + b)) <= 1.0e-12)) {
    const double t = a * log_x + b * log_cx + log_gamma_ab - log_gamma(a) - log_gamma(b) -
                     std::log(a - (a + b) * x);
    if (exchanged && t < -36.0) return 1.0;
    if (!exchanged && t < -180.0) return 0.0;
  }
  const double f = std::exp(a * log_x + b * log_cx + log_gamma_ab - log_gamma(a + 1.0) -
                            log_gamma(b));
  double n_prev = 0.0, n_cur = f, d_prev = 1.0, d_cur = 1.0;
  double estimate = f;
  int failed = 0;
  // A zero denominator skips the test and the count of its cycle; the second
  // limit keeps a fraction whose denominators keep vanishing from cycling on.
  for (int cycle = 0; cycle < 100000; ++cycle) {
    const double m = cycle;
    const double e = -(a + m) * (a + b + m) * x / ((a + 2.0 * m) * (a + 2.0 * m + 1.0));
    const double n_odd = n_cur + e * n_prev;
    const double d_odd = d_cur + e * d_prev;
    const double g = (m + 1.0) * (b - m - 1.0) * x / ((a + 2.0 * m + 1.0) * (a + 2.0 * m + 2.0));
    double n_even = n_odd + g * n_cur;
    double d_even = d_odd + g * d_cur;
    if (d_even == 0.0) {
      n_prev = n_odd;
      d_prev = d_odd;
      n_cur = n_even;
      d_cur = d_even;
      continue;
    }
    n_prev = n_odd / d_even;
    d_prev = d_odd / d_even;
    n_cur = n_even / d_even;
    d_cur = 1.0;
    const double previous = estimate;
    estimate = n_cur;
    if (std::fabs(estimate - previous) <= 1.0e-12 * std::fabs(estimate)) break;
    if (++failed > 50) break;
  }
  return exchanged ? 1.0 - estimate : estimate;
}

double inverse_beta(double p, double a_in, double b_in) {
  const bool unusable = !(a_in > 0.0) || !(b_in > 0.0) || !(p >= 0.0 && p <= 1.0);
  if (p == 0.0) return 0.0;
  if (p == 1.0) return 1.0;
  if (unusable) return -1.0;
  if (b_in / a_in <= 1.0e-5) return 1.0;
  const bool upper = p > 0.5;
  const double a = upper ? b_in : a_in;
  const double b = upper ? a_in : b_in;
  const double q = upper ? 1.0 - p : p;
  const double mean = a_in / (a_in + b_in);
  const double log_beta = log_gamma(a) + log_gamma(b) - log_gamma(a + b);

  double y = inverse_normal(1.0 - q, CMNGLB.SYSMIS);
  if (y == CMNGLB.SYSMIS) return -1.0;
  double x;
  if (a > 1.0 && b > 1.0) {
    const double r = (y * y - 3.0) / 6.0;
    const double s = 1.0 / (2.0 * a - 1.0);
    const double t = 1.0 / (2.0 * b - 1.0);
    const double h = 2.0 / (s + t);
    const double w =
        y * std::sqrt(h + r) / h - (t - s) * (r + 0.8333333333333334 - 2.0 / (3.0 * h));
    // e^(2w) past the double range drives x to its limits 0 and 1.
    x = 2.0 * w > 709.0 ? 0.0 : a / (a + b * guarded_exp(2.0 * w));
  } else {
    const double r = 2.0 * b;
    double t = 1.0 / (9.0 * b);
    t = r * std::pow(1.0 - t + y * std::sqrt(t), 3.0);
    if (t <= 0.0) {
      const double l = (std::log((1.0 - q) * b) + log_beta) / b;
      if (l > 709.0) return mean;
      x = 1.0 - guarded_exp(l);
    } else {
      t = (4.0 * a + r - 2.0) / t;
      if (t <= 1.0) {
        const double l = (std::log(q * a) + log_beta) / a;
        if (l > 709.0) return mean;
        x = guarded_exp(l);
      } else {
        x = 1.0 - 2.0 / (t + 1.0);
      }
    }
  }
  x = std::fmin(std::fmax(x, 0.0001), 0.9999);

  const double r = 1.0 - a;
  const double t = 1.0 - b;
  double previous_correction = 0.0;
  double prev = 1.0;
  double sq = 1.0;
  for (int count = 1; count <= 50; ++count) {
    std::int32_t status = 0;
    y = incomplete_beta(x, a, b, status);
    if (status > 0) return -1.0;
    const double l = r * std::log(x) + t * std::log(1.0 - x) + log_beta;
    if (l > 709.0) return mean;
    y = (y - q) * guarded_exp(l);
    if (y * previous_correction <= 0.0) prev = sq;
    double g = 1.0;
    double tx = x;
    // The step is cut by thirds until it is smaller than the last accepted
    // one and stays inside (0, 1); a step cut to nothing leaves x standing.
    for (;;) {
      const double adj = g * y;
      sq = adj * adj;
      if (g == 0.0) {
        tx = x;
        break;
      }
      if (sq >= prev) {
        g /= 3.0;
        continue;
      }
      tx = x - adj;
      if (tx < 0.0 || tx > 1.0) {
        g /= 3.0;
        continue;
      }
      if (prev <= 1.0e-20 || y * y <= 1.0e-20) break;
      if (tx == 0.0 || tx == 1.0) {
        g /= 3.0;
        continue;
      }
      break;
    }
    if (prev <= 1.0e-20 || y * y <= 1.0e-20 || tx == x) break;
    x = tx;
    previous_correction = y;
  }
  return upper ? 1.0 - x : x;
}

double inverse_t(double p, double df) {
  if (!(df > 0.0) || !(p >= 0.0 && p <= 1.0)) return -1.0;
  const double x = inverse_beta(p, 0.5, df / 2.0);
  if (x < 0.0 || x >= 1.0) return -1.0;
  return std::sqrt(df * x / (1.0 - x));
}

double inverse_f(double p, double df1, double df2) {
  if (!(df1 > 0.0) || !(df2 > 0.0) || !(p >= 0.0 && p <= 1.0)) return -1.0;
  const double x = inverse_beta(p, df1 / 2.0, df2 / 2.0);
  if (x < 0.0 || x >= 1.0) return x;
  return df2 * x / (df1 * (1.0 - x));
}

}  // namespace zevo::casepass
