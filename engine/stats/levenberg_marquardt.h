// The linear algebra of a Levenberg-Marquardt step as MINPACK publishes it:
// qrfac (Householder QR with optional column pivoting), qrsolv (the
// factored system augmented by a diagonal) and lmpar (the parameter for a
// trust-region radius). Every Euclidean norm is the reference dnrm2.
#ifndef ZEVO_STATS_LEVENBERG_MARQUARDT_H
#define ZEVO_STATS_LEVENBERG_MARQUARDT_H

#include <cstdint>

namespace zevo::stats {

void lm_qr_factor(int32_t m, int32_t n, double* a, int32_t lda, bool pivot, int32_t* ipvt,
                  double* rdiag, double* acnorm, double* wa);

void lm_qr_solve(int32_t n, double* r, int32_t ldr, const int32_t* ipvt, const double* diag,
                 const double* qtb, double* x, double* sdiag, double* wa);

// Returns par; solves counts the calls of lm_qr_solve when not null.
double lm_parameter(int32_t n, double* r, int32_t ldr, const int32_t* ipvt, const double* diag,
                    const double* qtb, double delta, double par, double* x, double* sdiag,
                    double* wa1, double* wa2, int32_t* solves);

}  // namespace zevo::stats

#endif
