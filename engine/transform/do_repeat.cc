// DO REPEAT, the collector of the commands up to END REPEAT, and END REPEAT,
// which compiles each collected command once per list position. A
// placeholder costs nothing per token at replay: each of its name tokens is
// rewritten once, at collection, to type -k, and the stream reader fetches
// the value of the current position whenever it reads such a token (the
// replacement fields of CMNSTK).
#include "engine/transform/do_repeat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/source_lines.h"
#include "engine/command/token_streams.h"
#include "engine/command/list_parsers.h"
#include "engine/kernel/text_utilities.h"
#include "engine/kernel/listing_display.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/variables.h"
#include "zevo/message_lines.h"
#include "zevo/parsing.h"
#include "zevo/session.h"
#include "zevo/text.h"

namespace zevo::transform {
namespace {

// DO REPEAT's own errors; every one is an error at the token (kind 3) but
// the warning of a long name.
constexpr std::int32_t kPlaceholderExpected = 4500;
constexpr std::int32_t kEqualsMissing = 4501;
constexpr std::int32_t kUnexpectedSymbol = 4508;
constexpr std::int32_t kNoRoomForValues = 4510;
constexpr std::int32_t kListLengthsDiffer = 4511;
constexpr std::int32_t kNameWithoutNumber = 4512;
constexpr std::int32_t kNamesCountDown = 4513;
constexpr std::int32_t kNotRootAndNumber = 4514;
constexpr std::int32_t kOnlyFirstIsVariable = 4515;
constexpr std::int32_t kOnlySecondIsVariable = 4516;
constexpr std::int32_t kVariablesBackwards = 4517;
constexpr std::int32_t kNumbersCountDown = 4518;
constexpr std::int32_t kVariablesInTwoAreas = 4519;
constexpr std::int32_t kLongName = 4520;
constexpr std::int32_t kNoPlaceholder = 4521;
constexpr std::int32_t kPlaceholderTwice = 4522;
constexpr std::int32_t kNoValues = 4523;
constexpr std::int32_t kMisplacedAll = 4524;
// The collector's and END REPEAT's (kind 2: the command's name is shown).
constexpr std::int32_t kNotInsideRepeat = 4530;
constexpr std::int32_t kNoRoomForCommand = 4531;
constexpr std::int32_t kRepeatFailed = 4541;
constexpr std::int32_t kUnknownKeyword = 4542;
constexpr std::int32_t kExtraText = 4543;
constexpr std::int32_t kNothingCollected = 4544;
constexpr std::int32_t kInterrupted = 4545;

constexpr std::int32_t kNodeCells = 3;  // next node, stream, command code
constexpr std::int32_t kNameLength = 8;
constexpr std::int32_t kGeneratedListingUnit = 1;
constexpr std::int32_t kMostListedColumns = 80;

// ---- DO REPEAT's parse -----------------------------------------------------

// Token classes, in the columns of the transition table.
enum TokenClass : int { kNameToken, kEquals, kInteger, kOtherValue, kTo, kAll, kSlash, kEnd, kOther };

// Table entries: 1..7 the next state; kDone; -N the token is read again in
// state N; 4500 and up the error reported.
constexpr std::int16_t kDone = 0;
constexpr std::array<std::array<std::int16_t, 9>, 7> kTransitions = {{
    //  name  "="  integer other  TO   ALL   "/"   end   other
    {2, 4500, 4500, 4500, 4500, 4524, 4500, kDone, 4508},  // 1 placeholder expected
    {4501, 3, 4501, 4501, 4501, 4501, 4501, 4501, 4501},  // 2 after a placeholder
    {4, 4502, 6, 3, 4507, 3, 1, 1, 4508},                 // 3 value expected
    {-3, -3, -3, -3, 5, -3, -3, -3, -3},                  // 4 after a name value
    {3, 4504, 4503, 4503, 4504, 4524, 4504, 4504, 4508},  // 5 after name TO
    {-3, -3, -3, -3, 7, -3, -3, -3, -3},                  // 6 after an integer value
    {4505, 4504, 3, 4505, 4506, 4524, 4506, 4506, 4508},  // 7 after integer TO
}};

std::string_view name8(const char* eight) { return std::string_view(eight, kNameLength); }

// An 8-character blank-padded copy of TEXT's first 8 characters.
std::array<char, kNameLength> padded(std::string_view text) {
  std::array<char, kNameLength> out;
  out.fill(' ');
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kNameLength), out.begin());
  return out;
}

class RepeatParser {
 public:
  RepeatParser(Workspace w, std::int32_t stream) : w_(w), ws_(cells(w)), stream_(stream) {}

  void run() {
    int state = 1;
    bool again = false;
    TokenClass token = kEnd;
    while (!stopped_) {
      if (!again) {
        next_token(w_, stream_);
        token = classify();
      }
      again = false;
      const std::int16_t entry = kTransitions[static_cast<std::size_t>(state - 1)][token];
      if (entry == kDone) break;
      if (entry < 0) {
        state = -entry;
        again = true;
      } else if (entry >= kPlaceholderExpected) {
        state = recover(entry, state, token, again);
      } else {
        state = act(state, entry, token);
        // The end of the command is never consumed: state 1 ends the parse on it.
        again = token == kEnd;
      }
    }
    if (stopped_) return;
    if (placeholders_ == 0) {
      if (CMNTPM.CMDERR == 0) report_compile_error(kNoPlaceholder, 3, 3);
    } else if (values_ == 0) {
      report_compile_error(kNoValues, 3, 3);
    }
  }

  std::int32_t values_per_list() const { return per_list_; }

 private:
  TokenClass classify() {
    if (at_end()) return kEnd;
    if (CMNSYM.CODE == kEqualsCode && (at_name() || CMNSYM.TYPE == blocks::kSpecial)) return kEquals;
    if (at_reserved(kToCode)) return kTo;
    if (at_reserved(kAllCode)) return kAll;
    if (at_delimiter(kSlashCode)) return kSlash;
    if (at_name() && CMNSYM.CODE == 0) {
      if (CMNSYM.LENGTH > kNameLength) {
        report_compile_error(kLongName, 3, 2);
        CMNSYM.LENGTH = kNameLength;
      }
      return kNameToken;
    }
    if (at_number()) return QDINT(&CMNSYM.VALUE) != 0 ? kInteger : kOtherValue;
    if (CMNSYM.TYPE == blocks::kString) return kOtherValue;
    return kOther;
  }

  // A valid transition from STATE to NEXT on TOKEN; returns the state the
  // parse goes on in.
  int act(int state, int next, TokenClass token) {
    if (state == 1) add_placeholder();
    if (state == 3) {
      if (token == kSlash || token == kEnd) {
        end_list();
      } else if (token == kAll) {
        append_all_variables();
      } else {
        range_from_ = CMNSYM;
        range_text_ = CMASYM;
        append_current();
      }
    }
    if (state == 5) append_name_range();
    if (state == 7) append_integer_range();
    return next;
  }

  // After reporting ERROR at TOKEN in STATE: the state the parse goes on in.
  int recover(std::int32_t error, int state, TokenClass& token, bool& again) {
    report_compile_error(error, 3, 3);
    switch (error) {
      case kPlaceholderExpected:
        // Skips to the next "/" (the current token counts) or the end.
        while (token != kSlash && token != kEnd) {
          next_token(w_, stream_);
          token = at_end() ? kEnd : at_delimiter(kSlashCode) ? kSlash : kOther;
        }
        again = token == kEnd;
        return 1;
      case kMisplacedAll:
        stopped_ = true;
        return state;
      case kUnexpectedSymbol:
        return state;
      default:
        // A second name before "=" is passed over where it stands. Other
        // errors go on with the values; a "/" or the end is read again
        // there, so that the next list or the end is still seen.
        if (error == kEqualsMissing && token == kNameToken) return 2;
        again = token == kSlash || token == kEnd;
        return 3;
    }
  }

  // State 1's name: a new placeholder unless it was named before (4522);
  // its list starts.
  void add_placeholder() {
    count_ = 0;
    const auto name = padded(token_text());
    for (std::int32_t k = 0; k < placeholders_; ++k) {
      if (std::memcmp(w_.address(CMNTPM.DRPTAB + 2 * k), name.data(), kNameLength) == 0)
        return report_compile_error(kPlaceholderTwice, 3, 3);
    }
    // The table has room for one name more than the command has "/".
    if (2 * (placeholders_ + 1) > CMNTPM.DRPSIZ) return;
    std::memcpy(w_.address(CMNTPM.DRPTAB + 2 * placeholders_), name.data(), kNameLength);
    CMNTPM.DRPCNT = ++placeholders_;
  }

  void end_list() {
    if (++lists_ == 1)
      per_list_ = count_;
    else if (count_ != per_list_ && CMNTPM.CMDERR == 0)
      report_compile_error(kListLengthsDiffer, 3, 3);
  }

  // Appends the current token to the values stream; false (and 4510, the
  // parse stopped) when the stream has no room.
  bool append_current() { return counted(command::put_token(ws_, CMNTPM.DRVALS)); }

  // Appends a generated token of TYPE with TEXT (and VALUE for a number);
  // the current token stays, for the reports.
  bool append_generated(std::int32_t type, std::string_view text, double value = 0) {
    const blocks::CmnSym token = CMNSYM;
    const blocks::CmaSym token_text = CMASYM;
    CMNSYM.TYPE = type;
    CMNSYM.CODE = 0;
    CMNSYM.VALUE = value;
    CMNSYM.LENGTH = static_cast<std::int32_t>(text.size());
    blocks::blank(CMASYM.TEXT);
    std::copy(text.begin(), text.end(), CMASYM.TEXT);
    const bool full = command::put_token(ws_, CMNTPM.DRVALS);
    CMNSYM = token;
    CMASYM = token_text;
    return counted(full);
  }

  bool counted(bool full) {
    if (full) {
      report_compile_error(kNoRoomForValues, 3, 3);
      stopped_ = true;
      return false;
    }
    ++count_;
    ++values_;
    return true;
  }

  bool append_name(const char* eight) {
    std::string_view name = name8(eight);
    name = name.substr(0, name.find_last_not_of(' ') + 1);
    return append_generated(blocks::kName, name);
  }

  // ALL: every variable of the working file in dictionary order, the
  // continuation entries of long strings stepped over.
  void append_all_variables() {
    append_area_entries(kDictionaryArea, 1, area_entries(w_, kDictionaryArea));
  }

  // The names of entries FIRST..LAST of AREA's dictionary (system variables
  // by their cells).
  bool append_area_entries(std::int32_t area, std::int32_t first, std::int32_t last) {
    if (area == kSystemArea) {
      std::vector<std::pair<std::int32_t, std::int32_t>> by_cell;
      for (std::int32_t k = 0; k < blocks::kSystemVariables; ++k)
        if (CMNTLC.SYSCEL[k] >= first && CMNTLC.SYSCEL[k] <= last) by_cell.emplace_back(CMNTLC.SYSCEL[k], k);
      std::sort(by_cell.begin(), by_cell.end());
      for (const auto& [cell, k] : by_cell)
        if (!append_name(CMATLC.SYSNAM[k])) return false;
      return true;
    }
    for (std::int32_t n = first; n <= last; ++n) {
      CMNTLC.CURARE = area;
      load_variable(w_, n);
      if (CMNDIC.WIDTH < 0 || CMADIC.NAME[0] == ' ') continue;
      if (!append_name(CMADIC.NAME)) return false;
    }
    return true;
  }

  // State 5: A TO B, A already appended. New names follow the TO
  // convention; existing variables give the ones between them.
  void append_name_range() {
    const auto first = padded(std::string_view(range_text_.TEXT, static_cast<std::size_t>(range_from_.LENGTH)));
    const auto second = padded(token_text());
    const std::int32_t n1 = find_variable(w_, name8(first.data()));
    const std::int32_t area1 = CMNTLC.CURARE;
    const std::int32_t n2 = find_variable(w_, name8(second.data()));
    const std::int32_t area2 = CMNTLC.CURARE;
    if (n1 == 0 && n2 == 0) return append_new_names(first, second);
    if (n2 == 0) return fail(kOnlyFirstIsVariable);
    if (n1 == 0) return fail(kOnlySecondIsVariable);
    if (area1 != area2) return fail(kVariablesInTwoAreas);
    if (n1 > n2) return fail(kVariablesBackwards);
    append_area_entries(area1, n1 + 1, n2);
  }

  void append_new_names(const std::array<char, kNameLength>& first, const std::array<char, kNameLength>& second) {
    const kernel::SplitName from = kernel::split_name({first.data(), first.size()});
    const kernel::SplitName to = kernel::split_name({second.data(), second.size()});
    if (from.digits == 0 || to.digits == 0) return fail(kNameWithoutNumber);
    if (to.number < from.number) return fail(kNamesCountDown);
    if (joined(from, from.number) != name8(first.data())) return fail(kNotRootAndNumber);
    for (std::int32_t k = from.number + 1; k <= to.number; ++k)
      if (!append_name(joined(from, k).data())) return;
  }

  // ROOT's name for NUMBER without leading zeros, the root cut so that the
  // name fits 8 characters.
  static std::string joined(const kernel::SplitName& root, std::int32_t number) {
    const auto digits = static_cast<std::int32_t>(std::to_string(number).size());
    std::int32_t numpos = std::min(root.numpos, kNameLength + 1 - digits);
    std::int32_t root_length = numpos - 1, wanted = 1;
    std::string name(kNameLength, ' ');
    JOIN(name.data(), root.root.data(), &root_length, &number, &numpos, &wanted);
    return name;
  }

  // State 7: I TO J, I already appended: I + 1 .. J, each right-justified
  // as wide as the wider bound.
  void append_integer_range() {
    const auto i = static_cast<std::int64_t>(range_from_.VALUE);
    const auto j = static_cast<std::int64_t>(CMNSYM.VALUE);
    if (j < i) return fail(kNumbersCountDown);
    const auto width = static_cast<std::size_t>(std::max(range_from_.LENGTH, CMNSYM.LENGTH));
    for (std::int64_t v = i + 1; v <= j; ++v) {
      std::string text = std::to_string(v);
      if (text.size() < width) text.insert(0, width - text.size(), ' ');
      if (!append_generated(blocks::kNumber, text, static_cast<double>(v))) return;
    }
  }

  static void fail(std::int32_t error) { report_compile_error(error, 3, 3); }

  Workspace w_;
  std::int32_t* ws_;
  std::int32_t stream_;
  bool stopped_ = false;
  std::int32_t placeholders_ = 0;
  std::int32_t lists_ = 0;
  std::int32_t per_list_ = 0;  // n, from the first list
  std::int32_t count_ = 0;     // values of the current list
  std::int32_t values_ = 0;    // values of all lists
  blocks::CmnSym range_from_{};  // the value before TO
  blocks::CmaSym range_text_{};
};

// ---- The collection ---------------------------------------------------------

std::int32_t node_next(Workspace w, std::int32_t node) { return w.cell(node); }
std::int32_t node_stream(Workspace w, std::int32_t node) { return w.cell(node + 1); }
std::int32_t node_code(Workspace w, std::int32_t node) { return w.cell(node + 2); }

void free_placeholder_table(Workspace w) {
  memory::release(w, CMNTPM.DRPTAB, 4, 4, CMNTPM.DRPSIZ);
  CMNTPM.DRPTAB = 0;
  CMNTPM.DRPSIZ = 0;
}

void delete_stream(Workspace w, std::int32_t stream) {
  if (stream != 0) command::delete_stream(cells(w), stream);
}

// Rewrites every plain name of STREAM whose first 8 characters are a
// placeholder's to type -k, k the first such placeholder; rewinds it.
void mark_placeholders(Workspace w, std::int32_t stream) {
  std::int32_t* ws = cells(w);
  const std::int32_t size = command::stream_size(ws, stream);
  for (std::int32_t p = 2; p <= size; ++p) {
    command::fetch_stream_token(ws, stream, p);
    if (!at_name() || CMNSYM.CODE != 0) continue;
    const auto name = padded(token_text());
    for (std::int32_t k = 0; k < CMNTPM.DRPCNT; ++k) {
      if (std::memcmp(w.address(CMNTPM.DRPTAB + 2 * k), name.data(), kNameLength) != 0) continue;
      CMNSYM.TYPE = -(k + 1);
      command::replace_stream_token(ws, stream);
      break;
    }
  }
  command::set_stream_position(ws, stream, 1);
}

// ---- The listing of a generated command ------------------------------------

// The listing lines of one generated command: the batch echo's prefix with
// "+" in its last column, and each token at its source column.
class GeneratedListing {
 public:
  GeneratedListing() {
    const std::int32_t width = CMNGLB.PAGWID;
    // The "+" stands in column 6, 9 or 18 (batch_echo_prefix).
    const std::int32_t prefix_columns = width >= 98 && CMNSTK.SEQNUM ? 18 : width >= 89 ? 9 : 6;
    limit_ = std::clamp(width - prefix_columns, 1, kMostListedColumns);
  }
  ~GeneratedListing() { flush(); }
  GeneratedListing(const GeneratedListing&) = delete;
  GeneratedListing& operator=(const GeneratedListing&) = delete;

  // The listing line that the current token goes on (a new one when the
  // token comes from a later source line); the token is written there.
  // Returns that line's number.
  std::int32_t place(std::int32_t original_length) {
    if (!open_ || CMNSYM.LINE != source_line_) start_line();
    source_line_ = CMNSYM.LINE;
    std::string text = std::string(token_text());
    const bool string = CMNSYM.TYPE == blocks::kString;
    if (string) text = quoted(text);
    // A token stays at its source column unless a longer value before it
    // took that room; it is then put after it, separated as in the source.
    const std::int32_t column = CMNSYM.COLUMN;
    const bool separated = column > source_end_ + 1;
    std::int32_t at = std::max(column, used() + 1 + (separated && used() > 0 ? 1 : 0));
    const auto length = static_cast<std::int32_t>(text.size());
    if (string && at + length - 1 > limit_) {
      write_string(token_text(), at);
    } else {
      if (at + length - 1 > limit_ && used() > 0) {
        start_line();
        at = 1;
      }
      put(text, at);
    }
    source_end_ = column + original_length - 1;
    return line_;
  }

  std::int32_t line() {
    if (!open_) start_line();
    return line_;
  }

 private:
  std::int32_t used() const { return static_cast<std::int32_t>(text_.size()); }

  static std::string quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
      out += c;
      if (c == '\'') out += c;
    }
    return out + "'";
  }

  void put(std::string_view text, std::int32_t at) {
    if (used() < at - 1) text_.resize(static_cast<std::size_t>(at - 1), ' ');
    text_ += text;
  }

  // A string too long for the line goes on over further lines, its pieces
  // joined by "+" at the start of each further line.
  void write_string(std::string_view text, std::int32_t at) {
    bool fresh = false;  // the piece starts a line of its own
    for (;;) {
      const std::int32_t room = limit_ - at + 1 - 2;  // less the two apostrophes
      std::size_t take = 0;
      for (std::int32_t shown = 0; take < text.size(); ++take) {
        shown += text[take] == '\'' ? 2 : 1;
        if (shown > room) break;
      }
      if (take == 0 && !fresh) {
        start_line();
        at = 1;
        fresh = true;
        continue;
      }
      // A line of its own takes at least one character; an empty string
      // has none to take and is listed as its two apostrophes.
      take = std::min(std::max<std::size_t>(take, 1), text.size());
      put(quoted(text.substr(0, take)), at);
      text.remove_prefix(take);
      if (text.empty()) return;
      start_line();
      put("+", 1);
      at = 3;
      fresh = true;
    }
  }

  void start_line() {
    flush();
    open_ = true;
    // In batch the line after END REPEAT (or the end of the input) has been
    // read and counted already: the generated lines come before it.
    const bool read_ahead = !CMNSTK.INTACT && (CMNMCS.RAWPND || CMNSYS.INEOF);
    line_ = read_ahead ? CMNSYS.LINENO++ : ++CMNSYS.LINENO;
    prefix_ = command::batch_echo_prefix(line_, std::string_view(CMASYM.TAG, 8)) + " +";
    source_end_ = 0;
  }

  void flush() {
    if (!open_) return;
    kernel::display_line(kGeneratedListingUnit, 1, prefix_ + text_);
    text_.clear();
    open_ = false;
  }

  std::int32_t limit_ = kMostListedColumns;
  bool open_ = false;
  std::int32_t line_ = 0;
  std::int32_t source_line_ = 0;
  std::int32_t source_end_ = 0;  // source column of the previous token's last character
  std::string prefix_;
  std::string text_;
};

void blank_listing_line() { kernel::display_line(kGeneratedListingUnit, 1, ""); }

}  // namespace

void compile_do_repeat(Workspace w, std::int32_t stream, std::int32_t) {
  std::int32_t* ws = cells(w);
  CMNTPM.DRCOLL = 1;
  CMNTPM.DRFAIL = 0;
  CMNTPM.DRPTAB = CMNTPM.DRPSIZ = CMNTPM.DRPCNT = CMNTPM.DRNVAL = 0;
  CMNTPM.DRVALS = CMNTPM.DRFRST = CMNTPM.DRLAST = 0;
  // One placeholder per "/" and one more: the size of the table.
  std::int32_t slashes = 0;
  for (next_token(w, stream); !at_end(); next_token(w, stream))
    if (at_delimiter(kSlashCode)) ++slashes;
  const std::int32_t size = 2 + 2 * slashes;
  CMNTPM.DRPTAB = memory::allocate_exactly(w, 4, size, 4);
  CMNTPM.DRPSIZ = CMNTPM.DRPTAB != 0 ? size : 0;
  command::set_stream_position(ws, stream, 1);
  if (CMNTPM.DRPTAB == 0 || command::start_stream(ws, CMNTPM.DRVALS)) {
    report_compile_error(kNoRoomForValues, 3, 3);
  } else {
    RepeatParser parser(w, stream);
    parser.run();
    CMNTPM.DRNVAL = parser.values_per_list();
    command::end_stream(ws, CMNTPM.DRVALS);
  }
  if (CMNTPM.CMDERR == 0) return;
  CMNTPM.DRFAIL = 1;
  free_repeat_collection(w);
  // In batch the commands up to END REPEAT are still swallowed.
  if (CMNGLB.EDMODE) CMNTPM.DRCOLL = 0;
}

RepeatDispatch& repeat_dispatch() {
  static RepeatDispatch dispatcher = nullptr;
  return dispatcher;
}

void collect_repeated_command(Workspace w, std::int32_t stream, bool stacked, bool repeat) {
  auto drop = [&] {
    if (stream != 0)
      delete_stream(w, stream);
    else
      SSKIPC(cells(w));
  };
  if (!repeat || !stacked) {
    if (!repeat)
      report_compile_error(kNotInsideRepeat, 2, 3);
    else
      report_compile_error(0, 1, 5);
    drop();
  } else if (CMNSYS.TRCODE == kEndRepeat) {
    free_placeholder_table(w);
    compile_end_repeat(w, stream);
    free_repeat_collection(w);
    CMNTPM.DRCOLL = 0;
    delete_stream(w, stream);
  } else if (CMNTPM.DRFAIL != 0) {
    drop();
  } else if (const std::int32_t node = memory::allocate_exactly(w, 4, kNodeCells, 4); node == 0) {
    report_compile_error(kNoRoomForCommand, 2, 3);
    drop();
  } else {
    w.set_cell(node, 0);
    w.set_cell(node + 1, stream);
    w.set_cell(node + 2, CMNSYS.TRCODE);
    if (CMNTPM.DRLAST != 0)
      w.set_cell(CMNTPM.DRLAST, node);
    else
      CMNTPM.DRFRST = node;
    CMNTPM.DRLAST = node;
    mark_placeholders(w, stream);
  }
  // The command never reached the dispatcher, which clears this after each.
  CMNTPM.CMDERR = 0;
}

void compile_end_repeat(Workspace w, std::int32_t stream) {
  std::int32_t* ws = cells(w);
  bool print = false;
  next_token(w, stream);
  if (!at_end()) {
    if (at_name() && QEQUAL("PRINT", 5) != 0)
      print = true;
    else if (!at_name() || QEQUAL("NOPRINT", 7) == 0)
      report_compile_error(kUnknownKeyword, 3, 2);
    next_token(w, stream);
    if (!at_end()) report_compile_error(kExtraText, 3, 2);
  }
  if (CMNTPM.DRFAIL != 0) return report_compile_error(kRepeatFailed, 2, 1);
  if (CMNTPM.DRFRST == 0) return report_compile_error(kNothingCollected, 2, 2);

  CMNSTK.RPSTRM = CMNTPM.DRVALS;
  CMNSTK.RPSTRD = CMNTPM.DRNVAL;
  if (print) blank_listing_line();
  bool interrupted = false;
  for (std::int32_t i = 1; i <= CMNTPM.DRNVAL && !interrupted; ++i) {
    for (std::int32_t node = CMNTPM.DRFRST; node != 0 && !interrupted; node = node_next(w, node)) {
      CMNSTK.RPBASE = i;
      if (print) list_generated_command(w, node);
      std::int32_t command = node_stream(w, node);
      command::set_stream_position(ws, command, 0);
      command::read_stream_token(ws, command);
      blocks::set_text(CMASYS.CMDNAM, token_text().substr(0, blocks::kCommandWordLength));
      repeat_dispatch()(w, node_code(w, node), command, CMNSYM.LINE);
      CMNGLB.NOPASS.set(CMNGLB.JOBERR >= 4);
      std::int32_t pending = 0;
      ATNCHK(&pending);
      interrupted = pending != 0;
    }
  }
  if (print) blank_listing_line();
  CMNSTK.RPSTRM = CMNSTK.RPSTRD = CMNSTK.RPBASE = 0;
  if (interrupted) {
    // Nothing is listed while the interrupt is pending; the dispatcher acts
    // on it after this command.
    CMNSYS.INTRPT.set(false);
    report_compile_error(kInterrupted, 1, 1);
    CMNSYS.INTRPT.set(true);
  }
}

void list_generated_command(Workspace w, std::int32_t node) {
  std::int32_t* ws = cells(w);
  const std::int32_t stream = node_stream(w, node);
  const std::int32_t size = command::stream_size(ws, stream);
  GeneratedListing listing;
  for (std::int32_t p = 1; p <= size; ++p) {
    // The token as stored, for the room a placeholder took in the source.
    const std::int32_t replacements = CMNSTK.RPSTRM;
    CMNSTK.RPSTRM = 0;
    command::fetch_stream_token(ws, stream, p);
    const std::int32_t original_length = CMNSYM.LENGTH + (CMNSYM.TYPE == blocks::kString ? 2 : 0);
    CMNSTK.RPSTRM = replacements;
    command::fetch_stream_token(ws, stream, p);
    CMNSYM.LINE = at_end() ? listing.line() : listing.place(original_length);
    command::replace_stream_token(ws, stream);
  }
}

void free_repeat_collection(Workspace w) {
  if (CMNTPM.DRCOLL == 0) return;
  delete_stream(w, CMNTPM.DRVALS);
  for (std::int32_t node = CMNTPM.DRFRST; node != 0;) {
    const std::int32_t next = node_next(w, node);
    delete_stream(w, node_stream(w, node));
    memory::release(w, node, 4, 4, kNodeCells);
    node = next;
  }
  free_placeholder_table(w);
  CMNTPM.DRVALS = CMNTPM.DRFRST = CMNTPM.DRLAST = 0;
  CMNTPM.DRPCNT = CMNTPM.DRNVAL = 0;
}

}  // namespace zevo::transform
