/* The case pass of procedure libraries, model names and new series from
 * outside, as a procedure library calls them: this program is the front
 * end of a session whose X11ARIMA commands run the procedure library
 * series_library.cc (libzevowx11.so, found through ZEVO_LIBRARY_PATH),
 * which makes the calls and checks what they return. */
#include <stddef.h>

#include "c_front_end.h"
#include "series_c_test.h"

/* The job. Each X11ARIMA line is one case of the library, in this order. */
static const char *const lines[] = {
    "DATA LIST FREE / SALES COST G.",
    "BEGIN DATA",
    "1 10 1 2 20 1 3 30 1",
    "4 40 2 5 50 2 6 60 2",
    "END DATA.",
    "X11ARIMA.",
    "X11ARIMA.",
    "SPLIT FILE BY G.",
    "X11ARIMA.",
    "DATA LIST FREE / SALES F.",
    "BEGIN DATA",
    "1 1 2 0 3 1",
    "END DATA.",
    "FILTER BY F.",
    "X11ARIMA.",
    "X11ARIMA.",
    "DATA LIST FREE / SALES (F8.0) NM (A16) COST PRICE (2F8.0).",
    "BEGIN DATA",
    "1 A 2 3 4 B 5 6",
    "END DATA.",
    "X11ARIMA.",
};

int main(void) {
  return ctest_run_session(lines, (int)(sizeof lines / sizeof lines[0]), SERIES_CTEST_CASES, NULL);
}
