// The index sorts: an index vector of positions 1..n ordered so that the
// keys it points to ascend, equal keys in their input order, without moving
// the keys. One partition-exchange sort serves every key type; the exported
// names are in sort_exports.cc.
#pragma once

#include <cstdint>

namespace zevo::sort {

// GRSIA: N character keys of 4 * WORDS bytes each, back to back in KEYS,
// compared by the system collation; IX(1..N) gets the order. N <= 0 leaves
// IX untouched.
void index_sort_text(std::int32_t n, const char* keys, std::int32_t words, std::int32_t* ix);

}  // namespace zevo::sort
