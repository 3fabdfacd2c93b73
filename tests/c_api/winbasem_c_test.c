/* A front end written in C against the installed headers only: it hands
 * WINBASEM its own six callbacks and checks the messages of a session that
 * cannot start (version skew) and of one that runs two lines and ends. */
#include <stdio.h>
#include <string.h>

#include "zevo/frontend_link.h"
#include "zevo/session.h"

#include "c_checks.h"

/* Bounds only what is stored; on_put goes on counting past it. */
#define MAX_MESSAGES 256

static struct {
  int32_t type;
  int32_t length;
  char text[256];
} messages[MAX_MESSAGES];
static int message_count;
static int32_t last_type;
/* Lines on_get still has to hand out. main sets it before a session, as run does not. */
static int lines_left;
static int gets;
static int line_gets;

/* Answers a line request with "LIST." and 0 while lines are left; any other request, or a line
   request after the last, gets length 0 and result 1. */
static int32_t on_get(int32_t *type, int32_t *length, void *buffer, int32_t *extra) {
  (void)extra;
  ++gets;
  if (*type == IPCT_LINE) ++line_gets;
  *length = 0;
  if (*type == IPCT_LINE && lines_left > 0) {
    --lines_left;
    memcpy(buffer, "LIST.", 5);
    *length = 5;
    return 0;
  }
  return 1;
}

static int32_t on_put(int32_t *type, int32_t *flags, int32_t *length, const void *data,
                      int32_t *extra) {
  (void)flags;
  (void)extra;
  /* The count below rises even when the array is full, so a check for an exact number of messages
     cannot be met by dropping some. */
  if (message_count < MAX_MESSAGES) {
    messages[message_count].type = *type;
    messages[message_count].length = *length;
    /* The stored text is cut to 255 bytes to leave room for its terminator, while the stored
       length stays as sent. A zero or negative length gives an empty text. */
    int32_t n = *length < 255 ? *length : 255;
    if (data && n > 0) memcpy(messages[message_count].text, data, (size_t)n);
    messages[message_count].text[n > 0 ? n : 0] = '\0';
  }
  ++message_count;
  last_type = *type;
  /* An arbitrary value that main looks for in WINBASEM's result, to show that it came from this
     callback. */
  return *type == IPCT_END ? 1234 : 0;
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

/* Clears the counters but not the stored messages, last_type or lines_left, so those keep what an
   earlier session left until overwritten. */
static int32_t run(const zevo_version_record *version) {
  int32_t reserved1 = 0, reserved2 = 0;
  message_count = 0;
  gets = 0;
  line_gets = 0;
  return WINBASEM(NULL, version, "CFRONT", &reserved1, &reserved2, on_get, on_put, on_reset,
                  on_setting, on_flush, on_yield);
}

int main(void) {
  /* One below the 60002 that CTL_VERSION is checked against further down, so the session is
     refused before any get. */
  zevo_version_record old_front_end = {60001, 60001};
  int32_t result = run(&old_front_end);
  check(message_count == 2, "a version skew sends exactly two messages");
  check(messages[0].type == IPCT_SYSERR, "the first is IPCT_SYSERR");
  check(strcmp(messages[0].text, "Central system version skew.") == 0, "with the built-in text");
  check(messages[1].type == IPCT_END && messages[1].length == 0, "then IPCT_END, length 0");
  check(result == 1234, "WINBASEM returns put's result for IPCT_END");
  check(gets == 0, "nothing is read");

  zevo_version_record current = {60002, 60002};
  lines_left = 2;
  result = run(&current);
  check(message_count >= 1 && last_type == IPCT_END,
        "a session that runs ends with IPCT_END");
  check(line_gets == 3, "two lines are read, the third line get ends the input");
  check(result == 1234, "and returns put's result for IPCT_END");
  check(CTL_VERSION.current == 60002 && CTL_VERSION.oldest == 60002 && CTL_VERSION.build == 105,
        "CTL_VERSION");

  printf("%d passed, %d failed\n", checks - failures, failures);
  return failures == 0 ? 0 : 1;
}
