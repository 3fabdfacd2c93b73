// SET and _SET: reads keyword = value pairs from the live command and
// stores each setting in its block field at once, except the few that take
// effect at the end of the command (width, echo route, terminator, empty
// line ends, INTERACTIVE and the journal). Also CFSPRS, the custom currency
// format parser, which start-up uses for the installation record.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/blocks/chart_blocks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/current_token.h"
#include "engine/command/settings.h"
#include "engine/files/file_handles.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/listing_display.h"
#include "zevo/clock.h"
#include "zevo/conversion.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/parsing.h"
#include "zevo/text.h"
#include "zevo/workspace.h"

namespace zevo::command {
namespace {

// The SET keywords in table order; matched on their first three characters,
// the first match winning. Longer keywords are kept cut to 8 characters.
#define ZEVO_SET_KEYWORDS(X)                                                                 \
  X(kMemory, "MEMORY") X(kMxerrs, "MXERRS") X(kCase, "CASE") X(kCompress, "COMPRESS")        \
  X(kWidth, "WIDTH") X(kLength, "LENGTH") X(kBlanks, "BLANKS") X(kMxwarns, "MXWARNS")        \
  X(kMxloops, "MXLOOPS") X(kUndefined, "UNDEFINE") X(kFormat, "FORMAT") X(kSeed, "SEED")     \
  X(kCode, "CODE") X(kPrintback, "PRINTBAC") X(kDump, "DUMP") X(kPcintvl, "PCINTVL")         \
  X(kBox, "BOX") X(kTbfonts, "TBFONTS") X(kTb1, "TB1") X(kTb2, "TB2") X(kXsort, "XSORT")     \
  X(kInteractive, "INTERACT") X(kEndcmd, "ENDCMD") X(kNulline, "NULLINE") X(kCca, "CCA")     \
  X(kCcb, "CCB") X(kCcc, "CCC") X(kCcd, "CCD") X(kCce, "CCE") X(kJournal, "JOURNAL")         \
  X(kLog, "LOG") X(kHeader, "HEADER") X(kMcode, "MCODE") X(kMprint, "MPRINT")                \
  X(kMexpand, "MEXPAND") X(kMiterate, "MITERATE") X(kMnest, "MNEST")                         \
  X(kScripttab, "SCRIPTTA") X(kTrofftab, "TROFFTAB") X(kErrors, "ERRORS")                    \
  X(kMessages, "MESSAGES") X(kResults, "RESULTS") X(kHistogram, "HISTOGRA")                  \
  X(kBlock, "BLOCK") X(kAdevice, "ADEVICE") X(kGdevice, "GDEVICE") X(kDraw, "DRAW")          \
  X(kGcmdfile, "GCMDFILE") X(kGdata, "GDATA") X(kGmemory, "GMEMORY") X(kBreak, "BREAK")      \
  X(kListing, "LISTING") X(kCpi, "CPI") X(kLpi, "LPI") X(kMore, "MORE") X(kRoll, "ROLL")     \
  X(kHighres, "HIGHRES") X(kLowres, "LOWRES") X(kDecimal, "DECIMAL")                         \
  X(kExtensions, "EXTENSIO") X(kPrint, "_PRINT") X(kPfile, "_PFILE") X(kMask, "_MASK")

// Numbered from 1 in table order, so the 1-based result of find_word over kKeywords converts
// straight to a Key and 0 becomes kNone. Both lists expand from the same macro, which keeps them
// in step.
enum class Key : int {
  kNone = 0,
#define ZEVO_SET_ENUM(name, word) name,
  ZEVO_SET_KEYWORDS(ZEVO_SET_ENUM)
#undef ZEVO_SET_ENUM
};

constexpr std::string_view kKeywords[] = {
#define ZEVO_SET_WORD(name, word) word,
    ZEVO_SET_KEYWORDS(ZEVO_SET_WORD)
#undef ZEVO_SET_WORD
};
// Adding or dropping a table entry means changing this count as well.
static_assert(std::size(kKeywords) == 63);

// Value keyword lists.
constexpr std::string_view kSwitchWords[] = {"YES", "NO", "ON", "OFF"};
// The order counts in these lists, because handlers test the 1-based index: CASE takes index 2,
// UPLOW, as lower case allowed.
constexpr std::string_view kCaseWords[] = {"UPPER", "UPLOW"};
constexpr std::string_view kCodeWords[] = {"PSEUDO", "MACHINE", "BOTH", "NONE"};
constexpr std::string_view kDecimalWords[] = {"COMMA", "DOT"};
constexpr std::string_view kConversionWords[] = {"WARN", "NOWARN"};
constexpr std::string_view kRouteWords[] = {"TERMINAL", "LISTING", "NONE", "BOTH",
                                            "OFF",      "ON",      "NO",   "YES"};
// Parallel to kRouteWords: TERMINAL is -2, LISTING -3, NONE, OFF and NO -1 (nowhere), BOTH, ON and
// YES -4. A word inserted above needs its value at the same place here.
constexpr std::int32_t kRouteValues[] = {-2, -3, -1, -4, -1, -4, -1, -4};
constexpr std::string_view kHeaderWords[] = {"NO", "NONE", "OFF", "YES", "ON", "FULL", "BLANK", "SIMPLE"};
// Parallel to kHeaderWords, so NO, NONE and OFF give 0, YES, ON and FULL give 1, BLANK and SIMPLE
// give 2.
constexpr std::int32_t kHeaderValues[] = {0, 0, 0, 1, 1, 1, 2, 2};

// Delimiter codes of the tokenizer.
constexpr std::int32_t kEqualsCode = 3;
constexpr std::int32_t kSlashCode = 11;
constexpr std::int32_t kUnderscoreCode = 19;

// Held as a double because token values are doubles. The range test runs before the cast to int32,
// where an out-of-range value would be undefined behaviour.
constexpr double kLargestInteger = 2147483647.0;
constexpr std::int32_t kWarning = 2;
// SET's errors: 3 under interactive error handling, 4 in batch.
constexpr std::int32_t kDefaultLevel = -4;

bool at_name() { return CMNSYM.TYPE == blocks::kName; }
bool at_number() { return CMNSYM.TYPE == blocks::kNumber; }
bool at_delimiter(std::int32_t code) { return CMNSYM.TYPE == blocks::kSpecial && CMNSYM.CODE == code; }


// 1-based index of the first entry of LIST matching WORD, 0 none.
template <std::size_t N>
int find_word(std::string_view word, const std::string_view (&list)[N]) {
  // The first hit wins, so an entry that shares its first three characters with an earlier one
  // would not be reached.
  for (std::size_t i = 0; i < N; ++i)
    if (same_first_three(word, list[i])) return static_cast<int>(i) + 1;
  return 0;
}

// The current token's index in LIST when it is a name, else 0.
template <std::size_t N>
int value_word(const std::string_view (&list)[N]) {
  // A quoted string or a number yields 0 even if its text spells a listed word, and callers treat
  // that like an unknown word.
  return at_name() ? find_word(token_text(), list) : 0;
}

// Puts TEXT into the current token, so that a message names it.
void name_in_token(std::string_view text) {
  // This overwrites the current token, so its old text is gone afterwards. Text and length have to
  // change together, or the message would show the wrong number of characters.
  blocks::set_text(CMASYM.TEXT, text);
  CMNSYM.LENGTH = static_cast<std::int32_t>(text.size());
}

// The settings SET applies only at the end of the command, and the marks
// of this command.
struct Pending {
  // run() loads this and the other values below from the blocks first, so a setting the command
  // does not mention is written back unchanged.
  std::int32_t width = 0;
  std::int32_t echo_route = 0;
  std::int32_t terminator = 0;
  bool empty_line_ends = false;
  // Working copies of the journal's state (1 on, -1 switched off) and file handle (0 for no file).
  // switch_journal changes these, and finish() moves them to the blocks if journal_changed is set.
  std::int32_t journal_state = 0;
  std::int32_t journal_file = 0;
  bool interactive = false;
  // Set once a valid INTERACTIVE value has been read. It tells an explicit request for the present
  // mode apart from no request, since finish() acts on both INTERACTIVE values.
  bool interactive_set = false;
  bool journal_changed = false;
};

// One object serves one command. run() walks the keyword and value pairs, handle() stores a value
// or notes it in p_, and finish() applies p_. Handlers do not report ordinary errors themselves:
// they leave a number in message_ and a severity in level_, and run() reports them while the
// offending token is still current.
class SetCommand {
 public:
  explicit SetCommand(std::int32_t* w) : w_(w) {}
  void run();

 private:
  void next() {
    std::uint8_t list = 1;
    SSNXT2(&list, w_);
  }
  // Runs the handler of KEY on the current (value) token.
  void handle(Key key);
  void finish();

  // The handlers' shared readers; each returns false after setting message_.
  bool read_switch(bool& out, std::int32_t error);
  bool read_count(std::int32_t& out, double low, std::int32_t not_number, std::int32_t range);
  bool read_route(std::int32_t& out, std::int32_t error);
  bool read_characters(char* dest, std::size_t short_length, std::size_t full_length,
                       std::int32_t hex_error, std::int32_t text_error);
  void read_format();
  void read_journal();
  void read_currency(std::int32_t k);
  void read_mask();
  void read_length();
  // Replaces the value token with the keyword before the message is issued, because here the
  // keyword itself is refused, not the value given for it.
  void refuse(std::int32_t number, std::int32_t level) {
    name_in_token(keyword_);
    message_ = number;
    level_ = level;
  }
  // Lowers the severity to a warning and leaves the token alone, so the report refers to the
  // value.
  void warn(std::int32_t number) {
    message_ = number;
    level_ = kWarning;
  }
  // Leaves level_ as it stands: the default that run() sets for each keyword, or a warning where
  // the handler lowered it beforehand, as read_journal does.
  void fail(std::int32_t number) { message_ = number; }

  std::int32_t* w_;
  Pending p_;
  // 0 means no error. run() clears it before each keyword, so one bad setting neither hides nor
  // repeats another's message.
  std::int32_t message_ = 0;
  std::int32_t level_ = kDefaultLevel;
  // The keyword as typed, cut to 16 characters. It is kept because the token has moved on to the
  // value by the time refuse() needs it.
  std::string keyword_;
};

bool SetCommand::read_switch(bool& out, std::int32_t error) {
  const int k = value_word(kSwitchWords);
  if (k == 0) {
    warn(error);
    return false;
  }
  // Indexes 1 and 3 are YES and ON. On failure the output is left untouched, so callers store it
  // only after a true return.
  out = k == 1 || k == 3;
  return true;
}

// A number LOW to the largest integer, truncated to an int32.
bool SetCommand::read_count(std::int32_t& out, double low, std::int32_t not_number, std::int32_t range) {
  if (!at_number()) {
    fail(not_number);
    return false;
  }
  const double v = CMNSYM.VALUE;
  // Written as a negated test so that a NaN is refused too. The test comes before truncation: with
  // LOW 1, 0.5 is out of range, while 10.7 passes and is stored as 10.
  if (!(v >= low && v <= kLargestInteger)) {
    fail(range);
    return false;
  }
  out = static_cast<std::int32_t>(v);
  return true;
}

// SETUNI.
bool SetCommand::read_route(std::int32_t& out, std::int32_t error) {
  const int k = value_word(kRouteWords);
  if (k == 0) {
    warn(error);
    return false;
  }
  out = kRouteValues[k - 1];
  // With ATTACH set, TERMINAL is turned into LISTING. BOTH stays -4.
  if (out == -2 && CMNSYS.ATTACH) out = -3;
  return true;
}

// SETCHR: a quoted text of SHORT or FULL characters, or X and a quoted
// text of twice as many hexadecimal digits; a short value is filled out
// with copies of its last character.
bool SetCommand::read_characters(char* dest, std::size_t short_length, std::size_t full_length,
                                 std::int32_t hex_error, std::int32_t text_error) {
  std::string bytes;
  // The X and the quoted digits are two tokens, so this path moves one token further. run() can
  // still step on correctly, because the current token is again the last one of the value.
  if (at_name() && token_text() == "X") {
    next();
    const std::string_view digits = token_text();
    // For BOX, with lengths 3 and 11, this admits 6 or 22 digits. Other lengths are refused before
    // decoding.
    if (CMNSYM.TYPE != blocks::kString ||
        (digits.size() != 2 * short_length && digits.size() != 2 * full_length)) {
      fail(hex_error);
      return false;
    }
    bytes.assign(digits.size() / 2, ' ');
    if (kernel::decode_hex_pairs(digits, bytes) != 0) {
      fail(828);
      return false;
    }
  } else {
    const std::string_view text = token_text();
    if (CMNSYM.TYPE != blocks::kString || (text.size() != short_length && text.size() != full_length)) {
      fail(text_error);
      return false;
    }
    bytes = text;
  }
  // Nothing is written to the destination until the value has passed its checks, so a refused
  // value leaves the old characters in place.
  std::memcpy(dest, bytes.data(), bytes.size());
  // For BOX, a value of three characters such as "-|+" puts "+" into positions 3 to 10. If both
  // lengths are equal, the loop does not run.
  for (std::size_t i = bytes.size(); i < full_length; ++i) dest[i] = dest[short_length - 1];
  return true;
}

// SETFMT: Fw.d for new numeric variables.
void SetCommand::read_format() {
  const std::string_view text = token_text();
  if (!at_name() || text.empty() || text[0] != 'F') return fail(822);
  std::int32_t width = 0, decimals = 0;
  bool in_decimals = false;
  // Collects the digits before the point as width and those after it as decimals: F8.2 gives 8 and
  // 2, F8 gives 8 and 0. A second point is an error.
  for (char c : text.substr(1)) {
    if (c == '.') {
      if (in_decimals) return fail(819);
      in_decimals = true;
      continue;
    }
    const int digit = static_cast<unsigned char>(c) - '0';
    if (digit < 0 || digit > 9) return fail(820);
    std::int32_t& part = in_decimals ? decimals : width;
    // The cap keeps a long run of digits from overflowing: at most 99999 * 10 + 9 is computed,
    // which fits an int32. Whether the width is acceptable is left to VALFMT.
    part = std::min(part * 10 + digit, 99999);
  }
  std::int32_t type = 5, error = 0;
  std::uint8_t input = 0;
  // DEFFMT is written only after VALFMT accepts the format. Its error number serves directly as
  // the message number.
  VALFMT(&type, &width, &decimals, &input, &error);
  if (error != 0) return fail(error);
  CMNSYS.DEFFMT[0] = 5;
  CMNSYS.DEFFMT[1] = width;
  CMNSYS.DEFFMT[2] = decimals;
  send_setting_notice(11);
}

// SETJRN: switches or redirects the journal on the command's copies of its
// state and file. CHOICE 1 YES, 2 NO, 3 ON, 4 OFF, 0 the current token
// names a file. Returns true when the copies are to be taken over.
bool switch_journal(int choice, std::int32_t& state, std::int32_t& file, std::int32_t& message) {
  message = 0;
  if (choice == 2 || choice == 4) {
    // Only a running journal changes state. The file handle is kept, so a later ON can resume with
    // the same file.
    if (state == 1) state = -1;
    return true;
  }
  std::int32_t handle = 0;
  if (choice == 1 || choice == 3) {
    // ON goes back to the file already known. Without one, the handle is looked up under the
    // default journal name.
    if (file != 0) {
      char name[8];
      FINFO2(&file, name);
      handle = file;
    } else {
      char name[8] = {'i', 'o', 'j', 'o', 'u', 'r', 'n', ' '};
      FINFO(&handle, name);
    }
  } else {
    // Copied before FILREF runs, so the setting offered below shows the name as the user gave it,
    // whatever FILREF does with the token.
    const std::string value(token_text());
    std::int32_t access = 2, allow_open = 1, ext = 18, rc = 0;
    FILREF(&handle, &access, &allow_open, &ext, &rc);
    if (rc != 0) {
      message = rc;
      handle = 0;
    } else if (CMNSYS.ATTACH && CMNSYS.PFILE) {
      offer_setting(3, "JOURNAL", quoted(value));
    }
  }
  if (handle == 0) {
    // A number already set by FILREF is more precise and is kept. 853 covers the case of no handle
    // and no reason given.
    if (message == 0) message = 853;
    return false;
  }
  const files::FileInfoBlock* block = files::file_layer().handles[static_cast<std::size_t>(handle)].get();
  // A file that is already open is taken as it is, because opening it a second time would be wrong
  // for a journal being resumed.
  if (block && block->is_open()) {
    state = 1;
    file = handle;
    return true;
  }
  // The journal is a text file, whichever name the user gave it.
  CMNIO.KIND = 1;
  std::int32_t mode = 3, rc = 0;
  FOPEN2(&handle, &mode, &rc);
  if (rc != 0) {
    std::int32_t level = kWarning;
    FIOER1(&handle, &rc, &level);
    // The open failure has gone to FIOER1 with warning level, so message stays 0 and the caller
    // adds no second report. State and file keep their former values.
    message = 0;
    return false;
  }
  state = 1;
  file = handle;
  return true;
}

void SetCommand::read_journal() {
  // Lowered before the checks, so that the fail() calls below give warnings.
  level_ = kWarning;
  // A journal needs JRNON, or an INTERACTIVE=ON earlier in this same command. The order matters:
  // with JRNON off, JOURNAL placed before INTERACTIVE gets 854.
  if (!CMNGLB.JRNON && !(p_.interactive_set && p_.interactive)) return fail(854);
  if (!at_name() && CMNSYM.TYPE != blocks::kString) return fail(852);
  const int choice = find_word(token_text(), kSwitchWords);
  std::int32_t message = 0;
  if (switch_journal(choice, p_.journal_state, p_.journal_file, message)) p_.journal_changed = true;
  if (message != 0) fail(message);
}

// K is 1 for CCA up to 5 for CCE. The text is parsed into a local record first, so a bad format
// leaves both stored forms untouched. Text and record must be replaced together, since
// currency_specification cuts the text by the record's lengths.
void SetCommand::read_currency(std::int32_t k) {
  const std::string_view text = token_text();
  std::array<std::int32_t, 5> record{};
  if (const std::int32_t error = parse_currency_format(text, record); error != 0) return fail(error);
  blocks::set_text(CMNSYS.CURTXT[k - 1], text);
  std::copy(record.begin(), record.end(), CMNSYS.CURFMT[k - 1]);
  send_currency_notice(k, text);
  send_setting_notice(2 + k);
}

// SET _MASK: the floating-point control word, 0 to 32768, as a number or as
// X and up to four hexadecimal digits.
void SetCommand::read_mask() {
  double value = 0;
  const std::string_view text = token_text();
  if (at_number()) {
    value = CMNSYM.VALUE;
  } else if (at_name() && text.size() >= 2 && text.size() <= 5 && text[0] == 'X') {
    char field[4] = {'0', '0', '0', '0'};
    const std::string_view digits = text.substr(1);
    // Right-aligns the digits over the zeros: XF becomes the field 000F, and X37F becomes 037F.
    std::memcpy(field + 4 - digits.size(), digits.data(), digits.size());
    std::int32_t type = 7, width = 4, decimals = 0, error = 0;
    OBICV(field, &type, &width, &decimals, &value, &error);
    if (error != 0) return fail(881);
  } else {
    return fail(881);
  }
  // Applies to both notations. Four hexadecimal digits can go up to 65535, so the upper limit is
  // needed there as well.
  if (!QDINT(&value) || value < 0 || value > 32768) return fail(881);
  const auto word = static_cast<std::int32_t>(value);
  FCWSET(&word);
}

void SetCommand::read_length() {
  std::int32_t length = 0;
  if (at_name() && same_first_three(token_text(), "NONE")) {
    length = kernel::kUnpagedLength;
  } else if (at_number()) {
    const double v = CMNSYM.VALUE;
    if (!(v >= 24 && v <= 999999)) return warn(809);
    // Six lines of the page are not counted in PAGLEN: LENGTH=60 stores 54, and the smallest
    // value, 24, stores 18.
    length = static_cast<std::int32_t>(v) - 6;
  } else {
    return warn(810);
  }
  // Shifts the lines left by the change in page length, so it must run before PAGLEN is replaced.
  // From 54 to 30 with 40 lines left, 40 - 24 leaves 16.
  CMNSYS.LINLFT -= CMNGLB.PAGLEN - length;
  CMNGLB.PAGLEN = length;
  if (CMNSYS.LINLFT <= 0) {
    const std::int32_t unit = -3, n = -1;
    DSPLCK(&unit, &n);
  }
  const std::int32_t results = 1;
  // LINREM depends on the page length, so it is asked for again once PAGLEN and LINLFT are
  // settled.
  CMNGLB.LINREM = DSPLRM(&results);
  send_setting_notice(16);
}

// Runs with the value as current token and leaves the value's last token current, since run()
// steps past it. Most cases store directly into a block, so settings made before a bad one in the
// same command stay in force.
void SetCommand::handle(Key key) {
  bool on = false;
  std::int32_t n = 0;
  switch (key) {
    case Key::kNone: break;
    case Key::kMemory: {
      std::int32_t cells = -1;
      if (at_number()) {
        // The value is divided by the cell size of 4, so 4000 asks for 1000 cells. The clamp keeps
        // the cast within int32.
        cells = static_cast<std::int32_t>(std::clamp(CMNSYM.VALUE / 4, -1.0, kLargestInteger));
      } else if (!(at_end() || at_delimiter(kSlashCode) || (at_name() && same_first_three(token_text(), "MAXIMUM")))) {
        return fail(802);
      }
      std::int32_t size = 4, got = 0;
      MAXMEM(&cells, &size, &got, w_);
      SHOMEM(w_);
      const std::int32_t unit = 3, one = 1, none = 0;
      DSPLCK(&unit, &one);
      DSPLST(&unit, &one, "", 0, &none);
      break;
    }
    case Key::kMxerrs:
      if (CMNGLB.EDMODE) return warn(892);
      if (read_count(n, 0, 805, 803)) CMNSYS.ERRLIM = n;
      break;
    case Key::kCase:
      if (const int k = value_word(kCaseWords); k != 0) CMNGLB.LOWCAS.set(k == 2);
      else warn(806);
      break;
    case Key::kCompress:
      if (read_switch(on, 807)) CMNSYS.CMPSET.set(on);
      break;
    case Key::kWidth:
      if (!at_number()) return warn(808);
      if (!(CMNSYM.VALUE >= 80 && CMNSYM.VALUE <= 255)) return fail(804);
      // Held back until finish(), like the echo route, terminator and empty-line switch below.
      p_.width = static_cast<std::int32_t>(CMNSYM.VALUE);
      break;
    case Key::kLength: read_length(); break;
    case Key::kBlanks:
      if (at_number()) CMNGLB.SYSCPY = CMNSYM.VALUE;
      else if (at_name() && same_first_three(token_text(), "SYSMIS")) CMNGLB.SYSCPY = CMNGLB.SYSMIS;
      else fail(811);
      break;
    case Key::kMxwarns:
      if (read_count(n, 0, 813, 812)) CMNSYS.WRNLIM = n;
      break;
    case Key::kMxloops:
      if (read_count(n, 1, 815, 814)) CMNSYS.INSTD = n;
      break;
    case Key::kUndefined:
      if (const int k = value_word(kConversionWords); k != 0) CMNSYS.NOWARN.set(k == 2);
      else fail(816);
      break;
    case Key::kFormat: read_format(); break;
    case Key::kSeed:
      // 2147483647 would stop the generator: the seed stays below it.
      if (!at_number() || !QDINT(&CMNSYM.VALUE)) return fail(818);
      if (!(CMNSYM.VALUE >= 1 && CMNSYM.VALUE <= kLargestInteger - 1)) return fail(817);
      CMNOBV.SEED = static_cast<std::int32_t>(CMNSYM.VALUE);
      break;
    case Key::kCode: {
      // CODE1 lists machine code, CODE2 pseudo-code.
      const int k = value_word(kCodeWords);
      if (k == 0) return fail(823);
      CMNOBV.CODE1.set(k == 2 || k == 3);
      CMNOBV.CODE2.set(k == 1 || k == 3);
      break;
    }
    case Key::kPrintback: read_route(p_.echo_route, 824); break;
    case Key::kDump:
      if (read_switch(on, 825)) CMNSYS.ABORT.set(on);
      break;
    case Key::kPcintvl:
      // The value is checked and nothing is stored. A number above 0, NO or OFF passes without a
      // message.
      if (at_number()) {
        if (!(CMNSYM.VALUE > 0)) warn(827);
      } else if (const int k = value_word(kSwitchWords); k != 2 && k != 4) {
        warn(826);
      }
      break;
    case Key::kBox:
      if (read_characters(CMNBOX.BOX, 3, 11, 829, 830)) send_setting_notice(2);
      break;
    case Key::kTbfonts: read_characters(CMNCTB.TBFONT, 4, 4, 835, 836); break;
    case Key::kTb1: read_characters(CMNCTB.TB1, 3, 11, 831, 832); break;
    case Key::kTb2:
      if (CMNSYS.ATTACH) return refuse(877, kWarning);
      read_characters(CMNCTB.TB2, 3, 11, 833, 834);
      break;
    case Key::kXsort: refuse(877, kWarning); break;
    case Key::kInteractive:
      if (read_switch(on, 838)) {
        p_.interactive = on;
        p_.interactive_set = true;
      }
      break;
    case Key::kEndcmd: {
      if (CMNSYS.ATTACH) return refuse(877, kWarning);
      char c = ' ';
      // Going through unsigned char keeps a character code above 127 from becoming negative.
      if (read_characters(&c, 1, 1, 839, 840)) p_.terminator = static_cast<unsigned char>(c);
      break;
    }
    case Key::kNulline:
      if (CMNSYS.ATTACH) return refuse(877, kWarning);
      if (read_switch(on, 841)) p_.empty_line_ends = on;
      break;
    case Key::kCca: case Key::kCcb: case Key::kCcc: case Key::kCcd: case Key::kCce:
      // Turns the key into 1 to 5, which works because the five CC keywords stand next to each
      // other and in order in the table.
      read_currency(static_cast<std::int32_t>(key) - static_cast<std::int32_t>(Key::kCca) + 1);
      break;
    case Key::kJournal: case Key::kLog: read_journal(); break;
    case Key::kHeader:
      if (const int k = value_word(kHeaderWords); k != 0) {
        CMNGLB.HEADNG = kHeaderValues[k - 1];
        send_setting_notice(12);
      } else {
        warn(842);
      }
      break;
    case Key::kMcode:
      if (read_switch(on, 843)) CMNMAC.MCODE.set(on);
      break;
    case Key::kMprint:
      if (read_switch(on, 844)) CMNSYS.MPRINT.set(on);
      break;
    case Key::kMexpand:
      if (read_switch(on, 845)) CMNSTK.MEXPND.set(on);
      break;
    case Key::kMiterate: case Key::kMnest: {
      const bool iterate = key == Key::kMiterate;
      // Unlike read_count, this refuses a fraction instead of truncating it. MITERATE and MNEST
      // share the checks and differ in field and message.
      if (!at_number() || !QDINT(&CMNSYM.VALUE) || !(CMNSYM.VALUE >= 1 && CMNSYM.VALUE <= kLargestInteger))
        return fail(iterate ? 846 : 847);
      (iterate ? CMNMCS.MITER : CMNMCS.MNEST) = static_cast<std::int32_t>(CMNSYM.VALUE);
      break;
    }
    case Key::kScripttab: read_characters(CMNCTB.SCRTAB, 1, 1, 848, 849); break;
    case Key::kTrofftab: read_characters(CMNCTB.TRFTAB, 1, 1, 850, 851); break;
    case Key::kErrors:
      if (read_route(CMNSYS.OUTUNT[1], 856)) send_setting_notice(10);
      break;
    case Key::kMessages:
      if (read_route(CMNSYS.OUTUNT[2], 857)) send_setting_notice(19);
      break;
    case Key::kResults:
      if (read_route(CMNSYS.OUTUNT[0], 858)) {
        const std::int32_t unit = 1;
        // The remaining line count depends on where results go, so it is fetched after the new
        // route is stored.
        CMNGLB.LINREM = DSPLRM(&unit);
        send_setting_notice(21);
      }
      break;
    case Key::kHistogram: case Key::kBlock: {
      const bool histogram = key == Key::kHistogram;
      char c = ' ';
      if (!read_characters(&c, 1, 1, histogram ? 867 : 869, histogram ? 868 : 870)) break;
      (histogram ? CMNGLB.INSTW2 : CMNGLB.INSTW1) = static_cast<unsigned char>(c);
      send_setting_notice(histogram ? 14 : 1);
      break;
    }
    case Key::kAdevice: case Key::kGdevice: case Key::kDraw: case Key::kGcmdfile:
    case Key::kGdata: case Key::kGmemory:
      refuse(877, kWarning);
      break;
    case Key::kBreak: refuse(801, kWarning); break;
    case Key::kListing: case Key::kMore: case Key::kRoll: refuse(801, kDefaultLevel); break;
    case Key::kCpi: case Key::kLpi: {
      const bool cpi = key == Key::kCpi;
      double& field = cpi ? CMNNPI.CPI : CMNNPI.LPI;
      if (at_number() && CMNSYM.VALUE > 0) {
        field = CMNSYM.VALUE;
      } else {
        // A bad value does not keep the old setting: it resets the pitch to 10 characters or 6
        // lines and warns.
        field = cpi ? 10.0 : 6.0;
        warn(cpi ? 865 : 866);
      }
      break;
    }
    case Key::kHighres:
      if (!read_switch(on, 873)) break;
      if (CMNHIR.AVAIL) {
        CMNHIR.HIGHRS.set(on);
        send_setting_notice(13);
      } else if (on) {
        CMNHIR.NOTICE.set(false);
        warn(875);
      }
      break;
    case Key::kLowres:
      // Tested ahead of read_switch, which would answer AUTO with warning 874. The stored values
      // are 0 off, 1 AUTO, 2 on.
      if (at_name() && same_first_three(token_text(), "AUTO")) {
        CMNHIR.LOWRES = 1;
      } else if (read_switch(on, 874)) {
        CMNHIR.LOWRES = on ? 2 : 0;
      } else {
        break;
      }
      send_setting_notice(17);
      break;
    case Key::kDecimal:
      if (const int k = value_word(kDecimalWords); k == 1) {
        CMNLOC = {',', '.', ';'};
      } else if (k == 2) {
        CMNLOC = {'.', ',', ','};
      } else {
        return fail(876);
      }
      // DECCHR repeats the decimal character held in CMNLOC, so the two must change together. An
      // unknown word returns before reaching this line.
      CMASYS.DECCHR[0] = static_cast<char>(CMNLOC.DECPT);
      break;
    case Key::kExtensions:
      if (read_switch(on, 878)) CMNSYS.DEFEXT.set(on);
      break;
    case Key::kPrint:
      if (read_switch(on, 879)) CMNSTK.ECHOUS.set(on);
      break;
    case Key::kPfile:
      if (read_switch(on, 880)) CMNSYS.PFILE.set(on);
      break;
    case Key::kMask: read_mask(); break;
  }
}

void SetCommand::run() {
  p_.width = CMNGLB.PAGWID;
  p_.echo_route = CMNSYS.OUTUNT[3];
  p_.terminator = CMNSTK.TERMCH;
  p_.empty_line_ends = static_cast<bool>(CMNSTK.NULEND);
  p_.journal_state = CMNSTK.JRNSTA;
  p_.journal_file = CMNSTK.JRNFIL;
  p_.interactive = static_cast<bool>(CMNGLB.EDMODE);

  next();
  while (!at_end()) {
    message_ = 0;
    level_ = kDefaultLevel;
    std::string word;
    // The tokenizer delivers the underscore as a delimiter of its own, so the name after it is
    // joined back on, giving _PRINT. An underscore without a name leaves the word empty and ends
    // in message 801.
    if (at_delimiter(kUnderscoreCode)) {
      next();
      if (at_name()) word.append("_").append(token_text());
    } else {
      word = token_text();
    }
    const int found = word.empty() ? 0 : find_word(word, kKeywords);
    if (found == 0) {
      // The keyword is named in the message, then its value is passed over.
      kernel::report_error(801, 3, kDefaultLevel);
      if (!at_end()) {
        next();
        if (at_delimiter(kEqualsCode)) next();
      }
    } else {
      keyword_ = word.substr(0, 16);
      next();
      // The equals sign is optional: WIDTH=100 and WIDTH 100 both bring the handler to 100.
      if (at_delimiter(kEqualsCode)) next();
      handle(static_cast<Key>(found));
      if (message_ != 0) kernel::report_error(message_, 3, level_);
    }
    if (!at_end()) {
      // Steps past the value, then over one optional slash. In WIDTH=100 /MXLOOPS=50 the loop
      // resumes at MXLOOPS. At the end of the command nothing is read further.
      next();
      if (at_delimiter(kSlashCode)) next();
    }
  }
  finish();
}

// The end-of-command actions, in their order.
void SetCommand::finish() {
  if (p_.interactive_set) {
    const bool value = p_.interactive;
    if (value && !CMNGLB.INTACT) {
      // The line is read again, as the first of a new command, in the new mode.
      FCBSP(&CMNSYS.INUNIT);
      CMNSTK.ENDLIN.set(false);
      CMNSYS.CMDRDY.set(true);
      CMNSTK.NEWCMD.set(true);
      blocks::blank(CMASYS.CMDWRD);
    }
    // Worked out before JRNON and EDMODE are overwritten below. The journal follows a change of
    // mode unless JOURNAL was set in this command, but leaving interactive mode switches a
    // permitted journal off in either case.
    const bool switch_it = (static_cast<bool>(CMNGLB.EDMODE) != value && !p_.journal_changed) ||
                           (CMNGLB.JRNON && !value);
    CMNGLB.JRNON.set(value);
    CMNGLB.EDMODE.set(value);
    CMNGLB.UNDO.set(value);
    CMNGLB.INTACT.set(value);
    SSIN1();
    if (switch_it) {
      std::int32_t message = 0;
      // Overwriting journal_changed loses no earlier JOURNAL setting: the ON path is reached only
      // without one, or the OFF choice is used, which returns true.
      p_.journal_changed = switch_journal(value ? 3 : 4, p_.journal_state, p_.journal_file, message);
      if (message != 0) {
        kernel::report_error(855, 1, kWarning);
        kernel::report_error(message, 1, kWarning);
      }
    }
  }
  CMNSTK.TERMCH = p_.terminator;
  CMNSTK.NULEND.set(p_.empty_line_ends);
  if (p_.width != CMNGLB.PAGWID) {
    CMNGLB.PAGWID = p_.width;
    send_setting_notice(22);
  }
  if (p_.echo_route != CMNSYS.OUTUNT[3]) {
    CMNSYS.OUTUNT[3] = p_.echo_route;
    const std::int32_t unit = 4, nowhere = -1;
    // ECHOIN is derived from the new route by asking QDSPL about -1, nowhere, so it has to follow
    // the store above.
    CMNSTK.ECHOIN.set(QDSPL(&unit, &nowhere) == 0);
    send_setting_notice(20);
  }
  if (p_.journal_changed) {
    // The old file is closed while JRNFIL still holds its handle. It stays open if the journal
    // merely changes state on the same file, and 0 means there is none to close.
    if (p_.journal_file != CMNSTK.JRNFIL && CMNSTK.JRNFIL != 0) FICLOS(&CMNSTK.JRNFIL);
    CMNSTK.JRNFIL = p_.journal_file;
    CMNSTK.JRNSTA = p_.journal_state;
    send_setting_notice(15);
  }
}

}  // namespace

void run_set_command(std::int32_t* w) { SetCommand(w).run(); }

// Splits the text into four parts at each comma or dot and records the part lengths. For "(,$,,)"
// they are 1, 1, 0 and 1. Returns 0, or 24 for a wrong number of separators and 23 for more than
// 16 characters. On error the record is not written.
std::int32_t parse_currency_format(std::string_view text, std::span<std::int32_t, 5> record) {
  int part = 1;
  std::int32_t lengths[4] = {0, 0, 0, 0};
  char separator = ' ';
  for (char c : text) {
    if (c == ',' || c == '.') {
      // The first separator met decides the character stored for the format. Later ones only count
      // parts.
      if (part == 1) separator = c;
      ++part;
    } else if (part <= 4) {
      ++lengths[part - 1];
    }
  }
  if (part != 4) return 24;
  if (text.size() > 16) return 23;
  const char other = separator == ',' ? '.' : ',';
  // Packs four bytes, lowest first: separator, the other of comma and dot, and two blanks. With a
  // comma as separator this is 0x20202E2C.
  record[0] = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(separator)) |
                                        static_cast<std::uint32_t>(static_cast<unsigned char>(other)) << 8 |
                                        static_cast<std::uint32_t>(' ') << 16 |
                                        static_cast<std::uint32_t>(' ') << 24);
  std::copy(std::begin(lengths), std::end(lengths), record.begin() + 1);
  return 0;
}

// Gives the five formats a valid start value, a minus sign as first part and three empty parts,
// lengths 1, 0, 0, 0. install_currency_format relies on it when it refuses a text.
void start_currency_formats() {
  for (std::int32_t k = 1; k <= 5; ++k) {
    constexpr std::string_view kMinusOnly = "-,,,";
    blocks::set_text(CMNSYS.CURTXT[k - 1], kMinusOnly);
    parse_currency_format(kMinusOnly, std::span<std::int32_t, 5>(CMNSYS.CURFMT[k - 1], 5));
  }
}

void install_currency_format(std::int32_t k, std::string_view text, std::int32_t length) {
  if (k < 1 || k > 5) return;
  // Cut to at most 16 characters, and a negative length counts as 0. An empty text then fails the
  // parse, so the start value stays.
  text = text.substr(0, static_cast<std::size_t>(std::clamp(length, 0, 16)));
  std::array<std::int32_t, 5> record{};
  // A length above 16 is refused as CFSPRS refuses it (23): the start value stays.
  if (length <= 16 && parse_currency_format(text, record) == 0) {
    blocks::set_text(CMNSYS.CURTXT[k - 1], text);
    std::copy(record.begin(), record.end(), CMNSYS.CURFMT[k - 1]);
  }
  // Sent whether or not the format was stored, with the cut text.
  send_currency_notice(k, text);
}

std::string_view currency_specification(std::int32_t k) {
  const std::int32_t* record = CMNSYS.CURFMT[k - 1];
  // The stored text carries no length, so it is rebuilt from the four part lengths plus three
  // separators: "-,,," gives 1 + 3 = 4. The caller must pass K from 1 to 5.
  const std::int32_t length = std::clamp(record[1] + record[2] + record[3] + record[4] + 3, 0, 16);
  // The view points into CURTXT itself, so a later change of that format changes what the caller
  // sees.
  return {CMNSYS.CURTXT[k - 1], static_cast<std::size_t>(length)};
}

}  // namespace zevo::command
