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

ZEVO_END_DECLS

#endif
