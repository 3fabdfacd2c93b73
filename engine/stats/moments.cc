// Moments and weighted statistics; see moments.h. The routines never look
// for missing values: the caller passes valid cases and their weights.
#include "engine/stats/moments.h"

#include <algorithm>
#include <cmath>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/numeric_helpers.h"
#include "engine/kernel/text_utilities.h"
#include "engine/stats/level1.h"
#include "engine/stats/symmetric_indefinite.h"

namespace zevo::stats {
namespace {

// exp() overflows past about 709.78 and underflows below about -708.4.
constexpr double kOverflowLog = 709.0;
constexpr double kUnderflowLog = -708.0;

// The BLAS routine takes its length and strides by address, so this wrapper lets callers pass
// plain values and literals.
double dot(std::int32_t n, const double* x, std::int32_t incx, const double* y, std::int32_t incy) {
  return ddot_(&n, x, &incx, y, &incy);
}

}  // namespace

// Whole powers of a nonzero base are multiplied out or given to pow, so a negative base is allowed
// there. Other cases go through exp(log(base) * power) or end in the undefined results for a zero
// or negative base.
Power guarded_power(double base, double power, double vundef, double vover) {
  if (kernel::is_whole_double(power) && base != 0.0 && power != 0.0) {
    // The power is whole and at most 2^53, so it is held exactly in 64 bits.
    double y = base;
    std::int64_t k = static_cast<std::int64_t>(power);
    if (power < 0.0) {
      k = -k;
      // Inverting the base first leaves a positive count k: for 2 to the -3, y is 0.5, k is 3 and
      // the result 0.125.
      y = 1.0 / base;
    }
    Power r{0.0, 0};
    if (k == 1) {
      r.value = y;
    } else {
      // The logarithm of the result's size is tested before anything is multiplied. For 10 to the
      // 400 it is about 921, above 709, so VOVER is returned with status 5.
      const double t = std::log(std::fabs(y)) * std::fabs(power);
      if (t > kOverflowLog) {
        r = {vover, 5};
      } else if (t < kUnderflowLog) {
        r.value = 0.0;
      } else if (k == 2) {
        r.value = y * y;
      } else if (k <= 9) {
        r.value = 1.0;
        for (std::int64_t i = 0; i < k; ++i) r.value = y * r.value;
      } else {
        // pow takes the sign of a negative y from the parity of the whole k.
        r.value = std::pow(y, static_cast<double>(k));
      }
    }
    if (base < 0.0) r.status = power > 0.0 ? -1 : -2;
    return r;
  }
  if (base > 0.0) {
    if (power == 0.0) return {1.0, 0};
    const double t = std::log(base) * power;
    if (t > kOverflowLog) return {vover, 5};
    if (t < kUnderflowLog) return {0.0, 0};
    return {std::exp(t), 0};
  }
  if (base == 0.0) {
    if (power > 0.0) return {0.0, -3};
    if (power == 0.0) return {vundef, 1};
    return {vundef, 2};
  }
  // A negative base (or a NaN one, which no test above takes).
  if (power > 0.0) return {vundef, 3};
  if (power == 0.0) return {1.0, -4};
  return {vundef, 4};
}

double weighted_moment(std::int32_t n, const double* x, const double* w, std::int32_t order,
                       double centre) {
  const double m = CMNGLB.SYSMIS;
  double result = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    // The missing value serves as both VUNDEF and VOVER, so the one comparison below catches
    // undefined and overflowing terms. With ORDER 0, a deviation of exactly 0 is 0 to the 0 and
    // makes the whole moment missing.
    const double r = guarded_power(x[i] - centre, order, m, m).value;
    if (r == m) return m;
    result += w[i] * r;
  }
  return result;
}

double weighted_mean(std::int32_t n, const double* x, const double* w, double sumw) {
  // A single case is its own mean whatever its weight, and SUMW is not used as a divisor.
  if (n == 1) return x[0];
  return dot(n, x, 1, w, 1) / sumw;
}

Statistic weighted_variance(std::int32_t n, std::int32_t fuzz, const double* x, const double* w,
                            double sumw, double mean) {
  const double m = CMNGLB.SYSMIS;
  if (n <= 0) return {m, 1};
  // This comes before the single-case test, so one case of weight 1 gets status 2, while one of
  // weight 3 gets variance 0 and status -1. Past this line the divisor SUMW - 1 is positive.
  if (sumw <= 1.0 || kernel::equal_within(sumw, 1.0, fuzz)) return {m, 2};
  if (n == 1) return {0.0, -1};
  const double s = weighted_moment(n, x, w, 2, mean);
  if (s == m) return {m, 3};
  return {s / (sumw - 1.0), 0};
}

double correlation(double vx, double vy, double cxy) {
  if (vx <= 0.0 || vy <= 0.0) return CMNGLB.SYSMIS;
  // Two variances within these bounds have a product that neither overflows nor drops below the
  // normalised doubles: 1.34e154 squared is about 1.796e308, 1.5e-154 squared 2.25e-308. Outside
  // them the roots are taken separately.
  constexpr double kHigh = 1.34e154, kLow = 1.5e-154;
  const bool apart = vx > kHigh || vx < kLow || vy > kHigh || vy < kLow;
  const double r = apart ? cxy / (std::sqrt(vx) * std::sqrt(vy)) : cxy / std::sqrt(vx * vy);
  // Pairwise-deleted covariances reach |r| >= 1.1 from ordinary data: such a
  // correlation has no value, and the job goes on.
  if (std::fabs(r) >= static_cast<double>(1.1f)) return CMNGLB.SYSMIS;
  // What remains beyond 1 is below the 1.1 limit, so 1.05 becomes 1.
  return std::clamp(r, -1.0, 1.0);
}

std::int32_t covariance_to_correlation(std::int32_t lda, const double* a, std::int32_t n,
                                       std::int32_t ldb, double* b) {
  if (n <= 0 || n > lda || n > ldb) return 0;
  // Indices are 1-based and columns contiguous: with ld 4, element (2, 3) is at offset 9. The
  // 64-bit product keeps large matrices from overflowing the index.
  auto at = [](const double* m, std::int32_t ld, std::int32_t i, std::int32_t j) {
    return m[static_cast<std::int64_t>(j - 1) * ld + (i - 1)];
  };
  auto put = [&](std::int32_t i, std::int32_t j, double v) {
    b[static_cast<std::int64_t>(j - 1) * ldb + (i - 1)] = v;
  };
  if (n == 1) {
    b[0] = 1.0;
    return 0;
  }
  // Element (1, 1) alone marks the whole matrix as missing. B is then filled with missing values,
  // and the diagonal checks are not reached.
  if (a[0] == CMNGLB.SYSMIS) {
    for (std::int32_t j = 1; j <= n; ++j) {
      for (std::int32_t i = 1; i <= n; ++i) put(i, j, CMNGLB.SYSMIS);
    }
    return 0;
  }
  for (std::int32_t j = 1; j <= n; ++j) {
    if (at(a, lda, j, j) < 0.0) return 1;
    if (at(a, lda, j, j) == 0.0) return 2;
  }
  for (std::int32_t i = 1; i < n; ++i) {
    for (std::int32_t j = i + 1; j <= n; ++j) {
      const double p = std::sqrt(at(a, lda, j, j)) * std::sqrt(at(a, lda, i, i));
      const double v = at(a, lda, i, j);
      double r = 0.0;
      if (v != 0.0) {
        // Comparing logarithms refuses a quotient of about 1e308 or more before the division could
        // overflow. A zero covariance skips this, as it has no logarithm.
        if (std::log10(std::fabs(v)) >= std::log10(p) + 308.0) return 3;
        r = std::clamp(v / p, -1.0, 1.0);
      }
      put(i, j, r);
    }
  }
  // The diagonal is set after the loop, which needs the variances until its last pair.
  for (std::int32_t j = 1; j <= n; ++j) put(j, j, 1.0);
  mirror_upper_triangle(b, ldb, n);
  return 0;
}

std::int32_t durbin_watson(const double* y, const double* xm, std::int32_t ldx, std::int32_t n,
                           std::int32_t p, double b0, const double* coef, bool given, double& rss,
                           double& dw) {
  if (ldx <= 0) return 1;
  if (n <= 0) return 2;
  if (p <= 0) return 3;
  if (given && rss <= 0.0) return 4;
  // Row i of the predictors starts at xm + i and its values lie ldx apart, so the matrix is read
  // across its columns.
  auto residual = [&](std::int32_t i) { return y[i] - (b0 + dot(p, coef, 1, xm + i, ldx)); };
  double previous = residual(0);
  if (!given) rss = previous * previous;
  dw = 0.0;
  if (n <= 1) return 0;
  double s = 0.0;
  for (std::int32_t i = 1; i < n; ++i) {
    const double e = residual(i);
    // Residuals 1, -1, 1 give squared differences 4 + 4 and a residual sum of squares of 3, so the
    // statistic is 8 / 3.
    const double d = e - previous;
    s += d * d;
    if (!given) rss += e * e;
    previous = e;
  }
  // Written as a negation so that a NaN sum is refused along with zero.
  if (!(rss > 0.0)) return 5;
  dw = s / rss;
  return 0;
}

bool min_max_equal(double lo, double hi, double tol) {
  // Past this test hi exceeds lo, so they cannot both be 0 and the divisor below is positive. For
  // 99 and 100 the relative difference is 0.01.
  if (hi <= lo) return true;
  return (hi - lo) / std::max(std::fabs(lo), std::fabs(hi)) <= tol;
}

}  // namespace zevo::stats
