/* The list and keyword parsers from C, as a procedure library calls them:
 * this program is the front end of a session whose ONEWAY commands run the
 * procedure library parsers_c_library.c (libzevowone.so, found through
 * ZEVO_LIBRARY_PATH). The library makes the parser calls and checks what
 * they return; the message numbers they report reach this front end on the
 * listing, and the library takes them from here (parsers_c_test.h). */
#include <stddef.h>

#include "c_front_end.h"
#include "parsers_c_test.h"

/* The job. Each ONEWAY line is one case of the library, in this order. */
static const char *const lines[] = {
    "DATA LIST / AA 1 BB 2-11 (A) CC 12 TABLE 13 X 14 Y 15.",
    "BEGIN DATA",
    "1abcdefghij2345",
    "END DATA",
    "ONEWAY CC TO AA.",
    "ONEWAY AA TO CC.",
    "ONEWAY.",
    "ONEWAY AA BB CC TABLE.",
    "ONEWAY AA NOSUCH.",
    "ONEWAY AA, Y.",
    "ONEWAY 3 * 5 2.5 * 1.",
    "ONEWAY 1 2 3 * 4 /.",
    "ONEWAY ( LO , 5 ) ( 5 , 1 ) ( 1 THRU 5 ).",
    "ONEWAY TAB = 5 XYZ ( 1 2 ).",
    "ONEWAY TABLE OUTFILE = F.",
    "ONEWAY KEY = - 2 / STOP = 1.",
    "ONEWAY.",
    "STATISTICS 31 2.5 MEAN.",
    "OPTIONS ALL 3.",
    "ONEWAY TABLE = X.",
    "ONEWAY TABLE X Y.",
    "ONEWAY / TABLE X Y.",
    "ONEWAY / / .",
    "ONEWAY Y TO AA CC.",
    "ONEWAY ALL.",
    "ONEWAY STATISTICS / MISSING = INCLUDE EXCLUDE / STATISTICS ALL.",
    "ONEWAY KEY = + X.",
    "ONEWAY MISSING ( ) TABLE = 7 TABLE 8.",
    "DATA LIST / ROWTYPE_ 1-8 (A) VARNAME_ 9-16 (A) V1 17 V2 18.",
    "BEGIN DATA",
    "CORR    V1      12",
    "END DATA",
    "ONEWAY ALL.",
    "ONEWAY ALL.",
};

int main(void) {
  return ctest_run_session(lines, (int)(sizeof lines / sizeof lines[0]), CTEST_CASES, NULL);
}
