// The symmetric eigenproblem in the manner of EISPACK: Householder
// reduction to tridiagonal form (tred2), implicit QL with eigenvectors
// (imtql2, eigenvalues in decreasing order), and the generalized problem
// A x = lambda B x through the Cholesky factor of B (reduc, rebak). The
// polling variants hand the engine's work area to the interrupt point at
// the fixed steps of their long loops; a null work area polls nothing.
#ifndef ZEVO_STATS_SYMMETRIC_EIGEN_H
#define ZEVO_STATS_SYMMETRIC_EIGEN_H

#include <cstdint>

namespace zevo::stats {

// tred2: DTRED2 (inner products rounded at every term, no poll) and TRED2D
// (extended inner products, polls through work).
void tridiagonalize(int32_t nm, int32_t n, const double* a, double* d, double* e, double* z);
void tridiagonalize_polling(int32_t nm, int32_t n, const double* a, double* d, double* e,
                            double* z, int32_t* work);

// imtql2: DTQLRV, and TQLREX with its early acceptance and polls. Returns
// ierr.
int32_t tridiagonal_eigen(int32_t nm, int32_t n, double* d, double* e, double* z);
int32_t tridiagonal_eigen_polling(int32_t nm, int32_t n, double* d, double* e, double* z,
                                  int32_t* work);

// reduc (n < 0: the factor in b and dl is given), the factor of its first
// phase with a pivot tolerance (REDUCC), and rebak. Return ierr where the
// routine has one.
int32_t reduce_generalized(int32_t nm, int32_t n, double* a, double* b, double* dl, int32_t* work);
int32_t factor_generalized(int32_t nm, int32_t n, double* b, double* dl, int32_t* work);
void back_transform(int32_t nm, int32_t n, const double* b, const double* dl, int32_t m, double* z,
                    int32_t* work);

}  // namespace zevo::stats

#endif
