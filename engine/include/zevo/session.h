/* Session entry of the engine ZEVOKERN: the one call a front end makes to run
 * a session, the callbacks it hands over, and the version records that engine,
 * front end and block library check against each other. */
#ifndef ZEVO_SESSION_H
#define ZEVO_SESSION_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* A component's version: the current version and the oldest version of its
 * peers that it still works with. Versions are decimal numbers (60002). */
typedef struct zevo_version_record {
  int32_t current;
  int32_t oldest;
} zevo_version_record;

/* The engine's own record, followed by its build number and the build's date
 * and time as a NUL-terminated text ("Oct 25 1993 12:14:05"). */
typedef struct zevo_engine_version {
  int32_t current;
  int32_t oldest;
  int32_t build;
  char built[21];
} zevo_engine_version;

/* The six callbacks of the front end. Every argument is passed by pointer.
 *
 * get   (type in, length out, buffer out, extra in/out): delivers a message of
 *       TYPE into BUFFER. Result 0: delivered, LENGTH bytes; 3: none yet (the
 *       line reader polls again); any other value: none.
 * put   (type, flags, length, data, extra): delivers a message to the front
 *       end; DATA is valid only during the call. The engine passes the result
 *       on only for the final end message.
 * reset ():      resets the data channel of a channel-fed pseudo file.
 * setting (code, key, value): offers a setting; nonzero = accepted.
 * flush (n):     flushes the front end's message queues.
 * yield ():      the front end's own yield; may be null. */
typedef int32_t (*zevo_cbkget)(int32_t *type, int32_t *length, void *buffer, int32_t *extra);
typedef int32_t (*zevo_cbkput)(int32_t *type, int32_t *flags, int32_t *length, const void *data,
                               int32_t *extra);
typedef void (*zevo_cbkrst)(void);
typedef int16_t (*zevo_cbkset)(int16_t *code, const char *key, const char *value);
typedef void (*zevo_cbkfls)(int16_t *n);
typedef void (*zevo_cbkyld)(void);

/* WINBASEM: runs one session and returns when it has ended.
 *
 * options   in  start options, NUL-terminated; may be null (no options).
 * caller    in  the front end's version record. The session ends at once,
 *               with a version-skew message, when the engine is older than
 *               caller->oldest or the front end older than the engine's
 *               oldest compatible version.
 * module    in  the front end's module name (NUL-terminated); its string
 *               resources supply the engine's texts 100 to 104.
 * reserved1, reserved2  in  kept, not used.
 * get, put, reset, setting, flush  in  callbacks, none null.
 * yield     in  callback, may be null.
 *
 * Result: what put returned for the final end message (type 99, length 0),
 * which every session sends last, whether or not it could start. */
ZEVO_API int32_t WINBASEM(const char *options, const zevo_version_record *caller,
                          const char *module, int32_t *reserved1, int32_t *reserved2,
                          zevo_cbkget get, zevo_cbkput put, zevo_cbkrst reset,
                          zevo_cbkset setting, zevo_cbkfls flush, zevo_cbkyld yield);

/* MSEXIT: ends the session from anywhere: control leaves the caller and the
 * shutdown sequence of WINBASEM runs. IGNORED may be null. Never returns. */
ZEVO_API void MSEXIT(int32_t *ignored);

/* ABTERM: abnormal termination on a catastrophic error; ends the session as
 * MSEXIT does, without end-of-job lines. IGNORED may be null. Never returns. */
ZEVO_API void ABTERM(int32_t *ignored);

/* WINBASEKILL: emergency clean-up when a session cannot end normally: frees
 * the procedure libraries, closes the streams the engine holds open and frees
 * the workspace if one is held. Checks nothing, sends nothing. */
ZEVO_API void WINBASEKILL(void);

/* The engine's version record: {60002, 60002}, build 105. */
ZEVO_API extern const zevo_engine_version CTL_VERSION;

ZEVO_END_DECLS

#endif
