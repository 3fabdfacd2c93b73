/* Table panels, statistics output, chart files, character plots and SYLK
 * files from C, as a procedure library calls them: this program is the
 * front end of a session whose GRAPH commands run the procedure library
 * charts_c_library.c (libzevowgra.so, found through ZEVO_LIBRARY_PATH). The
 * library makes the calls and checks what they return and what reached the
 * listing and this front end (charts_c_test.h). */
#include <stdio.h>
#include <string.h>

#include "c_front_end.h"
#include "charts_c_test.h"
#include "zevo/frontend_link.h"

static const char *const lines[] = {
    "DATA LIST FREE / X Y.", "BEGIN DATA", "1 2 2 4 3 6 4 8", "END DATA",
    "SET WIDTH=80.", "GRAPH.", "GRAPH.", "SET WIDTH=132.", "GRAPH.", "SET WIDTH=80.",
    "GRAPH.",        "GRAPH.", "GRAPH.", "GRAPH.", "PLOT Y WITH X.", "GRAPH.",
    "GRAPH.",        "NUMERIC LONGNAME ABC FIVEL L.", "STRING S (A20).", "VALUE LABELS X 1 'one'.", "GRAPH.",
    "SPLIT FILE BY X.", "GRAPH.", "SPLIT FILE BY X Y.", "GRAPH.", "COMPUTE S = 'ABCDEFGHIJKLMNOPQRST'.",
    "SPLIT FILE BY ABC S.", "GRAPH.",
};

static char chart_name[512];
static int charts_sent;

const char *ctest_take_listing(void) { return ctest_take_transcript(); }

const char *ctest_take_chart(int *count) {
  static char name[512];
  strcpy(name, chart_name);
  *count = charts_sent;
  chart_name[0] = '\0';
  charts_sent = 0;
  return name;
}

/* The name of each chart the engine announces. */
static void note_chart(int32_t type, int32_t length, const void *data) {
  if (type == IPCT_CHART && data && length >= 0 && (size_t)length < sizeof chart_name) {
    memcpy(chart_name, data, (size_t)length);
    chart_name[length] = '\0';
    ++charts_sent;
  }
}

int main(void) {
  remove("ZEVO.SLK");
  const int status = ctest_run_session(lines, (int)(sizeof lines / sizeof lines[0]), CTEST_CASES, note_chart);
  remove("ZEVO.SLK");
  return status;
}
