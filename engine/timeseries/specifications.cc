// The parsers time-series procedures read their subcommands with: keyword
// lists with DEFAULTS and ALLDEFAULTS (TGKEYS), the model subcommand
// (TGPARS), integer and real value lists in workspace (TGPRLI, TGPRLR), a
// date of component names and values (TGRDAT), a list of variable names
// (TGFVAR), and the small list services (TGSTOR, TGFIND, TGSHVE, TGCPSL,
// TGLJTR). Each reads the tokenizer's current token and advances with
// SSNXT3; none has a caller inside the engine.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <span>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/timeseries/model_file.h"
#include "engine/timeseries/time_series.h"
#include "zevo/dictionary.h"
#include "zevo/output.h"
#include "zevo/parsing.h"
#include "zevo/text.h"
#include "zevo/workspace.h"

namespace zevo::ts {
namespace {

constexpr std::int32_t kModelNameTooLong = 15007;
constexpr std::int32_t kTooLittleWorkspace = 15011;
constexpr std::int32_t kVariableNotFound = 15012;
constexpr std::int32_t kNotKeyword = 15014;
constexpr std::int32_t kNoComponent = 15;
constexpr std::int32_t kNotInDefinition = 16;
constexpr std::int32_t kQuarterAndMonthDisagree = 26;
constexpr std::int32_t kNotModelKeyword = 15039;
constexpr std::int32_t kIntegerListRejected = 15041;
constexpr std::int32_t kRealListRejected = 15042;
constexpr std::int32_t kNotInteger = 15043;
constexpr std::int32_t kPairListFull = 15044;
constexpr std::int32_t kKeywordNotAllowed = 15095;
constexpr std::int32_t kSlash = 11;
constexpr std::int32_t kEquals = 3;
constexpr std::int32_t kScratchValues = 100;

// Six entries of eight blank-padded characters; longer words are cut to eight. The order matters,
// as read_model_subcommand uses the position to choose the flag and the CMNTAP entry.
constexpr std::string_view kModelKeywords = "VARIABLESPECIFICSTARTS  COEFFICIFIT     INITIAL ";

void advance(std::int32_t* w) {
  std::uint8_t list = 1;
  SSNXT3(&list, w);
}

bool at_list_end() {
  return CMNSYM.TYPE == blocks::kEndOfCommand || (CMNSYM.TYPE == blocks::kSpecial && CMNSYM.CODE == kSlash);
}

bool at_equals() { return CMNSYM.TYPE == blocks::kSpecial && CMNSYM.CODE == kEquals; }

// The first eight characters of the token, blank-padded.
std::array<char, 8> token_field() {
  std::array<char, 8> field;
  field.fill(' ');
  const auto n = static_cast<std::size_t>(std::clamp(CMNSYM.LENGTH, 0, 8));
  std::memcpy(field.data(), CMASYM.TEXT, n);
  return field;
}

// Three letters decide, in either case: def, DEFAULTS and DEFINE all match DEF. The word must be
// in capitals and have at least three characters.
bool starts_with_three(const std::array<char, 8>& field, std::string_view word) {
  for (int i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(field[i])) != word[i]) return false;
  return true;
}

std::int32_t table_match(const std::array<char, 8>& field, const char* table, std::int32_t n) {
  std::int32_t index = 0;
  if (n >= 1) QABMCH(field.data(), 8, table, 8 * n, &n, &index);
  return index;
}

// deflt[0] holds the number of entries and the rest are flag positions counted from 1: {2, 1, 3}
// sets the first and third flags. Flags already on stay on.
void set_defaults(std::span<std::int32_t> flags, const std::int32_t* deflt) {
  const std::int32_t m = deflt[0];
  for (std::int32_t k = 1; k <= m; ++k) {
    const std::int32_t at = deflt[k];
    // An entry outside the keyword table names no flag.
    if (at >= 1 && at <= static_cast<std::int32_t>(flags.size())) flags[at - 1] = 1;
  }
}

// Zeroing index and got makes a second call on the same block do nothing, so error paths and the
// common exit can both call it.
void give_back(std::int32_t* w, std::int32_t& index, std::int32_t unit, std::int32_t& got) {
  std::int32_t size = unit;
  if (index > 0 && got > 0) FREMEM(&index, &unit, &size, &got, w);
  index = got = 0;
}

// The scratch block of a value list and the list read into it by PRVALT;
// false (IERR set) when there is no room or the parser rejected the list.
struct ValueList {
  std::int32_t index = 0, got = 0, n = 0;
};

bool read_values(std::int32_t* w, std::int32_t stream, bool live, const std::int32_t* stops,
                 std::int32_t nstops, ValueList& list, std::int32_t rejected, std::int32_t& ierr) {
  std::int32_t unit = 8, count = kScratchValues, size = 8;
  GETMEM(&list.index, &unit, &count, &size, &list.got, w);
  if (list.got < kScratchValues) {
    give_back(w, list.index, 8, list.got);
    ierr = kTooLittleWorkspace;
    return false;
  }
  std::uint8_t live_flag = live ? 1 : 0, list_mode = 1, err = 0;
  std::int32_t capacity = kScratchValues, nstop = std::max(nstops, 0);
  // Block indexes count from 1 in units of the element size, so index 1 is the start of w.
  auto* values = reinterpret_cast<double*>(w) + (list.index - 1);
  PRVALT(w, &stream, &live_flag, &list_mode, stops, &nstop, values, &capacity, &list.n, &err);
  if (err) {
    give_back(w, list.index, 8, list.got);
    list.n = 0;
    ierr = rejected;
    return false;
  }
  return true;
}

}  // namespace

// Turns on the flag of each keyword found and returns how many are on. A table of 20 characters
// holds two whole entries, so at most two flags can be matched by name even if more were passed.
std::int32_t read_keywords(std::span<std::int32_t> flags, const char* keytab, std::int32_t keytab_length,
                           const std::int32_t* deflt, std::int32_t* w) {
  std::fill(flags.begin(), flags.end(), 0);
  bool seen = false;
  // Only the entries the table holds are matched.
  const auto n = std::min(static_cast<std::int32_t>(flags.size()), std::max(keytab_length, 0) / 8);
  while (!at_list_end()) {
    seen = true;
    const auto field = token_field();
    // DEF and ALL are tried before the table, so a table keyword starting with either can never be
    // reached by name.
    if (starts_with_three(field, "DEF")) {
      set_defaults(flags, deflt);
    } else if (starts_with_three(field, "ALL")) {
      std::fill(flags.begin(), flags.end(), 1);
    } else if (const std::int32_t k = table_match(field, keytab, n)) {
      flags[k - 1] = 1;
    } else {
      // An unknown word is reported and skipped, and reading goes on. It still counts as seen, so
      // a list of nothing but errors gets no defaults.
      report(kNotKeyword, 3, 3);
    }
    advance(w);
  }
  if (!seen) set_defaults(flags, deflt);
  return static_cast<std::int32_t>(std::count_if(flags.begin(), flags.end(), [](std::int32_t f) { return f > 0; }));
}

void read_model_subcommand(std::int32_t* w) {
  std::fill(std::begin(CMNTGT.MODEL_KEY_FLAG), std::end(CMNTGT.MODEL_KEY_FLAG), 0);
  blocks::blank(CMATGT.REQ_MODEL_NAME);
  bool name_read = false, keyword_seen = false;
  for (;;) {
    if (at_list_end()) break;
    std::int32_t error = kNotModelKeyword;
    const std::int32_t type = CMNSYM.TYPE;
    if (type == blocks::kString) {
      error = 0;
      CMNTGT.MODEL_FOUND = -1;
      const std::int32_t length = std::clamp(CMNSYM.LENGTH, 0, blocks::kTokenTextLength);
      if (length > 0) {
        blocks::blank(CMATGT.REQ_MODEL_NAME);
        for (std::int32_t i = 0; i < std::min(length, 8); ++i)
          CMATGT.REQ_MODEL_NAME[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(CMASYM.TEXT[i])));
        name_read = true;
        if (length > 8) report(kModelNameTooLong, 3, 2);
      }
    } else if (type == blocks::kName || type > blocks::kMacroToken) {
      if (const std::int32_t k = table_match(token_field(), kModelKeywords.data(), 6)) {
        error = 0;
        // error is already 0 here, so a known but barred keyword gets 15095 alone and not 15039 as
        // well.
        if (CMNTAP.ENTRY[k - 1] < 0) {
          report(kKeywordNotAllowed, 3, 2);
        } else {
          // Six keywords share four flags: FIT (5) sets flag 4 with COEFFICI, and INITIAL (6) sets
          // flag 3 with STARTS. Whether a keyword is allowed is still tested by its own position.
          const std::int32_t flag = k <= 4 ? k : k == 5 ? 4 : 3;
          CMNTGT.MODEL_KEY_FLAG[flag - 1] = 1;
          keyword_seen = true;
        }
      }
    }
    if (error != 0) report(error, 3, 3);
    advance(w);
  }
  // Defaults follow a subcommand read without error; whether the model is
  // then found is the lookup's to report.
  const bool read_cleanly = !CMNGLB.ERRCMD;
  const ModelSearch model =
      find_model(CMNTGT.MODEL_SPEC, std::span<char, 8>(CMATGT.REQ_MODEL_NAME, 8), !name_read);
  CMNTGT.MODEL_POS = model.pos;
  CMNTGT.MODEL_FOUND = model.found;
  if (model.found != 1 && model.error != 0) report(model.error, 2, 3);
  // Only entries equal to 1 are defaults; 0 allows a keyword without choosing it, and a negative
  // value bars it.
  if (read_cleanly && !keyword_seen)
    for (int k = 1; k <= 4; ++k)
      if (CMNTAP.ENTRY[k - 1] == 1) CMNTGT.MODEL_KEY_FLAG[k - 1] = 1;
}

// The values are read as doubles into a scratch block, then copied as integers into a block of
// their own. That block is reserved through w and written through w2, so both must address the
// same workspace.
void read_integer_list(std::int32_t* w, std::int32_t* w2, std::int32_t stream, bool live, const std::int32_t* stops,
                       std::int32_t nstops, std::int32_t& index, std::int32_t& got, std::int32_t& n,
                       std::int32_t& ierr) {
  ierr = index = got = n = 0;
  ValueList scratch;
  if (!read_values(w, stream, live, stops, nstops, scratch, kIntegerListRejected, ierr)) return;
  const double* values = reinterpret_cast<const double*>(w) + (scratch.index - 1);
  if (scratch.n > 0) {
    std::int32_t unit = 4, count = scratch.n, size = 4;
    GETMEM(&index, &unit, &count, &size, &got, w);
    if (got < count) {
      give_back(w, index, 4, got);
      ierr = kTooLittleWorkspace;
    } else {
      for (std::int32_t i = 0; i < count; ++i) {
        double v = values[i];
        // One value that is not whole, such as 2.5, drops the entire list: the block goes back,
        // and n stays 0 because it is set only when ierr is 0.
        if (!QDINT(&v)) {
          ierr = kNotInteger;
          give_back(w, index, 4, got);
          break;
        }
        w2[index - 1 + i] = static_cast<std::int32_t>(v);
      }
      if (ierr == 0) n = count;
    }
  }
  give_back(w, scratch.index, 8, scratch.got);
}

void read_real_list(std::int32_t* w, double* w2, std::int32_t stream, bool live, const std::int32_t* stops,
                    std::int32_t nstops, std::int32_t& index, std::int32_t& got, std::int32_t& n,
                    std::int32_t& ierr) {
  ierr = index = got = n = 0;
  ValueList scratch;
  if (!read_values(w, stream, live, stops, nstops, scratch, kRealListRejected, ierr)) return;
  const double* values = reinterpret_cast<const double*>(w) + (scratch.index - 1);
  if (scratch.n > 0) {
    std::int32_t unit = 8, count = scratch.n, size = 8;
    GETMEM(&index, &unit, &count, &size, &got, w);
    if (got < count) {
      give_back(w, index, 8, got);
      ierr = kTooLittleWorkspace;
    } else {
      // Through bytes: the list may lie anywhere in the scratch's workspace.
      std::memmove(&w2[index - 1], values, static_cast<std::size_t>(count) * sizeof(double));
      n = count;
    }
  }
  give_back(w, scratch.index, 8, scratch.got);
}

// Returns true if there was an error. Only components given or derived are written, so the
// caller's other entries of date keep their values; those read before an error are still stored.
bool read_date(double* date, std::int32_t level, std::int32_t* w) {
  std::array<bool, 11> given{};
  std::array<std::int32_t, 11> value{};
  std::int32_t errors = 0, pending = 0;
  bool named = false, stopped = false;
  // The short codes are offsets from 15000, so 15 is reported as 15015. A level below 1 counts the
  // errors without reporting them.
  auto count = [&](std::int32_t code) {
    ++errors;
    if (level >= 1) report(15000 + code, 3, level);
  };
  while (std::int32_t comp = component_named()) {
    named = true;
    if (position_of(comp) == 0) count(kNotInDefinition);
    given[comp] = true;
    advance(w);
    while (at_equals()) advance(w);
    const TokenValue v = component_value(comp);
    value[comp] = v.value;
    if (v.err != 0) {
      count(v.err);
      stopped = true;
      break;
    }
    advance(w);
    while (at_equals()) advance(w);
  }
  if (!stopped) {
    if (!named && errors == 0) pending = kNoComponent;
    if (pending == 0 && (given[kMonth] || given[kQuarter])) {
      if (given[kMonth] && given[kQuarter]) {
        // Integer division maps months 1 to 3 to quarter 1 and 10 to 12 to quarter 4: month 5
        // gives 7 / 3 = 2.
        if ((value[kMonth] + 2) / 3 != value[kQuarter]) pending = kQuarterAndMonthDisagree;
      } else if (given[kMonth]) {
        value[kQuarter] = (value[kMonth] + 2) / 3;
        given[kQuarter] = true;
      } else {
        // A quarter alone implies its first month: quarter 3 gives 3 * 3 - 2 = 7.
        value[kMonth] = 3 * value[kQuarter] - 2;
        given[kMonth] = true;
      }
    }
    if (pending != 0) count(pending);
  }
  for (std::int32_t id = 1; id <= 10; ++id)
    if (given[id]) date[id - 1] = static_cast<double>(value[id]);
  return errors >= 1;
}

void find_variables(std::int32_t n, std::int32_t* nums, const char* names, std::int32_t* w) {
  for (std::int32_t i = 0; i < n; ++i) {
    const char* name = names + 8 * static_cast<std::size_t>(i);
    std::int32_t number = 0;
    DICSCN(&number, name, w);
    if (number >= 1) {
      // Once the command is in error no further numbers are stored; those entries of nums keep
      // what the caller put there.
      if (!CMNGLB.ERRCMD) nums[i] = number;
      continue;
    }
    report(kVariableNotFound, 1, 3);
    char line[27];
    std::memset(line, ' ', sizeof line);
    std::memcpy(line, "MISSING VARIABLE:", 17);
    std::memcpy(line + 19, name, 8);
    const std::int32_t unit = 1, carriage = 2, length = 27;
    PRTLCC(&unit, &carriage, line, length, &length);
  }
}

// Appends without looking for the key, so duplicates are kept for find_pair to reach in turn. A
// full list or a count out of range changes nothing.
std::int32_t store_pair(std::int32_t max, std::int32_t& n, std::int32_t* keys, std::int32_t* values,
                        std::int32_t key, std::int32_t value) {
  if (max < 1 || n >= max || n < 0) return kPairListFull;
  ++n;
  keys[n - 1] = key;
  values[n - 1] = value;
  return 0;
}

// pos is the last match, and the search starts after it. With keys {5, 7, 5}, key 5 is found at 1,
// then at 3, and the third call returns 0. Start with pos 0 for a new search.
std::int32_t find_pair(std::int32_t n, std::int32_t& pos, const std::int32_t* keys, const std::int32_t* values,
                       std::int32_t key) {
  if (pos >= n) return 0;
  for (std::int32_t i = std::max(pos, 0) + 1; i <= n; ++i) {
    if (keys[i - 1] == key) {
      pos = i;
      return values[i - 1];
    }
  }
  pos = n;
  return 0;
}

std::int32_t positions_of_positive(std::int32_t* v, std::int32_t n) {
  std::int32_t count = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (v[i - 1] > 0) {
      // The entry is cleared before the position is written, since both can be the same element:
      // {4, 0, 6} becomes {1, 3, 0} with a count of 2.
      v[i - 1] = 0;
      v[count++] = i;
    }
  }
  return count;
}

std::int32_t copy_list(std::int32_t* w2, const std::int32_t* src, std::int32_t n, std::int32_t& index,
                       std::int32_t& got) {
  // The old block goes first, so index and got must describe a real block or be 0. An empty list
  // then ends with both at 0 and no error.
  give_back(w2, index, 4, got);
  if (n <= 0) return 0;
  std::int32_t unit = 4, count = n, size = 4;
  GETMEM(&index, &unit, &count, &size, &got, w2);
  if (got < n) {
    give_back(w2, index, 4, got);
    return kTooLittleWorkspace;
  }
  std::memmove(&w2[index - 1], src, static_cast<std::size_t>(n) * sizeof(std::int32_t));
  return 0;
}

// Joins words with single blanks and pads dst to n: "AB  CD " becomes "AB CD" with length 5. dst
// needs n characters and must not overlap src, as it is blanked before src is read.
void squeeze_blanks(const char* src, std::int32_t n, char* dst, std::int32_t& length) {
  if (n < 1) return;
  std::memset(dst, ' ', static_cast<std::size_t>(n));
  length = 0;
  std::int32_t i = 0;
  while (i < n) {
    while (i < n && src[i] == ' ') ++i;
    if (i >= n) break;
    const std::int32_t start = i;
    while (i < n && src[i] != ' ') ++i;
    if (i < n) ++i;  // the blank after the word
    std::memcpy(dst + length, src + start, static_cast<std::size_t>(i - start));
    length += i - start;
  }
  if (length > 0 && dst[length - 1] == ' ') --length;
}

}  // namespace zevo::ts
