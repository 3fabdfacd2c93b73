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
ZEVO_API ZEVO_NORETURN void MSEXIT(int32_t *ignored);

/* ABTERM: abnormal termination on a catastrophic error; ends the session as
 * MSEXIT does, without end-of-job lines. IGNORED may be null. Never returns. */
ZEVO_API ZEVO_NORETURN void ABTERM(int32_t *ignored);

/* WINBASEKILL: emergency clean-up when a session cannot end normally: frees
 * the procedure libraries, closes the streams the engine holds open and frees
 * the workspace if one is held. Checks nothing, sends nothing. */
ZEVO_API void WINBASEKILL(void);

/* ---- Interrupts and the working-state restore ---------------------------
 *
 * The front end queues an interrupt request (IPCT_ATTN) or a stop request
 * (IPCT_STOP); the engine sees them only when it polls with ATNCHK (every
 * line read, every progress notice, the long loops of the procedures).
 * Interrupt requests count only while polling is armed (ATNSET; clear at
 * each entry to WINBASEM); an armed one sets CMNSYS.INTRPT, and several
 * count as one. A stop request is honoured armed or not. */

/* ATNSET: drops every interrupt request already queued, then arms polling.
 * Called at start-up for interactive sessions. */
ZEVO_API void ATNSET(void);

/* ATNOFF: disarms polling; later interrupt requests are collected and
 * dropped. */
ZEVO_API void ATNOFF(void);

/* ATNCHK: lets the front end run (YIELDQQ) and collects its requests.
 * state  out  1 when an interrupt is pending (the first byte of
 *             CMNSYS.INTRPT is nonzero), else 0; may be null, and may be
 *             CMNSYS.INTRPT itself.
 * A stop request closes and frees every file (FUNDEF with 0) and ends the
 * session through MSEXIT: ATNCHK then does not return. */
ZEVO_API void ATNCHK(int32_t *state);

/* ATNJMP: the interrupt point of long loops.
 * w  in/out  the workspace.
 * Polls (ATNCHK into CMNSYS.INTRPT). Quick return when no interrupt is
 * pending: nothing is written. Otherwise it clears CMNSYS.INTRPT, writes
 * "Interrupted.. " to the journal (marked) and to output unit 1 (class -4
 * when no front end is attached) followed by an empty line, sends
 * IPCT_FAILED, and calls RESTRT: it does not return. */
ZEVO_API void ATNJMP(int32_t *w);

/* ATNNXT: abandons every call up to the job loop, which goes on with the
 * next command (job status -1). IGNORED may be null. Never returns. */
ZEVO_API void ATNNXT(int32_t *ignored);

/* RESTRT: restores the working state and goes on with the next command.
 * w  in/out  the workspace; cleared except for the macro definitions and
 *            the dictionary images, which are carried over through their
 *            scratch files.
 * Resets the progress displays (IPCT_CASES and IPCT_ODOMETER with -1), gives
 * up the data pass (in-line data it did not read are passed over up to END
 * DATA; its areas and the loaded program are forgotten), closes every macro
 * expansion, PRESERVE and INCLUDE level (MCQUIT), frees the user procedure
 * library and pooled-heap pools 1 and 2, discards the transformation state
 * and the active dictionary, and returns to the last return point of the
 * working file. When there is one: the dictionary is
 * matched to the entries the cases hold (more: cut back, warning 36; fewer:
 * error 37, which ends the session), unit 2 shows the time of the state
 * returned to and the time now, and CMNSYS.PSTATE becomes 4. When there is
 * none: note 35 and CMNSYS.PSTATE 1. Never returns. */
ZEVO_API void RESTRT(int32_t *w);

/* ---- Start options ------------------------------------------------------
 *
 * The option text of WINBASEM is a sequence of tokens separated by blanks;
 * a quote (') toggles quoting, so a quoted value may hold blanks, and two
 * quotes inside a quoted part stand for one. A token is "-" or "/", an
 * optional "n" that negates, one letter (either case) and its value:
 *   a       journal opened for appending (no value)
 *   c FILE  the command file (required, not negated)
 *   j [FILE]  journal on (negated: off); FILE names the journal
 *   l       a batch job's listing goes to the standard output, written as
 *           its .lst file would be, instead of to that file; the error
 *           stream, which would repeat its lines on the same console, is
 *           then not opened (no value; negated: the .lst file)
 *   s SIZE  workspace: 2 to 10 characters, a decimal number (a fraction
 *           allowed) of kilobytes, or of megabytes when it ends in "m";
 *           32768 to 16777216 bytes, a size outside clamped and reported
 *   t DIR   the directory for temporary files (required, not negated)
 *   v [FILE]  the variable-set store file (not negated)
 *   w [N]   attached to a front end (negated: detached); N, 1 to 10
 *           digits, is the caller's version (CMNSYS.CALLER)
 * A token that breaks these rules, or whose quotes are unbalanced, are
 * followed by more after the closing quote, or do not begin its value, is
 * invalid: it is not applied (an s size is still clamped and kept). */

/* MSOPTS: parses the start options.
 *
 * options       in  the option text, OPTIONS_SIZE characters.
 * pass          in  0: apply the values to the session; 1: report each
 *                   invalid token to the front end as an IPCT_NOTE: text
 *                   200 of its resources ("Invalid option:  " when it has
 *                   none) followed by the token, at most 80 characters
 *                   together, and one blank. Other values act as 1. */
ZEVO_API void MSOPTS(const char *options, int32_t options_size, const int32_t *pass);

/* MSOPTC, MSOPTV, MSOPTT: the value of option c, v or t.
 *
 * text  out  TEXT_SIZE characters: the value, cut or blank-filled; left
 *            as it was when the option was not given.
 * Result: 0, or 1 when the option was not given. */
ZEVO_API int32_t MSOPTC(char *text, int32_t text_size);
ZEVO_API int32_t MSOPTV(char *text, int32_t text_size);
ZEVO_API int32_t MSOPTT(char *text, int32_t text_size);

/* MSOPTJ: the journal options.
 *
 * given  out  1 when option j named a file (copied into TEXT as for
 *             MSOPTC), else 0 and TEXT is left as it was.
 * jflag  out  1 when the journal is on (option j not negated).
 * aflag  out  1 when the journal is opened for appending (option a). */
ZEVO_API void MSOPTJ(int32_t *given, uint8_t *jflag, uint8_t *aflag, char *text,
                     int32_t text_size);

/* ---- Start-up driver ----------------------------------------------------
 *
 * The message-text file: the environment variable ZEVOERR names it when set
 * (nothing else is tried then); otherwise ZEVO.ERR is searched in the
 * current directory, beside the program and beside the engine library. */

/* MSSTRT: the start-up driver WINBASEM runs once the workspace is held: the
 * start values (MSDFLT), the job clock, the fixed logical files and the
 * message-text file (MSFILS), the start-up of the other subsystems, and
 * interrupt polling for interactive sessions.
 *
 * w    in   the workspace area.
 * out  out  the label file's handle (CMNGLB.LABFIL).
 * Ends the session (does not return) when the message-text file cannot be
 * used, or the command input or the listing cannot be opened. */
ZEVO_API void MSSTRT(int32_t *w, int32_t *out);

/* MSDFLT: the start values of the kernel blocks: limits 40 errors and 80
 * warnings plus errors, page 54 lines of 80 characters, the page-heading
 * date, the locale characters from MSDECP ("." gives "," as grouping and
 * list separator; any other character the triple ",", ".", ";"); then the
 * machine values to the front end (IPCT_MACHINE). */
ZEVO_API void MSDFLT(void);

/* MSDECP: the decimal character of the user's settings (section "Intl",
 * key "sDecimal", default ".").
 * decimal  out  its first character's code. */
ZEVO_API void MSDECP(int32_t *decimal);

/* MSFILS: defines the fixed logical files ("iolp", "stderr" when detached,
 * "inline", "stdout", "msgtxt", "labels", "data 1", "data 2", "da wrk1",
 * "procwrk", "iojourn", "macro", "da wrk2"), opens and checks the
 * message-text file and applies its installation record. A detached batch
 * session with option c reads that file (".zvc" added when the name as
 * given does not exist) and lists to its name with the extension ".lst". */
ZEVO_API void MSFILS(void);

/* MSINST: applies an installation record.
 * record  in  the 448 bytes of the message-text file's header record.
 * Page length = field - 6 (9999999: not paged; below 1: unchanged); page
 * width clamped to 80..255; each custom currency format is announced to an
 * attached front end (IPCT_CURRENCY). */
ZEVO_API void MSINST(const uint8_t *record);

/* MSIACT: the interactive switches (CMNSYS.TERMIN; CMNGLB.EDMODE, UNDO,
 * JRNON, INTACT, IACT2 when the command input is the standard input or a
 * front end is attached, else cleared). */
ZEVO_API void MSIACT(void);

/* QCINIT: the switches CMNSQC and the box characters and plot symbols
 * CMASQC for the procedure libraries. */
ZEVO_API void QCINIT(void);

/* The engine's version record: {60002, 60002}, build 105. */
ZEVO_API extern const zevo_engine_version CTL_VERSION;

/* STKUSE: the bytes of stack used between the bottom of the task's stack
 * and the mark set when the session began; 0 when the stack's extent is
 * unknown. */
ZEVO_API int32_t STKUSE(void);

ZEVO_END_DECLS

#endif
