/* Front-end notices: what an attached front end is told about the engine's
 * state (the variables of four dictionaries, the filter, split-file and
 * weight settings, the label and active file names, the two progress
 * counters). Every routine does nothing unless a front end is attached
 * (CMNSYS.ATTACH) and its put callback is set. Nothing is reported to the
 * user; the results of the sends are not examined. */
#ifndef ZEVO_NOTICES_H
#define ZEVO_NOTICES_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* DICRPT: reports a change of a dictionary.
 * w       in  the workspace.
 * kind    in  1 void; 2 entries FIRST..LAST added; 3 deleted; 4 changed;
 *             5 moved to NEWPOS. Any other kind sends nothing.
 * dict    in  1 working file, 2 scratch variables, 3 vectors, 4 the seven
 *             system variables. Any other number sends nothing.
 * first, last, newpos  in  entry numbers as for KIND.
 * Void (IPCT_DICVOID) when KIND is 1, the dictionary has no entries, or
 * every entry is deleted. Additions from entry 1 to the last entry are a
 * full report: IPCT_DICBEGIN, one IPCT_VARNEW per variable, IPCT_DICEND.
 * Entries outside 1..entries are not sent. The active dictionary and its
 * counts are the same afterwards. */
ZEVO_API void DICRPT(int32_t *w, int32_t *kind, int32_t *dict, int32_t *first, int32_t *last,
                     int32_t *newpos);

/* IPCFLT: sends IPCT_FILTER with the filter variable's index (0 none). */
ZEVO_API void IPCFLT(void);

/* IPCSPL: sends IPCT_SPLIT, 36 bytes.
 * n     in  the number of split variables.
 * vars  in  eight int32, all sent whatever N is. */
ZEVO_API void IPCSPL(int32_t *n, const int32_t *vars);

/* IPCWGT: sends IPCT_WEIGHT.
 * weight  in  the weight variable's index, 0 none. */
ZEVO_API void IPCWGT(int32_t *weight);

/* IPCWRK: sends the name of a file.
 * kind  in  1 the label file (IPCT_FILENAME); 2 the active input file with
 *           the working-file facts (IPCT_WORKFILE); 3 the active file's
 *           name as kept (IPCT_FILENAME). Any other kind sends nothing.
 * The name has its trailing blanks dropped, at most 255 characters. */
ZEVO_API void IPCWRK(int32_t *kind);

/* IPCAFN: keeps a name as the active file's name and sends it (IPCWRK kind 3).
 * name    in  the file's full name, LENGTH bytes (at most 255 kept).
 * length  in  0 or more; a negative length or a null argument does nothing.
 * The file library calls it when GET FILE or SAVE OUTFILE ends well; a new
 * working file clears the name. */
ZEVO_API void IPCAFN(const char *name, int32_t *length);

/* CASCTR: the case counter.
 * n  in  the case number; sent (IPCT_CASES) when N mod 20 is 0 or N is -1,
 *        and only then the engine polls for interrupts (ATNCHK). */
ZEVO_API void CASCTR(int32_t *n);

/* ODOMTR: the progress counter: sends IPCT_ODOMETER with N grouped by
 * three digits, then polls for interrupts.
 * text, x  in  not used (may be null).
 * n        in  the count. */
ZEVO_API void ODOMTR(const char *text, int32_t text_size, const double *x, int32_t *n);

ZEVO_END_DECLS

#endif
