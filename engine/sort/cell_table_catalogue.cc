// The statistic code catalogue and its queries. The table is the contract
// between procedure libraries and the cell tables; codes 134 to 136 keep
// their 0 words although their layout lays out one value word (the
// specification's room test counts what the layout writes).
#include "engine/sort/cell_table_catalogue.h"

#include <array>
#include <climits>

#include "engine/blocks/dictionary_blocks.h"
#include "zevo/dictionary.h"
#include "zevo/text.h"

namespace zevo::sort {
namespace {

//                                      var words cmp layout calc aux totals grand results test width args
constexpr std::array<StatisticCode, 36> kCatalogue = {{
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

}  // namespace

const StatisticCode* statistic_code(std::int32_t code) {
  if (code < kFirstCode || code > kLastCode) return nullptr;
  return &kCatalogue[static_cast<std::size_t>(code - kFirstCode)];
}

std::int32_t code_takes_variable(std::int32_t code) {
  const StatisticCode* row = statistic_code(code);
  return row ? row->var : -1;
}

std::int32_t variable_slots(std::int32_t* w, std::int32_t variable) {
  DICGNV(w);
  if (variable < 1 || variable > CMNDIC.NENTRY) return -1;
  DICGET(&variable, w);
  const std::int32_t width = CMNDIC.WIDTH;
  return width == 0 ? 1 : (width + 7) / 8;
}

std::int32_t value_words(std::int32_t* w, std::int32_t variable, std::int32_t code) {
  const StatisticCode* row = statistic_code(code);
  if (!row) return -2;
  if (row->var == 0) return row->words;
  const std::int32_t slots = variable_slots(w, variable);
  if (slots < 1) return -1;
  return row->words * (row->cmp ? 1 : slots);
}

std::int32_t argument_values(std::int32_t* w, std::int32_t variable, std::int32_t code) {
  const StatisticCode* row = statistic_code(code);
  if (!row) return -2;
  if (row->args == 0 || row->cmp == 0 || row->var == 0) return row->args;
  const std::int32_t slots = variable_slots(w, variable);
  return slots < 0 ? -1 : row->args * slots;
}

std::int32_t result_values(std::int32_t* w, std::int32_t variable, std::int32_t code, double argument) {
  const StatisticCode* row = statistic_code(code);
  if (!row) return -2;
  switch (row->results) {
    case 1: return 1;
    case 2: {
      const std::int32_t slots = variable_slots(w, variable);
      return slots >= 1 ? slots : -1;
    }
    default:
      if (argument >= 2.0 && QDINT(&argument) && argument - 1.0 <= INT32_MAX)
        return static_cast<std::int32_t>(argument) - 1;
      return -3;
  }
}

bool uses_auxiliary(std::int32_t code) {
  const StatisticCode* row = statistic_code(code);
  return row && row->aux == 1;
}

bool is_comparison(std::int32_t code) {
  const StatisticCode* row = statistic_code(code);
  return row && row->cmp == 1;
}

std::int32_t argument_count(std::int32_t code) {
  const StatisticCode* row = statistic_code(code);
  return row ? row->args : -2;
}

bool width_accepted(std::int32_t* w, std::int32_t variable, std::int32_t code) {
  DICGNV(w);
  const StatisticCode* row = statistic_code(code);
  if (!row || variable < 1 || variable > CMNDIC.NENTRY) return false;
  DICGET(&variable, w);
  return CMNDIC.WIDTH <= row->width;
}

}  // namespace zevo::sort
