/* What the front end of tables_c_test.c offers the procedure library of
 * tables_c_library.c, which runs inside its session. */
#ifndef TABLES_C_TEST_H
#define TABLES_C_TEST_H

#include <stdint.h>

/* Cases the library runs, one per REPORT command of the job. */
#define CTEST_CASES 5

/* Counts a check; a failed one is named on standard error. */
void ctest_check(int ok, const char *what);
/* The numbers of the messages listed since the last call, up to MAX. */
int ctest_take_messages(int32_t *numbers, int max);
/* The library finished case NUMBER. */
void ctest_case_done(int number);

#endif
