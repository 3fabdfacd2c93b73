// The packed symmetric products and factorizations. Work down a column
// uses the level-1 loops, work along a row the growing-stride walkers, so
// no position is recomputed from the packing formula in an inner loop. The
// inverse of the factor is LINPACK's dtrdi for the lower triangle R', run
// on the rows of the packed upper triangle.
#include "engine/stats/packed_cholesky.h"

#include <cmath>
#include <cstddef>

#include "engine/stats/decimal_scaling.h"
#include "engine/stats/level1.h"
#include "engine/stats/packed_triangles.h"
#include "zevo/text.h"

namespace zevo::stats {
namespace {

// Row i of S, column part then the part right of the diagonal, times x, in
// one running double.
double symmetric_row_times(int32_t n, const double* a, const double* x, int32_t i) {
  const double* column = a + packed_offset(1, i);
  double sum = 0.0;
  for (int32_t j = 0; j < i; ++j) sum = sum + x[j] * column[j];
  std::ptrdiff_t p = packed_offset(i, i) + i;  // (i, i + 1)
  for (int32_t j = i + 1; j <= n; ++j) {
    sum = sum + a[p] * x[j - 1];
    p += j;
  }
  return sum;
}

// The guard of the block routines: x y is added only when |x| > 1, or when
// x != 0 and 1.0e-37 / |x| <= |y|, so a product below 1.0e-37 in magnitude
// is never formed.
constexpr double kSmallestProduct = 1.0e-37;

inline void add_guarded(double& sum, double x, double y) {
  const double ax = std::fabs(x);
  if (ax > 1.0 || (x != 0.0 && kSmallestProduct / ax <= std::fabs(y))) sum = sum + x * y;
}

}  // namespace

void packed_symmetric_times(int32_t n, const double* a, const double* x, double* y) {
  for (int32_t i = 1; i <= n; ++i) y[i - 1] = symmetric_row_times(n, a, x, i);
}

double packed_quadratic_form(int32_t n, const double* x, const double* a) {
  double total = 0.0;
  for (int32_t i = 1; i <= n; ++i) total = total + x[i - 1] * symmetric_row_times(n, a, x, i);
  return total;
}

void packed_triangle_product(int32_t n, const double* a, const double* x, double* y) {
  if (n <= 0) return;
  LRZERO(y, &n);
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = i; j <= n; ++j) {
      // Rows j and i of R from column j: the element (j, j) and (i, j).
      const double t = row_dot(n - j + 1, a + packed_offset(j, j), j, a + packed_offset(i, j), j);
      y[j - 1] = y[j - 1] + x[i - 1] * t;
      if (j != i) y[i - 1] = y[i - 1] + x[j - 1] * t;
    }
  }
}

int32_t packed_cholesky(int32_t n, double* a, const double* d, double tol,
                        PivotReference reference) {
  int32_t dropped = 0;
  for (int32_t i = 1; i <= n; ++i) {
    double* const column_i = a + packed_offset(1, i);
    const double limit =
        reference == PivotReference::kSupplied ? d[i - 1] * tol : tol * column_i[i - 1];
    for (int32_t j = 1; j <= i; ++j) {
      const double* const column_j = a + packed_offset(1, j);
      double s = column_i[j - 1];
      if (j > 1) s = s - own_dot(j - 1, column_i, 1, column_j, 1);
      if (j < i) {
        column_i[j - 1] = column_j[j - 1] == 0.0 ? 0.0 : s / column_j[j - 1];
        continue;
      }
      // A residual at or below its reference is dropped; so is one that is
      // not positive, which a negative reference would let through to the
      // root.
      if (!(limit < s) || !(s > 0.0)) {
        s = 0.0;
        ++dropped;
      }
      column_i[i - 1] = std::sqrt(s);
    }
  }
  return dropped;
}

void packed_triangular_inverse(int32_t n, double* a, double* det, int32_t job, int32_t* info) {
  if (job % 10 != 0) {
    det[0] = 1.0;
    det[1] = 0.0;
    for (int32_t i = 1; i <= n; ++i) {
      det[0] = det[0] * a[packed_offset(i, i)];
      if (det[0] == 0.0) break;
      rescale_by_ten(det);
    }
  }
  if (job / 10 == 0) return;
  *info = 0;
  for (int32_t k = n; k >= 1; --k) {
    double* const diagonal = a + packed_offset(k, k);
    if (*diagonal == 0.0) {
      // The index is taken out: its row and column become 0 (multiplied,
      // as the reference dscal does) and the rest is inverted without it.
      ++*info;
      row_scale(n - k + 1, 0.0, diagonal, k);
      ReferenceLevel1::scal(k, 0.0, a + packed_offset(1, k), 1);
      continue;
    }
    *diagonal = 1.0 / *diagonal;
    row_scale(n - k, -*diagonal, diagonal + k, k + 1);
    for (int32_t j = 1; j < k; ++j) {
      double& ajk = a[packed_offset(j, k)];
      const double t = ajk;
      ajk = 0.0;
      row_axpy(n - k + 1, t, diagonal, k, &ajk, k);
    }
  }
}

bool trailing_block_factor(double* a, int32_t m, int32_t n, double tol) {
  bool failed = false;
  for (int32_t i = m; i <= n; ++i) {
    const double* const column_i = a + packed_offset(1, i);
    const std::ptrdiff_t ii = packed_offset(i, i);
    const double limit = tol * std::fabs(a[ii]);
    double r = 0.0;
    std::ptrdiff_t ij = ii;  // (i, j), stepping along row i
    for (int32_t j = i; j <= n; ij += j, ++j) {
      const double* const column_j = a + packed_offset(1, j);
      double sum = 0.0;
      for (int32_t l = m; l < i; ++l) add_guarded(sum, column_j[l - 1], column_i[l - 1]);
      const double s = a[ij] - sum;
      if (j > i) {
        a[ij] = s * r;
      } else if (s > limit) {
        a[ii] = std::sqrt(s);
        r = 1.0 / a[ii];
      } else {
        a[ii] = 0.0;
        failed = true;
      }
    }
  }
  return failed;
}

bool trailing_block_inverse(double* a, int32_t m, int32_t n) {
  if (trailing_block_factor(a, m, n, 1.0e-8)) return true;
  // The inverse of the factor, column by column: a(j, k), k < i, already
  // holds the inverse, a(k, i) still the factor.
  for (int32_t i = m; i <= n; ++i) {
    double* const column_i = a + packed_offset(1, i);
    const double r = 1.0 / column_i[i - 1];
    column_i[i - 1] = r;
    for (int32_t j = m; j < i; ++j) {
      double sum = 0.0;
      std::ptrdiff_t jk = packed_offset(j, j);
      for (int32_t k = j; k < i; jk += k, ++k) add_guarded(sum, a[jk], column_i[k - 1]);
      column_i[j - 1] = -(r * sum);
    }
  }
  // Times its transpose, along rows i and j from column j; each element is
  // written after its last read.
  for (int32_t i = m; i <= n; ++i) {
    std::ptrdiff_t ij = packed_offset(i, i);
    for (int32_t j = i; j <= n; ij += j, ++j) {
      double sum = 0.0;
      std::ptrdiff_t jk = packed_offset(j, j);
      std::ptrdiff_t ik = ij;
      for (int32_t k = j; k <= n; jk += k, ik += k, ++k) add_guarded(sum, a[jk], a[ik]);
      a[ij] = sum;
    }
  }
  return false;
}

}  // namespace zevo::stats
