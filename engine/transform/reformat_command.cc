// REFORMAT (see reformat_command.h): a state machine over the lists
// "ALPHA = variables / NUMERIC = variables", a selection table that marks
// each entry named (1 ALPHA, 2 NUMERIC) so that no variable is named twice,
// a REFM operation per list with its items, and, when the command compiled
// cleanly, the named entries converted in the dictionary.
#include "engine/transform/reformat_command.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/listing_display.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_services.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/single_images.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/variable_definitions.h"
#include "engine/transform/variables.h"
#include "engine/transform/work_cells.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/listing.h"

namespace zevo::transform {
namespace {

// Compiling runs in two passes: the token stream is read to its end, with operations emitted and
// names marked, and only then are dictionary entries changed. The type checks of the first pass
// therefore see every variable as it was before the command. The marks serve both to detect a
// second naming and as the work list of the second pass. Both passes share the current variable in
// CMNDIC, so an entry must be loaded before its width is tested or its contents converted.
constexpr std::int32_t kNoRoomForTable = 4550;
constexpr std::int32_t kNotAKeyword = 4551;
constexpr std::int32_t kNoSuchVariable = 4552;
constexpr std::int32_t kNamedTwice = 4553;
constexpr std::int32_t kAlphaOfString = 4554;
constexpr std::int32_t kNumericOfOther = 4555;
constexpr std::int32_t kAllEmpty = 4556;
constexpr std::int32_t kNoRangeEnd = 4557;
constexpr std::int32_t kRangeBackwards = 4558;
constexpr std::int32_t kRangeNamedTwice = 4559;
constexpr std::int32_t kAlphaRangeString = 4560;
constexpr std::int32_t kNumericRangeOther = 4561;
constexpr std::int32_t kNoKeyword = 4562;
constexpr std::int32_t kOutOfPlace = 4563;
constexpr std::int32_t kNoNameAfterTo = 4564;
constexpr std::int32_t kNoRoomForLabels = 4565;

constexpr std::int32_t kAlpha = 1, kNumeric = 2;
constexpr std::int32_t kImageWidth = 4;
// An entry is 8 bytes of value, 1 of length and up to 60 of text, 69 in all, rounded up to 9 units
// or 72 bytes.
constexpr std::int32_t kEntryUnits = 9;  // 8-byte units of a value-label entry
constexpr std::int32_t kEntryBytes = kEntryUnits * 8;
constexpr std::int32_t kLongestLabel = 60;
constexpr std::int32_t kStringFormat = 1;

// Value slots of the current variable.
std::int32_t slots_of_current() { return CMNDIC.WIDTH > 0 ? (CMNDIC.WIDTH + 7) / 8 : 1; }

// Whether the current variable may be listed under KIND.
bool right_type(std::int32_t kind) { return kind == kAlpha ? CMNDIC.WIDTH == 0 : CMNDIC.WIDTH == kImageWidth; }

// Holds the state of one command: the parser's position in the grammar, the REFM being filled, and
// the variable that a following TO would start from.
class Reformat {
 public:
  Reformat(Workspace w, std::int32_t stream, std::int32_t entries)
      : w_(w), stream_(stream), entries_(entries), table_(w, entries) {
    if (table_.ok()) std::fill(table_.data(), table_.data() + table_.size(), 0);
  }
  bool has_table() const { return table_.ok(); }
  void compile();
  void convert_entries();

 private:
  // Actions of the state table in compile(). The kErr actions report and then choose a state from
  // which reading can go on, so one command can yield several errors.
  enum Action : std::int8_t { kKeyword = 1, kEquals, kSingle, kTo, kRangeEnd, kSlash, kNothing, kSkip,
                              kErrKeyword, kErrPlace, kErrTo };
  void keyword();
  void single();
  void range_end(bool all);
  // The selection cell of entry N: 0 none; null without a table.
  std::int32_t* mark(std::int32_t n) { return table_.ok() && n >= 1 && n <= entries_ ? &table_.data()[n - 1] : nullptr; }
  void emit_item(Op op, std::initializer_list<std::int32_t> operands);
  void fail(std::int32_t number) { report_compile_error(number, 3, 3); }

  Workspace w_;
  std::int32_t stream_;
  std::int32_t entries_;
  WorkCells table_;
  std::int32_t state_ = 1;
  std::int32_t kind_ = 0;        // kAlpha or kNumeric of the list being read
  std::int32_t refm_ = 0;        // position of its REFM, 0 none
  std::int32_t items_ = 0;       // items emitted behind it
  std::int32_t before_to_ = 0;   // entry of the single variable before TO, 0 none
  std::int32_t before_slots_ = 1;
};

// Keeps the second operand of the open REFM equal to the number of items behind it. ALPHA=A TO C
// emits one item for A and one for B to C, so the operand goes from 0 to 1 to 2.
void Reformat::emit_item(Op op, std::initializer_list<std::int32_t> operands) {
  emit(w_, op, operands);
  if (refm_ != 0) fix_operand(w_, refm_, 2, ++items_);
}

// Rows are states: 1 expects a keyword, 2 follows it, 3 follows "=", 4 follows a range or an
// error, 5 follows a single variable, 6 follows TO, and 7 skips to the next "/". The "=" may be
// left out, because state 2 accepts a variable or ALL directly. TO is accepted only in state 5.
void Reformat::compile() {
  // Classes: 1 an ordinary variable name, 2 TO, 3 "/", 4 "=", 5 ALL, 6 end,
  // 7 other.
  static constexpr Action kTable[7][7] = {
      {kKeyword, kErrKeyword, kErrKeyword, kErrKeyword, kErrKeyword, kNothing, kErrKeyword},
      {kSingle, kErrPlace, kErrPlace, kEquals, kRangeEnd, kErrPlace, kErrPlace},
      {kSingle, kErrPlace, kErrPlace, kErrPlace, kRangeEnd, kErrPlace, kErrPlace},
      {kSingle, kErrPlace, kSlash, kErrPlace, kRangeEnd, kNothing, kErrPlace},
      {kSingle, kTo, kSlash, kErrPlace, kRangeEnd, kNothing, kErrPlace},
      {kRangeEnd, kErrTo, kErrTo, kErrTo, kErrTo, kErrTo, kErrTo},
      {kSkip, kSkip, kSkip, kSkip, kSkip, kSkip, kSkip},
  };
  for (next_token(w_, stream_);; next_token(w_, stream_)) {
    std::int32_t cls = 7;
    if (at_reserved(kToCode)) {
      cls = 2;
    } else if (at_reserved(kAllCode)) {
      cls = 5;
    } else if (at_name()) {
      const std::string_view text = token_text();
      const std::int32_t length = static_cast<std::int32_t>(text.size());
      // A name for which DIVART does not return 0 stays in class 7, an error in every state except
      // the skipping one.
      if (DIVART(&length, text.data(), length) == 0) cls = 1;
    } else if (at_delimiter(kSlashCode)) {
      cls = 3;
    } else if (at_delimiter(kEqualsCode)) {
      cls = 4;
    } else if (at_end()) {
      cls = 6;
    }
    switch (kTable[state_ - 1][cls - 1]) {
      case kKeyword: keyword(); break;
      case kEquals: state_ = 3; break;
      case kSingle: single(); break;
      case kTo: state_ = 6; break;
      case kRangeEnd: range_end(cls == 5); break;
      case kSlash: state_ = 1; break;
      case kNothing: break;
      case kSkip:
        if (cls == 3) state_ = 1;
        break;
      case kErrKeyword:
        fail(kNoKeyword);
        state_ = 7;
        break;
      // State 4 lets the rest of the list be checked, whereas a bad keyword skips the list,
      // because without a kind its variables cannot be judged.
      case kErrPlace:
        fail(kOutOfPlace);
        state_ = 4;
        break;
      case kErrTo:
        fail(kNoNameAfterTo);
        state_ = 4;
        break;
    }
    // Whatever went wrong before it, the list after a "/" is compiled anew.
    if (cls == 3) state_ = 1;
    // Tested after the action, so that an end in the wrong place is reported first: "ALPHA=" ends
    // in state 3 and gives 4563.
    if (at_end()) return;
  }
}

// Opens a list. Three letters decide the keyword, and whatever follows them is ignored.
void Reformat::keyword() {
  const std::string_view text = token_text();
  const std::string_view first3 = text.substr(0, 3);
  kind_ = text.size() >= 3 && first3 == "ALP" ? kAlpha : text.size() >= 3 && first3 == "NUM" ? kNumeric : 0;
  refm_ = items_ = 0;
  if (kind_ == 0) {
    fail(kNotAKeyword);
    state_ = 7;
    return;
  }
  // The item count starts at 0 and emit_item raises it; the position must be saved before any item
  // is emitted.
  emit(w_, Op::REFM, {kind_ == kAlpha ? 1 : 0, 0});
  refm_ = CMNTLC.LSTPOS;
  state_ = 2;
}

void Reformat::single() {
  // Set before the checks, so that a TO after a bad name is still read as a range. before_to_
  // stays 0 in that case and tells range_end to add no second error.
  state_ = 5;
  before_to_ = 0;
  const std::int32_t n = find_variable(w_, token_text());
  if (n == 0 || CMNTLC.CURARE != kDictionaryArea) {
    fail(kNoSuchVariable);
    return;
  }
  load_variable(w_, n);
  before_to_ = n;
  before_slots_ = slots_of_current();
  std::int32_t* cell = mark(n);
  const bool twice = cell != nullptr && *cell != 0;
  if (cell != nullptr && !twice) *cell = kind_;
  // The type is tested before the second naming. In ALPHA=A / NUMERIC=A, A is still numeric in the
  // dictionary, so the error is 4555 and not 4553.
  if (!right_type(kind_)) return fail(kind_ == kAlpha ? kAlphaOfString : kNumericOfOther);
  if (twice) return fail(kNamedTwice);
  emit_item(kind_ == kAlpha ? Op::CNSV : Op::SNGD, {kDictionaryArea, n});
}

// Closes a range, either from the variable before TO or, for ALL, from entry 1 to the last entry.
// The whole range becomes one item, emitted only if every variable in it passes.
void Reformat::range_end(bool all) {
  state_ = 4;
  std::int32_t first = 1, last = 0;
  CMNTLC.CURARE = kDictionaryArea;
  if (all) {
    last = area_entries(w_, kDictionaryArea);
    if (last == 0) return fail(kAllEmpty);
  } else {
    last = find_variable(w_, token_text());
    if (last == 0 || CMNTLC.CURARE != kDictionaryArea) return fail(kNoRangeEnd);
    // The variable before TO failed and was reported; its range has no start.
    if (before_to_ == 0) return;
    if (last < before_to_) return fail(kRangeBackwards);
    // The variable before TO already has its own item, so the range begins at the next variable: A
    // TO C gives CNSV for entry 1, then CNMV for 2 to 3.
    first = before_to_ + before_slots_;
  }
  before_to_ = 0;
  // A TO A gives first 2 and last 1; nothing remains to be added, and this is no error.
  if (first > last) return;
  for (std::int32_t n = first; n <= last;) {
    load_variable(w_, n);
    std::int32_t* cell = mark(n);
    const bool twice = cell != nullptr && *cell != 0;
    if (cell != nullptr && !twice) *cell = kind_;
    if (!right_type(kind_)) return fail(kind_ == kAlpha ? kAlphaRangeString : kNumericRangeOther);
    if (twice) return fail(kRangeNamedTwice);
    // A long string takes several entries, so the step is its slot count; stepping by 1 would load
    // entries inside a string.
    n += slots_of_current();
  }
  emit_item(kind_ == kAlpha ? Op::CNMV : Op::RNGD, {kDictionaryArea, first, last});
}

std::string trimmed_name() {
  std::string name(CMADIC.NAME, 8);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

// Converts the marked entries in dictionary order, whatever order the command named them in. It
// needs the selection table, so the caller must check has_table() first.
void Reformat::convert_entries() {
  for (std::int32_t n = 1; n <= entries_; ++n) {
    const std::int32_t kind = table_.data()[n - 1];
    if (kind == 0) continue;
    CMNTLC.CURARE = kDictionaryArea;
    load_variable(w_, n);
    CMNDIC.VLSCNT = 0;
    if (CMNDIC.VLSNUM > 0) VLBGDE(cells(w_));
    std::int32_t count = CMNDIC.VLSNUM > 0 ? CMNDIC.VLSCNT : 0;
    // The buffer is counted in 4-byte cells, two to a unit: 2 labels need 36 cells, or 144 bytes.
    WorkCells labels(w_, count > 0 ? count * kEntryUnits * 2 : 0);
    if (count > 0 && !labels.ok()) {
      report_compile_error(kNoRoomForLabels, 2, 2);
      kernel::display_line(2, 0, "The affected variable is:  " + trimmed_name());
      // Without a buffer the variable is still converted but loses its labels, whose values would
      // otherwise remain in the old form.
      CMNDIC.VLSNUM = 0;
      count = 0;
    }
    convert_dictionary_entry(w_, n, count, reinterpret_cast<unsigned char*>(labels.data()), kind == kAlpha);
  }
}

}  // namespace

// Works on the copy of the entry in CMNDIC, which the caller must have loaded as entry N; nothing
// reaches the dictionary until store_variable at the end.
void convert_dictionary_entry(Workspace w, std::int32_t n, std::int32_t count, unsigned char* buffer,
                              bool to_alpha) {
  const double sysmis = CMNGLB.SYSMIS;
  // The open ends of missing-value ranges stand as they are.
  for (double& slot : CMNDIC.MISVAL) {
    if (slot == CMNMCH.HIGHST || slot == CMNMCH.LOWEST) continue;
    unsigned char bytes[8];
    // The slot keeps its 8 bytes but changes meaning: 9 becomes 00 00 10 41 and four blanks. A
    // value too large for single precision becomes all blanks, which read back as the
    // system-missing value. 0.1 comes back only to single precision.
    if (to_alpha) {
      to_single_image(slot, sysmis, bytes);
      std::memcpy(&slot, bytes, 8);
    } else {
      std::memcpy(bytes, &slot, 8);
      slot = from_single_image(bytes, sysmis);
    }
  }
  if (count > 0) {
    std::int32_t handle = CMNGLB.LABFIL, at = CMNDIC.VLSPOS;
    // Positions the label file once; the loop then reads the labels one after another.
    FVPNT(&handle, &at);
    for (std::int32_t i = 0; i < count; ++i) {
      unsigned char* entry = buffer + static_cast<std::ptrdiff_t>(i) * kEntryBytes;
      std::memset(entry, ' ', kEntryBytes);
      double value = 0;
      // Text starts at column 10 counted from 1, that is byte 9, behind the value in bytes 0 to 7
      // and the length in byte 8.
      std::int32_t start = 10, most = kLongestLabel, length = 0;
      VLBGNN(&value, entry, &start, &most, &length);
      entry[8] = static_cast<unsigned char>(std::min(length, kLongestLabel));
      if (to_alpha) {
        to_single_image(value, sysmis, entry);
      } else {
        unsigned char bytes[8];
        std::memcpy(bytes, &value, 8);
        value = from_single_image(bytes, sysmis);
        std::memcpy(entry, &value, 8);
      }
    }
    // Sorting and writing both need the entry size in units. Coming back from strings the order
    // can change: labels read as 1, 0.1 are stored as 0.1, 1.
    std::int32_t units = kEntryUnits;
    // Numeric labels are kept in the order of their values.
    if (!to_alpha) VLBSRT(buffer, &count, &units);
    CMNDIC.VLSCNT = 0;
    std::uint8_t newset = 0;
    VLBPTL(cells(w), &count, &count, &units, buffer, &newset);
    VLBPDE(cells(w));
  }
  if (to_alpha) {
    const std::int32_t type = kStringFormat, width = kImageWidth, decimals = 0;
    CMNDIC.WIDTH = kImageWidth;
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = DIFENC(&type, &width, &decimals);
  } else {
    // The format from before an earlier ALPHA is not kept anywhere, so a variable turned back into
    // a number gets the default format.
    CMNDIC.WIDTH = 0;
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = DIFENC(&CMNSYS.DEFFMT[0], &CMNSYS.DEFFMT[1], &CMNSYS.DEFFMT[2]);
  }
  if (store_variable(w, n, 0) != 0) report_variable_change(w, kDictionaryArea, n);
}

void compile_reformat(Workspace w, std::int32_t stream, std::int32_t) {
  CMNTLC.CURARE = kDictionaryArea;
  const std::int32_t entries = area_entries(w, kDictionaryArea);
  Reformat command(w, stream, entries);
  // The command is still compiled without a table, so its other errors are found, but second
  // namings go unnoticed and no entry is converted.
  if (!command.has_table()) report_compile_error(kNoRoomForTable, 2, 3);
  command.compile();
  // One error anywhere in the command holds back all conversions: in ALPHA=A / NUMERIC=S, A is
  // marked but keeps its numeric entry.
  if (command.has_table() && !expression::command_failed()) command.convert_entries();
}

}  // namespace zevo::transform
