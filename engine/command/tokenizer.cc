// The character reader (SSNCHR), "/*" comment collapsing (SSCCHR), the token
// scan (SSNXT2) with its number (SSNUMB), string and macro-token scanners,
// and the reserved-word and macro-keyword tables.
#include "engine/command/tokenizer.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/command/command_source.h"
#include "engine/command/current_token.h"
#include "engine/command/source_lines.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/listing_display.h"
#include "zevo/conversion.h"

namespace zevo::command {
namespace {

using blocks::CmnSym;

// Classes the reader makes itself.
constexpr std::int32_t kLetterClass = 2;
constexpr std::int32_t kDigitClass = 3;
constexpr std::int32_t kInvalidClass = 4;
constexpr std::int32_t kPlusClass = 8;
constexpr std::int32_t kAndClass = 10;
constexpr std::int32_t kStarClass = 12;
constexpr std::int32_t kNotClass = 15;
constexpr std::int32_t kMinusClass = 16;
constexpr std::int32_t kSlashClass = 17;
constexpr std::int32_t kUnderscoreClass = 20;
constexpr std::int32_t kGreaterClass = 21;
constexpr std::int32_t kBangClass = 25;
constexpr std::int32_t kPeriodClass = 26;
constexpr std::int32_t kEqualsClass = 27;
constexpr std::int32_t kLessClass = 28;
constexpr std::int32_t kNameClass = 29;

constexpr std::int32_t kErrorReportUnit = 2;

// Code of a lone delimiter by its class (index = class).
constexpr std::array<std::int32_t, 34> kDelimiterCodes = {
    0, 0, 0, 0, 0, 0, 0,   // 0-6 are not delimiters
    13, 8, 22, 23, 0, 10, 14, 17, 7, 9, 11, 15, 21, 19, 2, 20, 16, 0,
    0,                     // 25 "!"
    18, 3, 1, 0, 0, 0,     // 26-31
    24, 25};

// Classes outside the table give 0, as do the zero entries inside it. Symbols share codes with
// their word forms in kReservedWords: "=" has class 27 and code 3, the same as EQ, so a parser can
// test one code for both.
std::int32_t delimiter_code(std::int32_t cls) {
  return cls >= 0 && cls < static_cast<std::int32_t>(kDelimiterCodes.size())
             ? kDelimiterCodes[static_cast<std::size_t>(cls)]
             : 0;
}

struct Keyword {
  std::string_view word;
  std::int32_t code;
};

// The longest word here has 4 letters, and scan_name looks up names of at most 4; a longer entry
// would not be found unless that limit is raised too.
constexpr std::array<Keyword, 13> kReservedWords = {{
    {"LT", 1}, {"GT", 2}, {"EQ", 3}, {"LE", 4}, {"GE", 5}, {"NE", 6}, {"NOT", 7},
    {"TO", 30}, {"WITH", 31}, {"AND", 32}, {"OR", 33}, {"BY", 34}, {"ALL", 35}}};

// The macro keyword table, shared with the macro facility's definition
// compiler; the first entry that matches wins, so the order is part of it.
constexpr std::array<Keyword, 41> kMacroKeywords = {{
    {"ENDDEFIN", 1}, {"POSITION", 2}, {"NOEXPAND", 3}, {"DEFAULT", 4}, {"TOKENS", 5},
    {"CHAREND", 6},  {"ENCLOSE", 7},  {"LENGTH", 10},  {"CONCAT", 11}, {"SUBSTRIN", 12},
    {"INDEX", 13},   {"UNQUOTE", 14}, {"HEAD", 15},    {"TAIL", 16},   {"ONEXPAND", 17},
    {"OFFEXPAN", 18}, {"IF", 19},     {"THEN", 20},    {"ELSE", 21},   {"IFEND", 22},
    {"DO", 23},      {"TO", 24},      {"BY", 25},      {"IN", 26},     {"DOEND", 27},
    {"BREAK", 28},   {"UPCASE", 38},  {"LET", 39},     {"EQ", 29},     {"NE", 30},
    {"GT", 31},      {"LT", 32},      {"GE", 33},      {"LE", 34},     {"OR", 35},
    {"NOT", 36},     {"AND", 37},     {"QUOTE", 46},   {"BLANKS", 47}, {"NULL", 48},
    {"EVAL", 49}}};

// Keywords longer than 8 characters: what must follow their eighth.
constexpr std::array<Keyword, 4> kKeywordTails = {{
    {"E", 1}, {"AL", 2}, {"G", 12}, {"D", 18}}};

// 44 and 45 do not occur in kMacroKeywords, so the code alone tells these two forms from a
// keyword.
constexpr std::int32_t kMacroStarCode = 44;
constexpr std::int32_t kMacroDigitsCode = 45;

CmnSym& token() { return CMNSYM; }

// Digits and periods continue a name, so A1.B is one token. A period that read_character has
// turned into a line end does not.
bool continues_name(std::int32_t cls) {
  return cls == kLetterClass || cls == kDigitClass || cls == kPeriodClass || cls == kNameClass ||
         cls == kUnderscoreClass;
}

}  // namespace

// SSNCHR: one character of the command into the reader's state.
void read_character() {
  // A kept character is still in CHAR, CHCLS, CHLINE and CHCOL, so returning without touching them
  // delivers it a second time.
  if (CMNSTK.KEEPCH) {
    CMNSTK.KEEPCH.set(false);
    return;
  }
  if (CMNSYS.CMDRDY) {
    // The reader moves into a command whose first line was already read.
    CMNSYS.CMDRDY.set(false);
    echo_command_line();
  }
  bool new_command = false;
  // NEXTCL passes LINLEN by one when the line end is delivered, and the next line is fetched on
  // the call after that. With LINLEN 5, columns 1 to 5 give characters, 6 gives the line end, and
  // the following call reads on.
  if (CMNSTK.NEXTCL > CMNSTK.LINLEN) {
    next_command_line();
    new_command = static_cast<bool>(CMNSYS.CMDRDY);
    if (!new_command) {
      echo_command_line();
      CMNSTK.NEXTCL = 1;
    }
  } else {
    ++CMNSTK.NEXTCL;
  }
  CMNSTK.CHLINE = CMNSYS.LINENO;
  // The new command's line is not echoed here. CMDRDY stays set, and the next call that actually
  // reads clears it and echoes the line then.
  if (new_command) {
    CMNSTK.CHCLS = kEndClass;
    CMNSTK.CHAR = ' ';
    return;
  }
  if (CMNSTK.NEXTCL > CMNSTK.LINLEN || CMNSTK.NEXTCL > blocks::kSourceLineLength) {
    CMNSTK.CHCLS = kLineEndClass;
    CMNSTK.CHAR = ' ';
    CMNSTK.CHCOL = CMNSTK.NEXTCL;
    return;
  }
  // The unsigned cast keeps bytes above 127 from becoming negative indexes into CLASS.
  const auto ch = static_cast<unsigned char>(CMASYS.LINE[CMNSTK.NEXTCL - 1]);
  CMNSTK.CHCOL = CMNSTK.NEXTCL;
  // The terminator counts just in the last column of a line; elsewhere it is an ordinary
  // character, so with "." as terminator 1.5 stays whole. KEEPTM lets even a final one through as
  // a character, though ENDLIN is still set when INTACT is on.
  if (ch == static_cast<unsigned char>(CMNSTK.TERMCH) && CMNSTK.NEXTCL == CMNSTK.LINLEN) {
    if (CMNSTK.INTACT) CMNSTK.ENDLIN.set(true);
    if (!CMNSTK.KEEPTM) {
      CMNSTK.CHCLS = kLineEndClass;
      CMNSTK.CHAR = ' ';
      return;
    }
  }
  CMNSTK.CHAR = ch;
  CMNSTK.CHCLS = CMNCHT.CLASS[ch];
}

// SSCCHR: a character with "/*" comments collapsed. A comment ends at "*/"
// (read as one blank) or at the end of its line; inside it the interactive
// flag is off, so a terminator there does not end the command.
void read_character_skipping_comments() {
  const bool interactive = static_cast<bool>(CMNSTK.INTACT);
  CMNSTK.SRCSTR.set(false);
  // State 1 is the start, 2 follows a slash, 3 is inside a comment, and 4 follows a star inside a
  // comment.
  int state = 1;
  for (;;) {
    read_character();
    const std::int32_t cls = CMNSTK.CHCLS;
    if (state == 1) {
      if (cls != kSlashClass) break;
      state = 2;
    } else if (state == 2) {
      if (cls == kStarClass) {
        CMNSTK.INTACT.set(false);
        state = 3;
      } else {
        // A slash that opens no comment must be delivered itself, but the reader is already one
        // character past it. With the slash in column 5, NEXTCL is 6; going back to 4 lets the
        // next read advance to 5 and return the slash again.
        CMNSTK.NEXTCL -= 2;
        read_character();
        break;
      }
    } else if (state == 3) {
      if (cls == kStarClass) state = 4;
      else if (cls == kLineEndClass || cls == kEndClass) break;
    } else {
      if (cls == kSlashClass) {
        CMNSTK.CHCLS = kBlankClass;
        CMNSTK.CHAR = ' ';
        break;
      }
      if (cls == kLineEndClass || cls == kEndClass) break;
      CMNSTK.INTACT.set(false);
      state = 3;
    }
  }
  // SRCSTR was cleared on entry, so if it is set now, it was set during these reads. The saved
  // INTACT is then out of date and must not overwrite the current one.
  if (!CMNSTK.SRCSTR) CMNSTK.INTACT.set(interactive);
}

// There is one flag and one character, so a second call before the next read changes nothing; a
// scanner can give back just the last character read.
void keep_character() { CMNSTK.KEEPCH.set(true); }

namespace {

// Remembers the first diagnostic of the token.
void note_error(std::int32_t& error, std::int32_t number) {
  if (error == 0) error = number;
}

void append(std::int32_t& error) {
  if (std::int32_t e = append_token_character()) note_error(error, e);
}

// append takes its character from CHAR, so CHAR is swapped for the call and then restored.
// scan_number uses this to store a lower-case exponent letter as "E".
void append_char(char ch, std::int32_t& error) {
  const std::int32_t saved = CMNSTK.CHAR;
  CMNSTK.CHAR = static_cast<unsigned char>(ch);
  append(error);
  CMNSTK.CHAR = saved;
}

void upper_case_text() {
  for (std::int32_t i = 0; i < token().LENGTH; ++i)
    CMASYM.TEXT[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(CMASYM.TEXT[i])));
}

void scan_name(std::int32_t& error) {
  token().LENGTH = 0;
  // The first character is taken without a test, because next_token also sends low classes here
  // that continues_name may reject. Testing first would push such a character back unread, and the
  // scan would not advance.
  do {
    append(error);
    read_character_skipping_comments();
  } while (continues_name(CMNSTK.CHCLS));
  keep_character();
  token().TYPE = blocks::kName;
  // Folding comes before the reserved-word lookup, which compares exactly. With KEEPCS on, "to"
  // stays lower case and gets no code, while "TO" gets 30.
  if (!CMNSTK.KEEPCS) upper_case_text();
  if (token().LENGTH <= 4) {
    std::string_view text = token_text();
    for (const Keyword& k : kReservedWords)
      if (k.word == text) token().CODE = k.code;
  }
}

bool is_digit() { return CMNSTK.CHCLS == kDigitClass; }

// SSNUMB: digits, a point and digits, an exponent; the current character is
// the first of the number (a digit, the point, or a sign already taken).
// POINT_TAKEN: the point is already in the text and digits of the fraction
// follow.
void scan_number(std::int32_t& error, bool point_taken = false) {
  token().TYPE = blocks::kNumber;
  token().CODE = 0;
  std::int32_t digits = 0;
  while (!point_taken && is_digit()) {
    append(error);
    ++digits;
    read_character_skipping_comments();
  }
  if (point_taken || CMNSTK.CHCLS == kPeriodClass) {
    if (!point_taken) {
      append(error);
      read_character_skipping_comments();
    }
    while (is_digit()) {
      append(error);
      ++digits;
      read_character_skipping_comments();
    }
  }
  // An exponent needs a digit before it, and at least one after its letter and optional sign:
  // "1E+3" is one number and "1E" gives 203. Any other letter ends the number, so "12AB" becomes
  // 12 followed by the name AB.
  if (digits > 0 && (CMNSTK.CHAR == 'E' || CMNSTK.CHAR == 'e') &&
      CMNSTK.CHCLS == kLetterClass) {
    append_char('E', error);
    read_character_skipping_comments();
    if (CMNSTK.CHCLS == kPlusClass || CMNSTK.CHCLS == kMinusClass) {
      append(error);
      read_character_skipping_comments();
    }
    std::int32_t exponent_digits = 0;
    while (is_digit()) {
      append(error);
      ++exponent_digits;
      read_character_skipping_comments();
    }
    if (exponent_digits == 0) note_error(error, 203);
  }
  keep_character();
  if (digits == 0) note_error(error, 202);
  // After any diagnostic, including 205 for text that did not fit, the text is not converted, so a
  // shortened number yields no value.
  if (error != 0) return;
  // Numbers in commands always use ".", whatever SET DECIMAL says.
  const std::int32_t point = CMNLOC.DECPT;
  CMNLOC.DECPT = '.';
  std::int32_t format = 17, width = token().LENGTH, decimals = 0, ierr = 0;
  double value = 0;
  OBICV(CMASYM.TEXT, &format, &width, &decimals, &value, &ierr);
  // DECPT is shared state and is put back before ierr is looked at, so a failed conversion
  // restores it too.
  CMNLOC.DECPT = point;
  if (ierr != 0) note_error(error, 204);
  else token().VALUE = value;
}

// A quoted string; doubled quotes stand for one, and strings joined by "+"
// form one token.
void scan_string(std::int32_t& error) {
  token().TYPE = blocks::kString;
  token().LENGTH = 0;
  std::int32_t quote = CMNSTK.CHCLS;
  for (;;) {
    read_character();
    const std::int32_t cls = CMNSTK.CHCLS;
    if (cls == kLineEndClass || cls == kEndClass) {
      // An unclosed string is reported here and not through error, so the token stays a string
      // holding the text read so far.
      kernel::report_error(208, 3, 2);
      return;
    }
    if (cls != quote) {
      append(error);
      continue;
    }
    // The character after a quote decides: the same quote again adds one to the text, so 'IT''S'
    // gives IT'S. Otherwise the part is closed, and 'AB' + "CD" gives ABCD, even when the parts
    // are on different lines.
    read_character();
    if (CMNSTK.CHCLS == quote) {
      append(error);
      continue;
    }
    // Closed: look for "+" and a further string.
    while (CMNSTK.CHCLS == kBlankClass || CMNSTK.CHCLS == kLineEndClass)
      read_character_skipping_comments();
    if (CMNSTK.CHCLS != kPlusClass) {
      keep_character();
      return;
    }
    do {
      read_character_skipping_comments();
    } while (CMNSTK.CHCLS == kBlankClass || CMNSTK.CHCLS == kLineEndClass);
    if (CMNSTK.CHCLS != kApostropheClass && CMNSTK.CHCLS != kQuoteClass) {
      kernel::report_error(207, 3, 2);
      keep_character();
      return;
    }
    // The next part may use the other kind of quote, and must be closed by its own kind.
    quote = CMNSTK.CHCLS;
  }
}

// "!*", "!" and up to 3 digits, or "!" and a name.
void scan_macro_token(std::int32_t& error) {
  token().TYPE = blocks::kMacroToken;
  token().LENGTH = 0;
  // The "!" goes to TEXT[0], which is why the digits are converted from TEXT + 1 and the keyword
  // lookup drops the first character.
  append(error);
  read_character_skipping_comments();
  if (CMNSTK.CHCLS == kStarClass) {
    append(error);
    token().CODE = kMacroStarCode;
  } else if (is_digit()) {
    std::int32_t n = 0;
    // A fourth digit is left for the next token: "!1234" gives "!123" and then the number 4.
    while (is_digit() && n < 3) {
      append(error);
      ++n;
      read_character_skipping_comments();
    }
    keep_character();
    token().CODE = kMacroDigitsCode;
    std::int32_t format = 16, width = n, decimals = 0, ierr = 0;
    double value = 0;
    OBICV(CMASYM.TEXT + 1, &format, &width, &decimals, &value, &ierr);
    if (ierr != 0) note_error(error, 212);
    else token().VALUE = value;
  } else if (continues_name(CMNSTK.CHCLS)) {
    while (continues_name(CMNSTK.CHCLS)) {
      append(error);
      read_character_skipping_comments();
    }
    keep_character();
    if (!CMNSTK.KEEPCS) upper_case_text();
    token().CODE = macro_keyword_code(token_text().substr(1));
  } else {
    keep_character();
  }
  // Checked after the scan, so where macro tokens are not allowed the complete token has been
  // consumed before 210 is noted.
  if (!CMNSTK.MACTOK) note_error(error, 210);
}

// A delimiter, combined with the character after it where two form one.
void scan_delimiter(bool list_mode, std::int32_t& error) {
  const std::int32_t cls = CMNSTK.CHCLS;
  token().TYPE = blocks::kSpecial;
  token().LENGTH = 0;
  token().CODE = delimiter_code(cls);
  append(error);
  // A combined form consumes its second character, so these branches return without
  // keep_character; the paths that do not combine must give the character back. "<" followed by
  // "=" gives code 4, the same as LE.
  auto combine = [&](std::int32_t code) {
    append(error);
    token().CODE = code;
  };
  read_character_skipping_comments();
  const std::int32_t next = CMNSTK.CHCLS;
  if (cls == kLessClass && next == kGreaterClass) return combine(6);
  if (cls == kLessClass && next == kEqualsClass) return combine(4);
  if (cls == kGreaterClass && next == kEqualsClass) return combine(5);
  if (cls == kNotClass && next == kEqualsClass) return combine(6);
  if (cls == kStarClass && next == kStarClass) return combine(12);
  if (cls == kAndClass && next == kSlashClass) return combine(27);
  if (cls == kAndClass && next == kStarClass) {
    combine(26);
    read_character_skipping_comments();
    if (CMNSTK.CHCLS == kStarClass) return combine(28);
    return keep_character();
  }
  // The point is already in the text, so ".5" continues as a number from its first fraction digit.
  if (cls == kPeriodClass && next == kDigitClass) return scan_number(error, true);
  // In list mode a sign may be separated from its number by blanks, which are not stored: "- 5"
  // becomes the number "-5". If no digit or point follows, the sign stays a delimiter.
  if (list_mode && (cls == kPlusClass || cls == kMinusClass)) {
    while (CMNSTK.CHCLS == kBlankClass) read_character_skipping_comments();
    if (is_digit() || CMNSTK.CHCLS == kPeriodClass) return scan_number(error);
  }
  keep_character();
}

}  // namespace

std::int32_t append_token_character() {
  CmnSym& t = token();
  if (t.LENGTH < 0) t.LENGTH = 0;
  // The smaller of MAXTOK and the text buffer's size is the limit. Characters beyond it are
  // dropped while the scanner reads on to the token's end, and ROOM, set again for each new token,
  // makes 205 come back once.
  if (t.LENGTH < CMNSTK.MAXTOK && t.LENGTH < blocks::kTokenTextLength) {
    CMASYM.TEXT[t.LENGTH] = static_cast<char>(CMNSTK.CHAR);
    ++t.LENGTH;
    return 0;
  }
  if (CMNSTK.ROOM) {
    CMNSTK.ROOM.set(false);
    return 205;
  }
  return 0;
}

// Compares the first n characters with both sides padded by blanks: with n = 3, "END" matches
// ENDDEFIN, while "IF" matches IF but not IFEND. With n = 0 the first entry matches and the result
// is true.
bool equals_macro_keyword(std::string_view word, std::size_t n) {
  auto at = [](std::string_view text, std::size_t i) { return i < text.size() ? text[i] : ' '; };
  for (const Keyword& k : kMacroKeywords) {
    bool equal = true;
    for (std::size_t i = 0; i < n && equal; ++i) equal = at(word, i) == at(k.word, i);
    if (equal) return true;
  }
  return false;
}

std::int32_t macro_keyword_code(std::string_view word) {
  const std::size_t given = word.size();
  const std::size_t considered = std::min<std::size_t>(given, 20);
  // Two-letter words must match exactly, so they cannot abbreviate a longer keyword.
  if (given == 2) {
    for (const Keyword& k : kMacroKeywords)
      if (k.word == word) return k.code;
    return 0;
  }
  // Three to eight letters may abbreviate a keyword, so "POS" gives 2. Shorter input is padded to
  // three, so one letter finds nothing.
  const std::size_t compared = std::clamp<std::size_t>(considered, 3, 8);
  for (const Keyword& k : kMacroKeywords) {
    bool match = true;
    for (std::size_t i = 0; i < compared && match; ++i) {
      const char a = i < given ? word[i] : ' ';
      const char b = i < k.word.size() ? k.word[i] : ' ';
      match = a == b;
    }
    if (!match) continue;
    // Past eight characters the keyword must have an entry in kKeywordTails, and the remainder
    // must begin that tail: SUBSTRING leaves "G" and gives 12, POSITIONA and POSITIONAL both give
    // 2, and POSITIONS gives 0.
    if (given <= 8) return k.code;
    for (const Keyword& tail : kKeywordTails)
      if (tail.code == k.code) {
        std::string_view rest = word.substr(8, considered - 8);
        return tail.word.starts_with(rest) ? k.code : 0;
      }
    return 0;
  }
  return 0;
}

void next_token(bool list_mode) {
  CmnSym& t = token();
  // A pushed-back token is still whole in the record, so nothing is read or reset.
  if (t.AGAIN) {
    t.AGAIN.set(false);
    return;
  }
  t.VALUE = 0;
  t.TYPE = 0;
  t.CODE = 0;
  // Length 1 over blank text is what the end-of-command token keeps, so it reads as " ". The other
  // token kinds set LENGTH to 0 before their first append.
  t.LENGTH = 1;
  t.NSEP = 0;
  blocks::blank(CMASYM.TEXT);
  CMNSTK.ROOM.set(true);

  do {
    read_character_skipping_comments();
    // In list mode commas act as blanks but are counted for the token that follows: in "A,,B" the
    // token B gets NSEP 2.
    if (list_mode && CMNSTK.CHCLS == kCommaClass) ++t.NSEP;
  } while (CMNSTK.CHCLS == kBlankClass || CMNSTK.CHCLS == kLineEndClass ||
           (list_mode && CMNSTK.CHCLS == kCommaClass));

  t.LINE = CMNSTK.CHLINE;
  t.COLUMN = CMNSTK.CHCOL;
  std::copy_n(CMNSTA.TAG, 8, CMASYM.TAG);

  std::int32_t error = 0;
  const std::int32_t cls = CMNSTK.CHCLS;
  switch (cls) {
    case kDigitClass:
      t.LENGTH = 0;
      scan_number(error);
      break;
    case kInvalidClass:
      t.LENGTH = 0;
      append(error);
      t.TYPE = blocks::kSpecial;
      kernel::report_error(206, 3, 2);
      break;
    case kEndClass:
      t.TYPE = blocks::kEndOfCommand;
      // The end is noticed once the next command's line has been read, so LINENO is already one
      // past this command.
      t.LINE = CMNSYS.LINENO - 1;
      t.COLUMN = CMNSTK.SRCWID;
      // Changing the class marks the end as delivered; otherwise the check at the bottom would
      // keep it and the next call would return the end again.
      CMNSTK.CHCLS = kBlankClass;
      break;
    case kApostropheClass:
    case kQuoteClass:
      scan_string(error);
      break;
    case kBangClass:
      scan_macro_token(error);
      break;
    default:
      if (cls == kLetterClass || cls == kNameClass || cls < 7) scan_name(error);
      else scan_delimiter(list_mode, error);
      break;
  }
  // The text is left as scanned, but the type, code and value no longer pass for a valid name,
  // number or macro token. Diagnostics 206, 207 and 208 are reported where they arise and do not
  // come through here.
  if (error != 0) {
    kernel::report_error(error, 3, 2);
    kernel::display_line(kErrorReportUnit, 1, kInvalidSymbolLine);
    t.TYPE = blocks::kSpecial;
    t.CODE = 0;
    t.VALUE = 0;
  }
  // A scanner may have run into the end of the command, as an unclosed string does. Keeping that
  // character makes the next call return the end-of-command token instead of reading into the next
  // command.
  if (CMNSTK.CHCLS == kEndClass) keep_character();
}

}  // namespace zevo::command
