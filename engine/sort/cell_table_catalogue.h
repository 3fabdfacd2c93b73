// The catalogue of statistic codes 101 to 136 that cell specifications ask
// for: what each needs of a variable, how its value words are laid out, how
// its result is calculated. Constant data, read by the specification, the
// accumulation and the result routines.
#pragma once

#include <array>
#include <cstdint>

#include "engine/sort/cell_table_store.h"

namespace zevo::sort {

inline constexpr std::int32_t kFirstCode = 101;
inline constexpr std::int32_t kLastCode = 136;

struct StatisticCode {
  std::int8_t var;      // takes a variable
  std::int8_t words;    // value words per 8-byte slot (or in all, see cmp)
  std::int8_t cmp;      // a comparison: the value becomes a 0/1 indicator
  std::int8_t layout;   // accumulator layout kind 1..14
  std::int8_t calc;     // calculation code 1..21
  std::int8_t aux;      // counted in an auxiliary entry keyed by the variable too
  std::int8_t totals;   // running totals across the cells
  std::int8_t grand;    // one total holds the grand total of the count
  std::int8_t results;  // 1 one; 2 one per slot; 3 the argument less 1
  std::int8_t test;     // per-case indicator: 1 none, 2 >a, 3 a..b, 4 <a, 5 outside a..b
  std::int16_t width;   // largest string width accepted (0 numeric only)
  std::int8_t args;     // argument values
};

// The catalogue itself: constant data, in line because the per-case
// indicator step reads it.
//                                      var words cmp layout calc aux totals grand results test width args
inline constexpr std::array<StatisticCode, 36> kCatalogue = {{
    {0, 1, 0, 1, 1, 0, 0, 0, 1, 1, 255, 0},    // 101 sum of the counting value
    {0, 1, 0, 1, 2, 0, 1, 0, 1, 1, 255, 0},    // 102 running total of the counts
    {0, 1, 0, 1, 3, 0, 2, 1, 1, 1, 255, 0},    // 103 running percentage of the grand total
    {1, 2, 0, 6, 4, 0, 1, 0, 1, 1, 0, 0},      // 104 running total of the weighted sums
    {1, 1, 0, 2, 5, 0, 0, 0, 2, 1, 255, 0},    // 105 first valid value
    {1, 0, 0, 3, 6, 0, 0, 0, 1, 1, 0, 0},      // 106 nothing
    {1, 1, 0, 4, 5, 0, 0, 0, 2, 1, 255, 0},    // 107 last valid value
    {1, 1, 0, 5, 5, 0, 0, 0, 2, 1, 255, 0},    // 108 largest valid value
    {1, 2, 0, 6, 7, 0, 0, 0, 1, 1, 0, 0},      // 109 weighted mean
    {1, 1, 0, 1, 8, 1, 0, 0, 1, 1, 255, 0},    // 110 median
    {1, 1, 0, 7, 5, 0, 0, 0, 2, 1, 255, 0},    // 111 smallest valid value
    {1, 3, 0, 8, 9, 0, 0, 0, 1, 1, 8, 0},      // 112 counted cases with a missing value
    {1, 1, 0, 1, 10, 1, 0, 0, 1, 1, 255, 0},   // 113 most frequent value
    {1, 2, 1, 9, 11, 0, 0, 0, 1, 2, 255, 1},   // 114 weighted count of values > a
    {1, 2, 1, 9, 11, 0, 0, 0, 1, 3, 255, 2},   // 115 weighted count in [a, b]
    {1, 2, 1, 9, 11, 0, 0, 0, 1, 4, 255, 1},   // 116 weighted count of values < a
    {1, 2, 1, 9, 11, 0, 0, 0, 1, 5, 255, 2},   // 117 weighted count outside [a, b]
    {1, 1, 0, 1, 8, 1, 0, 0, 3, 1, 255, 1},    // 118 the a - 1 cut points of a groups
    {1, 2, 1, 9, 12, 0, 0, 0, 1, 2, 255, 1},   // 119 percentage of values > a
    {1, 2, 1, 9, 12, 0, 0, 0, 1, 3, 255, 2},   // 120 percentage in [a, b]
    {1, 2, 1, 9, 12, 0, 0, 0, 1, 4, 255, 1},   // 121 percentage of values < a
    {1, 2, 1, 9, 12, 0, 0, 0, 1, 5, 255, 2},   // 122 percentage outside [a, b]
    {0, 1, 0, 1, 13, 0, 1, 1, 1, 1, 255, 0},   // 123 count as a percentage of the grand total
    {1, 1, 0, 1, 8, 1, 0, 0, 1, 1, 255, 1},    // 124 percentile a
    {1, 2, 0, 10, 14, 0, 0, 0, 1, 1, 0, 0},    // 125 range
    {1, 0, 0, 11, 15, 0, 0, 0, 1, 1, 0, 0},    // 126 nothing
    {1, 3, 0, 12, 16, 0, 0, 0, 1, 1, 0, 0},    // 127 standard error of the mean
    {1, 0, 0, 13, 17, 0, 0, 0, 1, 1, 0, 0},    // 128 nothing
    {1, 0, 0, 14, 18, 0, 0, 0, 1, 1, 0, 0},    // 129 nothing
    {1, 3, 0, 12, 19, 0, 0, 0, 1, 1, 0, 0},    // 130 standard deviation
    {1, 2, 0, 6, 11, 0, 0, 0, 1, 1, 0, 0},     // 131 weighted sum
    {1, 2, 0, 6, 20, 0, 0, 0, 1, 1, 255, 0},   // 132 weighted count of valid values
    {1, 3, 0, 12, 21, 0, 0, 0, 1, 1, 0, 0},    // 133 variance
    {1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0},      // 134 sum of the counting value
    {1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0},      // 135 sum of the counting value
    {1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0},      // 136 sum of the counting value
}};

// The row of CODE, nullptr outside 101..136.
inline const StatisticCode* statistic_code(std::int32_t code) {
  if (code < kFirstCode || code > kLastCode) return nullptr;
  return &kCatalogue[static_cast<std::size_t>(code - kFirstCode)];
}

// The queries, as their exported names give them.
std::int32_t code_takes_variable(std::int32_t code);                                 // TMNARG
std::int32_t variable_slots(std::int32_t* w, std::int32_t variable);                 // TMNOBS
std::int32_t value_words(std::int32_t* w, std::int32_t variable, std::int32_t code); // TMNSLT
std::int32_t argument_values(std::int32_t* w, std::int32_t variable, std::int32_t code);  // TMNCVW
std::int32_t result_values(std::int32_t* w, std::int32_t variable, std::int32_t code, double argument);  // TMNRES
bool uses_auxiliary(std::int32_t code);                                              // QTMADK
bool is_comparison(std::int32_t code);                                               // TMCMPF
std::int32_t argument_count(std::int32_t code);                                      // TMNAVL
bool width_accepted(std::int32_t* w, std::int32_t variable, std::int32_t code);     // TMWDOK

}  // namespace zevo::sort
