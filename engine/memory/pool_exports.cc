// Exported entry points of the small-block pools, lists and bit sets
// (zevo/workspace.h): each turns its pointers into views and calls
// block_pools.h.
#include <span>

#include "engine/memory/block_pools.h"
#include "zevo/workspace.h"

using zevo::memory::BitSet;
using zevo::memory::Workspace;

extern "C" {

// ---- Pools ------------------------------------------------------------------

ZEVO_API void SPLGTB(int32_t* w, int32_t* pool, int32_t* index, int32_t* unit, int32_t* count,
                     int32_t* elsize) {
  *index = zevo::memory::pool_allocate(Workspace(w), *pool, *unit, *count, *elsize);
}

// Even plain numbers arrive by address and are read at once, so pool, index and unit must all
// point at valid values.
ZEVO_API void SPLFRB(int32_t* w, int32_t* pool, int32_t* index, int32_t* unit) {
  zevo::memory::pool_free_block(Workspace(w), *pool, *index, *unit);
}

ZEVO_API void SPLTRM(int32_t* w, int32_t* pool, int32_t* index, int32_t* unit, int32_t* count,
                     int32_t* elsize) {
  zevo::memory::pool_trim(Workspace(w), *pool, *index, *unit, *count, *elsize);
}

ZEVO_API void SPLFRE(int32_t* w, int32_t* pool) { zevo::memory::pool_free(Workspace(w), *pool); }

// The workspace argument is accepted but not used: pools_forget takes no workspace, whereas
// pools_free_all in SPLFRA is given one.
ZEVO_API void SPLINI(int32_t* /*w*/) { zevo::memory::pools_forget(); }

ZEVO_API void SPLFRA(int32_t* w) { zevo::memory::pools_free_all(Workspace(w)); }

// ---- Lists ------------------------------------------------------------------

ZEVO_API int32_t LSTNEW(int32_t* w, int32_t* pool) { return zevo::memory::list_new(Workspace(w), *pool); }

ZEVO_API int32_t LSTADD(int32_t* w, int32_t* list, int32_t* value) {
  return zevo::memory::list_append(Workspace(w), *list, *value);
}

// Sets the caller's cursor to what list_first answers. LSTNXT passes that same variable on to
// list_next, so a walk must call this first.
ZEVO_API void LSTRES(int32_t* w, int32_t* list, int32_t* cursor) {
  *cursor = zevo::memory::list_first(Workspace(w), *list);
}

ZEVO_API int32_t LSTNXT(int32_t* w, int32_t* cursor, int32_t* value) {
  return zevo::memory::list_next(Workspace(w), *cursor, *value);
}

ZEVO_API void LSTDEL(int32_t* w, int32_t* list, int32_t* node) {
  zevo::memory::list_delete(Workspace(w), *list, *node);
}

ZEVO_API int32_t LSTMKV(int32_t* w, int32_t* list, int32_t* pool) {
  return zevo::memory::list_to_vector(Workspace(w), *list, *pool);
}

ZEVO_API int32_t LSTLEN(int32_t* w, int32_t* list) { return zevo::memory::list_length(Workspace(w), *list); }

ZEVO_API void LSTDSP(int32_t* w, int32_t* list) { zevo::memory::list_dispose(Workspace(w), *list); }

// ---- Bit sets ---------------------------------------------------------------

ZEVO_API int32_t XSTNEW(int32_t* w, int32_t* pool, int32_t* n) {
  return zevo::memory::set_new(Workspace(w), *pool, *n);
}

ZEVO_API void XSTDSP(int32_t* w, int32_t* pool, int32_t* index) {
  zevo::memory::set_dispose(Workspace(w), *pool, *index);
}

// From here on a set is given by its own address, not by workspace and index as in XSTDSP, so the
// caller must already have turned the index into an address.
ZEVO_API void XSTCLR(int32_t* set, int32_t* n) { BitSet(set).clear(*n); }

ZEVO_API void XSTCPY(int32_t* from, int32_t* to) { BitSet(from).copy_to(BitSet(to)); }

// Any nonzero byte counts as on, so 2 or 255 sets the member just as 1 does.
ZEVO_API void XSTSET(int32_t* set, int32_t* k, uint8_t* on) { BitSet(set).set(*k, *on != 0); }

ZEVO_API void XSTUNI(int32_t* a, int32_t* b) { BitSet(a).unite_into(BitSet(b)); }

ZEVO_API void XSTINT(int32_t* a, int32_t* b) { BitSet(a).intersect_into(BitSet(b)); }

// The operand order matters for a difference: a is the set the call is made on and b is its
// argument, as in XSTUNI and XSTINT.
ZEVO_API void XSTDFF(int32_t* a, int32_t* b) { BitSet(a).differ_into(BitSet(b)); }

ZEVO_API void XSTINV(int32_t* set) { BitSet(set).invert(); }

// The bool is turned into exactly 1 or 0 in a byte, which is the form of truth value the other set
// tests answer too.
ZEVO_API uint8_t XSTISS(int32_t* a, int32_t* b) { return BitSet(a).is_subset_of(BitSet(b)) ? 1 : 0; }

ZEVO_API uint8_t XSTEQL(int32_t* a, int32_t* b) { return BitSet(a).equals(BitSet(b)) ? 1 : 0; }

ZEVO_API uint8_t XSTEMT(int32_t* set) { return BitSet(set).empty() ? 1 : 0; }

// Easily confused with XSTSIZ: this one answers size() and XSTSIZ answers members().
ZEVO_API int32_t XSTLEN(int32_t* set) { return BitSet(set).size(); }

ZEVO_API int32_t XSTSIZ(int32_t* set) { return BitSet(set).members(); }

ZEVO_API void XSTLV2(int32_t* list, int32_t* n, int32_t* set) {
  // The test must come before the cast: a count of -1 would become the largest std::size_t and the
  // span would run far past the list. With a count of 0 or less the set is left alone.
  if (*n > 0) BitSet(set).add_all(std::span<const int32_t>(list, static_cast<std::size_t>(*n)));
}

// Forwards to XSTLV2, so its treatment of counts of 0 or less holds here too.
ZEVO_API void XSTSV2(int32_t* list, int32_t* n, int32_t* set) { XSTLV2(list, n, set); }

// Only the address of the list is handed on, without a capacity, so the caller must provide room
// for everything list_members writes.
ZEVO_API void XST2VL(int32_t* set, int32_t* list) { BitSet(set).list_members(list); }

ZEVO_API void XST2VS(int32_t* set, int32_t* list) { XST2VL(set, list); }

}  // extern "C"
