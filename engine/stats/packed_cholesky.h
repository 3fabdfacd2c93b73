// Products with packed symmetric matrices, the packed Cholesky factor with
// a rank test, the determinant and inverse of a packed triangular factor,
// and the factor and inverse of a trailing principal block with a guard
// against underflowing products. A dependent direction is counted or
// flagged, never raised: its row is zeroed and the work goes on.
#ifndef ZEVO_STATS_PACKED_CHOLESKY_H
#define ZEVO_STATS_PACKED_CHOLESKY_H

#include <cstdint>

namespace zevo::stats {

// y := S x for the symmetric S whose packed triangle is a.
void packed_symmetric_times(int32_t n, const double* a, const double* x, double* y);
// x' S x.
double packed_quadratic_form(int32_t n, const double* x, const double* a);
// y := R R' x, R the upper triangle held in a.
void packed_triangle_product(int32_t n, const double* a, const double* x, double* y);

// How the Cholesky factor judges pivot i: against d(i) tol, or against tol
// times its own diagonal element before the factorization.
enum class PivotReference { kSupplied, kOwnDiagonal };

// a := R with A = R'R, column by column; a pivot whose residual is not
// above its reference (or not positive) is dropped: 0 on the diagonal and
// in the rest of its row. Returns the number dropped.
int32_t packed_cholesky(int32_t n, double* a, const double* d, double tol, PivotReference reference);

// Determinant of R (job % 10 != 0) into det, and R replaced by its inverse
// (job / 10 != 0), the rows and columns of zero diagonal elements zeroed;
// info is set to the number of those only when the inverse is asked for.
void packed_triangular_inverse(int32_t n, double* a, double* det, int32_t job, int32_t* info);

// The block of rows and columns m..n of a replaced by its factor R; returns
// true when a pivot fails (its row zeroed).
bool trailing_block_factor(double* a, int32_t m, int32_t n, double tol);
// The same block replaced by its inverse; true (the block holding the
// partial factor) when the factorization fails.
bool trailing_block_inverse(double* a, int32_t m, int32_t n);

}  // namespace zevo::stats

#endif
