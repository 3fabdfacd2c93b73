/* What the front end of timeseries_c_test.c offers the procedure library
 * of timeseries_library.cc, which runs inside its session. */
#ifndef TIMESERIES_C_TEST_H
#define TIMESERIES_C_TEST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Cases the library runs, one per SEASON command of the job. */
#define TS_CTEST_CASES 23

void ctest_check(int ok, const char *what);
int ctest_take_messages(int32_t *numbers, int max);
void ctest_case_done(int number);
const char *ctest_take_transcript(void);

#ifdef __cplusplus
}
#endif

#endif
