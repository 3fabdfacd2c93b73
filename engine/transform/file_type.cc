// FILE TYPE ... END FILE TYPE over a file whose records are of several
// types, with a RECORD TYPE block per type. FILE TYPE pushes the structure's
// entry on the control-structure stack and emits the record loop's head;
// each RECORD TYPE closes the previous block and emits the record-ID test,
// the case-ID read and the checks of its file type (MIXED, GROUPED,
// NESTED); END FILE TYPE emits the handling of unknown records, patches the
// pending jumps, pops the entry and makes End Case current.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/format_checks.h"
#include "engine/kernel/text_utilities.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/format_lists.h"
#include "engine/transform/input_program.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/record_structure.h"
#include "engine/transform/section_state.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/variables.h"
#include "zevo/dictionary.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kMixed = 1, kNested = 2, kGrouped = 3;
// These values equal the position of the word in the value lists less one: in NOWARN, WARN, CASE
// the third word gives 2, which is kCase. Reordering either side changes what a written value
// means.
constexpr std::int32_t kNoWarn = 0, kWarn = 1, kCase = 2;
// A pending jump item holds the link to the next item, the position of the GOTO to patch, and a
// cell set to zero. Allocation and release must both use this size.
constexpr std::int32_t kPendingJumpCells = 3;
constexpr std::int32_t kAhex = 2;

bool failed() { return CMNTPM.CMDERR != 0; }
bool interactive() { return static_cast<bool>(CMNGLB.EDMODE); }
// Interactively an error abandons the command. In batch this stays false, so compilation goes on
// after an error and the later steps must cope with corrected or absent settings.
bool rolled_back() { return interactive() && failed(); }
void fail(std::int32_t number, std::int32_t kind = 3, std::int32_t level = 3) {
  report_compile_error(number, kind, level);
}

// A format is packed as type, width and decimals, with eight bits each for the last two. F8.2 has
// type 5, so its word is 5 * 65536 + 8 * 256 + 2 = 329730, and the three functions give back 5, 8
// and 2.
std::int32_t type_of(std::int32_t format) { return format >> 16; }
std::int32_t width_of(std::int32_t format) { return (format >> 8) & 0xFF; }
std::int32_t decimals_of(std::int32_t format) { return format & 0xFF; }
// The width in characters, with 0 standing for a numeric variable. AHEX spends two hexadecimal
// digits on each character, so AHEX8 gives 4 where A8 gives 8.
std::int32_t string_width(std::int32_t format) {
  if (!string_format(type_of(format))) return 0;
  return type_of(format) == kAhex ? width_of(format) / 2 : width_of(format);
}

// The FILE TYPE entry's fields (field F is cell F + 2 of the entry).
class Entry {
 public:
  Entry(Workspace w, std::int32_t entry) : w_(w), entry_(entry) {}
  // The offset is F + 1 because cell 0 of an entry links to the entry below it on the stack and
  // cell 1 holds the entry's kind. Field 1 is therefore at offset 2.
  std::int32_t get(std::int32_t f) const { return w_.cell(entry_ + f + 1); }
  void set(std::int32_t f, std::int32_t v) const { w_.set_cell(entry_ + f + 1, v); }
  std::int32_t at(std::int32_t f) const { return entry_ + f + 1; }
  std::int32_t address() const { return entry_; }

  std::int32_t file_type() const { return get(1); }
  std::int32_t record_format() const { return get(2); }
  VariableRef record_id() const { return {get(5), get(4), string_width(get(2))}; }
  // The ID of the record just read, held in a hidden variable by NESTED and GROUPED files. It
  // reaches record_id() after the checks, so a case ended in between still carries its own record
  // ID.
  VariableRef current_record_id() const { return {get(33), get(32), string_width(get(2))}; }
  // Field 8 receives a cell when emit_program creates a case-ID variable, which it does not do for
  // MIXED files.
  bool has_case_id() const { return get(8) != 0; }
  VariableRef case_id() const { return {get(9), get(8), string_width(get(6))}; }
  VariableRef record_case_id() const { return {get(22), get(21), string_width(get(6))}; }

  // Pushes ITEM, holding the GOTO at POSITION, on the list whose head is
  // field F.
  // Without an item (a failed command's block) the GOTO stays unpatched.
  void push_jump(std::int32_t f, std::int32_t item, std::int32_t position) const {
    if (item == 0) return;
    // The old head must be stored as the link before the head is replaced, or the item would point
    // to itself and the walk in compile_end_file_type would not end.
    w_.set_cell(item, get(f));
    w_.set_cell(item + 1, position);
    w_.set_cell(item + 2, 0);
    set(f, item);
  }

 private:
  mutable Workspace w_;
  std::int32_t entry_;
};

// Walks from the top of the stack down, so the innermost FILE TYPE is found even when other
// structures were opened inside it. A link of 0 marks the bottom.
std::int32_t find_file_type_entry(Workspace w) {
  for (std::int32_t e = CMNTPM.CSTOP; e != 0; e = w.cell(e))
    if (w.cell(e + 1) == kFileTypeEntry) return e;
  return 0;
}

// The value of a keyword from VALUES (8-character entries); 0 none.
std::int32_t value_index(const char* values, std::int32_t n) {
  return at_name() ? kernel::find_abbreviation(token_text(), values, n) : 0;
}

// A new variable NAME of format TYPE WIDTH.DECIMALS (string for A and AHEX).
VariableRef new_id_variable(Workspace w, std::string_view name, std::int32_t type, std::int32_t width,
                            std::int32_t decimals) {
  // The variable is created through the compiler's current token, so NAME is put there for the
  // call. The real token is saved and restored, since the caller has not asked for it to change.
  const blocks::CmnSym saved_token = CMNSYM;
  const blocks::CmaSym saved_text = CMASYM;
  blocks::set_text(CMASYM.TEXT, std::string(name));
  CMNSYM.LENGTH = static_cast<std::int32_t>(name.size());
  CMNSYM.TYPE = blocks::kName;
  const bool text = string_format(type);
  const std::int32_t saved_format[3] = {CMNTLC.NEWFMT[0], CMNTLC.NEWFMT[1], CMNTLC.NEWFMT[2]};
  CMNTLC.FMTTYP = type;
  CMNTLC.FMTWID = width;
  CMNTLC.FMTDEC = decimals;
  if (text) {
    new_string_variable(w);
  } else {
    // The numeric path takes its format from NEWFMT, which is lent to this one variable and put
    // back straight after the call.
    CMNTLC.NEWFMT[0] = type;
    CMNTLC.NEWFMT[1] = width;
    CMNTLC.NEWFMT[2] = decimals;
    new_numeric_variable(w);
    std::copy(std::begin(saved_format), std::end(saved_format), CMNTLC.NEWFMT);
  }
  CMNSYM = saved_token;
  CMASYM = saved_text;
  // The reference carries the width in characters, so AHEX is halved here just as in string_width.
  // A result whose cell is 0 tells the caller that no variable was made.
  const std::int32_t w8 = type == kAhex ? width / 2 : width;
  return {CMNTLC.CURARE, CMNTLC.RESULT, text ? w8 : 0};
}

// ---- FILE TYPE ----

struct IdField {
  // A format of 0 means that no field was read successfully. For the record ID, emit_program then
  // falls back on the default format, with the column staying at 1.
  bool given = false;
  std::string name;
  std::int32_t column = 1, format = 0;
};

// Compiles one FILE TYPE command. parse collects the settings, check reports conflicts and
// replaces them with usable values, and emit_program writes both the code and the stack entry that
// later RECORD TYPE and END FILE TYPE commands work from.
class FileType {
 public:
  FileType(Workspace w, std::int32_t stream) : w_(w), stream_(stream) {}
  void compile();

 private:
  void parse();
  void read_id_field(IdField& field, std::int32_t invalid, std::int32_t exists, std::int32_t no_column);
  std::int32_t read_value(const char* values, std::int32_t n, std::int32_t error);
  void check();
  void emit_program(const Entry& entry);
  void record_head(const Entry& entry, const VariableRef& target);

  Workspace w_;
  std::int32_t stream_;
  std::int32_t type_ = 0;
  IdField record_, case_;
  bool file_given_ = false;
  std::int32_t slot_ = 0;
  std::int32_t duplicate_ = kNoWarn, missing_ = kNoWarn, wild_ = kNoWarn, ordered_ = 0;
  bool duplicate_given_ = false, missing_given_ = false, wild_given_ = false, ordered_given_ = false;
};

void FileType::compile() {
  parse();
  check();
  // Without a usable FILE subcommand the current input slot is taken, but not one below the inline
  // slot.
  if (slot_ == 0) slot_ = std::max(CMNTPM.INSLOT, blocks::kInlineSlot);
  if (rolled_back()) return;
  const std::int32_t address = push_structure(w_, kFileTypeCells, kFileTypeEntry);
  if (address == 0) return;
  const Entry entry(w_, address);
  emit_program(entry);
  // An error while emitting takes the new entry off again by unwinding to the entry beneath it, so
  // no half-built FILE TYPE stays open.
  if (rolled_back()) {
    unwind_structures(w_, w_.cell(address));
    return;
  }
  // These three are changed after the last point of return, so a command that is abandoned leaves
  // them as they were.
  CMNOBV.ENDCAS.set(true);
  CMNTPM.INSLOT = slot_;
  CMNTPM.RPDONE = 0;
}

// Gives the value's position less one. An unknown value is reported and then counts as 0, and its
// token is consumed either way so that parse moves on.
std::int32_t FileType::read_value(const char* values, std::int32_t n, std::int32_t error) {
  const std::int32_t v = value_index(values, n);
  if (v == 0) fail(error);
  next_token(w_, stream_);
  return std::max(v - 1, 0);
}

void FileType::parse() {
  // Entries are eight characters wide, hence DUPLICAT with no blank after it. The case labels
  // below are positions in this string, and kTakesValue is indexed by the same numbers with
  // element 0 for no keyword; all three must change together.
  constexpr char kKeywords[] = "CASE    FILE    DUPLICATGROUPED NESTED  ORDERED RECORD  MIXED   MISSING WILD    ";
  constexpr bool kTakesValue[] = {false, true, true, true, false, false, true, true, false, true, true};
  bool skipping = false;
  next_token(w_, stream_);
  while (!at_end()) {
    if (at_delimiter(kSlashCode)) {
      next_token(w_, stream_);
      continue;
    }
    const std::int32_t keyword = at_name() ? kernel::find_abbreviation(token_text(), kKeywords, 10) : 0;
    // After an unknown keyword or a refused ID field, tokens are passed over silently until the
    // next known keyword, so one mistake gives one message and not one for each token.
    if (skipping && keyword == 0) {
      next_token(w_, stream_);
      continue;
    }
    skipping = false;
    next_token(w_, stream_);
    if (keyword != 0 && kTakesValue[keyword] && at_delimiter(kEqualsCode)) next_token(w_, stream_);
    switch (keyword) {
      case 4:
      case 5:
      case 8:
        if (type_ != 0) fail(6008);
        // A second file type is reported, and the later one is kept.
        type_ = keyword == 8 ? kMixed : keyword == 5 ? kNested : kGrouped;
        break;
      case 2:
        if (file_given_) fail(6004, 2);
        file_given_ = true;
        slot_ = input_file_slot(w_, kTextFileKind, kReadAccess, kDataExtension);
        // Slots count from 1 and FMODE from 0. Slot 0 means that no file was obtained, and it must
        // not be used as an index.
        if (slot_ != 0 && CMNOBV.FMODE[slot_ - 1] == kColumnBinaryMode) fail(6013);
        next_token(w_, stream_);
        break;
      case 7:
        if (record_.given) fail(6021, 2);
        read_id_field(record_, 6029, 6027, 6034);
        // A refused field can leave the stream on the token that was refused, so the rest of it is
        // passed over.
        if (failed()) skipping = true;
        break;
      case 1:
        if (case_.given) fail(6003, 2);
        read_id_field(case_, 6026, 6025, 6030);
        if (failed()) skipping = true;
        break;
      case 3:
        if (duplicate_given_) fail(6007, 2);
        duplicate_given_ = true;
        duplicate_ = read_value("NOWARN  WARN    CASE    ", 3, 6023);
        break;
      case 9:
        if (missing_given_) fail(6017, 2, 2);
        missing_given_ = true;
        missing_ = read_value("NOWARN  WARN    ", 2, 6024);
        break;
      case 10:
        if (wild_given_) fail(6016, 2, 2);
        wild_given_ = true;
        wild_ = read_value("NOWARN  WARN    ", 2, 6020);
        break;
      case 6:
        if (ordered_given_) fail(6002, 2);
        ordered_given_ = true;
        // YES comes first and gives 0, so 0 means that order is checked and 1 that it is not. An
        // ORDERED left out also keeps 0, and grouped_checks tests for exactly that.
        ordered_ = read_value("YES     NO      ", 2, 6033);
        break;
      default:
        fail(6001);
        skipping = true;
        break;
    }
  }
}

// [name] start[-end][(format)]; the stream is left after the field.
void FileType::read_id_field(IdField& field, std::int32_t invalid, std::int32_t exists, std::int32_t no_column) {
  field.given = true;
  if (at_name()) {
    field.name = std::string(token_text());
    std::int32_t len = static_cast<std::int32_t>(field.name.size());
    const std::int32_t kind = DIVART(&len, field.name.data(), len);
    if (kind != 0 && kind != 1) return fail(invalid);
    // The name must be new because emit_program later creates a variable with it.
    if (find_variable(w_, field.name) != 0) return fail(exists);
    next_token(w_, stream_);
  }
  if (!at_number()) return fail(no_column);
  read_column_field(w_, stream_);
  if (failed()) return;
  // A nonzero result is itself the message number to report.
  if (const std::int32_t check = kernel::check_format(CMNTLC.FMTTYP, CMNTLC.FMTWID, CMNTLC.FMTDEC,
                                                        kernel::FormatUse::kInput);
      check != 0)
    return fail(check);
  // Stored last, so a refused field keeps column 1 and format 0.
  field.column = CMNTLC.FLDCOL;
  field.format = format_word(CMNTLC.FMTTYP, CMNTLC.FMTWID, CMNTLC.FMTDEC);
}

void FileType::check() {
  if (type_ == 0) {
    fail(6010, 2);
    // A missing type is treated as MIXED and the remaining checks are passed over. A case ID may
    // therefore still be present, which is why emit_program tests the type as well before using
    // it.
    type_ = kMixed;
    return;
  }
  if (type_ == kMixed) {
    if (case_.given) {
      fail(6011, 2);
      case_ = {};
    }
    if (!record_.given) fail(6012, 2);
    if (ordered_given_) {
      fail(6006, 2);
      ordered_given_ = false;
      ordered_ = 0;
    }
    if (duplicate_given_ || missing_given_) {
      fail(6015, 2, 2);
      duplicate_given_ = missing_given_ = false;
      duplicate_ = missing_ = kNoWarn;
    }
  } else if (type_ == kNested) {
    if (!record_.given) fail(6014, 2);
    if (ordered_given_) {
      fail(6028, 2);
      ordered_given_ = false;
    }
  } else {
    if (!record_.given) fail(6018, 2);
    if (!case_.given) fail(6019, 2);
    if (duplicate_ == kCase) {
      fail(6031, 2);
      // duplicate_given_ stays true, so the GROUPED default of WARN does not replace this NOWARN
      // later.
      duplicate_ = kNoWarn;
    }
  }
}

// Loop head: read a record, its record ID into TARGET, and leave the
// record pending for the DATA LIST of its type.
void FileType::record_head(const Entry& entry, const VariableRef& target) {
  emit_jump_target(w_);
  // The label of the loop head is kept in field 14, the target of the GOTO with which END FILE
  // TYPE closes the loop.
  entry.set(14, CMNTLC.LSTLAB);
  emit(w_, Op::READ, {slot_});
  const std::int32_t format = entry.record_format();
  emit_field_read(w_, entry.get(3), type_of(format), width_of(format), decimals_of(format), target, false);
  emit(w_, Op::RERD, {slot_});
}

void FileType::emit_program(const Entry& entry) {
  const std::int32_t default_format = format_word(CMNSYS.DEFFMT[0], CMNSYS.DEFFMT[1], CMNSYS.DEFFMT[2]);
  const std::int32_t record_format = record_.given && record_.format != 0 ? record_.format : default_format;
  entry.set(1, type_);
  entry.set(2, record_format);
  entry.set(3, record_.column);
  const VariableRef record_id =
      new_id_variable(w_, record_.name.empty() ? "####RECD" : record_.name, type_of(record_format),
                      width_of(record_format), decimals_of(record_format));
  // Without a variable there is nowhere to read the record ID into, so no loop is emitted.
  if (record_id.cell == 0) return;
  entry.set(4, record_id.cell);
  entry.set(5, record_id.area);
  VariableRef case_id;
  if (case_.given && type_ != kMixed) {
    case_id = new_id_variable(w_, case_.name.empty() ? "####CASE" : case_.name, type_of(case_.format),
                              width_of(case_.format), decimals_of(case_.format));
    if (case_id.cell == 0) return;
    entry.set(6, case_.format);
    entry.set(7, case_.column);
    entry.set(8, case_id.cell);
    entry.set(9, case_id.area);
  }
  // SPREAD=YES is the setting each RECORD TYPE starts from.
  entry.set(19, 1);
  entry.set(20, case_.given ? 0 : 1);
  entry.set(23, string_format(type_of(case_.format)) ? 1 : 0);
  entry.set(34, string_format(type_of(record_format)) ? 1 : 0);
  const std::int32_t one = numeric_constant(w_, 1.0);
  numeric_constant(w_, 0.0);
  // Settings not given depend on the type: GROUPED warns about duplicate, wild and missing
  // records, while NESTED does not. NESTED also forces ordered_ to 1, since the order of its
  // levels is judged by nested_checks.
  if (type_ == kGrouped) {
    if (!duplicate_given_) duplicate_ = kWarn;
    if (!wild_given_) wild_ = kWarn;
    if (!missing_given_) missing_ = kWarn;
  } else if (type_ == kNested) {
    if (!duplicate_given_) duplicate_ = kNoWarn;
    if (!wild_given_) wild_ = kNoWarn;
    ordered_ = 1;
  }
  entry.set(10, wild_);
  entry.set(17, missing_);
  entry.set(18, duplicate_);
  entry.set(27, ordered_);

  // The cell goes in one field and the area in the next, which is the layout that record_case_id()
  // reads from 21 and 22 and current_record_id() from 32 and 33.
  auto hidden_id = [&](std::int32_t format, std::int32_t cell_field) {
    const std::int32_t cell = new_hidden_variable(w_, type_of(format), width_of(format), decimals_of(format));
    entry.set(cell_field, cell);
    entry.set(cell_field + 1, kScratchArea);
  };
  // A flag that starts each pass at 1, meaning that no record has yet given the case its ID.
  // compare_case_ids tests it and sets it to zero.
  auto first_case_flag = [&] {
    const std::int32_t flag = new_hidden_number(w_);
    entry.set(26, flag);
    SectionVisit visit(blocks::kPassInitSection);
    need_stack(2);
    emit(w_, Op::LDDA, {kScratchArea, flag});
    emit(w_, Op::LDCN, {one});
    emit(w_, Op::ASGN);
  };
  auto retain = [&](const VariableRef& v) {
    if (v.area == kDictionaryArea) initialisation_list(w_, v.cell, v.cell);
  };
  // Field 24 holds the number of the RECORD TYPE last taken in the case. It is zeroed with the
  // other variables initialised for a case, so 0 means that no record has been taken yet.
  auto progress_variable = [&] {
    const std::int32_t progress = new_hidden_number(w_);
    entry.set(24, progress);
    SectionVisit visit(blocks::kInitListSection);
    emit(w_, Op::SETZ, {kScratchArea, progress});
  };
  // End File: a case that took records when the input ended.
  auto pending_case_at_end = [&](bool warn) {
    SectionVisit visit(blocks::kEndFileSection);
    need_stack(2);
    emit(w_, Op::LDDV, {kScratchArea, entry.get(24)});
    emit(w_, Op::LDCN, {numeric_constant(w_, 0.0)});
    emit(w_, Op::NE);
    emit(w_, Op::LGCL);
    // The jump is emitted with target 0 because its destination is not known yet; fix_operand
    // fills in operand 2 below. It is taken when progress is 0, so an input that ends between
    // cases does nothing here.
    emit(w_, Op::CNGO, {0, 0});
    const std::int32_t jump = CMNTLC.LSTPOS;
    if (warn)
      emit(w_, Op::PRER, {522, 1, 2});
    else
      emit(w_, Op::ENDC);
    emit_jump_target(w_);
    fix_operand(w_, jump, 2, CMNTLC.LSTLAB);
  };

  // A MIXED file has no levels or case changes to compare, so the ID is read straight into its
  // final variable and no hidden copies, flags or end-of-file code are needed.
  if (type_ == kMixed) {
    record_head(entry, record_id);
    return;
  }
  if (type_ == kNested) {
    if (entry.has_case_id()) {
      hidden_id(case_.format, 21);
      retain(case_id);
      first_case_flag();
    }
    retain(record_id);
    hidden_id(record_format, 32);
    record_head(entry, entry.current_record_id());
    progress_variable();
    // With WARN an unfinished case at the end of input gives message 522; with CASE it is ended as
    // a case. NOWARN emits nothing.
    if (duplicate_ != kNoWarn) pending_case_at_end(duplicate_ == kWarn);
    return;
  }
  hidden_id(case_.format, 21);
  hidden_id(record_format, 32);
  record_head(entry, entry.current_record_id());
  progress_variable();
  // A GROUPED case is ended by the arrival of a record with another case ID. The last case has no
  // such successor, so the end of the file must end it.
  pending_case_at_end(false);
  first_case_flag();
  retain(case_id);
  SectionVisit visit(blocks::kInitListSection);
  // compare_case_ids sets the case ID for the first record alone. When a new ID ends a case, this
  // copy gives the next case the ID of the record that is already waiting.
  emit_copy(w_, entry.case_id(), entry.record_case_id());
}

// ---- RECORD TYPE ----

class RecordType {
 public:
  RecordType(Workspace w, std::int32_t stream, const Entry& entry) : w_(w), stream_(stream), entry_(entry) {}
  void compile();

 private:
  void read_values();
  void read_subcommands();
  void check();
  bool take_items();
  void emit_block();
  void emit_mixed();
  void emit_grouped();
  void emit_nested();
  void emit_skips() {
    // Zero tells the next command that this block needs no DATA LIST.
    entry_.set(15, 0);
    // SKIP=0 passes over the record too: without a read the loop head would
    // take the same record again without end.
    for (std::int32_t k = 0; k < std::max(skip_, 1); ++k) emit(w_, Op::RDNE, {slot_});
  }
  void close_previous();
  void record_id_test(const VariableRef& id);
  void read_case_id();
  void compare_case_ids(std::int32_t& first_done, std::int32_t& same);
  void grouped_case_change();
  void grouped_checks();
  void nested_case_id_check();
  void nested_checks();
  void record_check(Op op, std::int32_t section_mark = 0);
  std::int32_t new_seen_flag(std::int32_t section);
  // Emits a jump taken when the value on the stack equals VALUE and returns its position for later
  // patching. The target is operand 2 of a CNGO but operand 1 of a GOTO, so the two kinds must be
  // patched differently.
  void jump_if(std::int32_t value, std::int32_t& position) {
    emit(w_, Op::LGCL);
    emit(w_, Op::CNGO, {value, 0});
    position = CMNTLC.LSTPOS;
  }
  void target_for(std::int32_t position) {
    emit_jump_target(w_);
    fix_operand(w_, position, 2, CMNTLC.LSTLAB);
  }
  void load_number(double v) { emit(w_, Op::LDCN, {numeric_constant(w_, v)}); }

  Workspace w_;
  std::int32_t stream_;
  Entry entry_;
  std::int32_t n_ = 0;
  bool other_ = false;
  std::int32_t values_at_ = 0, value_count_ = 0, first_constant_ = 0;
  bool skip_given_ = false;
  std::int32_t skip_ = 1;
  std::int32_t duplicate_ = 0, missing_ = 0, spread_ = 1;
  bool duplicate_given_ = false, missing_given_ = false, case_given_ = false, spread_given_ = false;
  std::int32_t case_column_ = 0, case_format_ = 0;
  std::int32_t slot_ = 0;
  // Held by this object until push_jump puts them on one of the entry's lists; each is then set to
  // 0 so that compile does not release it.
  std::int32_t item_ = 0, item2_ = 0;
  std::int32_t seen_ = 0;
};

void RecordType::compile() {
  // Settings start from the FILE TYPE entry, so a subcommand here overrides them for this record
  // type alone.
  n_ = entry_.get(13) + 1;
  duplicate_ = entry_.get(18);
  missing_ = entry_.get(17);
  spread_ = entry_.get(19);
  case_column_ = entry_.get(7);
  case_format_ = entry_.get(6);
  slot_ = std::max(CMNTPM.INSLOT, blocks::kInlineSlot);
  next_token(w_, stream_);
  if (at_end()) {
    fail(6071);
  } else if (at_name()) {
    if (kernel::abbreviation_equal(token_text(), "OTHER"))
      other_ = true;
    else
      fail(6072);
    next_token(w_, stream_);
  } else {
    read_values();
  }
  read_subcommands();
  check();
  // The items are taken before any code is emitted, so running out of memory does not leave a
  // block half written. After an error in batch they are not taken, and push_jump leaves those
  // jumps unpatched.
  if (!failed() && !take_items()) return;
  if (!rolled_back()) emit_block();
  // Both marks are cleared so that the next RECORD TYPE or END FILE TYPE can tell whether this
  // block received its data commands.
  CMNTPM.DLDONE = 0;
  CMNTPM.RPDONE = 0;
  DICGNV(cells(w_));
  // The position after the last dictionary entry: with 12 entries present this is 13, where the
  // first variable of this record type would go.
  CMNTPM.RTFRST = CMNDIC.NENTRY + 1;
  // Releases what was not linked into a list. A NESTED file without a case ID, for instance, has
  // no use for item_.
  for (std::int32_t item : {item_, item2_})
    if (item != 0) memory::release(w_, item, 4, 4, kPendingJumpCells);
}

// TRRIDV: counts the values of the record ID's type; the stream is left on
// the first name or the end.
void RecordType::read_values() {
  // The values are scanned twice: checked here, and turned into constants by record_id_test, which
  // goes back to this position.
  values_at_ = CMNSYM.POSITN;
  const bool text = string_format(type_of(entry_.record_format()));
  while (!at_end() && !at_name()) {
    if (at_delimiter(kCommaCode)) {
      next_token(w_, stream_);
      continue;
    }
    if ((text && CMNSYM.TYPE == blocks::kString) || (!text && at_number()))
      ++value_count_;
    else
      fail(6040);
    next_token(w_, stream_);
  }
}

void RecordType::read_subcommands() {
  constexpr char kKeywords[] = "SKIP    DUPLICATMISSING CASE    SPREAD  ";
  bool skipping = false;
  while (!at_end()) {
    if (at_delimiter(kSlashCode)) {
      next_token(w_, stream_);
      continue;
    }
    const std::int32_t keyword = at_name() ? kernel::find_abbreviation(token_text(), kKeywords, 5) : 0;
    if (keyword == 0) {
      // A run of unknown tokens gives one message.
      if (!skipping) fail(6073);
      skipping = true;
      next_token(w_, stream_);
      continue;
    }
    skipping = false;
    next_token(w_, stream_);
    if (at_delimiter(kEqualsCode)) next_token(w_, stream_);
    auto value = [&](const char* values, std::int32_t n, std::int32_t error) {
      const std::int32_t v = value_index(values, n);
      if (v == 0) fail(error);
      next_token(w_, stream_);
      return std::max(v - 1, 0);
    };
    switch (keyword) {
      case 1:
        if (skip_given_) fail(6074, 2);
        skip_given_ = true;
        skip_ = 1;
        // SKIP on its own means one record. A name or a slash here already belongs to the next
        // subcommand and must not be consumed.
        if (at_end() || at_delimiter(kSlashCode) || at_name()) break;
        if (!whole_number(skip_, 0)) {
          fail(6075);
          skip_ = 1;
        }
        next_token(w_, stream_);
        break;
      case 2:
        if (duplicate_given_) fail(6076, 2);
        duplicate_given_ = true;
        duplicate_ = value("NOWARN  WARNING CASE    ", 3, 6087);
        break;
      case 3:
        if (missing_given_) fail(6090, 2);
        missing_given_ = true;
        missing_ = value("NOWARN  WARNING ", 2, 6091);
        break;
      case 4: {
        if (case_given_) fail(6082, 2);
        case_given_ = true;
        if (!entry_.has_case_id()) {
          fail(6084, 2);
          break;
        }
        if (!at_number()) {
          fail(6102);
          break;
        }
        read_column_field(w_, stream_);
        if (failed()) break;
        if (const std::int32_t c =
                kernel::check_format(CMNTLC.FMTTYP, CMNTLC.FMTWID, CMNTLC.FMTDEC, kernel::FormatUse::kInput);
            c != 0) {
          fail(c);
          break;
        }
        const std::int32_t format = format_word(CMNTLC.FMTTYP, CMNTLC.FMTWID, CMNTLC.FMTDEC);
        const std::int32_t own = entry_.get(6);
        // The ID is read into the hidden variable made with the FILE TYPE's format, so the type
        // must agree, and for strings the width too. With A4 declared, A5 is refused; with F4
        // declared, F6 is accepted.
        if (type_of(format) != type_of(own) || (string_format(type_of(own)) && width_of(format) != width_of(own))) {
          fail(6085);
          break;
        }
        case_column_ = CMNTLC.FLDCOL;
        case_format_ = format;
        break;
      }
      case 5:
        if (spread_given_) fail(6092, 2);
        spread_given_ = true;
        spread_ = value("NO      YES     ", 2, 6093);
        break;
    }
  }
}

void RecordType::check() {
  const std::int32_t type = entry_.file_type();
  // Field 15 still describes the previous block here: it wanted data, and neither kind of data
  // command was seen.
  if (n_ > 1 && entry_.get(15) != 0 && CMNTPM.DLDONE == 0 && CMNTPM.RPDONE == 0) fail(6083, 2);
  if (entry_.get(12) != 0) fail(6079, 2);
  if (CMNTPM.RPDONE != 0 && (type == kGrouped || (type == kNested && !other_))) fail(6097, 2);
  if (other_ && (case_given_ || duplicate_given_ || missing_given_ || spread_given_)) {
    fail(6096, 2);
    other_ = false;
  }
  if (other_ && n_ == 1) {
    fail(6078, 2);
    other_ = false;
  }
  // OTHER takes the records that WILD=WARN would report, so the two exclude each other. GROUPED
  // files warn by default and therefore accept OTHER only after an explicit WILD=NOWARN.
  if (other_ && entry_.get(10) == kWarn) {
    fail(6095, 2);
    other_ = false;
  }
  if (type == kMixed && (duplicate_given_ || missing_given_ || spread_given_)) {
    fail(6086, 2);
    duplicate_given_ = missing_given_ = spread_given_ = false;
  } else if (type == kNested) {
    if (duplicate_given_) {
      fail(6100, 2);
      duplicate_given_ = false;
      duplicate_ = entry_.get(18);
    }
    if (skip_given_ && n_ == 1) {
      fail(6103, 2);
      skip_given_ = false;
    }
    // In a NESTED file OTHER and SKIP must come together, because OTHER has no level of its own
    // and can do nothing but pass over records.
    if (other_ != skip_given_) {
      fail(6104, 2);
      other_ = skip_given_ = false;
    }
  } else if (type == kGrouped) {
    if (spread_given_) {
      fail(6094, 2);
      spread_given_ = false;
    }
    if (duplicate_ == kCase) {
      fail(6098, 2);
      duplicate_ = kWarn;
    }
  }
}

bool RecordType::take_items() {
  // The first block has no predecessor whose end must jump away.
  if (n_ == 1) return true;
  item_ = memory::allocate_exactly(w_, 4, kPendingJumpCells, 4);
  if (item_ == 0) {
    fail(6080, 2);
    return false;
  }
  // NESTED may need two jumps in one block: item2_ for the end of the previous block and item_ for
  // a record whose case ID differs.
  if (entry_.file_type() == kNested) {
    item2_ = memory::allocate_exactly(w_, 4, kPendingJumpCells, 4);
    if (item2_ == 0) {
      fail(6101, 2);
      return false;
    }
  }
  return true;
}

// The previous block's end jumps to the end target; its mismatch lands here.
void RecordType::close_previous() {
  // This GOTO must precede the new label, or a record handled by the previous block would run on
  // into the next test. Its target is unknown until END FILE TYPE, so it joins list 11.
  emit(w_, Op::GOTO, {0});
  entry_.push_jump(11, item_, CMNTLC.LSTPOS);
  item_ = 0;
  emit_jump_target(w_);
  fix_operand(w_, entry_.get(16), 2, CMNTLC.LSTLAB);
}

// TRRIDT: CLCN (CLCL) over ID and this type's values, and the mismatch jump.
void RecordType::record_id_test(const VariableRef& id) {
  const bool text = string_format(type_of(entry_.record_format()));
  std::vector<std::int32_t> constants;
  // The subcommands have already been read, so moving the stream back does not disturb them.
  return_to_token(w_, stream_, values_at_);
  while (!at_end() && !at_name()) {
    if ((text && CMNSYM.TYPE == blocks::kString) || (!text && at_number())) {
      if (text)
        string_constant(w_);
      else
        numeric_constant(w_);
      constants.push_back(CMNTLC.RESULT);
    }
    next_token(w_, stream_);
  }
  // Four fixed cells come before the constants, so a test for three values is 7 cells long. The
  // area and cell of the ID are written at offsets 2 and 3 and the constants from offset 4.
  const std::int32_t length = 4 + static_cast<std::int32_t>(constants.size());
  emit(w_, text ? Op::CLCL : Op::CLCN, {length});
  const std::int32_t at = CMNTLC.LSTPOS;
  if (at == 0) return;
  w_.set_cell(at + 2, id.area);
  w_.set_cell(at + 3, id.cell);
  for (std::size_t k = 0; k < constants.size(); ++k) w_.set_cell(at + 4 + static_cast<std::int32_t>(k), constants[k]);
  // record_check passes this first value on to stand for the record type.
  first_constant_ = constants.empty() ? 0 : constants.front();
  emit(w_, Op::CNGO, {0, 0});
  // The jump for a record of another type stays open in field 16. The next RECORD TYPE patches it
  // to its own test, or END FILE TYPE to its handling of unknown records.
  entry_.set(16, CMNTLC.LSTPOS);
  need_stack(1);
}

// The case ID of the record into the hidden record case ID; the record
// stays pending for its DATA LIST.
void RecordType::read_case_id() {
  emit(w_, Op::RDNE, {slot_});
  const VariableRef target = entry_.record_case_id();
  emit_field_read(w_, case_column_, type_of(case_format_), width_of(case_format_), decimals_of(case_format_),
                  target, false);
}

// The case-ID test of GROUPED and NESTED files: the case's first record
// gives the case its ID; a later record's ID is compared with it. FIRST_DONE
// (the jump past the test) and SAME (the jump taken when the IDs agree) are
// patched by the caller after what it emits for an ID that differs.
void RecordType::compare_case_ids(std::int32_t& first_done, std::int32_t& same) {
  const VariableRef flag{kScratchArea, entry_.get(26), 0};
  emit(w_, Op::LDDV, {flag.area, flag.cell});
  std::int32_t not_first = 0;
  // With the flag still 1 the jump is not taken: the ID is copied, the flag cleared and the
  // comparison passed over. From then on the flag is 0 and the two IDs are compared.
  jump_if(0, not_first);
  emit_copy(w_, entry_.case_id(), entry_.record_case_id());
  emit(w_, Op::SETZ, {flag.area, flag.cell});
  emit(w_, Op::GOTO, {0});
  first_done = CMNTLC.LSTPOS;
  target_for(not_first);
  emit_not_equal(w_, entry_.case_id(), entry_.record_case_id());
  jump_if(0, same);
}

// TRGCID: a record of another case ends the case before it is used.
void RecordType::grouped_case_change() {
  std::int32_t first_done = 0, same = 0;
  compare_case_ids(first_done, same);
  emit(w_, Op::ENDC);
  emit_jump_target(w_);
  fix_operand(w_, same, 2, CMNTLC.LSTLAB);
  // Both jumps land after the ENDC, but first_done is a GOTO and takes its target in operand 1,
  // while same is a CNGO and takes it in operand 2.
  fix_operand(w_, first_done, 1, CMNTLC.LSTLAB);
}

// The section decides how long the flag lasts: GROUPED has it zeroed with the variables of each
// case, NESTED at the start of the pass.
std::int32_t RecordType::new_seen_flag(std::int32_t section) {
  const std::int32_t flag = new_hidden_number(w_);
  SectionVisit visit(section);
  emit(w_, Op::SETZ, {kScratchArea, flag});
  return flag;
}

// DUPE, MISE, SQER with the record-check context.
void RecordType::record_check(Op op, std::int32_t) {
  const std::int32_t rf = entry_.record_format(), cf = entry_.get(6);
  CMNTLC.NXTOPC = code(op);
  std::fill(std::begin(CMNTLC.NXTOPR), std::end(CMNTLC.NXTOPR), 0);
  // The operands are the first value of this record type and the record ID's format, then the
  // area, cell and format of the case ID. Without a case ID its area is passed as 0.
  const std::int32_t operands[9] = {first_constant_, type_of(rf), width_of(rf), decimals_of(rf),
                                    entry_.has_case_id() ? entry_.get(9) : 0, entry_.get(8),
                                    type_of(cf), width_of(cf), decimals_of(cf)};
  std::copy(std::begin(operands), std::end(operands), CMNTLC.NXTOPR);
  emit(w_);
}

// TRGCHK: duplicate, misordered and missing records of a GROUPED case.
void RecordType::grouped_checks() {
  const bool ordered = entry_.get(27) == 0;
  const VariableRef progress{kScratchArea, entry_.get(24), 0};
  if (!other_ && (duplicate_ != kNoWarn || missing_ != kNoWarn || ordered)) {
    seen_ = new_seen_flag(blocks::kInitListSection);
    const VariableRef seen{kScratchArea, seen_, 0};
    need_stack(2);
    // A flag already at 1 means that this type was seen earlier in the case, so the record is a
    // duplicate.
    if (duplicate_ != kNoWarn) {
      load_number(1.0);
      emit(w_, Op::LDDV, {seen.area, seen.cell});
      emit(w_, Op::EQ);
      std::int32_t a = 0;
      jump_if(0, a);
      record_check(Op::DUPE);
      target_for(a);
    }
    // A record is out of order when it is the first of its type and a later type was taken just
    // before. If type 3 came and type 2 now follows, progress 3 is greater than 2 and SQER runs.
    // The test of the seen flag keeps duplicates from being reported here as well.
    if (ordered) {
      emit(w_, Op::LDDV, {seen.area, seen.cell});
      load_number(1.0);
      emit(w_, Op::NE);
      std::int32_t b = 0, c = 0;
      jump_if(0, b);
      emit(w_, Op::LDDV, {progress.area, progress.cell});
      load_number(n_);
      emit(w_, Op::GT);
      jump_if(0, c);
      record_check(Op::SQER);
      emit_jump_target(w_);
      fix_operand(w_, b, 2, CMNTLC.LSTLAB);
      fix_operand(w_, c, 2, CMNTLC.LSTLAB);
    }
    emit(w_, Op::LDDA, {seen.area, seen.cell});
    load_number(1.0);
    emit(w_, Op::ASGN);
    // Whether a type is missing is known when the case ends, so this test goes to the End Case
    // section and looks for a flag that was not set to 1.
    if (missing_ != kNoWarn) {
      SectionVisit visit(blocks::kEndCaseSection);
      load_number(1.0);
      emit(w_, Op::LDDV, {seen.area, seen.cell});
      emit(w_, Op::NE);
      std::int32_t d = 0;
      jump_if(0, d);
      record_check(Op::MISE);
      target_for(d);
    }
  }
  // Set after the order test, which needs the previous value. It is emitted even when no check is
  // wanted, because the end-of-file code relies on it too.
  emit(w_, Op::LDDA, {progress.area, progress.cell});
  load_number(n_);
  emit(w_, Op::ASGN);
  need_stack(2);
}

// TRNCID: a NESTED record whose case ID differs is reported and skipped.
void RecordType::nested_case_id_check() {
  std::int32_t first_done = 0, same = 0;
  compare_case_ids(first_done, same);
  const VariableRef c = entry_.case_id(), r = entry_.record_case_id();
  const std::int32_t cf = entry_.get(6);
  emit(w_, Op::CNEQ, {c.area, c.cell, r.area, r.cell, type_of(cf), width_of(cf), decimals_of(cf)});
  // A record with a differing ID leaves for the end of the loop through list 11, passing over the
  // rest of the block.
  emit(w_, Op::GOTO, {0});
  entry_.push_jump(11, item_, CMNTLC.LSTPOS);
  item_ = 0;
  emit_jump_target(w_);
  fix_operand(w_, same, 2, CMNTLC.LSTLAB);
  fix_operand(w_, first_done, 1, CMNTLC.LSTLAB);
}

// TRNCHK: a record whose level was already reached in the case, and the
// levels missing below a higher record.
void RecordType::nested_checks() {
  const VariableRef progress{kScratchArea, entry_.get(24), 0};
  need_stack(2);
  // Progress at or above this level means that the level is being repeated: with progress 3, a
  // record of type 2 meets 3 >= 2. WARN reports it, and CASE ends the case before the new record
  // is used.
  if (duplicate_ != kNoWarn) {
    emit(w_, Op::LDDV, {progress.area, progress.cell});
    load_number(n_);
    emit(w_, Op::GE);
    std::int32_t a = 0;
    jump_if(0, a);
    if (duplicate_ == kWarn)
      record_check(Op::DUPE);
    else
      emit(w_, Op::ENDC);
    target_for(a);
  }
  emit(w_, Op::LDDA, {progress.area, progress.cell});
  load_number(n_);
  emit(w_, Op::ASGN);
  seen_ = new_seen_flag(blocks::kPassInitSection);
  entry_.set(31, seen_);
  emit(w_, Op::LDDA, {kScratchArea, seen_});
  load_number(1.0);
  emit(w_, Op::ASGN);
  if (missing_ != kNoWarn) {
    // Tested when a case ends: the jump is taken if the flag is 1, so MISE runs for a level that
    // has not been read.
    SectionVisit visit(blocks::kEndCaseSection);
    emit(w_, Op::LDDV, {kScratchArea, seen_});
    std::int32_t b = 0;
    jump_if(1, b);
    record_check(Op::MISE);
    target_for(b);
  }
}

void RecordType::emit_mixed() {
  if (n_ > 1) {
    // Each MIXED record makes a case, so the previous block closes with ENDC before its GOTO. A
    // skipped type has no case to end, and RPDONE suppresses it as well.
    if (entry_.get(15) != 0 && CMNTPM.RPDONE == 0) emit(w_, Op::ENDC);
    close_previous();
  }
  if (other_) {
    entry_.set(12, 1);
    // OTHER has no test, so there is no mismatch jump left to patch.
    entry_.set(16, 0);
  } else {
    record_id_test(entry_.record_id());
  }
  if (skip_given_)
    emit_skips();
  else
    entry_.set(15, 1);
}

void RecordType::emit_grouped() {
  if (n_ > 1) close_previous();
  if (other_) {
    entry_.set(12, 1);
    entry_.set(16, 0);
  } else {
    record_id_test(entry_.current_record_id());
  }
  if (skip_given_) return emit_skips();
  entry_.set(15, 1);
  read_case_id();
  emit(w_, Op::RERD, {slot_});
  // The case change must come before the checks, so that the seen flags and progress they use
  // belong to the new case. The visible record ID is set last, since the ENDC must still find the
  // old one.
  grouped_case_change();
  grouped_checks();
  emit_copy(w_, entry_.record_id(), entry_.current_record_id());
}

void RecordType::emit_nested() {
  if (n_ == 1) {
    if (spread_ == 1) {
      DICGNV(cells(w_));
      entry_.set(28, CMNDIC.NENTRY + 1);
    }
    record_id_test(entry_.current_record_id());
    if (entry_.has_case_id()) {
      read_case_id();
      emit(w_, Op::RERD, {slot_});
    }
    nested_checks();
    if (entry_.has_case_id()) {
      // The first level starts a new case, so its ID is taken without comparison. The copy follows
      // nested_checks because an ENDC there must still see the previous ID. Clearing the flag
      // makes the lower levels compare against this one.
      emit_copy(w_, entry_.case_id(), entry_.record_case_id());
      emit(w_, Op::SETZ, {kScratchArea, entry_.get(26)});
    }
  } else {
    if (other_) {
      spread_ = 0;
      // OTHER follows the lowest level, so the end of the block before it completes a case. With
      // DUPLICATE=CASE the case is ended instead when a level repeats or the input ends.
      if (CMNTPM.RPDONE == 0 && duplicate_ != kCase) emit(w_, Op::ENDC);
    }
    emit(w_, Op::GOTO, {0});
    // Saved at once, because LSTPOS moves on with each operation emitted.
    const std::int32_t jump = CMNTLC.LSTPOS;
    reinitialise_record_variables(w_, entry_.address(), spread_);
    entry_.push_jump(35, item2_, jump);
    item2_ = 0;
    emit_jump_target(w_);
    fix_operand(w_, entry_.get(16), 2, CMNTLC.LSTLAB);
    if (other_) {
      entry_.set(12, 1);
      entry_.set(16, 0);
      entry_.set(15, 0);
      for (std::int32_t k = 0; k < std::max(skip_, 1); ++k) emit(w_, Op::RDNE, {slot_});
      return;
    }
    record_id_test(entry_.current_record_id());
    if (entry_.has_case_id()) {
      read_case_id();
      // RERD comes after this check, so a record whose case ID differs leaves the block without
      // being made pending again, and the loop goes on to the next one.
      nested_case_id_check();
      emit(w_, Op::RERD, {slot_});
    }
    nested_checks();
  }
  emit_copy(w_, entry_.record_id(), entry_.current_record_id());
  entry_.set(15, 1);
}

void RecordType::emit_block() {
  entry_.set(13, n_);
  switch (entry_.file_type()) {
    case kGrouped: emit_grouped(); break;
    case kNested: emit_nested(); break;
    default: emit_mixed(); break;
  }
}

// Finds the FILE TYPE entry for RECORD TYPE and END FILE TYPE: NONE when
// there is none, INSIDE when a structure opened after it is still open
// (unwound in batch).
std::int32_t open_file_type(Workspace w, std::int32_t none, std::int32_t inside) {
  const std::int32_t address = find_file_type_entry(w);
  if (address == 0) {
    fail(none, 2);
    return 0;
  }
  if (address != CMNTPM.CSTOP) {
    fail(inside, 2);
    if (!interactive()) unwind_structures(w, address);
  }
  return address;
}

}  // namespace

void compile_file_type(Workspace w, std::int32_t stream, std::int32_t) { FileType(w, stream).compile(); }

void compile_record_type(Workspace w, std::int32_t stream, std::int32_t) {
  const std::int32_t address = open_file_type(w, 6070, 6088);
  if (address == 0) return;
  RecordType(w, stream, Entry(w, address)).compile();
}

void compile_end_file_type(Workspace w, std::int32_t stream, std::int32_t) {
  next_token(w, stream);
  if (!at_end()) fail(6057);
  const std::int32_t address = open_file_type(w, 6055, 6061);
  if (address == 0) return;
  const Entry entry(w, address);
  if (entry.get(13) == 0)
    fail(6060, 2);
  else if (entry.get(15) != 0 && CMNTPM.DLDONE == 0 && CMNTPM.RPDONE == 0)
    fail(6056, 2);
  if (rolled_back()) return;
  const std::int32_t slot = std::max(CMNTPM.INSLOT, blocks::kInlineSlot);
  const std::int32_t format = entry.record_format();
  std::int32_t kept = 0;
  // The target of the last mismatch jump, reached by a record that matched no type. The loop head
  // left that record pending, so it must be read here, or the loop would meet it again without
  // end.
  auto unknown_records = [&](const VariableRef& id) {
    emit_jump_target(w);
    fix_operand(w, entry.get(16), 2, CMNTLC.LSTLAB);
    if (entry.get(10) == kWarn)
      emit(w, Op::SIER, {id.area, id.cell, type_of(format), width_of(format), decimals_of(format)});
    emit(w, Op::READ, {slot});
  };
  // With OTHER present there are no unknown records left to handle, and field 16 holds no jump to
  // patch.
  const bool other = entry.get(12) != 0;
  switch (entry.file_type()) {
    case kNested:
      if (!other) {
        // The last RECORD TYPE is the lowest level, so finishing its record completes a case,
        // unless DUPLICATE=CASE leaves that to nested_checks.
        if (CMNTPM.RPDONE == 0 && entry.get(18) != kCase) emit(w, Op::ENDC);
        emit(w, Op::GOTO, {0});
        const std::int32_t jump = CMNTLC.LSTPOS;
        reinitialise_record_variables(w, address, entry.get(19));
        const std::int32_t item = memory::allocate_exactly(w, 4, kPendingJumpCells, 4);
        if (item == 0) {
          fail(6058, 2);
          // If no item can be had, the jump is remembered here and still patched below.
          kept = jump;
        } else {
          entry.push_jump(35, item, jump);
        }
        unknown_records(entry.current_record_id());
      }
      break;
    case kGrouped:
      if (!other) {
        emit(w, Op::GOTO, {0});
        // This jump is patched within the same call, so it needs no list item.
        kept = CMNTLC.LSTPOS;
        unknown_records(entry.current_record_id());
      }
      break;
    default:
      if (entry.get(15) != 0 && CMNTPM.RPDONE == 0) emit(w, Op::ENDC);
      if (!other) {
        emit(w, Op::GOTO, {0});
        kept = CMNTLC.LSTPOS;
        unknown_records(entry.record_id());
      }
      break;
  }
  emit_jump_target(w);
  const std::int32_t end = CMNTLC.LSTLAB;
  emit(w, Op::GOTO, {entry.get(14)});
  // The ends of the earlier blocks and the refused case IDs all go to the one end target, which
  // leads back to the loop head. The walk must come before the entry is unwound, since the list
  // heads are fields of it.
  for (const std::int32_t list : {11, 35})
    for (std::int32_t item = entry.get(list); item != 0; item = w.cell(item)) fix_operand(w, w.cell(item + 1), 1, end);
  if (kept != 0) fix_operand(w, kept, 1, end);
  unwind_structures(w, w.cell(address));
  CMNTPM.CURSEC = blocks::kEndCaseSection;
}

}  // namespace zevo::transform
