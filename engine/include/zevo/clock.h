/* The job clock, the date and time texts, and the math-error hooks of the
 * engine ZEVOKERN. Times are read from the platform's time of day; texts
 * are passed as a pointer followed by their size by value. */
#ifndef ZEVO_CLOCK_H
#define ZEVO_CLOCK_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* MSCLCK: the time base: (seconds since 1970 modulo 86400) * 1000 plus the
 * milliseconds of the current second. */
ZEVO_API int32_t MSCLCK(void);

/* TIMSET: takes both stamps of the job clock. x  in  not used; may be null. */
ZEVO_API void TIMSET(int32_t *x);

/* TIMTOT: milliseconds since the two stamps.
 * t1, t2  out  the time base minus the first and the second stamp; a
 *              negative difference (midnight passed) has 86400000 added. */
ZEVO_API void TIMTOT(int32_t *t1, int32_t *t2);

/* CCLOCK: the local date and time as texts.
 * date  out  "dd Mon yy" (day, English month abbreviation, year mod 100),
 *            9 characters, cut or blank-filled to DATE_SIZE.
 * time  out  "hh:mm:ss", 8 characters, cut or blank-filled to TIME_SIZE. */
ZEVO_API void CCLOCK(char *date, int32_t date_size, char *time, int32_t time_size);

/* BCLOCK: the local date and time as numbers.
 * date  out  3 int32: day, month 1..12, year - 1900.
 * time  out  3 int32: hour, minute, second. */
ZEVO_API void BCLOCK(int32_t *date, int32_t *time);

/* MSMERR: reports a failed math function and ends the run.
 * kind  in  the condition 1..6 (texts 401 to 406 of the front end; any
 *           other value text 407), shown with its code.
 * name  in  the function's name; at most its first 15 characters shown.
 * The line (format: text 400 of the front end, else the engine's own) is
 * printed on output unit 2, then ERROR 9025 at level 5. */
ZEVO_API void MSMERR(const int32_t *kind, const char *name, int32_t name_size);

/* FMATHERRQQ: the run time's hook for intrinsic math functions.
 * name    in   the function's name.
 * info    in   two int16: the error code and a second code word.
 * result  out  always 1.
 * Tolerated (no report, the run time's result stands): the second code 2,
 * the name exactly "exp", "log", "log10", "sign", "sqrt" or "** ", and an
 * error code 201 to 203. Otherwise MSMERR with the error code - 200. */
ZEVO_API void FMATHERRQQ(const char *name, int32_t name_size, const int16_t *info,
                         int32_t *result);

/* The record the run time's library hook receives. */
typedef struct zevo_math_exception {
  int16_t type;      /* 1 domain, 2 singularity, 3 overflow, others */
  const char *name;  /* the function's name, NUL-terminated */
  double arg1;
  double arg2;
  double retval;
} zevo_math_exception;

/* _MATHERR, __MATHERR: the run time's hook for library math functions.
 * e  in/out  unless the name is "xxx" with type 1, 2 or 3, MSMERR(type,
 *            name). Then type 1 or 2: RETVAL := the indefinite quiet NaN
 *            (bits FFF8000000000000); type 3: +infinity when RETVAL >= 0,
 *            else -infinity; other types keep RETVAL.
 * Result: 1 (handled). */
ZEVO_API int32_t _MATHERR(zevo_math_exception *e);
ZEVO_API int32_t __MATHERR(zevo_math_exception *e);

/* MSFPEH: reports a floating-point exception and ends the run.
 * signal   in  the signal number (not used).
 * subcode  in  129 invalid, 130 denormal, 131 zero divide, 132 overflow,
 *              133 underflow, 134 inexact, 135 unemulated, 136 square root
 *              of a negative number, 138 stack overflow, 139 stack
 *              underflow, 140 explicitly raised; other values "unknown".
 * The line (format: text 410 of the front end, else the engine's own; the
 * exception's text 411 to 422) with the status word is printed on output
 * unit 2, then ERROR 9027 (subcode 138), 9028 (139) or 9026 at level 5. */
ZEVO_API void MSFPEH(const int32_t *signal, const int32_t *subcode);

/* FCWGET: the floating-point control word, in the coprocessor's layout:
 * bits 0-5 the exception masks (always all set: exceptions stay masked),
 * bits 8-9 precision control (3, double), bits 10-11 rounding control (0 to
 * nearest, 1 down, 2 up, 3 toward zero), bit 12 infinity control (0).
 *
 * FCWSET: sets the control word from WORD under the mask 0x1F3F. Only the
 * rounding control takes effect: exceptions stay masked and arithmetic
 * stays in double precision whatever WORD asks, so that no computation
 * traps or loses precision behind the engine's back.
 * word  in  the control word wanted. */
ZEVO_API int32_t FCWGET(void);
ZEVO_API void FCWSET(const int32_t *word);

ZEVO_END_DECLS

#endif /* ZEVO_CLOCK_H */
