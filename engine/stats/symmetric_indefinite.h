// Symmetric indefinite matrices by the diagonal pivoting method, in the form
// of the LINPACK routines dsifa, dsico, dsisl and dsidi: factor, condition
// estimate, solve, and determinant, inertia and inverse. Each is one
// template over a level-1 kernel set (level1.h), instantiated for the D set
// and the Y set; the drivers of the exported LSINVT, YSIINV and LSISLV sit
// on top. Matrices are the caller's, column-major with leading dimension lda.
#ifndef ZEVO_STATS_SYMMETRIC_INDEFINITE_H
#define ZEVO_STATS_SYMMETRIC_INDEFINITE_H

#include <cstdint>

namespace zevo::stats {

// Factors the upper triangle of a in place; kpvt gets the pivots (n values),
// the result is info (0, or the lowest k of a singular diagonal block).
template <typename K>
int32_t factor_symmetric(double* a, int32_t lda, int32_t n, int32_t* kpvt);

// Norm, factor and estimate: returns rcond and leaves the estimator's vector
// in z (n doubles). n must be at least 1.
template <typename K>
double factor_symmetric_with_condition(double* a, int32_t lda, int32_t n, int32_t* kpvt, double* z);

// Solves a x = b from the factor; x replaces b.
template <typename K>
void solve_symmetric(const double* a, int32_t lda, int32_t n, const int32_t* kpvt, double* b);

// Determinant (det, two doubles), inertia (inert, three counts) and inverse
// (in the upper triangle) from the factor, as the decimal job asks.
template <typename K>
void invert_symmetric(double* a, int32_t lda, int32_t n, const int32_t* kpvt, double* det,
                      int32_t* inert, double* work, int32_t job);

// Copies the strict upper triangle into the lower one (n <= 1: nothing).
void mirror_upper_triangle(double* a, int32_t lda, int32_t n);

}  // namespace zevo::stats

#endif
