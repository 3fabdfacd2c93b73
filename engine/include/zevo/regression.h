/* Regression by sweeping and contrast matrices of the engine ZEVOKERN, for
 * procedure libraries: the moments of the cases and their correlation
 * matrix (YNRACC, YNRTRN, YNRFIL, YNRMXC), the sweep and stepwise entry of
 * regression variables (YGESWP, YNRREB, YNRREF, YNRREG, YNRREI), the
 * coefficients and fit statistics of the swept matrix (YNRBTB .. YNRVNE),
 * and the contrast coefficient matrices of a factor (CTR...).
 *
 * Conventions. Every argument is passed by pointer; counts, orders, modes,
 * flags and status words are 32-bit, reals 8-byte doubles unless marked
 * float; a logical is one byte, 0 false and any other value true. Matrices
 * are column-major with positions from 1: element (i, j) of a matrix with
 * leading dimension LD is array element (j - 1) * LD + i. Arrays are the
 * caller's; none of these routines allocates, keeps state between calls,
 * polls for an interrupt or reports through ERROR. They do not look for
 * missing values in their inputs; an undefined result is the system-missing
 * value (CMNGLB.SYSMIS) where a routine says so. EPS is CMNMCH.EPS.
 *
 * Strict packed triangle, column layout: the off-diagonal elements of a
 * symmetric matrix of order N in N(N - 1)/2 doubles, the pair (i, j), j < i,
 * at (i - 1)(i - 2)/2 + j. The moments CP and the correlations R use it.
 *
 * The regression matrix A (M x M, leading dimension M): variable 1 is the
 * dependent variable, 2..M the candidates. After the entry drivers, A(1,1)
 * is the residual proportion 1 - R**2; for an entered k, A(k,1) is its
 * standardized coefficient and the block of entered variables holds the
 * inverse of their correlation matrix; for k not entered, A(k,k) is its
 * tolerance and A(1,k) = A(k,1) its partial covariance with the dependent
 * variable. */
#ifndef ZEVO_REGRESSION_H
#define ZEVO_REGRESSION_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ---- Moments and the correlation matrix --------------------------------- */

/* YNRACC: adds one weighted case to the moments by the updating method.
 * sum   in/out  NVAR weighted sums; cleared by the caller before the first
 *               case.
 * ssq   in/out  NVAR weighted sums of squared deviations from the mean.
 * cp    in/out  NVAR(NVAR - 1)/2 cross-products of deviations, strict
 *               packed column layout.
 * wsum  in      the total weight of the cases added before this one; not
 *               changed (the caller adds W after the call).
 * dev   out     NVAR: WSUM times each deviation from the mean before this
 *               case; written only when WSUM > 0.
 * x     in      the case's NVAR values.
 * nvar  in      number of variables; NVAR <= 0 adds nothing.
 * w     in      the case's weight; unless W > 0 (0, negative, NaN) the call
 *               returns at once and changes nothing. With WSUM <= 0 only
 *               the sums change. A deviation within 16 EPS of the sum (as
 *               QZRDIF) counts as 0. */
ZEVO_API void YNRACC(double *sum, double *ssq, double *cp, const double *wsum, double *dev,
                     const double *x, const int32_t *nvar, const double *w);

/* YNRTRN: means, standard deviations and correlations from the moments.
 * sum       in/out  NVAR sums; the means when WSUM > 0 (kept when < 0).
 * ssq       in/out  NVAR sums of squares; the standard deviations, with
 *                   divisor NCASE - 1 (CONSTANT) or NCASE about zero
 *                   (not CONSTANT, WSUM > 0); 0 when NCASE <= 1 or
 *                   WSUM < 0.
 * cp        in      the cross-products of YNRACC.
 * nvar      in      number of variables.
 * constant  in      logical: the model has a constant term; false takes the
 *                   statistics about zero.
 * wsum      in      the total weight.
 * ncase     in      the count in the variance divisor (cases or weight).
 * r         out     NVAR(NVAR - 1)/2 correlations, strict packed column
 *                   layout; RMISS where either sum of squares is not above
 *                   2.25e-308. Not clamped to [-1, 1].
 * rmiss     in      the value of an undefined correlation (normally the
 *                   system-missing value).
 * nbad      out     the number of undefined correlations plus the number of
 *                   zero deviations.
 * WSUM = 0, NCASE = 0 or NVAR < 2 returns at once; nothing is written, NBAD
 * included. */
ZEVO_API void YNRTRN(double *sum, double *ssq, const double *cp, const int32_t *nvar,
                     const uint8_t *constant, const double *wsum, const double *ncase, double *r,
                     const double *rmiss, int32_t *nbad);

/* YNRFIL: the M x M correlation matrix of the listed variables.
 * ierr   out  0; -1 when a correlation exceeds 1 in magnitude by more than
 *             EPS (kept as it is; one within EPS becomes +-1). M <= 0
 *             returns at once and IERR is not written.
 * m      in   number of listed variables.
 * list   in   M distinct variable numbers 1..NVAR, the dependent first. A
 *             number listed twice correlates 1 with itself.
 * xmean, xsd  in  NVAR means and deviations from YNRTRN.
 * r      in   the correlations from YNRTRN.
 * mean, sd    out  M: the listed variables' means and deviations.
 * a      out  M x M, leading dimension M: a(i, j) the correlation of the
 *             i-th and j-th listed variables, a(i, i) = 1. */
ZEVO_API void YNRFIL(int32_t *ierr, const int32_t *m, const int32_t *list, const double *xmean,
                     const double *xsd, const double *r, double *mean, double *sd, double *a);

/* YNRMXC: sqrt(sum (X(i) - CENTRE)**2, i = 1..N) over the strided vector X
 * (increment INCX >= 1), scaled as the 1978 reference dnrm2 (cutlo
 * 8.232e-11, cuthi 1.304e19 / N) so that it neither overflows nor
 * underflows harmfully. N <= 0 gives 0. */
ZEVO_API double YNRMXC(const int32_t *n, const double *x, const int32_t *incx,
                       const double *centre);

/* ---- Sweep and stepwise entry ------------------------------------------ */

/* YGESWP: sweeps pivot K of the N x N matrix A (leading dimension N):
 * with w = A(k,k), A(i,j) := (A(i,j) w - A(i,k) A(k,j)) / w for i, j != k,
 * column k := -A(i,k) / w, row k := A(k,j) / w, A(k,k) := 1 / w. Sweeping
 * the same pivot twice restores A up to rounding. w = 0 or NaN, N <= 0 or
 * K outside 1..N leaves A as it was. */
ZEVO_API void YGESWP(double *a, const int32_t *k, const int32_t *n);

/* The stepwise drivers YNRREB, YNRREF, YNRREG (and YNRREI below).
 * a         in/out  the unswept regression matrix of YNRFIL; on return swept
 *                   on the variables entered.
 * ineq      out     M flags: 1 for a variable in the equation, else 0.
 *                   Cleared at entry; ineq(1) stays 0.
 * m         in      order of A.
 * nin       out     the number of variables entered.
 * constant  in      logical: the model has a constant term.
 * tol       in      > 0: the smallest tolerance that lets a variable enter.
 * ncase     in      cases or total weight; the residual degrees of freedom
 *                   start at trunc(NCASE + 0.5), 1 less with CONSTANT, and
 *                   drop by 1 at each entry.
 * ierr      out     0: every candidate entered (NIN = M - 1), or M <= 0.
 *                   1: the residual proportion is at most 1e-30.
 *                   3: fewer than 1 residual degree of freedom is left.
 *                   4: candidates remain but none passes the tolerance
 *                      tests.
 *                   5: YNRREF only: candidates passed the tolerance tests
 *                      but none enters with significance within PIN.
 *                   Before each entry the tests come in the order 3, 1, 0,
 *                   each overwriting the one before.
 * A candidate k enters only when its own tolerance A(k,k) is at least the
 * bound (and positive), and no entered i >= 2 would have A(i,i) -
 * A(i,k) A(k,i) / A(k,k) above 1 / TOL once k entered. Each step enters one
 * variable or returns.
 *
 * YNRREB: enters the candidate with the largest reduction A(k,1) A(1,k) /
 * A(k,k) of the residual proportion (the earlier on a tie; a reduction of
 * 0 never enters).
 * YNRREF: the same, but only while the entry significance SIGT(sqrt(F),
 * df - 1), F = (df - 1) gain / max(A(1,1) - gain, 1e-8), is at most PIN.
 * pin  in  float: the largest entry significance allowed.
 * YNRREG: enters every admissible candidate, the largest tolerance first
 * (the later on a tie), uncorrelated ones included. */
ZEVO_API void YNRREB(double *a, int32_t *ineq, const int32_t *m, int32_t *nin,
                     const uint8_t *constant, const double *tol, const double *ncase,
                     int32_t *ierr);
ZEVO_API void YNRREF(double *a, int32_t *ineq, const int32_t *m, int32_t *nin,
                     const uint8_t *constant, const double *tol, const double *ncase,
                     const float *pin, int32_t *ierr);
ZEVO_API void YNRREG(double *a, int32_t *ineq, const int32_t *m, int32_t *nin,
                     const uint8_t *constant, const double *tol, const double *ncase,
                     int32_t *ierr);

/* YNRREI: sweeps an M x M matrix without a dependent variable on every
 * admissible variable, the largest pivot first (the later on a tie); the
 * tolerance test of entered variables runs over 2..M. With all M entered A
 * holds the inverse of the matrix passed; otherwise the swept block holds
 * the inverse of the entered variables' block.
 * ineq  out  M flags; nin out the number entered.
 * ierr  out  0: all M entered, or M <= 0. 4: the rest fail the tolerance
 *            tests. */
ZEVO_API void YNRREI(double *a, int32_t *ineq, const int32_t *m, int32_t *nin, const double *tol,
                     int32_t *ierr);

/* ---- Coefficients and fit statistics ------------------------------------
 * A, LDA: the swept matrix (independent variable i at row and column
 * i + 1). P: the number of independent variables; per-variable vectors
 * (SDX, XMEAN, BETA, B, SEB, Z) have P elements. INEQ(1..P) for YNRBTB and
 * YNRSEB is the drivers' INEQ from its second element. SDY, SDX, YMEAN,
 * XMEAN come from YNRTRN. On a non-zero status the outputs not yet written
 * keep their values. */

/* YNRBTB: raw coefficients from standardized ones or back, for the
 * variables with INEQ(i) = 1 only.
 * beta, b  in/out  mode 1: B(i) := BETA(i) SDY / SDX(i); mode 2:
 *                  BETA(i) := B(i) SDX(i) / SDY.
 * ierr     out     -1: P <= 0. 1: MODE not 1 or 2. 2: a zero SDX(i) in
 *                  mode 1 (earlier elements converted). 3: SDY = 0 in
 *                  mode 2. 0: done. */
ZEVO_API void YNRBTB(double *beta, double *b, const double *sdx, const int32_t *ineq,
                     const int32_t *p, const double *sdy, const int32_t *mode, int32_t *ierr);

/* YNRCON: the constant term YMEAN - sum B(i) XMEAN(i), i = 1..P, the sum by
 * YDOT; YMEAN when P <= 0. Variables outside the equation must have
 * B(i) = 0. */
ZEVO_API double YNRCON(const double *b, const double *xmean, const int32_t *p,
                       const double *ymean);

/* YNRSSQ: the fit summary from the residual proportion RESID = A(1,1).
 * multr  out  the multiple R, sqrt(max(1 - RESID, 0)).
 * adjr2  out  R**2 - (1 - R**2) NIN / dfr when dfr > 0, else R**2; dfr =
 *             NCASE - NIN, 1 less with CONSTANT.
 * sst, ssreg, ssres  out  total, regression and residual sums of squares;
 *             the total is (NCASE - 1) SDY**2 with CONSTANT, NCASE SDY**2
 *             without.
 * see    out  the standard error of the estimate sqrt(SSRES / dfr), 0 when
 *             dfr <= 0.
 * ierr   out  1: NCASE <= 1. 2: RESID > 1. 0: done (only then is anything
 *             else written). */
ZEVO_API void YNRSSQ(const double *resid, const double *sdy, const double *ncase,
                     const int32_t *nin, const uint8_t *constant, double *multr, double *adjr2,
                     double *sst, double *ssreg, double *ssres, double *see, int32_t *ierr);

/* YNRSEB: standard errors of the raw coefficients.
 * seb   out  P: sqrt(A(i+1,i+1) A(1,1) SDY**2 / dfr / SDX(i)**2) for an
 *            entered i (0 when not positive), 0 for the others; dfr as
 *            YNRSSQ's.
 * ierr  out  -1: P <= 0. 1: dfr <= 0 (SEB not written). 0: done. */
ZEVO_API void YNRSEB(const double *a, const int32_t *lda, const double *sdx, const int32_t *ineq,
                     const int32_t *p, const double *sdy, const double *ncase, const int32_t *nin,
                     const uint8_t *constant, double *seb, int32_t *ierr);

/* YNRSEC: the standard error of the constant, with dfr = NCASE - NIN - 1.
 * list   in   NIN numbers (1..P) of the variables in the equation.
 * z      out  XMEAN(j) / SDX(j) for the listed j; the others not written.
 * wsum   in   the total weight.
 * seb    in   the standard errors of YNRSEB for the listed variables.
 * secon  out  the standard error: the residual mean square times
 *             (1/WSUM + the quadratic form of the means in the inverse),
 *             written in the correlation metric.
 * ierr   out  -1: P <= 0. 1: dfr <= 0. 0: done.
 * YNRSEK: the same with the caller's residual degrees of freedom DFR. */
ZEVO_API void YNRSEC(const double *a, const int32_t *lda, const double *sdx, const double *xmean,
                     const int32_t *list, double *z, const int32_t *p, const double *sdy,
                     const double *ncase, const double *wsum, const int32_t *nin,
                     const double *seb, double *secon, int32_t *ierr);
ZEVO_API void YNRSEK(const double *a, const int32_t *lda, const double *sdx, const double *xmean,
                     const int32_t *list, double *z, const int32_t *p, const double *sdy,
                     const double *ncase, const double *wsum, const int32_t *nin,
                     const double *dfr, const double *seb, double *secon, int32_t *ierr);

/* YNRVNE: the statistics of variable K (2..M) not in the equation.
 * m, a     in   the swept M x M matrix (leading dimension M).
 * nin      in   the number in the equation.
 * ineq     in   the drivers' M flags.
 * ncase    in   cases; the degrees of freedom are NCASE - NIN - 1, 1 less
 *               with CONSTANT.
 * betain   out  its standardized coefficient if it entered, A(1,k)/A(k,k).
 * partial  out  its partial correlation A(1,k) / sqrt(A(1,1) A(k,k)).
 * mintol   out  the smallest tolerance of it and of the entered variables
 *               once it entered.
 * t, sig   out  its t (the sign of BETAIN) and SIGT's two-tailed
 *               significance; both 0 without residual degrees of freedom or
 *               with a partial correlation of +-1.
 * M <= 1, K <= 1, K > M or INEQ(K) = 1 writes nothing. A(1,1) <= 1e-28:
 * BETAIN, PARTIAL, T, SIG system-missing, MINTOL 0. A(k,k) <= 1e-28:
 * BETAIN = PARTIAL = 1, MINTOL = T = 0, SIG system-missing. */
ZEVO_API void YNRVNE(const int32_t *m, const double *a, const int32_t *nin, const int32_t *ineq,
                     const double *ncase, const uint8_t *constant, const int32_t *k,
                     double *betain, double *partial, double *mintol, double *t, double *sig);

/* ---- Contrast coefficient matrices --------------------------------------
 * A factor of K levels (1..K) is coded by K - 1 vectors (1..K - 1) of one
 * coefficient per level. Untransposed (TRANS false) the contrast form is
 * (K - 1) x K, vectors in rows, and the basis form K x (K - 1), vectors in
 * columns; TRANS true transposes either, so the vectors lie in rows when
 * TRANS and BASIS are equal. The contrast form times the basis form is the
 * identity. With ONES the K-vector of 1.0 comes first, in row 1 (vectors in
 * rows) or column 1, and the matrix is K x K. A reference level REF
 * (1..K) is the level left out: the vectors are written for REF = K and the
 * level dimension then reordered by CTRPMT. Only the block described is
 * written; LDA must cover it (not tested). TRANS, BASIS, ONES and ROWS are
 * logicals.
 *
 * Vector i at level l (reference at level K):
 *   DEVIATION   contrast 1 - 1/K at l = i, -1/K elsewhere (CTRDVC);
 *               basis 1 at l = i, -1 at l = K, else 0 (CTRDVB).
 *   SIMPLE      contrast the deviation basis, basis the deviation contrast.
 *   DIFFERENCE  contrast -1/i for l <= i, 1 at i + 1, then 0 (CTRDFC);
 *               basis -1/(i+1) for l <= i, i/(i+1) at i + 1, then 0 (CTRDFB).
 *   HELMERT     contrast 0 for l < i, 1 at i, -1/(K-i) after (CTRHLC);
 *               basis 0 for l < i, (K-i)/(K-i+1) at i, -1/(K-i+1) after
 *               (CTRHLB).
 *   REPEATED    contrast 1 at i, -1 at i + 1, else 0 (CTRREC);
 *               basis (K-i)/K for l <= i, -i/K after (CTRREB).
 *   INDICATOR   1 at l = i, else 0 (CTRINC); one form only. */

/* The drivers. K < 2 or LDA < 1 writes nothing, nor does REF outside 1..K
 * for the types with a reference. */
ZEVO_API void CTRDEV(const int32_t *lda, double *a, const int32_t *k, const int32_t *ref,
                     const uint8_t *trans, const uint8_t *basis, const uint8_t *ones);
ZEVO_API void CTRSMP(const int32_t *lda, double *a, const int32_t *k, const int32_t *ref,
                     const uint8_t *trans, const uint8_t *basis, const uint8_t *ones);
ZEVO_API void CTRDIF(const int32_t *lda, double *a, const int32_t *k, const uint8_t *trans,
                     const uint8_t *basis, const uint8_t *ones);
ZEVO_API void CTRHEL(const int32_t *lda, double *a, const int32_t *k, const uint8_t *trans,
                     const uint8_t *basis, const uint8_t *ones);
ZEVO_API void CTRRPT(const int32_t *lda, double *a, const int32_t *k, const uint8_t *trans,
                     const uint8_t *basis, const uint8_t *ones);
ZEVO_API void CTRIND(const int32_t *lda, double *a, const int32_t *k, const int32_t *ref,
                     const uint8_t *trans, const uint8_t *ones);

/* The fill routines: the K - 1 vectors from A(1,1), the reference at level
 * K; a contrast fill (CTRDVC, CTRDFC, CTRHLC, CTRREC, CTRINC) puts them in
 * rows unless TRANS, a basis fill (CTRDVB, CTRDFB, CTRHLB, CTRREB) in
 * columns unless TRANS. CTRSMC is CTRDVB and CTRSMB is CTRDVC, each with
 * TRANS negated. K < 2 or LDA < 1 writes nothing. */
ZEVO_API void CTRDVC(const int32_t *lda, double *a, const int32_t *k, const uint8_t *trans);
ZEVO_API void CTRDVB(const int32_t *lda, double *a, const int32_t *k, const uint8_t *trans);
ZEVO_API void CTRSMC(const int32_t *lda, double *a, const int32_t *k, const uint8_t *trans);
ZEVO_API void CTRSMB(const int32_t *lda, double *a, const int32_t *k, const uint8_t *trans);
ZEVO_API void CTRDFC(const int32_t *lda, double *a, const int32_t *k, const uint8_t *trans);
ZEVO_API void CTRDFB(const int32_t *lda, double *a, const int32_t *k, const uint8_t *trans);
ZEVO_API void CTRHLC(const int32_t *lda, double *a, const int32_t *k, const uint8_t *trans);
ZEVO_API void CTRHLB(const int32_t *lda, double *a, const int32_t *k, const uint8_t *trans);
ZEVO_API void CTRREC(const int32_t *lda, double *a, const int32_t *k, const uint8_t *trans);
ZEVO_API void CTRREB(const int32_t *lda, double *a, const int32_t *k, const uint8_t *trans);
ZEVO_API void CTRINC(const int32_t *lda, double *a, const int32_t *k, const uint8_t *trans);

/* CTRPMT: in the NROW x NCOL block of A, moves row NROW (ROWS true) or
 * column NCOL (ROWS false) to position REF, those from REF on moving one
 * place towards the end. Nothing when NROW <= 0, NCOL <= 0, NROW > LDA,
 * REF <= 0, REF >= n or n = 1, n being NROW (ROWS) or NCOL. */
ZEVO_API void CTRPMT(const int32_t *lda, double *a, const int32_t *nrow, const int32_t *ncol,
                     const int32_t *ref, const uint8_t *rows);

/* CTROPL: POLYNOMIAL contrasts, the orthonormal polynomials of degrees
 * 1..K - 1 over the levels placed at METRIC (scaled to [-1, 1]), by the
 * three-term recurrence; each has a positive leading coefficient in the
 * metric. Untransposed one polynomial per row ((K - 1) x K, K x K with
 * ONES), TRANS one per column; orthonormal, so the transposed matrix is the
 * basis form.
 * metric   in  K distinct level positions, in level order (equal values
 *              give non-finite coefficients).
 * work     -   3K doubles of scratch.
 * onemode  in  1 keeps the ones vector at 1.0; any other value normalizes
 *              it like the polynomials (1/sqrt(K)).
 * K <= 1 or LDA <= 0 writes nothing. */
ZEVO_API void CTROPL(const int32_t *lda, double *a, const int32_t *k, const double *metric,
                     double *work, const uint8_t *trans, const uint8_t *ones,
                     const int32_t *onemode);

/* CTRSPE: the basis form of SPECIAL contrasts.
 * a      in   K - 1 contrasts in rows, K levels in columns (LDA); not
 *             changed.
 * b      out  K x (K - 1) (LDB): A' (A A')**-1, by YMULT2, YSIINV and
 *             YMULT1; an element within K EPS of 0 becomes 0, one that
 *             QLRINT finds whole with factor K becomes that whole number.
 * work   -    K(K - 1) doubles; iwork - K - 1 integers.
 * ierr   out  0; 1 when A A' is singular (dependent contrasts): B is not
 *             written. K <= 1, LDA <= 0 or LDB <= 0 sets IERR = 0 only. */
ZEVO_API void CTRSPE(const int32_t *lda, const double *a, const int32_t *k, const int32_t *ldb,
                     double *b, double *work, int32_t *iwork, int32_t *ierr);

ZEVO_END_DECLS

#endif
