/* What the front end of series_c_test.c offers the procedure library of
 * series_library.cc, which runs inside its session. */
#ifndef SERIES_C_TEST_H
#define SERIES_C_TEST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Cases the library runs, one per X11ARIMA command of the job. */
#define SERIES_CTEST_CASES 6

void ctest_check(int ok, const char *what);
int ctest_take_messages(int32_t *numbers, int max);
void ctest_case_done(int number);
const char *ctest_take_transcript(void);

#ifdef __cplusplus
}
#endif

#endif
