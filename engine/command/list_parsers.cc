// The variable, value and range list readers and the TO convention for new
// names (list_parsers.h). The variable-list readers are one state machine
// over the token classes, shared by the dictionary form and the candidate
// form; only the look-up, the range and the messages differ.
#include "engine/command/list_parsers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/current_token.h"
#include "engine/command/token_streams.h"
#include "engine/command/tokenizer.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/text_utilities.h"
#include "zevo/dictionary.h"
#include "zevo/workspace.h"

namespace zevo::command {

using kernel::eight_of;
using kernel::split_name;
using kernel::SplitName;
namespace {

using kernel::report_error;

// These are compared with CMNSYM.CODE. The variable-list reader tests the code alone, while the
// range reader also asks for a special token, as does the test for "*" in value lists.
constexpr std::int32_t kComma = 15, kTo = 30, kAll = 35, kStar = 10, kSlash = 11;
constexpr std::int32_t kPlus = 8, kMinus = 9, kOpen = 13, kClose = 14;

bool is_end_code(std::span<const std::int32_t> end_codes, std::int32_t code) {
  return std::find(end_codes.begin(), end_codes.end(), code) != end_codes.end();
}

// Shows NAME as the current token, so that a kind-3 message names it.
void show_name_as_token(const char* name) {
  // The whole text is blanked first, or the tail of a longer token would stay behind the name.
  // This overwrites the current token, so callers must be done with its text; its type and code
  // are left alone.
  std::memset(CMASYM.TEXT, ' ', sizeof CMASYM.TEXT);
  std::memcpy(CMASYM.TEXT, name, 8);
  CMNSYM.LENGTH = 8;
}

// Variable-list classes: 1 ",", 2 TO, 3 ALL, 4 another name, 5 end of the
// list, 6 anything else; actions by state (1 start, 2 after a name, 3 after
// TO).
constexpr std::array<std::array<std::int32_t, 6>, 3> kListActions = {{
    {1, 2, 4, 5, 7, 8},
    {1, 3, 4, 5, 7, 8},
    {1, 2, 2, 6, 2, 8},
}};

// Verdict by mode (row) and kind (column: short string, numeric, long
// string): 3 stored, 2 stored with error 705, 1 stored with warning 704.
constexpr std::array<std::array<std::int32_t, 3>, 3> kKindVerdicts = {{
    {2, 3, 2},
    {3, 3, 1},
    {3, 3, 3},
}};

// The result is the 1-based column of kKindVerdicts: width 0 gives 2, 8 gives 1 and 9 gives 3.
// Negative widths must be filtered out before the call, as store_range does.
std::int32_t variable_kind(std::int32_t width) {
  if (width == 0) return 2;
  return width <= 8 ? 1 : 3;
}

// The two forms share the code and differ in this table. The 0 for not_candidate in the dictionary
// row is never reported, since look_up returns before that test when there are no candidates.
struct ListMessages {
  std::int32_t not_found, bad_token, misplaced_to, not_candidate, empty, too_many, long_name;
};
constexpr ListMessages kDictionaryMessages = {701, 702, 703, 0, 706, 707, 708};
constexpr ListMessages kCandidateMessages = {711, 712, 713, 714, 716, 717, 718};

// One variable-list reader. Without candidates it stores variable numbers
// and checks their kinds; with them it stores candidate positions.
class VariableListReader {
 public:
  // The clamped mode is a row index into kKindVerdicts, so 0 is handled as 1 and 7 as 3. COUNT is
  // held by reference: storing goes on from the caller's value and changes it directly.
  VariableListReader(const TokenSource& in, std::int32_t mode, std::span<const std::int32_t> end_codes,
                     const std::span<const std::int32_t>* candidates, std::int32_t* out,
                     std::int32_t capacity, std::int32_t& count)
      : in_(in), mode_(std::clamp(mode, 1, 3)), raw_mode_(mode), end_codes_(end_codes),
        candidates_(candidates), out_(out), capacity_(capacity), count_(count),
        messages_(candidates ? kCandidateMessages : kDictionaryMessages) {}

  // For "A TO C", A is stored at once and state 2 follows, TO leads to state 3, and C adds the
  // rest of the range. A comma leaves the state as it is, so "A, TO C" reads the same. Errors do
  // not stop the loop, so one pass reports all of them and still reaches the end of the list.
  ListOutcome run() {
    std::int32_t state = 1;
    bool nothing_seen = true;
    for (;;) {
      const std::int32_t cls = classify();
      // Commas and bad tokens count as something seen, so a list of just "," does not get the
      // message for an empty list.
      if (cls != 5) nothing_seen = false;
      switch (kListActions[static_cast<std::size_t>(state - 1)][static_cast<std::size_t>(cls - 1)]) {
        case 1: break;
        // This covers TO without a name before it, and TO followed by another TO, by ALL or by the
        // end of the list.
        case 2: fail(messages_.misplaced_to, 3); state = 1; break;
        case 3: state = 3; break;
        case 4: store_all(); state = 1; break;
        // State 2 follows even when the name is unknown, so a TO after it does not draw a second
        // message; remembered_ is then 0.
        case 5: remembered_ = look_up(); if (remembered_ != 0) store_range(remembered_, remembered_); state = 2; break;
        case 6: {
          const std::int32_t last = look_up();
          state = 1;
          if (last == 0) break;
          // The name before TO is already stored, so the range starts one past it: with A at 3 and
          // C at 6, this adds 4 to 6. If the first name was not found, only the last one is
          // stored.
          std::int32_t first = remembered_ == 0 ? last : remembered_ + 1;
          // With 5 remembered and 3 as the last, 6 > 4 is a backward range: it is reported and 3
          // alone is stored. "A TO A" gives first = last + 1, which passes and adds nothing more.
          if (first > last + 1) {
            fail(messages_.misplaced_to, 3);
            first = last;
          }
          store_range(first, last);
          break;
        }
        case 7: break;
        case 8: fail(messages_.bad_token, 3); break;
      }
      // Leaving before next() keeps the ending token current for the caller.
      if (cls == 5) break;
      in_.next();
    }
    if (nothing_seen) fail(messages_.empty, 3);
    return {error_};
  }

 private:
  std::int32_t classify() const {
    // The end codes are tested first, so a caller that lists the code of a comma or of TO ends the
    // list there instead of having it read as part of the list.
    if (CMNSYM.TYPE == blocks::kEndOfCommand || is_end_code(end_codes_, CMNSYM.CODE)) return 5;
    if (CMNSYM.CODE == kComma) return 1;
    if (CMNSYM.CODE == kTo) return 2;
    if (CMNSYM.CODE == kAll) return 3;
    return CMNSYM.TYPE == blocks::kName ? 4 : 6;
  }

  void fail(std::int32_t number, std::int32_t level) {
    report_error(number, 3, level);
    // Levels 1 and 2 are messages only; the list stays usable after them.
    if (level >= 3) error_ = true;
  }

  bool have_dictionary() const { return CMNDIC.HANDLE != 0; }

  // The current name's variable number, or its candidate position; 0 when
  // it is not there (reported).
  std::int32_t look_up() {
    // A name that is too long gets a warning, and the look-up goes on with its eight-character
    // form.
    if (CMNSYM.LENGTH > 8) fail(messages_.long_name, 2);
    if (!have_dictionary()) return 0;
    const std::array<char, 8> name = eight_of(token_text());
    std::int32_t number = 0;
    DICSCH(&number, name.data(), 8, in_.w);
    if (number == 0) {
      fail(messages_.not_found, 3);
      return 0;
    }
    if (!candidates_) return number;
    const auto& c = *candidates_;
    const auto it = std::find(c.begin(), c.end(), number);
    if (it == c.end()) {
      fail(messages_.not_candidate, 3);
      return 0;
    }
    // Positions count from 1 so that 0 can mean not found: among candidates 12, 7, 9, variable 7
    // gives 2. A number that occurs twice gives its first position.
    return static_cast<std::int32_t>(it - c.begin()) + 1;
  }

  void store_all() {
    if (candidates_) {
      store_range(1, static_cast<std::int32_t>(candidates_->size()));
      return;
    }
    if (!have_dictionary()) return;
    DICGNV(in_.w);
    const std::int32_t entries = CMNDIC.NENTRY;
    std::int32_t first = 1;
    // In mode 1 or below, ALL starts after VARNAME_ when ROWTYPE_ exists and comes before it. With
    // ROWTYPE_ at 1 and VARNAME_ at 4, the range starts at 5, which also leaves out variables 2
    // and 3. Message 727 is sent directly at level 1 and does not mark the list as bad.
    if (raw_mode_ <= 1) {
      std::int32_t rowtype = 0, varname = 0;
      DICSCH(&rowtype, "ROWTYPE_", 8, in_.w);
      DICSCH(&varname, "VARNAME_", 8, in_.w);
      if (rowtype != 0 && varname > rowtype) {
        first = varname + 1;
        report_error(727, 1, 1);
      }
    }
    store_range(first, entries);
  }

  void store_range(std::int32_t first, std::int32_t last) {
    for (std::int32_t k = first; k <= last; ++k) {
      if (!candidates_) {
        // WIDTH and NAME below belong to entry k only after this call, so it has to come before
        // the kind check and the messages.
        DICGET(&k, in_.w);
        if (CMNDIC.WIDTH < 0) continue;  // continuation of a long string
        const std::int32_t verdict = kKindVerdicts[static_cast<std::size_t>(mode_ - 1)]
                                                  [static_cast<std::size_t>(variable_kind(CMNDIC.WIDTH) - 1)];
        // A refused kind is still counted and stored. In mode 1 a width of 12 gives verdict 2, so
        // 705 marks the list as bad; in mode 2 it gives verdict 1, a warning. The name is shown
        // because the current token may be ALL or the end of a range.
        if (verdict != 3) {
          show_name_as_token(CMADIC.NAME);
          fail(verdict == 2 ? 705 : 704, verdict == 2 ? 3 : 2);
        }
      }
      ++count_;
      // Testing for equality reports the overflow once as the count passes the capacity, not for
      // each further entry.
      if (count_ == capacity_ + 1) {
        if (!candidates_) show_name_as_token(CMADIC.NAME);
        fail(messages_.too_many, 3);
      }
      // The lower bound keeps a negative COUNT on entry from indexing before the vector.
      if (count_ >= 1 && count_ <= capacity_) out_[count_ - 1] = k;
    }
  }

  const TokenSource& in_;
  std::int32_t mode_, raw_mode_;
  std::span<const std::int32_t> end_codes_;
  const std::span<const std::int32_t>* candidates_;
  std::int32_t* out_;
  std::int32_t capacity_;
  std::int32_t& count_;
  ListMessages messages_;
  // The lower end of a possible TO range, in the units of look_up: for candidates it is a
  // position, so TO then follows the order of the candidate list, not that of the dictionary.
  std::int32_t remembered_ = 0;
  bool error_ = false;
};

// The largest free workspace block as the vector of a list reader; the
// block is cut to the list, or freed when the list is not usable.
template <typename Read>
OwnedList read_into_free_block(std::int32_t* w, Read read) {
  OwnedList out;
  std::int32_t unit = 4, want = -1, elsize = 4, got = 0;
  GETMEM(&out.handle, &unit, &want, &elsize, &got, w);
  std::int32_t count = 0;
  // A handle is a 1-based index into W, hence the - 1. The count starts at 0 here, so a list
  // larger than the block always passes capacity + 1 and comes back as an error; KPMEM is thus
  // never asked for more cells than were got.
  out.error = read(out.handle != 0 ? w + out.handle - 1 : nullptr, got, count).error;
  // Dropping the count sends a failed list down the same path as an empty one, and its block is
  // freed.
  if (out.error) count = 0;
  if (out.handle != 0) {
    if (count == 0) {
      FREMEM(&out.handle, &unit, &elsize, &got, w);
    } else {
      KPMEM(&out.handle, &unit, &count, &elsize, &got, w);
    }
  }
  out.handle = out.error || count == 0 ? 0 : out.handle;
  out.count = out.handle != 0 ? count : 0;
  return out;
}

}  // namespace

void TokenSource::next() const {
  if (live) next_token(list_mode);
  else read_stream_token(w, stream);
}

ListOutcome read_variable_list(const TokenSource& in, std::int32_t mode,
                               std::span<const std::int32_t> end_codes, std::int32_t* vars,
                               std::int32_t capacity, std::int32_t& count) {
  return VariableListReader(in, mode, end_codes, nullptr, vars, capacity, count).run();
}

ListOutcome read_candidate_list(const TokenSource& in, std::span<const std::int32_t> end_codes,
                                std::span<const std::int32_t> candidates, std::int32_t* positions,
                                std::int32_t capacity, std::int32_t& count) {
  // The mode is only a filler: kinds are not checked for candidates, and store_all returns before
  // it looks at the mode.
  return VariableListReader(in, 3, end_codes, &candidates, positions, capacity, count).run();
}

OwnedList read_owned_variable_list(const TokenSource& in, std::int32_t mode,
                                   std::span<const std::int32_t> end_codes) {
  return read_into_free_block(in.w, [&](std::int32_t* vars, std::int32_t capacity, std::int32_t& count) {
    return read_variable_list(in, mode, end_codes, vars, capacity, count);
  });
}

OwnedList read_owned_candidate_list(const TokenSource& in, std::span<const std::int32_t> end_codes,
                                    std::span<const std::int32_t> candidates) {
  return read_into_free_block(in.w, [&](std::int32_t* positions, std::int32_t capacity, std::int32_t& count) {
    return read_candidate_list(in, end_codes, candidates, positions, capacity, count);
  });
}

ListOutcome read_value_list(const TokenSource& in, std::span<const std::int32_t> end_codes,
                            double* values, std::int32_t capacity, std::int32_t& count) {
  // Actions by class (row: 1 number, 2 "*", 3 end or "/", 4 end code,
  // 5 other) and state (column: 1, 2 after "*").
  static constexpr std::array<std::array<std::int32_t, 2>, 5> kActions = {{
      {1, 5}, {2, 6}, {3, 7}, {3, 7}, {4, 4},
  }};
  ListOutcome out;
  auto fail = [&](std::int32_t number) {
    report_error(number, 3, 3);
    out.error = true;
  };
  std::int32_t state = 1;
  bool repeat_ok = false;    // the number before "*" is whole and at least 1
  std::int32_t repeat = 0;   // that number
  bool ended = false;
  while (!ended) {
    // Later tests override earlier ones, so a number stays a number even if its code is among the
    // end codes, and "*" also wins over an end code.
    std::int32_t cls = 5;
    if (CMNSYM.TYPE == blocks::kEndOfCommand || CMNSYM.CODE == kSlash) cls = 3;
    if (is_end_code(end_codes, CMNSYM.CODE)) cls = 4;
    if (CMNSYM.CODE == kStar && CMNSYM.TYPE == blocks::kSpecial) cls = 2;
    if (CMNSYM.TYPE == blocks::kNumber) cls = 1;
    switch (kActions[static_cast<std::size_t>(cls - 1)][static_cast<std::size_t>(state - 1)]) {
      case 1: {
        const double v = CMNSYM.VALUE;
        ++count;
        // The upper limit is the largest int32, which keeps the cast below in range. "2.5 * 4" and
        // "0 * 4" fail this test and give 902 once the number after "*" is read.
        repeat_ok = kernel::is_whole_double(v) && v >= 1 && v <= 2147483647.0;
        repeat = repeat_ok ? static_cast<std::int32_t>(v) : 0;
        if (capacity >= 0) {
          if (count > capacity) fail(903);
          else values[count - 1] = v;
        }
        break;
      }
      case 2: state = 2; break;
      case 3: ended = true; break;
      case 4: fail(901); break;
      case 5: {
        if (!repeat_ok) {
          fail(902);
        } else {
          // For "3 * 5" the 3 was already stored as a value, say at position 1. The range 1 to 3
          // is then filled with 5, which overwrites it, and the count becomes 3. The sum is taken
          // in 64 bits, as count plus repeat can pass the int32 range.
          const std::int64_t from = count;  // the repetition count's position
          const std::int64_t to = static_cast<std::int64_t>(count) + repeat - 1;
          if (capacity >= 0 && to > capacity) {
            fail(903);
          } else if (capacity >= 0) {
            for (std::int64_t p = from; p <= to; ++p) values[p - 1] = CMNSYM.VALUE;
          }
          count = static_cast<std::int32_t>(std::min<std::int64_t>(to, INT32_MAX));
        }
        // The repeated value cannot be a repetition count itself: "3 * 5 * 2" gives 902.
        repeat_ok = false;
        state = 1;
        break;
      }
      case 6: fail(902); break;
      case 7: fail(902); ended = true; break;
    }
    // A repetition count holds only while "*" follows it; a bad token in between clears it.
    if (cls != 1) repeat_ok = repeat_ok && cls == 2;
    if (!ended) in.next();
  }
  return out;
}

// States 1 to 6 wait for "(", the low value, its number after a sign, the high value, its number
// after a sign, and ")". "(1 5)" goes through 1, 2, 4 and 6.
ValueRange read_value_range(const TokenSource& in) {
  // Actions by state (row) and class (column: 1 number, 2 sign, 3 "(",
  // 4 ")", 5 other, 6 LO, 7 HI). State 7 is never entered.
  static constexpr std::array<std::array<std::int32_t, 7>, 7> kActions = {{
      {8, 8, 1, 8, 8, 8, 8},
      {2, 3, 8, 8, 8, 9, 8},
      {4, 8, 8, 8, 8, 8, 8},
      {5, 3, 8, 8, 8, 8, 10},
      {6, 8, 8, 8, 8, 8, 8},
      {8, 8, 8, 7, 8, 8, 8},
      {5, 5, 5, 5, 5, 5, 5},
  }};
  ValueRange out;
  std::int32_t state = 1;
  double sign = 1;
  // A reversed pair of negative values passes here and is caught at ")" instead. Both ways give
  // result 2, but "(5 1)" stops at the 1, while "(-1 -5)" is read past the parenthesis.
  auto check = [&] {
    if (out.high < out.low && !(out.low < 0 && out.high < 0)) out.result = 2;
  };
  for (;;) {
    while (CMNSYM.TYPE == blocks::kSpecial && CMNSYM.CODE == kComma) in.next();
    // Commas were skipped just before this, so "(1,5)" and "(1 5)" read alike.
    std::int32_t cls = 5;
    const std::string_view text = token_text();
    if (CMNSYM.TYPE == blocks::kNumber) cls = 1;
    else if (CMNSYM.TYPE == blocks::kSpecial && (CMNSYM.CODE == kPlus || CMNSYM.CODE == kMinus)) cls = 2;
    else if (CMNSYM.TYPE == blocks::kSpecial && CMNSYM.CODE == kOpen) cls = 3;
    else if (CMNSYM.TYPE == blocks::kSpecial && CMNSYM.CODE == kClose) cls = 4;
    else if (CMNSYM.TYPE == blocks::kName && (kernel::abbreviation_equal(text, "LO") ||
                                              kernel::abbreviation_equal(text, "LOWEST")))
      cls = 6;
    else if (CMNSYM.TYPE == blocks::kName && (kernel::abbreviation_equal(text, "HI") ||
                                              kernel::abbreviation_equal(text, "HIGHEST")))
      cls = 7;
    bool complete = false;
    switch (kActions[static_cast<std::size_t>(state - 1)][static_cast<std::size_t>(cls - 1)]) {
      case 1: state = 2; break;
      case 2: out.low = CMNSYM.VALUE; state = 4; break;
      // Adding 1 serves both ends: state 2 goes to 3 and state 4 to 5. A sign left from the low
      // value does no harm, because an unsigned high value takes action 5, which ignores it.
      case 3: sign = CMNSYM.CODE == kMinus ? -1 : 1; ++state; break;
      case 4: out.low = sign * CMNSYM.VALUE; state = 4; break;
      case 5: out.high = CMNSYM.VALUE; check(); state = 6; break;
      case 6: out.high = sign * CMNSYM.VALUE; check(); state = 6; break;
      case 7:
        in.next();
        if (out.high < out.low) out.result = 2;
        complete = true;
        break;
      case 8: out.result = 1; break;
      case 9: out.low = CMNMCH.LOWEST; state = 4; break;
      case 10: out.high = CMNMCH.HIGHST; state = 6; break;
    }
    // On a syntax error the offending token stays current. Only a range read up to ")" has moved
    // on to the token after it.
    if (complete || out.result != 0) return out;
    in.next();
  }
}

NameRange check_name_range(bool variant, std::string_view first, std::string_view second) {
  NameRange out;
  // ROOT has no default in the struct, so it is blanked here for the results that return early.
  out.root.fill(' ');
  const SplitName a = split_name(first), b = split_name(second);
  // The first rule broken decides the result. X5 TO X5 gives 725, as the numbers must rise, and
  // X010 TO X12 gives 726, as the first has more digits. A longer second number is accepted only
  // without leading zeros: X8 TO X12 passes because 12 has two digits, but X8 TO X012 gives 726.
  if (a.digits == 0) out.result = variant ? 722 : 721;
  else if (kernel::compare_names(a.root.data(), b.root.data()) != 0) out.result = variant ? 724 : 723;
  else if (a.number >= b.number) out.result = 725;
  else if (a.digits > b.digits) out.result = 726;
  else if (a.digits < b.digits && b.digits != static_cast<std::int32_t>(std::to_string(b.number).size()))
    out.result = 726;
  if (out.result != 0) return out;
  // Root, number position and digit count come from the first name, so for X8 TO X12 DIGITS is 1.
  out.root = a.root;
  out.first = a.number;
  out.second = b.number;
  out.numpos = a.numpos;
  out.digits = a.digits;
  return out;
}

}  // namespace zevo::command
