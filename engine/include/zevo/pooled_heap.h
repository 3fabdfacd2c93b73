/* The pooled heap: memory outside the workspace, in ten pools numbered 0 to 9.
 * Pool 0 is the general pool behind _ZEVOMALLOC, _ZEVOHALLOC, _ZEVOREALLOC and
 * _ZEVOFREE; a whole pool is released at once by ZEVOPOOLCLOSE. The engine
 * closes pools 1 and 2 when it restores the working state after a failed or
 * interrupted procedure, and all ten at shutdown.
 *
 * Unlike the other engine routines these take their arguments by value (only
 * ZEVOPOOLCLOSE takes its pool by reference), as the C allocation functions
 * do. Sizes are in bytes. Memory is counted in paragraphs of 16 bytes: a
 * block takes one header paragraph plus its data rounded up to paragraphs,
 * and segments are taken from the platform in at least 512 paragraphs (8 KB).
 * Memory is not cleared. A block must be freed or resized through the pool it
 * came from. Nothing here reports an error: every failure is a null result,
 * and the caller decides. */
#ifndef ZEVO_POOLED_HEAP_H
#define ZEVO_POOLED_HEAP_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* _ZEVOPOOLHALLOC: a block for COUNT elements of SIZE bytes.
 *
 * pool   in  0 <= POOL <= 9.
 * count  in  COUNT * SIZE must lie in 1 .. 1048528 (1 MB less 48 bytes).
 * size   in  SIZE <= 65504.
 *
 * Result: the block's data, or null when POOL is outside 0..9, COUNT * SIZE
 * is 0 or less or above 1048528, SIZE is above 65504, or the platform has no
 * memory. The data starts on a 16-byte boundary, except for a request above
 * 65504 bytes whose SIZE does not divide 65504: it then starts 65504 mod SIZE
 * mod 16 bytes after one. A request of more than 4096 paragraphs gets a
 * segment of its own. */
ZEVO_API void *_ZEVOPOOLHALLOC(int16_t pool, int32_t count, uint16_t size);

/* _ZEVOPOOLMALLOC: a block of SIZE bytes from POOL; _ZEVOPOOLHALLOC (POOL,
 * SIZE, 1). Null when POOL is outside 0..9, SIZE is 0, or there is no memory. */
ZEVO_API void *_ZEVOPOOLMALLOC(int16_t pool, uint16_t size);

/* _ZEVOPOOLFREE: gives a block back to POOL.
 *
 * pool  in  the pool the block came from. Outside 0..9: nothing happens.
 * ptr   in  a result of this pool's allocations. Null, an address that is not
 *           a block in use of POOL (a block already freed, a block of another
 *           pool, any other address): nothing happens.
 *
 * A segment left wholly free goes back to the platform, except that each pool
 * keeps one empty segment of 512 paragraphs as a reserve. */
ZEVO_API void _ZEVOPOOLFREE(int16_t pool, void *ptr);

/* _ZEVOPOOLREALLOC: resizes a block, in place when it can.
 *
 * pool  in  0 <= POOL <= 9; outside: the result is null and PTR is untouched.
 * ptr   in  a block in use of POOL, or null.
 * size  in  the new size in bytes.
 *
 * Result:
 *   SIZE 0         PTR is freed (as by _ZEVOPOOLFREE); null.
 *   PTR null       _ZEVOPOOLMALLOC (POOL, SIZE).
 *   fits in place  PTR, after giving back the block's unused tail or taking
 *                  the free memory right after it.
 *   otherwise      a new block holding the first min(SIZE, old capacity)
 *                  bytes; PTR is freed. When no new block can be had, or PTR
 *                  is not a block in use of POOL, null and PTR stays as it
 *                  was. */
ZEVO_API void *_ZEVOPOOLREALLOC(int16_t pool, void *ptr, uint16_t size);

/* ZEVOPOOLCLOSE: releases every segment of a pool; all its blocks become
 * invalid at once. The pool can be used again at once.
 *
 * pool  in  0 <= *POOL <= 9; another value, a null POOL or an empty pool:
 *           nothing happens. */
ZEVO_API void ZEVOPOOLCLOSE(int16_t *pool);

/* The general pool: _ZEVOHALLOC (COUNT, SIZE) = _ZEVOPOOLHALLOC (0, COUNT,
 * SIZE); _ZEVOMALLOC (SIZE) = _ZEVOPOOLMALLOC (0, SIZE); _ZEVOREALLOC (PTR,
 * SIZE) = _ZEVOPOOLREALLOC (0, PTR, SIZE); _ZEVOFREE (PTR) =
 * _ZEVOPOOLFREE (0, PTR). */
ZEVO_API void *_ZEVOHALLOC(int32_t count, uint16_t size);
ZEVO_API void *_ZEVOMALLOC(uint16_t size);
ZEVO_API void *_ZEVOREALLOC(void *ptr, uint16_t size);
ZEVO_API void _ZEVOFREE(void *ptr);

/* MSPLCL: closes pools 9, 8, ..., 0 in that order (engine shutdown). */
ZEVO_API void MSPLCL(void);

ZEVO_END_DECLS

#endif
