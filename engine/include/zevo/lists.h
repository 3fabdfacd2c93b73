/* Integer and item lists of the engine ZEVOKERN, for procedure libraries:
 * membership and set tests, deletion of items and of repeats, merges,
 * selection of rows of small tables, indicator vectors and plain moves.
 *
 * Conventions. Every argument is passed by pointer; counts, positions,
 * bounds and modes are 32-bit. A 4-byte list is an array of 32-bit items of
 * any type, two items equal when their 32 bits are. An 8-byte list is an
 * array of 8-byte items (passed as doubles) compared as eight characters by
 * IOBCCP: equal when it gives 0. A row table holds N rows of WIDTH items,
 * row after row (item j of row r is item (r - 1) * WIDTH + j). A count of 0
 * or below is an empty list. Membership is a linear scan from item 1, so the
 * set tests and merges cost the product of their counts. Logical results
 * are 1 or 0 as 32-bit values; a logical argument is true when its low byte
 * is not 0. Nothing allocates, keeps state or reports through ERROR; the
 * caller's arrays must hold what the counts address. */
#ifndef ZEVO_LISTS_H
#define ZEVO_LISTS_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ---- Membership and set tests ------------------------------------------- */

/* QSTIIN, QSTSIN: 1 when VALUE equals one of LIST(1..N); 0 for N <= 0. */
ZEVO_API int32_t QSTIIN(const int32_t *value, const int32_t *list, const int32_t *n);
ZEVO_API int32_t QSTSIN(const int32_t *value, const int32_t *list, const int32_t *n);
/* QSTOIN: QSTIIN for an 8-byte VALUE in an 8-byte LIST. */
ZEVO_API int32_t QSTOIN(const double *value, const double *list, const int32_t *n);
/* QSVSIN: 1 when ROW(1..WIDTH) equals one of the N rows of TABLE; 0 for
 * N <= 0; 1 for WIDTH <= 0 and N >= 1. QSVOIN: the same over 8-byte items. */
ZEVO_API int32_t QSVSIN(const int32_t *width, const int32_t *row, const int32_t *table,
                        const int32_t *n);
ZEVO_API int32_t QSVOIN(const int32_t *width, const double *row, const double *table,
                        const int32_t *n);
/* QSTISB: 1 when every item of LIST1(1..LEN1) occurs in LIST2(1..LEN2);
 * 1 for LEN1 <= 0, 0 for LEN1 >= 1 and LEN2 <= 0. QSTOSB: 8-byte lists. */
ZEVO_API int32_t QSTISB(const int32_t *list1, const int32_t *list2, const int32_t *len1,
                        const int32_t *len2);
ZEVO_API int32_t QSTOSB(const double *list1, const double *list2, const int32_t *len1,
                        const int32_t *len2);
/* QSTIEQ: 1 when the lists are equal as sets (order and repeats ignored):
 * both empty, or each within the other; 0 when exactly one is empty.
 * QSTOEQ: 8-byte lists. */
ZEVO_API int32_t QSTIEQ(const int32_t *list1, const int32_t *list2, const int32_t *len1,
                        const int32_t *len2);
ZEVO_API int32_t QSTOEQ(const double *list1, const double *list2, const int32_t *len1,
                        const int32_t *len2);
/* QTGDIS: 1 when no item of LIST1(1..LEN1) is in LIST2(1..LEN2); 1 when
 * either is empty. */
ZEVO_API int32_t QTGDIS(const int32_t *list1, const int32_t *len1, const int32_t *list2,
                        const int32_t *len2);
/* QTGDUP: 1 when some value occurs twice in LIST(1..N); 0 for N <= 1. */
ZEVO_API int32_t QTGDUP(const int32_t *list, const int32_t *n);
/* QTGPOS: 1 when every item is above 0; 1 for N <= 0. */
ZEVO_API int32_t QTGPOS(const int32_t *list, const int32_t *n);
/* STINII: the number of items of the shorter list (LIST1 when LEN1 <=
 * LEN2) that occur in the other, each repeat counting again; 0 when either
 * is empty. */
ZEVO_API int32_t STINII(const int32_t *list1, const int32_t *len1, const int32_t *list2,
                        const int32_t *len2);
/* STIMAX: MAX := the largest item; the running maximum starts at
 * -2147483647, so -2147483648 is never the result (nor for N <= 0). */
ZEVO_API void STIMAX(const int32_t *list, const int32_t *n, int32_t *max);
/* TGMXLI: the largest item or 0, whichever is greater; 0 for N <= 0. */
ZEVO_API int32_t TGMXLI(const int32_t *list, const int32_t *n);

/* ---- Deleting and compacting -------------------------------------------- */

/* STIDEL, STSDEL: the first item equal to VALUE is removed, the rest moving
 * up; N decreases by 1 (LIST(N) of the old count keeps its content).
 * Nothing when N <= 0 or VALUE is absent. */
ZEVO_API void STIDEL(const int32_t *value, int32_t *list, int32_t *n);
ZEVO_API void STSDEL(const int32_t *value, int32_t *list, int32_t *n);
/* STSDDP: repeats removed in place, first occurrences kept in order; N is
 * the new count. CHKSIL: the same compaction, N unchanged and the new count
 * in NOUT (0 for N <= 0). */
ZEVO_API void STSDDP(int32_t *list, int32_t *n);
ZEVO_API void CHKSIL(int32_t *list, const int32_t *n, int32_t *nout);
/* SVODEL: row K of a row table of 8-byte items is removed, rows K+1..N
 * moving up; N decreases by 1. Nothing for K < 1 or K > N. */
ZEVO_API void SVODEL(const int32_t *width, const int32_t *k, double *table, int32_t *n);
/* IVREDU: of LIST(1..N), NLOW items are below LO and NHIGH (of the rest)
 * above HI; OUT := LIST(1..NLOW) then LIST(N-NHIGH+1..N), NOUT := NLOW +
 * NHIGH: for an ascending list, the items outside LO..HI. N <= 0: NOUT 0,
 * OUT untouched. */
ZEVO_API void IVREDU(const int32_t *n, const int32_t *list, const int32_t *lo, const int32_t *hi,
                     int32_t *nout, int32_t *out);

/* ---- Building lists ----------------------------------------------------- */

/* ADDINL, ADDSIL: merges SRC(1..NSRC) into LIST(1..N): each source item
 * that LIST does not yet hold is appended, N increasing; at a new item that
 * meets a full list (N >= MAX) the routine returns. Nothing for MAX <= 0 or
 * NSRC <= 0; N <= 0 on entry: N := 1 and LIST(1) := SRC(1) unsearched. */
ZEVO_API void ADDINL(int32_t *list, int32_t *n, const int32_t *max, const int32_t *src,
                     const int32_t *nsrc);
ZEVO_API void ADDSIL(int32_t *list, int32_t *n, const int32_t *max, const int32_t *src,
                     const int32_t *nsrc);
/* ADDINR: the same merge, each SRC(k) replaced by the position of its value
 * in LIST; a new value that meets a full list gets 0 and the merge goes on.
 * N <= 0 on entry: LIST(1) := SRC(1), SRC(1) := 1, N := 1 whatever MAX. */
ZEVO_API void ADDINR(int32_t *list, int32_t *n, const int32_t *max, int32_t *src,
                     const int32_t *nsrc);
/* CHKINL: OUT := the items of LIST1 (in order, repeats included) that occur
 * in LIST2; NOUT their number (0 when either is empty). */
ZEVO_API void CHKINL(const int32_t *list1, const int32_t *len1, const int32_t *list2,
                     const int32_t *len2, int32_t *out, int32_t *nout);
/* STIMMC: OUT := the values LO..HI, ascending, that LIST(1..N) lacks; NOUT
 * their number (0 for HI < LO). */
ZEVO_API void STIMMC(const int32_t *list, const int32_t *n, const int32_t *lo, const int32_t *hi,
                     int32_t *out, int32_t *nout);
/* SVSXSS: row i of DST := row INDEX(i) of SRC, i = 1..N (indexes trusted). */
ZEVO_API void SVSXSS(const int32_t *width, const int32_t *src, const int32_t *index, int32_t *dst,
                     const int32_t *n);
/* SVODIN: FLAGS(i) := 1 when row i of TABLE1 equals one of the LEN2 rows of
 * TABLE2 (8-byte items), else 0, i = 1..LEN1. */
ZEVO_API void SVODIN(const int32_t *width, const double *table1, const int32_t *len1,
                     const double *table2, const int32_t *len2, int32_t *flags);
/* SVODRV: FLAGS(1) := 0, FLAGS(i) := 1 when row i equals one of rows
 * 1..i-1 (8-byte items), else 0. Nothing for N <= 0. */
ZEVO_API void SVODRV(const int32_t *width, const double *table, const int32_t *n, int32_t *flags);
/* SETLTB: between a list of positions and an indicator vector of N items.
 * mode 1: VECTOR(1..N) := 0, then VECTOR(LIST(k)) := 1 for k = 1..NLIST.
 * mode 2: LIST := the positions i, ascending, with VECTOR(i) not 0; NLIST
 *         their number (at most N are written).
 * status out: 0; 1 N < 0 (nothing changed); 2 MODE not 1 or 2 (nothing
 *   changed); 3 mode 1 with NLIST < 0 (VECTOR cleared); 4 mode 1 with
 *   NLIST = 0, or with an entry outside 1..N (VECTOR cleared and the
 *   entries before it set). */
ZEVO_API void SETLTB(int32_t *list, int32_t *nlist, int32_t *vector, const int32_t *n,
                     const int32_t *mode, int32_t *status);

/* ---- Moving and clearing ------------------------------------------------ */

/* MVSINT: TOB true: B(1..N) := A(1..N); false: A(1..N) := B(1..N). */
ZEVO_API void MVSINT(int32_t *a, int32_t *b, const int32_t *n, const uint8_t *tob);
/* LFALSE: the low-order byte of each of FLAGS(1..N) := 0 (false); the other
 * three bytes stay. */
ZEVO_API void LFALSE(int32_t *flags, const int32_t *n);
/* SICOPY: Y(i) := X(i), i = 1..N, 4-byte items with the strides of the
 * reference dcopy (a negative stride starts at item (1 - N) * INC + 1; 0
 * uses item 1 throughout). */
ZEVO_API void SICOPY(const int32_t *n, const int32_t *x, const int32_t *incx, int32_t *y,
                     const int32_t *incy);

ZEVO_END_DECLS

#endif
