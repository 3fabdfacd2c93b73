/* The time-series parsers and the checking read from outside, as a
 * procedure library calls them: this program is the front end of a session
 * whose SEASON commands run the procedure library timeseries_library.cc
 * (libzevowsea.so, found through ZEVO_LIBRARY_PATH). The library makes the
 * calls and checks what they return; the message numbers they report reach
 * this front end on the listing, and the library takes them from here. */
#include <stddef.h>

#include "c_front_end.h"
#include "timeseries_c_test.h"

/* The job. Each SEASON line is one case of the library, in this order. */
static const char *const lines[] = {
    "DATA LIST FREE / YEAR_ MONTH_ X G.",
    "BEGIN DATA",
    "1990 11 1 1 1990 12 2 1 1991 1 3 1",
    "1991 2 4 2 1991 3 . 2 1991 4 6 2",
    "END DATA.",
    "SEASON / A.",
    "SEASON ALL NOSUCH.",
    "SEASON DEFAULTSX GAMMA.",
    "SEASON.",
    "SEASON 'abcdefghijk'.",
    "SEASON 3.",
    "SEASON COEFF FIT.",
    "SEASON FIT.",
    "SEASON 3*2 7.",
    "SEASON 1.5.",
    "SEASON 101*1.",
    "SEASON 1.5 2*0.25 -3.",
    "SEASON YEAR 1990 MONTH 7.",
    "SEASON YEAR = 1990 MONTH = 7.",
    "SEASON WEEK 3.",
    "SEASON.",
    "SEASON.",
    "SPLIT FILE BY G.",
    "SEASON.",
    "SEASON.",
    "SEASON.",
    "SPLIT FILE OFF.",
    "COMPUTE Y = X.",
    "SEASON.",
    "SEASON.",
    "DATA LIST FREE / YEAR_ X.",
    "BEGIN DATA",
    "END DATA.",
    "SEASON.",
};

int main(void) {
  return ctest_run_session(lines, (int)(sizeof lines / sizeof lines[0]), TS_CTEST_CASES, NULL);
}
