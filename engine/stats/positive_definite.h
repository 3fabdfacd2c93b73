// Cholesky factor and inverse of a symmetric positive definite matrix
// (LINPACK dpofa and dpodi on the reference BLAS), and the determinant and
// inverse of a triangular matrix (LINPACK dtrdi), in its plain form and in
// the generalized form that zeroes the rows and columns of zero diagonal
// elements instead of stopping. Matrices are the caller's, column-major.
#ifndef ZEVO_STATS_POSITIVE_DEFINITE_H
#define ZEVO_STATS_POSITIVE_DEFINITE_H

#include <cstdint>

namespace zevo::stats {

// R with a = R'R into the upper triangle; returns info (0, or the order j of
// the first leading minor that is not positive definite).
int32_t cholesky_factor(double* a, int32_t lda, int32_t n);

// Determinant (job / 10 != 0) and inverse (job % 10 != 0) from R.
void cholesky_inverse(double* a, int32_t lda, int32_t n, double* det, int32_t job);

// How a triangular inversion meets a zero diagonal element.
enum class ZeroDiagonal { kStop, kDeleteRowAndColumn };

// Determinant and inverse of the upper (job % 10 != 0) or lower triangle t
// by the decimal job; info as the published routine (kStop) or the count of
// zero diagonal elements (kDeleteRowAndColumn); info is written only when
// an inverse is asked for.
template <typename K>
void triangular_inverse(double* t, int32_t ldt, int32_t n, double* det, int32_t job, int32_t* info,
                        ZeroDiagonal zero);

}  // namespace zevo::stats

#endif
