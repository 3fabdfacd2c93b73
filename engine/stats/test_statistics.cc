// Test statistics, distribution functions and rational approximation; see
// test_statistics.h.
#include "engine/stats/test_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/text_utilities.h"
#include "engine/stats/distribution_hooks.h"
#include "engine/stats/moments.h"

namespace zevo::stats {
namespace {

constexpr std::int32_t kMostPasses = std::numeric_limits<std::int32_t>::max();

// anint: the nearest whole number, halves away from zero.
double nearest_whole(double x) { return std::round(x); }

}  // namespace

Levene levene(std::int32_t g, const double* z, const double* w, const double* ss) {
  Levene out{0.0, 0.0, 0, 0.0, 0, false};
  double n = 0.0, s = 0.0;
  for (std::int32_t j = 0; j < g; ++j) {
    n += w[j];
    s += ss[j];
  }
  if (g <= 1) {
    out.status = 1;
    return out;
  }
  // No more case weight than groups leaves no degrees of freedom within
  // the groups (and may leave no weight to divide by): nothing is computed.
  if (n <= g) {
    out.status = 2;
    return out;
  }
  out.written = true;
  const double zbar = weighted_mean(g, z, w, n);
  const double b = weighted_moment(g, z, w, 2, zbar);
  if (b == CMNGLB.SYSMIS) s = 0.0;
  out.df1 = g - 1;
  out.df2 = n - g;
  if (s > 0.0) {
    out.fval = (out.df2 / out.df1) * (b / s);
    out.sig = f_significance(out.fval, out.df1, out.df2);
  } else {
    out.fval = out.sig = CMNGLB.SYSMIS;
  }
  return out;
}

double chi_square_probability(double x, double df) {
  if (x <= 1e-6 || df <= 0.0) return 0.0;
  if (df > 30.0) {
    // The normal approximation of the chi-square distribution.
    const double c = df - 1.0;
    double z;
    if (x == c) {
      z = -(1.0 / 3.0 + 0.08 / df) / std::sqrt(2.0 * df - 2.0);
    } else {
      const double d = x - df + 2.0 / 3.0 - 0.08 / df;
      z = d * std::sqrt(x - c + c * std::log(c / x)) / std::fabs(x - c);
    }
    return z >= 0.0 ? 1.0 - normal_tail(z) : normal_tail(z);
  }
  if (x >= 150.0) return 1.0;
  if (!kernel::is_whole_double(df)) {
    std::int32_t status = 0;
    return incomplete_gamma(x / 2.0, df / 2.0, status);
  }
  const int k = static_cast<int>(df);
  const double s = std::sqrt(x);
  const double e = std::exp(-x / 2.0);
  if (k == 1) return 1.0 - 2.0 * normal_tail(s);
  if (k == 2) return 1.0 - e;
  double t, sum = 0.0;
  if (k % 2 == 1) {
    t = 1.0 / s;
    for (int j = 1; j <= k - 2; j += 2) {
      t = t * x / j;
      sum += t;
    }
    // 0.797884560802866 is sqrt(2 / pi).
    return 1.0 - (2.0 * normal_tail(s) + 0.797884560802866 * e * sum);
  }
  t = 1.0;
  for (int j = 2; j <= k - 2; j += 2) {
    t = t * x / j;
    sum += t;
  }
  return 1.0 - (1.0 + sum) * e;
}

namespace {

// The terms of GAMANC's series, x^(a+j-1) e^-x / Gamma(a+j) for j = 1, 2 ..,
// are summed from the last one down, each the one above times (a + j - 1) /
// x; the last term is scaled against underflow.
struct LastTerm {
  double value;  // exp(e), e the logarithm of the term, kept above -698
  double scale;  // the rest of the term, exp(e + 698) or 1
};
// The last of N terms, or nothing when it lies below the doubles even scaled.
bool last_term(double a, double x, double ln_x, std::int32_t n, LastTerm& out) {
  double e = (a + n - 1.0) * ln_x - log_gamma(a + n) - x;
  out.scale = 1.0;
  if (e < -698.0) {
    const double e2 = e + 698.0;
    if (e2 < -698.0) return false;
    e = -698.0;
    out.scale = std::exp(e2);
  }
  out.value = std::exp(e);
  return true;
}

// Adds the terms TOP down to BOTTOM (>= 2) to SUM, T being the term TOP; T
// is left at the term below them.
void add_terms(double a, double inv_x, std::int32_t top, std::int32_t bottom, LastTerm& t,
               double& sum) {
  double term = t.value;
  // The factor by the reciprocal of x keeps the chain of the recurrence to
  // one multiplication a term.
  for (std::int32_t j = top; j >= bottom; --j) {
    sum += term * t.scale;
    term *= (a + j - 1.0) * inv_x;
  }
  t.value = term;
}

}  // namespace

// The series is summed over n, n + 20, n + 40 .. terms until the sums
// without the first term of two lengths agree to 1e-10. The terms below the
// last 20 of a length are those of the length before, so each length adds
// its 20 new terms to the sum of the one before; the first two lengths come
// from one sum whose lowest n - 1 terms are added apart.
double gamma_series(double a, double x) {
  if (!(a > 0.0) || !(x >= 0.0)) return -1.0;
  if (x == 0.0) return 0.0;
  // n := max(21, trunc(x + 20)); beyond 1000 terms (or for an infinite x)
  // the first length already gives up.
  if (!(x + 20.0 < 1001.0)) return -2.0;
  std::int32_t n = std::max<std::int32_t>(21, static_cast<std::int32_t>(x + 20.0));
  const double ln_x = std::log(x), inv_x = 1.0 / x;
  LastTerm t;
  if (n + 20 > 1000) {
    // No longer length is allowed: the sum of n terms stands.
    while (!last_term(a, x, ln_x, n, t)) {
      if (--n < 2) return 0.0;
    }
    double sum = 0.0;
    add_terms(a, inv_x, n, 2, t, sum);
    return sum <= 0.0 ? sum + t.value * t.scale : sum;
  }
  std::int32_t longer = n + 20;
  // Terms below the doubles even scaled are dropped from the top.
  while (!last_term(a, x, ln_x, longer, t)) {
    if (--longer < 2) return 0.0;
  }
  const std::int32_t split = std::min(n, longer);
  double top = 0.0, low = 0.0;
  add_terms(a, inv_x, longer, split + 1, t, top);
  add_terms(a, inv_x, split, 2, t, low);
  const double first = t.value * t.scale;
  if (low <= 0.0) return low + first;
  double sum = top + low;
  if (std::fabs((sum - low) / sum) <= 1e-10) return sum + first;
  n = longer;
  while (true) {
    longer = n + 20;
    if (longer > 1000) return sum;
    LastTerm u;
    // New terms below the doubles add nothing.
    if (!last_term(a, x, ln_x, longer, u)) return sum + first;
    double next = sum;
    add_terms(a, inv_x, longer, n + 1, u, next);
    if (std::fabs((next - sum) / next) <= 1e-10) return next + first;
    sum = next;
    n = longer;
  }
}

std::int32_t loop_passes(double a, double b, double step) {
  if (!(a <= b) || !(step > 0.0)) return 0;
  const double span = (b - a) / step;
  // More passes than a count holds: the loop is not walked (a NaN span, from
  // infinite bounds, counts as such a loop).
  if (!(span < 2.2e9)) return kMostPasses;
  const double tol = std::max({step, std::fabs(a), std::fabs(b)}) * CMNMCH.EPS;
  std::int32_t count = 0;
  double v = a, e = b;
  do {
    if (count == kMostPasses) return count;
    ++count;
    const double next = v + step;
    e += tol;
    // A step below the spacing of the doubles near v: the sum stops growing.
    if (!(next > v)) {
      return static_cast<std::int32_t>(std::min(2147483647.0, std::trunc(span) + 1.0));
    }
    v = next;
  } while (!(v > e));
  return count;
}

Fraction rational_approximation(double x, double tol, double dmax) {
  const double ax = std::fabs(x);
  const bool negative = x < 0.0;
  const Fraction failure{x, 0.0};
  if (!std::isfinite(x)) return failure;
  const double r = nearest_whole(ax);
  const double d0 = std::fabs(ax - r);
  const double inv = ax > 0.0 ? 1.0 / ax : 0.0;
  auto finish = [&](double num, double den) { return Fraction{negative ? -num : num, den}; };
  if (tol * ax >= d0) return finish(r, 1.0);
  if (tol * inv >= std::fabs(inv - nearest_whole(inv))) return finish(1.0, nearest_whole(inv));
  if (std::isnan(dmax)) return failure;
  if (d0 <= 0.5 / dmax) {
    const double num = nearest_whole(ax * dmax);
    if (std::fabs(num / dmax - ax) > tol) return failure;
    return finish(num, dmax);
  }
  if (d0 <= 1.0 / dmax) return failure;
  const double ip = std::trunc(ax);
  // About 1 / (ax - ip) rounded down.
  const double q0 = loop_passes(0.0, 1.0, ax - ip) - 1.0;
  double q = q0, p = ip * q0 + 1.0;
  double num = ip * (q0 + 1.0) + 1.0, den = q0 + 1.0;
  double e = d0, s = -1.0;
  // The descent moves the denominator up by at least one a step, so DMAX
  // bounds it; a DMAX beyond any count is cut at 2^31 steps.
  for (double steps = 0.0;; steps += 1.0) {
    if (den + q > dmax || steps >= 2147483648.0) {
      if (std::fabs(e) > std::fabs(p / q - ax)) {
        num = p;
        den = q;
      }
      if (!(std::fabs(num / den - ax) <= tol)) return failure;
      break;
    }
    num += p;
    den += q;
    e = num / den - ax;
    const bool close = std::fabs(e) <= tol;
    if (s * e < 0.0) {
      p = num - p;
      q = den - q;
      if (std::fabs(p / q - ax) <= tol) {
        num = p;
        den = q;
        break;
      }
      s = -s;
    }
    if (close) break;
  }
  return finish(num, den);
}

}  // namespace zevo::stats
