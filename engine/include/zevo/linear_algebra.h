/* Linear algebra of the engine ZEVOKERN, for procedure libraries: two sets
 * of level-1 vector routines, the symmetric indefinite, positive definite
 * and triangular factorizations and inverses in the manner of LINPACK, and
 * dense matrix products.
 *
 * Conventions. Every argument is passed by pointer; counts, orders, leading
 * dimensions, increments, jobs and status words are 32-bit. Matrices are
 * column-major: element (i, j) of a matrix with leading dimension LD is
 * array element (j - 1) * LD + i, positions from 1. A strided vector of N
 * elements with increment INC has its element i at array element
 * 1 + (i - 1) * INC when INC >= 0 and 1 + (i - N) * INC when INC < 0; an
 * increment of 0 uses element 1 throughout. The caller's arrays must hold
 * every element that the counts, increments and dimensions address; nothing
 * else is read or written. None of these routines allocates memory, keeps
 * state between calls, polls for an interrupt or reports through ERROR: all
 * outcomes are in the arguments named below (the section on packed
 * triangles and the sweep names its few exceptions; five eigen routines
 * poll for an interrupt: see Decompositions).
 *
 * Families. The D routines run on the engine's own level-1 loops (DAXPY ..
 * IDAMAX: one plain loop each, elements in the order 1..N); the Y routines
 * on the reference BLAS, exported as YAXPY .. YROT. DASUM and DNRM2 are the
 * reference dasum and dnrm2. A D routine and its Y twin are one algorithm
 * and differ only in their level-1 routines, so results may differ in the
 * last bits (the reference ddot and dasum group their sums otherwise).
 *
 * Determinant pair DET(2): determinant = DET(1) * 10**DET(2), with
 * 1 <= |DET(1)| < 10 or DET(1) = 0. An infinite or NaN DET(1) is left as it
 * is, with DET(2) as far as it had come. */
#ifndef ZEVO_LINEAR_ALGEBRA_H
#define ZEVO_LINEAR_ALGEBRA_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ---- The engine's own level-1 set ---------------------------------------
 * N <= 0 returns at once in every routine: nothing is written, DDOT
 * returns 0 and IDAMAX 0. DAXPY, DCOPY, DDOT and DSWAP take any increments;
 * overlapping vectors are walked in the order 1..N. */

/* DAXPY: DY(i) := DY(i) + DA * DX(i), i = 1..N.
 * n     in      count.
 * da    in      factor; DA = 0 writes nothing, whatever DX holds.
 * dx    in      N elements, increment INCX.
 * dy    in/out  N elements, increment INCY. */
ZEVO_API void DAXPY(const int32_t *n, const double *da, const double *dx, const int32_t *incx,
                    double *dy, const int32_t *incy);

/* DCOPY: DY(i) := DX(i), i = 1..N, each value copied as its 8 bytes.
 * dx in, dy out; INCX = 0 fills DY with DX(1). */
ZEVO_API void DCOPY(const int32_t *n, const double *dx, const int32_t *incx, double *dy,
                    const int32_t *incy);

/* DDOT: the sum of DX(i) * DY(i), added for i = 1, 2, .. N to a running
 * double that starts at 0. */
ZEVO_API double DDOT(const int32_t *n, const double *dx, const int32_t *incx, const double *dy,
                     const int32_t *incy);

/* DSCAL: DX(i) := DA * DX(i), i = 1..N, array elements 1, 1 + INCX, ...
 * n     in      count.
 * da    in      factor. DA = 0 sets every element to +0 (infinities, NaNs
 *               and negatives included); DA = -1 changes every sign;
 *               DA = 1 writes nothing; any other factor multiplies.
 * dx    in/out  the vector.
 * incx  in      >= 1; INCX <= 0 returns at once. */
ZEVO_API void DSCAL(const int32_t *n, const double *da, double *dx, const int32_t *incx);

/* DSWAP: DX(i) and DY(i) exchange their values, i = 1..N. dx, dy in/out. */
ZEVO_API void DSWAP(const int32_t *n, double *dx, const int32_t *incx, double *dy,
                    const int32_t *incy);

/* IDAMAX: the smallest i at which |DX(i)| is largest, array elements 1,
 * 1 + INCX, ... Only a strictly larger magnitude moves the result, so ties
 * keep the earlier position and a NaN never wins (a NaN at 1 gives 1).
 * N = 1 returns 1 without reading DX; INCX <= 0 returns 0. */
ZEVO_API int32_t IDAMAX(const int32_t *n, const double *dx, const int32_t *incx);

/* ---- The reference BLAS (the Y set) --------------------------------------
 * Each is the reference routine named, with its arguments and results:
 * YAXPY daxpy, YCOPY dcopy, YDOT ddot, YSCAL dscal (it multiplies by every
 * factor: 0 times an infinity or a NaN is a NaN, 0 times a negative -0),
 * YSWAP dswap, IYAMAX idamax, YASUM and DASUM dasum, YNRM2 and DNRM2
 * dnrm2, YROTG drotg, YROT drot. */
ZEVO_API void YAXPY(const int32_t *n, const double *da, const double *dx, const int32_t *incx,
                    double *dy, const int32_t *incy);
ZEVO_API void YCOPY(const int32_t *n, const double *dx, const int32_t *incx, double *dy,
                    const int32_t *incy);
ZEVO_API double YDOT(const int32_t *n, const double *dx, const int32_t *incx, const double *dy,
                     const int32_t *incy);
ZEVO_API void YSCAL(const int32_t *n, const double *da, double *dx, const int32_t *incx);
ZEVO_API void YSWAP(const int32_t *n, double *dx, const int32_t *incx, double *dy,
                    const int32_t *incy);
ZEVO_API int32_t IYAMAX(const int32_t *n, const double *dx, const int32_t *incx);
ZEVO_API double YASUM(const int32_t *n, const double *dx, const int32_t *incx);
ZEVO_API double DASUM(const int32_t *n, const double *dx, const int32_t *incx);
ZEVO_API double YNRM2(const int32_t *n, const double *dx, const int32_t *incx);
ZEVO_API double DNRM2(const int32_t *n, const double *dx, const int32_t *incx);
ZEVO_API void YROTG(double *da, double *db, double *cs, double *sn);
ZEVO_API void YROT(const int32_t *n, double *dx, const int32_t *incx, double *dy,
                   const int32_t *incy, const double *cs, const double *sn);

/* YROTG1: the plane rotation of (A, B) by drotg, on copies.
 * a, b  in   any values; not changed.
 * cs    out  A / rho; sn out  B / rho, rho = sqrt(A**2 + B**2) with the sign
 *            of the one of A, B of larger magnitude (of B on a tie);
 *            A = B = 0 gives CS = 1, SN = 0.
 * r     out  |rho|, the length as drotg computes it. */
ZEVO_API void YROTG1(const double *a, const double *b, double *cs, double *sn, double *r);

/* ---- Symmetric indefinite matrices ---------------------------------------
 * The diagonal pivoting method as LINPACK's dsifa, dsico, dsisl and dsidi.
 * A (N x N, leading dimension LDA >= N) is read and written in its upper
 * triangle only, unless a routine says otherwise.
 *
 * KPVT (N), written by the factorization: a 1x1 block at k has KPVT(k) = k,
 * or j < k when rows and columns k and j were interchanged; a 2x2 block in
 * rows k-1, k has KPVT(k-1) = KPVT(k) = 1 - k, or -j when rows and columns
 * k-1 and j were interchanged. The factor: A = U D U' in LINPACK's storage,
 * D with 1x1 and 2x2 blocks. */

/* DSIFA, YSIFA: factor A in place.
 * a     in/out  the matrix; on return its factor.
 * lda   in      leading dimension.
 * n     in      order; N <= 0 sets INFO = 0 and touches nothing else.
 * kpvt  out     N pivots.
 * info  out     0: every block non-singular. k > 0: the lowest k whose
 *               block is exactly singular; the factor is complete, but a
 *               solve or an inverse from it would divide by zero. */
ZEVO_API void DSIFA(double *a, const int32_t *lda, const int32_t *n, int32_t *kpvt, int32_t *info);
ZEVO_API void YSIFA(double *a, const int32_t *lda, const int32_t *n, int32_t *kpvt, int32_t *info);

/* DSICO, YSICO: the 1-norm of A, its factor as DSIFA, and an estimate of
 * its reciprocal condition number. The factorization's info is not
 * returned.
 * a, lda, kpvt   as DSIFA.
 * n      in   order; N <= 0 returns at once and writes nothing.
 * rcond  out  >= 0, about 1 / (||A||_1 ||A^-1||_1) and never below it; 0
 *             when A is 0 or the factor exactly singular.
 * z      out  N doubles: the estimator's vector, for a nearly singular A an
 *             approximate null vector. */
ZEVO_API void DSICO(double *a, const int32_t *lda, const int32_t *n, int32_t *kpvt, double *rcond,
                    double *z);
ZEVO_API void YSICO(double *a, const int32_t *lda, const int32_t *n, int32_t *kpvt, double *rcond,
                    double *z);

/* YSISL: solve A x = B from the factor of YSIFA or YSICO.
 * a, lda, n, kpvt  in      the factor; N <= 0 does nothing.
 * b                in/out  N doubles: the right side, on return x.
 * The factor must be non-singular (INFO = 0): a singular block divides by
 * zero. */
ZEVO_API void YSISL(const double *a, const int32_t *lda, const int32_t *n, const int32_t *kpvt,
                    double *b);

/* DSIDI, YSIDI: determinant, inertia and inverse from the factor.
 * a      in/out  the factor; with an inverse asked for, the upper triangle
 *                of A^-1 replaces it (the lower triangle is not written).
 * lda, n, kpvt   the factor's; N <= 0 computes det = (1, 0) and inert = 0
 *                when asked and nothing else.
 * det    out     the determinant pair, when the tens digit of JOB is set.
 * inert  out     the numbers of positive, negative and zero eigenvalues,
 *                when the hundreds digit of JOB is set.
 * work   -       N doubles of scratch.
 * job    in      decimal: units digit inverse, tens determinant, hundreds
 *                inertia (1, 10, 111 ...). The factor must be non-singular
 *                for an inverse. */
ZEVO_API void DSIDI(double *a, const int32_t *lda, const int32_t *n, const int32_t *kpvt,
                    double *det, int32_t *inert, double *work, const int32_t *job);
ZEVO_API void YSIDI(double *a, const int32_t *lda, const int32_t *n, const int32_t *kpvt,
                    double *det, int32_t *inert, double *work, const int32_t *job);

/* LSINVT: inverse of a symmetric A guarded by the condition estimate
 * (DSICO, then DSIDI, on the engine's level-1 set).
 * a       in/out  upper triangle of A. Status 0: as JOB asks, the whole
 *                 inverse (both triangles), or with no inverse asked the
 *                 factor mirrored into the lower triangle. Status 1: the
 *                 factor in the upper triangle, the lower as passed.
 * lda     in      leading dimension; LDA <= 0 returns at once.
 * n       in      order; N <= 0 returns at once. These early returns write
 *                 nothing, STATUS included.
 * job     in      as DSIDI's; with status 1 its units digit is ignored.
 * tol     in      the smallest acceptable rcond.
 * status  out     0: rcond > TOL, or rcond not a number. 1: rcond <= TOL,
 *                 no inverse. The factorization's info is not consulted.
 * det, inert  out  as DSIDI's, by JOB, whatever the status.
 * kpvt    out     N pivots.
 * work    -       N doubles of scratch. */
ZEVO_API void LSINVT(double *a, const int32_t *lda, const int32_t *n, const int32_t *job,
                     const double *tol, int32_t *status, double *det, int32_t *inert, int32_t *kpvt,
                     double *work);

/* YSIINV: inverse of a symmetric A guarded by the factor's info (YSIFA,
 * then YSIDI, on the reference BLAS).
 * a       in/out  INFO = 0: as JOB asks, both triangles (the inverse or the
 *                 mirrored factor). INFO != 0: the factor in the upper
 *                 triangle, the lower as passed.
 * lda, n  in      LDA <= 0 or N <= 0 returns at once, INFO not written.
 * job     in      as DSIDI's; with INFO != 0 its units digit is ignored.
 * info    out     as YSIFA's.
 * det, inert, kpvt, work   as LSINVT's. */
ZEVO_API void YSIINV(double *a, const int32_t *lda, const int32_t *n, const int32_t *job,
                     int32_t *info, double *det, int32_t *inert, int32_t *kpvt, double *work);

/* LSISLV: factor A (DSIFA) and solve A x = B.
 * a      in/out  upper triangle of A; on return its factor.
 * lda, n in      LDA <= 0, N <= 0 or N > LDA returns at once, INFO not
 *                written.
 * b      in/out  N doubles: the right side; x on return when INFO = 0,
 *                unchanged otherwise.
 * kpvt   out     N pivots.
 * spare  -       not referenced.
 * info   out     as DSIFA's. */
ZEVO_API void LSISLV(double *a, const int32_t *lda, const int32_t *n, double *b, int32_t *kpvt,
                     const double *spare, int32_t *info);

/* YSIFLT: copies the strict upper triangle of A into the lower one, column
 * j (rows 1..j-1) into row j, for j = 2..N. N <= 1 writes nothing; LDA is
 * not tested. */
ZEVO_API void YSIFLT(double *a, const int32_t *lda, const int32_t *n);

/* ---- Positive definite and triangular matrices --------------------------- */

/* YPOFA: Cholesky factor (LINPACK dpofa, on the reference BLAS).
 * a     in/out  upper triangle of a symmetric positive definite A; on
 *               return R, upper triangular, A = R'R. The strict lower
 *               triangle is never read or written.
 * lda   in      leading dimension.
 * n     in      order; N <= 0 sets INFO = 0 and touches nothing.
 * info  out     0: done. j > 0: the leading minor of order j is not
 *               positive definite (its pivot is <= 0 or not a number);
 *               columns 1..j-1 hold their factor, column j its multipliers
 *               above the diagonal, A(j,j) and the columns after j are as
 *               passed. */
ZEVO_API void YPOFA(double *a, const int32_t *lda, const int32_t *n, int32_t *info);

/* YPODI: determinant and inverse from YPOFA's R (LINPACK dpodi).
 * a     in/out  R; with an inverse asked for, the upper triangle of A^-1.
 * lda, n in     N <= 0: det = (1, 0) when asked, nothing else.
 * det   out     the determinant pair of A, when JOB / 10 != 0.
 * job   in      11 both, 1 inverse only, 10 determinant only. R must come
 *               from a successful YPOFA: no diagonal element is tested. */
ZEVO_API void YPODI(double *a, const int32_t *lda, const int32_t *n, double *det,
                    const int32_t *job);

/* DTRDI: determinant and inverse of a triangular T (LINPACK dtrdi, on the
 * engine's level-1 set).
 * t     in/out  the triangle JOB names; the inverse replaces it. The other
 *               triangle is never read or written.
 * ldt   in      leading dimension.
 * n     in      order; N <= 0: det = (1, 0) when asked, INFO = 0 when an
 *               inverse is asked, nothing else.
 * det   out     the determinant pair, when JOB / 100 != 0. It stops at the
 *               first zero product: DET(1) = 0, DET(2) as reached.
 * job   in      hundreds digit: determinant; tens digit: inverse; units
 *               digit != 0: T upper triangular, 0 lower (10 inverse of a
 *               lower triangle, 11 of an upper one, 100 determinant only,
 *               110 and 111 both).
 * info  out     written only when an inverse is asked for. 0: done. k > 0:
 *               T(k,k) = 0 stopped the inversion; the columns already done
 *               hold partly inverted values. */
ZEVO_API void DTRDI(double *t, const int32_t *ldt, const int32_t *n, double *det,
                    const int32_t *job, int32_t *info);

/* YTRDG: as DTRDI on the reference BLAS, with a generalized inverse: a zero
 * T(k,k) zeroes row and column k within the triangle (by YSCAL with factor
 * 0, so a NaN stays a NaN) and the inversion goes on; the other elements
 * form the inverse of the triangle left when those rows and columns are
 * deleted.
 * info  out  written only when an inverse is asked for: the number of zero
 *            diagonal elements. A result is always produced. */
ZEVO_API void YTRDG(double *t, const int32_t *ldt, const int32_t *n, double *det,
                    const int32_t *job, int32_t *info);

/* ---- Products and transposes ---------------------------------------------
 * Each element of a result is one dot product summed from index 1 upwards,
 * written one at a time; a result must not overlap an operand. Leading
 * dimensions are tested only where a routine says so. */

/* YMULT1: PROD (NCA x N, leading dimension LDPROD) := A' B, A NRA x NCA,
 * B NRA x N; element (i, j) is YDOT of column i of A and column j of B.
 * NRA, NCA or N <= 0: PROD is not touched. */
ZEVO_API void YMULT1(const double *a, const int32_t *lda, const int32_t *nra, const int32_t *nca,
                     const double *b, const int32_t *ldb, const int32_t *n, double *prod,
                     const int32_t *ldprod);

/* YMULT2: PROD (NRA x N) := A B', A NRA x NCA, B N x NCA; element (i, j) is
 * YDOT of row i of A and row j of B. NRA, NCA or N <= 0: PROD untouched. */
ZEVO_API void YMULT2(const double *a, const int32_t *lda, const int32_t *nra, const int32_t *nca,
                     const double *b, const int32_t *ldb, const int32_t *n, double *prod,
                     const int32_t *ldprod);

/* YMMUL: P (M x N, leading dimension LDP) := A (M x K) B (K x N); element
 * (i, j) is YDOT of row i of A (stride LDA) and column j of B. M, K or
 * N <= 0: P is not touched (not zeroed either). */
ZEVO_API void YMMUL(const double *a, const int32_t *lda, const int32_t *m, const int32_t *k,
                    const double *b, const int32_t *ldb, const int32_t *n, double *p,
                    const int32_t *ldp);

/* YMTRAN: B (N x M, leading dimension N) := the transpose of A (M x N,
 * leading dimension M), each element copied as its 8 bytes. A and B are
 * different arrays. M or N <= 0: nothing. */
ZEVO_API void YMTRAN(const double *a, double *b, const int32_t *m, const int32_t *n);

/* LMATBA: P (K x K, leading dimension LDP) := A' B A, A N x K (LDA),
 * B N x N (LDB), on DDOT; all K*K elements are computed, no symmetry is
 * assumed. N <= 0, K <= 0, N > LDA, N > LDB or K > LDP: nothing written. */
ZEVO_API void LMATBA(const int32_t *lda, const double *a, const int32_t *n, const int32_t *k,
                     const int32_t *ldb, const double *b, const int32_t *ldp, double *p);

/* SIGMA: fitted values and residual variance of y ~ x b.
 * ldx   in   not used: X is addressed with leading dimension N.
 * n     in   cases.
 * np    in   coefficients.
 * y     in   N values.
 * b     in   NP coefficients.
 * x     in   N x NP.
 * s2    out  the residual sum of squares over N - NP; the system-missing
 *            value when N - NP <= 0. Always written.
 * yhat  out  N values X B, by YMMUL: not written when N or NP <= 0 (the
 *            residuals are then taken from YHAT as passed). */
ZEVO_API void SIGMA(const int32_t *ldx, const int32_t *n, const int32_t *np, const double *y,
                    const double *b, const double *x, double *s2, double *yhat);

/* ---- Packed triangles, the sweep, triangular solves, row updates --------
 * Packed triangle: a symmetric or triangular matrix of order N in
 * N(N+1)/2 doubles, its upper triangle column after column: element
 * (i, j), i <= j, at position i + j(j-1)/2, the diagonal (k, k) at
 * k(k+1)/2. Read row-wise the same vector holds the lower triangle row
 * after row. A column is contiguous; a row is walked with a growing stride
 * (below).
 *
 * Bit set: word 1 the set size, member i bit (i-1) mod 32 of word
 * (i+63) div 32 (zevo/workspace.h). XSWEPT, the set of the swept pivots of
 * a packed matrix, has the matrix's order as its size.
 *
 * Logical arguments (FLAG) are one byte, 1 for true. Counts and orders of
 * 0 or below return at once; no routine touches an element outside its
 * triangle or matrix. Exceptions to the rules above: LTRSWP and LTRTOL end
 * the job by assertion (ASSERT, error 91) on an index out of range, with no
 * element changed; DSSWP and DSLINV poll for a user interrupt (ATNJMP), and
 * an interrupt abandons the call there and returns to the job loop. */

/* Growing-stride vectors: from the element passed, the steps are INC,
 * INC+1, INC+2, ... (INC >= 1). Passing element (k, j) with INC = j walks
 * row k of a packed triangle: (k, j), (k, j+1), ... N <= 0 does nothing.
 *
 * IIAXPY: DY(q(i)) := DX(p(i)) * DA + DY(q(i)), i = 1..N (no shortcut for
 *         DA = 0). dx in (stride from INCX), dy in/out (from INCY).
 * IIINIT: DX(p(i)) := VALUE, i = 1..N. dx out.
 * IIDOT:  the sum of DX(p(i)) * DY(q(i)), added for i = 1..N to a running
 *         double from 0; 0 for N <= 0.
 * IISCAL: DX(p(i)) := DA * DX(p(i)), every factor multiplying (0 times an
 *         infinity is a NaN). dx in/out. */
ZEVO_API void IIAXPY(const int32_t *n, const double *da, const double *dx, const int32_t *incx,
                     double *dy, const int32_t *incy);
ZEVO_API void IIINIT(const int32_t *n, const double *value, double *dx, const int32_t *inc);
ZEVO_API double IIDOT(const int32_t *n, const double *dx, const int32_t *incx, const double *dy,
                      const int32_t *incy);
ZEVO_API void IISCAL(const int32_t *n, const double *da, double *dx, const int32_t *inc);

/* VCTXTR: copies the members of a set out of a vector.
 * x      in   X(i) is the element at position i (the member number).
 * set    in   a bit set.
 * first  in   the first position looked at (positions below 1 are none).
 * last   in   the last; min(LAST, set size) is used.
 * m      out  the number copied; 0 when the range is empty.
 * y      out  Y(1..M): X(i) for each member i of the range, increasing.
 *             Untouched when M = 0. */
ZEVO_API void VCTXTR(const double *x, const int32_t *set, const int32_t *first,
                     const int32_t *last, int32_t *m, double *y);

/* LTRXTC: B := the packed triangle of order N-K+1 of rows and columns
 * K..N of the packed triangle A: B(r, s) = A(r+K-1, s+K-1).
 * a in, k in (>= 1), n in, b out. N < K or K < 1: nothing. */
ZEVO_API void LTRXTC(const double *a, const int32_t *k, const int32_t *n, double *b);

/* LTRXTR: B := the packed triangle of the rows and columns
 * i = FIRST..min(LAST, set size) of A that are members of SET, in
 * increasing order; M := their number (the order of B). B untouched when
 * M = 0. a in, set in, first in (>= 1), last in, m out, b out. */
ZEVO_API void LTRXTR(const double *a, const int32_t *set, const int32_t *first,
                     const int32_t *last, int32_t *m, double *b);

/* The sweep of pivot k, d = M(k, k) != 0: M(k, k) := 1/d; row k divided
 * by d; column k divided by -d; M(i, j) := M(i, j) - M(i, k) M(k, j) / d
 * elsewhere. Sweeping k twice restores M.
 *
 * LTRSWP: sweeps pivot K of the packed symmetric matrix A of order N and
 *         toggles member K of XSWEPT.
 * n       in      order.
 * a       in/out  the packed triangle, read as the lower triangle of M row
 *                 after row: stored (i, j), i <= j, is M(j, i); the mirror
 *                 M(i, j) is it times s(i) s(j), s(t) = -1 for a swept t.
 *                 Start from a symmetric matrix and an empty set. Every
 *                 updated element is (a d - x b) / d computed as
 *                 (a d - x b) * (1/d).
 * k       in      1..N. K < 1 or K > N fails the assertion "k .ge. 1" or
 *                 "k .le. n" of LTRSWP: the job ends, nothing is changed.
 * xswept  in/out  size N. A zero pivot that is swept fails the assertion
 *                 of LTRSWP (the job ends, nothing changed); a zero pivot
 *                 not swept zeroes column K down to the diagonal and row K
 *                 from it, and XSWEPT stays as it is (the variable is
 *                 dropped). A set smaller than K: engine error 56 at the
 *                 toggle. */
ZEVO_API void LTRSWP(const int32_t *n, double *a, const int32_t *k, int32_t *xswept);

/* LTRTOL: the tolerance of entering pivot K, not swept: the smallest of
 * A(k,k)/D(k) and of 1/((A(j,j) + x^2/A(k,k)) D(j)) over the swept j,
 * x the stored element linking j and k (a zero denominator skipped).
 * a       in  the packed triangle as LTRSWP leaves it.
 * d       in  D(1..ncols): the diagonal before any sweep.
 * xswept  in  the swept set; its size is ncols.
 * k       in  1..ncols, not a member; otherwise the assertion "k .ge. 1",
 *             "k .le. ncols" or that K is not swept fails and the job ends.
 * Result: 0 when D(k) <= 0 or A(k,k) <= 0. */
ZEVO_API double LTRTOL(const double *a, const double *d, const int32_t *xswept, const int32_t *k);

/* LSWEEP: sweeps pivot K of the M x N matrix A.
 * lda  in      leading dimension.
 * a    in/out  the matrix; a zero pivot zeroes row K and column K.
 * m,n  in      rows and columns.
 * k    in      the pivot.
 * ier  out     0 done; 1 M <= 0, N <= 0 or LDA < M; 2 K < 1 or
 *              K > min(M, N). A is unchanged when IER != 0. */
ZEVO_API void LSWEEP(const int32_t *lda, double *a, const int32_t *m, const int32_t *n,
                     const int32_t *k, int32_t *ier);

/* DSSWP: the symmetric sweep of pivot K of the N x N matrix A (leading
 * dimension N), lower triangle only (the upper is neither read nor
 * written): with p = A(k,k), A(k,k) := -1/p, A(i,k) := A(i,k)/(S p),
 * A(i,j) := A(i,j) - A(i,k) A(k,j)/p. S = 1 forward, S = -1 backward; a
 * forward sweep then a backward one restores A.
 * a     in/out  the matrix.
 * n     in      order; N <= 0 returns.
 * k     in      the pivot; K outside 1..N returns with A unchanged.
 * s     in      the direction, a 4-byte real.
 * work  in/out  the workspace, for the interrupt poll (ATNJMP) before each
 *               column of the update; an interrupt leaves A partly swept.
 * A zero pivot (or a NaN) returns with A unchanged. */
ZEVO_API void DSSWP(double *a, const int32_t *n, const int32_t *k, const float *s, int32_t *work);

/* LTRSV: Y := S X, S the symmetric matrix of the packed triangle A of
 * order N. a in, x in, y out (not written for N <= 0). */
ZEVO_API void LTRSV(const int32_t *n, const double *a, const double *x, double *y);

/* LTRVSV: X' S X; 0 for N <= 0. */
ZEVO_API double LTRVSV(const int32_t *n, const double *x, const double *a);

/* LTRTLV: Y := R R' X, R the upper triangle held in A (after LTRCHD and
 * LTRDGI, with A holding the inverse of the factor, the product is the
 * inverse of the matrix times X). a in, x in, y out (not written for
 * N <= 0). */
ZEVO_API void LTRTLV(const int32_t *n, const double *a, const double *x, double *y);

/* LTRCHD: Cholesky factor with a rank test: A := R, A = R'R.
 * n     in      order.
 * a     in/out  the packed symmetric matrix; its factor R.
 * d     in      D(1..N), the reference diagonal.
 * tol   in      pivot i is kept when its residual is above D(i) * TOL
 *               and positive; otherwise it is dropped: R(i,i) = 0 and the
 *               rest of row i becomes 0. The factorization goes on.
 * ndef  out     the number of pivots dropped; 0 for N <= 0. */
ZEVO_API void LTRCHD(const int32_t *n, double *a, const double *d, const double *tol,
                     int32_t *ndef);

/* LTRCHL: LTRCHD with the reference TOL * A(i,i), the diagonal element as
 * passed. */
ZEVO_API void LTRCHL(const int32_t *n, double *a, const double *tol, int32_t *ndef);

/* LTRDGI: determinant and inverse of the packed upper triangular R.
 * n     in      order.
 * a     in/out  R; with an inverse asked for, R^-1. A zero diagonal
 *               element zeroes its row and column, and the rest is the
 *               inverse of the triangle without that index.
 * det   out     DET(2), the determinant pair, when JOB mod 10 != 0; (1, 0)
 *               for N <= 0.
 * job   in      units digit != 0: determinant; JOB/10 != 0: inverse.
 * info  out     with the inverse: the number of zero diagonal elements;
 *               not written otherwise. */
ZEVO_API void LTRDGI(const int32_t *n, double *a, double *det, const int32_t *job, int32_t *info);

/* ANVSKY: the elements (i, j), M <= i <= j <= N, of the packed A (the
 * block of rows and columns M..N) are replaced by the factor R of that
 * block; nothing else is touched. A pivot whose residual is not above
 * TOL * |A(i,i)| gives R(i,i) = 0 and the rest of row i 0. A term x y of a
 * sum is left out when its magnitude would fall below 1.0e-37 (decided
 * from |x| and |y| alone: kept when |x| > 1, or x != 0 and
 * 1.0e-37/|x| <= |y|).
 * a     in/out  the packed symmetric matrix.
 * m, n  in      the block; M > N does nothing.
 * flag  out     1 when a pivot failed, else 0; 1 (nothing done) for M < 1.
 * tol   in      the relative pivot tolerance. */
ZEVO_API void ANVSKY(double *a, const int32_t *m, const int32_t *n, uint8_t *flag,
                     const double *tol);

/* ANVINV: the block M..N of A replaced by its inverse (ANVSKY with
 * TOL = 1.0e-8, the inverse of the factor, its product with the
 * transpose, the same guard throughout). flag out: 1 when the
 * factorization failed, the block then holding the partial factor; 1
 * (nothing done) for M < 1. */
ZEVO_API void ANVINV(double *a, const int32_t *m, const int32_t *n, uint8_t *flag);

/* ACDBWS: solves L U x = b from Crout factors.
 * b     in/out  B(1..N); becomes L^-1 b (as far as the forward step came).
 * x     out     X(1..N); untouched when FLAG is set.
 * a     in      N x N, leading dimension N: A(i,j), i >= j, holds L with
 *               its pivots on the diagonal; A(i,j), i < j, the strict part
 *               of the unit upper U.
 * n     in      order.
 * flag  out     1 when a pivot of magnitude at most 2.25e-308 stopped the
 *               forward step; else 0. */
ZEVO_API void ACDBWS(double *b, double *x, const double *a, const int32_t *n, uint8_t *flag);

/* DSLINV: inverts in place the lower triangular T with T(i,i) = D(i) and
 * T(i,j) = A(i,j), i > j. The strict upper part of A is neither read nor
 * written.
 * lda   in      leading dimension; LDA < N does nothing.
 * n     in      order.
 * a     in/out  the strict lower part of T, then of T^-1.
 * d     in/out  the diagonal of T, then of T^-1. A zero D(k) leaves row K
 *               as it is (and later rows use it as stored).
 * work  in/out  the workspace, for the interrupt poll (ATNJMP) before each
 *               row; an interrupt leaves rows 1..k-1 inverted. */
ZEVO_API void DSLINV(const int32_t *lda, const int32_t *n, double *a, double *d, int32_t *work);

/* DDOT2: the sum of X(i) Y(i) Z(i), i = 1..N, each term (x y) z; Y and Z
 * share INCY (the BLAS stride rule). With unit strides the first N mod 5
 * terms are added one by one and the rest in groups of five, each group
 * added to the sum in extended precision with one rounding; otherwise the
 * sum is rounded after every term. 0 for N <= 0. */
ZEVO_API double DDOT2(const int32_t *n, const double *x, const int32_t *incx, const double *y,
                      const double *z, const int32_t *incy);

/* CHKCOV: K := the first i in 1..N with A(i,i) not positive (a NaN counts
 * as not positive); 0 when there is none, for N <= 0 and for LDA < N. */
ZEVO_API void CHKCOV(const int32_t *lda, const double *a, const int32_t *n, int32_t *k);

/* A least-squares factor built one case at a time: T an upper triangle of
 * order N packed by columns, D its N row scales (the factor's row i is
 * sqrt(D(i)) times row i of T; an empty factor has D = 0, T = 0), RR (and
 * B) the N x M dependent rows, leading dimension N.
 *
 * MNVGVI: adds the case (X, Y) with weight WT by square-root-free Givens
 *         rotations. x in/out (N values, used up), y in/out (M values,
 *         used up), d, t, rr in/out; Y and RR are not touched when
 *         M <= 0. A negative weight is never rescaled. WT = 0 changes nothing; a column with
 *         WT X(i)^2 = 0 is skipped; positive weights and scales below
 *         2^-36 are scaled by 2^36 while their rows shrink by 2^-18.
 * MNVGRS: rows i of T and of B (when M > 0) times sqrt(D(i)) with the sign
 *         of T(i,i) (+ for a zero): T becomes an ordinary factor. d in,
 *         t, b in/out.
 * MNVFCC: X(1..M) := 0, X(N) := -1, then X(i), i = N-1..1, the
 *         least-squares coefficients of column N on the others (0 for a
 *         zero pivot). t in, x out (N >= 1 values, and M >= N-1); N <= 0
 *         writes nothing. */
ZEVO_API void MNVGVI(const int32_t *n, const double *wt, double *x, double *y, const int32_t *m,
                     double *d, double *t, double *rr);
ZEVO_API void MNVGRS(const int32_t *n, const int32_t *m, const double *d, double *t, double *b);
ZEVO_API void MNVFCC(const double *t, double *x, const int32_t *n, const int32_t *m);

/* ---- Decompositions -----------------------------------------------------
 * QR, singular value and symmetric eigen decompositions and the
 * Levenberg-Marquardt step routines, in the manner of LINPACK, EISPACK and
 * MINPACK. Non-convergence shows only in INFO or IERR. Only TRED2D,
 * TQLREX, REDUC, REDUCC and REBAK poll for an interrupt: each hands WORK
 * (the engine work area the procedure received) to ATNJMP at fixed steps
 * (each reduction and accumulation step; each eigenvalue and ordering
 * step; each outer step of each loop; each column), and an interrupt there
 * abandons the call with the arrays partly processed. A null WORK polls
 * nothing. */

/* DQRDC / YQRDC: Householder QR of the N x P matrix X, optionally with
 * column pivoting (LINPACK dqrdc; D on the engine's level-1 set, Y on the
 * reference BLAS; the norms are dnrm2 in both).
 * x      in/out  LDX x P. Out: R in the upper triangle (rows 1..min(j, N) of
 *                column j), below it the Householder vectors: H(l) =
 *                I - u u'/u(l), u(l) = QRAUX(l), u(i) = X(i, l), i > l.
 * qraux  out     P values; 0 means H(l) is the identity; QRAUX(N) = 0 when
 *                P >= N.
 * jpvt   in/out  P values, used only when JOB != 0. In: > 0 an initial
 *                column (moved to the front), < 0 a final column (moved to
 *                the back), 0 free. Out: JPVT(k) is the original position
 *                of the column now in position k. Among free columns the
 *                largest norm is pivoted in; ties keep the leftmost.
 * work   out     P values, the free columns' norms; used only when JOB != 0.
 * job    in      0: no pivoting (JPVT, WORK untouched); else pivoting. */
ZEVO_API void DQRDC(double *x, const int32_t *ldx, const int32_t *n, const int32_t *p,
                    double *qraux, int32_t *jpvt, double *work, const int32_t *job);
ZEVO_API void YQRDC(double *x, const int32_t *ldx, const int32_t *n, const int32_t *p,
                    double *qraux, int32_t *jpvt, double *work, const int32_t *job);

/* DQRSL / YQRSL: applies the output of DQRDC (LINPACK dqrsl).
 * x, ldx, n, qraux  in  from DQRDC; X's diagonal is changed during the call
 *                   and restored before the return.
 * k      in   columns used, 1 <= K <= P; K <= N when B, RSD or XB is asked.
 * y      in   N values.
 * qy     out  Q Y          (JOB / 10000 != 0)
 * qty    out  Q' Y         (JOB % 10000 != 0; also computed for B, RSD, XB)
 * b      out  K least-squares coefficients ((JOB % 1000) / 100 != 0)
 * rsd    out  residuals Y - X_K B ((JOB % 100) / 10 != 0)
 * xb     out  fitted values X_K B (JOB % 10 != 0)
 *             Outputs not requested are not referenced.
 * info   out  0, or j when R(j, j) = 0 stopped the back substitution of B
 *             (B(j+1..K) computed, B(1..j) as they stood); with N = 1 and
 *             X(1,1) = 0, 1 with B untouched. */
ZEVO_API void DQRSL(double *x, const int32_t *ldx, const int32_t *n, const int32_t *k,
                    const double *qraux, const double *y, double *qy, double *qty, double *b,
                    double *rsd, double *xb, const int32_t *job, int32_t *info);
ZEVO_API void YQRSL(double *x, const int32_t *ldx, const int32_t *n, const int32_t *k,
                    const double *qraux, const double *y, double *qy, double *qty, double *b,
                    double *rsd, double *xb, const int32_t *job, int32_t *info);

/* LQRDCM: explicit QR factors of X without pivoting (DQRDC, DQRSL).
 * ldx     in      >= N.
 * x       in/out  LDX x P; out: the compact form of DQRDC.
 * n, p    in      >= 1.
 * ldq     in      >= N.
 * q       out     LDQ x K, K = min(N, P): the first K columns of Q.
 * ldr     in      >= K.
 * r       out     LDR x P: R in rows 1..K, exact zeros below the diagonal
 *                 (upper trapezoidal when N < P).
 * work    out     N + P: WORK(N+1..N+P) = QRAUX, WORK(1..N) = e(K).
 * tol     in      tolerance for |R(j, j)|, unscaled.
 * nsmall  out     -1 when N < 1, P < 1, LDX < N, LDQ < N or LDR < K (tested
 *                 in that order; nothing else written); else the number of
 *                 j <= K with |R(j, j)| not greater than TOL (NaN counts). */
ZEVO_API void LQRDCM(const int32_t *ldx, double *x, const int32_t *n, const int32_t *p,
                     const int32_t *ldq, double *q, const int32_t *ldr, double *r, double *work,
                     const double *tol, int32_t *nsmall);

/* YSVDC: singular value decomposition X = U S V' of the N x P column-major
 * matrix X (LINPACK dsvdc over the reference BLAS), at most 30 QR sweeps
 * per singular value. Let MM = min(N + 1, P).
 * x       in/out  LDX x P; destroyed.
 * s       out     MM values: the singular values, >= 0, decreasing.
 * e       out     P values: 0 in 1..MM on a normal return.
 * u       out     LDU x NCU left singular vectors; referenced only when
 *                 JOBU = (JOB % 100) / 10 != 0: JOBU = 1 (or < 0) NCU = N;
 *                 JOBU >= 2 NCU = min(N, P).
 * v       out     LDV x P right singular vectors when JOB % 10 != 0.
 * work    scratch N values.
 * info    out     0, or the number m of singular values left unfinished at
 *                 the sweep limit (S(m+1..MM) are then final).
 * N < 1 or P < 1: INFO = 0 and nothing else written. */
ZEVO_API void YSVDC(double *x, const int32_t *ldx, const int32_t *n, const int32_t *p, double *s,
                    double *e, double *u, const int32_t *ldu, double *v, const int32_t *ldv,
                    double *work, const int32_t *job, int32_t *info);

/* HSVDC: YSVDC on row-major arrays (element (i, j) of a matrix with rows of
 * W at (i - 1) W + j), 60 sweeps per singular value. X is N rows of P, V P
 * rows of P; U has N rows of N (JOBU = 1 or < 0), of min(N, P) (JOBU = 2)
 * or of P (JOBU 3..9), min(N, P) columns computed for JOBU >= 2. INFO := 0
 * first; min(N, P) < 1 returns with nothing else written. */
ZEVO_API void HSVDC(double *x, const int32_t *n, const int32_t *p, double *s, double *e, double *u,
                    double *v, double *work, const int32_t *job, int32_t *info);

/* MXSVD: the full decomposition of the row-major N x P matrix X by HSVDC
 * with job 11.
 * x     in/out  in: the matrix; out after a success: the N x P diagonal
 *               matrix S, so that the matrix passed = U X V'.
 * u     out     N x N row-major.  v  out  P x P row-major.
 * work  out     MM + P + N values; WORK(1..min(N, P)) = the singular values.
 * info  out     0 (also for min(N, P) < 1, nothing written); 1 when HSVDC
 *               did not converge (X, U, V as HSVDC left them). */
ZEVO_API void MXSVD(double *x, double *u, double *v, const int32_t *n, const int32_t *p,
                    double *work, int32_t *info);

/* DTRED2 / TRED2D: Householder reduction of the symmetric matrix A (its
 * lower triangle is read, A is unchanged) to tridiagonal form (EISPACK
 * tred2). Out: D the diagonal, E(2..N) the subdiagonal, E(1) = 0, Z (NM x
 * N) the orthogonal transformation. TRED2D holds the inner products of the
 * accumulation in extended precision and polls through WORK. */
ZEVO_API void DTRED2(const int32_t *nm, const int32_t *n, const double *a, double *d, double *e,
                     double *z);
ZEVO_API void TRED2D(const int32_t *nm, const int32_t *n, const double *a, double *d, double *e,
                     double *z, int32_t *work);

/* DTQLRV / TQLREX: eigenvalues and eigenvectors of a symmetric tridiagonal
 * matrix by the implicit QL method (EISPACK imtql2).
 * d     in/out  in: the diagonal; out: the eigenvalues in decreasing order
 *               (of equal values the first keeps its place).
 * e     in/out  in: the subdiagonal in E(2..N); destroyed.
 * z     in/out  NM x N: in the transformation of DTRED2 (or I); out the
 *               orthonormal eigenvectors in the order of D.
 * ierr  out     0, or l when eigenvalue l did not converge in 30
 *               iterations or a rotation met two zeros (eigenvalues 1..l-1
 *               are then correct but not ordered).
 * A subdiagonal element is negligible when it vanishes beside the two
 * diagonal elements or is at most CMNMCH.EPS. TQLREX also accepts l at once
 * when D(l), D(l+1) and E(l) vanish beside the sum of the eigenvalues
 * accepted before it, and polls through WORK. */
ZEVO_API void DTQLRV(const int32_t *nm, const int32_t *n, double *d, double *e, double *z,
                     int32_t *ierr);
ZEVO_API void TQLREX(const int32_t *nm, const int32_t *n, double *d, double *e, double *z,
                     int32_t *ierr, int32_t *work);

/* REDUC: reduces A x = lambda B x (A symmetric, B positive definite, both
 * read from their upper triangles, strict upper triangles unchanged) to
 * the standard problem in A's lower triangle (EISPACK reduc).
 * n     in      N > 0: B's Cholesky factor L goes to the strict lower
 *               triangle of B and its diagonal to DL; N < 0: that factor
 *               is given, the order is |N|.
 * dl    in/out  |N| values.
 * ierr  out     0, or 7 N + 1 when a pivot of B is not positive (returned
 *               at once). A zero DL(i) given with N < 0 makes component i
 *               of the result 0. */
ZEVO_API void REDUC(const int32_t *nm, const int32_t *n, double *a, double *b, double *dl,
                    int32_t *ierr, int32_t *work);

/* REDUCC: the factor of REDUC's first phase with a tolerance: a pivot at
 * or below 1e-11 gives DL(i) = 0, B(j, i) = 0 for j > i and IERR = 7 N + 1;
 * the factorization goes on. */
ZEVO_API void REDUCC(const int32_t *nm, const int32_t *n, double *b, double *dl, int32_t *ierr,
                     int32_t *work);

/* REBAK: Z(1..N, 1..M) := inv(L') Z, the eigenvectors of the generalized
 * problem from those of the reduced one (EISPACK rebak). M <= 0: nothing. A
 * zero DL(i) (a pivot REDUCC dropped) gives 0 in component i. */
ZEVO_API void REBAK(const int32_t *nm, const int32_t *n, const double *b, const double *dl,
                    const int32_t *m, double *z, int32_t *work);

/* QRFAC: MINPACK qrfac, norms by the reference dnrm2, precision CMNMCH.EPS.
 * a       in/out  M x N (LDA): out the strict upper trapezoid holds R less
 *                 its diagonal, the lower trapezoid the Householder vectors.
 * pivot   in      one byte: non-zero for column pivoting.
 * ipvt    out     N: the permutation, written only with pivoting.
 * lipvt   in      the length of IPVT, used for nothing else.
 * rdiag   out     N: the diagonal of R.  acnorm  out  N: the input's column
 *                 norms.  wa  scratch N. */
ZEVO_API void QRFAC(const int32_t *m, const int32_t *n, double *a, const int32_t *lda,
                    const uint8_t *pivot, int32_t *ipvt, const int32_t *lipvt, double *rdiag,
                    double *acnorm, double *wa);

/* QRSOLV: MINPACK qrsolv: the least-squares solution X of A x = b,
 * D x = 0 from A P = Q R (R the N x N upper triangle of R, kept; its strict
 * lower triangle receives S' less its diagonal), IPVT, DIAG (N), QTB = the
 * first N of Q'b. SDIAG out: the diagonal of S. WA scratch N. A singular S
 * is solved up to its first zero diagonal element, the rest 0. */
ZEVO_API void QRSOLV(const int32_t *n, double *r, const int32_t *ldr, const int32_t *ipvt,
                     const double *diag, const double *qtb, double *x, double *sdiag, double *wa);

/* LMPAR: MINPACK lmpar: the Levenberg-Marquardt parameter PAR (in: an
 * estimate; out) for the radius DELTA > 0, with X the solution for
 * sqrt(PAR) D and SDIAG as QRSOLV leaves them; R, IPVT, DIAG, QTB as for
 * QRSOLV; WA1, WA2 scratch N. PAR = 0 when the Gauss-Newton step lies
 * within 1.1 DELTA (N = 0 included); at most 10 iterations (QRSOLV calls).
 * Norms by the reference dnrm2; the smallest magnitude is DBL_MIN. */
ZEVO_API void LMPAR(const int32_t *n, double *r, const int32_t *ldr, const int32_t *ipvt,
                    const double *diag, const double *qtb, const double *delta, double *par,
                    double *x, double *sdiag, double *wa1, double *wa2);

/* ---- Selection vectors and sub-matrices ---------------------------------
 * A selection vector holds one 32-bit entry per position: 1 flags it
 * (dropped when compressing, left out when expanding), anything else marks
 * an ordinary position; the flagged positions counted are the entries
 * equal to 1. Slot k of a vector with increment INC is array element
 * 1 + (k - 1) INC. A logical (FILL, ROWLAYOUT, UNITDIAG) is one byte.
 *
 * Strict packed triangle: a symmetric S of order N with its diagonal in
 * DIAG(1..N) and each off-diagonal element once in N(N - 1)/2 doubles. For
 * p < q, (p, q) stands at (q - 1)(q - 2)/2 + p in the column layout and at
 * (p - 1)(N - 1) - (p - 1)(p - 2)/2 + (q - p) in the row layout. Row and
 * column numbers are not checked against the orders: keeping them inside is
 * the caller's part. */

/* ISUM: IX(1) + IX(1 + INCX) + ... over N items, as 32-bit integers that
 * wrap; a negative INCX walks the same N items from the far end, 0 repeats
 * IX(1). 0 when N <= 0. */
ZEVO_API int32_t ISUM(const int32_t *n, const int32_t *ix, const int32_t *incx);

/* POSCNT: the position j in LIST(1..N) of the K-th item equal to VALUE; 0
 * when K <= 0, N <= 0, K > N or VALUE occurs fewer than K times. */
ZEVO_API int32_t POSCNT(const int32_t *list, const int32_t *n, const int32_t *value,
                        const int32_t *k);

/* CMPRVC: compresses (MODE 1) or expands (MODE 2) the N-slot vector X into
 * the M-slot vector Y under SEL; Y may be X with the same increment.
 * x, incx, n   in   the source; INCX >= 1.
 * y, incy, m   out  the target; INCY >= 1.
 * sel          in   N entries (mode 1, one per slot of X) or M (mode 2, one
 *                   per slot of Y).
 * fill, value  in   logical and value: fill the slots no source slot
 *                   reaches.
 * Nothing flagged: min(N, M) slots copied, with FILL slots N+1..M set.
 * Mode 1: the unflagged slots of X go in order to Y slots 1, 2, ... up to
 * M; with FILL, Y slots N - s + 1..M get VALUE (s flagged). Mode 2: the
 * unflagged slots of Y receive X slots 1, 2, ... in order (only the first
 * M - s when M - s < N); flagged slots, and with M - s > N every slot after
 * the one that receives X slot N, get VALUE with FILL and keep their
 * contents without. N <= 0, M <= 0, MODE not 1 or 2, INCX < 1 or INCY < 1
 * writes nothing. */
ZEVO_API void CMPRVC(const double *x, const int32_t *incx, const int32_t *n, double *y,
                     const int32_t *incy, const int32_t *m, const int32_t *sel,
                     const int32_t *mode, const uint8_t *fill, const double *value);

/* CMPRMX: CMPRVC over a matrix. CODE = 10 MODE + PART: MODE 1 compresses,
 * 2 expands; PART 1 the rows of each column (ROWSEL), 2 the columns of each
 * row (COLSEL), 3 both (whole columns by COLSEL, each column's rows by
 * ROWSEL). A is NROW x NCOL (LDA), B MROW x MCOL (LDB); B may be A with
 * LDB = LDA. Columns (part 1) or rows (part 2) of B beyond those of A, and
 * in part 3 the columns no column of A reaches, get VALUE with FILL. Any
 * other CODE, LDA < 1 or LDB < 1 writes nothing. */
ZEVO_API void CMPRMX(const int32_t *lda, const double *a, const int32_t *nrow,
                     const int32_t *ncol, const int32_t *ldb, double *b, const int32_t *mrow,
                     const int32_t *mcol, const int32_t *rowsel, const int32_t *colsel,
                     const int32_t *code, const uint8_t *fill, const double *value);

/* EXTMAT: B(i, j) := A(ROWS(i), COLS(j)), i = 1..NR, j = 1..NC; nothing
 * when NR < 1 or NC < 1. */
ZEVO_API void EXTMAT(const double *a, const int32_t *lda, double *b, const int32_t *ldb,
                     const int32_t *nr, const int32_t *rows, const int32_t *nc,
                     const int32_t *cols);

/* EXTSUB: B(i, j) := A(ROW0 + i - 1, COL0 + j - 1), i = 1..NR, j = 1..NC;
 * nothing when any of LDA, LDB, ROW0, COL0, NR, NC is <= 0. */
ZEVO_API void EXTSUB(const int32_t *lda, const double *a, const int32_t *row0,
                     const int32_t *col0, const int32_t *nr, const int32_t *nc,
                     const int32_t *ldb, double *b);

/* SUBSUM: the sum of that block, column by column from 0; 0 when any of
 * LDA, ROW0, COL0, NR, NC is <= 0. */
ZEVO_API double SUBSUM(const int32_t *lda, const double *a, const int32_t *row0,
                       const int32_t *col0, const int32_t *nr, const int32_t *nc);

/* EXTCSM: B (M x K, leading dimension M) := S(ROWS(i), COLS(j)): where the
 * row and column numbers meet, 1.0 with UNITDIAG, else DIAG; elsewhere the
 * packed element in the row layout (ROWLAYOUT) or the column layout. N
 * enters only the row layout. Nothing when M < 1 or K < 1. */
ZEVO_API void EXTCSM(const int32_t *n, const double *diag, const double *packed,
                     const int32_t *m, const int32_t *rows, const int32_t *k,
                     const int32_t *cols, const uint8_t *rowlayout, const uint8_t *unitdiag,
                     double *b);

/* XTRUNC: B (N x N, LDB) := S(IDX(i), IDX(j)) + X(IDX(i)) X(IDX(j)) / W, S
 * in the column layout: with cross-products about the mean in S, the sums
 * in X and the total weight W, the cross-products about zero. W = 0 sets
 * every element to the system-missing value. Nothing when N <= 0. */
ZEVO_API void XTRUNC(const double *x, const double *diag, const double *packed, const double *w,
                     const int32_t *n, const int32_t *idx, const int32_t *ldb, double *b);

/* LRINIV: X(1..N) := VALUE; nothing when N <= 0. */
ZEVO_API void LRINIV(double *x, const int32_t *n, const double *value);

/* LRVERS: reverses X(1..N) in place (the middle item of an odd N stays);
 * nothing when N <= 1. */
ZEVO_API void LRVERS(const int32_t *n, double *x);

ZEVO_END_DECLS

#endif
