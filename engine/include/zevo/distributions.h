/* Distribution routines of the case pass that the procedure libraries call.
 * Every argument is passed by pointer and none may be null. Unusable input
 * is reported only by the value returned, never through ERROR. */
#ifndef ZEVO_DISTRIBUTIONS_H
#define ZEVO_DISTRIBUTIONS_H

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

ZEVO_END_DECLS

#endif
