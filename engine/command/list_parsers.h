// The list readers that procedures and commands share: variable lists
// (names, name TO name, ALL) against the active dictionary or a list of
// candidates, numeric value lists with repetition, value ranges in
// parentheses, and the TO convention for new names. Each takes the current
// token as its first and leaves the token that ended the list current; the
// exported entry points are in list_parser_exports.cc.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zevo::command {

// Where a reader takes its next token: the stored stream STREAM, or the
// live command input (SSNXT2 with LIST_MODE).
struct TokenSource {
  std::int32_t* w;
  std::int32_t stream;
  bool live;
  bool list_mode = false;
  void next() const;
};

// A reader's verdict on its list.
struct ListOutcome {
  bool error = false;  // the list is not usable (an error was reported)
};

// PRVRLT: variables of the active dictionary. MODE 1 asks for numeric
// variables, 2 for numeric and short strings, 3 for all. Numbers go to
// VARS(COUNT + 1 ..) while they fit; COUNT goes on past the capacity.
ListOutcome read_variable_list(const TokenSource& in, std::int32_t mode,
                               std::span<const std::int32_t> end_codes, std::int32_t* vars,
                               std::int32_t capacity, std::int32_t& count);

// PRVRL2: positions in CANDIDATES (variable numbers) of the names listed.
ListOutcome read_candidate_list(const TokenSource& in, std::span<const std::int32_t> end_codes,
                                std::span<const std::int32_t> candidates, std::int32_t* positions,
                                std::int32_t capacity, std::int32_t& count);

// PRUVL and PRUVL2: the list in a workspace block of COUNT cells that the
// caller frees; handle 0 (and COUNT 0) when the list is not usable.
struct OwnedList {
  std::int32_t handle = 0;
  std::int32_t count = 0;
  bool error = false;
};
OwnedList read_owned_variable_list(const TokenSource& in, std::int32_t mode,
                                   std::span<const std::int32_t> end_codes);
OwnedList read_owned_candidate_list(const TokenSource& in, std::span<const std::int32_t> end_codes,
                                    std::span<const std::int32_t> candidates);

// PRVALT: numbers with repetition (3 * 5). A negative CAPACITY only counts.
ListOutcome read_value_list(const TokenSource& in, std::span<const std::int32_t> end_codes,
                            double* values, std::int32_t capacity, std::int32_t& count);

// UTRNGE: ( low [,] high ) with LO/LOWEST and HI/HIGHEST. RESULT 0 read,
// 1 syntax, 2 high below low.
struct ValueRange {
  double low = 0, high = 0;
  std::int32_t result = 0;
};
ValueRange read_value_range(const TokenSource& in);

// TOCHCK: FIRST TO SECOND as new names; RESULT 0 or the message number
// 721 to 726 (722 and 724 in place of 721 and 723 under VARIANT).
struct NameRange {
  std::int32_t result = 0;
  std::array<char, 8> root;
  std::int32_t first = 0, second = 0, numpos = 0, digits = 0;
};
NameRange check_name_range(bool variant, std::string_view first, std::string_view second);

}  // namespace zevo::command
