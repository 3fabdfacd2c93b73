// Dense matrix products, one dot product per element of the result: the
// transposed products of the Cholesky family, the plain product, the
// quadratic form a' b a and the fit y = x b with its residual variance.
// The arrays are the caller's, column-major; nothing is allocated.
#ifndef ZEVO_STATS_MATRIX_PRODUCTS_H
#define ZEVO_STATS_MATRIX_PRODUCTS_H

#include <cstdint>

namespace zevo::stats {

// p (m x n) := a (m x k) b (k x n); nothing when m, k or n <= 0.
void multiply(const double* a, int32_t lda, int32_t m, int32_t k, const double* b, int32_t ldb,
              int32_t n, double* p, int32_t ldp);

// prod (nca x n) := a' b, a nra x nca, b nra x n.
void multiply_transposed_left(const double* a, int32_t lda, int32_t nra, int32_t nca,
                              const double* b, int32_t ldb, int32_t n, double* prod,
                              int32_t ldprod);

// prod (nra x n) := a b', a nra x nca, b n x nca.
void multiply_transposed_right(const double* a, int32_t lda, int32_t nra, int32_t nca,
                               const double* b, int32_t ldb, int32_t n, double* prod,
                               int32_t ldprod);

// b (n x m) := transpose of a (m x n), each at its own order as leading
// dimension.
void transpose(const double* a, double* b, int32_t m, int32_t n);

// p (k x k) := a' b a with a n x k and b n x n, on the engine's own dot
// product; nothing when n <= 0, k <= 0, n > lda, n > ldb or k > ldp.
void quadratic_form(int32_t lda, const double* a, int32_t n, int32_t k, int32_t ldb,
                    const double* b, int32_t ldp, double* p);

// yhat := x b (x n x np); returns the residual sum of squares over n - np,
// or the system-missing value when n - np <= 0.
double fit_and_residual_variance(int32_t n, int32_t np, const double* y, const double* b,
                                 const double* x, double* yhat);

}  // namespace zevo::stats

#endif
