// The subcommand readers of procedure commands (keyword_parsers.h). The
// keyword indexes and the slash-subcommand reader are state machines over
// token classes whose constant tables are given below, one row per state.
#include "engine/command/keyword_parsers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/command_source.h"
#include "engine/command/current_token.h"
#include "engine/command/token_streams.h"
#include "engine/command/tokenizer.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/text_utilities.h"
#include "zevo/dictionary.h"
#include "zevo/output.h"
#include "zevo/parsing.h"
#include "zevo/workspace.h"

namespace zevo::command {
namespace {

using kernel::report_error;

// These are values of CMNSYM.CODE. Except for kAll, which marks a word, they are matched through
// is_delimiter or is_equals, since a code means something only together with the token's TYPE.
constexpr std::int32_t kEquals = 3, kSlash = 11, kOpen = 13, kClose = 14, kComma = 15, kAll = 35;
constexpr std::int32_t kPlus = 8, kMinus = 9;

bool is_delimiter(std::int32_t code) { return CMNSYM.TYPE == blocks::kSpecial && CMNSYM.CODE == code; }
// Looser than is_delimiter(kEquals): a name that carries the code of "=" passes too. Numbers are
// kept out whatever their CODE holds.
bool is_equals() { return CMNSYM.CODE == kEquals && CMNSYM.TYPE != blocks::kNumber; }

// Index (1-based) of the current token among the keywords by its first
// three characters; 0 for none or a token that is no name.
std::int32_t keyword_index(const KeywordList& list) {
  if (CMNSYM.TYPE != blocks::kName) return 0;
  return kernel::find_abbreviation(token_text(), list.entries, list.n);
}

bool logical(const std::int32_t* cells, std::int32_t i) {
  return (reinterpret_cast<const std::uint8_t*>(cells + i))[0] != 0;
}
// Writes only the low-order byte of the cell, as the callers' contract says.
void set_logical(std::int32_t* cells, std::int32_t i, bool value) {
  reinterpret_cast<std::uint8_t*>(cells + i)[0] = value ? 1 : 0;
}

// Keyword-index classes: 1 name, 2 number or string, 3 "(", 4 ")", 5 "=",
// 6 other, 7 end or "/". States: 1 start, 2 after a complete keyword, 3
// after a keyword, 4 after "=", 5 inside parentheses, 6 skipping to the
// next keyword.
using KeywordTable = std::array<std::array<std::int32_t, 7>, 6>;
// Entries are the case numbers of the switch in index_keywords. For VARS (A B) with "(" at
// position 5 and ")" at 9: the name gives 2 (state 3), "(" gives 4 and stores 6 as first value, A
// and B give 1, and ")" gives 6 and stores 8 as last value. A name straight after a keyword starts
// a new keyword here, whereas kOneTokenTable takes it as the value.
constexpr KeywordTable kParenthesisTable = {{
    {2, 7, 7, 7, 1, 7, 1},
    {2, 7, 7, 7, 7, 7, 1},
    {2, 3, 4, 7, 5, 7, 1},
    {3, 3, 3, 3, 3, 3, 1},
    {1, 1, 8, 6, 1, 1, 8},
    {2, 1, 1, 1, 1, 1, 1},
}};
// The variant whose values are one token and never parentheses; state 5 is
// never entered and keeps the shape of the other table.
constexpr KeywordTable kOneTokenTable = {{
    {2, 7, 7, 7, 1, 7, 1},
    {2, 7, 7, 7, 7, 7, 1},
    {3, 3, 7, 7, 5, 7, 1},
    {3, 3, 7, 7, 3, 3, 1},
    {1, 1, 7, 7, 1, 1, 8},
    {2, 1, 7, 7, 1, 1, 1},
}};

// The classes are the column numbers of the tables, so a new class needs a column in both.
// Anything that fits no other test falls to 6.
std::int32_t keyword_index_class() {
  if (CMNSYM.TYPE == blocks::kName) return 1;
  if (CMNSYM.TYPE == blocks::kNumber || CMNSYM.TYPE == blocks::kString) return 2;
  if (is_delimiter(kOpen)) return 3;
  if (is_delimiter(kClose)) return 4;
  if (is_delimiter(kEquals)) return 5;
  if (at_end() || is_delimiter(kSlash)) return 7;
  return 6;
}

// Skips tokens up to the next "/" or the end of the command.
void skip_to_slash(const TokenSource& in) {
  while (!at_end() && !is_delimiter(kSlash)) in.next();
}

// Prints TEXT(1..LEN) on the listing with ADVANCE and counts the lines.
void print_listing_line(const char* text, std::int32_t len, std::int32_t advance) {
  const std::int32_t unit = CMNGLB.LSTHDL;
  PRTLCC(&unit, &advance, text, len, &len);
  LINECT(&advance);
}

// The line before note 731, made while the word is the current token:
// where the word stands and what it is.
struct NoteLine {
  // Blank-filled and without a terminating zero, so it must be printed by its length.
  std::array<char, 120> text;
  std::int32_t length = 0;
};

NoteLine make_note_line() {
  NoteLine line;
  line.text.fill(' ');
  constexpr std::string_view kLead = "Note 731 below refers to column";
  std::memcpy(line.text.data(), kLead.data(), kLead.size());
  // Columns count from 1 here. The lead takes 31 columns and column 32 stays blank, so the first
  // number starts in 33.
  std::int32_t pos = 33;
  const std::int32_t size = static_cast<std::int32_t>(line.text.size());
  // The page width limits the word alone; the fixed wording and the numbers are held by the size
  // of the buffer.
  const std::int32_t end = std::min(size, CMNGLB.PAGWID);
  auto put_number = [&](std::int32_t value) {
    std::int32_t width = 0, one = 1;
    INTWID(&value, &one, &width);
    std::uint8_t ovfl = 0;
    // A number that would run past the buffer is not written, but pos still moves on. Every later
    // put_text then copies nothing, and the final length is cut back to the buffer size.
    if (pos + width - 1 <= size) ENCDIC(&value, line.text.data(), &size, &pos, &width, &ovfl);
    pos += width;
  };
  auto put_text = [&](std::string_view text, std::int32_t last) {
    // The count is clamped at 0 because pos may already lie beyond last, and a negative count
    // turned into size_t would be enormous. With pos 50 and last 52 at most three characters are
    // copied.
    const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(last - pos + 1, 0, static_cast<std::int32_t>(text.size())));
    std::memcpy(line.text.data() + pos - 1, text.data(), n);
    pos += static_cast<std::int32_t>(n);
  };
  put_number(CMNSYM.COLUMN);
  put_text(" of line ", size);
  put_number(CMNSYM.LINE);
  put_text(".  Text:  ", size);
  put_text(token_text(), end);
  line.length = std::min(pos - 1, size);
  return line;
}

}  // namespace

// The caller must have read the first token already, since the loop classifies before it reads.
// Errors are reported and the scan goes on, so one call can report several. On return the "/" or
// the end of the command is still the current token.
void index_keywords(std::int32_t* w, std::int32_t stream, std::int32_t base, std::int32_t level,
                    KeywordList keywords, std::int32_t* positions, bool paren_values) {
  const KeywordTable& table = paren_values ? kParenthesisTable : kOneTokenTable;
  // A first cell still 0 afterwards tells the caller that the keyword did not occur.
  std::fill_n(positions, 3 * std::max(keywords.n, 0), 0);
  // Both row and k count from 1: cell(2, 3), the first value of keyword 3, is positions[7].
  auto cell = [&](std::int32_t row, std::int32_t k) -> std::int32_t& { return positions[3 * (k - 1) + row - 1]; };
  std::int32_t state = 1, k = 0;
  for (;;) {
    const std::int32_t cls = keyword_index_class();
    const std::int32_t pos = CMNSYM.POSITN;
    std::int32_t message = 0;
    switch (table[static_cast<std::size_t>(state - 1)][static_cast<std::size_t>(cls - 1)]) {
      case 1: break;
      case 2: {
        const std::int32_t found = keyword_index(keywords);
        if (found != 0) {
          // A repeated keyword overwrites its earlier position and clears its earlier values, so
          // the last occurrence counts.
          k = found;
          cell(1, k) = pos;
          cell(2, k) = 0;
          cell(3, k) = 0;
          // In the one-token variant keywords 3 and 4 take no value: they count as complete at
          // once, and a number or "=" after them is reported as base + 2.
          state = !paren_values && (k == 3 || k == 4) ? 2 : 3;
        } else {
          message = base;
          state = 6;
        }
        break;
      }
      case 3: cell(2, k) = cell(3, k) = pos; state = 2; break;
      case 4: cell(2, k) = pos + 1; state = 5; break;
      case 5: state = 4; break;
      // Empty parentheses leave the last value before the first: "(" at 5 and ")" at 6 store 6 and
      // 5.
      case 6: cell(3, k) = pos - 1; state = 2; break;
      case 7: message = base + 2; state = 6; break;
      // Reached by a second "(" inside parentheses, or by "/" or the end before the ")". The
      // values end just before that token.
      case 8: message = base + 1; cell(3, k) = pos - 1; state = 6; break;
    }
    if (message != 0) report_error(message, 3, level);
    // Tested after the action so that parentheses left open at the end are still reported.
    if (cls == 7) return;
    read_stream_token(w, stream);
  }
}

// Each pass tries one subcommand. A failed one is reported and skipped to the next "/", and the
// next pass starts with a fresh result, so nothing of the failed one reaches the caller.
KeywordOrListResult read_keyword_or_list(const TokenSource& in, const KeywordOrList& args) {
  for (;;) {
    KeywordOrListResult out;
    while (is_delimiter(kSlash)) in.next();
    if (at_end()) return out;

    // Names are compared in 8 characters, so a shorter word is padded with blanks and a longer one
    // cut.
    std::array<char, 8> word;
    word.fill(' ');
    std::memcpy(word.data(), CMASYM.TEXT, std::min<std::size_t>(token_text().size(), 8));
    // Keywords may be abbreviated, and this remembers whether the word was spelled in full. It
    // matters below, where a full keyword read as a variable list earns a note.
    const bool exact = CMNSYM.TYPE == blocks::kName &&
                       kernel::find_name8(word.data(), args.keywords.entries, args.keywords.n) != 0;
    out.keyword = keyword_index(args.keywords);
    std::int32_t number = 0;
    if (CMNSYM.TYPE == blocks::kName) DICSCH(&number, word.data(), 8, in.w);
    const bool variable = number != 0 || CMNSYM.CODE == kAll;

    if (!variable && out.keyword != 0) {
      // The keyword and its "=" are consumed, so the caller goes on with the first token of the
      // value.
      in.next();
      while (is_equals()) in.next();
      out.result = 3;
      return out;
    }
    if (variable && out.keyword == 0) {
      // The word is plainly a variable and is left as the current token: the caller reads the list
      // itself, as if the default keyword had been written before it.
      out.keyword = args.default_keyword;
      out.result = 3;
      return out;
    }

    std::int32_t scratch = 0, unit = 4, elsize = 4, got = 0;
    bool failed = true;
    if (!variable) {
      report_error(args.stray_message, 3, 3);
    } else {
      // The word is both a keyword and a variable: read it as a list and let
      // what follows the list decide.
      std::int32_t want = std::max(args.capacity, 4);
      // The list goes to scratch space first, because the names may turn out to be a keyword or
      // unusable. The caller's array is touched only once everything has passed.
      GETMEM(&scratch, &unit, &want, &elsize, &got, in.w);
      if (got < 4) {
        report_error(730, 1, 3);
      } else {
        // These three must be taken before the list is read, since reading it replaces the current
        // token.
        const bool abbreviates_options = kernel::abbreviation_equal(token_text(), "OPTIONS");
        const bool abbreviates_statistics = kernel::abbreviation_equal(token_text(), "STATISTICS");
        const NoteLine note = make_note_line();
        std::int32_t* list = in.w + scratch - 1;
        std::int32_t length = 0;
        const ListOutcome read = read_variable_list(in, 3, args.end_codes, list, got, length);
        out.list_error = read.error;
        if (is_equals()) {
          // One name followed by "=" was the keyword after all: out.keyword still holds its index,
          // and the scratch list is dropped.
          if (length == 1) {
            while (is_equals()) in.next();
            out.result = 3;
            failed = false;
          } else {
            report_error(439, 3, 3);
          }
        } else {
          if (read.error || exact) {
            if (!abbreviates_options && !abbreviates_statistics)
              print_listing_line(note.text.data(), note.length, 2);
            // A level 1 message that does not fail the subcommand: the word was taken as a
            // variable although it could be meant as a keyword.
            report_error(abbreviates_options ? 732 : abbreviates_statistics ? 733 : 731, 1, 1);
          }
          bool kind_failed = false;
          if (!read.error && args.highest_kind < 3) {
            const std::int32_t n = std::min(length, got);
            for (std::int32_t i = 0; i < n; ++i) {
              DICGET(&list[i], in.w);
              // Width 0 is kind 1, widths 1 to 8 are kind 2, wider ones kind 3. With highest_kind
              // 1 a width of 8 reports 705 and a width of 12 reports 704. The number is reported
              // for the first offender only, but each offender gets its own listing line.
              const std::int32_t kind = CMNDIC.WIDTH == 0 ? 1 : CMNDIC.WIDTH <= 8 ? 2 : 3;
              if (kind <= args.highest_kind) continue;
              if (!kind_failed) report_error(707 - kind, 1, 3);
              kind_failed = true;
              char line[40];
              std::memset(line, ' ', sizeof line);
              constexpr std::string_view kInvalid = "Invalid string variable used:";
              std::memcpy(line, kInvalid.data(), kInvalid.size());
              std::memcpy(line + 31, CMADIC.NAME, 8);
              print_listing_line(line, 40, 1);
            }
          }
          if (!read.error && !kind_failed) {
            if (CMNGLB.JOBERR >= 4) {
              // Error scan: the list is checked for its messages only.
              out.result = 0;
              failed = false;
            } else if (static_cast<std::int64_t>(*args.count) + length > args.capacity) {
              // A list is appended whole or not at all: with capacity 100 and 98 entries in use, a
              // list of 3 is refused and count stays 98. The sum is made in 64 bits so that it
              // cannot overflow.
              report_error(707, 1, 3);
            } else {
              std::copy_n(list, length, args.vars + *args.count);
              *args.count += length;
              out.keyword = args.default_keyword;
              out.result = 4;
              failed = false;
            }
          }
        }
      }
    }
    // Every path that obtained scratch space passes here, so no return may be added between GETMEM
    // and this line.
    if (scratch != 0) FREMEM(&scratch, &unit, &elsize, &got, in.w);
    if (!failed) return out;
    skip_to_slash(in);
  }
}

// For FORMAT = 5 / the actions are 1 (keyword), 2 ("="), 3 (store 5) and 5 ("/"), which leads back
// to state 1. The caller has already read the first token. When a keyword number is returned, that
// keyword is again the current token and has been counted.
std::int32_t read_subcommands(std::int32_t* w, std::int32_t stream, const SubcommandTable& t) {
  // Classes: 1 name not followed by "=", 2 name followed by "=", 3 number,
  // 4 "=", 5 "/", 6 end, 7 other. States: 1 expecting a keyword, 2 after a
  // keyword, 3 after "=", 4 after a value, 5 skipping after an error.
  static constexpr std::array<std::array<std::int32_t, 7>, 5> kActions = {{
      {1, 1, 8, 8, 7, 6, 8},
      {3, 4, 3, 2, 4, 4, 9},
      {3, 4, 3, 9, 4, 4, 9},
      {3, 1, 3, 9, 5, 6, 9},
      {7, 1, 7, 7, 5, 6, 7},
  }};
  auto next = [&] { read_stream_token(w, stream); };
  // A negative count of value keywords counts as none.
  auto value_count = [&](std::int32_t k) { return std::max(t.value_counts[k - 1], 0); };
  // The value keywords of all keywords lie in one list, one group after another. With counts 2, 3
  // and 1, keyword 3 starts at 1 + 2 + 3 = 6.
  auto first_value_of = [&](std::int32_t k) {
    std::int32_t first = 1;
    for (std::int32_t i = 1; i < k; ++i) first += value_count(i);
    return first;
  };
  std::int32_t state = 1, cur = 0, first = 0, last = 0, got = 0;
  std::int32_t cls = 0, k = 0;
  double value = 0;
  bool again = false;       // classify the same token again
  bool first_token = true;  // the first token is taken as it stands
  for (;;) {
    if (!again) {
      if (!first_token) next();
      first_token = false;
      while (is_delimiter(kComma)) next();
      const std::int32_t pos = CMNSYM.POSITN;
      k = 0;
      if (CMNSYM.TYPE == blocks::kName && CMNSYM.CODE != kEquals) {
        // One token ahead tells a keyword with "=" from a bare name.
        k = keyword_index(t.keywords);
        // The lookup must come before this, as reading ahead replaces the current token. Setting
        // the stream to pos - 1 and reading once more makes the name current again.
        next();
        const bool followed_by_equals = is_equals();
        std::int32_t back = pos - 1;
        SSETPT(w, &stream, &back);
        next();
        cls = followed_by_equals ? 2 : 1;
      } else if (CMNSYM.TYPE == blocks::kNumber) {
        cls = 3;
        value = CMNSYM.VALUE;
      } else if (is_delimiter(kPlus) || is_delimiter(kMinus)) {
        // Saved before the number overwrites CODE. A sign and its number count as one value.
        const bool negative = CMNSYM.CODE == kMinus;
        next();
        if (CMNSYM.TYPE == blocks::kNumber) {
          cls = 3;
          value = negative ? -CMNSYM.VALUE : CMNSYM.VALUE;
        } else {
          // The token after the sign stays unread.
          std::int32_t back = pos - 1;
          SSETPT(w, &stream, &back);
          next();
          cls = 7;
        }
      } else if (is_equals()) {
        cls = 4;
      } else if (is_delimiter(kSlash)) {
        cls = 5;
      } else if (at_end()) {
        cls = 6;
      } else {
        cls = 7;
      }
    }
    again = false;
    std::int32_t message = 0;
    bool ended = false;
    switch (kActions[static_cast<std::size_t>(state - 1)][static_cast<std::size_t>(cls - 1)]) {
      case 1:
        if (k == 0) {
          message = t.base + t.stray_offset;
          state = 5;
          break;
        }
        // Counted before the checks, so a repeated keyword and one that stops the reading are
        // included.
        ++t.counts[k - 1];
        if (t.counts[k - 1] >= 2 && t.repeat_offsets[k - 1] != 0) {
          message = t.base + t.repeat_offsets[k - 1];
          state = 5;
        } else if (!logical(t.allowed, k - 1)) {
          return k;
        } else {
          cur = k;
          got = 0;
          first = first_value_of(k);
          last = first + value_count(k) - 1;
          // A permitted repeat starts afresh: flags and number from the earlier occurrence are
          // discarded, and SYSMIS stands until a number is given.
          for (std::int32_t f = first; f <= last; ++f) set_logical(t.value_flags, f - 1, false);
          t.numbers[k - 1] = CMNGLB.SYSMIS;
          state = 2;
        }
        break;
      case 2: state = 3; break;
      case 3: {
        bool acceptable = false;
        std::int32_t m = 0;
        const bool all = cls != 3 && CMNSYM.CODE == kAll;
        if (cls == 3) {
          acceptable = logical(t.number_allowed, cur - 1);
        } else {
          const std::int32_t n = last - first + 1;
          // Only the current keyword's own group is searched, so m counts within it. With first 3
          // and m 2 the flag set is first + m - 2 = 3 counted from 0, the fourth in the list.
          if (n > 0) m = kernel::find_abbreviation(token_text(), t.value_keywords + 8 * (first - 1), n);
          acceptable = m != 0 || (all && logical(t.all_allowed, cur - 1));
        }
        if (acceptable) {
          if (got > 0 && t.several_offsets[cur - 1] != 0) {
            // A nonzero offset here means one value at most: the first stays and the further one
            // is reported but not stored.
            message = t.base + t.several_offsets[cur - 1];
          } else {
            if (cls == 3) t.numbers[cur - 1] = value;
            else if (m != 0) set_logical(t.value_flags, first + m - 2, true);
            else for (std::int32_t f = first; f <= last; ++f) set_logical(t.value_flags, f - 1, true);
            ++got;
          }
          state = 4;
        } else if (k > 0) {
          // Not a value but a keyword, so the name is treated as if "=" followed it. In states 2
          // and 3 class 2 first settles the missing value by action 4; in state 4 it starts the
          // new keyword. Class 2 never leads back to action 3, so this cannot loop.
          cls = 2;
          again = true;
        } else {
          message = t.base + t.bad_value_offsets[cur - 1];
          state = 4;
        }
        break;
      }
      case 4:
        if (t.no_value_offsets[cur - 1] != 0) {
          message = t.base + t.no_value_offsets[cur - 1];
        } else {
          // The first default_counts value keywords of the group are switched on, but no more than
          // the group has: with group 3 to 5 and a default count of 2, values 3 and 4 are set.
          const std::int32_t n = std::min(t.default_counts[cur - 1], last - first + 1);
          for (std::int32_t f = first; f < first + n; ++f) set_logical(t.value_flags, f - 1, true);
        }
        // The token that showed the value to be missing is still unhandled; state 4 now takes it
        // as "/", the end or the next keyword.
        again = true;
        state = 4;
        break;
      case 5: state = 1; break;
      case 6: ended = true; break;
      case 7:
        if (k > 0) {
          // After an error, reading resumes at a known keyword even without a "/" before it.
          // Unknown bare names are passed over without another message.
          again = true;
          state = 1;
        }
        break;
      case 8:
        message = t.base + t.stray_offset;
        // In state 5 this same token falls to action 7 and is skipped, so it is reported once.
        again = true;
        state = 5;
        break;
      case 9:
        message = t.base + t.bad_value_offsets[cur - 1];
        again = true;
        state = 5;
        break;
    }
    if (message != 0) report_error(message, 3, t.level);
    if (ended) return 0;
  }
}

void read_options_and_statistics(std::int32_t* w, KeywordList options, KeywordList statistics) {
  // Cleared before looking for a command, so without any OPTIONS or STATISTICS command all flags
  // are off.
  for (std::int32_t i = 0; i < 30; ++i) {
    CMNGLB.STATFL[i].set(false);
    CMNGLB.OPTFL[i].set(false);
  }
  // Entries are 12 characters wide, the width passed to find_word. STATS is entry 3 and is handled
  // like STATISTICS, since only entry 1 counts as options.
  static constexpr char kCommands[] = "OPTIONS     STATISTICS  STATS       ";
  for (;;) {
    // The command source holds the next command once the current one was
    // read to its end; a blank word means its first line is still to come.
    if (!CMNSYS.CMDRDY) SSKIPC(w);
    while (CMNSYS.CMDRDY && blocks::text_of(CMASYS.CMDWRD).find_first_not_of(' ') == std::string_view::npos &&
           !CMNSYS.INEOF)
      SSCONC(w);
    const std::string_view word = blocks::text_of(CMASYS.CMDWRD);
    const std::size_t used = word.find_last_not_of(' ') + 1;
    // The length without trailing blanks, held between 3 and 12: OPT gives 3, and OP also gives 3,
    // with a blank as its third character.
    const std::int32_t length = static_cast<std::int32_t>(std::clamp<std::size_t>(used, 3, 12));
    const std::int32_t which = kernel::find_word(word.data(), kCommands, length, 12, 3);
    if (which == 0) return;
    const bool is_options = which == 1;

    // The command is this reader's: it is echoed and read as the
    // dispatcher reads a command (the source has taken its word already).
    PRCARD();
    CMNSYM.AGAIN.set(false);
    CMNSYS.CMDRDY.set(false);
    next_token(false);
    while (!at_end()) {
      // Both lists are searched under either command. The command's own list is tried first, then
      // the other, so a statistic named under OPTIONS sets its statistics flag.
      const std::int32_t option = keyword_index(options);
      const std::int32_t statistic = keyword_index(statistics);
      if (is_equals()) {
        // skipped
      } else if (CMNSYM.TYPE == blocks::kNumber) {
        const double v = CMNSYM.VALUE;
        // Checked before the cast to an index: 30 becomes index 29, while 0, 31 and 2.5 are
        // reported.
        if (!kernel::is_whole_double(v) || v < 1 || v > 30) {
          report_error(2902, 3, 3);
        } else {
          auto& flags = is_options ? CMNGLB.OPTFL : CMNGLB.STATFL;
          flags[static_cast<std::size_t>(v) - 1].set(true);
        }
      } else if (CMNSYM.CODE == kAll && CMNSYM.TYPE == blocks::kName) {
        // Tested before the keyword lists, so ALL is refused under OPTIONS even if a list has an
        // entry that matches it.
        if (is_options) report_error(2903, 3, 3);
        else for (auto& f : CMNGLB.STATFL) f.set(true);
      } else if (is_options && option != 0 && option <= 30) {
        CMNGLB.OPTFL[option - 1].set(true);
      } else if (statistic != 0 && statistic <= 30) {
        CMNGLB.STATFL[statistic - 1].set(true);
      } else if (!is_options && option != 0 && option <= 30) {
        CMNGLB.OPTFL[option - 1].set(true);
      } else {
        report_error(2901, 3, 3);
      }
      next_token(false);
    }
  }
}

}  // namespace zevo::command
