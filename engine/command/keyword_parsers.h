// The subcommand readers of procedure commands: keyword indexes of a run of
// keywords (PRKWLT, PRKWPW), a subcommand that may be a bare variable list
// (PRKYVR), a series of slash subcommands with values (PRSBOP) and the
// old-style OPTIONS and STATISTICS commands (STATOP). They keep no state;
// everything they find goes to the caller's arrays. Exported entry points
// are in list_parser_exports.cc.
#pragma once

#include <cstdint>
#include <span>

#include "engine/command/list_parsers.h"

namespace zevo::command {

// A caller's keyword list: N entries of 8 characters, upper case.
struct KeywordList {
  const char* entries;
  std::int32_t n;
};

// PRKWLT (PAREN_VALUES) and PRKWPW: for keyword k, POSITIONS(3k-2 .. 3k)
// get the stream positions of the keyword, its first and its last value.
void index_keywords(std::int32_t* w, std::int32_t stream, std::int32_t base, std::int32_t level,
                    KeywordList keywords, std::int32_t* positions, bool paren_values);

// PRKYVR's arguments beyond the token source.
struct KeywordOrList {
  std::int32_t highest_kind;
  std::span<const std::int32_t> end_codes;
  std::int32_t* vars;
  std::int32_t capacity;
  std::int32_t* count;
  KeywordList keywords;
  std::int32_t default_keyword;
  std::int32_t stray_message;
};
struct KeywordOrListResult {
  std::int32_t keyword = 0;
  std::int32_t result = 0;  // 0 end of command, 3 a keyword, 4 a list appended
  bool list_error = false;
};
KeywordOrListResult read_keyword_or_list(const TokenSource& in, const KeywordOrList& args);

// PRSBOP's per-keyword arrays (N entries each, in keyword order) and the
// value keywords with their flags.
struct SubcommandTable {
  KeywordList keywords;
  std::int32_t base, level, stray_offset;
  // Logical arrays are 32-bit cells of which the low-order byte counts.
  const std::int32_t* allowed;
  std::int32_t* counts;
  const std::int32_t* number_allowed;
  double* numbers;
  const std::int32_t* all_allowed;
  const std::int32_t* value_counts;
  const std::int32_t* default_counts;
  const std::int32_t* no_value_offsets;
  const std::int32_t* bad_value_offsets;
  const std::int32_t* repeat_offsets;
  const std::int32_t* several_offsets;
  const char* value_keywords;       // 8 characters each
  std::int32_t* value_flags;        // logical cells
};
// Returns the stop keyword: 0, or the keyword that is not allowed here.
std::int32_t read_subcommands(std::int32_t* w, std::int32_t stream, const SubcommandTable& t);

// STATOP: the OPTIONS, STATISTICS and STATS commands that follow, into
// CMNGLB's option and statistics flags.
void read_options_and_statistics(std::int32_t* w, KeywordList options, KeywordList statistics);

}  // namespace zevo::command
