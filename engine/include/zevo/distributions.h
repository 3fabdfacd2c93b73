/* Distribution routines of the case pass that the procedure libraries call.
 * Every argument is passed by pointer and none may be null. Unusable input
 * is reported only by the value returned, never through ERROR. */
#ifndef ZEVO_DISTRIBUTIONS_H
#define ZEVO_DISTRIBUTIONS_H

#include <stdint.h>

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* PROBIT: the inverse of the standard normal distribution function.
 *
 * p  in  a probability; meaningful in the open interval (0, 1).
 *
 * Result: the z with Phi(z) = P, to an absolute error of about 1e-7; the
 * system-missing value (CMNGLB.SYSMIS) when P <= 0 or P >= 1, with no
 * message. PROBIT(0.5) is 0 within 1e-6 and PROBIT(1 - P) = -PROBIT(P). */
ZEVO_API double PROBIT(const double *p);

/* URAND: the uniform random number generator; every random value of the
 * system comes from it, so a run repeats exactly from the same seed (SET
 * SEED; 2000000 at session start).
 *
 * unused  in  never read; callers pass an int32 0 or 1.
 *
 * Result: the next value of the multiplicative congruential generator
 * seed := seed x 397204094 mod 2147483647, as seed / 2^31. With the seed in
 * 1 .. 2147483646 (SET SEED keeps it there) the result lies strictly in
 * (0, 1), at most 2147483646 / 2^31. Advances the seed one step. */
ZEVO_API double URAND(const int32_t *unused);

/* NRAND: a normal random deviate of mean 0.
 *
 * s  in  the standard deviation; any value (0 gives 0 after the draws).
 *
 * Result: S times a standard normal deviate by the Kinderman-Ramage method,
 * computed in single precision; only the product with S is double. Draws a
 * varying number of URAND values (2, or 1 + 2k). */
ZEVO_API double NRAND(const double *s);

/* RSELCT: one step of reservoir sampling: keeps a random sample of N cases
 * from a stream of unknown length. The caller keeps the N slots.
 *
 * k        in/out  cases seen so far, 0 before the first case; incremented.
 * n        in      the sample size; N <= 0 keeps no case.
 * slot     out     1 .. N: the slot the current case goes to (for a case
 *                  beyond the first N, the kept case it replaces); 0: the
 *                  case is not kept.
 * replace  in      1: cases beyond the first N may replace kept ones (each
 *                  is kept with probability N / K and then draws its slot);
 *                  0: exactly the first N cases are kept, with no draw.
 * full     out     1 exactly on the first call after the reservoir has
 *                  filled (K = N on entry), else 0. */
ZEVO_API void RSELCT(int32_t *k, const int32_t *n, int32_t *slot, const uint8_t *replace,
                     uint8_t *full);

/* ---- Probability kernels ------------------------------------------------
 * PRBNRM: the standard normal distribution function Phi(Z).
 *
 * z  in  any double.
 *
 * Result: Phi(Z) from six local polynomials, within about 6e-11 of Phi;
 * exactly 1 for Z above 6.5337 and exactly 0 below -6.5337. PRBNRM(0) is
 * 0.5 + 2.4e-12. A NaN gives NaN. */
ZEVO_API double PRBNRM(const double *z);

/* CDFBET: the regularised incomplete beta ratio I_X(A, B) by its power
 * series.
 *
 * x    in   the point; X <= 0 gives 0 and X >= 1 gives 1.
 * a, b in   the shapes, > 0.
 * ier  out  0 success; 1 A <= 0, B <= 0 or an argument NaN; 2 the series
 *           diverged, ran to 6,000,000 terms or its scaling left [0, 1].
 *
 * Result: I_X(A, B), or the system-missing value when IER > 0. */
ZEVO_API double CDFBET(const double *x, const double *a, const double *b, int32_t *ier);

/* ---- Distribution functions --------------------------------------------
 * CDFF: the F distribution function P(F(DF1, DF2) <= X).
 *
 * x         in   the point; X <= 0 gives 0.
 * df1, df2  in   degrees of freedom, > 0. A whole DF1 within the int32 range
 *                goes through DSIGF (so the normal approximation of DSIGF
 *                where it applies), any other through CDFBET.
 * ier       out  0 success; 1 DF1 <= 0 or DF2 <= 0 (NaN included); 2 the
 *                incomplete beta series failed.
 *
 * Result: the probability, or the system-missing value when IER > 0. */
ZEVO_API double CDFF(const double *x, const double *df1, const double *df2, int32_t *ier);

/* IDFT: the P quantile of t with DF degrees of freedom.
 *
 * p    in   the probability, 0 < P < 1; P = 0.5 gives 0.
 * df   in   degrees of freedom, > 0. From DF = 1e5 on the quantile is
 *           z + (z^3 + z) / (4 DF) with z = PROBIT(P); below, it comes from
 *           the inverse beta of the two-tailed probability.
 * ier  out  0 success; 1 P <= 0, P >= 1 or DF <= 0 (NaN included); 2 the
 *           inverse beta or PROBIT failed.
 *
 * Result: the quantile (IDFT(1 - P) = -IDFT(P)), or the system-missing
 * value when IER > 0. */
ZEVO_API double IDFT(const double *p, const double *df, int32_t *ier);

/* ---- Normal and t significance and percentage points ---------------------
 * CDFNRM: Phi(Z) by the six-term rational handbook form; error about
 * 1.5e-7 (CDFNRM(1.96) = 0.97500198). |Z| above 14.142136 is taken at
 * 14.142136. A NaN gives NaN. */
ZEVO_API double CDFNRM(const double *z);
/* SIGNRM: the one tail P(N(0,1) <= -|Z|) as CDFNRM(-|Z|) rounded to float. */
ZEVO_API float SIGNRM(const double *z);
/* DSIGNR: the same tail as PRBNRM(-|Z|), the more accurate method. */
ZEVO_API double DSIGNR(const double *z);

/* SIGT, DSIGT: the two-tailed significance P(|t_DF| >= |T|).
 *
 * t   in  the statistic, any double.
 * df  in  degrees of freedom, > 0; a fractional DF up to 31 goes through
 *         SIGF/DSIGF (F = T^2 with 1 and DF df), a whole DF up to 30 takes
 *         the exact finite series, a larger DF the asymptotic series (with
 *         DF at most 1e6 and |T| at most 10).
 *
 * Result: the significance; 1.0 for DF <= 0, for DF > 30 with |T| < 5e-5,
 * and for a NaN argument. SIGT is computed in double and rounded to float,
 * with the float normal tail SIGNRM; DSIGT keeps double and uses DSIGNR. */
ZEVO_API float SIGT(const double *t, const double *df);
ZEVO_API double DSIGT(const double *t, const double *df);

/* ASIGT: the t >= 0 whose two-tailed significance with N df is P (Hill's
 * approximation; exact for N = 1 and 2 up to its single-precision pi/2).
 *
 * p  in  the probability, 0 < P < 1.
 * n  in  degrees of freedom, >= 1.
 *
 * Result: t; -99.0 for N < 1, P <= 0, P >= 1 or a NaN P. */
ZEVO_API double ASIGT(const double *p, const int32_t *n);

/* CNPER: the P quantile of N(0,1) (Odeh and Evans' rational form, error
 * about 1.5e-8 before the rounding to float).
 *
 * p  in  a probability.
 *
 * Result: the quantile; 0.0 for P = 0.5, for P below 1e-20 or above
 * 1 - 1e-20 (so for P outside [0, 1]) and for a NaN P. */
ZEVO_API float CNPER(const double *p);

/* DTPER: the 95% two-sided critical value of t with DF degrees of freedom:
 * a polynomial in 1/DF for DF > 4, the tabled 12.7062, 4.3027, 3.1824 and
 * 2.7764 for DF truncated to 1 ... 4, and 0.0 for DF < 1 or a NaN DF. */
ZEVO_API double DTPER(const double *df);

/* ---- Log gamma, incomplete beta and inverse beta -------------------------
 * DLGAMA: ln Gamma(X) by Stirling's series, good to about 2e-11.
 * X <= 1e-35 (zero, negatives and NaN included) gives the value at 1e-35,
 * about 80.59; X >= 1e10 gives x (ln x - 1) with x = min(X, 1e30). */
ZEVO_API double DLGAMA(const double *x);

/* CDBETA: I_X(A, B) by its continued fraction (at most 51 failed cycles;
 * the last estimate stands then).
 *
 * Result: -1.0 for X <= 0, A <= 0 or B <= 0 (NaN included); 1.0 for
 * X >= 1. */
ZEVO_API double CDBETA(const double *x, const double *a, const double *b);

/* BETINV: the x in [0, 1] with I_x(A, B) = P (at most 50 Newton steps).
 *
 * p     in  the probability, 0 <= P <= 1. P = 0 gives 0.0 and P = 1 gives
 *           1.0 whatever A and B are.
 * a, b  in  the shapes, > 0; B / A <= 1e-5 gives 1.0.
 *
 * Result: x; -1.0 for A <= 0, B <= 0, P outside [0, 1] (NaN included) or a
 * failed incomplete beta; A / (A + B) when an exponent passes 709. */
ZEVO_API double BETINV(const double *p, const double *a, const double *b);

/* DTINVR: the t >= 0 with P(|t_DF| <= t) = P; -1.0 for DF <= 0, P outside
 * [0, 1] or an inverse beta outside [0, 1) (so also for P = 1). */
ZEVO_API double DTINVR(const double *p, const double *df);

/* DFINVR: the P quantile of F(DF1, DF2); -1.0 for DF1 <= 0, DF2 <= 0 or P
 * outside [0, 1]; an inverse beta outside [0, 1) is returned as it is
 * (-1.0 for its failure, 1.0 for P = 1 or a tiny DF2 / DF1). */
ZEVO_API double DFINVR(const double *p, const double *df1, const double *df2);

/* ---- F and chi-square significance ---------------------------------------
 * SIGF, DSIGF: the significance P(F(N1, DF2) >= F).
 *
 * f    in  the statistic.
 * n1   in  numerator df, >= 1.
 * df2  in  denominator df, > 0. N1 = 1 with a whole DF2 goes to SIGT/DSIGT
 *          with sqrt(F).
 *
 * Result: the significance from a finite beta sum, or from a Peizer-Pratt
 * normal approximation when both half-df are at least 10 or one passes 1000
 * with the other at least 3; 1.0 for F <= eps, N1 <= 0 or DF2 <= eps (NaN
 * included). Shortcut: when both half-df are at least 10 and F > 12 the
 * answer is 0.0 at once. A half-df above 1000 beside one below 3 is taken
 * as 1000. SIGF rounds to float; DSIGF keeps double. */
ZEVO_API float SIGF(const double *f, const int32_t *n1, const double *df2);
ZEVO_API double DSIGF(const double *f, const int32_t *n1, const double *df2);

/* DSIGFR: P(F(DF1, DF2) >= F) for real df through CDBETA; -1.0 for
 * DF1 <= 0 or DF2 <= 0 (NaN included); F <= 0 gives 1.0. */
ZEVO_API double DSIGFR(const double *f, const double *df1, const double *df2);

/* SIGCHI, DSIGCH: the significance P(chi2_N >= X): the closed forms for
 * N <= 30 (0.0 for X >= 150), a normal approximation above.
 *
 * x  in  the statistic; X <= 1e-6 (or NaN) gives 1.0.
 * n  in  degrees of freedom; N < 1 gives 1.0.
 *
 * SIGCHI uses the float tail SIGNRM and rounds to float; DSIGCH keeps
 * double and uses DSIGNR. */
ZEVO_API float SIGCHI(const double *x, const int32_t *n);
ZEVO_API double DSIGCH(const double *x, const int32_t *n);

/* ---- Noncentral F cumulative probability ---------------------------------
 * DSGFNE: P(F' <= F) for the noncentral F(DF1, DF2, LAMBDA) by the Poisson
 * mixture of central tails (up to 200 terms, relative change 1e-6).
 *
 * f          in      the point.
 * df1, df2   in      degrees of freedom, > 0.
 * lambda     in      the noncentrality, >= 0; 0 gives 1 - DSIGFR(F, DF1, DF2).
 * flag       in/out  set to 1 when the answer is DSGFNA's value (no
 *                    convergence within 200 terms, or LAMBDA above about
 *                    1416 where e^(-LAMBDA/2) underflows); otherwise left
 *                    as it was, so the caller clears it first.
 *
 * Result: the probability; -1.0 for LAMBDA < 0, DF1 <= 0, DF2 <= 0 (NaN
 * included) or an unusable central tail. A central tail of 0 (F far out)
 * is summed like any other and gives about 1. */
ZEVO_API double DSGFNE(const double *f, const double *df1, const double *df2,
                       const double *lambda, uint8_t *flag);

/* DSGFNA: the Edgeworth-corrected cube-root normal approximation of the same
 * probability, within [0, 1]; 1.0 for DF1 + LAMBDA = 0, for LAMBDA /
 * (DF1 + LAMBDA) <= 2.82e-103 (so LAMBDA = 0) and for a NaN argument. */
ZEVO_API double DSGFNA(const double *f, const double *df1, const double *df2,
                       const double *lambda);

/* ---- Fisher's exact test --------------------------------------------------
 * SIGFSH: Fisher's exact probabilities of the 2 x 2 table (N11 N12 / N21 N22).
 *
 * n11, n12, n21, n22  in   the counts by rows, >= 0.
 * p1                  out  the one-tailed probability: the observed table
 *                          and those more extreme in its direction.
 * p2                  out  the two-tailed probability: P1 plus the tables of
 *                          the other tail no more probable than the observed
 *                          one (within the relative precision, taken as an
 *                          absolute margin).
 *
 * The empty table, and a table with any negative count, gives P1 = P2 = 1.0
 * without reading further. Totals below 30 use a factorial table, larger
 * ones a product of ratios (the total formed in 64 bits). */
ZEVO_API void SIGFSH(const int32_t *n11, const int32_t *n12, const int32_t *n21,
                     const int32_t *n22, double *p1, double *p2);

/* ---- Prime below a bound and strided dot product -------------------------
 * BIGPRM: an odd number close to and not above N, prime whenever N allows:
 * m = N (N - 1 when N is even); m itself above 66049 (untested) and for
 * m <= 11 (7 for m = 9); below 211 the table prime before the first table
 * prime >= m (so a prime m is passed over: BIGPRM(13) = 11), 199 for
 * 199 < m <= 210; up to 66049 the first prime found downward from the
 * largest number below m that is prime to 210, or from m when m leaves 1
 * on division by 210 (BIGPRM(211) = 211). */
ZEVO_API int32_t BIGPRM(const int32_t *n);

/* DOTP: S + sum over i = 0 ... N - 1 of X(1 + i INCX) Y(1 + i INCY).
 *
 * s           in  the start value.
 * x, y        in  the vectors; the walk starts at the element passed, and a
 *                 negative increment walks backward from it (an increment
 *                 of 0 reuses the one element).
 * incx, incy  in  the strides, any int32.
 * n           in  the count; N < 1 returns S.
 *
 * Each product and add is formed in extended precision and the running
 * sum stored as a double after every step. */
ZEVO_API double DOTP(const double *s, const double *x, const int32_t *incx, const int32_t *n,
                     const double *y, const int32_t *incy);

ZEVO_END_DECLS

#endif
