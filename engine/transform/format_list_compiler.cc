// One record's variable and format list compiled into a conversion op
// (CONV, or CBCV for column-binary files): the format part, then the target
// cells; the variables named are checked or created in turn with the format
// the compiled list gives them. Also the count of the variables a run of
// names denotes and the command's range list.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/command/list_parsers.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/format_checks.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/format_lists.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/section_state.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/variables.h"
#include "zevo/dictionary.h"
#include "zevo/message_lines.h"
#include "zevo/workspace.h"

namespace zevo::transform {
namespace {

// Compiles one variable and format list in several passes over the same tokens. The names are
// skipped first so that the format part can be compiled; then the names are read again, each
// variable drawing its format from a walk over the compiled items, and a last pass emits the
// targets. Formats, areas and dictionary entries pass between the steps in the shared CMNTLC,
// CMNSYM and CMNDIC, so values needed later are copied before a call can replace them. Entries
// filled by the list are noted as ranges, which is how a variable named twice is caught.
constexpr std::int32_t kMaxBitsPerVariable = 64;
constexpr std::int32_t kToWithoutName = 4590;
constexpr std::int32_t kCountEndUnknown = 4591;
constexpr std::int32_t kCountReversed = 4592;
constexpr std::int32_t kCountAcrossAreas = 4593;
constexpr std::int32_t kCountUnknownName = 4595;
constexpr std::int32_t kCountNewStartOldEnd = 4596;
constexpr std::int32_t kCountEmptyDictionary = 4597;

// Gives a name the 8-character form that dictionary names have in the table lines: longer ones are
// cut, shorter ones filled with blanks.
std::string padded(std::string_view name) {
  std::string out(name.substr(0, std::min<std::size_t>(name.size(), 8)));
  out.resize(8, ' ');
  return out;
}

// Slots of entry N of the current area (a long string holds several).
std::int32_t slots_of_loaded() { return CMNDIC.WIDTH > 0 ? std::max((CMNDIC.WIDTH + 7) / 8, 1) : 1; }

// Variables (continuation entries left out) of AREA from FIRST to LAST.
std::int32_t variables_between(Workspace w, std::int32_t area, std::int32_t first, std::int32_t last) {
  // A negative WIDTH marks a continuation entry, so a string of width 20, which holds (20 + 7) / 8
  // = 3 entries, counts once.
  std::int32_t count = 0;
  for (std::int32_t n = first; n <= last; ++n) {
    CMNTLC.CURARE = area;
    load_variable(w, n);
    if (CMNDIC.WIDTH >= 0) ++count;
  }
  CMNTLC.CURARE = area;
  return count;
}

// The current token as a name the list may read into: not a reserved word,
// at most 8 characters.
bool list_name() { return at_name() && CMNSYM.CODE == 0 && CMNSYM.LENGTH <= 8; }

// One variable and format list being compiled.
class FormatList {
 public:
  // Free-field lists have no fixed columns, so they suppress the table whatever the caller asked
  // for.
  FormatList(Workspace w, std::int32_t stream, bool no_table, bool no_record, std::int32_t& record,
             std::int32_t& column, std::int32_t slot, RangeList& ranges, bool free_field)
      : w_(w), stream_(stream), no_table_(no_table || free_field), no_record_(no_record), record_(record),
        column_(column), slot_(slot), ranges_(ranges), free_field_(free_field) {}

  void compile();

 private:
  bool compile_format_part();
  bool compile_column_field();
  bool read_names();
  bool read_existing(std::int32_t area, std::int32_t first);
  bool read_new(std::string_view name);
  bool take_existing(std::int32_t area, std::int32_t n);
  bool create(std::string_view name, std::int32_t& entry);
  // After next_format a type of 0 means that no format was found, even if no error was reported.
  bool format_handed_out() const { return CMNTLC.FMTTYP != 0 && CMNTPM.CMDERR == 0; }
  void table_line(std::string_view name) {
    if (!no_table_)
      write_table_line(name, record_, column_, CMNTLC.FMTTYP, CMNTLC.FMTWID, CMNTLC.FMTDEC, no_record_);
  }

  Workspace w_;
  std::int32_t stream_;
  bool no_table_, no_record_;
  // Record, column and ranges are the caller's own objects, so the position reached here is where
  // its next list goes on.
  std::int32_t& record_;
  std::int32_t& column_;
  std::int32_t slot_;
  RangeList& ranges_;
  bool free_field_;
  bool formatless_ = false;
  std::int32_t first_name_ = 0;    // stream position of the first name
  std::int32_t format_start_ = 0;  // stream position of the format part
  std::int32_t after_ = 0;         // stream position after the format part
};

// Expects the first name as the current token. On success the stream stands at the token after the
// format part; after an error its position is not restored.
void FormatList::compile() {
  // The slot is checked against its range before it indexes FMODE; one outside the range compiles
  // as plain CONV.
  const bool column_binary = slot_ >= 1 && slot_ <= blocks::kInputSlots &&
                             CMNOBV.FMODE[slot_ - 1] == kColumnBinaryMode;
  // Both operands start as 0 because their labels are not known yet. Operand 1 is filled once the
  // format is compiled, operand 2 once the targets are.
  emit(w_, column_binary ? Op::CBCV : Op::CONV, {0, 0});
  if (CMNTPM.CMDERR != 0 || CMNTLC.LSTPOS == 0) return;
  // Later emits move LSTPOS and may change the current block, so the place of the conversion op is
  // kept for the fixes and for the walk.
  const std::int32_t conversion = CMNTLC.LSTPOS;
  const std::int32_t conversion_block = current_section().current_block();
  CMNTLC.GFFRST = conversion;
  if (!compile_format_part()) return;
  fix_operand(w_, conversion, 1, CMNTLC.LSTLAB);
  CMNTLC.GFLAST = CMNTLC.LSTPOS;

  const std::int32_t stack_cells = start_format_walk(w_, conversion, conversion_block);
  // Without stack cells there is no walk to end, so this is the one exit after start_format_walk
  // that skips end_format_walk.
  if (stack_cells == 0) {
    fail_at_token(kNoRepeatStack);
    return;
  }

  // A failure in the names falls through instead of returning, so that the walk is still ended
  // with its stack cells.
  if (read_names()) {
    next_format(w_, formatless_, record_, column_, true);
    if (CMNTPM.CMDERR == 0) {
      // The names are passed once more, now that all variables exist; variable_list gets the start
      // of the format part as its end.
      return_to_token(w_, stream_, first_name_);
      while (at_delimiter(kCommaCode)) next_token(w_, stream_);
      variable_list(w_, stream_, format_start_);
      if (!formatless_) column_ = moved_column(column_, CMNTLC.GFPEND);
      fix_operand(w_, conversion, 2, CMNTLC.LSTLAB);
      return_to_token(w_, stream_, after_);
    }
  }
  end_format_walk(w_, stack_cells);
}

// Steps 2 to 4: finds the format part after the names and compiles it.
bool FormatList::compile_format_part() {
  // Names are only skipped here, not checked. They cannot be given formats before the format part
  // behind them is compiled, so both positions are kept for going back.
  first_name_ = CMNSYM.POSITN;
  while (at_name() || at_delimiter(kCommaCode)) next_token(w_, stream_);
  format_start_ = CMNSYM.POSITN;
  if (at_number()) return compile_column_field();
  if (at_delimiter(kOpenCode)) {
    // A parenthesised list names no start column, so after a column-binary field the position is
    // set again from column_.
    if (CMNTLC.LASTCB != 0) emit(w_, Op::FT, {1, column_});
    compile_format_parentheses(w_, stream_, slot_, record_, true);
    if (CMNTPM.CMDERR != 0) return false;
    next_token(w_, stream_);
    after_ = CMNSYM.POSITN;
    return true;
  }
  // Only free-field input may leave out the format. The '*' is consumed, while a '/' or the end
  // stays current for the caller.
  if (free_field_ && (at_delimiter(kAsteriskCode) || at_end() || at_delimiter(kSlashCode))) {
    formatless_ = true;
    if (at_delimiter(kAsteriskCode)) next_token(w_, stream_);
    after_ = CMNSYM.POSITN;
    return true;
  }
  return fail_at_token(kNoFormat);
}

bool FormatList::compile_column_field() {
  if (free_field_) return fail_at_token(kColumnsInFreeField);
  std::int32_t start = 0;
  // The result is kept and not reported: the reader is chosen by the token after the number, and
  // read_column_field reads the start again and reports a bad one itself.
  const bool whole_start = whole_number(start, 1);
  next_token(w_, stream_);
  const bool binary = at_delimiter(kColonCode) && whole_start;
  std::int32_t bits = 0, row = 0;
  if (binary) {
    after_ = read_column_binary_field(w_, stream_, start, bits, row);
  } else {
    // The look-ahead has passed the start column, which read_column_field needs as its current
    // token. The binary reader instead wants the ':' that is current now.
    return_to_token(w_, stream_, format_start_);
    after_ = read_column_field(w_, stream_);
  }
  if (CMNTPM.CMDERR != 0) return false;
  return_to_token(w_, stream_, first_name_);
  // New names are allowed, since variables are created only later in read_names. The count is
  // needed now because the field is divided evenly among them.
  const std::int32_t count = count_variables(w_, stream_, true);
  if (CMNTPM.CMDERR != 0) return false;
  // A reserved word where the names start counts none: the field has no
  // variable to go to, and the stream still stands at that word.
  if (count <= 0) return fail_at_token(kInvalidName);
  const std::int32_t code = CMNTLC.FMTTYP;
  const std::int32_t field_start = CMNTLC.FLDCOL;
  std::int32_t width = CMNTLC.FMTWID, decimals = CMNTLC.FMTDEC, first_row = 0, rows = 0;
  if (binary) {
    rows = bits / count;
    // The 14 rows of "5:3-6:4" on cards give two variables 7 each; three would leave 2 over and
    // are refused. The count is at least 1 here, so the division is defined.
    if (bits % count != 0) return fail_at_token(kRowsNotDivisible);
    // This limit holds for 8-bit columns only: nine full columns for one variable make 72 bits and
    // are refused.
    if (!CMNOBV.COLBIN && rows > kMaxBitsPerVariable) return fail_at_token(kTooManyBits);
    first_row = row;
    decimals = 0;
  } else {
    const std::int64_t end = std::int64_t{field_start} + width - 1;
    width /= count;
    // Multiplying back exposes a remainder. Columns 10-17 for two variables give 4 each and end at
    // 17 again; columns 1-10 for three give 3 each, end at 9 and fail.
    if (std::int64_t{count} * width + field_start - 1 != end) return fail_at_token(kWidthNotMultiple);
    // The width checked is the share of one variable, not that of the whole field; a nonzero
    // result is itself the error number to report.
    const std::int32_t check = kernel::check_format(code, width, decimals, kernel::FormatUse::kInput);
    if (check != 0) return fail_at_token(check);
  }
  emit(w_, Op::FT, {1, field_start});
  column_ = field_start;
  CMNTLC.NXTOPC = kFormatItemBase + code;
  // One item with a repeat count serves all the variables: "10-17 (A)" with two names becomes
  // count 2, width 4. Binary items carry first row and row count in place of width and decimals.
  CMNTLC.NXTOPR[0] = count;
  CMNTLC.NXTOPR[1] = binary ? first_row : width;
  CMNTLC.NXTOPR[2] = binary ? rows : decimals;
  for (std::int32_t k = 3; k < blocks::kEmitOperands; ++k) CMNTLC.NXTOPR[k] = 0;
  emit(w_);
  CMNTLC.LASTCB = binary ? 1 : 0;
  // Closes the format with the same op as the last ')' of a parenthesised list, so the walk meets
  // the same ending in both forms.
  emit(w_, Op::RTPR);
  return CMNTPM.CMDERR == 0;
}

// Step 6: every name of the list gets its format; false after an error.
bool FormatList::read_names() {
  // The format part lies behind the names, so its start position ends this second pass.
  return_to_token(w_, stream_, first_name_);
  while (CMNSYM.POSITN < format_start_) {
    if (at_delimiter(kCommaCode)) {
      next_token(w_, stream_);
      continue;
    }
    if (at_reserved(kAllCode)) {
      DICGNV(cells(w_));
      const std::int32_t entries = CMNDIC.NENTRY;
      if (entries == 0) return fail_at_token(kAllWithoutDictionary);
      // The whole dictionary is claimed as one range before any format is handed out, so a
      // dictionary variable named before or after it is refused as filled twice.
      if (!check_and_append_range(w_, ranges_, kDictionaryArea, 1, entries)) return false;
      for (std::int32_t n = 1; n <= entries; ++n) {
        CMNTLC.CURARE = kDictionaryArea;
        load_variable(w_, n);
        // A continuation entry belongs to the string before it and must not use up a format.
        if (CMNDIC.WIDTH < 0) continue;
        if (!take_existing(kDictionaryArea, n)) return false;
      }
      next_token(w_, stream_);
      continue;
    }
    if (!list_name()) return fail_at_token(kInvalidName);
    const std::string name(token_text());
    if (area_of(name) == kSystemArea) return fail_at_token(kSystemVariableRead);
    const std::int32_t n = find_variable(w_, name);
    if (CMNTPM.CMDERR != 0) return false;
    // find_variable leaves the area of the name in CURARE, which both readers rely on; an entry of
    // 0 means that the name is new.
    if (!(n > 0 ? read_existing(CMNTLC.CURARE, n) : read_new(name))) return false;
  }
  return true;
}

// An existing variable, or a range of them with TO; the stream moves past.
bool FormatList::read_existing(std::int32_t area, std::int32_t first) {
  std::int32_t last = first;
  next_token(w_, stream_);
  if (at_reserved(kToCode)) {
    next_token(w_, stream_);
    if (!list_name()) return fail_at_token(kInvalidName);
    const std::int32_t second = find_variable(w_, token_text());
    if (CMNTPM.CMDERR != 0) return false;
    // The second lookup has replaced CURARE, so it is compared with the area passed in. Entry
    // numbers are only comparable within one area, hence this test before the order test.
    if (CMNTLC.CURARE != area) return fail_at_token(kRangeAcrossAreas);
    if (second == 0) return fail_at_token(kRangeEndUnknown);
    if (second < first) return fail_at_token(kRangeReversed);
    last = second;
    next_token(w_, stream_);
  }
  CMNTLC.CURARE = area;
  load_variable(w_, last);
  // The range must also cover the continuation entries of a long last string: at entry 5 with
  // width 20 it reaches 5 + 3 - 1 = 7.
  const std::int32_t high = last + slots_of_loaded() - 1;
  if (!check_and_append_range(w_, ranges_, area, first, high)) return false;
  for (std::int32_t n = first; n <= last; ++n) {
    CMNTLC.CURARE = area;
    load_variable(w_, n);
    if (CMNDIC.WIDTH < 0) continue;
    if (!take_existing(area, n)) return false;
  }
  return true;
}

// Gives existing variable N of AREA its format and checks the two agree.
bool FormatList::take_existing(std::int32_t area, std::int32_t n) {
  // The format is drawn before the variable is loaded, one per variable and in the order of the
  // names; that order pairs names with items.
  next_format(w_, formatless_, record_, column_, false);
  if (!format_handed_out()) return false;
  CMNTLC.CURARE = area;
  load_variable(w_, n);
  table_line(std::string_view(CMADIC.NAME, 8));
  // Without a format part there is nothing to compare, so strings and numbers are both accepted.
  if (formatless_) return true;
  const std::int32_t code = CMNTLC.FMTTYP;
  const bool string_var = CMNDIC.WIDTH > 0;
  const bool string_fmt = (CMNTFR.ISTEXT[code - 1] & 0xFF) != 0;
  if (!string_var && string_fmt) return fail_at_token(kStringFormatForNumber);
  if (string_var && !string_fmt) return fail_at_token(kNumberFormatForString);
  if (string_var) {
    const std::int32_t per = CMNTFR.WIDMUL[code - 1];
    // WIDMUL is the number of field columns per character. With a value of 2, a field of 16
    // columns fits a string of width 8; 0 leaves the width as it is.
    const std::int32_t width = per != 0 ? CMNTLC.FMTWID / per : CMNTLC.FMTWID;
    if (width != CMNDIC.WIDTH) return fail_at_token(kStringWidthDiffers);
  }
  return true;
}

// Creates NAME with the next format; ENTRY gets its first entry.
bool FormatList::create(std::string_view name, std::int32_t& entry) {
  next_format(w_, formatless_, record_, column_, false);
  if (!format_handed_out()) return false;
  // Kept in locals because the format is put back into CMNTLC after the creation, where table_line
  // reads it.
  const std::int32_t type = CMNTLC.FMTTYP, width = CMNTLC.FMTWID, decimals = CMNTLC.FMTDEC;
  // The creators name the variable after the current token.
  const blocks::CmnSym saved_token = CMNSYM;
  const blocks::CmaSym saved_text = CMASYM;
  // In a TO range the name may be a generated one that is nowhere in the stream, so it is set up
  // as if it had just been read.
  blocks::set_text(CMASYM.TEXT, name);
  CMNSYM.LENGTH = static_cast<std::int32_t>(name.size());
  CMNSYM.TYPE = blocks::kName;
  const std::int32_t print = kernel::print_format_for_input(type, width, decimals);
  if (string_format(type)) {
    new_string_variable(w_);
    entry = CMNTLC.RESULT;
    // The formats of the new string are replaced only if its input format has a different output
    // type; otherwise they stay as new_string_variable set them.
    if (entry != 0 && CMNTFR.OUTTYP[type - 1] != type) {
      const std::int32_t area = CMNTLC.CURARE;
      load_variable(w_, entry);
      CMNDIC.PRTFMT = CMNDIC.WRTFMT = print;
      store_variable(w_, entry, 0);
      CMNTLC.CURARE = area;
    }
  } else {
    // The packed print format is split into its three low bytes, highest first, before the numeric
    // creator is called.
    CMNTLC.NEWFMT[0] = (print >> 16) & 0xFF;
    CMNTLC.NEWFMT[1] = (print >> 8) & 0xFF;
    CMNTLC.NEWFMT[2] = print & 0xFF;
    new_numeric_variable(w_);
    entry = CMNTLC.RESULT;
  }
  // The token is restored before the failure test, so the caller gets its own token back on both
  // paths.
  CMNSYM = saved_token;
  CMASYM = saved_text;
  if (entry == 0 || CMNTPM.CMDERR != 0) return false;
  CMNTLC.FMTTYP = type;
  CMNTLC.FMTWID = width;
  CMNTLC.FMTDEC = decimals;
  table_line(padded(name));
  return true;
}

// A new name, or a TO range of new names; the stream moves past.
bool FormatList::read_new(std::string_view name_view) {
  const std::string name(name_view);
  // Holds the area that find_variable chose for the unknown name, before create and later calls
  // can change CURARE.
  const std::int32_t area = CMNTLC.CURARE;
  std::int32_t first = 0;
  if (!create(name, first)) return false;
  next_token(w_, stream_);
  if (at_reserved(kToCode)) {
    next_token(w_, stream_);
    if (!list_name()) return fail_at_token(kInvalidName);
    const command::NameRange range = command::check_name_range(false, name, token_text());
    if (range.result != 0) return fail_at_token(range.result);
    std::int32_t found = 0;
    const std::vector<std::string> names = new_range_names(w_, area, range, found);
    if (found != 0) return fail_at_token(kNewRangeExists);
    for (const std::string& generated : names) {
      std::int32_t entry = 0;
      if (!create(generated, entry)) return false;
    }
    next_token(w_, stream_);
  }
  // New entries go to the end of the area, so its entry count is the high end and takes in
  // continuation entries. They did not exist when earlier ranges were noted, so no overlap check
  // is needed.
  const std::int32_t last = area_entries(w_, area);
  CMNTLC.CURARE = area;
  return append_range(w_, ranges_, area, first, last);
}

}  // namespace

bool append_range(Workspace w, RangeList& list, std::int32_t area, std::int32_t low, std::int32_t high) {
  // LAST is the final usable cell, and an entry takes three: area, low, high. With next 10 and
  // last 12 it just fits; with last 11 it is refused and nothing is written.
  if (list.last - list.next + 1 < 3) return fail_at_token(kRangeListFull);
  w.set_cell(list.next, area);
  w.set_cell(list.next + 1, low);
  w.set_cell(list.next + 2, high);
  list.next += 3;
  return true;
}

bool check_and_append_range(Workspace w, RangeList& list, std::int32_t area, std::int32_t low,
                            std::int32_t high) {
  for (std::int32_t e = list.first; e + 2 < list.next; e += 3) {
    // Two ranges of one area overlap when each starts no later than the other ends. Against a
    // stored 3 to 5, a new 5 to 7 is refused and 6 to 7 passes.
    if (w.cell(e) == area && high >= w.cell(e + 1) && w.cell(e + 2) >= low) return fail_at_token(kVariableFilledTwice);
  }
  return append_range(w, list, area, low, high);
}

// Has no result of its own: errors show in CMNTPM.CMDERR, and record, column and ranges are
// updated in place.
void compile_format_list(Workspace w, std::int32_t stream, bool no_table, bool no_record, std::int32_t& record,
                         std::int32_t& column, std::int32_t slot, RangeList& ranges, bool free_field) {
  FormatList(w, stream, no_table, no_record, record, column, slot, ranges, free_field).compile();
}

// Looks names up but creates nothing. The result 0 stands both for an error and for no names at
// all, so a caller must look at CMNTPM.CMDERR to tell them apart.
std::int32_t count_variables(Workspace w, std::int32_t stream, bool new_ok) {
  const std::int32_t start = CMNSYM.POSITN;
  std::int32_t count = 0;
  bool ok = true;
  while (ok && (at_name() || at_delimiter(kCommaCode))) {
    if (at_delimiter(kCommaCode)) {
      next_token(w, stream);
      continue;
    }
    if (at_reserved(kAllCode)) {
      DICGNV(cells(w));
      const std::int32_t entries = CMNDIC.NENTRY;
      if (entries == 0) {
        ok = fail_at_token(kCountEmptyDictionary);
        break;
      }
      count += variables_between(w, kDictionaryArea, 1, entries);
      next_token(w, stream);
      continue;
    }
    if (CMNSYM.CODE != 0) break;  // a reserved word ends the names
    const std::string first_name(token_text());
    if (area_of(first_name) == kSystemArea) {
      // Refused when the names are read; counted as one here.
      ++count;
      next_token(w, stream);
      continue;
    }
    const std::int32_t first = find_variable(w, first_name);
    // Taken at once, because the lookup of the name after TO replaces CURARE.
    const std::int32_t area = CMNTLC.CURARE;
    if (CMNTPM.CMDERR != 0) {
      ok = false;
      break;
    }
    next_token(w, stream);
    if (!at_reserved(kToCode)) {
      if (first == 0 && !new_ok) ok = fail_at_token(kCountUnknownName);
      ++count;
      // The token after the name is already current from the look for TO, so reading another here
      // would skip a name.
      continue;
    }
    next_token(w, stream);
    if (!at_name() || CMNSYM.CODE != 0) {
      ok = fail_at_token(kToWithoutName);
      break;
    }
    const std::int32_t second = find_variable(w, token_text());
    if (CMNTPM.CMDERR != 0) {
      ok = false;
      break;
    }
    // The start decides the case: an existing one needs an existing end in the same area and not
    // before it, while a new one needs an end that is new too.
    if (first > 0) {
      if (CMNTLC.CURARE != area) ok = fail_at_token(kCountAcrossAreas);
      else if (second == 0) ok = fail_at_token(kCountEndUnknown);
      else if (second < first) ok = fail_at_token(kCountReversed);
      else count += variables_between(w, area, first, second);
    } else if (!new_ok) {
      ok = fail_at_token(kCountUnknownName);
    } else if (second > 0) {
      ok = fail_at_token(kCountNewStartOldEnd);
    } else {
      // New names have no entries to count, so the number comes from the name range itself, both
      // ends included: first 1 and second 5 give 5.
      const command::NameRange range = command::check_name_range(false, first_name, token_text());
      if (range.result != 0)
        ok = fail_at_token(range.result);
      else
        count += range.second - range.first + 1;
    }
    next_token(w, stream);
  }
  // Reached after errors as well, since the loop is left by break and not by return; the caller
  // finds the stream where it was.
  return_to_token(w, stream, start);
  return ok ? count : 0;
}

}  // namespace zevo::transform
