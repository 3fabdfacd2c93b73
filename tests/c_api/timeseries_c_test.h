/* What the front end of timeseries_c_test.c offers the procedure library
 * of timeseries_library.cc, which runs inside its session. */
#ifndef TIMESERIES_C_TEST_H
#define TIMESERIES_C_TEST_H

#include "c_front_end_library.h"

/* Cases the library runs, one per SEASON command of the job. */
#define TS_CTEST_CASES 23

#endif
