/* The C front end both C-interface tests run: a session over the lines of a
 * job, with the checks, message numbers and finished cases its procedure
 * library reports back through the exported ctest_* routines. */
#ifndef C_FRONT_END_H
#define C_FRONT_END_H

#include <stdint.h>

/* Called for every message the engine puts, before the front end's own
 * handling; may be NULL. */
typedef void (*ctest_put_hook)(int32_t type, int32_t length, const void *data);

/* The console lines since the last call, each ended by a newline. */
const char *ctest_take_transcript(void);

/* Runs the session over the COUNT lines of LINES, then checks that the
 * library finished CASES cases; prints the totals and returns the exit
 * status (0 when every check passed; the transcript goes to standard error
 * otherwise). */
int ctest_run_session(const char *const *lines, int count, int cases, ctest_put_hook hook);

#endif
