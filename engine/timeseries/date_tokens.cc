// The token tests that the parsers of dates in time-series commands use:
// a component named by a token (YEAR, M, MI ...), a component's value as a
// number or a month or day name, and whole numbers. All read the current
// token of the command tokenizer and report nothing.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/timeseries/time_series.h"
#include "zevo/text.h"

namespace zevo::ts {
namespace {

constexpr std::int32_t kNotAcceptable = 17;
constexpr std::int32_t kOutOfRange = 18;
constexpr std::int32_t kNoMonth = 25;
constexpr std::int32_t kNoDay = 27;

// The token's text, at most 8 characters, upper-cased.
std::string token_word() {
  const auto length = static_cast<std::size_t>(std::clamp(CMNSYM.LENGTH, 0, 8));
  std::string word(CMASYM.TEXT, length);
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

std::int32_t three_letter_match(const std::string& word, std::string_view table, std::int32_t n) {
  char field[8];
  blocks::set_text(field, word);
  std::int32_t index = 0;
  QABMCH(field, 8, table.data(), 8, &n, &index);
  return index;
}

bool integral(double value, std::int32_t& out) {
  if (!QDINT(&value) || value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

}  // namespace

TokenValue name_value(std::int32_t comp) {
  TokenValue r{0, -1, kNotAcceptable};
  const std::string word = token_word();
  if (comp == kMonth) {
    r.err = 0;
    r.value = three_letter_match(word, kMonthTable, 12);
    if (r.value == 0) r.err = kNoMonth;
  } else if (comp == kDay) {
    r.err = 0;
    r.value = three_letter_match(word, kDayTable, 7);
    if (r.value == 0) r.err = kNoDay;
    if (r.value == 2) {
      // MON may be MONDAY or the start of MONTH: the callers decide.
      r.ambig = 0;
      if (word.starts_with("MONT")) r.ambig = 1;
      if (word.starts_with("MOND")) r.ambig = 2;
    }
  }
  return r;
}

TokenValue component_value(std::int32_t comp) {
  TokenValue r;
  const std::int32_t k = position_of(comp);
  const std::int32_t low = comp >= 1 && comp <= blocks::kDateComponents ? lowest_value(comp) : 1;
  if (CMNSYM.TYPE == blocks::kNumber) {
    if (CMNSYM.LENGTH > 8 || !integral(CMNSYM.VALUE, r.value)) {
      r.value = 0;
      r.err = kNotAcceptable;
    } else if (r.value < low) {
      r.err = kOutOfRange;
    }
  } else {
    r = name_value(comp);
  }
  if (r.err == 0 && k >= 2 && CMNTIM.DATE_STEP[k] >= 2) {
    const std::int64_t high = static_cast<std::int64_t>(CMNTIM.DATE_STEP[k]) + low - 1;
    if (r.value > high) r.err = kOutOfRange;
  }
  return r;
}

std::int32_t component_named() {
  const std::string word = token_word();
  if (word.empty()) return 0;
  char table[10 * 8];
  for (std::int32_t id = 1; id <= 10; ++id) {
    char field[8];
    blocks::set_text(field, kComponents[id].name);
    std::memcpy(table + 8 * (id - 1), field, 8);
  }
  if (const std::int32_t id = three_letter_match(word, std::string_view(table, sizeof table), 10))
    return id;
  if (word.size() == 1)
    for (std::int32_t id = 1; id <= 10; ++id)
      if (kComponents[id].name[0] == word[0]) return id;
  if (word == "MO") return kMonth;
  if (word == "MI") return kMinute;
  return 0;
}

bool whole_number(std::int32_t lowest, std::int32_t& value) {
  value = 0;
  std::int32_t v = 0;
  if (CMNSYM.TYPE != blocks::kNumber || !integral(CMNSYM.VALUE, v) || v < lowest) return false;
  value = v;
  return true;
}

}  // namespace zevo::ts
