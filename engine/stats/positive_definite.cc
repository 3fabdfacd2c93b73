// dpofa, dpodi and dtrdi as LINPACK publishes them, step for step; the
// triangular inverse is one template over the level-1 kernel sets, the D
// set for the exported DTRDI and the Y set for its generalized twin YTRDG.
#include "engine/stats/positive_definite.h"

#include <cmath>

#include "engine/stats/column_major.h"
#include "engine/stats/decimal_scaling.h"
#include "engine/stats/level1.h"

namespace zevo::stats {

namespace {

// Step k of inverting the upper triangle of m in place, as dpodi and dtrdi
// both take it: the diagonal, the column above it, and the columns after k.
template <typename K>
void invert_upper_step(const ColumnMajor<double>& m, int32_t k, int32_t n) {
  m(k, k) = 1.0 / m(k, k);
  K::scal(k - 1, -m(k, k), m.ptr(1, k), 1);
  for (int32_t j = k + 1; j <= n; ++j) {
    const double held = m(k, j);
    m(k, j) = 0.0;
    K::axpy(k, held, m.ptr(1, k), 1, m.ptr(1, j), 1);
  }
}

}  // namespace

int32_t cholesky_factor(double* a, int32_t lda, int32_t n) {
  using K = ReferenceLevel1;
  const ColumnMajor<double> m(a, lda);
  for (int32_t j = 1; j <= n; ++j) {
    double s = 0.0;
    for (int32_t k = 1; k <= j - 1; ++k) {
      double t = m(k, j) - K::dot(k - 1, m.ptr(1, k), 1, m.ptr(1, j), 1);
      t = t / m(k, k);
      m(k, j) = t;
      s = s + t * t;
    }
    s = m(j, j) - s;
    // Not greater than 0, a NaN included: the minor of order j fails.
    if (!(s > 0.0)) return j;
    m(j, j) = std::sqrt(s);
  }
  return 0;
}

void cholesky_inverse(double* a, int32_t lda, int32_t n, double* det, int32_t job) {
  using K = ReferenceLevel1;
  const ColumnMajor<double> m(a, lda);
  if (job / 10 != 0) {
    det[0] = 1.0;
    det[1] = 0.0;
    for (int32_t i = 1; i <= n; ++i) {
      det[0] = m(i, i) * m(i, i) * det[0];
      if (det[0] == 0.0) break;
      rescale_by_ten(det);
    }
  }
  if (job % 10 == 0) return;
  // inverse(R) in place.
  for (int32_t k = 1; k <= n; ++k) invert_upper_step<K>(m, k, n);
  // inverse(R) * trans(inverse(R)).
  for (int32_t j = 1; j <= n; ++j) {
    for (int32_t k = 1; k <= j - 1; ++k) K::axpy(k, m(k, j), m.ptr(1, j), 1, m.ptr(1, k), 1);
    K::scal(j, m(j, j), m.ptr(1, j), 1);
  }
}

template <typename K>
void triangular_inverse(double* t, int32_t ldt, int32_t n, double* det, int32_t job, int32_t* info,
                        ZeroDiagonal zero) {
  const ColumnMajor<double> m(t, ldt);
  if (job / 100 != 0) {
    det[0] = 1.0;
    det[1] = 0.0;
    for (int32_t i = 1; i <= n; ++i) {
      det[0] = m(i, i) * det[0];
      if (det[0] == 0.0) break;
      rescale_by_ten(det);
    }
  }
  if (job / 10 % 10 == 0) return;
  const bool generalized = zero == ZeroDiagonal::kDeleteRowAndColumn;
  if (generalized) *info = 0;
  if (job % 10 != 0) {
    for (int32_t k = 1; k <= n; ++k) {
      if (m(k, k) == 0.0) {
        if (!generalized) {
          *info = k;
          return;
        }
        // Column k (rows 1..k) and row k (columns k..n) become zero.
        K::scal(k, 0.0, m.ptr(1, k), 1);
        K::scal(n - k + 1, 0.0, m.ptr(k, k), ldt);
        *info += 1;
        continue;
      }
      invert_upper_step<K>(m, k, n);
    }
  } else {
    for (int32_t k = n; k >= 1; --k) {
      if (m(k, k) == 0.0) {
        if (!generalized) {
          *info = k;
          return;
        }
        // Column k (rows k..n) and row k (columns 1..k) become zero.
        K::scal(n - k + 1, 0.0, m.ptr(k, k), 1);
        K::scal(k, 0.0, m.ptr(k, 1), ldt);
        *info += 1;
        continue;
      }
      m(k, k) = 1.0 / m(k, k);
      if (k != n) K::scal(n - k, -m(k, k), m.ptr(k + 1, k), 1);
      for (int32_t j = 1; j <= k - 1; ++j) {
        const double held = m(k, j);
        m(k, j) = 0.0;
        K::axpy(n - k + 1, held, m.ptr(k, k), 1, m.ptr(k, j), 1);
      }
    }
  }
  if (!generalized) *info = 0;
}

template void triangular_inverse<OwnLevel1>(double*, int32_t, int32_t, double*, int32_t, int32_t*,
                                            ZeroDiagonal);
template void triangular_inverse<ReferenceLevel1>(double*, int32_t, int32_t, double*, int32_t,
                                                  int32_t*, ZeroDiagonal);

}  // namespace zevo::stats
