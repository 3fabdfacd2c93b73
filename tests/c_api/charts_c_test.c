/* Table panels, statistics output, chart files, character plots and SYLK
 * files from C, as a procedure library calls them: this program is the
 * front end of a session whose GRAPH commands run the procedure library
 * charts_c_library.c (libzevowgra.so, found through ZEVO_LIBRARY_PATH). The
 * library makes the calls and checks what they return and what reached the
 * listing and this front end (charts_c_test.h). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "charts_c_test.h"
#include "zevo/frontend_link.h"
#include "zevo/session.h"

static const char *const lines[] = {
    "DATA LIST FREE / X Y.", "BEGIN DATA", "1 2 2 4 3 6 4 8", "END DATA",
    "SET WIDTH=80.", "GRAPH.", "GRAPH.", "SET WIDTH=132.", "GRAPH.", "SET WIDTH=80.",
    "GRAPH.",        "GRAPH.", "GRAPH.", "GRAPH.", "PLOT Y WITH X.", "GRAPH.",
    "GRAPH.",        "NUMERIC LONGNAME ABC FIVEL L.", "STRING S (A20).", "VALUE LABELS X 1 'one'.", "GRAPH.",
    "SPLIT FILE BY X.", "GRAPH.", "SPLIT FILE BY X Y.", "GRAPH.", "COMPUTE S = 'ABCDEFGHIJKLMNOPQRST'.",
    "SPLIT FILE BY ABC S.", "GRAPH.",
};
static int next_line;

#define MAX_NUMBERS 64
static int32_t numbers[MAX_NUMBERS];
static int number_count;
static int failures;
static int checks;
static int cases_done;

static char listing[1 << 16];
static size_t listing_used;
static char taken[1 << 16];
static char chart_name[512];
static int charts_sent;

void ctest_check(int ok, const char *what) {
  ++checks;
  if (!ok) {
    ++failures;
    fprintf(stderr, "FAILED: %s\n", what);
  }
}

const char *ctest_take_listing(void) {
  memcpy(taken, listing, listing_used);
  taken[listing_used] = '\0';
  listing_used = 0;
  if (getenv("CTEST_SHOW")) fprintf(stderr, "----\n%s", taken);
  return taken;
}

int ctest_take_messages(int32_t *out, int max) {
  int n = number_count < max ? number_count : max;
  memcpy(out, numbers, (size_t)n * sizeof *out);
  number_count = 0;
  return n;
}

const char *ctest_take_chart(int *count) {
  static char name[512];
  strcpy(name, chart_name);
  *count = charts_sent;
  chart_name[0] = '\0';
  charts_sent = 0;
  return name;
}

void ctest_case_done(int number) { cases_done = number; }

static void note_message(const char *text) {
  static const char *const heads[] = {">Error # ", ">Warning # ", ">Note # "};
  for (int i = 0; i < 3; ++i) {
    size_t n = strlen(heads[i]);
    if (strncmp(text, heads[i], n) == 0 && number_count < MAX_NUMBERS)
      numbers[number_count++] = (int32_t)atoi(text + n);
  }
}

static int32_t on_get(int32_t *type, int32_t *length, void *buffer, int32_t *extra) {
  (void)extra;
  *length = 0;
  if (*type == IPCT_SYNCACK) return 0;
  if (*type != IPCT_LINE || next_line >= (int)(sizeof lines / sizeof lines[0])) return 1;
  size_t n = strlen(lines[next_line]);
  memcpy(buffer, lines[next_line++], n);
  *length = (int32_t)n;
  return 0;
}

static int32_t on_put(int32_t *type, int32_t *flags, int32_t *length, const void *data,
                      int32_t *extra) {
  (void)flags;
  (void)extra;
  if (*type == IPCT_CHART && data && *length >= 0 && (size_t)*length < sizeof chart_name) {
    memcpy(chart_name, data, (size_t)*length);
    chart_name[*length] = '\0';
    ++charts_sent;
  }
  if (*type == IPCT_CONSOLE && data && *length >= 0) {
    char text[512];
    size_t n = (size_t)*length < sizeof text - 1 ? (size_t)*length : sizeof text - 1;
    memcpy(text, data, n);
    text[n] = '\0';
    note_message(text);
    if (listing_used + n + 2 < sizeof listing) {
      memcpy(listing + listing_used, text, n);
      listing_used += n;
      listing[listing_used++] = '\n';
    }
  }
  return 0;
}

static void on_reset(void) {}
static int16_t on_setting(int16_t *code, const char *key, const char *value) {
  (void)code;
  (void)key;
  (void)value;
  return 0;
}
static void on_flush(int16_t *n) { (void)n; }
static void on_yield(void) {}

int main(void) {
  zevo_version_record current = {60002, 60002};
  int32_t reserved1 = 0, reserved2 = 0;
  remove("ZEVO.SLK");
  WINBASEM(NULL, &current, "CFRONT", &reserved1, &reserved2, on_get, on_put, on_reset, on_setting,
           on_flush, on_yield);
  remove("ZEVO.SLK");
  ctest_check(cases_done == CTEST_CASES, "every case of the library ran, in order");
  if (failures != 0) fwrite(listing, 1, listing_used, stderr);
  printf("%d checks, %d failed\n", checks, failures);
  return failures == 0 ? 0 : 1;
}
