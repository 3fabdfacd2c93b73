/* The C front end of the C-interface tests (c_front_end.h): feeds the job's
 * lines on IPCT_LINE, keeps the console transcript and the numbers of the
 * messages it shows, and counts the library's checks. */
#include "c_front_end.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zevo/frontend_link.h"
#include "zevo/session.h"

#include "c_checks.h"

/* Runs one session over a list of job lines and gathers what it shows. ctest_run_session puts the
   job and the hook into file-level state, then hands WINBASEM the callbacks. on_get serves the
   lines from that state until they run out, while on_put passes each message to the hook and then
   keeps console text in the transcript and message numbers in an array. The procedure library
   empties both through the ctest_take_ calls, so each take covers what came in since the one
   before. */
static const char *const *job_lines;
static int job_count;
static int next_line;
static ctest_put_hook put_hook;

#define MAX_NUMBERS 64
static int32_t numbers[MAX_NUMBERS];
static int number_count;
static int cases_done;

static char transcript[1 << 16];
static size_t transcript_used;
/* A copy apart from the transcript, so the pointer handed out stays readable while new console
   lines arrive; the next take overwrites it. */
static char taken[1 << 16];

void ctest_check(int ok, const char *what) { check(ok, what); }

int ctest_take_messages(int32_t *out, int max) {
  int n = number_count < max ? number_count : max;
  memcpy(out, numbers, (size_t)n * sizeof *out);
  /* Emptied even when MAX was smaller than the count, so numbers that did not fit are dropped. */
  number_count = 0;
  return n;
}

/* Keeps the last number reported and not a tally, so the final check compares it with the number
   of the last case. */
void ctest_case_done(int number) { cases_done = number; }

const char *ctest_take_transcript(void) {
  memcpy(taken, transcript, transcript_used);
  taken[transcript_used] = '\0';
  transcript_used = 0;
  if (getenv("CTEST_SHOW")) fprintf(stderr, "----\n%s", taken);
  return taken;
}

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
  if (*type != IPCT_LINE || next_line >= job_count) return 1;
  size_t n = strlen(job_lines[next_line]);
  memcpy(buffer, job_lines[next_line++], n);
  *length = (int32_t)n;
  return 0;
}

static int32_t on_put(int32_t *type, int32_t *flags, int32_t *length, const void *data,
                      int32_t *extra) {
  (void)flags;
  (void)extra;
  if (put_hook) put_hook(*type, *length, data);
  if (*type == IPCT_CONSOLE && data && *length >= 0) {
    char text[512];
    size_t n = (size_t)*length < sizeof text - 1 ? (size_t)*length : sizeof text - 1;
    memcpy(text, data, n);
    text[n] = '\0';
    note_message(text);
    /* The 2 covers the newline and the terminator that ctest_take_transcript adds; a line that
       does not fit is left out whole. */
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

int ctest_run_session(const char *const *lines, int count, int cases, ctest_put_hook hook) {
  zevo_version_record current = {60002, 60002};
  int32_t reserved1 = 0, reserved2 = 0;
  job_lines = lines;
  job_count = count;
  put_hook = hook;
  WINBASEM(NULL, &current, "CFRONT", &reserved1, &reserved2, on_get, on_put, on_reset, on_setting,
           on_flush, on_yield);
  ctest_check(cases_done == cases, "every case of the library ran, in order");
  if (failures != 0) fwrite(transcript, 1, transcript_used, stderr);
  return check_totals();
}
