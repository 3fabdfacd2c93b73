/* Sorting of the engine ZEVOKERN, for procedure libraries: the index sorts,
 * which order an index vector by the keys it points to without moving the
 * keys. They allocate nothing, keep no state, poll for no interrupt and
 * report nothing. */
#ifndef ZEVO_SORT_H
#define ZEVO_SORT_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* GRSIA: the order of N character keys.
 * n       in   keys; N <= 0 returns at once with IX untouched.
 * keys    in   N keys of 4 x WORDS bytes each, back to back; they are
 *              compared as ICMPNN compares its bytes (zevo/text.h).
 * words   in   the key width in 4-byte words, >= 1.
 * unused  in   not used.
 * ix      out  N positions: IX(1..N) lists 1..N in ascending key order,
 *              equal keys in ascending position (a stable order). Its
 *              contents on entry are ignored. */
ZEVO_API void GRSIA(const int32_t *n, const void *keys, const int32_t *words, const int32_t *unused,
                    int32_t *ix);

/* ---- The external sort of cases ----------------------------------------
 *
 * SRTFIL sorts a file of cases for a procedure library: it pulls the cases
 * one at a time from the caller's read routine, orders them by a list of
 * keys and hands them, in order, to the caller's write routine. Cases with
 * equal keys keep their input order (a stable sort). It works in a work
 * area the caller lends; when the cases do not fit there, sorted runs go to
 * the direct-access work file of the session (CMNSYS.SCRW1) and are merged
 * up to seven at a time. Before every block transfer of that file it polls
 * for an interrupt (ATNCHK), and during each merge it reports the records
 * read to the front end (CASCTR), then -1 when the merge ends. One sort
 * runs at a time; nothing is kept from one call to the next. SRTFMC gives
 * the work sizes beforehand.
 *
 * A case is W value slots of 8 bytes: a number, or 8 characters of a
 * string of L characters spread over (L - 1) / 8 + 1 slots.
 *
 * A key specification is an array of NK x 3 int32, column after column:
 * KEYS(k) the key's first slot (>= 1), KEYS(NK + k) its direction (1
 * ascending, -1 descending), KEYS(2 NK + k) its length: 0 a number, compared
 * by value (the system-missing value, the lowest number, first when
 * ascending); L > 0 a string compared on its first L characters as ICMPNN
 * compares them (zevo/text.h). A key must end within the case. With
 * compact records at most 64 keys are accepted. */

/* A read or write routine of SRTFIL: CONTEXT as the caller gave it, VALUES
 * the case's W values (read: to be filled; write: the next case in sorted
 * order), W the case width. Read returns 0 with a case, 1 when no case is
 * left; write returns 0. Any other value is an error that SRTFIL returns
 * unchanged at once. */
typedef int32_t (*zevo_case_routine)(void *context, double *values, int32_t *w);

/* SRTFIL: the external sort of cases.
 * context   in      passed unchanged to every call of READ and WRITE.
 * read      in      the read routine.
 * write     in      the write routine; called only after READ has
 *                   answered 1.
 * w         in      case width in slots, >= 1.
 * keys      in      the key specification (above).
 * nk        in      keys, >= 0 (0: the cases keep their input order).
 * compact   in      1: cases are held as compact records: the keys raw,
 *                   the other values coded, which saves memory and work
 *                   file when they are small integers (-99 to 151),
 *                   missing or blank; every value comes back byte for byte.
 * check     in      1: test whether the input is already in order.
 * inorder   out     1 when CHECK was asked and the input proved to be in
 *                   sorted order, else 0. With the flag set SRTFIL returns
 *                   0 and WRITE has received either every case (they fitted
 *                   in memory) or none (they did not); the caller cannot
 *                   tell which, so it keeps its input as the sorted file and
 *                   drops whatever WRITE received.
 * work      in/out  the work area, WORKSIZE words, best on an 8-byte
 *                   boundary (a workspace block is): one off it is used
 *                   from its second word, one word fewer.
 * worksize  in      words of WORK, at least SRTFMC's minimum.
 * Result:
 *   0   sorted (or found in order, see INORDER).
 *   2   the cases written differ in number from those read.
 *   5   a block of the work file could not be written (the file layer
 *       lists the failure, 1209 on a full disk).
 *   6   a block to be read lies beyond the end of the work file.
 *   7   a run on the work file ends inside a record, or a record's length
 *       is not one this sort writes.
 *   8   a run to be merged holds no record.
 *   9   the work file's table of free blocks is inconsistent.
 *   10  invalid arguments, before any case is read: W < 1, a key that
 *       starts before slot 1 or ends beyond slot W, a direction other than
 *       1 or -1, a negative length, more than 64 keys with compact records.
 *   11  the work area holds fewer than 2 record slots or 2 merge ways (or
 *       READ, WRITE or WORK is null).
 *   14  an interrupt was pending at a block transfer of the work file.
 *   other  the status READ or WRITE returned.
 * On any error the sort stops at once; WRITE may have received part of the
 * cases. The work file, once opened, is always given up again, also when an
 * exception (an interrupt acted on in READ) leaves SRTFIL: it keeps its
 * definition and holds one 4096-byte block. */
ZEVO_API int32_t SRTFIL(void *context, zevo_case_routine read, zevo_case_routine write, int32_t *w,
                        int32_t *keys, int32_t *nk, uint8_t *compact, uint8_t *check, uint8_t *inorder,
                        int32_t *work, int32_t *worksize);

/* SRTFMC: the work sizes of SRTFIL for a case layout and key list.
 * w        in      case width in slots.
 * compact  in      as for SRTFIL.
 * nk       in      keys.
 * keys     in      the key specification; an invalid one is sized as if
 *                  its NK keys were NK separate segments.
 * n        in/out  cases to be sorted; <= 0 becomes 2147483647.
 * minimum  out     the least work size SRTFIL accepts (two-way merges).
 * full     out     the work size that sorts N cases in memory without the
 *                  work file; -1 when N was <= 0. Capped at 2147483647.
 * Result: FULL when N was > 0, else MINIMUM. */
ZEVO_API int32_t SRTFMC(int32_t *w, uint8_t *compact, int32_t *nk, int32_t *keys, int32_t *n, int32_t *minimum,
                        int32_t *full);

ZEVO_END_DECLS

#endif
