// Exported entry points of the packed-triangle routines, the sweep, the
// full-storage triangular solves and the row updates of a factor
// (zevo/linear_algebra.h). Each turns its pointers into values and calls
// the routines of this folder.
#include "engine/stats/packed_cholesky.h"
#include "engine/stats/packed_triangles.h"
#include "engine/stats/row_updates.h"
#include "engine/stats/sweep.h"
#include "engine/stats/triangular_solves.h"
#include "zevo/linear_algebra.h"

namespace stats = zevo::stats;

extern "C" {

// Row walkers and extraction.

ZEVO_API void IIAXPY(const int32_t* n, const double* da, const double* dx, const int32_t* incx,
                     double* dy, const int32_t* incy) {
  // The increments are passed on as the first step only: a walker's stride grows by one after each
  // element, so a start at column j takes increment j. From element (2, 2) at offset 2, increment
  // 2 reaches (2, 3) at offset 4, then step 3 reaches (2, 4) at offset 7.
  stats::row_axpy(*n, *da, dx, *incx, dy, *incy);
}

ZEVO_API void IIINIT(const int32_t* n, const double* value, double* dx, const int32_t* inc) {
  stats::row_fill(*n, *value, dx, *inc);
}

ZEVO_API double IIDOT(const int32_t* n, const double* dx, const int32_t* incx, const double* dy,
                      const int32_t* incy) {
  return stats::row_dot(*n, dx, *incx, dy, *incy);
}

ZEVO_API void IISCAL(const int32_t* n, const double* da, double* dx, const int32_t* inc) {
  stats::row_scale(*n, *da, dx, *inc);
}

ZEVO_API void VCTXTR(const double* x, const int32_t* set, const int32_t* first,
                     const int32_t* last, int32_t* m, double* y) {
  *m = stats::extract_members(x, set, *first, *last, y);
}

ZEVO_API void LTRXTC(const double* a, const int32_t* k, const int32_t* n, double* b) {
  stats::extract_trailing_triangle(a, *k, *n, b);
}

ZEVO_API void LTRXTR(const double* a, const int32_t* set, const int32_t* first,
                     const int32_t* last, int32_t* m, double* b) {
  *m = stats::extract_member_triangle(a, set, *first, *last, b);
}

// The sweep.

ZEVO_API void LTRSWP(const int32_t* n, double* a, const int32_t* k, int32_t* xswept) {
  stats::sweep_packed(*n, a, *k, xswept);
}

ZEVO_API double LTRTOL(const double* a, const double* d, const int32_t* xswept, const int32_t* k) {
  return stats::entering_tolerance(a, d, xswept, *k);
}

ZEVO_API void LSWEEP(const int32_t* lda, double* a, const int32_t* m, const int32_t* n,
                     const int32_t* k, int32_t* ier) {
  *ier = stats::sweep_full(*lda, a, *m, *n, *k);
}

ZEVO_API void DSSWP(double* a, const int32_t* n, const int32_t* k, const float* s, int32_t* work) {
  // s is read through a float pointer, unlike the double scalars of the other entries; a double
  // passed here would be misread.
  stats::sweep_symmetric_lower(a, *n, *k, *s, work);
}

// Packed products, factors and inverses.

ZEVO_API void LTRSV(const int32_t* n, const double* a, const double* x, double* y) {
  // Each y(i) is stored before the later rows read x again, so x and y must not overlap.
  stats::packed_symmetric_times(*n, a, x, y);
}

ZEVO_API double LTRVSV(const int32_t* n, const double* x, const double* a) {
  return stats::packed_quadratic_form(*n, x, a);
}

ZEVO_API void LTRTLV(const int32_t* n, const double* a, const double* x, double* y) {
  // y is zeroed before x is read, so the two must be distinct. With a = {2, 1, 3} and x = (1, 1),
  // R R' has rows (5, 3) and (3, 9), and y becomes (8, 12).
  stats::packed_triangle_product(*n, a, x, y);
}

// With a = {4, 2, 1} the first column gives 2, the second 1 and a residual of 1 - 1 = 0: that
// pivot is dropped and ndef is 1.
ZEVO_API void LTRCHD(const int32_t* n, double* a, const double* d, const double* tol,
                     int32_t* ndef) {
  *ndef = stats::packed_cholesky(*n, a, d, *tol, stats::PivotReference::kSupplied);
}

// The null d is never read, because each limit comes from the column's own diagonal element before
// the root overwrites it.
ZEVO_API void LTRCHL(const int32_t* n, double* a, const double* tol, int32_t* ndef) {
  *ndef = stats::packed_cholesky(*n, a, nullptr, *tol, stats::PivotReference::kOwnDiagonal);
}

// The tens digit of job asks for the inverse, the units digit for the determinant, so 11 gives
// both. The determinant is taken first, since the inverse overwrites the diagonal. With job 1 info
// keeps its old value; with job 10 det does.
ZEVO_API void LTRDGI(const int32_t* n, double* a, double* det, const int32_t* job, int32_t* info) {
  stats::packed_triangular_inverse(*n, a, det, *job, info);
}

// Rows above m are neither read nor changed. An empty block, m > n, leaves a alone and sets the
// flag to 0.
ZEVO_API void ANVSKY(double* a, const int32_t* m, const int32_t* n, uint8_t* flag,
                     const double* tol) {
  // A block that starts before row 1 is no block of a: nothing is done,
  // and the flag says the factor was not formed.
  if (*m < 1) {
    *flag = 1;
    return;
  }
  *flag = stats::trailing_block_factor(a, *m, *n, *tol) ? 1 : 0;
}

// The pivot tolerance is fixed at 1.0e-8 here. When the flag comes back 1 for a failed pivot, the
// block has already been overwritten, so a caller who needs it again must keep a copy. A single
// element 4 becomes 2, then 0.5, then 0.25.
ZEVO_API void ANVINV(double* a, const int32_t* m, const int32_t* n, uint8_t* flag) {
  if (*m < 1) {
    *flag = 1;
    return;
  }
  *flag = stats::trailing_block_inverse(a, *m, *n) ? 1 : 0;
}

// Full-storage triangular solves, inverse and checks.

ZEVO_API void ACDBWS(double* b, double* x, const double* a, const int32_t* n, uint8_t* flag) {
  *flag = stats::solve_crout(b, x, a, *n) ? 1 : 0;
}

ZEVO_API void DSLINV(const int32_t* lda, const int32_t* n, double* a, double* d, int32_t* work) {
  stats::invert_lower_with_diagonal(*lda, *n, a, d, work);
}

ZEVO_API double DDOT2(const int32_t* n, const double* x, const int32_t* incx, const double* y,
                      const double* z, const int32_t* incy) {
  return stats::triple_dot(*n, x, *incx, y, z, *incy);
}

ZEVO_API void CHKCOV(const int32_t* lda, const double* a, const int32_t* n, int32_t* k) {
  *k = stats::first_nonpositive_diagonal(*lda, a, *n);
}

// Row updates of a packed triangular factor.

ZEVO_API void MNVGVI(const int32_t* n, const double* wt, double* x, double* y, const int32_t* m,
                     double* d, double* t, double* rr) {
  stats::add_weighted_row(*n, *wt, x, y, *m, d, t, rr);
}

ZEVO_API void MNVGRS(const int32_t* n, const int32_t* m, const double* d, double* t, double* b) {
  stats::unscale_factor(*n, *m, d, t, b);
}

ZEVO_API void MNVFCC(const double* t, double* x, const int32_t* n, const int32_t* m) {
  // x is the only writable argument, so the results come back in it over the input.
  stats::last_column_coefficients(t, x, *n, *m);
}

}  // extern "C"
