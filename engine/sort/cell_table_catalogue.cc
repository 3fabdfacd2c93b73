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


// Answers questions about a statistic code by finding its catalogue row and, where the answer
// depends on string width, asking the dictionary about the variable. Failures come back as
// negative numbers or false: -2 for an unknown code in the queries that return counts, -1 for a
// variable out of range. The dictionary answers travel through the shared CMNDIC block, so a
// lookup replaces what the previous one left there.
std::int32_t code_takes_variable(std::int32_t code) {
  const StatisticCode* row = statistic_code(code);
  return row ? row->var : -1;
}

// DICGNV must run before NENTRY is read and DICGET before WIDTH. Width 0 is numeric and takes one
// slot; strings round up, so width 10 gives (10 + 7) / 8 = 2. Callers such as group_run read
// CMNDIC.WIDTH straight afterwards.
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
  // A comparison stores an indicator, not the value, so string width does not matter: at width 20,
  // code 114 needs 2 words and code 105 needs 3.
  return row->words * (row->cmp ? 1 : slots);
}

std::int32_t argument_values(std::int32_t* w, std::int32_t variable, std::int32_t code) {
  const StatisticCode* row = statistic_code(code);
  if (!row) return -2;
  // Only comparison arguments are as wide as the variable; a percentile's argument stays one
  // number.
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
