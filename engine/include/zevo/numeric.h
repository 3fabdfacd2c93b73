/* Numeric helpers for the procedure libraries: powers of ten and decimal
 * exponents, the day number of a date, tolerance comparisons, the first
 * significant digit and the gamma function. Every argument is passed by
 * pointer, none may be null; logical results are one byte, 1 true, 0 false.
 * The machine precision is CMNMCH.EPS and the system-missing value
 * CMNGLB.SYSMIS. */
#ifndef ZEVO_NUMERIC_H
#define ZEVO_NUMERIC_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* LPWR10: 10 to the power N.
 *
 * n  in  any value.
 *
 * Result: for 0 <= N <= 16 the exact value from a table; for N > 16 the
 * product of the squarings 10, 10^2, 10^4 ... selected by the bits of N
 * (exact up to 10^22, within a few ulps above, plus infinity from N = 309
 * on); for N < 0, 1 / LPWR10 (-N), which is 0 from N = -309 on. */
ZEVO_API double LPWR10(const int32_t *n);

/* LSCL10: X times LPWR10 (N).
 *
 * x  in  any value.
 * n  in  any value. */
ZEVO_API double LSCL10(const double *x, const int32_t *n);

/* ILOG10: the decimal exponent of X, floor(log10 X), for a positive X.
 *
 * x  in  any value.
 *
 * Result: 0 when X is below 2.2250738585072014e-308, the smallest normal
 * double (zero, negatives, denormals, not-a-number), or infinite. Otherwise X
 * is scaled by 1e16 or 1e-16 into [1, 1e16) and the exponent counted against
 * the exact powers of ten; the scaling may round, so near a power of ten the
 * result can be one off (0.05 gives -2, 999.5 gives 2, 1000 gives 3).
 * Callers that need the exact exponent check it. */
ZEVO_API int32_t ILOG10(const double *x);

/* YRMODA: the day number of a date; 15 October 1582, the first day of the
 * Gregorian calendar, is day 1.
 *
 * year    in   whole, 0 <= YEAR <= 5867441; 0 to 99 stand for 1900 to 1999.
 * month   in   whole, 1 to 13; 13 is January of the next year.
 * day     in   whole, 0 to 31; 0 is the last day of the previous month, and
 *              days beyond the month's length run on into the next month
 *              (1999, 2, 31 is 1999, 3, 3).
 * status  out  0, or 608 for an invalid date (the caller reports it).
 *
 * Result: the day number, 1 or more; CMNGLB.SYSMIS with STATUS 0 when any
 * argument is CMNGLB.SYSMIS; CMNGLB.SYSMIS with STATUS 608 when an argument
 * is out of its range or not whole, or the date falls before day 1
 * (1582, 10, 14 and any year 100 to 1581). */
ZEVO_API double YRMODA(const double *year, const double *month, const double *day,
                       int32_t *status);

/* QZRDIF: A equals B within a relative tolerance.
 *
 * a, b  in  the values compared.
 * f     in  the tolerance in units of CMNMCH.EPS; 0 asks for equality.
 *
 * Result: 1 when |A - B| is 0 or at most F * CMNMCH.EPS * max(|A|, |B|),
 * else 0. An infinity equals only itself; not-a-number equals nothing. */
ZEVO_API uint8_t QZRDIF(const double *a, const double *b, const double *f);

/* QLRINT: X is a whole number within a relative tolerance.
 *
 * x  in  the value tested.
 * f  in  as for QZRDIF.
 *
 * Result: QZRDIF (X, W, F), W the whole number nearest X, halves rounded away
 * from zero (2.5 is compared with 3); 0 for an infinite X or not-a-number. */
ZEVO_API uint8_t QLRINT(const double *x, const double *f);

/* FSTDGT: the first significant decimal digit of |X|.
 *
 * x  in  any value.
 *
 * Result: 1 to 9, the integer part of |X| / 10^ILOG10(|X|) corrected where
 * the exponent is one off; within an ulp of a power-of-ten multiple (1e-307
 * is the double 9.99...e-308) it may be the digit on either side. 0 when X
 * is 0, infinite or not-a-number. */
ZEVO_API int32_t FSTDGT(const double *x);

/* GAMAF: the gamma function or its logarithm, by Stirling's series with five
 * terms after raising the argument to 8 or more (relative error below 3e-13).
 *
 * x     in  the argument.
 * mode  in  0: the gamma function; any other value: its natural logarithm.
 *
 * Result: gamma(X) or log gamma(X). For MODE 0 and X above 88 the result is
 * exp(88) (about 1.65e38), not gamma(X). For X <= 0 the result is -1 in
 * either mode. */
ZEVO_API double GAMAF(const double *x, const int32_t *mode);

ZEVO_END_DECLS

#endif
