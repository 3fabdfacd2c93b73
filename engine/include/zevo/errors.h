/* Error reporting and the end of the job in the engine ZEVOKERN: the one
 * reporter of numbered diagnostics (ERROR), the orderly end of a job
 * (FINISH), the report of a broken internal condition (ASSERT), the report
 * of an input/output failure on a file (FIOER1) and the fitting of a file
 * specification into a report line (FILFMT). Texts come from the
 * message-text file (zevo/messages.h); lines go to the listing display
 * (zevo/listing.h). */
#ifndef ZEVO_ERRORS_H
#define ZEVO_ERRORS_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ERROR: reports message NUMBER on the listing, counts it and decides
 * whether the command, the job or the run ends.
 *
 * number  in  the message number; an undefined one prints ">The message is
 *             undefined." and is counted like a defined one.
 * kind    in  what is shown: 0 nothing (unless the message reaches a limit:
 *             then as 1); 1 header and text; 2 header with the line number
 *             (not interactive) and the command name; 3 header with the line
 *             number, the column and the current token; 4 the text alone on
 *             output unit 1 (level taken as 1); 5 as 4, on unit 1 when a
 *             front end is attached, else on the error stream. Any other
 *             value acts as 1.
 * level   in  1 note, 2 warning, 3 error (the command is not executed), 4
 *             error after which no command is executed (the scan goes on), 5
 *             catastrophic (the run ends); -4 is 3 in the interactive error
 *             mode (CMNGLB.EDMODE) and 4 otherwise. Other values are taken
 *             as the nearest of 1 to 5.
 * Counts errors (level 3 and up) in CMNSYS.ERRCNT and warnings in
 * CMNSYS.WRNCNT; outside the interactive error mode more errors than
 * CMNSYS.ERRLIM, or more warnings plus errors than CMNSYS.WRNLIM, end the
 * job. Raises CMNGLB.JOBERR; level 3 and up set CMNGLB.ERRCMD and
 * CMNGLB.NOPASS and tell an attached front end that the command failed
 * (IPCT_FAILED). A catastrophic error sends its text to an attached front
 * end (IPCT_FATAL) and ends the job, through ABTERM when CMNSYS.ABORT is
 * set. Returns unless the job ends. With a test hook installed the hook
 * gets the three values and ERROR returns at once. */
ZEVO_API void ERROR(int32_t *number, int32_t *kind, int32_t *level);

/* FINISH: ends the job: resets the progress displays, tells an attached
 * front end that the working file is gone, prints the end-of-job lines
 * (command lines read, errors, warnings, elapsed seconds) on output unit 3
 * and the one-line summary, closes every file and leaves the session
 * through MSEXIT with CMNGLB.JOBERR. Never returns. An error that ends the
 * job while FINISH runs leaves at once instead of entering FINISH again. */
ZEVO_API void FINISH(void);

/* ASSERT: reports a broken internal condition: the line "_ASSERT(COND)
 * failed in ROUTINE" on output unit 2 (the condition only when the whole
 * line fits the page width, the routine only while it still fits), then
 * ERROR 91, kind 1, level 5.
 *
 * routinelen  in  characters of ROUTINE, cut to 0..ROUTINE_SIZE.
 * routine     in  the routine's name.
 * condlen     in  characters of COND, cut to 0..COND_SIZE.
 * cond        in  the condition's text.
 * Returns only when a test hook is installed. */
ZEVO_API void ASSERT(const int32_t *routinelen, const char *routine, int32_t routine_size,
                     const int32_t *condlen, const char *cond, int32_t cond_size);

/* FIOER1: reports an input/output failure on a file: ERROR(NUMBER, 2,
 * LEVEL), then in place of its closing empty line ">The error involves file "
 * and the file's specification fitted (FILFMT) into the page width.
 *
 * handle  in  the file's handle; outside 1..999, or undefined: no name.
 * number  in  the message number.
 * level   in  as for ERROR. */
ZEVO_API void FIOER1(int32_t *handle, int32_t *number, int32_t *level);

/* FILFMT: fits a file specification into at most WIDTH characters.
 *
 * arr       in   a numeric array holding the specification in its N bytes
 *                from byte POS (1-based); leading blanks are skipped and
 *                trailing blanks dropped.
 * pos       in   >= 1.
 * n         in   characters of the specification; 0 or less: LEN 0.
 * text      out  receives the result from TEXTPOS; nothing beyond TEXT_SIZE
 *                is written.
 * textpos   in   1..TEXT_SIZE, else LEN 0.
 * width     in   room for the result (cut to what TEXT has left); 0 or
 *                less: LEN 0.
 * len       out  characters written.
 * A specification longer than WIDTH keeps its head up to and with the second
 * directory separator ("/" or "\"), "..." and its tail from a separator
 * (the last directory and the name), or the last characters that fit when
 * no separator lies in the room left; when the head leaves no room, the
 * first and the last characters around "...". */
ZEVO_API void FILFMT(const void *arr, const int32_t *pos, const int32_t *n, char *text,
                     int32_t text_size, const int32_t *textpos, const int32_t *width,
                     int32_t *len);

ZEVO_END_DECLS

#endif /* ZEVO_ERRORS_H */
