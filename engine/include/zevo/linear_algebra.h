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
 * outcomes are in the arguments named below.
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
