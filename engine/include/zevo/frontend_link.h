/* The link between the engine and its front end: the wrappers around the
 * front end's callbacks, the yield routine, and the message vocabulary.
 *
 * Payloads: integers are int32 and doubles IEEE 8-byte values, both
 * little-endian, packed without padding; texts are counted by the length and
 * carry no terminator unless the layout says so. */
#ifndef ZEVO_FRONTEND_LINK_H
#define ZEVO_FRONTEND_LINK_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* The message vocabulary, one row per type:
 * X(number, name, direction, payload bytes or -1 when variable, layout).
 * E2F: engine to front end (put); F2E: front end to engine (answer to a get).
 * Offsets in the layouts are bytes from the start of the payload. */
#define ZEVO_MESSAGE_TYPES(X)                                                                     \
  X(1, IPCT_ODOMETER, E2F, -1, "text: progress count, digits grouped by three, <= 16 chars; extra 0") \
  X(2, IPCT_CASES, E2F, -1, "text: case number in minimal width, '-' before negatives, <= 20 chars") \
  X(3, IPCT_STATUS, E2F, -1, "text: the prompt before an interactive read, or the 15-char command name") \
  X(7, IPCT_LINE, F2E, -1, "text: one input line without line end, <= 2000 bytes")                  \
  X(8, IPCT_CONSOLE, E2F, -1, "text: one console line without line end; an empty line is one blank") \
  X(12, IPCT_DICBEGIN, E2F, 5, "0 i8 dictionary; 1 i32 variables to follow")                            \
  X(13, IPCT_DICEND, E2F, 1, "0 i8 dictionary")                                                          \
  X(14, IPCT_DICVOID, E2F, 1, "0 i8 dictionary")                                                         \
  X(15, IPCT_VARNEW, E2F, -1, "variable record, 57 + label length")                                     \
  X(16, IPCT_VARCHG, E2F, -1, "variable record, 57 + label length")                                     \
  X(17, IPCT_VARDEL, E2F, 9, "0 i8 dictionary; 1 i32 first variable; 5 i32 last variable")             \
  X(18, IPCT_ATTN, F2E, 0, "none: an interrupt request")                                                 \
  X(19, IPCT_STOP, F2E, 0, "none: a request to end the session")                                         \
  X(20, IPCT_CHART, E2F, -1, "text: the finished chart file's full name")                                \
  X(22, IPCT_FILENAME, E2F, -1, "0 i32 name length L; 4 i8 kind (1 or 3); 5 L bytes of name")           \
  X(23, IPCT_WORKFILE, E2F, -1,                                                                          \
    "0 i32 outside position; 4 i32 entries; 8 i32 variables; 12 i32 cases; 16 i32 compressed; "         \
    "20 i32 earlier-product file; 24 i32 name length L; 28 i8 kind (2); 29 L bytes of name")           \
  X(24, IPCT_VARMOVE, E2F, 13, "0 i8 dictionary; 1 i32 first; 5 i32 last; 9 i32 new position")          \
  X(25, IPCT_LOCK, E2F, 4, "0 i32 1 dictionary locked, 2 unlocked, 3 data locked")                       \
  X(26, IPCT_MACHINE, E2F, 24, "0 f64 system-missing value; 8 f64 largest; 16 f64 lowest")              \
  X(27, IPCT_CURRENCY, E2F, -1, "0 i8 currency format number; 1 i8 text length L; 2 L bytes of text")    \
  X(28, IPCT_DATA, F2E, -1, "a chunk of case data, <= 2000 bytes; a result other than 0 ends the data") \
  X(29, IPCT_DATAREQ, E2F, 0, "none, data pointer null: asks for the data")                              \
  X(30, IPCT_SPLIT, E2F, 36, "0 i32 split variables n (0..8); 4 8 x i32 dictionary indexes")            \
  X(31, IPCT_SAMPLE, E2F, 20, "0 i32 kind (1 fraction, 2 n from m); 4 i32 n; 8 i32 m; 12 f64 fraction") \
  X(32, IPCT_WEIGHT, E2F, 4, "0 i32 weight variable's dictionary index, 0 none")                         \
  X(33, IPCT_TRERROR, E2F, -1, "0 i32 1; 4 i32 text length L; 8 L bytes of the error report")           \
  X(34, IPCT_SETTING, E2F, -1, "0 i32 setting code; 4 i32 key length L; 8 L bytes of key")              \
  X(35, IPCT_FILTER, E2F, 4, "0 i32 filter variable's dictionary index, 0 none")                         \
  X(36, IPCT_ECHO, E2F, -1, "text to echo")                                                              \
  X(37, IPCT_CHANGED, E2F, 4, "0 i32 1: the working file or its dictionary changed")                    \
  X(39, IPCT_NOTE, E2F, -1, "text: a message for the user")                                              \
  X(40, IPCT_FAILED, E2F, 0, "none: the command failed or was interrupted")                              \
  X(41, IPCT_NEWFILE, E2F, 1, "one blank: the working file was discarded or replaced")                   \
  X(42, IPCT_FATAL, E2F, -1, "the catastrophic message text and one zero byte, counted; <= 301 bytes")  \
  X(43, IPCT_SYSERR, E2F, -1, "text: a start-up failure")                                                \
  X(44, IPCT_VARSETS, E2F, 1, "one blank: the variable sets changed")                                    \
  X(45, IPCT_SYNC, E2F, 0, "none: asks the front end to synchronise")                                    \
  X(46, IPCT_SYNCACK, F2E, 0, "none: the answer to IPCT_SYNC")                                           \
  X(48, IPCT_DATEVARS, E2F, -1, "0 i32 date variables n; 4 i32; 8 i32; 12 i8; 13 n x 12 bytes")         \
  X(49, IPCT_PREDICT, E2F, -1,                                                                           \
    "0 i32 n; 4 i8; 5 i8; 6 i32 start; 10 i32 end; 14 i8; 15 i8; 16 n x 16 bytes")                     \
  X(50, IPCT_USE, E2F, -1,                                                                               \
    "0 i32 n; 4 i8; 5 i8; 6 i32 first; 10 i32 last; 14 i8; 15 i8; 16 i8; 17 n x 24 bytes")             \
  X(51, IPCT_PERIOD, E2F, 5, "0 i8 flag; 1 i32 periodicity")                                             \
  X(52, IPCT_TSET, E2F, 4, "0 i32 the TSET value")                                                       \
  X(99, IPCT_END, E2F, 0, "empty text: the session has ended")

enum zevo_message_type {
#define ZEVO_MESSAGE_ENUM(number, name, direction, bytes, layout) name = number,
  ZEVO_MESSAGE_TYPES(ZEVO_MESSAGE_ENUM)
#undef ZEVO_MESSAGE_ENUM
};

/* IPCGET: asks the front end for a message of TYPE.
 * type    in      the message type wanted (IPCT_LINE, IPCT_ATTN ...).
 * length  out     bytes delivered.
 * buffer  out     receives the payload: 2000 bytes for IPCT_LINE and
 *                 IPCT_DATA, a few bytes for the types without payload.
 * extra   in/out  passed through.
 * Result: the get callback's result (0 delivered, 3 none yet, else none). */
ZEVO_API int32_t IPCGET(int32_t *type, int32_t *length, void *buffer, int32_t *extra);

/* IPCPUT: sends a message; the put callback's result is returned. */
ZEVO_API int32_t IPCPUT(int32_t *type, int32_t *flags, int32_t *length, const void *data,
                        int32_t *extra);

/* IPCRST: resets the front end's data channel, then yields. */
ZEVO_API void IPCRST(void);

/* FLUSHIPCQUEUES: asks the front end to flush its queues with N, then yields. */
ZEVO_API void FLUSHIPCQUEUES(int16_t *n);

/* IPCTXT: offers setting CODE with KEY and VALUE (NUL-terminated) to the
 * front end; nonzero when it accepted. */
ZEVO_API int16_t IPCTXT(int16_t *code, const char *key, const char *value);

/* IPCMSG: sends TEXT (NUL-terminated, null for none) as a message of TYPE,
 * length = the text's length without terminator, flags 0, extra -1; returns
 * the put callback's result. */
ZEVO_API int32_t IPCMSG(int32_t *type, const char *text);

/* YIELDQQ: lets the front end run: its yield callback when it gave one, else
 * every message waiting in the task's queue is dispatched. Never waits. */
ZEVO_API void YIELDQQ(void);

ZEVO_END_DECLS

#endif
