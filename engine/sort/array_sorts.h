// The in-memory sorts: plain arrays, keys with a companion array that
// travels with them, and tables of records placed by one column, all sorted
// in place by the partition-exchange sort of partition_exchange.h. The
// exported names are in sort_exports.cc; the index sorts, which leave their
// keys in place, are in index_sorts.h.
#pragma once

#include <cstdint>

namespace zevo::sort {

// SRTI, SRTR, SRTL: VALUES(1..N) ascending, middle-of-three pivots.
void sort_values(std::int32_t n, std::int32_t* values);
void sort_values(std::int32_t n, float* values);
void sort_values(std::int32_t n, double* values);

// SRTS: as sort_values, with the counting pivot rule for large parts; the
// result is the same array.
void sort_values_counting(std::int32_t n, std::int32_t* values);

// SRTI1, SRTR1, SRTL1: KEYS(1..N) ascending; COMPANION(x) moves whenever
// KEYS(x) does and is never compared.
void sort_with_companion(std::int32_t n, std::int32_t* keys, std::int32_t* companion);
void sort_with_companion(std::int32_t n, float* keys, float* companion);
void sort_with_companion(std::int32_t n, double* keys, double* companion);

// SRTRM, SRTSM: N records of M values, row after row, ascending on value K
// of each record and moved whole; WORK holds 2 * M values (the pivot
// record, then the record held in an exchange). M < 1 or K outside 1..M
// leaves everything untouched.
void sort_records(std::int32_t n, float* table, std::int32_t m, std::int32_t k, float* work);
void sort_records(std::int32_t n, std::int32_t* table, std::int32_t m, std::int32_t k, std::int32_t* work);

}  // namespace zevo::sort
