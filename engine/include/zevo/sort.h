/* Sorting of the engine ZEVOKERN, for procedure libraries: the in-memory
 * sorts, which rearrange arrays in place, and the index sorts, which order
 * an index vector by the keys it points to without moving the keys. They
 * allocate nothing, keep no state, poll for no interrupt and report
 * nothing. */
#ifndef ZEVO_SORT_H
#define ZEVO_SORT_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* In-memory sorts: SRTI, SRTS, SRTR, SRTL (plain arrays), SRTI1, SRTR1,
 * SRTL1 (keys with a companion array), SRTRM, SRTSM (tables of records).
 *
 * All of them rearrange their arrays in place into ascending key order with
 * one partition-exchange sort: the pivot of a part is the median of its
 * first, middle and last elements (SRTS alone picks it by
 * counting over 3 or 5 elements around the middle in parts of more than
 * 101 elements), the larger side of every split waits on a stack while the
 * smaller is split further, and parts of 11 or fewer elements are finished
 * by straight insertion. The sort is not stable: equal keys, their
 * companions and their records end where these steps place them, which is
 * fixed, so the same input always gives the same arrangement (it generally
 * differs from the input order). The stack holds the pending parts of any
 * count.
 *
 * Keys: 32-bit integers compare as signed numbers; 4-byte reals (float) and
 * 8-byte reals (double) compare as numbers, so -0.0 equals 0.0 and their
 * order among themselves is the one the steps give. A NaN key compares
 * neither below nor above anything: the sort stays inside the arrays, but
 * the order around a NaN is not defined.
 *
 * n        in      element (record) count; n <= 1 returns at once with
 *                  nothing touched (array, companion and work array).
 * values   in/out  SRTI, SRTS: n 32-bit integers; SRTR: n floats; SRTL: n
 *                  doubles. SRTI and SRTS give the same array.
 * keys     in/out  SRTI1: n 32-bit integers; SRTR1: n floats; SRTL1: n
 *                  doubles.
 * companion in/out n values of the key type; companion(x) moves whenever
 *                  keys(x) moves and is never compared.
 * table    in/out  SRTRM: n records of m floats; SRTSM: n records of m
 *                  32-bit integers. Record i is elements (i-1)*m+1 .. i*m
 *                  (row after row), its key element (i-1)*m+k. Only the key
 *                  decides; records move whole.
 * m        in      values per record, >= 1.
 * k        in      key column, 1 <= k <= m. m < 1 or k outside 1..m returns
 *                  with nothing touched.
 * work     out     2*m values of the table's type, lent by the caller: the
 *                  pivot record, then the record held during an exchange.
 *                  Its contents on return are not specified. */
ZEVO_API void SRTI(const int32_t *n, int32_t *values);
ZEVO_API void SRTS(const int32_t *n, int32_t *values);
ZEVO_API void SRTR(const int32_t *n, float *values);
ZEVO_API void SRTL(const int32_t *n, double *values);
ZEVO_API void SRTI1(const int32_t *n, int32_t *keys, int32_t *companion);
ZEVO_API void SRTR1(const int32_t *n, float *keys, float *companion);
ZEVO_API void SRTL1(const int32_t *n, double *keys, double *companion);
ZEVO_API void SRTRM(const int32_t *n, float *table, const int32_t *m, const int32_t *k, float *work);
ZEVO_API void SRTSM(const int32_t *n, int32_t *table, const int32_t *m, const int32_t *k, int32_t *work);

/* Index sorts: GRII, GRSS (32-bit integer keys; the same result), GRIR
 * (floats), GRIL, GRIO, GRSILR (doubles; one routine under three names),
 * GRILM (one column of a table of double records) and GRSIA below
 * (character keys).
 *
 * Each sets ix(p) = p for p = 1..n and sorts ix with the partition-exchange
 * sort of the in-memory sorts (pivot by counting in parts of more than 101
 * elements) under the order: item p before item q when key(p) < key(q), or
 * the keys are equal and p < q. The order is total, so ix is the stable
 * order of the keys: ascending keys, equal keys in ascending position. The
 * keys are only read. Numbers compare as numbers (-0.0 equals 0.0); a NaN
 * key leaves the order around it undefined, but every position 1..n still
 * appears in ix exactly once.
 *
 * n        in   key (record) count; n <= 0 returns at once with ix
 *               untouched; n = 1 sets ix(1) = 1.
 * keys     in   GRII, GRSS: n 32-bit integers; GRIR: n floats; GRIL, GRIO,
 *               GRSILR: n doubles.
 * table    in   GRILM: n records of m doubles, row after row; the key of
 *               record p is element (p-1)*m+k.
 * m        in   GRILM: values per record, >= 1.
 * k        in   GRILM: key column, 1 <= k <= m. m < 1 or k outside 1..m
 *               returns with ix untouched.
 * ix       out  n positions in key order; its contents on entry are
 *               ignored. */
ZEVO_API void GRII(const int32_t *n, const int32_t *keys, int32_t *ix);
ZEVO_API void GRSS(const int32_t *n, const int32_t *keys, int32_t *ix);
ZEVO_API void GRIR(const int32_t *n, const float *keys, int32_t *ix);
ZEVO_API void GRIL(const int32_t *n, const double *keys, int32_t *ix);
ZEVO_API void GRIO(const int32_t *n, const double *keys, int32_t *ix);
ZEVO_API void GRSILR(const int32_t *n, const double *keys, int32_t *ix);
ZEVO_API void GRILM(const int32_t *n, const double *table, const int32_t *m, const int32_t *k, int32_t *ix);

/* GRSIA: the order of N character keys.
 * n       in   keys; N <= 0 returns at once with IX untouched.
 * keys    in   N keys of 4 x WORDS bytes each, back to back; they are
 *              compared as ICMPNN compares its bytes (zevo/text.h).
 * words   in   the key width in 4-byte words, >= 1; words < 1 returns at
 *              once with IX untouched.
 * unused  in   not used.
 * ix      out  N positions: IX(1..N) lists 1..N in ascending key order,
 *              equal keys in ascending position (a stable order), as
 *              the index sorts above order theirs. Its contents on entry
 *              are ignored. */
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
