// The index sorts: an index vector of positions 1..n ordered so that the
// keys it points to ascend, equal keys in their input order, without moving
// the keys. They run the partition-exchange sort of partition_exchange.h
// over the index vector; the exported names are in sort_exports.cc.
#pragma once

#include <cstdint>

namespace zevo::sort {

// GRII and GRSS, GRIR, GRIL (GRIO, GRSILR): the order of KEYS(1..N) in
// IX(1..N). N <= 0 leaves IX untouched.
void index_sort(std::int32_t n, const std::int32_t* keys, std::int32_t* ix);
void index_sort(std::int32_t n, const float* keys, std::int32_t* ix);
void index_sort(std::int32_t n, const double* keys, std::int32_t* ix);

// GRILM: the order of N records of M doubles, row after row, by value K of
// each record. M < 1 or K outside 1..M leaves IX untouched.
void index_sort_records(std::int32_t n, const double* table, std::int32_t m, std::int32_t k, std::int32_t* ix);

// GRSIA: N character keys of 4 * WORDS bytes each, back to back in KEYS,
// compared by the system collation. WORDS < 1 leaves IX untouched.
void index_sort_text(std::int32_t n, const char* keys, std::int32_t words, std::int32_t* ix);

}  // namespace zevo::sort
