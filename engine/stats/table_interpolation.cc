// Two-way table interpolation; see table_interpolation.h. The forward steps
// anchor on the upper bracketing abscissa, the inverse step on the lower
// one; the order of the operations is part of the result.
#include "engine/stats/table_interpolation.h"

namespace zevo::stats {
namespace {

// The first position from 1 whose abscissa is at least U (U is in range).
std::int32_t first_at_least(const double* x, std::int32_t n, double u) {
  std::int32_t j = 1;
  while (j < n && x[j - 1] < u) ++j;
  return j;
}

// One interpolation step between the values at J - 1 and J (A at J, B at
// J - 1), anchored at J; equal neighbours are copied.
double between(double a, double b, double u, double xj, double xprev) {
  if (a == b) return a;
  return a + (u - xj) / (xprev - xj) * (b - a);
}

// The abscissa at which W(1..N) reaches V: the lowest crossing.
TableLookup invert(const double* w, const double* a, std::int32_t n, double v, double& result) {
  if (w[0] == v) {
    result = a[0];
    return {0, 0};
  }
  for (std::int32_t l = 1; l < n; ++l) {
    const double lo = w[l - 1], hi = w[l];
    if (hi == v) {
      result = a[l];
      return {0, 0};
    }
    if ((lo < v && v < hi) || (hi < v && v < lo)) {
      result = a[l - 1] + (v - lo) / (hi - lo) * (a[l] - a[l - 1]);
      return {0, 0};
    }
  }
  if (w[0] > v) {
    result = a[0];
    return {2, 0};
  }
  result = a[n - 1];
  return {1, 0};
}

// An end abscissa is inside; a NaN coordinate is not.
bool inside(double u, const double* x, std::int32_t n) { return u >= x[0] && u <= x[n - 1]; }

}  // namespace

TableLookup interpolate_table(std::int32_t nr, std::int32_t nc, const double* xr, const double* xc,
                              const double* t, std::int32_t mode, double u, double v,
                              double& result, double* wcol, double* wrow) {
  if (mode < 1 || mode > 3) return {0, 1};
  if (mode == 1 && !(inside(u, xr, nr) && inside(v, xc, nc))) return {0, 2};
  if (mode == 2 && !inside(u, xr, nr)) return {0, 2};
  if (mode == 3 && !inside(u, xc, nc)) return {0, 2};
  auto at = [t, nr](std::int32_t i, std::int32_t j) {
    return t[static_cast<std::int64_t>(j - 1) * nr + (i - 1)];
  };
  if (mode == 3) {
    const std::int32_t i = first_at_least(xc, nc, u);
    for (std::int32_t k = 1; k <= nr; ++k) {
      wrow[k - 1] = xc[i - 1] == u ? at(k, i) : between(at(k, i), at(k, i - 1), u, xc[i - 1], xc[i - 2]);
    }
    return invert(wrow, xr, nr, v, result);
  }
  const std::int32_t j = first_at_least(xr, nr, u);
  for (std::int32_t k = 1; k <= nc; ++k) {
    wcol[k - 1] = xr[j - 1] == u ? at(j, k) : between(at(j, k), at(j - 1, k), u, xr[j - 1], xr[j - 2]);
  }
  if (mode == 2) return invert(wcol, xc, nc, v, result);
  const std::int32_t k = first_at_least(xc, nc, v);
  result = xc[k - 1] == v ? wcol[k - 1]
                          : wcol[k - 1] + (v - xc[k - 1]) / (xc[k - 2] - xc[k - 1]) * (wcol[k - 2] - wcol[k - 1]);
  return {0, 0};
}

}  // namespace zevo::stats
