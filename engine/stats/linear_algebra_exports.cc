// Exported entry points of the linear algebra (zevo/linear_algebra.h): the
// D and Y level-1 sets, the symmetric indefinite, Cholesky and triangular
// routines with their drivers, and the dense products. Each turns its
// pointers into values and calls the routines of this folder; the Y level-1
// names forward to the reference BLAS unchanged.
#include "engine/stats/level1.h"
#include "engine/stats/matrix_products.h"
#include "engine/stats/positive_definite.h"
#include "engine/stats/symmetric_indefinite.h"
#include "zevo/linear_algebra.h"

namespace stats = zevo::stats;
using stats::OwnLevel1;
using stats::ReferenceLevel1;

namespace {

// job with its units digit dropped (the inverse), the division truncating.
int32_t without_inverse(int32_t job) { return job / 10 * 10; }

}  // namespace

extern "C" {

// The engine's own level-1 set.

ZEVO_API void DAXPY(const int32_t* n, const double* da, const double* dx, const int32_t* incx,
                    double* dy, const int32_t* incy) {
  // The counts, strides and scalar are read here, before the routine can look at n, so their
  // pointers must be valid even for an empty vector.
  stats::own_axpy(*n, *da, dx, *incx, dy, *incy);
}

ZEVO_API void DCOPY(const int32_t* n, const double* dx, const int32_t* incx, double* dy,
                    const int32_t* incy) {
  stats::own_copy(*n, dx, *incx, dy, *incy);
}

ZEVO_API double DDOT(const int32_t* n, const double* dx, const int32_t* incx, const double* dy,
                     const int32_t* incy) {
  return stats::own_dot(*n, dx, *incx, dy, *incy);
}

ZEVO_API void DSCAL(const int32_t* n, const double* da, double* dx, const int32_t* incx) {
  stats::own_scal(*n, *da, dx, *incx);
}

ZEVO_API void DSWAP(const int32_t* n, double* dx, const int32_t* incx, double* dy,
                    const int32_t* incy) {
  stats::own_swap(*n, dx, *incx, dy, *incy);
}

ZEVO_API int32_t IDAMAX(const int32_t* n, const double* dx, const int32_t* incx) {
  // The position is returned without adjustment, so its base and the answer for an empty vector
  // are those of own_iamax.
  return stats::own_iamax(*n, dx, *incx);
}

// The reference BLAS under the engine's names.

ZEVO_API void YAXPY(const int32_t* n, const double* da, const double* dx, const int32_t* incx,
                    double* dy, const int32_t* incy) {
  // The pointers go through unread. In the reference BLAS a negative stride starts at the far end
  // of the vector: with n = 3 and incx = -1 the first element used is dx[2].
  daxpy_(n, da, dx, incx, dy, incy);
}

ZEVO_API void YCOPY(const int32_t* n, const double* dx, const int32_t* incx, double* dy,
                    const int32_t* incy) {
  dcopy_(n, dx, incx, dy, incy);
}

ZEVO_API double YDOT(const int32_t* n, const double* dx, const int32_t* incx, const double* dy,
                     const int32_t* incy) {
  return ddot_(n, dx, incx, dy, incy);
}

ZEVO_API void YSCAL(const int32_t* n, const double* da, double* dx, const int32_t* incx) {
  // The reference dscal returns without touching dx when incx is zero or negative, so a vector
  // cannot be scaled backwards.
  dscal_(n, da, dx, incx);
}

ZEVO_API void YSWAP(const int32_t* n, double* dx, const int32_t* incx, double* dy,
                    const int32_t* incy) {
  dswap_(n, dx, incx, dy, incy);
}

ZEVO_API int32_t IYAMAX(const int32_t* n, const double* dx, const int32_t* incx) {
  // The reference idamax counts from 1, returns 0 for an empty vector and keeps the first of equal
  // magnitudes: (2, -5, 5) gives 2.
  return idamax_(n, dx, incx);
}

ZEVO_API double YASUM(const int32_t* n, const double* dx, const int32_t* incx) {
  return dasum_(n, dx, incx);
}

ZEVO_API double DASUM(const int32_t* n, const double* dx, const int32_t* incx) {
  // Despite the D name this is the reference routine, so it gives the same result as YASUM.
  return dasum_(n, dx, incx);
}

ZEVO_API double YNRM2(const int32_t* n, const double* dx, const int32_t* incx) {
  return dnrm2_(n, dx, incx);
}

ZEVO_API double DNRM2(const int32_t* n, const double* dx, const int32_t* incx) {
  // Same routine as YNRM2; the D name does not select an implementation of the engine's own here.
  return dnrm2_(n, dx, incx);
}

// drotg overwrites its inputs: da receives r and db a value from which the rotation can be
// rebuilt. For (3, 4), cs is 0.6, sn 0.8 and da becomes 5. Callers that still need a and b can use
// YROTG1.
ZEVO_API void YROTG(double* da, double* db, double* cs, double* sn) { drotg_(da, db, cs, sn); }

ZEVO_API void YROT(const int32_t* n, double* dx, const int32_t* incx, double* dy,
                   const int32_t* incy, const double* cs, const double* sn) {
  drot_(n, dx, incx, dy, incy, cs, sn);
}

ZEVO_API void YROTG1(const double* a, const double* b, double* cs, double* sn, double* r) {
  // The rotation is complete before the first store, so an output may share storage with an input.
  const stats::Rotation rotation = stats::rotation_of(*a, *b);
  *cs = rotation.cs;
  *sn = rotation.sn;
  *r = rotation.r;
}

// Symmetric indefinite matrices.

ZEVO_API void DSIFA(double* a, const int32_t* lda, const int32_t* n, int32_t* kpvt, int32_t* info) {
  *info = stats::factor_symmetric<OwnLevel1>(a, *lda, *n, kpvt);
}

// Runs the same template as DSIFA on the other level-1 set. YSISL and YSIDI need a and kpvt
// together, exactly as the factorization left them.
ZEVO_API void YSIFA(double* a, const int32_t* lda, const int32_t* n, int32_t* kpvt, int32_t* info) {
  *info = stats::factor_symmetric<ReferenceLevel1>(a, *lda, *n, kpvt);
}

ZEVO_API void DSICO(double* a, const int32_t* lda, const int32_t* n, int32_t* kpvt, double* rcond,
                    double* z) {
  // An empty matrix leaves rcond, kpvt and z as they were, so the caller cannot take rcond as a
  // result in that case.
  if (*n <= 0) return;
  *rcond = stats::factor_symmetric_with_condition<OwnLevel1>(a, *lda, *n, kpvt, z);
}

ZEVO_API void YSICO(double* a, const int32_t* lda, const int32_t* n, int32_t* kpvt, double* rcond,
                    double* z) {
  // As in DSICO, rcond is not written for n <= 0.
  if (*n <= 0) return;
  *rcond = stats::factor_symmetric_with_condition<ReferenceLevel1>(a, *lda, *n, kpvt, z);
}

ZEVO_API void YSISL(const double* a, const int32_t* lda, const int32_t* n, const int32_t* kpvt,
                    double* b) {
  // b is the only writable argument: the right-hand side goes in and the solution replaces it.
  // There is no status, so the info of the factorization has to be checked beforehand.
  stats::solve_symmetric<ReferenceLevel1>(a, *lda, *n, kpvt, b);
}

ZEVO_API void DSIDI(double* a, const int32_t* lda, const int32_t* n, const int32_t* kpvt,
                    double* det, int32_t* inert, double* work, const int32_t* job) {
  stats::invert_symmetric<OwnLevel1>(a, *lda, *n, kpvt, det, inert, work, *job);
}

ZEVO_API void YSIDI(double* a, const int32_t* lda, const int32_t* n, const int32_t* kpvt,
                    double* det, int32_t* inert, double* work, const int32_t* job) {
  stats::invert_symmetric<ReferenceLevel1>(a, *lda, *n, kpvt, det, inert, work, *job);
}

ZEVO_API void LSINVT(double* a, const int32_t* lda, const int32_t* n, const int32_t* job,
                     const double* tol, int32_t* status, double* det, int32_t* inert, int32_t* kpvt,
                     double* work) {
  // Returning here leaves status unwritten too, so a caller should set it before the call if the
  // sizes can be zero.
  if (*lda <= 0 || *n <= 0) return;
  *status = 0;
  // work is first the vector of the condition estimate and then scratch for the inversion, so the
  // estimate's vector does not survive the call.
  const double rcond = stats::factor_symmetric_with_condition<OwnLevel1>(a, *lda, *n, kpvt, work);
  // An ordered comparison: a NaN estimate leaves the status at 0.
  if (rcond <= *tol) *status = 1;
  // Only the inverse is dropped for an ill-conditioned matrix; the other digits of job still take
  // effect. Job 111 becomes 110, and job 1 becomes 0.
  const int32_t effective_job = *status == 1 ? without_inverse(*job) : *job;
  stats::invert_symmetric<OwnLevel1>(a, *lda, *n, kpvt, det, inert, work, effective_job);
  // Depends on status alone, not on whether job asked for the inverse.
  if (*status == 0) stats::mirror_upper_triangle(a, *lda, *n);
}

ZEVO_API void YSIINV(double* a, const int32_t* lda, const int32_t* n, const int32_t* job,
                     int32_t* info, double* det, int32_t* inert, int32_t* kpvt, double* work) {
  // As in LSINVT, nothing is written for empty sizes, info included.
  if (*lda <= 0 || *n <= 0) return;
  *info = stats::factor_symmetric<ReferenceLevel1>(a, *lda, *n, kpvt);
  // Here the factorization's own info decides, not a condition estimate against a tolerance, so a
  // nearly singular matrix with info 0 is still inverted.
  const int32_t effective_job = *info != 0 ? without_inverse(*job) : *job;
  stats::invert_symmetric<ReferenceLevel1>(a, *lda, *n, kpvt, det, inert, work, effective_job);
  if (*info == 0) stats::mirror_upper_triangle(a, *lda, *n);
}

ZEVO_API void LSISLV(double* a, const int32_t* lda, const int32_t* n, double* b, int32_t* kpvt,
                     const double* /*spare*/, int32_t* info) {
  // Also refuses n > lda, where the columns would overlap in storage. info and b are untouched on
  // this path.
  if (*lda <= 0 || *n <= 0 || *n > *lda) return;
  *info = stats::factor_symmetric<OwnLevel1>(a, *lda, *n, kpvt);
  // With a nonzero info, b still holds the right-hand side, but a has already been handed to the
  // factorization and should not be reused as the original matrix.
  if (*info == 0) stats::solve_symmetric<OwnLevel1>(a, *lda, *n, kpvt, b);
}

ZEVO_API void YSIFLT(double* a, const int32_t* lda, const int32_t* n) {
  stats::mirror_upper_triangle(a, *lda, *n);
}

// Positive definite and triangular matrices.

ZEVO_API void YPOFA(double* a, const int32_t* lda, const int32_t* n, int32_t* info) {
  *info = stats::cholesky_factor(a, *lda, *n);
}

ZEVO_API void YPODI(double* a, const int32_t* lda, const int32_t* n, double* det,
                    const int32_t* job) {
  // Works on the factor YPOFA leaves in a, not on the original matrix, and reports no status.
  // Check YPOFA's info first.
  stats::cholesky_inverse(a, *lda, *n, det, *job);
}

ZEVO_API void DTRDI(double* t, const int32_t* ldt, const int32_t* n, double* det,
                    const int32_t* job, int32_t* info) {
  // The two triangular entry points differ in their treatment of a zero diagonal element as well
  // as in their level-1 set. This one stops; YTRDG deletes the row and column. info is passed on
  // as a pointer and is written by the routine itself.
  stats::triangular_inverse<OwnLevel1>(t, *ldt, *n, det, *job, info, stats::ZeroDiagonal::kStop);
}

ZEVO_API void YTRDG(double* t, const int32_t* ldt, const int32_t* n, double* det,
                    const int32_t* job, int32_t* info) {
  stats::triangular_inverse<ReferenceLevel1>(t, *ldt, *n, det, *job, info,
                                             stats::ZeroDiagonal::kDeleteRowAndColumn);
}

// Products.

ZEVO_API void YMULT1(const double* a, const int32_t* lda, const int32_t* nra, const int32_t* nca,
                     const double* b, const int32_t* ldb, const int32_t* n, double* prod,
                     const int32_t* ldprod) {
  stats::multiply_transposed_left(a, *lda, *nra, *nca, b, *ldb, *n, prod, *ldprod);
}

ZEVO_API void YMULT2(const double* a, const int32_t* lda, const int32_t* nra, const int32_t* nca,
                     const double* b, const int32_t* ldb, const int32_t* n, double* prod,
                     const int32_t* ldprod) {
  // The argument list is identical to YMULT1's, so exchanging the two names compiles without
  // complaint but calls a different product.
  stats::multiply_transposed_right(a, *lda, *nra, *nca, b, *ldb, *n, prod, *ldprod);
}

ZEVO_API void YMMUL(const double* a, const int32_t* lda, const int32_t* m, const int32_t* k,
                    const double* b, const int32_t* ldb, const int32_t* n, double* p,
                    const int32_t* ldp) {
  stats::multiply(a, *lda, *m, *k, b, *ldb, *n, p, *ldp);
}

ZEVO_API void YMTRAN(const double* a, double* b, const int32_t* m, const int32_t* n) {
  // Neither array has a leading dimension, so a block inside a larger matrix cannot be described
  // and has to be copied out first.
  stats::transpose(a, b, *m, *n);
}

ZEVO_API void LMATBA(const int32_t* lda, const double* a, const int32_t* n, const int32_t* k,
                     const int32_t* ldb, const double* b, const int32_t* ldp, double* p) {
  // Each leading dimension comes before its array here, the reverse of the YMULT entries, and the
  // order is kept in the call.
  stats::quadratic_form(*lda, a, *n, *k, *ldb, b, *ldp, p);
}

// The first argument is ignored: x reaches the routine with only n and np to describe its layout.
// The variance goes to s2 and the fitted values to yhat.
ZEVO_API void SIGMA(const int32_t* /*ldx*/, const int32_t* n, const int32_t* np, const double* y,
                    const double* b, const double* x, double* s2, double* yhat) {
  *s2 = stats::fit_and_residual_variance(*n, *np, y, b, x, yhat);
}

}  // extern "C"
