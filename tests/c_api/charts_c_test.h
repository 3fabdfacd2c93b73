/* What the front end of charts_c_test.c offers the procedure library of
 * charts_c_library.c, which runs inside its session. */
#ifndef CHARTS_C_TEST_H
#define CHARTS_C_TEST_H

#include <stdint.h>

/* Cases the library runs, one per GRAPH command of the job. */
#define CTEST_CASES 13

/* Counts a check; a failed one is named on standard error. */
void ctest_check(int ok, const char *what);
/* The listing lines since the last call, each ended by a newline. */
const char *ctest_take_listing(void);
/* The numbers of the messages listed since the last call, up to MAX. */
int ctest_take_messages(int32_t *numbers, int max);
/* The name sent with the last IPCT_CHART since the last call ("" none) and
 * how many were sent. */
const char *ctest_take_chart(int *count);
/* The library finished case NUMBER. */
void ctest_case_done(int number);

#endif
