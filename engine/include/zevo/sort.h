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

ZEVO_END_DECLS

#endif
