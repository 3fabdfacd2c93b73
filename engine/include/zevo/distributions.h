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

ZEVO_END_DECLS

#endif
