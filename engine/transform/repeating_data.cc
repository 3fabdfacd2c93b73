// REPEATING DATA: one input record holds several occurrences of a group of
// fields, each of which becomes a case. Compiled into a loop in the current
// section that positions on each occurrence (RERD, SETC, READ), reads its
// fields, hands the case out with ENDC and steps to the next occurrence,
// reading continuation records (and checking their ID) when CONTINUED is
// given.
#include <algorithm>
#include <cstdint>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/format_checks.h"
#include "engine/kernel/listing_display.h"
#include "engine/kernel/text_utilities.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/data_list.h"
#include "engine/transform/format_lists.h"
#include "engine/transform/format_specification.h"
#include "engine/transform/input_program.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/record_structure.h"
#include "engine/transform/section_state.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/variables.h"
#include "zevo/dictionary.h"
#include "zevo/parsing.h"

namespace zevo::transform {
namespace {

// Turns the stored tokens of one command into loop code in a single forward pass: read_options
// collects the options, check_options tests them against each other, and emit_program writes the
// ops, compiling the field list after DATA in the middle of the loop body. Three hidden scratch
// numbers drive the loop. Jumps to places not yet reached are emitted with operand 0 and patched
// once their label exists, so CMNTLC.LSTPOS has to be saved straight after the op it belongs to.
// Errors travel through CMNTPM.CMDERR, which is tested before the options are checked and again
// before code is emitted.
constexpr std::int32_t kGrouped = 3;

// Names are eight characters wide, blank padded, and their order must match Keyword, which counts
// from 1 so that 0 can stand for no match. read_option accepts an equals sign after keywords up to
// kStarts, so the place of a new entry matters.
constexpr char kKeywords[] = "CONTINUEDATA    FILE    ID      LENGTH  OCCURS  STARTS  TABLE   NOTABLE ";
enum Keyword { kContinued = 1, kData, kFile, kId, kLength, kOccurs, kStarts, kTable, kNoTable };

// CKMV's third operand: which option a bad count names.
constexpr std::int32_t kCheckLength = 1, kCheckOccurs = 2, kCheckStarts = 3, kCheckEnd = 4;

bool failed() { return CMNTPM.CMDERR != 0; }
void fail(std::int32_t number, std::int32_t kind = 3) { report_compile_error(number, kind, 3); }

// An option's value: a positive whole constant or a numeric variable.
struct Count {
  bool given = false;
  // Selects which members count: area and cell for a variable, value for a constant.
  bool variable = false;
  std::int32_t area = 0, cell = 0;
  std::int32_t value = 0;
};

class RepeatingData {
 public:
  RepeatingData(Workspace w, std::int32_t stream) : w_(w), stream_(stream) {}
  void compile();

 private:
  void read_options();
  void read_option(std::int32_t keyword);
  bool read_count(Count& count, std::int32_t variable_error, std::int32_t number_error);
  void read_range_end(Count& end, std::int32_t start, std::int32_t variable_error, std::int32_t number_error);
  void read_continued();
  void read_id();
  void check_options();
  void emit_program();
  // Pushes COUNT (LDDV then CKMV with KIND over DROP cells, or LDCN).
  void load_count(const Count& count, std::int32_t drop, std::int32_t kind);
  void assign_count(std::int32_t scratch, const Count& count, std::int32_t kind);
  void assign_constant(std::int32_t scratch, std::int32_t value);
  void record_length_into(std::int32_t scratch) { emit(w_, Op::GLRL, {slot_, kScratchArea, scratch}); }
  void emit_id_check();

  Workspace w_;
  std::int32_t stream_;
  bool seen_[kNoTable + 1] = {};
  Count starts_, starts_end_, occurs_, length_;
  bool continued_ = false;
  // An end of 0 means that no end column was given; the length of the continuation record is then
  // used instead.
  std::int32_t continued_start_ = 1, continued_end_ = 0;
  bool id_ = false;
  std::int32_t id_column_ = 0, id_type_ = 0, id_width_ = 0, id_decimals_ = 0;
  VariableRef id_variable_;
  std::int32_t slot_ = 0;
  bool table_ = true;
  bool data_ = false;
  bool column_binary_ = false;
  std::int32_t one_ = 0;
  std::int32_t entries_at_start_ = 0;
  // In order: the column where the current occurrence starts, the occurrences still to do, and the
  // last column an occurrence may reach. The third is assigned only under CONTINUED.
  std::int32_t s0_ = 0, s1_ = 0, s2_ = 0;
  std::int32_t ckmv_[4] = {};           // CKMV positions patched to L_end
  std::int32_t length_placeholder_ = 0;  // LDCN of the continuation test without LENGTH
  // Position of the GOTO taken on a wrong ID. It stays 0 when no check was emitted, and
  // emit_program then leaves out the landing code as well.
  std::int32_t id_bad_jump_ = 0;
};

void RepeatingData::compile() {
  // Follows the links from CSTOP to 0, so a grouped file type entry is found at any depth of the
  // chain and not just at its head.
  for (std::int32_t e = CMNTPM.CSTOP; e != 0; e = w_.cell(e)) {
    if (w_.cell(e + 1) == kFileTypeEntry && w_.cell(e + 2) == kGrouped) fail(6110, 2);
  }
  one_ = numeric_constant(w_, 1.0);
  DICGNV(cells(w_));
  entries_at_start_ = CMNDIC.NENTRY;
  next_token(w_, stream_);
  read_options();
  // A slot still 0 after the options takes the current input slot, but none below the in-line one.
  // Slots count from 1, hence the index slot_ - 1 below.
  if (slot_ == 0) slot_ = std::max(CMNTPM.INSLOT, blocks::kInlineSlot);
  CMNTPM.INSLOT = slot_;
  column_binary_ = CMNOBV.FMODE[slot_ - 1] == kColumnBinaryMode;
  CMNOBV.COLBIN.set(column_binary_);
  if (!failed()) check_options();
  if (!failed()) emit_program();
  // Only a command that failed while EDMODE is on leaves both flags untouched; a failed one
  // outside EDMODE still sets them.
  if (!failed() || !CMNGLB.EDMODE) {
    CMNTPM.RPDONE = 1;
    CMNOBV.ENDCAS.set(true);
  }
}

void RepeatingData::read_options() {
  while (!at_end()) {
    if (at_delimiter(kSlashCode)) {
      next_token(w_, stream_);
      continue;
    }
    const std::int32_t keyword = at_name() ? kernel::find_abbreviation(token_text(), kKeywords, kNoTable) : 0;
    // A token that is no name is treated like an unknown keyword. Skipping one token keeps the
    // scan moving, so later options are still read.
    if (keyword == 0) {
      fail(6111);
      next_token(w_, stream_);
      continue;
    }
    // DATA ends the options. The stream is left on the first token of the field list, which
    // emit_program reads later.
    if (keyword == kData) {
      data_ = true;
      next_token(w_, stream_);
      if (at_delimiter(kEqualsCode)) next_token(w_, stream_);
      if (at_end()) fail(6141);
      return;
    }
    read_option(keyword);
  }
}

void RepeatingData::read_option(std::int32_t keyword) {
  // TABLE and NOTABLE exclude each other, so either one counts as a repeat of the other.
  const bool again = keyword == kTable || keyword == kNoTable ? seen_[kTable] || seen_[kNoTable] : seen_[keyword];
  seen_[keyword] = true;
  next_token(w_, stream_);
  if (keyword <= kStarts && at_delimiter(kEqualsCode)) next_token(w_, stream_);
  switch (keyword) {
    case kContinued:
      if (again) fail(6112, 2);
      read_continued();
      return;
    case kFile:
      if (again) fail(6116, 2);
      slot_ = input_file_slot(w_, kTextFileKind, kReadAccess, kDataExtension);
      break;
    case kId:
      if (again) fail(6118, 2);
      read_id();
      return;
    case kLength:
      if (again) fail(6119, 2);
      read_count(length_, 6129, 6121);
      break;
    case kOccurs:
      if (again) fail(6120, 2);
      read_count(occurs_, 6124, 6135);
      break;
    case kStarts: {
      if (again) fail(6122, 2);
      if (!read_count(starts_, 6137, 6138)) break;
      next_token(w_, stream_);
      // A variable start passes 0, which turns off the order test in read_range_end because the
      // value is known only when the program runs. With 20-10 the start 20 is passed, and 10 < 20
      // is reported.
      read_range_end(starts_end_, starts_.variable ? 0 : starts_.value, 6139, 6126);
      return;
    }
    case kTable:
    case kNoTable:
      if (again) fail(6123, 2);
      table_ = keyword == kTable;
      return;
    default: break;
  }
  // Reached by options that leave the stream on their last token. CONTINUED, ID, a readable STARTS
  // and the TABLE pair do their own advancing and return earlier; a STARTS that could not be read
  // comes here to skip the bad token.
  next_token(w_, stream_);
}

// The current token as a count; the stream stays on it.
bool RepeatingData::read_count(Count& count, std::int32_t variable_error, std::int32_t number_error) {
  count.given = true;
  if (at_name()) {
    find_target(w_, true);
    if (CMNTLC.RESULT == 0) return false;
    count.area = CMNTLC.CURARE;
    count.cell = CMNTLC.RESULT;
    if (count.area == kSystemArea) {
      fail(variable_error);
      return false;
    }
    load_variable(w_, count.cell);
    // A numeric variable has width 0; any other width means a string, which cannot serve as a
    // count.
    if (CMNDIC.WIDTH != 0) {
      fail(variable_error);
      return false;
    }
    count.variable = true;
    return true;
  }
  if (!whole_number(count.value, 1)) {
    fail(number_error);
    return false;
  }
  return true;
}

// After a start: "- end" or a negative number token (written "1-40"); the
// stream is left on the token after the range.
void RepeatingData::read_range_end(Count& end, std::int32_t start, std::int32_t variable_error,
                                   std::int32_t number_error) {
  // The tokenizer delivers "1-40" as 1 and -40, but "1 - 40" as three tokens. In the joined form
  // the sign is the dash, so it is removed before read_count, which accepts constants from 1 up.
  const bool joined = at_number() && CMNSYM.VALUE < 0;
  if (!joined && !at_delimiter(kMinusCode)) return;
  if (joined) {
    CMNSYM.VALUE = -CMNSYM.VALUE;
  } else {
    next_token(w_, stream_);
    if (!at_name() && !at_number()) {
      fail(number_error);
      return;
    }
  }
  if (at_name()) {
    read_count(end, variable_error, number_error);
  } else if (!read_count(end, variable_error, number_error)) {
    return;
  } else if (start != 0 && end.value < start) {
    fail(6136);
  }
  next_token(w_, stream_);
}

void RepeatingData::read_continued() {
  continued_ = true;
  if (!at_number()) return;  // the token is the next option's
  if (!whole_number(continued_start_, 1)) {
    fail(6113);
    next_token(w_, stream_);
    return;
  }
  next_token(w_, stream_);
  const bool joined = at_number() && CMNSYM.VALUE < 0;
  if (!joined && !at_delimiter(kMinusCode)) return;
  if (!joined) next_token(w_, stream_);
  if (!at_number()) return fail(6114);
  // Covers both spellings: a joined -40 becomes 40, and a number read after a separate dash is
  // unchanged.
  CMNSYM.VALUE = std::abs(CMNSYM.VALUE);
  if (!whole_number(continued_end_, 1)) {
    fail(6114);
  } else if (continued_end_ < continued_start_) {
    fail(6115);
  }
  next_token(w_, stream_);
}

// ID = field variable: the field as a column field or "(format)" /
// "(T column, format)".
void RepeatingData::read_id() {
  id_ = true;
  if (at_delimiter(kOpenCode)) {
    // Without a T item the field begins in column 1; "(T 5, format)" replaces that with 5, and the
    // comma may be left out.
    id_column_ = 1;
    next_token(w_, stream_);
    if (at_name() && token_text() == "T") {
      next_token(w_, stream_);
      if (!whole_number(id_column_, 1)) return fail(6045);
      next_token(w_, stream_);
      if (at_delimiter(kCommaCode)) next_token(w_, stream_);
    }
    bool text = false;
    if (!read_token_format(true, false, text)) return;
    id_type_ = CMNTLC.FMTTYP;
    id_width_ = CMNTLC.FMTWID;
    id_decimals_ = CMNTLC.FMTDEC;
    next_token(w_, stream_);
    if (!at_delimiter(kCloseCode)) return fail(6065, 2);
    next_token(w_, stream_);
  } else if (at_number()) {
    read_column_field(w_, stream_);
    if (failed()) return;
    id_column_ = CMNTLC.FLDCOL;
    id_type_ = CMNTLC.FMTTYP;
    id_width_ = CMNTLC.FMTWID;
    id_decimals_ = CMNTLC.FMTDEC;
  } else {
    return fail(6160, 2);
  }
  if (const std::int32_t check = kernel::check_format(id_type_, id_width_, id_decimals_, kernel::FormatUse::kInput);
      check != 0)
    return fail(check);
  if (at_delimiter(kEqualsCode)) next_token(w_, stream_);
  find_target(w_, true);
  if (CMNTLC.RESULT == 0) return;
  id_variable_ = {CMNTLC.CURARE, CMNTLC.RESULT, 0};
  // Type 2 spends two record columns on each character, so a field 8 wide needs a string variable
  // of width 4. Numeric formats need width 0, and the comparison below demands an exact match.
  const std::int32_t id_width = string_format(id_type_) ? (id_type_ == 2 ? id_width_ / 2 : id_width_) : 0;
  if (id_variable_.area == kSystemArea) return fail(6133);
  load_variable(w_, id_variable_.cell);
  if (CMNDIC.WIDTH != id_width) return fail(6133);
  id_variable_.width = id_width;
  next_token(w_, stream_);
}

void RepeatingData::check_options() {
  if (!data_) fail(6140, 2);
  if (!starts_.given || !occurs_.given) fail(6125, 2);
  if (id_ && !continued_) {
    fail(6127, 2);
    // Cleared as well as reported, because emit_program places the ID check only in the branch
    // that reads a continuation record.
    id_ = false;
  }
  if (starts_end_.given && !continued_) {
    fail(6132, 2);
    starts_end_ = {};
  }
}

void RepeatingData::load_count(const Count& count, std::int32_t drop, std::int32_t kind) {
  if (count.variable) {
    emit(w_, Op::LDDV, {count.area, count.cell});
    // Operand 1 is the exit of the loop, patched at the end of emit_program. One position is kept
    // per kind, so a second variable loaded with the same kind would lose the first one's patch.
    emit(w_, Op::CKMV, {0, drop, kind});
    ckmv_[kind - 1] = CMNTLC.LSTPOS;
  } else {
    emit(w_, Op::LDCN, {numeric_constant(w_, count.value)});
  }
}

void RepeatingData::assign_count(std::int32_t scratch, const Count& count, std::int32_t kind) {
  emit(w_, Op::LDDA, {kScratchArea, scratch});
  // Two cells are on the stack when the check runs: the address of the scratch number and the
  // value just loaded.
  load_count(count, 2, kind);
  emit(w_, Op::ASGN);
}

void RepeatingData::assign_constant(std::int32_t scratch, std::int32_t value) {
  emit(w_, Op::LDDA, {kScratchArea, scratch});
  emit(w_, Op::LDCN, {numeric_constant(w_, value)});
  emit(w_, Op::ASGN);
}

// Reads the ID field of the record just fetched into a hidden variable and compares it with the
// user's variable. Equal values jump over INVC; different ones run it and leave the loop through
// id_bad_jump_, whose target emit_program fills in. If no hidden variable could be made, nothing
// is emitted.
void RepeatingData::emit_id_check() {
  const std::int32_t id = new_hidden_variable(w_, id_type_, id_width_, id_decimals_);
  if (id == 0) return;
  const VariableRef read{kScratchArea, id, id_variable_.width};
  emit_field_read(w_, id_column_, id_type_, id_width_, id_decimals_, read, column_binary_);
  emit_not_equal(w_, read, id_variable_);
  emit(w_, Op::LGCL);
  emit(w_, Op::CNGO, {0, 0});
  const std::int32_t ok = CMNTLC.LSTPOS;
  emit(w_, Op::INVC, {id_variable_.area, id_variable_.cell, kScratchArea, id, id_type_, id_width_, id_decimals_});
  emit(w_, Op::GOTO, {0});
  id_bad_jump_ = CMNTLC.LSTPOS;
  emit_jump_target(w_);
  fix_operand(w_, ok, 2, CMNTLC.LSTLAB);
}

void RepeatingData::emit_program() {
  // Room for three cells per token of the stream, and at least three. The block is only needed
  // while the field list compiles, so each later exit has to release it.
  const std::int32_t ranges_cells = 3 * std::max(SSIZE(cells(w_), &stream_), 1);
  const std::int32_t block = memory::allocate_exactly(w_, 4, ranges_cells, 4);
  if (block == 0) return fail(6134, 2);
  RangeList ranges{block, block, block + ranges_cells - 1};

  initialisation_list(w_, std::max(1, CMNTPM.RTFRST), entries_at_start_);
  s0_ = new_hidden_number(w_);
  s1_ = new_hidden_number(w_);
  s2_ = new_hidden_number(w_);
  if (failed()) {
    memory::release(w_, block, 4, 4, ranges_cells);
    return;
  }
  assign_count(s0_, starts_, kCheckStarts);
  assign_count(s1_, occurs_, kCheckOccurs);
  if (continued_) {
    if (starts_end_.given)
      assign_count(s2_, starts_end_, kCheckEnd);
    else
      record_length_into(s2_);
  }
  emit_jump_target(w_);
  const std::int32_t top = CMNTLC.LSTLAB;
  // Tests whether the occurrence would end past the last usable column, as s0 - 1 + length > s2.
  // With length 10 and limit 80, a start of 71 gives 80 and stays on this record, while 72 gives
  // 81 and reads the next one.
  if (continued_) {
    emit(w_, Op::LDDV, {kScratchArea, s0_});
    emit(w_, Op::LDCN, {one_});
    emit(w_, Op::SUB);
    if (length_.given) {
      if (length_.variable)
        emit(w_, Op::LDDV, {length_.area, length_.cell});
      else
        emit(w_, Op::LDCN, {numeric_constant(w_, length_.value)});
    } else {
      // The length is the extent of the field list, which has not been compiled yet. The constant
      // 1 holds the place until the real width is patched in after ENDC.
      emit(w_, Op::LDCN, {one_});
      length_placeholder_ = CMNTLC.LSTPOS;
    }
    emit(w_, Op::ADD);
    emit(w_, Op::LDDV, {kScratchArea, s2_});
    emit(w_, Op::GT);
    emit(w_, Op::LGCL);
    emit(w_, Op::CNGO, {0, 0});
    const std::int32_t fits = CMNTLC.LSTPOS;
    emit(w_, Op::RDNE, {slot_});
    if (id_) emit_id_check();
    // Must follow RDNE and the ID check: s0 and s2 now describe the new record, whose length can
    // differ from that of the one before.
    assign_constant(s0_, continued_start_);
    if (continued_end_ != 0)
      assign_constant(s2_, continued_end_);
    else
      record_length_into(s2_);
    emit_jump_target(w_);
    fix_operand(w_, fits, 2, CMNTLC.LSTLAB);
  }
  emit(w_, Op::RERD, {slot_});
  emit(w_, Op::LDDV, {kScratchArea, s0_});
  emit(w_, Op::SETC, {slot_, column_binary_ ? 1 : 0});
  emit(w_, Op::READ, {slot_});
  // The step to the next occurrence holds three cells at once: the address of s0, its value and
  // the length.
  need_stack(3);

  if (table_) write_read_table_heading("This command will read the following from ", slot_,
                                       "Variable   Start     End         Format");
  std::int32_t record = 0, column = 1;
  while (!at_end() && !failed()) {
    if (at_delimiter(kSlashCode)) {
      fail(6128);
      break;
    }
    if (at_delimiter(kCommaCode)) {
      next_token(w_, stream_);
      continue;
    }
    if (!at_name()) {
      fail(6130);
      break;
    }
    compile_format_list(w_, stream_, !table_, true, record, column, slot_, ranges, false);
    // An occurrence has to lie within one record; this catches a format list that moved to another
    // record without the slash refused above.
    if (!failed() && record != 0) fail(6131, 2);
  }
  if (table_) kernel::display_line(3, 1, "", 0);
  memory::release(w_, block, 4, 4, ranges_cells);
  if (failed()) return;

  emit(w_, Op::ENDC);
  emit_jump_target(w_);
  // The column counter begins at 1 and ends one past the fields, so a final 6 gives width 5. The
  // minimum of 1 makes the start column advance even when the list covers no columns.
  const std::int32_t width = std::max(column - 1, 1);
  emit(w_, Op::LDDA, {kScratchArea, s0_});
  emit(w_, Op::LDDV, {kScratchArea, s0_});
  if (length_.given) {
    // Three cells here, since the address and the value of s0 already lie below the length.
    load_count(length_, 3, kCheckLength);
  } else {
    const std::int32_t constant = numeric_constant(w_, width);
    emit(w_, Op::LDCN, {constant});
    if (length_placeholder_ != 0) fix_operand(w_, length_placeholder_, 1, constant);
  }
  emit(w_, Op::ADD);
  emit(w_, Op::ASGN);
  emit(w_, Op::LDDA, {kScratchArea, s1_});
  emit(w_, Op::LDDV, {kScratchArea, s1_});
  emit(w_, Op::LDCN, {one_});
  emit(w_, Op::SUB);
  emit(w_, Op::ASGN);
  // The count is lowered before the test, so OCCURS 3 passes through 2, 1 and 0 and yields three
  // cases. A false comparison takes operand 2 of CNGO back to the top.
  emit(w_, Op::LDDV, {kScratchArea, s1_});
  emit(w_, Op::LDCN, {numeric_constant(w_, 0.0)});
  emit(w_, Op::EQ);
  emit(w_, Op::LGCL);
  emit(w_, Op::CNGO, {0, 0});
  fix_operand(w_, CMNTLC.LSTPOS, 2, top);
  if (id_bad_jump_ != 0) {
    // The normal end jumps over the landing place of a wrong ID, where the record is set up again
    // at column 1 instead of at an occurrence.
    emit(w_, Op::GOTO, {0});
    const std::int32_t after = CMNTLC.LSTPOS;
    emit_jump_target(w_);
    fix_operand(w_, id_bad_jump_, 1, CMNTLC.LSTLAB);
    emit(w_, Op::RERD, {slot_});
    emit(w_, Op::LDCN, {one_});
    emit(w_, Op::SETC, {slot_, column_binary_ ? 1 : 0});
    emit_jump_target(w_);
    fix_operand(w_, after, 1, CMNTLC.LSTLAB);
  }
  emit_jump_target(w_);
  // Failed count checks leave past everything, including the ID landing code. Constant counts
  // emitted no check and have position 0.
  for (const std::int32_t check : ckmv_)
    if (check != 0) fix_operand(w_, check, 1, CMNTLC.LSTLAB);
}

}  // namespace

// A fresh object for each command, so saved patch positions start at 0.
void compile_repeating_data(Workspace w, std::int32_t stream, std::int32_t) { RepeatingData(w, stream).compile(); }

}  // namespace zevo::transform
