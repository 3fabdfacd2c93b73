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
  // t(i, j) = the sum over k = j..n of a(j, k) a(i, k), in increasing k,
  // for i <= j; then y(j) += x(i) t and, for i != j, y(i) += x(j) t. Each y
  // element receives its terms in the order of the loops i = 1..n,
  // j = i..n: y(p) from the pairs (1, p) .. (p, p), then (p, p + 1) ..
  // (p, n). Running j outside and i inside keeps that order and lets four
  // rows i share the walk along row j: their elements a(i, k) are
  // neighbours in column k, and the four sums are independent chains.
  for (int32_t j = 1; j <= n; ++j) {
    const double xj = x[j - 1];
    int32_t i = 1;
    for (; i + 3 <= j; i += 4) {
      double t0 = 0.0, t1 = 0.0, t2 = 0.0, t3 = 0.0;
      std::ptrdiff_t column = packed_offset(1, j);  // (1, k) for k = j ..
      for (int32_t k = j; k <= n; column += k, ++k) {
        const double ajk = a[column + j - 1];
        const double* const ai = a + column + (i - 1);
        t0 = t0 + ajk * ai[0];
        t1 = t1 + ajk * ai[1];
        t2 = t2 + ajk * ai[2];
        t3 = t3 + ajk * ai[3];
      }
      const double t[4] = {t0, t1, t2, t3};
      for (int32_t b = 0; b < 4; ++b) {
        y[j - 1] = y[j - 1] + x[i + b - 1] * t[b];
        if (i + b != j) y[i + b - 1] = y[i + b - 1] + xj * t[b];
      }
    }
    for (; i <= j; ++i) {
      const double t = row_dot(n - j + 1, a + packed_offset(j, j), j, a + packed_offset(i, j), j);
      y[j - 1] = y[j - 1] + x[i - 1] * t;
      if (i != j) y[i - 1] = y[i - 1] + xj * t;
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
    // Row j (j < k) from column k gains t_j = a(j, k) times row k from the
    // diagonal, after a(j, k) := 0: element (j, c) becomes
    // a(k, c) t_j + a(j, c). Each element takes one such update, so the
    // updates run column by column, down the contiguous rows 1..k-1, with
    // column k itself last while it still holds the t_j.
    double* const column_k = a + packed_offset(1, k);
    std::ptrdiff_t kc = packed_offset(k, k) + k;  // (k, c) for c = k + 1 ..
    for (int32_t c = k + 1; c <= n; kc += c, ++c) {
      double* const column_c = a + packed_offset(1, c);
      const double akc = a[kc];
      for (int32_t j = 0; j < k - 1; ++j) column_c[j] = akc * column_k[j] + column_c[j];
    }
    for (int32_t j = 0; j < k - 1; ++j) column_k[j] = *diagonal * column_k[j] + 0.0;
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
