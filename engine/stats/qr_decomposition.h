// Householder QR of a rectangular matrix in LINPACK's compact form: dqrdc
// (factor, with optional column pivoting) and dqrsl (apply it: Q y, Q'y,
// least-squares coefficients, residuals, fitted values), each one template
// over a level-1 kernel set (level1.h), and the explicit driver behind
// LQRDCM. Matrices are the caller's, column-major with their own leading
// dimension.
#ifndef ZEVO_STATS_QR_DECOMPOSITION_H
#define ZEVO_STATS_QR_DECOMPOSITION_H

#include <cstdint>

namespace zevo::stats {

// dqrdc on the n x p matrix x: qraux (p), jpvt and work (p, pivoting only)
// as the exported DQRDC documents.
template <typename K>
void qr_factor(double* x, int32_t ldx, int32_t n, int32_t p, double* qraux, int32_t* jpvt,
               double* work, int32_t job);

// dqrsl on the output of qr_factor; returns info. Outputs job does not
// request are never referenced (null will do).
template <typename K>
int32_t qr_apply(double* x, int32_t ldx, int32_t n, int32_t k, const double* qraux, const double* y,
                 double* qy, double* qty, double* b, double* rsd, double* xb, int32_t job);

// LQRDCM: factors x (D set, no pivoting), returns R in r and the first
// min(n, p) columns of Q in q; the result is nsmall (-1 for rejected
// dimensions, nothing written then).
int32_t explicit_qr(int32_t ldx, double* x, int32_t n, int32_t p, int32_t ldq, double* q,
                    int32_t ldr, double* r, double* work, double tol);

}  // namespace zevo::stats

#endif
