// The catalogue of statistic codes 101 to 136 that cell specifications ask
// for: what each needs of a variable, how its value words are laid out, how
// its result is calculated. Constant data, read by the specification, the
// accumulation and the result routines.
#pragma once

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

// The row of CODE, nullptr outside 101..136.
const StatisticCode* statistic_code(std::int32_t code);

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
