// The dense products: each element of a result is one dot product summed
// from index 1 upwards, the reference ddot for the Y routines and the
// engine's own for the quadratic form, written in the order the routines'
// contracts give.
#include "engine/stats/matrix_products.h"

#include "engine/blocks/kernel_blocks.h"
#include "engine/stats/column_major.h"
#include "engine/stats/level1.h"

namespace zevo::stats {

void multiply(const double* a, int32_t lda, int32_t m, int32_t k, const double* b, int32_t ldb,
              int32_t n, double* p, int32_t ldp) {
  if (m <= 0 || k <= 0 || n <= 0) return;
  const ColumnMajor<const double> am(a, lda), bm(b, ldb);
  const ColumnMajor<double> pm(p, ldp);
  for (int32_t i = 1; i <= m; ++i)
    for (int32_t j = 1; j <= n; ++j)
      pm(i, j) = ReferenceLevel1::dot(k, am.ptr(i, 1), lda, bm.ptr(1, j), 1);
}

void multiply_transposed_left(const double* a, int32_t lda, int32_t nra, int32_t nca,
                              const double* b, int32_t ldb, int32_t n, double* prod,
                              int32_t ldprod) {
  if (nra <= 0 || nca <= 0 || n <= 0) return;
  const ColumnMajor<const double> am(a, lda), bm(b, ldb);
  const ColumnMajor<double> pm(prod, ldprod);
  for (int32_t i = 1; i <= nca; ++i)
    for (int32_t j = 1; j <= n; ++j)
      pm(i, j) = ReferenceLevel1::dot(nra, am.ptr(1, i), 1, bm.ptr(1, j), 1);
}

void multiply_transposed_right(const double* a, int32_t lda, int32_t nra, int32_t nca,
                               const double* b, int32_t ldb, int32_t n, double* prod,
                               int32_t ldprod) {
  if (nra <= 0 || nca <= 0 || n <= 0) return;
  const ColumnMajor<const double> am(a, lda), bm(b, ldb);
  const ColumnMajor<double> pm(prod, ldprod);
  for (int32_t i = 1; i <= nra; ++i)
    for (int32_t j = 1; j <= n; ++j)
      pm(i, j) = ReferenceLevel1::dot(nca, am.ptr(i, 1), lda, bm.ptr(j, 1), ldb);
}

void transpose(const double* a, double* b, int32_t m, int32_t n) {
  if (m <= 0 || n <= 0) return;
  const ColumnMajor<const double> am(a, m);
  const ColumnMajor<double> bm(b, n);
  for (int32_t i = 1; i <= m; ++i)
    for (int32_t j = 1; j <= n; ++j) bm(j, i) = am(i, j);
}

void quadratic_form(int32_t lda, const double* a, int32_t n, int32_t k, int32_t ldb,
                    const double* b, int32_t ldp, double* p) {
  if (n <= 0 || k <= 0 || n > lda || n > ldb || k > ldp) return;
  const ColumnMajor<const double> am(a, lda), bm(b, ldb);
  const ColumnMajor<double> pm(p, ldp);
  // Element (i, l) of a'b is recomputed for every j: no scratch row, and the
  // same value each time.
  for (int32_t i = 1; i <= k; ++i) {
    for (int32_t j = 1; j <= k; ++j) {
      double s = 0.0;
      for (int32_t l = 1; l <= n; ++l) {
        const double t = own_dot(n, am.ptr(1, i), 1, bm.ptr(1, l), 1);
        s = s + am(l, j) * t;
      }
      pm(i, j) = s;
    }
  }
}

double fit_and_residual_variance(int32_t n, int32_t np, const double* y, const double* b,
                                 const double* x, double* yhat) {
  multiply(x, n, n, np, b, np, 1, yhat, n);
  double ss = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double d = y[i] - yhat[i];
    ss = ss + d * d;
  }
  // Without residual degrees of freedom the variance is undefined.
  const int64_t degrees = static_cast<int64_t>(n) - np;
  if (degrees <= 0) return CMNGLB.SYSMIS;
  return ss / static_cast<double>(degrees);
}

}  // namespace zevo::stats
