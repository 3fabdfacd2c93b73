// Exported entry points of the sorts (zevo/sort.h); the work is in the
// files beside it (array_sorts.cc, index_sorts.cc, external_sort.cc ...).
#include "engine/sort/array_sorts.h"
#include "engine/sort/index_sorts.h"
// The external sort of cases.
#include "engine/sort/external_sort.h"
#include "zevo/sort.h"

extern "C" {

// --- In-memory and index sorts -------------------------------------------

ZEVO_API void SRTI(const int32_t* n, int32_t* values) { zevo::sort::sort_values(*n, values); }
// Takes the same arguments as SRTI but goes to the separate counting entry; in the other three the
// element type selects the overload of sort_values.
ZEVO_API void SRTS(const int32_t* n, int32_t* values) { zevo::sort::sort_values_counting(*n, values); }
ZEVO_API void SRTR(const int32_t* n, float* values) { zevo::sort::sort_values(*n, values); }
ZEVO_API void SRTL(const int32_t* n, double* values) { zevo::sort::sort_values(*n, values); }

// The companion has the element type of the keys in all three of these routines, and both arrays
// are handed over writable.
ZEVO_API void SRTI1(const int32_t* n, int32_t* keys, int32_t* companion) {
  zevo::sort::sort_with_companion(*n, keys, companion);
}
ZEVO_API void SRTR1(const int32_t* n, float* keys, float* companion) {
  zevo::sort::sort_with_companion(*n, keys, companion);
}
ZEVO_API void SRTL1(const int32_t* n, double* keys, double* companion) {
  zevo::sort::sort_with_companion(*n, keys, companion);
}

// Every scalar comes by address and is read here, so none of the pointers to N, M or K may be
// null.
ZEVO_API void SRTRM(const int32_t* n, float* table, const int32_t* m, const int32_t* k, float* work) {
  zevo::sort::sort_records(*n, table, *m, *k, work);
}
ZEVO_API void SRTSM(const int32_t* n, int32_t* table, const int32_t* m, const int32_t* k, int32_t* work) {
  zevo::sort::sort_records(*n, table, *m, *k, work);
}

// The keys stay in place; IX needs room for N positions, counted from 1.
ZEVO_API void GRII(const int32_t* n, const int32_t* keys, int32_t* ix) { zevo::sort::index_sort(*n, keys, ix); }
// A second name for GRII, so both give the same order by construction.
ZEVO_API void GRSS(const int32_t* n, const int32_t* keys, int32_t* ix) { GRII(n, keys, ix); }
ZEVO_API void GRIR(const int32_t* n, const float* keys, int32_t* ix) { zevo::sort::index_sort(*n, keys, ix); }

// One routine under three names.
ZEVO_API void GRIL(const int32_t* n, const double* keys, int32_t* ix) { zevo::sort::index_sort(*n, keys, ix); }
ZEVO_API void GRIO(const int32_t* n, const double* keys, int32_t* ix) { GRIL(n, keys, ix); }
ZEVO_API void GRSILR(const int32_t* n, const double* keys, int32_t* ix) { GRIL(n, keys, ix); }

// With M = 3 and K = 2 the keys are table[1], table[4], table[7] and so on.
ZEVO_API void GRILM(const int32_t* n, const double* table, const int32_t* m, const int32_t* k, int32_t* ix) {
  zevo::sort::index_sort_records(*n, table, *m, *k, ix);
}

// WORDS counts units of 4 bytes, so 2 means keys of 8 bytes. The fourth argument is never read and
// only holds its place in the call.
ZEVO_API void GRSIA(const int32_t* n, const void* keys, const int32_t* words, const int32_t* /*unused*/,
                    int32_t* ix) {
  zevo::sort::index_sort_text(*n, static_cast<const char*>(keys), *words, ix);
}

// The external sort of cases.
ZEVO_API int32_t SRTFIL(void* context, zevo_case_routine read, zevo_case_routine write, int32_t* w,
                        int32_t* keys, int32_t* nk, uint8_t* compact, uint8_t* check, uint8_t* inorder,
                        int32_t* work, int32_t* worksize) {
  // W, NK and WORKSIZE are copied into the request, while the key and work arrays are passed as
  // the caller's own storage.
  zevo::sort::SortRequest request;
  request.context = context;
  request.read = read;
  request.write = write;
  request.w = *w;
  request.keys = keys;
  request.nk = *nk;
  request.compact = *compact != 0;
  request.check_order = *check != 0;
  request.work = work;
  request.work_size = *worksize;
  // Starts false and is stored in INORDER whatever the return code, so a failing sort also sets
  // the caller's flag.
  bool in_order = false;
  const int32_t rc = zevo::sort::sort_cases(request, in_order);
  *inorder = in_order ? 1 : 0;
  return rc;
}

// Reports both memory sizes through the last two arguments and one of them as the result.
ZEVO_API int32_t SRTFMC(int32_t* w, uint8_t* compact, int32_t* nk, int32_t* keys, int32_t* n, int32_t* minimum,
                        int32_t* full) {
  const zevo::sort::SortMemory memory = zevo::sort::sort_memory(*w, *compact != 0, *nk, keys, *n);
  *minimum = memory.minimum;
  *full = memory.full;
  // A full size of zero or less makes the minimum the result.
  return memory.full > 0 ? memory.full : memory.minimum;
}

}  // extern "C"
