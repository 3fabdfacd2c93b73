// The updating method for weighted moments (one pass, no second look at the
// cases), the transformation to correlations in the strict packed column
// layout, the model's correlation matrix, and the centred length after the
// 1978 reference dnrm2.
#include "engine/stats/regression_moments.h"

#include <cmath>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/numeric_helpers.h"
#include "engine/stats/column_major.h"
#include "engine/stats/strict_packed.h"

namespace zevo::stats {

namespace {

// Below this a sum of squares gives no correlation.
constexpr double kSmallestSquares = 2.25e-308;

}  // namespace

void accumulate_case(double* sum_in, double* ssq_in, double* cp_in, double wsum, double* dev_in,
                     const double* x_in, int32_t nvar, double w) {
  if (!(w > 0.0)) return;  // a zero, negative or NaN weight adds nothing
  // The five arrays are distinct, which lets the cross-product loop run
  // without reloading the deviations.
  double* __restrict sum = sum_in;
  double* __restrict ssq = ssq_in;
  double* __restrict cp = cp_in;
  double* __restrict dev = dev_in;
  const double* __restrict x = x_in;
  const double before = wsum;
  const bool later = before > 0.0;
  const double f = later ? (w / before) / (before + w) : 0.0;
  for (int32_t i = 0; i < nvar; ++i) {
    const double s = sum[i];
    sum[i] = w * x[i] + s;
    if (!later) continue;
    // d is the total weight so far times the case's deviation from the mean
    // before it; a difference within rounding of the sum is taken as none.
    double d;
    if (x[i] == 0.0) {
      d = -s;
    } else {
      const double scaled = x[i] * before;
      d = kernel::equal_within(scaled, s, 16.0) ? 0.0 : scaled - s;
    }
    dev[i] = d;
    const double e = f * d;
    ssq[i] = e * d + ssq[i];
    double* column = cp + strict_column_position(1, i + 1) - 1;
    for (int32_t j = 0; j < i; ++j) column[j] = dev[j] * e + column[j];
  }
}

void transform_moments(double* sum, double* ssq, const double* cp, int32_t nvar, bool constant,
                       double wsum, double ncase, double* r, double rmiss, int32_t* nbad) {
  if (wsum == 0.0 || ncase == 0.0 || nvar < 2) return;
  const bool origin = !constant && wsum > 0.0;
  int32_t bad = 0;
  for (int32_t i = 2; i <= nvar; ++i) {
    for (int32_t j = 1; j < i; ++j) {
      const std::ptrdiff_t q = strict_column_position(j, i) - 1;
      double si = ssq[i - 1], sj = ssq[j - 1], cij = cp[q];
      if (origin) {
        si += sum[i - 1] * sum[i - 1] / wsum;
        sj += sum[j - 1] * sum[j - 1] / wsum;
        cij += sum[i - 1] * sum[j - 1] / wsum;
      }
      if (si > kSmallestSquares && sj > kSmallestSquares) {
        r[q] = (cij / std::sqrt(si)) / std::sqrt(sj);
      } else {
        r[q] = rmiss;
        ++bad;
      }
    }
  }
  for (int32_t i = 0; i < nvar; ++i) {
    if (wsum > 0.0) {
      sum[i] = sum[i] / wsum;
      if (ncase > 1.0) {
        double v = ssq[i];
        if (origin) v += sum[i] * sum[i] * wsum;
        ssq[i] = std::sqrt(origin ? v / ncase : v / (ncase - 1.0));
      } else {
        ssq[i] = 0.0;
      }
    } else if (wsum < 0.0) {
      ssq[i] = 0.0;
    }
    if (ssq[i] == 0.0) ++bad;
  }
  *nbad = bad;
}

void fill_correlation_matrix(int32_t* ierr, int32_t m, const int32_t* list, const double* xmean,
                             const double* xsd, const double* r, double* mean, double* sd,
                             double* a) {
  if (m <= 0) return;
  const ColumnMajor<double> am(a, m);
  for (int32_t i = 1; i <= m; ++i) {
    const int32_t v = list[i - 1];
    mean[i - 1] = xmean[v - 1];
    sd[i - 1] = xsd[v - 1];
    am(i, i) = 1.0;
  }
  *ierr = 0;
  const double eps = CMNMCH.EPS;
  for (int32_t i = 2; i <= m; ++i) {
    for (int32_t j = 1; j < i; ++j) {
      const int32_t p = list[j - 1], q = list[i - 1];
      // A variable listed twice correlates 1 with itself; the triangle has no
      // element for the pair.
      double v = 1.0;
      if (p != q) v = r[strict_column_position(p < q ? p : q, p < q ? q : p) - 1];
      if (std::fabs(v) > 1.0) {
        if (std::fabs(v) - 1.0 > eps)
          *ierr = -1;
        else
          v = std::copysign(1.0, v);  // beyond 1 by rounding only
      }
      am(j, i) = v;
      am(i, j) = v;
    }
  }
}

double centred_length(int32_t n, const double* x, int32_t incx, double centre) {
  if (n <= 0) return 0.0;
  constexpr double kCutLow = 8.232e-11;
  constexpr double kCutHigh = 1.304e19;
  // Slot k (from 1) by the strided-vector rule; d is recomputed at each use.
  const std::ptrdiff_t first = incx >= 0 ? 0 : -static_cast<std::ptrdiff_t>(n - 1) * incx;
  auto d = [&](int32_t k) {
    return x[first + static_cast<std::ptrdiff_t>(k - 1) * incx] - centre;
  };
  // The phases of the scaled sum: only zeros so far, all small (scaled by
  // xmax), mid-range (unscaled), some large (scaled by xmax).
  enum class Phase { kStart, kZeros, kSmall, kLarge };
  Phase phase = Phase::kStart;
  double sum = 0.0, xmax = 0.0;
  auto add_scaled = [&](double v) {
    if (std::fabs(v) > xmax) {
      const double ratio = xmax / v;
      sum = 1.0 + sum * ratio * ratio;
      xmax = std::fabs(v);
    } else {
      const double ratio = v / xmax;
      sum = sum + ratio * ratio;
    }
  };
  for (int32_t k = 1; k <= n; ++k) {
    const double v = d(k);
    bool mid_range = false;
    switch (phase) {
      case Phase::kStart:
        if (std::fabs(v) > kCutLow) {
          mid_range = true;
          break;
        }
        phase = Phase::kZeros;
        xmax = 0.0;
        [[fallthrough]];
      case Phase::kZeros:
        if (v == 0.0) break;
        if (std::fabs(v) > kCutLow) {
          mid_range = true;
          break;
        }
        phase = Phase::kSmall;
        xmax = std::fabs(v);
        sum = sum + 1.0;  // (v / xmax)^2
        break;
      case Phase::kSmall:
        if (std::fabs(v) > kCutLow) {
          sum = (sum * xmax) * xmax;
          mid_range = true;
          break;
        }
        add_scaled(v);
        break;
      case Phase::kLarge:
        add_scaled(v);
        break;
    }
    if (!mid_range) continue;
    // Mid-range: no scaling until a value reaches cuthi / n.
    const double high = kCutHigh / static_cast<double>(n);
    bool large = false;
    for (int32_t j = k; j <= n; ++j) {
      const double u = d(j);
      if (std::fabs(u) >= high) {
        k = j;
        sum = (sum / u) / u;
        xmax = std::fabs(u);
        sum = sum + 1.0;
        phase = Phase::kLarge;
        large = true;
        break;
      }
      sum = sum + u * u;
    }
    if (!large) return std::sqrt(sum);
  }
  return xmax * std::sqrt(sum);
}

}  // namespace zevo::stats
