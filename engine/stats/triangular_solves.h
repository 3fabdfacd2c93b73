// Full-storage routines around triangular factors: the solve of a system
// held as Crout factors, the in-place inverse of a lower triangle whose
// diagonal is kept apart, a three-vector dot product, and the test of a
// covariance matrix's diagonal.
#ifndef ZEVO_STATS_TRIANGULAR_SOLVES_H
#define ZEVO_STATS_TRIANGULAR_SOLVES_H

#include <cstdint>

namespace zevo::stats {

// x := (L U)^-1 b for the Crout factors in a (n x n, leading dimension n):
// b becomes L^-1 b. Returns true, with x untouched, when a pivot of
// magnitude at most 2.25e-308 stops the forward step.
bool solve_crout(double* b, double* x, const double* a, int32_t n);

// The strict lower part of a and the diagonal d replaced by those of the
// inverse of T (T(i, i) = d(i)); polls for an interrupt with work before
// each row. A zero d(k) leaves row k as it is. lda < n does nothing.
void invert_lower_with_diagonal(int32_t lda, int32_t n, double* a, double* d, int32_t* work);

// The sum of x(i) y(i) z(i); y and z share incy.
double triple_dot(int32_t n, const double* x, int32_t incx, const double* y, const double* z,
                  int32_t incy);

// The first i in 1..n with a(i, i) not positive (a NaN included); 0 when
// there is none or lda < n.
int32_t first_nonpositive_diagonal(int32_t lda, const double* a, int32_t n);

}  // namespace zevo::stats

#endif
