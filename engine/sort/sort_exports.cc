// Exported entry points of the sorts (zevo/sort.h); the work is in
// index_sorts.cc.
#include "engine/sort/index_sorts.h"
#include "zevo/sort.h"

extern "C" {

ZEVO_API void GRSIA(const int32_t* n, const void* keys, const int32_t* words, const int32_t* /*unused*/,
                    int32_t* ix) {
  zevo::sort::index_sort_text(*n, static_cast<const char*>(keys), *words, ix);
}

}  // extern "C"
