// Exported entry points of the pooled heap (zevo/pooled_heap.h), for the
// engine's C callers and the procedure libraries; the heap itself is in
// pooled_heap.cc.
#include "engine/memory/pooled_heap.h"

#include "zevo/pooled_heap.h"

namespace memory = zevo::memory;

extern "C" {

ZEVO_API void* _ZEVOPOOLHALLOC(int16_t pool, int32_t count, uint16_t size) {
  return memory::heap_allocate(pool, count, size);
}

ZEVO_API void* _ZEVOPOOLMALLOC(int16_t pool, uint16_t size) {
  return memory::heap_allocate(pool, size, 1);
}

ZEVO_API void _ZEVOPOOLFREE(int16_t pool, void* ptr) { memory::heap_free(pool, ptr); }

ZEVO_API void* _ZEVOPOOLREALLOC(int16_t pool, void* ptr, uint16_t size) {
  return memory::heap_reallocate(pool, ptr, size);
}

ZEVO_API void ZEVOPOOLCLOSE(int16_t* pool) {
  if (pool) memory::close_heap_pool(*pool);
}

ZEVO_API void* _ZEVOHALLOC(int32_t count, uint16_t size) {
  return memory::heap_allocate(0, count, size);
}

ZEVO_API void* _ZEVOMALLOC(uint16_t size) { return memory::heap_allocate(0, size, 1); }

ZEVO_API void* _ZEVOREALLOC(void* ptr, uint16_t size) {
  return memory::heap_reallocate(0, ptr, size);
}

ZEVO_API void _ZEVOFREE(void* ptr) { memory::heap_free(0, ptr); }

ZEVO_API void MSPLCL(void) { memory::close_all_heap_pools(); }

}  // extern "C"
