/* Keyed cell tables from C, as a procedure library uses them: this program
 * is the front end of a session whose REPORT commands run the procedure
 * library tables_c_library.c (libzevowrep.so, found through
 * ZEVO_LIBRARY_PATH). The library reads the statistic catalogue against the
 * session's dictionary, builds specification runs, accumulates cases and
 * reads the cells back (tables_c_test.h). */
#include <stddef.h>

#include "c_front_end.h"
#include "tables_c_test.h"

/* X is entry 1, S8 entry 2, S9 entries 3-4, S20 entries 5-7, G entry 8. */
static const char *const lines[] = {
    "DATA LIST FREE / X (F8.0) S8 (A8) S9 (A9) S20 (A20) G (F8.0).", "BEGIN DATA", "1 A B C 1", "END DATA",
    "REPORT.", "REPORT.", "REPORT.", "REPORT.", "REPORT.",
};

int main(void) {
  return ctest_run_session(lines, (int)(sizeof lines / sizeof lines[0]), CTEST_CASES, NULL);
}
