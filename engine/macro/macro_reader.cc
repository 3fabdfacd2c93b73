// The macro tokenizer and its character reader: characters come from the
// reader's current line or the pending-input stack (pending_input.h), "/*"
// comments are skipped by one state machine that MCTRIM shares, and tokens
// land in CMNMSY/MCSYMB. Reading back the end-of-macro marker closes an
// expansion (the nesting depth drops).
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/source_lines.h"
#include "engine/command/source_stack.h"
#include "engine/kernel/error_report.h"
#include "engine/macro/macro_reader.h"
#include "engine/macro/macro_records.h"
#include "engine/command/pending_input.h"

namespace zevo::macro {

using command::kSymbolRecord;
using enum command::TokenKind;
using command::PoppedRecord;
using command::top_record_kind;
using command::pop_record;
using command::push_current_line;
using command::push_character;
namespace {

// Character classes the reader makes itself.
constexpr std::int32_t kBlankClass = 1, kEndOfCommandClass = 5, kEndOfLineClass = 31, kSymbolClass = 34;
constexpr std::int32_t kSlashClass = 17, kStarClass = 12, kBangClass = 25, kPeriodClass = 26;

std::int32_t class_of(unsigned char ch) { return CMNCHT.CLASS[ch]; }
bool batch() { return !CMNGLB.INTACT; }
bool name_class(std::int32_t c) { return c == 2 || c == 3 || c == 26 || c == 29 || c == 20; }

// Delimiter codes by class (0 where a class has none).
constexpr std::array<std::int32_t, 35> kDelimiterCodes = [] {
  std::array<std::int32_t, 35> t{};
  constexpr std::pair<int, int> kRows[] = {{7, 13},  {8, 8},   {9, 22},  {10, 23}, {11, 0},  {12, 10},
                                           {13, 14}, {14, 17}, {15, 7},  {16, 9},  {17, 11}, {18, 15},
                                           {19, 21}, {20, 19}, {21, 2},  {22, 20}, {23, 16}, {24, 0},
                                           {26, 18}, {27, 3},  {28, 1},  {32, 24}, {33, 25}};
  for (auto [c, code] : kRows) t[static_cast<std::size_t>(c)] = code;
  return t;
}();

struct Keyword {
  std::string_view entry;  // 8 characters at most
  std::int32_t code;
};
// The macro keywords in lookup order; the four longer than their entry
// carry their rest separately.
constexpr Keyword kKeywords[] = {
    {"ENDDEFIN", 1}, {"POSITION", 2}, {"NOEXPAND", 3}, {"DEFAULT", 4}, {"TOKENS", 5},   {"CHAREND", 6},
    {"ENCLOSE", 7},  {"LENGTH", 10},  {"CONCAT", 11},  {"SUBSTRIN", 12}, {"INDEX", 13}, {"UNQUOTE", 14},
    {"HEAD", 15},    {"TAIL", 16},    {"ONEXPAND", 17}, {"OFFEXPAN", 18}, {"IF", 19},   {"THEN", 20},
    {"ELSE", 21},    {"IFEND", 22},   {"DO", 23},      {"TO", 24},      {"BY", 25},     {"IN", 26},
    {"DOEND", 27},   {"BREAK", 28},   {"EQ", 29},      {"NE", 30},      {"GT", 31},     {"LT", 32},
    {"GE", 33},      {"LE", 34},      {"OR", 35},      {"NOT", 36},     {"AND", 37},    {"QUOTE", 46},
    {"BLANKS", 47},  {"NULL", 48},    {"EVAL", 49},    {"UPCASE", 38},  {"LET", 39}};

struct Reserved {
  std::string_view word;
  std::int32_t code;
};
constexpr Reserved kReserved[] = {{"ALL", 35}, {"AND", 32}, {"BY", 34}, {"EQ", 3},  {"GE", 5},
                                  {"GT", 2},   {"LE", 4},   {"LT", 1},  {"NE", 6},  {"NOT", 7},
                                  {"OR", 33},  {"TO", 30},  {"WITH", 31}};

// MCGETC: the next raw character into CMNMCS.CHCODE and CHCLS.
void get_char(bool& endflag) {
  endflag = false;
  for (;;) {
    if (CMNMCS.LSTAT < 0) {
      if (top_record_kind() == kSymbolRecord) {
        CMNMCS.CHCODE = ' ';
        CMNMCS.CHCLS = kSymbolClass;
        CMNMCS.LLEN = 0;
        return;
      }
      const bool fresh = command::take_next_entry(endflag, true);
      if (endflag) return;
      if (CMNMCS.LSTAT < 0) {
        // A character record: an end of line starts a line, an end of
        // command given back in batch is dropped.
        if (CMNMCS.CHCLS == kEndOfLineClass) CMNMCS.STLINE.set(true);
        if (batch() && CMNMCS.CHCLS == kEndOfCommandClass) continue;
        return;
      }
      // In batch a terminator ending a line is not part of it: the line's
      // end ends the command anyway.
      if (fresh && batch() && CMNMCS.LLEN > 0 &&
          static_cast<unsigned char>(CMAMCS.LINE[CMNMCS.LLEN - 1]) == CMNSTK.TERMCH)
        --CMNMCS.LLEN;
    }
    break;
  }
  std::int32_t& pos = CMNMCS.LSTAT;
  const std::int32_t length = CMNMCS.LLEN;
  if (CMNMCS.STLINE && pos <= 1) {
    const auto first = static_cast<unsigned char>(CMAMCS.LINE[0]);
    CMNMCS.CHCODE = first;
    CMNMCS.CHCLS = class_of(first);
    pos = 2;
    if (!batch()) {
      if (length == 1 && first == CMNSTK.TERMCH) {
        CMNMCS.CHCODE = ' ';
        CMNMCS.CHCLS = kEndOfCommandClass;
      }
    } else if (first != ' ') {
      // A character in column 1 starts a new command: an end of command
      // first, then the character again.
      CMNMCS.CHCODE = ' ';
      CMNMCS.CHCLS = kEndOfCommandClass;
      pos = 1;
    }
    return;
  }
  if (pos > length) {
    CMNMCS.CHCODE = ' ';
    CMNMCS.CHCLS = kEndOfLineClass;
    pos = -1;
    return;
  }
  if (pos == 0) {
    CMNMCS.CHCODE = ' ';
    CMNMCS.CHCLS = kEndOfCommandClass;
    pos = 1;
    return;
  }
  const auto ch = static_cast<unsigned char>(CMAMCS.LINE[pos - 1]);
  if (!batch() && !CMNSTK.KEEPTM && pos == length && ch == CMNSTK.TERMCH) {
    CMNMCS.CHCODE = ' ';
    CMNMCS.CHCLS = kEndOfCommandClass;
    pos = -1;
    return;
  }
  CMNMCS.CHCODE = ch;
  CMNMCS.CHCLS = class_of(ch);
  ++pos;
}

// MCUNGC: CODE of CLASS is read again next.
void give_back(std::int32_t code, std::int32_t cls) {
  std::int32_t& pos = CMNMCS.LSTAT;
  if (cls == kEndOfCommandClass) {
    if (pos >= 1 && pos <= CMNMCS.LLEN) push_current_line();
  } else if (cls == kEndOfLineClass) {
    if (pos <= 0) {
      std::fill_n(CMAMCS.LINE, 80, ' ');
      CMNMCS.LLEN = 0;
      pos = -1;
    } else {
      push_current_line();
    }
  } else if (pos - 1 >= 1) {
    CMAMCS.LINE[pos - 2] = static_cast<char>(code);
    --pos;
    return;
  } else if (pos >= 0) {
    push_current_line();
  }
  push_character(code, cls);
  pos = -1;
}

// The comment machine of MCSKPC and MCTRIM: the action for a character
// column (1 "/", 2 "*", 3 end of line or symbol record, 4 other, 5 end of
// command) in a state (1 reading, 2 after "/", 3 in a comment, 4 after "*"
// in a comment). A "*" after "*" keeps state 4, so "**/" closes a comment
// as the command source's comment blanking closes it.
constexpr std::int32_t kCommentActions[5][4] = {
    {1, 2, 3, 4}, {5, 6, 7, 7}, {5, 2, 5, 5}, {5, 2, 3, 6}, {5, 2, 5, 5}};

std::int32_t comment_column(std::int32_t cls) {
  if (cls == kSlashClass) return 1;
  if (cls == kStarClass) return 2;
  if (cls == kEndOfLineClass || cls == kSymbolClass) return 3;
  if (cls == kEndOfCommandClass) return 5;
  return 4;
}

// MCSKPC: MCGETC with comments skipped; a comment reads as one blank.
void skip_comment_char(bool& endflag) {
  std::int32_t state = 1;
  for (;;) {
    get_char(endflag);
    if (endflag) return;
    switch (kCommentActions[comment_column(CMNMCS.CHCLS) - 1][state - 1]) {
      case 1: state = 2; break;
      case 2:
        give_back(CMNMCS.CHCODE, CMNMCS.CHCLS);
        give_back('/', kSlashClass);
        get_char(endflag);
        return;
      case 3: break;
      case 4:
        CMNMCS.CHCODE = ' ';
        CMNMCS.CHCLS = kBlankClass;
        return;
      case 5: return;
      case 6: state = 3; break;
      case 7: state = 4; break;
    }
  }
}

void clear_token() {
  CMNMSY.VALUE = 0.0;
  CMNMSY.KIND = kNoToken;
  CMNMSY.CODE = 0;
  CMNMSY.LENGTH = 0;
  CMNMSY.SPARE = 0;
  CMNMCS.TOKOVF.set(false);
  std::fill(std::begin(MCSYMB.TEXT), std::end(MCSYMB.TEXT), ' ');
}

// MCADDC: the current character joins the token text.
void add_char() {
  const std::int32_t limit = std::min<std::int32_t>(CMNSTK.MAXTOK > 0 ? CMNSTK.MAXTOK : 255, 255);
  if (CMNMCS.TOKOVF) return;
  if (CMNMSY.LENGTH < limit) {
    MCSYMB.TEXT[CMNMSY.LENGTH++] = static_cast<char>(CMNMCS.CHCODE);
    return;
  }
  CMNMCS.TOKOVF.set(true);
  kernel::report_error(226, 3, 2);
}

void add_code(std::int32_t code) {
  const std::int32_t saved = CMNMCS.CHCODE;
  CMNMCS.CHCODE = code;
  add_char();
  CMNMCS.CHCODE = saved;
}

void give_back_current() {
  if (CMNMCS.CHCLS != kSymbolClass) give_back(CMNMCS.CHCODE, CMNMCS.CHCLS);
}

// MCKWRD: the code of the current "!" word.
void look_up_keyword() {
  const std::int32_t l = std::min(CMNMSY.LENGTH - 1, 20);
  std::array<char, 20> word{};
  word.fill(' ');
  for (std::int32_t i = 0; i < l; ++i)
    word[static_cast<std::size_t>(i)] =
        static_cast<char>(std::toupper(static_cast<unsigned char>(MCSYMB.TEXT[i + 1])));
  const std::int32_t n = std::max(3, std::min(8, l));
  CMNMSY.CODE = 0;
  for (const Keyword& k : kKeywords) {
    bool same = true;
    for (std::int32_t i = 0; i < n && same; ++i) {
      const char e = i < static_cast<std::int32_t>(k.entry.size()) ? k.entry[static_cast<std::size_t>(i)] : ' ';
      same = word[static_cast<std::size_t>(i)] == e;
    }
    if (same) {
      CMNMSY.CODE = k.code;
      break;
    }
  }
  if (l > 8) {
    std::string_view rest;
    switch (CMNMSY.CODE) {
      case 1: rest = "E"; break;
      case 2: rest = "AL"; break;
      case 12: rest = "G"; break;
      case 18: rest = "D"; break;
      default: break;
    }
    if (rest.empty() || std::string_view(word.data() + 8, static_cast<std::size_t>(l - 8)) != rest)
      CMNMSY.CODE = 0;
  }
}

// MCNUMB: a number from its first character; false when it is none.
bool scan_number(bool& endflag) {
  bool digits = false;
  auto digits_run = [&] {
    bool any = false;
    while (CMNMCS.CHCLS == 3) {
      add_char();
      any = true;
      skip_comment_char(endflag);
      if (endflag) return any;
    }
    return any;
  };
  digits = digits_run();
  bool ok = true;
  if (!endflag && CMNMCS.CHCLS == kPeriodClass) {
    add_char();
    skip_comment_char(endflag);
    if (!endflag) digits = digits_run() || digits;
  }
  if (!endflag && (CMNMCS.CHCODE == 'E' || CMNMCS.CHCODE == 'e')) {
    add_code('E');
    skip_comment_char(endflag);
    if (!endflag && (CMNMCS.CHCLS == 8 || CMNMCS.CHCLS == 16)) {
      add_char();
      skip_comment_char(endflag);
    }
    if (endflag || !digits_run()) ok = false;
  }
  if (!endflag) give_back_current();
  endflag = false;
  if (!digits || !ok) return false;
  const std::string text(MCSYMB.TEXT, static_cast<std::size_t>(CMNMSY.LENGTH));
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return false;
  CMNMSY.VALUE = value;
  return true;
}

// Strings: the parts of one string token, joined by "+" across blanks and
// line ends.
void scan_string(bool& endflag) {
  std::int32_t quote_class = CMNMCS.CHCLS;
  const std::int32_t first_quote = CMNMCS.CHCODE;
  CMNMSY.CODE = first_quote;
  for (;;) {
    get_char(endflag);
    // The line's end, or a command's (an interactive line's terminator),
    // leaves the string open.
    if (endflag || CMNMCS.CHCLS == kEndOfLineClass || CMNMCS.CHCLS == kEndOfCommandClass ||
        CMNMCS.CHCLS == kSymbolClass) {
      if (!endflag && CMNMCS.CHCLS != kSymbolClass) give_back(' ', CMNMCS.CHCLS);
      endflag = false;
      CMNMSY.KIND = kOpenStringToken;
      return;
    }
    if (CMNMCS.CHCLS != quote_class) {
      add_char();
      continue;
    }
    // A line read for what follows the string continues the command.
    if (CMNGLB.INTACT) CMNMCS.RDMODE = 2;
    skip_comment_char(endflag);
    if (endflag) {
      endflag = false;
      CMNMSY.KIND = kStringToken;
      return;
    }
    if (CMNMCS.CHCLS == kSymbolClass) {
      CMNMSY.KIND = kStringToken;
      return;
    }
    if (CMNMCS.CHCLS == quote_class) {
      add_char();  // a doubled quote stands for one
      continue;
    }
    // Blanks and line ends before a possible "+". A line read for them is
    // read ahead: it is the next command line's unless the string goes on.
    std::array<std::int32_t, 3> skipped{};
    std::size_t nskipped = 0;
    CMNMCS.LOOKAH.set(true);
    while (!endflag && (CMNMCS.CHCLS == kBlankClass || CMNMCS.CHCLS == kEndOfLineClass)) {
      if (nskipped < skipped.size() &&
          (nskipped == 0 || skipped[nskipped - 1] != CMNMCS.CHCLS))
        skipped[nskipped++] = CMNMCS.CHCLS;
      skip_comment_char(endflag);
    }
    if (!endflag && CMNMCS.CHCLS == 8) {
      skip_comment_char(endflag);
      while (!endflag && (CMNMCS.CHCLS == kBlankClass || CMNMCS.CHCLS == kEndOfLineClass))
        skip_comment_char(endflag);
      CMNMCS.LOOKAH.set(false);
      if (!endflag && (CMNMCS.CHCLS == 6 || CMNMCS.CHCLS == 30)) {
        command::commit_read_ahead();
        quote_class = CMNMCS.CHCLS;
        continue;
      }
      if (!endflag) give_back_current();
      give_back('+', 8);
      endflag = false;
      CMNMSY.KIND = kStringToken;
      return;
    }
    CMNMCS.LOOKAH.set(false);
    if (!endflag) give_back_current();
    endflag = false;
    for (std::size_t i = nskipped; i-- > 0;) give_back(' ', skipped[i]);
    CMNMSY.KIND = kStringToken;
    return;
  }
}

void scan_bang(bool nopos, bool& endflag, bool& refused) {
  CMNMSY.KIND = kBangToken;
  add_char();
  get_char(endflag);
  if (endflag || CMNMCS.CHCLS == kSymbolClass) {
    endflag = false;
    return;
  }
  if (CMNMCS.CHCLS == kStarClass) {
    add_char();
    CMNMSY.CODE = 44;
    return;
  }
  if (CMNMCS.CHCLS == 3) {
    while (CMNMCS.CHCLS == 3 && CMNMSY.LENGTH <= 3) {
      add_char();
      get_char(endflag);
      if (endflag) break;
    }
    if (!endflag) give_back_current();
    endflag = false;
    CMNMSY.CODE = 45;
    if (nopos) {
      refused = true;
    } else {
      CMNMSY.VALUE = std::atoi(std::string(MCSYMB.TEXT + 1, static_cast<std::size_t>(CMNMSY.LENGTH - 1)).c_str());
    }
    return;
  }
  if (name_class(CMNMCS.CHCLS)) {
    while (name_class(CMNMCS.CHCLS)) {
      add_char();
      skip_comment_char(endflag);
      if (endflag) break;
    }
    if (endflag || CMNMCS.CHCLS == kSymbolClass) {
      endflag = false;
      if (CMNMCS.CHCLS == kSymbolClass) return;
    }
    look_up_keyword();
    give_back_current();
    return;
  }
  give_back_current();
}

// The second character of a two-character operator, read without comment
// skipping; given back when it does not fit.
void two_character_operator(bool& endflag) {
  const std::int32_t first = CMNMCS.CHCLS;
  get_char(endflag);
  if (endflag) {
    endflag = false;
    return;
  }
  const std::int32_t c = CMNMCS.CHCLS;
  std::int32_t code = -1;
  if (first == 28 && c == 27) code = 4;
  else if (first == 28 && c == 21) code = 6;
  else if (first == 21 && c == 27) code = 5;
  else if (first == 15 && c == 27) code = 6;
  else if (first == 12 && c == 12) code = 12;
  else if (first == 10 && c == 12) code = 26;
  else if (first == 10 && c == kSlashClass) code = 27;
  if (code < 0) {
    give_back_current();
    return;
  }
  add_char();
  CMNMSY.CODE = code;
  if (code == 26) {
    get_char(endflag);
    if (endflag) {
      endflag = false;
      return;
    }
    if (CMNMCS.CHCLS == kStarClass) {
      add_char();
      CMNMSY.CODE = 28;
    } else {
      give_back_current();
    }
  }
}

bool is_marker() {
  return CMNMSY.LENGTH >= static_cast<std::int32_t>(kEndOfMacro.size()) &&
         std::string_view(MCSYMB.TEXT, kEndOfMacro.size()) == kEndOfMacro;
}

}  // namespace

std::string_view macro_token_text() {
  return {MCSYMB.TEXT, static_cast<std::size_t>(std::clamp(CMNMSY.LENGTH, 0, 255))};
}

void note_end_met() {
  if (!CMNMCS.INCEND) CMNMCS.ENDMET.set(true);
}

void next_macro_token(bool nopos, bool& endflag, std::int32_t* /*w: the reader keeps nothing there*/) {
  for (;;) {
    clear_token();
    endflag = false;
    bool refused = false;
    if (CMNMCS.INDATA) {
      // Whole-line mode: the next line is one token.
      command::take_whole_line(endflag);
      CMNMSY.KIND = kWholeLineToken;
      CMNMSY.LENGTH = 80;
      std::copy_n(CMAMCS.LINE, 80, MCSYMB.TEXT);
      CMNMCS.LSTAT = -1;
      return;
    }
    if (CMNMCS.LSTAT < 0 && top_record_kind() == kSymbolRecord) {
      PoppedRecord record;
      pop_record(record);
      CMNMSY.KIND = record.words[0];
      CMNMSY.CODE = record.words[1];
      CMNMSY.LENGTH = std::clamp(record.length, 0, 255);
      std::copy_n(record.text.begin(), CMNMSY.LENGTH, MCSYMB.TEXT);
      CMNMSY.SPARE = 1;  // read back from a record
    } else {
      skip_comment_char(endflag);
      if (endflag) return;
      const std::int32_t cls = CMNMCS.CHCLS;
      if (cls == kSymbolClass) {
        continue;
      } else if (cls == kBlankClass) {
        do skip_comment_char(endflag);
        while (!endflag && CMNMCS.CHCLS == kBlankClass);
        if (!endflag) give_back_current();
        endflag = false;
        CMNMSY.KIND = kBlankToken;
        CMNMSY.LENGTH = 1;
      } else if (cls == kEndOfLineClass) {
        CMNMSY.KIND = kEndOfLineToken;
        CMNMSY.LINE = CMNSYS.LINENO;
        CMNMSY.COLUMN = CMNMCS.LLEN;
        CMNMCS.STLINE.set(true);
      } else if (cls == kEndOfCommandClass) {
        CMNMSY.KIND = kEndOfCommandToken;
        CMNMSY.LINE = CMNSYS.LINENO - 1;
        CMNMSY.COLUMN = CMNMCS.LLEN;
      } else {
        CMNMSY.COLUMN = CMNMCS.LSTAT;
        CMNMSY.LINE = CMNSYS.LINENO;
        std::copy_n(CMNSTA.TAG, 8, MCSYMB.TAG);
        if (cls == 2 || cls == 29) {
          CMNMSY.KIND = kNameToken;
          while (name_class(CMNMCS.CHCLS)) {
            add_char();
            skip_comment_char(endflag);
            if (endflag) break;
          }
          if (!endflag) give_back_current();
          endflag = false;
          if (CMNMSY.LENGTH <= 4) {
            std::string_view word(MCSYMB.TEXT, static_cast<std::size_t>(CMNMSY.LENGTH));
            for (const Reserved& r : kReserved)
              if (r.word == word) CMNMSY.CODE = r.code;
          }
        } else if (cls == 3) {
          CMNMSY.KIND = kNumberToken;
          if (!scan_number(endflag)) refused = true;
        } else if (cls == 4) {
          add_char();
          CMNMSY.KIND = kDelimiterToken;
        } else if (cls == 6 || cls == 30) {
          scan_string(endflag);
        } else if (cls == kBangClass) {
          scan_bang(nopos, endflag, refused);
        } else {
          add_char();
          CMNMSY.KIND = kDelimiterToken;
          CMNMSY.CODE = cls < 35 ? kDelimiterCodes[static_cast<std::size_t>(cls)] : 0;
          if (cls == kPeriodClass) {
            // A period followed by a digit starts a number.
            get_char(endflag);
            if (!endflag && CMNMCS.CHCLS == 3) {
              CMNMSY.KIND = kNumberToken;
              if (!scan_number(endflag)) refused = true;
            } else if (!endflag) {
              give_back_current();
            }
            endflag = false;
          } else if (cls == 28 || cls == 21 || cls == 15 || cls == 12 || cls == 10) {
            two_character_operator(endflag);
          }
        }
      }
    }
    // The end of the token.
    if (CMNSTK.MEXPND && CMNMSY.KIND == kBangToken && (CMNMSY.CODE == 17 || CMNMSY.CODE == 18)) {
      CMNMCS.XPNDSW.set(CMNMSY.CODE == 17);
      continue;
    }
    if ((CMNMSY.KIND == kBangToken || !CMNSTK.MEXPND) && is_marker()) {
      if (CMNMCS.NEST > 0) --CMNMCS.NEST;
      if (CMNMCS.NEST == 0) CMNMCS.ERRSTP.set(false);
      continue;
    }
    if (refused) {
      CMNMSY.KIND = kDelimiterToken;
      CMNMSY.CODE = 0;
      CMNMSY.VALUE = 0.0;
    }
    if (CMNMSY.KIND != kEndOfLineToken) CMNMCS.STLINE.set(false);
    return;
  }
}

std::int32_t lookup_macro(std::int32_t* w, std::string_view name) {
  if (name.empty() || name.size() > static_cast<std::size_t>(kNameLength) || CMNMAC.CHAIN == 0) return 0;
  char key[kNameLength];
  std::fill(std::begin(key), std::end(key), ' ');
  for (std::size_t i = 0; i < name.size(); ++i)
    key[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  return find_definition(Workspace(w), std::string_view(key, kNameLength));
}

std::size_t trim_comment(std::span<char> line, std::size_t pos) {
  // The comment machine from the "/" two characters before POS; the reader
  // gives an end of command past the line.
  const std::size_t start = pos - 2;
  std::size_t at = start;
  std::int32_t state = 1;
  for (;;) {
    const std::int32_t cls =
        at < line.size() ? class_of(static_cast<unsigned char>(line[at])) : kEndOfCommandClass;
    ++at;
    const std::int32_t action = kCommentActions[comment_column(cls) - 1][state - 1];
    if (action == 2 || action == 4 || action == 5) break;
    state = action == 1 ? 2 : action == 6 ? 3 : action == 7 ? 4 : state;
  }
  const std::size_t through = std::min(at, line.size());
  std::fill(line.begin() + static_cast<std::ptrdiff_t>(start), line.begin() + static_cast<std::ptrdiff_t>(through), ' ');
  return through;
}

}  // namespace zevo::macro
