// Percentiles, hinges, box plots, tie ranks and histogram bins; see
// percentiles.h. Cumulative weights are formed from the top (sumw minus the
// trailing weights) so that the cumulative weight of all cases is sumw
// exactly; fuzzy comparisons go through QZRDIF (kernel::equal_within).
#include "engine/stats/percentiles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/numeric_helpers.h"

namespace zevo::stats {
namespace {

using kernel::equal_within;

double sysmis() { return CMNGLB.SYSMIS; }

// The downward search of PTILE and TUKYCF: the largest position K whose
// cumulative weight CW does not exceed T. PTILE's tolerance factor grows
// with each step; TUKYCF's stays at 6.
struct Position {
  std::int32_t k;
  double cw;
  double factor;
};
Position search_down(std::int32_t n, const double* w, double sumw, double t, bool growing,
                     double fixed_factor) {
  Position p{n, sumw, growing ? 0.0 : fixed_factor};
  while (!(equal_within(t, p.cw, p.factor) || t >= p.cw || p.k == 0)) {
    p.cw -= w[p.k - 1];
    --p.k;
    if (growing) p.factor += 1.0;
  }
  return p;
}

// The weighted average between X(K) and X(K+1) at distance G above the
// cumulative weight of K (methods 1 and 4, and the hinges).
double weighted_average(const double* x, const double* w, std::int32_t k, double g) {
  const double below = x[k - 1], above = x[k];
  const double wk = w[k];
  if (g >= 1.0) return above;
  if (wk >= 1.0) return (1.0 - g) * below + g * above;
  const double q = g / wk;
  return (1.0 - q) * below + q * above;
}

// (1 - q) LO + q HI for the target's place in [PREV, CUM]; system-missing
// for an empty interval.
double interpolate(double target, double prev, double cum, double lo, double hi) {
  const double d = cum - prev;
  if (d == 0.0) return sysmis();
  const double q = (target - prev) / d;
  return q == 0.0 ? lo : (1.0 - q) * lo + q * hi;
}

}  // namespace

Statistic percentile(std::int32_t n, const double* x, const double* w, double sumw, double pct,
                     std::int32_t method) {
  if (n <= 0) return {sysmis(), 3};
  if (n == 1) return {x[0], -2};
  if (equal_within(pct, 0.0, 1.0)) return {x[0], -1};
  if (equal_within(pct, 100.0, 1.0)) return {x[n - 1], -1};
  if (!(pct >= 0.0 && pct <= 100.0)) return {sysmis(), 2};
  if (method < 1 || method > 5) return {sysmis(), 1};
  double t;
  if (method == 4) {
    t = pct / 100.0 * (sumw + 1.0);
    if (t >= sumw || equal_within(t, sumw, 1.0)) return {sysmis(), -3};
  } else {
    t = pct / 100.0 * sumw;
  }
  const Position p = search_down(n, w, sumw, t, true, 0.0);
  if (p.k == 0) return {x[0], 0};
  if (p.k == n) return {x[n - 1], 0};
  const std::int32_t k = p.k;
  const double g = std::max(t - p.cw, 0.0);
  const double wk = w[k];
  const double below = x[k - 1], above = x[k];
  switch (method) {
    case 1:
    case 4:
      return {weighted_average(x, w, k, g), 0};
    case 2:
      if (wk > 1.0 || equal_within(wk, 1.0, 2.0)) {
        return {equal_within(g, 0.5, n) || g > 0.5 ? above : below, 0};
      }
      return {g / wk >= 0.5 ? above : below, 0};
    case 3:
      return {equal_within(t, p.cw, p.factor) ? below : above, 0};
    default:
      return {equal_within(t, p.cw, p.factor) ? (below + above) / 2.0 : above, 0};
  }
}

Statistic grouped_percentile(std::int32_t n, double pct, const double* v, const double* f,
                             const double* wb, std::int32_t flag) {
  if (n <= 1) return {sysmis(), -1};
  double total = 0.0;
  for (std::int32_t i = 0; i < n; ++i) total += f[i];
  const double target = pct * total / 100.0;
  if (flag <= 0) {
    // Class values as points: the cumulative frequency reaches a value at
    // the middle of its class.
    double cum = 0.0, prev = 0.0, mid = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
      mid = cum + f[i - 1] / 2.0;
      cum += f[i - 1];
      if (i == 1 && target < mid) return {sysmis(), 1};
      if (i == n && target > mid) return {sysmis(), 2};
      if (prev <= target && target < mid) {
        return {interpolate(target, prev, mid, v[i - 2], v[i - 1]), 0};
      }
      if (prev == target && target == mid) return {sysmis(), 0};
      prev = mid;
    }
    return {target == mid ? v[n - 1] : sysmis(), 0};
  }
  if (flag == 1) {
    // Classes of the common width WB centred on the values.
    const double half = wb[0] / 2.0;
    double cum = 0.0, prev = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) {
      const double lo = v[i - 1] - half, hi = v[i - 1] + half;
      cum += f[i - 1];
      if (prev == target && target == cum) {
        return {cum == 0.0 || i == 1 ? sysmis() : v[i - 2] + half, 0};
      }
      if (prev <= target && target < cum) return {interpolate(target, prev, cum, lo, hi), 0};
      prev = cum;
    }
    return {target == cum ? v[n - 1] + half : sysmis(), 0};
  }
  // FLAG class boundaries; the last class is open above and taken as wide
  // above its first value as that value lies above the boundary.
  double prev = 0.0, prev2 = 0.0;
  double lo = 0.0, hi = 0.0;
  double previous_lo = 0.0;
  for (std::int32_t i = 1; i <= flag; ++i) {
    previous_lo = lo;
    lo = wb[i - 1];
    if (i < flag) {
      hi = wb[i];
    } else {
      std::int32_t k = 0;
      while (k < n && !(v[k] > lo)) ++k;
      if (k == n) return {sysmis(), 2};
      hi = 2.0 * v[k] - lo;
    }
    double cum = 0.0;
    for (std::int32_t k = 0; k < n && v[k] < hi; ++k) cum += f[k];
    if (cum == 0.0 && target == 0.0) return {wb[0], 0};
    if (prev == target && target == cum) {
      return {interpolate(target, prev2, prev, previous_lo, lo), 0};
    }
    if (target == cum && i == flag) return {hi, 0};
    if (prev <= target && target <= cum) return {interpolate(target, prev, cum, lo, hi), 0};
    prev2 = prev;
    prev = cum;
  }
  return {sysmis(), 0};
}

std::int32_t tukey_hinges(std::int32_t n, const double* x, const double* w, double sumw, double* h) {
  if (n <= 0) return 1;
  if (n == 1) {
    h[0] = h[1] = h[2] = x[0];
    return -1;
  }
  double u = *std::min_element(w, w + n);
  if (u >= 1.0 || equal_within(u, 1.0, 1.0)) u = 1.0;
  const double m = sumw / u;
  // Tukey's depth of the hinges, kept in double: it truncates toward zero.
  const double d = std::trunc((m + 3.0) / 2.0);
  const double hd = d / 2.0;
  const double targets[3] = {hd * u, (sumw + u) / 2.0, sumw - hd * u + u};
  for (int j = 0; j < 3; ++j) {
    const Position p = search_down(n, w, sumw, targets[j], false, 6.0);
    if (p.k == 0) {
      h[j] = x[0];
    } else if (p.k == n) {
      h[j] = x[n - 1];
    } else {
      h[j] = weighted_average(x, w, p.k, targets[j] - p.cw);
    }
  }
  return 0;
}

std::int32_t box_plot(std::int32_t n, const double* x, const double* w, double sumw, double* box) {
  std::fill(box, box + 12, sysmis());
  if (n <= 0) return 1;
  if (n == 1) {
    for (int i : {1, 2, 4, 5, 6, 8, 9}) box[i - 1] = x[0];
    for (int i : {3, 7, 10}) box[i - 1] = 0.0;
    return -1;
  }
  box[0] = x[0];
  box[1] = x[n - 1];
  box[2] = x[n - 1] - x[0];
  double h[3];
  const std::int32_t status = tukey_hinges(n, x, w, sumw, h);
  if (status > 0) return status * 100;
  const double s = h[2] - h[0];
  box[3] = h[1];
  box[4] = h[2];
  box[5] = h[0];
  box[6] = s;
  const double lower_fence = h[0] - 1.5 * s;
  box[8] = x[n - 1];
  for (std::int32_t i = 0; i < n; ++i) {
    if (x[i] > lower_fence) {
      box[8] = x[i];
      break;
    }
  }
  if (box[8] > box[5]) box[8] = box[5];
  box[11] = h[0] - 3.0 * s;
  const double upper_fence = h[2] + 1.5 * s;
  box[7] = x[0];
  for (std::int32_t i = n - 1; i >= 0; --i) {
    if (x[i] < upper_fence) {
      box[7] = x[i];
      break;
    }
  }
  if (box[7] < box[4]) box[7] = box[4];
  box[9] = box[7] - box[8];
  box[10] = h[2] + 3.0 * s;
  return status;
}

std::int32_t tie_ranks(std::int32_t n, const double* f, std::int32_t method, double* r) {
  if (n < 0) return 2;
  if (method < 1 || method > 4) return 1;
  if (method == 4) {
    for (std::int32_t i = 0; i < n; ++i) r[i] = i + 1.0;
    return 0;
  }
  double before = 0.0;
  for (std::int32_t i = 1; i <= n; ++i) {
    const double fi = f[i - 1];
    const double after = before + fi;
    const bool whole = fi >= 1.0 || equal_within(fi, 1.0, i);
    switch (method) {
      case 1:
        r[i - 1] = whole ? before + 1.0 : before;
        break;
      case 2:
        r[i - 1] = after;
        break;
      default:
        r[i - 1] = whole ? before + (fi + 1.0) / 2.0 : before + fi / 2.0;
    }
    before = after;
  }
  return 0;
}

HistogramBins histogram_bins(std::int32_t n, double xmin, double xmax, std::int32_t maxbin) {
  HistogramBins out{0, 0.0, 0.0, 0};
  const double range = xmax - xmin;
  // Infinite or NaN bounds have no bins (a NaN fails every comparison).
  if (n <= 0 || !(xmin <= xmax) || maxbin < 11 || !std::isfinite(range)) {
    out.status = 1;
    return out;
  }
  // The bins are centred on multiples of the width, found by rounding to the
  // nearest whole number of widths (floor, so that negative data round the
  // same way as positive data).
  const auto single_bin = [&] {
    return HistogramBins{1, 1.0, std::floor(xmin + 0.5) - 0.5, -1};
  };
  if (range <= 1e-8 || n == 1) return single_bin();
  double k = n > 50 ? std::trunc(10.0 * std::log10(n - 24.0)) : std::trunc(2.0 * std::sqrt(n));
  k = std::min(k, static_cast<double>(maxbin));
  double w = range / k;
  if (w <= 1e-8) return single_bin();
  const double ln10 = std::log(10.0), ln2 = std::log(2.0);
  while (true) {
    const double e = w >= 1.0 ? std::trunc(std::log10(w) + 0.65)
                              : -std::trunc(std::fabs(std::log10(w)) - 0.35);
    const double m = std::trunc((std::log(w) - e * ln10) / ln2 + 0.5);
    const double width = std::pow(2.0, m) * std::pow(10.0, e);
    const double a = std::floor(xmin / width + 0.5) - 0.5;
    const double b = std::floor(xmax / width + 0.5) + 0.5;
    const double bins = std::trunc(b - a);
    if (bins <= maxbin) {
      out.count = static_cast<std::int32_t>(bins);
      out.width = width;
      out.start = width * a;
      return out;
    }
    k -= 1.0;
    if (k <= 0.0) {
      out.status = 2;
      return out;
    }
    w = range / k;
  }
}

}  // namespace zevo::stats
