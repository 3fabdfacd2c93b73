// Exported entry points of the decompositions (zevo/linear_algebra.h): the
// QR pair and its explicit driver, the singular value decompositions, the
// symmetric and generalized eigenproblems, and the Levenberg-Marquardt
// step routines. Each turns its pointers into values and calls the
// routines of this folder.
#include <algorithm>

#include "engine/stats/level1.h"
#include "engine/stats/levenberg_marquardt.h"
#include "engine/stats/qr_decomposition.h"
#include "engine/stats/singular_values.h"
#include "engine/stats/symmetric_eigen.h"
#include "zevo/linear_algebra.h"

namespace stats = zevo::stats;
using stats::OwnLevel1;
using stats::ReferenceLevel1;

namespace {

// HSVDC on row-major arrays: x n rows of p, v p rows of p, u n rows of the
// length that jobu selects.
void row_major_svd(double* x, int32_t n, int32_t p, double* s, double* e, double* u, double* v,
                   double* work, int32_t job, int32_t* info) {
  *info = 0;
  // Returns with info 0 and the arrays untouched when either dimension is below 1.
  if (std::min(n, p) < 1) return;
  // job is read by its decimal digits: the tens digit chooses the form of u, and a nonzero units
  // digit asks for v. Job 11 gives jobu 1 and wants both.
  const int32_t jobu = job % 100 / 10;
  // The number of columns of u to form: n for jobu 1, min(n, p) for larger digits.
  const int32_t ncu = jobu > 1 ? std::min(n, p) : n;
  // The stored row length of u can exceed ncu. With n = 2 and p = 3, jobu 3 forms 2 columns in
  // rows of length 3. With n = 5 and p = 3, jobu 1 uses rows of 5 and jobu 2 rows of 3.
  const int32_t row = jobu == 2 ? std::min(n, p) : jobu > 2 ? p : n;
  // The two numbers are the steps between rows and between columns. YSVDC passes 1 and the leading
  // dimension instead, so one decomposition routine serves both storage orders.
  const stats::Addressed xa{x, p, 1};
  const stats::Addressed ua{u, row, 1};
  const stats::Addressed va{v, p, 1};
  *info = stats::singular_value_decomposition(xa, n, p, s, e, ua, ncu, jobu != 0, va,
                                              job % 10 != 0, work, 60);
}

}  // namespace

extern "C" {

// QR decomposition.

ZEVO_API void DQRDC(double* x, const int32_t* ldx, const int32_t* n, const int32_t* p,
                    double* qraux, int32_t* jpvt, double* work, const int32_t* job) {
  stats::qr_factor<OwnLevel1>(x, *ldx, *n, *p, qraux, jpvt, work, *job);
}

// Same arguments and same factorization template as DQRDC; the Level 1 policy is the one
// difference. YQRSL and DQRSL are paired in the same way.
ZEVO_API void YQRDC(double* x, const int32_t* ldx, const int32_t* n, const int32_t* p,
                    double* qraux, int32_t* jpvt, double* work, const int32_t* job) {
  stats::qr_factor<ReferenceLevel1>(x, *ldx, *n, *p, qraux, jpvt, work, *job);
}

ZEVO_API void DQRSL(double* x, const int32_t* ldx, const int32_t* n, const int32_t* k,
                    const double* qraux, const double* y, double* qy, double* qty, double* b,
                    double* rsd, double* xb, const int32_t* job, int32_t* info) {
  *info = stats::qr_apply<OwnLevel1>(x, *ldx, *n, *k, qraux, y, qy, qty, b, rsd, xb, *job);
}

ZEVO_API void YQRSL(double* x, const int32_t* ldx, const int32_t* n, const int32_t* k,
                    const double* qraux, const double* y, double* qy, double* qty, double* b,
                    double* rsd, double* xb, const int32_t* job, int32_t* info) {
  *info = stats::qr_apply<ReferenceLevel1>(x, *ldx, *n, *k, qraux, y, qy, qty, b, rsd, xb, *job);
}

// The tolerance is passed by value, and the return value of the routine goes to nsmall.
ZEVO_API void LQRDCM(const int32_t* ldx, double* x, const int32_t* n, const int32_t* p,
                     const int32_t* ldq, double* q, const int32_t* ldr, double* r, double* work,
                     const double* tol, int32_t* nsmall) {
  *nsmall = stats::explicit_qr(*ldx, x, *n, *p, *ldq, q, *ldr, r, work, *tol);
}

// Singular value decomposition.

ZEVO_API void YSVDC(double* x, const int32_t* ldx, const int32_t* n, const int32_t* p, double* s,
                    double* e, double* u, const int32_t* ldu, double* v, const int32_t* ldv,
                    double* work, const int32_t* job, int32_t* info) {
  *info = 0;
  // An empty matrix: the published steps would address x(0, 0) or e(0).
  if (*n < 1 || *p < 1) return;
  // The same digit rule as in row_major_svd, but u's storage comes from the caller's ldu, so no
  // row length has to be derived.
  const int32_t jobu = *job % 100 / 10;
  const int32_t ncu = jobu > 1 ? std::min(*n, *p) : *n;
  const stats::Addressed xa{x, 1, *ldx};
  const stats::Addressed ua{u, 1, *ldu};
  const stats::Addressed va{v, 1, *ldv};
  *info = stats::singular_value_decomposition(xa, *n, *p, s, e, ua, ncu, jobu != 0, va,
                                              *job % 10 != 0, work, 30);
}

// Takes no leading dimensions: the rows of x and v are p long and those of u follow from job, so
// the arrays must be packed without gaps.
ZEVO_API void HSVDC(double* x, const int32_t* n, const int32_t* p, double* s, double* e, double* u,
                    double* v, double* work, const int32_t* job, int32_t* info) {
  row_major_svd(x, *n, *p, s, e, u, v, work, *job, info);
}

// Replaces x, stored by rows, with the n x p matrix that has the singular values on its diagonal,
// and returns the vectors in u and v.
ZEVO_API void MXSVD(double* x, double* u, double* v, const int32_t* n, const int32_t* p,
                    double* work, int32_t* info) {
  *info = 0;
  const int32_t rows = *n;
  const int32_t columns = *p;
  if (std::min(rows, columns) < 1) return;
  // The length set aside for s at the front of work. e follows with p elements and the scratch
  // space comes after it: for n = 2 and p = 4, mm is 3, e starts at work + 3 and the scratch at
  // work + 7.
  const int32_t mm = std::min(rows + 1, columns);
  double* s = work;
  // Job 11 asks for v and for the full u, so u must have room for n x n elements.
  row_major_svd(x, rows, columns, s, work + mm, u, v, work + mm + columns, 11, info);
  // Any nonzero status is reduced to 1. x is then left as the decomposition left it, not as a
  // diagonal matrix.
  if (*info != 0) {
    *info = 1;
    return;
  }
  // The singular values are in work, so clearing x does not lose them. The product is formed in
  // ptrdiff_t because rows * columns may not fit in 32 bits.
  std::fill(x, x + static_cast<std::ptrdiff_t>(rows) * columns, 0.0);
  // s can hold one value more than the diagonal has places, hence the bound min(n, p). Rows are p
  // long, so with p = 3 the second value goes to x[4].
  for (int32_t j = 1; j <= std::min(rows, columns); ++j)
    x[(static_cast<std::ptrdiff_t>(j) - 1) * columns + (j - 1)] = s[j - 1];
}

// Symmetric and generalized symmetric eigenproblems.

ZEVO_API void DTRED2(const int32_t* nm, const int32_t* n, const double* a, double* d, double* e,
                     double* z) {
  stats::tridiagonalize(*nm, *n, a, d, e, z);
}

ZEVO_API void TRED2D(const int32_t* nm, const int32_t* n, const double* a, double* d, double* e,
                     double* z, int32_t* work) {
  stats::tridiagonalize_polling(*nm, *n, a, d, e, z, work);
}

ZEVO_API void DTQLRV(const int32_t* nm, const int32_t* n, double* d, double* e, double* z,
                     int32_t* ierr) {
  *ierr = stats::tridiagonal_eigen(*nm, *n, d, e, z);
}

// ierr is set to 0 before the routine starts and replaced by its return value at the end.
ZEVO_API void TQLREX(const int32_t* nm, const int32_t* n, double* d, double* e, double* z,
                     int32_t* ierr, int32_t* work) {
  *ierr = 0;
  *ierr = stats::tridiagonal_eigen_polling(*nm, *n, d, e, z, work);
}

ZEVO_API void REDUC(const int32_t* nm, const int32_t* n, double* a, double* b, double* dl,
                    int32_t* ierr, int32_t* work) {
  *ierr = 0;
  *ierr = stats::reduce_generalized(*nm, *n, a, b, dl, work);
}

// Takes no matrix a, unlike REDUC: only b is factored, with dl as its companion output.
ZEVO_API void REDUCC(const int32_t* nm, const int32_t* n, double* b, double* dl, int32_t* ierr,
                     int32_t* work) {
  *ierr = 0;
  *ierr = stats::factor_generalized(*nm, *n, b, dl, work);
}

// Takes b and dl as the reduction left them, so a caller must keep both unchanged while the
// reduced eigenproblem is solved into z. m is the number of vectors in z to transform.
ZEVO_API void REBAK(const int32_t* nm, const int32_t* n, const double* b, const double* dl,
                    const int32_t* m, double* z, int32_t* work) {
  stats::back_transform(*nm, *n, b, dl, *m, z, work);
}

// Levenberg-Marquardt step.

ZEVO_API void QRFAC(const int32_t* m, const int32_t* n, double* a, const int32_t* lda,
                    const uint8_t* pivot, int32_t* ipvt, const int32_t* /*lipvt*/, double* rdiag,
                    double* acnorm, double* wa) {
  // The pivot byte becomes a bool, with any nonzero value meaning yes. The length argument of ipvt
  // is accepted for the interface but not read.
  stats::lm_qr_factor(*m, *n, a, *lda, *pivot != 0, ipvt, rdiag, acnorm, wa);
}

ZEVO_API void QRSOLV(const int32_t* n, double* r, const int32_t* ldr, const int32_t* ipvt,
                     const double* diag, const double* qtb, double* x, double* sdiag, double* wa) {
  stats::lm_qr_solve(*n, r, *ldr, ipvt, diag, qtb, x, sdiag, wa);
}

// par is both input and output: its current value is passed in as the starting estimate and then
// overwritten with the result, so it must be set before the call.
ZEVO_API void LMPAR(const int32_t* n, double* r, const int32_t* ldr, const int32_t* ipvt,
                    const double* diag, const double* qtb, const double* delta, double* par,
                    double* x, double* sdiag, double* wa1, double* wa2) {
  *par = stats::lm_parameter(*n, r, *ldr, ipvt, diag, qtb, *delta, *par, x, sdiag, wa1, wa2,
                             nullptr);
}

}  // extern "C"
