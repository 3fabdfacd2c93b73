// VECTOR: names a run of variables, existing (NAME = FIRST TO LAST, or
// ALL) or created (NAME(N) with an optional format), in the vector
// dictionary that CMNTPM keeps until the next procedure. An entry carries
// the first element's variable number in the print-format field, the length
// in the write-format field, the area in the variable-label field and the
// element width in the width field; the expression compiler reads them to
// compile subscripted references. Nothing is emitted.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/dictionary/dictionary_store.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/format_specification.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/value_list_commands.h"
#include "engine/transform/variables.h"
#include "zevo/dictionary.h"
#include "zevo/message_lines.h"

namespace zevo::transform {
namespace {

// Numbers 4264 to 4271 are left out here because compile() forms them as 4263 + state for a syntax
// error in states 1 to 8; a new constant must not fall in that gap.
constexpr std::int32_t kAlreadyVector = 4255;
constexpr std::int32_t kNameTooLong = 4256;
constexpr std::int32_t kElementExists = 4257;
constexpr std::int32_t kNoFirst = 4258;
constexpr std::int32_t kAllEmpty = 4259;
constexpr std::int32_t kNoLast = 4260;
constexpr std::int32_t kOtherArea = 4261;
constexpr std::int32_t kLastBeforeFirst = 4262;
constexpr std::int32_t kOtherWidth = 4263;
constexpr std::int32_t kAnonymousScratch = 4272;
constexpr std::int32_t kSecondFormat = 4273;
constexpr std::int32_t kNoRoom = 403;
constexpr std::int32_t kAhex = 2;

void report(std::int32_t number) { report_compile_error(number, 3, 3); }

// Makes the vector dictionary the active one while it lives; the handle of
// a dictionary its first entry created is kept in CMNTPM.
class VectorDictionary {
 public:
  // Every dictionary call made while the object lives works on the vector dictionary, because
  // those calls go by CMNDIC.HANDLE. Scopes are kept short so that the caller's dictionary is
  // active again before variables are looked up.
  explicit VectorDictionary(Workspace w) : w_(w), saved_(CMNDIC.HANDLE) { CMNDIC.HANDLE = CMNTPM.VECDIC; }
  ~VectorDictionary() {
    // The handle is saved before the old one goes back, since storing a first entry may have
    // replaced the 0 in CMNDIC.HANDLE. DICGNV comes last so that CMNDIC.NENTRY describes the
    // restored dictionary again.
    CMNTPM.VECDIC = CMNDIC.HANDLE;
    CMNDIC.HANDLE = saved_;
    DICGNV(cells(w_));
  }
  // A copy would run the destructor a second time, when CMNDIC.HANDLE is already the caller's
  // dictionary, and store that handle as the vector dictionary.
  VectorDictionary(const VectorDictionary&) = delete;
  VectorDictionary& operator=(const VectorDictionary&) = delete;

 private:
  Workspace w_;
  std::int32_t saved_;
};

// Dictionary names are 8 characters filled with blanks: "AB" gets six blanks, and a longer name is
// cut to its first 8 characters.
std::string padded(std::string_view name) {
  std::string out(name.substr(0, std::min<std::size_t>(name.size(), 8)));
  out.resize(8, ' ');
  return out;
}

// The vector entry named NAME, 0 when there is none.
std::int32_t find_vector_entry(Workspace w, std::string_view name) {
  if (CMNTPM.VECDIC == 0) return 0;
  const std::string key = padded(name);
  VectorDictionary vectors(w);
  std::int32_t n = 0;
  DICSCH(&n, key.data(), 8, cells(w));
  return n;
}

// Stores vector entry N (0 appends) with its fields; the entry stored, 0
// after a reported lack of room.
std::int32_t put_vector_entry(Workspace w, std::int32_t n, std::string_view name, std::int32_t width,
                              std::int32_t first, std::int32_t length, std::int32_t area) {
  VectorDictionary vectors(w);
  blocks::set_text(CMADIC.NAME, padded(name));
  CMNDIC.WIDTH = width;
  CMNDIC.PRTFMT = first;
  CMNDIC.WRTFMT = length;
  CMNDIC.VRLPOS = area;
  CMNDIC.MISCOD = 0;
  CMNDIC.VLSNUM = 0;
  for (double& value : CMNDIC.MISVAL) value = 0;
  std::int32_t expected = 0, err = 0;
  DICPT2(&n, &expected, &err, cells(w));
  if (err != 0) {
    report_compile_error(err, 1, 3);
    CMNTPM.CMDERR = kFailedForRoom;
    return 0;
  }
  // An append leaves n at 0, so the new entry's number is the entry count, read afresh while the
  // vector dictionary is still active.
  if (n == 0) {
    DICGNV(cells(w));
    n = CMNDIC.NENTRY;
  }
  return n;
}

// Returns a copy, as CMADIC.NAME is overwritten by the next entry loaded or stored. The trailing
// blanks go so that create() can put element numbers directly behind the name.
std::string vector_name(Workspace w, std::int32_t n) {
  VectorDictionary vectors(w);
  DICGET(&n, cells(w));
  std::string name(CMADIC.NAME, 8);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

std::int32_t decimal_digits(std::int32_t n) {
  std::int32_t digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

// Compiles one VECTOR command as a state machine: compile() classes each token and the table gives
// the action for the state and class. name() stores an entry with zero fields first, and create()
// or last() fills it in once the elements are known.
class Vector {
 public:
  Vector(Workspace w, std::int32_t stream) : w_(w), stream_(stream) {}
  void compile();

 private:
  enum Action : std::int8_t { kName, kOpen, kCount, kFormat, kCreate, kEquals, kFirst, kTo, kLast, kNext, kStop, kSyntax };
  void name();
  void format();
  void create();
  void first();
  void last();

  Workspace w_;
  std::int32_t stream_;
  // The table row: 1 start of a definition, 2 after its first name, 3 after further names, 4 after
  // "(", 5 after the count, 6 after "=", 7 after the first element, 8 after TO, 9 skipping to the
  // next "/" after an error.
  std::int32_t state_ = 1;
  // The definition.
  std::int32_t first_entry_ = 0, last_entry_ = 0, count_ = 0, format_ = 0, width_ = 0;
  std::int32_t first_element_ = 0, area_ = 0;
  bool format_given_ = false;
};

// For V(10) the states run 1, 2, 4, 5 and back to 1; for V = A TO B they run 1, 2, 6, 7, 8 and
// back to 1. Only row 2 accepts "=", so that form takes a single vector name, while V W(10) passes
// through row 3 and creates elements for both.
void Vector::compile() {
  // Classes: 1 ordinary or scratch name, 2 "(", 3 whole number, 4 ")", 5 "=",
  // 6 TO, 7 ALL, 8 other name, 9 "/", 10 end, 11 other.
  static constexpr Action kTable[9][11] = {
      {kName, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax, kNext, kStop, kSyntax},
      {kName, kOpen, kSyntax, kSyntax, kEquals, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax},
      {kName, kOpen, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax},
      {kFormat, kSyntax, kCount, kSyntax, kSyntax, kSyntax, kSyntax, kFormat, kSyntax, kSyntax, kSyntax},
      {kFormat, kSyntax, kSyntax, kCreate, kSyntax, kSyntax, kSyntax, kFormat, kSyntax, kSyntax, kSyntax},
      {kFirst, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax, kLast, kSyntax, kSyntax, kSyntax, kSyntax},
      {kSyntax, kSyntax, kSyntax, kSyntax, kSyntax, kTo, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax},
      {kLast, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax, kSyntax},
      {kNext, kNext, kNext, kNext, kNext, kNext, kNext, kNext, kNext, kNext, kNext},
  };
  for (next_token(w_, stream_);; next_token(w_, stream_)) {
    std::int32_t cls = 11, whole = 0;
    // The reserved words are tested before the general name test, so that TO and ALL get their own
    // columns.
    if (at_reserved(kToCode)) {
      cls = 6;
    } else if (at_reserved(kAllCode)) {
      cls = 7;
    } else if (at_name()) {
      const std::string_view text = token_text();
      const std::int32_t length = static_cast<std::int32_t>(text.size());
      cls = DIVART(&length, text.data(), length) <= 1 ? 1 : 8;
    } else if (at_delimiter(kOpenCode)) {
      cls = 2;
    } else if (at_number() && whole_number(whole)) {
      cls = 3;
    } else if (at_delimiter(kCloseCode)) {
      cls = 4;
    } else if (at_delimiter(kEqualsCode)) {
      cls = 5;
    } else if (at_delimiter(kSlashCode)) {
      cls = 9;
    } else if (at_end()) {
      cls = 10;
    }
    switch (kTable[state_ - 1][cls - 1]) {
      case kName:
        name();
        break;
      case kOpen:
        // A definition without a format takes the system default; width 0 marks the elements as
        // numeric until format() reads a string format.
        format_ = format_word(CMNSYS.DEFFMT[0], CMNSYS.DEFFMT[1], CMNSYS.DEFFMT[2]);
        width_ = 0;
        format_given_ = false;
        state_ = 4;
        break;
      case kCount:
        count_ = whole;
        state_ = 5;
        break;
      case kFormat:
        format();
        break;
      case kCreate:
        create();
        state_ = 1;
        break;
      case kEquals:
        state_ = 6;
        break;
      case kFirst:
        first();
        break;
      case kTo:
        state_ = 8;
        break;
      case kLast:
        last();
        break;
      case kNext:
        if (cls == 10) return;
        if (cls == 9) state_ = 1;
        break;
      case kStop:
        return;
      case kSyntax:
        // The state picks the message: a command that ends right after V is in state 2 and reports
        // 4265. A "/" that is itself the wrong token already starts the next definition.
        report(4263 + state_);
        state_ = 9;
        if (cls == 9) state_ = 1;
        break;
    }
    // Needed for an end met in the middle of a definition: its syntax error sets state 9, and the
    // loop must not read past the end.
    if (at_end()) return;
  }
}

void Vector::name() {
  // Only the first name of a definition clears the fields; further names extend the run from
  // first_entry_ to last_entry_.
  if (state_ == 1) {
    first_entry_ = last_entry_ = count_ = width_ = first_element_ = area_ = 0;
    format_given_ = false;
  }
  if (find_vector_entry(w_, token_text()) != 0) {
    report(kAlreadyVector);
    state_ = 9;
    return;
  }
  // The entry is made at once, so the same name given twice in one command is found as a
  // duplicate. Appending keeps the entries of V W(10) next to each other, which create() relies on
  // when it walks the run.
  const std::int32_t n = put_vector_entry(w_, 0, token_text(), 0, 0, 0, 0);
  if (n == 0) {
    state_ = 9;
    return;
  }
  if (first_entry_ == 0) first_entry_ = n;
  last_entry_ = n;
  state_ = state_ == 1 ? 2 : 3;
}

// Does not change the state, so a format may stand before or after the count, but only once within
// the parentheses.
void Vector::format() {
  if (format_given_) {
    report(kSecondFormat);
    return;
  }
  format_given_ = true;
  bool string = false;
  if (!read_token_format(false, false, string)) return;
  if (CMNTLC.FMTTYP < 1 || CMNTLC.FMTWID < 1 || CMNTLC.FMTDEC < 0) return;
  format_ = format_word(CMNTLC.FMTTYP, CMNTLC.FMTWID, CMNTLC.FMTDEC);
  // AHEX shows each byte as two characters, so AHEX16 makes elements 8 wide, while A16 makes them
  // 16 wide. Numeric formats give 0.
  width_ = string ? (CMNTLC.FMTTYP == kAhex ? CMNTLC.FMTWID / 2 : CMNTLC.FMTWID) : 0;
}

void Vector::create() {
  if (first_entry_ == 0 || count_ <= 0) return;
  // The elements' dictionary entries must fit in the free workspace: a
  // count beyond it is refused before anything is made, rather than found
  // out by making entries until the workspace runs out.
  const std::int64_t entries = static_cast<std::int64_t>(count_) * (last_entry_ - first_entry_ + 1) *
                               std::max<std::int64_t>(1, (width_ + 7) / 8);
  // An element takes one entry per 8 characters begun: V W(10, A20) needs 10 * 2 * 3 = 60 entries.
  // The product is 64 bits wide so that a huge count cannot overflow it.
  if (entries * dict::kEntryCells > w_.free_cells()) {
    report_compile_error(kNoRoom, 1, 3);
    CMNTPM.CMDERR = kFailedForRoom;
    return;
  }
  const std::int32_t type = format_ >> 16, fwidth = (format_ >> 8) & 0xFF, decimals = format_ & 0xFF;
  for (std::int32_t v = first_entry_; v <= last_entry_; ++v) {
    const std::string root = vector_name(w_, v);
    const std::int32_t root_len = static_cast<std::int32_t>(root.size());
    // The highest number gives the longest name, so testing count_ covers all elements: VECTR(999)
    // just fits in 8 characters, VECTR(1000) does not.
    if (root_len + decimal_digits(count_) > 8) return report(kNameTooLong);
    const std::int32_t area = area_of(root);
    std::int32_t dict = area == kScratchArea ? CMNOBV.AREA[kScratchArea - 1] : CMNDIC.HANDLE;
    if (dict != 0) {
      const std::string key = padded(root);
      std::int32_t high = count_, low = 1, numpos = root_len + 1, digits = 1, found = 0;
      // The whole range is searched before the first element is made, so a clash creates nothing
      // for this vector. Elements of earlier vectors in the same run stay.
      DICSC2(&dict, key.data(), 8, &high, &low, &numpos, &digits, &found, cells(w_));
      if (found != 0) return report(kElementExists);
    }
    std::int32_t first = 0;
    for (std::int32_t k = 1; k <= count_; ++k) {
      char joined[8];
      std::int32_t len = root_len, number = k, pos = root_len + 1, wanted = 1;
      JOIN(joined, root.data(), &len, &number, &pos, &wanted);
      // JOIN's result is 8 characters without a closing zero, so the length is given explicitly.
      std::string element(joined, 8);
      element.erase(element.find_last_not_of(' ') + 1);
      // String and numeric variables take their format from different fields, so it is put where
      // the kind about to be created reads it.
      if (width_ > 0) {
        CMNTLC.FMTTYP = type;
        CMNTLC.FMTWID = fwidth;
        CMNTLC.FMTDEC = decimals;
      } else {
        CMNTLC.NEWFMT[0] = type;
        CMNTLC.NEWFMT[1] = fwidth;
        CMNTLC.NEWFMT[2] = decimals;
      }
      new_named_variable(w_, element, width_ > 0);
      if (CMNTLC.RESULT == 0) return;
      if (first == 0) first = CMNTLC.RESULT;
    }
    // Entry v is rewritten in place, only after all its elements exist, with the first element's
    // entry number and the count.
    if (put_vector_entry(w_, v, root, width_, first, count_, area) == 0) return;
  }
}

void Vector::first() {
  const std::int32_t n = find_variable(w_, token_text());
  if (n == 0 || CMNTLC.CURARE == kSystemArea) {
    // The message is given only when no error has been recorded for the command yet.
    if (CMNTPM.CMDERR == 0) report(kNoFirst);
    state_ = 9;
    return;
  }
  first_element_ = n;
  area_ = CMNTLC.CURARE;
  load_variable(w_, n);
  width_ = CMNDIC.WIDTH;
  state_ = 7;
}

void Vector::last() {
  std::int32_t last = 0;
  // Set before any check, because the definition's last token has been taken: after an error here
  // the next definition is read without skipping to "/".
  state_ = 1;
  if (at_reserved(kAllCode)) {
    DICGNV(cells(w_));
    if (CMNDIC.NENTRY == 0) return report(kAllEmpty);
    first_element_ = 1;
    last = CMNDIC.NENTRY;
    area_ = kDictionaryArea;
    CMNTLC.CURARE = kDictionaryArea;
    load_variable(w_, 1);
    width_ = CMNDIC.WIDTH;
  } else {
    last = find_variable(w_, token_text());
    if (last == 0 || CMNTLC.CURARE == kSystemArea) return report(kNoLast);
    if (CMNTLC.CURARE != area_) return report(kOtherArea);
    if (last < first_element_) return report(kLastBeforeFirst);
  }
  std::int32_t count = 0;
  for (std::int32_t n = first_element_; n <= last; ++n) {
    // load_variable() goes by the current area, so it is set again before each entry is loaded.
    CMNTLC.CURARE = area_;
    load_variable(w_, n);
    if (CMNDIC.WIDTH < 0) continue;  // a long string's continuation
    // A vector entry holds a single width, so all elements must share it; a numeric variable among
    // strings, or A8 beside A4, is refused.
    if (CMNDIC.WIDTH != width_) return report(kOtherWidth);
    if (area_ == kScratchArea && anonymous_scratch(std::string_view(CMADIC.NAME, 8))) return report(kAnonymousScratch);
    // Counts variables, not entries: two A20 strings filling six entries give length 2.
    ++count;
  }
  put_vector_entry(w_, first_entry_, vector_name(w_, first_entry_), width_, first_element_, count, area_);
}

}  // namespace

void compile_vector(Workspace w, std::int32_t stream, std::int32_t) { Vector(w, stream).compile(); }

}  // namespace zevo::transform
