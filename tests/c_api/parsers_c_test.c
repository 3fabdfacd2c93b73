/* The list and keyword parsers from C, as a procedure library calls them:
 * this program is the front end of a session whose ONEWAY commands run the
 * procedure library parsers_c_library.c (libzevowone.so, found through
 * ZEVO_LIBRARY_PATH). The library makes the parser calls and checks what
 * they return; the message numbers they report reach this front end on the
 * listing, and the library takes them from here (parsers_c_test.h). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "parsers_c_test.h"
#include "zevo/frontend_link.h"
#include "zevo/session.h"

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
static int next_line;

#define MAX_NUMBERS 64
static int32_t numbers[MAX_NUMBERS];
static int number_count;
static int failures;
static int checks;
static int cases_done;

/* The console transcript, shown when a check fails. */
static char transcript[1 << 16];
static size_t transcript_used;

void ctest_check(int ok, const char *what) {
  ++checks;
  if (!ok) {
    ++failures;
    fprintf(stderr, "FAILED: %s\n", what);
  }
}

int ctest_take_messages(int32_t *out, int max) {
  int n = number_count < max ? number_count : max;
  memcpy(out, numbers, (size_t)n * sizeof *out);
  number_count = 0;
  return n;
}

void ctest_case_done(int number) { cases_done = number; }

/* ">Error # 701 ...", ">Warning # 708 ...", ">Note # 727 ...". */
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
  if (*type == IPCT_CONSOLE && data && *length >= 0) {
    char text[512];
    size_t n = (size_t)*length < sizeof text - 1 ? (size_t)*length : sizeof text - 1;
    memcpy(text, data, n);
    text[n] = '\0';
    note_message(text);
    if (transcript_used + n + 2 < sizeof transcript) {
      memcpy(transcript + transcript_used, text, n);
      transcript_used += n;
      transcript[transcript_used++] = '\n';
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
  WINBASEM(NULL, &current, "CFRONT", &reserved1, &reserved2, on_get, on_put, on_reset, on_setting,
           on_flush, on_yield);
  ctest_check(cases_done == CTEST_CASES, "every case of the library ran, in order");
  if (failures != 0) fwrite(transcript, 1, transcript_used, stderr);
  printf("%d checks, %d failed\n", checks, failures);
  return failures == 0 ? 0 : 1;
}
