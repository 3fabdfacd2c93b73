/* What the front end of series_c_test.c offers the procedure library of
 * series_library.cc, which runs inside its session. */
#ifndef SERIES_C_TEST_H
#define SERIES_C_TEST_H

#include "c_front_end_library.h"

/* Cases the library runs, one per X11ARIMA command of the job. */
#define SERIES_CTEST_CASES 6

#endif
