/* Workspace memory of the engine ZEVOKERN, for procedure libraries: the
 * allocator of the workspace W, its limit and reports, the requirement lines,
 * the layout of repeated arrays, and the small-block pools, lists and bit sets
 * built on the allocator.
 *
 * W is the workspace: an array of 32-bit cells addressed from 1 (W(1) is the
 * cell W points at). Cells 1 to 4 are its header. A block is named by its
 * element index in UNIT-byte elements counted from the first byte of cell 1:
 * element k starts in cell ((k - 1) * UNIT) div 4 + 1. Every block is a whole
 * number of 8-byte units and starts on an 8-byte boundary, so indexes with
 * UNIT 8 are exact. Blocks carry no header: the owner hands the same unit,
 * element size and count back when it frees.
 *
 * The free list lives in W (the head in cell 1, the free total in cell 2, a
 * free block's size and next link in its first two cells). A long list is
 * searched through an index the allocator keeps beside W; a list changed by
 * other means is noticed when cells 1 to 4 changed or a block a call
 * touches does not match. Change it only through these routines.
 *
 * Lack of memory is never reported here: the routines answer index 0 (or
 * fewer elements) and the caller chooses the message. Misuse is reported by
 * message number as a catastrophic error (ERROR kind 1, level 5), which ends
 * the run; the workspace is left as it was before the call. */
#ifndef ZEVO_WORKSPACE_H
#define ZEVO_WORKSPACE_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ---- Allocator ---------------------------------------------------------- */

/* INMEM: builds the header of an empty workspace of N cells: one free block
 * from cell 5 to the end. The session entry calls it once per session.
 *
 * n  in   cells of the workspace, at least 6 for any free block; an odd N is
 *         used as N - 1 (free blocks have even sizes). N < 4 writes nothing.
 * w  out  the workspace.
 * Withdrawn blocks (MAXMEM) and pool chains of an earlier workspace are
 * forgotten. */
ZEVO_API void INMEM(int32_t *n, int32_t *w);

/* GETMEM: allocates COUNT elements of ELSIZE bytes.
 *
 * index   out  element index of the block in UNIT-byte elements; 0 when
 *              nothing was given.
 * unit    in   bytes per element of INDEX, > 0 (4 cells, 8 doubles, 2, 1).
 * count   in   elements wanted; < 0 asks for the largest free block; 0 gives
 *              nothing.
 * elsize  in   bytes per element, > 0.
 * got     out  elements of ELSIZE bytes the block holds: at least COUNT (the
 *              block is rounded up to 8 bytes), or fewer when no single free
 *              block is large enough (the largest is then given whole); 0
 *              when nothing was given.
 * w       in/out  the workspace.
 * Quick return: nothing free, COUNT 0, or UNIT or ELSIZE not positive:
 * INDEX 0 and GOT 0, nothing changed.
 * Errors: 2 the free list is broken. */
ZEVO_API void GETMEM(int32_t *index, int32_t *unit, int32_t *count, int32_t *elsize,
                     int32_t *got, int32_t *w);

/* QNOMEM: allocates all COUNT elements of ELSIZE bytes or nothing, and says
 * which. Arguments as GETMEM.
 *
 * Result: 0 (false) when INDEX names a block of at least COUNT elements;
 * 1 (true, no memory) with INDEX 0 when they are not there in one piece, when
 * COUNT is 0 or negative, or UNIT or ELSIZE not positive. Nothing is reported
 * for lack of memory; errors as GETMEM. */
ZEVO_API uint8_t QNOMEM(int32_t *index, int32_t *unit, int32_t *count, int32_t *elsize,
                        int32_t *w);

/* FREMEM: returns a block to the free list, merged with touching free blocks.
 * Note the order: element size third, count fourth.
 *
 * index   in/out  element index of the block; set to 0 when it was freed.
 * unit    in      bytes per element of INDEX, as at allocation.
 * elsize  in      bytes per element, as at allocation.
 * count   in      elements, as at allocation (GOT of GETMEM frees all of a
 *                 block only when ELSIZE divides its size).
 * w       in/out  the workspace.
 * Quick return: COUNT <= 0 or INDEX <= 0: nothing, INDEX unchanged.
 * Errors: 3 the free list is broken; 4 the block overlaps a free block
 * (freed twice, or with a wrong index or size), does not start on an 8-byte
 * boundary, lies outside the workspace, or UNIT or ELSIZE is not positive. */
ZEVO_API void FREMEM(int32_t *index, int32_t *unit, int32_t *elsize, int32_t *count,
                     int32_t *w);

/* KPMEM: keeps the first NEWCOUNT elements of a block of OLDCOUNT elements
 * and frees the rest; INDEX is unchanged.
 *
 * index     in  element index of the block; <= 0 does nothing.
 * unit      in  bytes per element of INDEX, > 0.
 * newcount  in  elements kept, >= 0. Nothing is freed when it rounds to as
 *               many 8-byte units as OLDCOUNT.
 * elsize    in  bytes per element, > 0.
 * oldcount  in  elements the block holds now.
 * w         in/out  the workspace.
 * Errors: as FREMEM; 4 also for a negative NEWCOUNT. */
ZEVO_API void KPMEM(int32_t *index, int32_t *unit, int32_t *newcount, int32_t *elsize,
                    int32_t *oldcount, int32_t *w);

/* MEMCLR: forgets every allocation: the whole area is one free block again,
 * and the blocks withdrawn by MAXMEM and the pool chains are forgotten with
 * it. Used when the working state is restored after a failed procedure.
 * w  in/out  the workspace. */
ZEVO_API void MEMCLR(int32_t *w);

/* MAXMEM: limits the free workspace to one block of at most N elements of
 * ELSIZE bytes; the rest is withdrawn until the next call.
 *
 * n       in   elements the free workspace may hold; <= 0 lifts the limit
 *              (only the withdrawn blocks are given back).
 * elsize  in   bytes per element, > 0.
 * got     out  min(N, elements of the largest free block); 0 when N <= 0 or
 *              nothing is free.
 * w       in/out  the workspace.
 * Errors: as GETMEM and FREMEM. */
ZEVO_API void MAXMEM(int32_t *n, int32_t *elsize, int32_t *got, int32_t *w);

/* SHOMEM: prints on output unit 3 the free bytes and the largest contiguous
 * free area. w  in/out  the workspace (probed and left as it was). */
ZEVO_API void SHOMEM(int32_t *w);

/* MAPMEM: prints on output unit 1 the map of allocated and free stretches,
 * in bytes and in cells, with their totals and the header's free count.
 * w  in  the workspace. Errors: 2 the free list is broken. */
ZEVO_API void MAPMEM(int32_t *w);

/* ---- Requirement arithmetic and lines ------------------------------------ */

/* MEMUNS: bytes of COUNT elements of UNIT.
 * count  in  elements.
 * unit   in  8, 4, 1 or 0 (bytes per element).
 * Result: 0 for COUNT <= 0; -1 when the bytes exceed the int32 range.
 * Errors: 14 any other UNIT (result 0). */
ZEVO_API int32_t MEMUNS(int32_t *count, int32_t *unit);

/* MEMALU: MEMUNS rounded up to a multiple of 8; 0 and -1 pass through, and
 * a rounding that leaves the int32 range gives -1. Errors as MEMUNS. */
ZEVO_API int32_t MEMALU(int32_t *count, int32_t *unit);

/* LRMEMA: AMOUNT elements of UNIT in bytes, rounded up to a multiple of 8.
 * amount  in  elements (a double); <= 0 gives 0.
 * unit    in  8, 4, 1 or 0. Errors: 14 any other UNIT (result 0). */
ZEVO_API double LRMEMA(double *amount, int32_t *unit);

/* MEMPSB: prints on output unit 3 the line
 * "NAME requires AMOUNT bytes of workspace for execution.", composed in
 * BUFFER (upper case unless lower case is kept in output).
 *
 * buffer   out  character work buffer; holds the line afterwards.
 * name     in   the requirement's name.
 * namelen  in   characters of NAME; <= 0 none.
 * amount   in   bytes (int32).
 * buflen   in   characters of BUFFER; the line is cut at its end. */
ZEVO_API void MEMPSB(char *buffer, const char *name, int32_t *namelen, int32_t *amount,
                     int32_t *buflen);

/* LRMEMP: MEMPSB with a double AMOUNT (no decimals). */
ZEVO_API void LRMEMP(char *buffer, const char *name, int32_t *namelen, double *amount,
                     int32_t *buflen);

/* MEMUNC: writes the unit word "BYTES" into TEXT at POS.
 * text    out  receives min(MAXLEN, 5) characters at TEXT(POS ..).
 * pos     in   1-based position; <= 0 writes nothing.
 * maxlen  in   at most this many characters; <= 0 writes nothing.
 * lower   in   nonzero: "bytes".
 * len     out  characters written. */
ZEVO_API void MEMUNC(char *text, int32_t *pos, int32_t *maxlen, uint8_t *lower, int32_t *len);

/* MEMUNN: MEMUNC into a text held in a numeric array (POS counts bytes). */
ZEVO_API void MEMUNN(int32_t *array, int32_t *pos, int32_t *maxlen, uint8_t *lower,
                     int32_t *len);

/* GETADR: lays out N arrays, each repeated for as many sets as fit (at most
 * NWANT), in one workspace block, array after array.
 *
 * w       in/out  the workspace.
 * nwant   in   sets wanted.
 * index   out  first cell of the block; 0 when none was taken.
 * got     out  cells obtained.
 * nsets   out  sets that fit: min(NWANT, sets the block holds, the byte
 *              limit's sets less 11); fewer than NWANT on a shortage.
 * n       in   number of arrays, >= 1.
 * sizes   in   N bytes per element, >= 0.
 * counts  in   N elements per set, >= 0.
 * addr    out  N first cells: ADDR(1) = INDEX, ADDR(i) = ADDR(i - 1) +
 *              (SIZES(i - 1) * COUNTS(i - 1) * NSETS + 3) div 4.
 * fail    out  1 when one set's bytes are not positive or exceed the byte
 *              limit of the machine constants; nothing else is then set.
 * Quick return: when not even one set fits under the limit, or NWANT < 1, no
 * block is taken: INDEX, GOT and NSETS 0, every ADDR 0, FAIL 0. */
ZEVO_API void GETADR(int32_t *w, int32_t *nwant, int32_t *index, int32_t *got, int32_t *nsets,
                     int32_t *n, const int32_t *sizes, const int32_t *counts, int32_t *addr,
                     uint8_t *fail);

/* ---- Small-block pools --------------------------------------------------- */
/* A pool (1 to 32) tags the blocks a procedure allocates so that all of them
 * can be freed in one call. A pool block has a 2-cell header before the
 * cells given to the caller. Pool 0 means no pool: an ordinary block, freed
 * with FREMEM. */

/* SPLGTB: allocates COUNT elements of ELSIZE bytes in pool POOL.
 * w       in/out  the workspace.
 * pool    in   0..32.
 * index   out  element index in UNIT-byte elements; 0 when there is no memory
 *              (also for COUNT 0 in pool 0: no block).
 * unit    in   1..8.
 * count   in   >= 0.
 * elsize  in   1..8.
 * Errors: 50 an argument out of range (INDEX 0). */
ZEVO_API void SPLGTB(int32_t *w, int32_t *pool, int32_t *index, int32_t *unit, int32_t *count,
                     int32_t *elsize);

/* SPLFRB: frees one block of pool POOL; INDEX is left unchanged.
 * pool   in  1..32.
 * index  in  element index as SPLGTB gave it; 0 does nothing.
 * unit   in  1..8, as at allocation.
 * Errors: 51 an argument out of range; 52 the block is not in pool POOL. */
ZEVO_API void SPLFRB(int32_t *w, int32_t *pool, int32_t *index, int32_t *unit);

/* SPLTRM: shrinks a block of pool POOL to COUNT elements of ELSIZE bytes;
 * it stays in its pool.
 * pool 1..32; index >= 0 (0 does nothing); unit and elsize 1..8; count >= 0
 * and no larger than the block. Errors: 91 (an assertion) for any argument
 * out of range, a block not in the pool, or a larger size. */
ZEVO_API void SPLTRM(int32_t *w, int32_t *pool, int32_t *index, int32_t *unit, int32_t *count,
                     int32_t *elsize);

/* SPLFRE: frees every block of pool POOL (0..32; 0 does nothing).
 * Errors: 53 POOL out of range. */
ZEVO_API void SPLFRE(int32_t *w, int32_t *pool);

/* SPLINI: forgets all 32 pools without freeing their blocks. */
ZEVO_API void SPLINI(int32_t *w);

/* SPLFRA: frees every block of every pool 1..32. */
ZEVO_API void SPLFRA(int32_t *w);

/* ---- Lists ---------------------------------------------------------------- */
/* Singly linked lists of int32 values whose 4-cell header and 2-cell nodes
 * are blocks of one pool. LIST, NODE and CURSOR are element indexes in 4-byte
 * units, which are also the cells where they start. A walk: LSTRES (W, LIST,
 * CUR), then LSTNXT (W, CUR, VALUE) until it returns 0. Indexes outside the
 * workspace are treated as an empty list. */

/* LSTNEW: new empty list in pool POOL (0..32). Result: its index; 0 when
 * there is no memory. Errors: 50 POOL out of range. */
ZEVO_API int32_t LSTNEW(int32_t *w, int32_t *pool);

/* LSTADD: appends VALUE. Result: the new node; 0 when there is no memory
 * (the list is then unchanged). */
ZEVO_API int32_t LSTADD(int32_t *w, int32_t *list, int32_t *value);

/* LSTRES: CURSOR = the first node of LIST (0 when empty).
 * Errors: 91 (assertion "list .ne. 0") when LIST is 0. */
ZEVO_API void LSTRES(int32_t *w, int32_t *list, int32_t *cursor);

/* LSTNXT: one step of a walk. Result: CURSOR as it was; when that is not 0,
 * VALUE = its node's value and CURSOR = the next node. At the end (CURSOR 0)
 * the result is 0 and VALUE is left alone. */
ZEVO_API int32_t LSTNXT(int32_t *w, int32_t *cursor, int32_t *value);

/* LSTDEL: removes the element held in NODE, a node of LIST. Node identities
 * are kept by moving values: when NODE is not the last, the next element's
 * value moves into NODE, that next node is freed (an index held elsewhere for
 * it is no longer valid) and NODE names the element that followed; when NODE
 * is the last it is freed and set to 0. A last node that is not in LIST
 * changes nothing. */
ZEVO_API void LSTDEL(int32_t *w, int32_t *list, int32_t *node);

/* LSTMKV: new vector of the list's values, in list order, in pool POOL.
 * Result: its index; 0 when there is no memory (also for an empty list in
 * pool 0, which would be no block). Errors: 50 POOL out of range. */
ZEVO_API int32_t LSTMKV(int32_t *w, int32_t *list, int32_t *pool);

/* LSTLEN: the number of nodes of LIST. */
ZEVO_API int32_t LSTLEN(int32_t *w, int32_t *list);

/* LSTDSP: frees every node and the header; LIST 0 does nothing. In pool 0
 * LIST is set to 0, in a pool it is left as it was. */
ZEVO_API void LSTDSP(int32_t *w, int32_t *list);

/* ---- Bit sets -------------------------------------------------------------- */
/* A set of the integers 1..N: a size word N followed by (N + 31) div 32 bit
 * words (member K is bit (K - 1) mod 32 of word (K - 1) div 32 + 2), in one
 * block of (N + 63) div 32 cells. SET, A and B are the sets' cells, that is W
 * from the set's first cell on. The two-set operations write the second set;
 * the first is only read. */

/* XSTNEW: allocates a set block for size N (>= 0) in pool POOL (0..32); the
 * contents are not set (follow with XSTCLR). Result: its index; 0 when there
 * is no memory. Errors: 50 POOL out of range. */
ZEVO_API int32_t XSTNEW(int32_t *w, int32_t *pool, int32_t *n);

/* XSTDSP: frees the set at INDEX: pool 0 by FREMEM (INDEX set to 0), else
 * by SPLFRB (INDEX left unchanged). Errors: those of FREMEM and SPLFRB. */
ZEVO_API void XSTDSP(int32_t *w, int32_t *pool, int32_t *index);

/* XSTCLR: makes SET the empty set of size N (N >= 0); SET must hold
 * (N + 63) div 32 cells. */
ZEVO_API void XSTCLR(int32_t *set, int32_t *n);

/* XSTCPY: copies FROM, size word included, into TO (which must be as large). */
ZEVO_API void XSTCPY(int32_t *from, int32_t *to);

/* XSTSET: ON nonzero: K becomes a member; zero: K stops being one.
 * Errors: 56 K outside 1..N. */
ZEVO_API void XSTSET(int32_t *set, int32_t *k, uint8_t *on);

/* XSTUNI, XSTINT, XSTDFF: B = A union B, A intersection B, the symmetric
 * difference. Errors: 56 A and B of different sizes (B unchanged). */
ZEVO_API void XSTUNI(int32_t *a, int32_t *b);
ZEVO_API void XSTINT(int32_t *a, int32_t *b);
ZEVO_API void XSTDFF(int32_t *a, int32_t *b);

/* XSTINV: complements SET within 1..N. */
ZEVO_API void XSTINV(int32_t *set);

/* XSTISS: 1 when every member of A is in B. XSTEQL: 1 when A and B have the
 * same members. Errors: 56 A and B of different sizes (result 0). */
ZEVO_API uint8_t XSTISS(int32_t *a, int32_t *b);
ZEVO_API uint8_t XSTEQL(int32_t *a, int32_t *b);

/* XSTEMT: 1 when SET has no member. */
ZEVO_API uint8_t XSTEMT(int32_t *set);

/* XSTLEN: the size N (not the number of members). XSTSIZ: the number of
 * members. */
ZEVO_API int32_t XSTLEN(int32_t *set);
ZEVO_API int32_t XSTSIZ(int32_t *set);

/* XSTLV2, XSTSV2 (the same operation): makes each of the N values LIST(1..N)
 * a member; N <= 0 does nothing. Errors: 56 a value outside 1..size (the
 * values after it are not added). */
ZEVO_API void XSTLV2(int32_t *list, int32_t *n, int32_t *set);
ZEVO_API void XSTSV2(int32_t *list, int32_t *n, int32_t *set);

/* XST2VL, XST2VS (the same operation): writes the members in ascending order
 * into LIST(1), LIST(2), ...; LIST must hold XSTSIZ (SET) values. */
ZEVO_API void XST2VL(int32_t *set, int32_t *list);
ZEVO_API void XST2VS(int32_t *set, int32_t *list);

ZEVO_END_DECLS

#endif
