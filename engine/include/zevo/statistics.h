/* Statistics of the engine ZEVOKERN, for procedure libraries: moments and
 * weighted statistics, percentiles, hinges and box plots, tie ranks and
 * histogram bins, test statistics and distribution functions, rational
 * approximation, random integers, samples and permutations, and two-way
 * table interpolation.
 *
 * Conventions. Every argument is passed by pointer; counts, orders, codes
 * and status words are 32-bit; reals are doubles; a logical argument is one
 * byte (0 false, anything else true) and a logical function returns 1 or 0.
 * Vectors count from 1; matrices are column-major (element (i, j) of a
 * matrix with leading dimension LD is array element (j - 1) * LD + i). The
 * routines never look for missing values: the caller passes valid cases and
 * their weights, and sums the weights itself (SUMW). An undefined result is
 * the system-missing value (PCINMS). A negative status is a note that comes
 * with a usable result, a positive one a failure. Fuzzy equality is that of
 * QZRDIF: |a - b| <= f * eps * max(|a|, |b|), eps the relative machine
 * precision. Nothing here keeps state between calls or reports through
 * ERROR; only IDRAND allocates (from the workspace), and the random routines
 * advance the engine's one generator (URAND), so the order of the calls
 * decides the numbers. */
#ifndef ZEVO_STATISTICS_H
#define ZEVO_STATISTICS_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ---- Moments and weighted statistics ------------------------------------ */

/* YPOWER: RESULT := BASE ** POWER, guarded.
 * base, power  in   any doubles. POWER is integral when it is a whole number
 *                   of magnitude at most 2^53; it is then raised exactly in
 *                   64 bits (by repeated products up to 9, else pow).
 * result       out  the power; VUNDEF where undefined, VOVER where
 *                   ln|BASE| * |POWER| > 709.
 * status       out  0 computed (0 after underflow, ln below -708)
 *                   1 0 ** 0 (VUNDEF)        2 0 ** negative (VUNDEF)
 *                   3 negative ** positive non-integral (VUNDEF)
 *                   4 negative ** negative non-integral (VUNDEF)
 *                   5 overflow (VOVER)
 *                  -1 negative ** positive integral   (the power or VOVER)
 *                  -2 negative ** negative integral   (the power or VOVER)
 *                  -3 0 ** positive (0)      -4 negative ** 0 (1.0)
 * vundef, vover in  the values of undefined and overflowing powers; pass
 *                   the system-missing value in both to get it. */
ZEVO_API void YPOWER(const double *base, const double *power, double *result, int32_t *status,
                     const double *vundef, const double *vover);

/* WVMOMT: the sum over i = 1..N of W(i) * (X(i) - CENTRE) ** ORDER, each
 * power by YPOWER. 0 for N <= 0; the system-missing value as soon as one
 * power is undefined or overflows (X(i) = CENTRE with ORDER <= 0). The sum
 * is not divided by the weights. */
ZEVO_API double WVMOMT(const int32_t *n, const double *x, const double *w, const int32_t *order,
                       const double *centre);

/* WVMEAN: the weighted mean YDOT(N, X, 1, W, 1) / SUMW; X(1) for N = 1
 * whatever the weights; 0 / SUMW for N <= 0. SUMW must not be 0. */
ZEVO_API double WVMEAN(const int32_t *n, const double *x, const double *w, const double *sumw);

/* WVVAR: the weighted variance WVMOMT(N, X, W, 2, MEAN) / (SUMW - 1).
 * fuzz    in   tolerance factor of the test SUMW = 1.
 * status  out  0; 1 N <= 0; 2 SUMW <= 1 or SUMW = 1 within FUZZ; 3 the
 *              moment is undefined; -1 N = 1 (result 0).
 * Result: the variance, or the system-missing value for status 1 to 3. */
ZEVO_API double WVVAR(const int32_t *n, const int32_t *fuzz, const double *x, const double *w,
                      const double *sumw, const double *mean, int32_t *status);

/* CORREL: the correlation CXY / sqrt(VX * VY) (the square roots taken apart
 * when a variance lies above 1.34e154 or below 1.5e-154), clamped to
 * [-1, 1]. The system-missing value when VX <= 0 or VY <= 0, and when
 * |r| >= 1.1, which consistent covariances never give but pairwise-deleted
 * ones can. */
ZEVO_API double CORREL(const double *vx, const double *vy, const double *cxy);

/* COVCOR: the correlation matrix B of the N x N covariance matrix A.
 * lda, a  in   A; only its diagonal and upper triangle are read.
 * n       in   the order; N <= 0, N > LDA or N > LDB returns at once.
 * ldb, b  out  B, full (both triangles); B may be A with LDB = LDA.
 * info    out  0 done (N = 1 writes B(1,1) = 1 without reading A; A(1,1)
 *              system-missing fills B with it); 1 a negative variance and
 *              2 a zero variance (nothing written); 3 a covariance beyond
 *              10^308 times its standard deviations (B partly written). */
ZEVO_API void COVCOR(const int32_t *lda, const double *a, const int32_t *n, const int32_t *ldb,
                     double *b, int32_t *info);

/* DURWAT: the Durbin-Watson statistic of the residuals
 * e(i) = Y(i) - (B0 + sum over k of COEF(k) * XM(i, k)).
 * y       in      N observed values.
 * xm, ldx in      the N x P predictors, one row per case.
 * n, p    in      cases and predictors.
 * b0, coef in     the constant and the P coefficients.
 * given   in      true: RSS is the residual sum of squares (not changed);
 *                 false: RSS is computed.
 * rss     in/out  see GIVEN.
 * dw      out     sum of (e(i) - e(i-1))^2 over RSS; 0 for N = 1 and for
 *                 status 5; untouched for status 1 to 4.
 * status  out     0; 1 LDX <= 0; 2 N <= 0; 3 P <= 0; 4 GIVEN and RSS <= 0;
 *                 5 RSS <= 0 (all residuals 0). */
ZEVO_API void DURWAT(const double *y, const double *xm, const int32_t *ldx, const int32_t *n,
                     const int32_t *p, const double *b0, const double *coef, const uint8_t *given,
                     double *rss, double *dw, int32_t *status);

/* QMNMXC: 1 when HI <= LO, or when (HI - LO) / max(|LO|, |HI|) <= TOL. */
ZEVO_API int32_t QMNMXC(const double *lo, const double *hi, const double *tol);

/* ---- Percentiles, hinges, box plots, ranks, histogram bins ---------------
 * X holds N case values sorted ascending and W their weights; SUMW their
 * sum. The cumulative weight is formed from the top (SUMW minus trailing
 * weights). */

/* PTILE: the PCT-th percentile, 0 <= PCT <= 100.
 * method  in   1 weighted average at SUMW * PCT / 100; 2 closest
 *              observation; 3 empirical distribution function; 4 weighted
 *              average at (SUMW + 1) * PCT / 100; 5 empirical distribution
 *              function with averaging.
 * status  out  checked in this order: 3 N <= 0; -2 N = 1 (X(1)); -1 PCT 0
 *              or 100 within 1 eps (X(1) or X(N), before the method is
 *              looked at); 2 PCT outside [0, 100] or NaN; 1 bad METHOD;
 *              -3 method 4 with its target at or beyond SUMW; 0.
 * Result: the percentile; the system-missing value for status 1, 2, 3, -3. */
ZEVO_API double PTILE(const int32_t *n, const double *x, const double *w, const double *sumw,
                      const double *pct, const int32_t *method, int32_t *status);

/* GPTILE: the PCT-th percentile of grouped data.
 * n       in   classes; N <= 1 gives the system-missing value, status -1.
 * v, f    in   N class values (ascending) and class frequencies.
 * wb      in   FLAG <= 1: one double, the class width; FLAG > 1: FLAG
 *              ascending class boundaries, the last class open above.
 * flag    in   <= 0 class values as points (mode 1); 1 classes of width WB
 *              centred on the values (mode 2); > 1 boundaries (mode 3).
 * result  out  the percentile, or the system-missing value.
 * status  out  0; -1 N <= 1; 1 below the first class (mode 1); 2 above the
 *              last class (mode 1), or in mode 3 no class value above the
 *              last boundary. */
ZEVO_API void GPTILE(const int32_t *n, const double *pct, const double *v, const double *f,
                     const double *wb, const int32_t *flag, double *result, int32_t *status);

/* TUKYCF: Tukey's hinges. h out: H(1) lower hinge, H(2) median, H(3)
 * upper hinge. status out: 0; 1 N <= 0 (H untouched); -1 N = 1 (all
 * three X(1)). */
ZEVO_API void TUKYCF(const int32_t *n, const double *x, const double *w, const double *sumw,
                     double *h, int32_t *status);

/* BOXCFS: the box-plot statistics BOX(1..12): 1 minimum, 2 maximum,
 * 3 range, 4 median, 5 upper hinge, 6 lower hinge, 7 H-spread, 8 largest
 * value below the upper inner fence (at least the upper hinge), 9 smallest
 * value above the lower inner fence (at most the lower hinge), 10 BOX(8) -
 * BOX(9), 11 upper outer fence (hinge + 3 H-spreads), 12 lower outer fence.
 * The inner fences lie 1.5 H-spreads beyond the hinges; a value on a fence
 * is outside it; the adjacent-value search ignores the weights.
 * status out: 0; 1 N <= 0 (BOX all system-missing); -1 N = 1 (X(1), with
 * 0 for BOX(3), BOX(7), BOX(10) and BOX(11), BOX(12) system-missing). */
ZEVO_API void BOXCFS(const int32_t *n, const double *x, const double *w, const double *sumw,
                     double *box, int32_t *status);

/* ORDRNK: the rank score R(i) of each of N tie groups, F(i) the total
 * weight of group i, the groups in ascending order of their value.
 * method  in   1 lowest rank, 2 highest rank, 3 mean rank, 4 R(i) = i. A
 *              group of weight below 1 (not 1 within i eps) scores BEFORE,
 *              AFTER and BEFORE + F(i) / 2 under methods 1 to 3.
 * status  out  0; 2 N < 0; 1 bad METHOD (R untouched). */
ZEVO_API void ORDRNK(const int32_t *n, const double *f, const int32_t *method, double *r,
                     int32_t *status);

/* HSTBIN: the number, width and origin of histogram bins for N values in
 * XMIN..XMAX, at most MAXBIN bins. The width is 1, 2 or 5 times a power of
 * ten (2^m * 10^e); bin j covers [START + (j - 1) * WIDTH, START + j *
 * WIDTH), the bins centred on multiples of WIDTH (bounds rounded to the
 * nearest multiple, halves up, for negative data as for positive).
 * status  out  0; 1 N <= 0, XMIN > XMAX, an infinite or NaN bound, or
 *              MAXBIN < 11; 2 no bin count fits (neither writes NBIN,
 *              WIDTH or START);
 *              -1 one bin of width 1 (range <= 1e-8 or N = 1). */
ZEVO_API void HSTBIN(const int32_t *n, const double *xmin, const double *xmax, const int32_t *maxbin,
                     int32_t *nbin, double *width, double *start, int32_t *status);

/* ---- Test statistics and distribution functions -------------------------- */

/* LEVENE: Levene's F from G group summaries.
 * z, w, ss  in   per group: mean absolute deviation, total case weight,
 *                within-group sum of squares of the absolute deviations.
 * fval, sig out  F = (DF2 / DF1) * (B / S) and its significance SIGF; both
 *                system-missing when S = 0 (no within-group variation).
 * df1, df2  out  G - 1 and sum of W - G.
 * status    out  0; 1 G <= 1; 2 sum of W <= G (neither writes anything
 *                else). */
ZEVO_API void LEVENE(const int32_t *g, const double *z, const double *w, const double *ss,
                     double *fval, double *sig, int32_t *df1, double *df2, int32_t *status);

/* PRBCHI: P(chi-square with DF degrees of freedom <= X). 0 for X <= 1e-6
 * or DF <= 0; for DF > 30 a normal approximation (within 1e-5 of the
 * distribution function, measured);
 * for DF <= 30 exact sums for a whole DF, 1 for X >= 150, and the incomplete
 * gamma ratio for a fractional DF. */
ZEVO_API double PRBCHI(const double *x, const double *df);

/* GAMANC: the regularized lower incomplete gamma ratio P(A, X) by its power
 * series, summed from the last term down in passes of growing length until
 * two agree to 1e-10. -1 for A <= 0 or X < 0 (or NaN); 0 for X = 0; -2 when
 * more than 1000 terms would be needed at once (X >= 981). A series that has
 * not settled within 1000 terms gives its partial sum, which falls short of
 * P(A, X) for X near 1000 (callers with such X use the gamma distribution
 * functions of zevo/distributions.h). */
ZEVO_API double GAMANC(const double *a, const double *x);

/* IAT95: the two-sided 95% critical value of t with DF degrees of freedom;
 * the same routine as DTPER (zevo/distributions.h). */
ZEVO_API double IAT95(const double *df);

/* RATAPP: a fraction NUM / DEN close to X with 1 <= DEN <= DMAX.
 * tol       in   relative for a whole number or a unit fraction, absolute
 *                (|NUM / DEN - X| <= TOL) otherwise.
 * num, den  out  the fraction, with the sign of X on NUM; DEN 0 when none
 *                is close enough (NUM is then X). An infinite or NaN X, or
 *                a NaN DMAX where one is needed, gives DEN 0. */
ZEVO_API void RATAPP(const double *x, const double *tol, const double *dmax, double *num,
                     double *den);

/* NMLOOP: the number of passes of a loop from A to B in steps of STEP, with
 * a bound that grows by max(STEP, |A|, |B|) * eps each pass, so rounding of
 * the accumulated steps does not lose the last pass. 0 for A > B, STEP <= 0
 * or a NaN; 2147483647 at most (a step below the spacing of the doubles near
 * A gives min(2^31 - 1, trunc((B - A) / STEP) + 1)). */
ZEVO_API int32_t NMLOOP(const double *a, const double *b, const double *step);

/* ---- Random integers, samples and permutations --------------------------
 * Every value is drawn by IRAND with one URAND call, in the order given. */

/* IRAND: trunc((HI - LO + 1) * URAND) + LO, the range formed in 64 bits, so
 * any LO <= HI is allowed. HI < LO gives 0 and HI = LO gives LO, neither
 * drawing. */
ZEVO_API int32_t IRAND(const int32_t *lo, const int32_t *hi);

/* RANPER: permutes IV(1..N) at random (forward Fisher-Yates: for i = 1..N-1
 * IV(i) and IV(IRAND(i, N)) exchange). init in: true sets IV(i) = i first.
 * N <= 0 does nothing; N = 1 draws nothing. */
ZEVO_API void RANPER(const int32_t *n, int32_t *iv, const uint8_t *init);

/* IVRAND: K integers from LO..HI into IV(1..K).
 * repl    in   true: with replacement (K draws); false: min(K, R) distinct
 *              values, R = HI - LO + 1, by the bucket algorithm for a
 *              random subset in increasing order; IV(R+1..K) are 0.
 * sorted  in   true: ascending; false: with replacement in draw order,
 *              without replacement permuted by RANPER.
 * K <= 0 does nothing; LO = HI fills IV with LO; LO > HI leaves zeros. */
ZEVO_API void IVRAND(const int32_t *lo, const int32_t *hi, const int32_t *k, int32_t *iv,
                     const uint8_t *repl, const uint8_t *sorted);

/* IDRAND: IVRAND(LO, HI, K, ..., false, false) into K 4-byte cells taken
 * from the workspace WSP by GETMEM (unit 4).
 * spare1, spare2  not used.
 * index, got  out  the area, which the caller frees with FREMEM(INDEX, 4,
 *                  4, K, WSP); both 0 when status is 1 or K <= 0.
 * status      out  0; 1 the workspace has no K cells in one piece (nothing
 *                  stays allocated). */
ZEVO_API void IDRAND(const int32_t *lo, const int32_t *hi, const int32_t *k, const int32_t *spare1,
                     const int32_t *spare2, int32_t *index, int32_t *got, int32_t *wsp,
                     int32_t *status);

/* ---- Two-way table interpolation ----------------------------------------- */

/* INTTAB: a table T of NR x NC doubles (leading dimension NR) over
 * ascending row abscissas XR(1..NR) and column abscissas XC(1..NC), NR, NC
 * >= 1 (the order is not checked).
 * mode    in   1 RESULT := T at (U, V), XR(1) <= U <= XR(NR) and XC(1) <= V
 *              <= XC(NC); 2 RESULT := the column abscissa at which row U
 *              reaches the value V; 3 the row abscissa at which column U
 *              (XC(1) <= U <= XC(NC)) reaches V. Linear interpolation,
 *              along the rows first; the lowest crossing wins.
 * wcol, wrow  work  NC and NR doubles: row U (modes 1, 2) or column U
 *              (mode 3) interpolated.
 * flag    out  0; modes 2 and 3 with V outside the values reached: 2 when
 *              the first value is above V (RESULT the first abscissa), else
 *              1 (RESULT the last abscissa), status 0.
 * status  out  0; 1 MODE not 1..3; 2 a coordinate out of range or NaN
 *              (RESULT and the work vectors unchanged, FLAG 0). */
ZEVO_API void INTTAB(const int32_t *nr, const int32_t *nc, const double *xr, const double *xc,
                     const double *t, const int32_t *mode, const double *u, const double *v,
                     double *result, double *wcol, double *wrow, int32_t *flag, int32_t *status);

ZEVO_END_DECLS

#endif
