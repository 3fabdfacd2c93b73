// Crout solve, lower-triangle inverse, the three-vector dot product and the
// covariance diagonal check, on column-major matrices with positions from
// 1. The dot product keeps the loop shape of the reference ddot: unit
// strides run in groups of five, each group added in extended precision.
#include "engine/stats/triangular_solves.h"

#include <cmath>
#include <cstddef>

#include "engine/stats/column_major.h"
#include "zevo/session.h"

namespace zevo::stats {

bool solve_crout(double* b, double* x, const double* a, int32_t n) {
  // The smallest pivot the forward step divides by: just above the
  // smallest normal double.
  constexpr double kSmallestPivot = 2.25e-308;
  const ColumnMajor<const double> lu(a, n);
  for (int32_t i = 1; i <= n; ++i) {
    double s = 0.0;
    for (int32_t j = 1; j < i; ++j) s = s + lu(i, j) * b[j - 1];
    if (std::fabs(lu(i, i)) <= kSmallestPivot) return true;
    b[i - 1] = (b[i - 1] - s) / lu(i, i);
  }
  if (n <= 0) return false;
  // The upper factor has a unit diagonal: no division.
  x[n - 1] = b[n - 1];
  for (int32_t i = n - 1; i >= 1; --i) {
    double s = 0.0;
    for (int32_t j = i + 1; j <= n; ++j) s = s + lu(i, j) * x[j - 1];
    x[i - 1] = b[i - 1] - s;
  }
  return false;
}

void invert_lower_with_diagonal(int32_t lda, int32_t n, double* a, double* d, int32_t* work) {
  if (n <= 0 || lda < n) return;
  const ColumnMajor<double> t(a, lda);
  for (int32_t k = 1; k <= n; ++k) {
    ATNJMP(work);
    if (d[k - 1] == 0.0) continue;
    const double delta = -d[k - 1];
    // a(j, i), j < k, and d(i) already hold the inverse; a(k, j), j > i,
    // still holds T.
    for (int32_t i = 1; i < k; ++i) {
      double s = d[i - 1] * t(k, i);
      for (int32_t j = i + 1; j < k; ++j) s = s + t(k, j) * t(j, i);
      t(k, i) = s / delta;
    }
    d[k - 1] = -1.0 / delta;
  }
}

double triple_dot(int32_t n, const double* x, int32_t incx, const double* y, const double* z,
                  int32_t incy) {
  double sum = 0.0;
  if (n <= 0) return sum;
  if (incx == 1 && incy == 1) {
    const int32_t leading = n % 5;
    for (int32_t i = 0; i < leading; ++i) sum = sum + x[i] * y[i] * z[i];
    if (n < 5) return sum;
    for (int32_t i = leading; i < n; i += 5) {
      // Each product rounded to a double, the five added to the sum with
      // one rounding for the group.
      long double group = sum;
      for (int32_t g = i; g < i + 5; ++g) group += static_cast<long double>(x[g] * y[g] * z[g]);
      sum = static_cast<double>(group);
    }
    return sum;
  }
  std::ptrdiff_t ix = 0;
  std::ptrdiff_t iy = 0;
  // A negative increment starts at the far end.
  if (incx < 0) ix = static_cast<std::ptrdiff_t>(1 - n) * incx;
  if (incy < 0) iy = static_cast<std::ptrdiff_t>(1 - n) * incy;
  for (int32_t i = 0; i < n; ++i, ix += incx, iy += incy) sum = sum + x[ix] * y[iy] * z[iy];
  return sum;
}

int32_t first_nonpositive_diagonal(int32_t lda, const double* a, int32_t n) {
  if (lda < n) return 0;
  const ColumnMajor<const double> m(a, lda);
  for (int32_t i = 1; i <= n; ++i)
    if (!(m(i, i) > 0.0)) return i;
  return 0;
}

}  // namespace zevo::stats
