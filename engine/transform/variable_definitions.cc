// STRING, NUMERIC, the FORMATS family, VARIABLE LABELS and MISSING VALUES,
// with the variable-list reader TRVLIS. The stream-reading commands check a
// group's list in mode 0 first and read it again in their own mode once the
// format after it is known; VARIABLE LABELS reads the live command input,
// because its labels may be unquoted text.
#include "engine/transform/variable_definitions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/list_parsers.h"
#include "engine/command/raw_text.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/format_specification.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/variables.h"
#include "engine/transform/work_cells.h"
#include "zevo/conversion.h"
#include "zevo/dictionary.h"
#include "zevo/notices.h"
#include "zevo/parsing.h"
#include "zevo/text.h"

namespace zevo::transform {
namespace {

// Some numbers serve more than one situation: kNoNameAfterTo also answers ALL in a dictionary
// without variables, and kRangeNameExists also answers a counted TO range whose two ends do not
// match up.
constexpr std::int32_t kNoOpenForString = 4080;
constexpr std::int32_t kStringWidthNotPositive = 4081;
constexpr std::int32_t kStringNeedsStringFormat = 4082;
constexpr std::int32_t kNoCloseForString = 4083;
constexpr std::int32_t kListNameTooLong = 4290;
constexpr std::int32_t kMisplacedTo = 4292;
constexpr std::int32_t kListWithoutName = 4293;
constexpr std::int32_t kAllAfterTo = 4294;
constexpr std::int32_t kNoNameAfterTo = 4295;
constexpr std::int32_t kNoOpenForFormat = 4390;
constexpr std::int32_t kNoCloseForFormat = 4391;
constexpr std::int32_t kNumericWidthNotPositive = 4401;
constexpr std::int32_t kNumericWithStringFormat = 4402;
constexpr std::int32_t kNoCloseForNumeric = 4403;
constexpr std::int32_t kLabelNameTooLong = 4460;
constexpr std::int32_t kLabelNameNotFound = 4461;
constexpr std::int32_t kLabelNotOrdinary = 4462;
constexpr std::int32_t kVariableLabelTooLong = 4463;
constexpr std::int32_t kNameExpected = 4464;
constexpr std::int32_t kSlashExpected = 4465;
constexpr std::int32_t kMissingRangeIncomplete = 4805;
constexpr std::int32_t kMissingNotClosed = 4806;
constexpr std::int32_t kMissingBadToken = 4807;
constexpr std::int32_t kMissingLongString = 4808;
constexpr std::int32_t kMissingStringTooLong = 4809;
constexpr std::int32_t kMissingNoOpen = 4810;
constexpr std::int32_t kMissingMixedTypes = 4811;
constexpr std::int32_t kMissingExtremeValue = 4814;
constexpr std::int32_t kMissingRangeBackwards = 4815;
constexpr std::int32_t kMissingBadList = 4816;
constexpr std::int32_t kMissingLoHiForString = 4817;
constexpr std::int32_t kMissingTooMany = 4818;
constexpr std::int32_t kNotFound = 4820;
constexpr std::int32_t kSystemVariable = 4821;
constexpr std::int32_t kAlreadyExists = 4822;
constexpr std::int32_t kRangeNameExists = 4825;
constexpr std::int32_t kBadExistingRange = 4826;
constexpr std::int32_t kStringFormatForNumeric = 4835;
constexpr std::int32_t kNumericFormatForString = 4836;
constexpr std::int32_t kFormatWidthAdjusted = 4837;
constexpr std::int32_t kAhexTooWide = 4838;

// The format type codes count from 1, so the widest width of a type is at MAXWID[type - 1].
constexpr std::int32_t kAFormat = 1;
constexpr std::int32_t kAhexFormat = 2;
constexpr std::int32_t kLongestVariableLabel = 120;
// A missing value is held in one 8-byte double, so a string variable wider than 8 cannot have any.
constexpr std::int32_t kShortString = 8;

bool failed() { return CMNTPM.CMDERR != 0; }

// Replaces only the text and length of the current token; its type and position stay. The whole
// buffer is blanked first, so a short name leaves no tail of a longer one behind.
void set_token_text(std::string_view name) {
  std::memset(CMASYM.TEXT, ' ', sizeof CMASYM.TEXT);
  const std::size_t n = std::min<std::size_t>(name.size(), sizeof CMASYM.TEXT);
  std::memcpy(CMASYM.TEXT, name.data(), n);
  CMNSYM.LENGTH = static_cast<std::int32_t>(n);
}

// Keeps at most 8 characters and drops trailing blanks. An all-blank name becomes empty, because
// npos + 1 wraps to 0.
std::string trimmed(std::string_view name) {
  std::string out(name.substr(0, std::min<std::size_t>(name.size(), 8)));
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

// Reports NUMBER (kind 3) with TEXT shown as the current token; the token
// is put back afterwards.
void report_naming(std::int32_t number, std::int32_t level, std::string_view text) {
  // The token lives in two blocks, numbers in CMNSYM and characters in CMASYM. Both are saved,
  // since set_token_text changes both and the callers go on parsing from this token.
  const blocks::CmnSym token = CMNSYM;
  const blocks::CmaSym token_text_saved = CMASYM;
  set_token_text(text);
  report_compile_error(number, 3, level);
  CMNSYM = token;
  CMASYM = token_text_saved;
}

// Makes the stream's next read return token P + 1.
void rewind_to(Workspace w, std::int32_t stream, std::int32_t p) { SSETPT(cells(w), &stream, &p); }

// The entry of NAME in its area without any report (system variables: the
// cell); 0 when it does not exist.
std::int32_t existing_entry(Workspace w, std::string_view name) {
  // The result is an entry number only within the area of the name, so callers that compare two
  // results also compare the areas.
  const std::int32_t area = area_of(name);
  if (area == kSystemArea) {
    std::string key(name.substr(0, std::min<std::size_t>(name.size(), 8)));
    key.resize(8, ' ');
    for (std::int32_t k = 0; k < blocks::kSystemVariables; ++k)
      if (std::string_view(CMATLC.SYSNAM[k], 8) == key) return CMNTLC.SYSCEL[k];
    return 0;
  }
  // An area whose dictionary has not been made yet has handle 0 and holds no names, so it is not
  // searched.
  if (area == kScratchArea && CMNOBV.AREA[kScratchArea - 1] == 0) return 0;
  if (area == kDictionaryArea && CMNDIC.HANDLE == 0) return 0;
  return find_variable(w, name);
}

// TRSFMT: the compiler format checked against the current variable and
// stored as its print and/or write format. False after an error.
bool set_format(ListMode mode) {
  // CMNDIC is written only after every check has passed, so a refused format leaves the loaded
  // variable unchanged. Width 0 marks a numeric variable, a positive width a string.
  const std::int32_t width = CMNDIC.WIDTH;
  const std::int32_t type = CMNTLC.FMTTYP;
  std::int32_t format_width = CMNTLC.FMTWID;
  const bool string_type = string_format(type);
  const std::string name(CMADIC.NAME, 8);
  if (width == 0 && string_type) {
    report_naming(kStringFormatForNumeric, 3, name);
    return false;
  }
  if (width > 0 && !string_type) {
    report_naming(kNumericFormatForString, 3, name);
    return false;
  }
  // An A format must be as wide as the string. For a string of 4, A8 gets a warning and is stored
  // as A4 rather than refused.
  if (width > 0 && type == kAFormat && format_width != width) {
    report_naming(kFormatWidthAdjusted, 2, name);
    format_width = width;
  }
  if (width > 0 && type == kAhexFormat) {
    // Hexadecimal needs two characters for each byte, so a string of 4 takes width 8. The limit is
    // checked before the adjustment because a string too long for it has no width that could be
    // adjusted to.
    if (2 * width > CMNTFR.MAXWID[kAhexFormat - 1]) {
      report_naming(kAhexTooWide, 3, name);
      return false;
    }
    if (format_width != 2 * width) {
      report_naming(kFormatWidthAdjusted, 2, name);
      format_width = 2 * width;
    }
  }
  const std::int32_t word = format_word(type, format_width, CMNTLC.FMTDEC);
  if (mode == ListMode::kPrintFormat || mode == ListMode::kBothFormats) CMNDIC.PRTFMT = word;
  if (mode == ListMode::kWriteFormat || mode == ListMode::kBothFormats) CMNDIC.WRTFMT = word;
  return true;
}

// The current variable (entry N of CMNTLC.CURARE) given the format, stored
// and reported.
void reformat_current(Workspace w, ListMode mode, std::int32_t n) {
  const std::int32_t area = CMNTLC.CURARE;
  // The notice to the front end is sent only once the entry is stored, so a refused format or a
  // failed store reports no change.
  if (!set_format(mode)) return;
  if (store_variable(w, n, 0) == 0) return;
  report_variable_change(w, area, n);
}

// One pass over a variable list; the mode decides what each name does. A name is handled as soon
// as it is read, before it is known whether TO follows, so in A TO C the variable A is already
// done when range() is called. Counting and reformatting a range therefore begin after its first
// name.
class DefinitionList {
 public:
  DefinitionList(Workspace w, std::int32_t stream, ListMode mode) : w_(w), stream_(stream), mode_(mode) {}
  bool run();
  std::int32_t counted() const { return counted_; }

 private:
  // TO is accepted only in kAfterName. After a range or ALL it is refused, so A TO B TO C ends
  // with 4292 at the second TO.
  enum class State { kStart, kAfterName, kAfterTo, kAfterRange, kAfterAll };
  bool one_name(std::string_view name);
  bool range(std::string_view first, std::string_view second);
  bool all();
  bool new_range(std::string_view first, std::string_view second);
  bool count_range(std::string_view first, std::string_view second);
  bool reformat_range(std::string_view first, std::string_view second);
  void next() {
    do next_token(w_, stream_);
    while (at_delimiter(kCommaCode));
  }
  // Skips names and commas only, so the token that ended the list, such as "(" or "/", is current
  // for the caller. Returns false so that it can be assigned directly to the result.
  bool error(std::int32_t number) {
    report_compile_error(number, 3, 3);
    // The rest of the list is passed over.
    while (at_name() || at_delimiter(kCommaCode)) next_token(w_, stream_);
    return false;
  }

  Workspace w_;
  std::int32_t stream_;
  ListMode mode_;
  std::int32_t counted_ = 0;
  // The last single name read, which becomes the first end of the range if TO follows.
  std::string kept_;
};

bool DefinitionList::run() {
  State state = State::kStart;
  // The command's error state is set aside so that failed() below speaks of this list alone.
  // Without this, a FORMATS group after a bad one would stop at its first name.
  const std::uint8_t failed_before = CMNTPM.CMDERR;
  CMNTPM.CMDERR = 0;
  bool ok = true;
  next();
  for (;;) {
    // TO and ALL are tested before plain names, because the name test by itself does not exclude
    // them.
    const bool to = at_reserved(kToCode), every = at_reserved(kAllCode);
    const bool name = at_name() && !to && !every;
    bool go_on = true;
    if (to) {
      if (state != State::kAfterName) {
        ok = error(kMisplacedTo);
        break;
      }
      state = State::kAfterTo;
    } else if (every) {
      if (state == State::kAfterTo) {
        ok = error(kAllAfterTo);
        break;
      }
      state = State::kAfterAll;
      go_on = all();
    } else if (name) {
      if (CMNSYM.LENGTH > 8) {
        ok = error(kListNameTooLong);
        break;
      }
      const std::string text(token_text());
      if (state == State::kAfterTo) {
        state = State::kAfterRange;
        go_on = range(kept_, text);
      } else {
        state = State::kAfterName;
        // Eight blanks are appended before copying, so even a one-character name supplies the 8
        // bytes that memcpy reads.
        std::memcpy(CMATPM.PRVNAM, std::string(text + "        ").data(), 8);
        kept_ = text;
        go_on = one_name(text);
      }
    } else {
      // Any other token ends the list and stays current. That is an error only when no name was
      // read or TO is still waiting for its second name; otherwise the caller decides whether the
      // token fits.
      if (state == State::kStart) ok = error(kListWithoutName);
      if (state == State::kAfterTo) ok = error(kNoNameAfterTo);
      break;
    }
    if (!go_on || failed()) {
      ok = false;
      break;
    }
    next();
  }
  if (failed()) ok = false;
  // The larger of the two states is kept, so a list that succeeds does not wipe out an error from
  // earlier in the command.
  CMNTPM.CMDERR = std::max(CMNTPM.CMDERR, failed_before);
  return ok;
}

// TRVONE.
bool DefinitionList::one_name(std::string_view name) {
  // Checking does not look at the dictionary at all. Unknown or duplicate names come to light in
  // the second pass, when the list is read again in its real mode.
  switch (mode_) {
    case ListMode::kCheck: return true;
    case ListMode::kCount: ++counted_; return true;
    case ListMode::kNewStrings:
    case ListMode::kNewNumerics:
      if (existing_entry(w_, name) != 0) return fail_at_token(kAlreadyExists);
      // The functions that make a variable take no name argument, so the name is put in the
      // current token first.
      set_token_text(name);
      if (mode_ == ListMode::kNewStrings)
        new_string_variable(w_);
      else
        new_numeric_variable(w_);
      return CMNTLC.RESULT != 0;
    default: break;
  }
  if (area_of(name) == kSystemArea) return fail_at_token(kSystemVariable);
  const std::int32_t n = existing_entry(w_, name);
  if (n == 0) return fail_at_token(kNotFound);
  load_variable(w_, n);
  reformat_current(w_, mode_, n);
  return !failed();
}

// TRVRNG.
bool DefinitionList::range(std::string_view first, std::string_view second) {
  switch (mode_) {
    case ListMode::kCheck: return true;
    case ListMode::kCount: return count_range(first, second);
    case ListMode::kNewStrings:
    case ListMode::kNewNumerics: return new_range(first, second);
    default: return reformat_range(first, second);
  }
}

bool DefinitionList::new_range(std::string_view first, std::string_view second) {
  const command::NameRange names = command::check_name_range(false, first, second);
  // A nonzero result is itself the error number to report.
  if (names.result != 0) return fail_at_token(names.result);
  std::int32_t existing = 0;
  const std::vector<std::string> created = new_range_names(w_, area_of(first), names, existing);
  // A clash is settled before the loop below makes any variable of the range. The existing entry
  // is loaded so that the message names it instead of the second end of the range.
  if (existing != 0) {
    CMNTLC.CURARE = area_of(first);
    load_variable(w_, existing);
    report_naming(kRangeNameExists, 3, std::string_view(CMADIC.NAME, 8));
    return false;
  }
  for (const std::string& name : created) {
    set_token_text(name);
    if (mode_ == ListMode::kNewStrings)
      new_string_variable(w_);
    else
      new_numeric_variable(w_);
    if (CMNTLC.RESULT == 0) return false;
  }
  // The loop left the last created name in the token; the text the user wrote is put back.
  set_token_text(second);
  return true;
}

// Adds everything but the first name, which one_name() has counted. Existing entries 3 and 7 add
// 4, giving 5 in all. When neither name exists, the numbers in the names are used: N1 TO N3 adds
// 2, giving 3.
bool DefinitionList::count_range(std::string_view first, std::string_view second) {
  const std::int32_t a = existing_entry(w_, first), b = existing_entry(w_, second);
  if (a != 0 && b != 0 && area_of(first) == area_of(second) && b >= a) {
    counted_ += b - a;
    return true;
  }
  if (a == 0 && b == 0) {
    const command::NameRange names = command::check_name_range(false, first, second);
    if (names.result != 0) return fail_at_token(names.result);
    counted_ += names.second - names.first;
    return true;
  }
  return fail_at_token(kRangeNameExists);
}

bool DefinitionList::reformat_range(std::string_view first, std::string_view second) {
  const std::int32_t area = area_of(first);
  const std::int32_t a = existing_entry(w_, first), b = existing_entry(w_, second);
  // Both ends must exist in the same area, in dictionary order; equal ends are accepted and leave
  // the loop nothing to do. System variables are refused because their result is a cell, not an
  // entry that can be stepped through.
  if (area == kSystemArea || area != area_of(second) || a == 0 || b == 0 || b < a)
    return fail_at_token(kBadExistingRange);
  // The first name was done when it was read.
  for (std::int32_t n = a + 1; n <= b && !failed(); ++n) {
    CMNTLC.CURARE = area;
    load_variable(w_, n);
    // Entries that are not variables in their own right are passed over without an error, since
    // the user did not name them.
    if (!own_variable_entry(CMNDIC.WIDTH, std::string_view(CMADIC.NAME, 8))) continue;
    reformat_current(w_, mode_, n);
  }
  return !failed();
}

// ALL is carried out as first TO last over the ordinary dictionary. In the modes that make new
// variables it therefore always fails: the first variable exists already, and an empty dictionary
// is an error too.
bool DefinitionList::all() {
  if (mode_ == ListMode::kCheck) return true;
  CMNTLC.CURARE = kDictionaryArea;
  DICGNV(cells(w_));
  if (CMNDIC.NVARS == 0) {
    report_compile_error(kNoNameAfterTo, 3, 3);
    return false;
  }
  std::int32_t one = 1;
  DICGET(&one, cells(w_));
  const std::string first = trimmed(std::string_view(CMADIC.NAME, 8));
  const std::string last = trimmed(last_variable_name(w_));
  // Puts the real name in place of the word ALL, so that an error report shows the variable
  // concerned.
  set_token_text(first);
  if (!one_name(first) || failed()) return false;
  set_token_text(last);
  // With a single variable one_name() has done all the work, so no range follows.
  return first == last || range(first, last);
}

// ---- Missing values ---------------------------------------------------------

struct MissingSpecification {
  // 0 to 3 is the number of single values. -2 is a range and -3 a range with one single value; the
  // range ends are then in values[0] and values[1] and the single value in values[2].
  std::int32_t code = 0;
  double values[3] = {0, 0, 0};
  bool stored = false;  // false: nothing is to be stored (an error ended it)
  // Cleared as soon as a value is met, even a bad one. Empty parentheses, which remove missing
  // values, are thereby allowed for variables that could not take any value.
  bool empty = true;
};

// TRMVAL: the specification after "(" (the current token); leaves the token
// after its ")" current.
class MissingValueReader {
 public:
  // Format 0 means that the variables have no common short type. The specification is still read,
  // so that parsing can resume behind it, but its values are not converted.
  MissingValueReader(Workspace w, std::int32_t stream, std::int32_t narrowest, std::int32_t format)
      : w_(w), stream_(stream), narrowest_(narrowest), format_(format) {
    std::int32_t decimals = 0;
    DIFDEC(&format_, &type_, &format_width_, &decimals);
    strings_ = format_ != 0 && string_format(type_);
  }
  MissingSpecification run();

 private:
  struct Item {
    double low = 0, high = 0;
    bool range = false;
  };
  enum class Class { kClose, kValue, kThru, kName, kEnd, kOther };
  Class classify() const;
  bool take_value(double& value);
  void count_value();

  Workspace w_;
  std::int32_t stream_;
  std::int32_t narrowest_;
  std::int32_t format_;
  std::int32_t type_ = 0, format_width_ = 0;
  bool strings_ = false;
  // Holds single values and ranges in the order read. A range takes one item here but counts as
  // two in total_, which is what the limit of three applies to.
  std::array<Item, 3> items_{};
  std::int32_t items_used_ = 0;
  std::int32_t total_ = 0;
};

bool is_word(std::string_view text, std::string_view word) { return text == word; }

// LO and HI count as values, and TO means the same as THRU. Any other name, a slash or the end of
// the command closes the list of values without a ")".
MissingValueReader::Class MissingValueReader::classify() const {
  if (at_delimiter(kCloseCode)) return Class::kClose;
  if (at_number() || CMNSYM.TYPE == blocks::kString) return Class::kValue;
  if (at_name()) {
    const std::string_view t = token_text();
    if (is_word(t, "LO") || is_word(t, "LOWEST") || is_word(t, "HI") || is_word(t, "HIGHEST")) return Class::kValue;
    if (at_reserved(kToCode) || is_word(t, "THRU")) return Class::kThru;
    return Class::kName;
  }
  if (at_end() || at_delimiter(kSlashCode)) return Class::kEnd;
  return Class::kOther;
}

// The current value token as an 8-byte value; false after its error.
bool MissingValueReader::take_value(double& value) {
  std::string_view t = token_text();
  if (at_name()) {
    if (strings_) {
      report_compile_error(kMissingLoHiForString, 3, 3);
      return false;
    }
    // Only LO, LOWEST, HI and HIGHEST reach this point as names, so the first letter is enough to
    // tell them apart.
    value = t[0] == 'L' ? CMNMCH.LOWEST : CMNMCH.HIGHST;
    return true;
  }
  if (format_ == 0) {
    value = 0;
    return true;
  }
  if (at_number()) {
    if (strings_) {
      report_compile_error(kMissingBadToken, 3, 3);
      return false;
    }
    value = CMNSYM.VALUE;
    return true;
  }
  // A string: a string variable's text, or a numeric value written in the
  // variable's format (a date).
  std::int32_t width = static_cast<std::int32_t>(t.size());
  if (strings_) {
    // The value must fit the narrowest variable of the list. In hexadecimal two digits make one
    // byte, so a variable of 4 takes up to 8 digits.
    const std::int32_t longest = type_ == kAhexFormat ? 2 * narrowest_ : narrowest_;
    if (width > longest) {
      report_compile_error(kMissingStringTooLong, 3, 3);
      return false;
    }
  }
  std::array<double, 32> converted{};
  std::int32_t type = type_, decimals = 0, ierr = 0;
  // An empty string is converted as a single blank, so that the conversion has a character to work
  // on.
  if (width == 0) {
    width = 1;
    t = " ";
  }
  OBICV(t.data(), &type, &width, &decimals, converted.data(), &ierr);
  if (ierr != 0) {
    report_compile_error(kMissingBadToken, 3, 3);
    return false;
  }
  value = converted[0];
  if (strings_) {
    // Blank-padded to 8 characters.
    char bytes[8];
    std::memcpy(bytes, &value, 8);
    // Counts the bytes that came from the text. 'AB' in an A format keeps 2 and gets 6 blanks;
    // four hexadecimal digits also keep 2. At 8 bytes nothing is filled.
    const std::int32_t keep = type_ == kAhexFormat ? width / 2 : width;
    std::memset(bytes + std::min(keep, 8), ' ', static_cast<std::size_t>(8 - std::min(keep, 8)));
    std::memcpy(&value, bytes, 8);
  }
  return true;
}

void MissingValueReader::count_value() {
  ++total_;
  // Testing for exactly 4 gives one message, however many further values follow.
  if (total_ == 4) report_compile_error(kMissingTooMany, 3, 3);
}

// State 1 expects a new item, state 2 follows a single value that THRU may still turn into a
// range, and state 3 waits for the upper end. Each round reads a token first, because "(" is
// current on entry. Value errors do not stop the loop, so later ones are reported too.
MissingSpecification MissingValueReader::run() {
  MissingSpecification out;
  std::int32_t state = 1;
  bool ended = false, finish = false;
  while (!ended && !finish) {
    next_token(w_, stream_);
    const Class c = classify();
    if (c == Class::kOther) {
      report_compile_error(kMissingBadToken, 3, 3);
      state = 1;
      continue;
    }
    switch (state) {
      case 1:
      case 2:
        if (c == Class::kThru) {
          if (state == 1) {
            report_compile_error(kMissingRangeIncomplete, 3, 3);
          } else {
            // State 2 is entered only after a value was taken, so there is at least one item and
            // the index is valid.
            items_[static_cast<std::size_t>(items_used_ - 1)].range = true;
            state = 3;
          }
        } else if (c == Class::kValue) {
          double v = 0;
          out.empty = false;
          if (!take_value(v)) break;
          count_value();
          // Values beyond the third item are counted but not kept, which holds the index inside
          // the array.
          if (items_used_ < 3) items_[static_cast<std::size_t>(items_used_++)] = {v, v, false};
          state = 2;
        } else {
          finish = true;
        }
        break;
      case 3:
        if (c == Class::kValue) {
          double v = 0;
          if (!take_value(v)) break;
          count_value();
          Item& item = items_[static_cast<std::size_t>(items_used_ - 1)];
          // Strings are compared by their characters, as the numeric order of the same 8 bytes
          // means nothing. Equal ends are refused as well: 5 THRU 5 gives 4815.
          const bool ascending = strings_ ? IOBCCP(&item.low, &v) < 0 : item.low < v;
          if (!ascending) report_compile_error(kMissingRangeBackwards, 3, 3);
          item.high = v;
          state = 1;
        } else {
          report_compile_error(kMissingRangeIncomplete, 3, 3);
          // A repeated THRU leaves the reader waiting for the upper end. Any other token gives up:
          // in (1 THRU) the ")" is passed over and the token after it is current on return.
          if (c != Class::kThru) {
            // Passed over; nothing of the specification is stored.
            next_token(w_, stream_);
            ended = true;
          }
        }
        break;
    }
  }
  if (ended) return out;
  // LO and HI are meaningful only as ends of a range. Strings are left out, because their bytes
  // read as a double could match an extreme by accident.
  const auto extreme = [&](double v) { return !strings_ && (v == CMNMCH.LOWEST || v == CMNMCH.HIGHST); };
  const Item* range = nullptr;
  const Item* discrete = nullptr;
  for (std::int32_t k = 0; k < items_used_; ++k) {
    const Item& item = items_[static_cast<std::size_t>(k)];
    if (item.range)
      range = &item;
    else if (extreme(item.low))
      report_compile_error(kMissingExtremeValue, 3, 3);
  }
  // With at most three values there can be one range and one single value beside it, in either
  // order. Both (1 THRU 5 9) and (9 1 THRU 5) give code -3 and values 1, 5, 9.
  if (total_ <= 3) {
    if (range == nullptr) {
      out.code = items_used_;
      for (std::int32_t k = 0; k < items_used_; ++k) out.values[k] = items_[static_cast<std::size_t>(k)].low;
    } else {
      for (std::int32_t k = 0; k < items_used_; ++k)
        if (!items_[static_cast<std::size_t>(k)].range) discrete = &items_[static_cast<std::size_t>(k)];
      out.code = -total_;
      out.values[0] = range->low;
      out.values[1] = range->high;
      if (discrete != nullptr) out.values[2] = discrete->low;
    }
  }
  // Set even when value errors were reported on the way; the caller must also test failed() before
  // storing.
  out.stored = true;
  if (at_delimiter(kCloseCode))
    next_token(w_, stream_);
  else
    report_compile_error(kMissingNotClosed, 3, 2);
  return out;
}

// Finds the start of the next group after an error. The slash itself stays current, and nothing is
// read when one is current already.
void skip_to_slash_or_end(Workspace w, std::int32_t stream) {
  while (!at_end() && !at_delimiter(kSlashCode)) next_token(w, stream);
}

}  // namespace

// Tells list readers which entries to step over: those with a negative width and the anonymous
// scratch ones.
bool own_variable_entry(std::int32_t width, std::string_view name) {
  if (width < 0) return false;
  return !anonymous_scratch(name);
}

// Scratch variables belong to dictionary 2 and are reported even under TEMPORARY. With a copy
// whose last entry is 6, a change to ordinary entry 6 is not sent, while one to entry 7 is.
void report_variable_change(Workspace w, std::int32_t area, std::int32_t entry) {
  std::int32_t dict = area == kScratchArea ? 2 : 1;
  // Entries of the dictionary copy vanish when it is put back.
  if (dict == 1 && CMNTPM.DICCPY != 0 && entry <= CMNSYS.NVLAST) return;
  std::int32_t kind = 4, first = entry, last = entry, newpos = 0;
  DICRPT(cells(w), &kind, &dict, &first, &last, &newpos);
}

// The count is handed back even when the list failed, and then covers only the names read up to
// the error.
bool read_definition_list(Workspace w, std::int32_t stream, ListMode mode, std::int32_t* counted) {
  DefinitionList list(w, stream, mode);
  const bool ok = list.run();
  if (counted != nullptr) *counted = list.counted();
  return ok;
}

// The format stands behind the names it applies to, so each group is read twice: once to check it
// and reach the format, then again to make the variables. Groups are finished one by one, so an
// error in a later group comes after the earlier variables were made.
void compile_string(Workspace w, std::int32_t stream, std::int32_t) {
  // Reading resumes at the token after this position, so the first group starts at token 2.
  std::int32_t position = 1;
  for (;;) {
    rewind_to(w, stream, position);
    next_token(w, stream);
    if (at_end()) return;
    rewind_to(w, stream, position);
    if (!read_definition_list(w, stream, ListMode::kCheck)) return;
    if (!at_delimiter(kOpenCode)) return void(fail_at_token(kNoOpenForString));
    next_token(w, stream);
    bool string_type = false;
    if (!read_token_format(false, false, string_type)) return;
    if (CMNTLC.FMTWID <= 0) return void(fail_at_token(kStringWidthNotPositive));
    if (!string_type) return void(fail_at_token(kStringNeedsStringFormat));
    next_token(w, stream);
    if (!at_delimiter(kCloseCode)) return void(fail_at_token(kNoCloseForString));
    // The position of ")", to which the stream returns after the second reading of the names.
    const std::int32_t after = CMNSYM.POSITN;
    rewind_to(w, stream, position);
    read_definition_list(w, stream, ListMode::kNewStrings);
    rewind_to(w, stream, after);
    next_token(w, stream);
    if (failed() || at_end()) return;
    // The slash between groups is optional. One at token 6 gives position 6 and the next read is
    // token 7; a name at token 6 gives position 5, so that it is read again.
    position = at_delimiter(kSlashCode) ? CMNSYM.POSITN : CMNSYM.POSITN - 1;
  }
}

void compile_numeric(Workspace w, std::int32_t stream, std::int32_t) {
  std::int32_t position = 1;
  for (;;) {
    // Reset for each group, so in NUMERIC A (F3) / B the variable B gets the default format and
    // not F3.
    std::copy(std::begin(CMNSYS.DEFFMT), std::end(CMNSYS.DEFFMT), CMNTLC.NEWFMT);
    rewind_to(w, stream, position);
    next_token(w, stream);
    if (at_end()) return;
    if (at_delimiter(kSlashCode)) {
      position = CMNSYM.POSITN;
      continue;
    }
    rewind_to(w, stream, position);
    const std::int32_t list_start = position;
    if (!read_definition_list(w, stream, ListMode::kCheck)) return;
    // Without a format the token after the list must be read again by the next round, hence one
    // less than its position.
    std::int32_t after = CMNSYM.POSITN - 1;
    if (at_delimiter(kOpenCode)) {
      next_token(w, stream);
      bool string_type = false;
      if (read_token_format(false, false, string_type)) {
        if (CMNTLC.FMTWID <= 0)
          fail_at_token(kNumericWidthNotPositive);
        else if (string_type)
          fail_at_token(kNumericWithStringFormat);
        else
          CMNTLC.NEWFMT[0] = CMNTLC.FMTTYP, CMNTLC.NEWFMT[1] = CMNTLC.FMTWID, CMNTLC.NEWFMT[2] = CMNTLC.FMTDEC;
      }
      // Read even after a bad format, so that a missing ")" is reported in the same run.
      next_token(w, stream);
      if (at_delimiter(kCloseCode)) {
        after = CMNSYM.POSITN;
      } else {
        fail_at_token(kNoCloseForNumeric);
        after = CMNSYM.POSITN - 1;
      }
    }
    // Nothing of the group is made until both its names and its format have passed.
    if (failed()) return;
    rewind_to(w, stream, list_start);
    read_definition_list(w, stream, ListMode::kNewNumerics);
    if (failed()) return;
    position = after;
  }
}

// The mode is a ListMode value that selects the print format, the write format or both. Unlike
// STRING and NUMERIC, a bad group does not end the command; the following groups are still
// applied.
void compile_formats(Workspace w, std::int32_t stream, std::int32_t mode) {
  const auto list_mode = static_cast<ListMode>(mode);
  std::int32_t position = 1;
  for (;;) {
    rewind_to(w, stream, position);
    next_token(w, stream);
    if (at_delimiter(kSlashCode)) next_token(w, stream);
    if (at_end()) return;
    const std::int32_t list_start = CMNSYM.POSITN - 1;
    rewind_to(w, stream, list_start);
    bool usable = read_definition_list(w, stream, ListMode::kCheck);
    if (usable && !at_delimiter(kOpenCode)) usable = fail_at_token(kNoOpenForFormat);
    bool string_type = false;
    if (usable) {
      next_token(w, stream);
      usable = read_token_format(false, false, string_type);
    }
    if (!usable) {
      skip_to_slash_or_end(w, stream);
      if (at_end()) return;
      // Steps back by one so that the next round reads the slash again and skips it as a
      // separator.
      position = CMNSYM.POSITN - 1;
      continue;
    }
    next_token(w, stream);
    std::int32_t after = CMNSYM.POSITN;
    if (!at_delimiter(kCloseCode)) {
      fail_at_token(kNoCloseForFormat);
      after = CMNSYM.POSITN - 1;
    }
    // The formats are applied even after a missing ")".
    rewind_to(w, stream, list_start);
    read_definition_list(w, stream, list_mode);
    position = after;
  }
}

// In state 1 a variable name is expected, in state 2 a slash. A name is accepted in both, so the
// slash between groups may be left out.
void compile_variable_labels(Workspace w, std::int32_t, std::int32_t) {
  std::uint8_t list_mode = 0;
  std::int32_t state = 1;
  for (;;) {
    SSNXT2(&list_mode, cells(w));
    if (at_end()) return;
    const bool slash = at_delimiter(kSlashCode);
    if (at_name()) {
      // The report does not stop the work: the first 8 characters are looked up as the name.
      if (CMNSYM.LENGTH > 8) report_compile_error(kLabelNameTooLong, 3, 2);
      const std::string name(token_text().substr(0, 8));
      std::int32_t n = 0;
      // For a name that cannot be labelled n stays 0, but its label is still read below. Otherwise
      // the label text would be taken for the next name.
      if (area_of(name) != kDictionaryArea) {
        report_compile_error(kLabelNotOrdinary, 3, 2);
      } else {
        n = CMNDIC.HANDLE != 0 ? find_variable(w, name) : 0;
        if (n == 0) report_compile_error(kLabelNameNotFound, 3, 2);
      }
      std::int32_t length = command::read_label("/");
      // When the command ends here the length is 0, so no label is written and position 0 removes
      // the one the variable had.
      if (at_end()) length = 0;
      if (length > kLongestVariableLabel) {
        report_compile_error(kVariableLabelTooLong, 3, 2);
        length = kLongestVariableLabel;
      }
      if (n != 0) {
        std::int32_t position = 0;
        if (length > 0) VRLBLC(CMASYM.TEXT, sizeof CMASYM.TEXT, &length, &position);
        CMNTLC.CURARE = kDictionaryArea;
        load_variable(w, n);
        CMNDIC.VRLPOS = position;
        if (store_variable(w, n, 0) != 0) report_variable_change(w, kDictionaryArea, n);
      }
      if (at_end()) return;
      state = 2;
    } else if (slash && state == 2) {
      state = 1;
    } else {
      report_compile_error(state == 1 ? kNameExpected : kSlashExpected, 3, 2);
      command::read_raw_token("/", false);
      if (at_end()) return;
      // State 2 lets the slash behind the skipped text start the next group without a second
      // message.
      state = 2;
    }
  }
}

// The error state is not cleared between groups. After the first error later groups are still read
// and checked but no longer stored, while groups stored before it keep their new values.
void compile_missing_values(Workspace w, std::int32_t stream, std::int32_t) {
  DICGNV(cells(w));
  WorkCells list(w, 2 * CMNDIC.NVARS);
  if (!list.ok()) {
    report_compile_error(kNoRoomForBlock, 1, 3);
    CMNTPM.CMDERR = kFailedForRoom;
    return;
  }
  next_token(w, stream);
  const std::array<std::int32_t, 1> end_codes = {kOpenCode};
  for (;;) {
    while (at_delimiter(kSlashCode)) next_token(w, stream);
    if (at_end()) return;
    std::int32_t count = 0;
    const command::TokenSource source{cells(w), stream, false};
    const bool list_error =
        command::read_variable_list(source, 3, end_codes, list.data(), list.size(), count).error;
    if (list_error || failed()) report_compile_error(kMissingBadList, 2, 3);
    // The count is held to the size of the work area, since it is used as an index limit below.
    count = std::min(count, list.size());
    const std::int32_t list_end = CMNSYM.POSITN - 1;
    // The format and the narrowest width of the variables, as far as they
    // are of one kind and short.
    std::int32_t format = 0, narrowest = 0, offender = 0, offence = 0;
    for (std::int32_t k = 0; k < count; ++k) {
      std::int32_t n = list.data()[k];
      DICGET(&n, cells(w));
      const std::int32_t width = CMNDIC.WIDTH;
      if (k == 0) {
        format = CMNDIC.PRTFMT;
        narrowest = width;
      }
      // Width 0 against nonzero means numbers mixed with strings. In A S (1), with A numeric and S
      // a string of 4, S is the offender and gets 4811. The first variable can only fail for its
      // length.
      if (width > kShortString || (width == 0) != (narrowest == 0)) {
        offender = n;
        offence = width > kShortString ? kMissingLongString : kMissingMixedTypes;
        format = 0;
        break;
      }
      // A value has to fit every variable of the list, so for widths 4 and 8 the limit is 4.
      if (width > 0) narrowest = std::min(narrowest, width);
    }
    if (!at_delimiter(kOpenCode)) {
      fail_at_token(kMissingNoOpen);
      skip_to_slash_or_end(w, stream);
      continue;
    }
    MissingValueReader reader(w, stream, narrowest, format);
    const MissingSpecification spec = reader.run();
    // The complaint waits until the specification is read, because empty parentheses are valid for
    // any list. The stream goes back to the end of the list for the report and then returns to
    // where the reader stopped.
    if (offender != 0 && !spec.empty) {
      const std::int32_t here = CMNSYM.POSITN;
      return_to_token(w, stream, list_end);
      DICGET(&offender, cells(w));
      report_naming(offence, 3, std::string_view(CMADIC.NAME, 8));
      return_to_token(w, stream, here);
    }
    if (failed() || !spec.stored) continue;
    for (std::int32_t k = 0; k < count; ++k) {
      std::int32_t n = list.data()[k];
      CMNTLC.CURARE = kDictionaryArea;
      load_variable(w, n);
      CMNDIC.MISCOD = spec.code;
      // All three values are copied, so places the code does not use become 0 instead of keeping
      // old values.
      std::copy(std::begin(spec.values), std::end(spec.values), CMNDIC.MISVAL);
      if (store_variable(w, n, 0) == 0) return;
      report_variable_change(w, kDictionaryArea, n);
    }
  }
}

}  // namespace zevo::transform
