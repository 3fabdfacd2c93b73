// KEYED DATA LIST: reads the record of a keyed file whose number is a key
// variable's value, once per run of the section it is compiled into. The
// key and the IN variable go on the value stack, RDRR reads the record (the
// IN variable gets 1, or 0 and a jump past the fields), and the fields
// follow as in DATA LIST, from the one record the key names.
#include <algorithm>
#include <cstdint>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/listing_display.h"
#include "engine/kernel/text_utilities.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/data_list.h"
#include "engine/transform/format_lists.h"
#include "engine/transform/input_program.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/variables.h"
#include "zevo/parsing.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kDirectAccessKind = 5;  // the file layer's direct-access file
// Access kinds of the keyed slot by the records' form. A key is numeric (a
// string key is refused by 6192), so the string-key kinds 10 and 12 and
// their keyed read never arise.
constexpr std::int32_t kCharacterByNumber = 8, kBinaryByNumber = 5;

// The keywords in table order, recognised by their first three characters.
constexpr char kKeywords[] = "CHARACTEBINARY  TABLE   NOTABLE FILE    KEY     IN      ";
enum Keyword { kCharacter = 1, kBinary, kTable, kNoTable, kFile, kKey, kIn };

bool failed() { return CMNTPM.CMDERR != 0; }
void fail(std::int32_t number, std::int32_t kind = 3) { report_compile_error(number, kind, 3); }

struct Variable {
  std::int32_t area = 0, cell = 0;
};

class KeyedDataList {
 public:
  KeyedDataList(Workspace w, std::int32_t stream) : w_(w), stream_(stream) {}
  void compile();

 private:
  void read_options();
  void read_keyword();
  void read_key();
  void read_in_variable();
  std::int32_t find_slot();
  void compile_lists();

  Workspace w_;
  std::int32_t stream_;
  RangeList ranges_;
  bool binary_ = false, mode_given_ = false;
  bool table_ = true, table_given_ = false;
  bool file_given_ = false, key_given_ = false, in_given_ = false;
  std::int32_t file_token_ = 0;  // stream position of the file reference
  Variable key_, in_;
  enum State { kStart = 1, kAfterFile, kAfterKey, kAfterIn } state_ = kStart;
};

void KeyedDataList::compile() {
  if (CMNOBV.TEMPON || CMNOBV.MODLON) fail(6193, 2);
  const std::int32_t range_cells = 3 * std::max(SSIZE(cells(w_), &stream_), 1);
  const std::int32_t block = memory::allocate_exactly(w_, 4, range_cells, 4);
  if (block == 0) return fail(6191, 2);
  ranges_ = {block, block, block + range_cells - 1};
  next_token(w_, stream_);
  read_options();
  if (!key_given_) fail(6213, 2);
  if (!in_given_) fail(6214, 2);
  if (key_given_ && in_given_) {
    const std::int32_t slot = find_slot();
    if (slot != 0 && !failed()) {
      emit(w_, Op::LDDM, {key_.area, key_.cell, 0});
      emit(w_, Op::LDDA, {in_.area, in_.cell});
      CMNOBV.MAXSTK = std::max(CMNOBV.MAXSTK, CMNTPM.STKDEP + 2);
      emit(w_, Op::RDRR, {slot, 0});
      const std::int32_t read_position = CMNTLC.LSTPOS;
      CMNTLC.RSWOP = code(Op::RDRR);
      CMNTPM.INSLOT = slot;
      CMNOBV.COLBIN.set(false);
      if (table_) write_read_table_heading("This command will read the following from ", slot,
                                           "Variable   Rec   Start     End         Format");
      compile_lists();
      emit_jump_target(w_);
      fix_operand(w_, read_position, 2, CMNTLC.LSTLAB);
    }
  }
  memory::release(w_, block, 4, 4, range_cells);
  if (!failed() || !CMNGLB.EDMODE) CMNSYS.DATDEF.set(true);
}

// The options up to the '/' before the first list or the end of the
// command. Every error is reported at once and reading goes on.
void KeyedDataList::read_options() {
  while (!at_end() && !(state_ == kStart && at_delimiter(kSlashCode))) {
    const bool equals = at_delimiter(kEqualsCode), slash = at_delimiter(kSlashCode);
    switch (state_) {
      case kStart:
        if (at_name())
          read_keyword();
        else
          fail(6208);
        break;
      case kAfterFile:
        if (equals) break;
        if (slash) {
          state_ = kStart;
          continue;
        }
        file_token_ = CMNSYM.POSITN;
        state_ = kStart;
        break;
      case kAfterKey:
        if (equals) break;
        if (slash) {
          state_ = kStart;
          continue;
        }
        if (at_name()) read_key();
        else fail(6210);
        state_ = kStart;
        break;
      case kAfterIn:
        if (equals) break;
        if (slash) {
          state_ = kStart;
          continue;
        }
        if (at_name()) read_in_variable();
        else fail(6211);
        state_ = kStart;
        break;
    }
    next_token(w_, stream_);
  }
  if (at_end() && state_ != kStart) fail(state_ == kAfterFile ? 6209 : state_ == kAfterKey ? 6210 : 6211);
}

void KeyedDataList::read_keyword() {
  const std::int32_t keyword = kernel::find_abbreviation(token_text(), kKeywords, kIn);
  switch (keyword) {
    case kCharacter:
    case kBinary:
      if (mode_given_) fail(keyword == kCharacter ? 6195 : 6196);
      mode_given_ = true;
      binary_ = keyword == kBinary;
      return;
    case kTable:
    case kNoTable:
      if (table_given_) fail(keyword == kTable ? 6197 : 6198);
      table_given_ = true;
      table_ = keyword == kTable;
      return;
    case kFile:
      if (file_given_) fail(6199);
      file_given_ = true;
      state_ = kAfterFile;
      return;
    case kKey:
      if (key_given_) fail(6200);
      key_given_ = true;
      state_ = kAfterKey;
      return;
    case kIn:
      if (in_given_) fail(6201);
      in_given_ = true;
      state_ = kAfterIn;
      return;
    default:
      fail(6194);
  }
}

// The key: an existing variable of the dictionary, numeric.
void KeyedDataList::read_key() {
  find_target(w_, true);
  if (CMNTLC.RESULT == 0) return;
  const std::int32_t area = CMNTLC.CURARE, cell = CMNTLC.RESULT;
  if (area == kSystemArea) return fail(6205);
  load_variable(w_, cell);
  if (CMNDIC.WIDTH != 0) return fail(6192);
  key_ = {area, cell};
}

// The IN variable: numeric, made when it does not exist; filled by the
// command like its fields.
void KeyedDataList::read_in_variable() {
  find_target(w_, false);
  if (CMNTLC.RESULT == 0) return;
  const std::int32_t area = CMNTLC.CURARE, cell = CMNTLC.RESULT;
  if (area == kSystemArea) return fail(6207);
  load_variable(w_, cell);
  if (CMNDIC.WIDTH != 0) return fail(6207);
  if (check_and_append_range(w_, ranges_, area, cell, cell)) in_ = {area, cell};
}

// The keyed file's slot: the FILE reference opened with the access kind of
// the records' form and the key's type, or the current slot when it was
// opened so. 0 after an error.
std::int32_t KeyedDataList::find_slot() {
  const std::int32_t access = binary_ ? kBinaryByNumber : kCharacterByNumber;
  std::int32_t slot = 0;
  if (file_given_ && file_token_ == 0) return 0;  // FILE without a reference: 6209 said so
  if (file_token_ != 0) {
    const std::int32_t resume = CMNSYM.POSITN;
    return_to_token(w_, stream_, file_token_);
    slot = input_file_slot(w_, kDirectAccessKind, access, kDataExtension);
    return_to_token(w_, stream_, resume);
    if (slot == 0) return 0;
  } else {
    const std::int32_t current = CMNTPM.INSLOT;
    if (current <= blocks::kInlineSlot || CMNOBV.FACCES[current - 1] != access) {
      fail(6212, 2);
      return 0;
    }
    slot = current;
  }
  if (CMNOBV.FMODE[slot - 1] == kColumnBinaryMode) {
    fail(6219, 2);
    return 0;
  }
  return slot;
}

// The variable and format lists of the one record the key names; a second
// record ('/') is refused at the end.
void KeyedDataList::compile_lists() {
  std::int32_t record = 1, column = 1;
  if (at_delimiter(kSlashCode)) next_token(w_, stream_);
  while (!at_end() && !failed()) {
    if (at_delimiter(kSlashCode)) {
      ++record;
      column = 1;
      next_token(w_, stream_);
    } else if (at_delimiter(kEqualsCode) || at_delimiter(kCommaCode)) {
      next_token(w_, stream_);
    } else if (at_name()) {
      compile_format_list(w_, stream_, !table_, false, record, column, CMNTPM.INSLOT, ranges_, false);
    } else {
      fail(6216);
      break;
    }
  }
  if (table_) {
    kernel::page_check(3, 1);
    kernel::display_line(3, 1, "", 0);
  }
  if (record != 1) fail(6218, 2);
}

}  // namespace

void compile_keyed_data_list(Workspace w, std::int32_t stream, std::int32_t) { KeyedDataList(w, stream).compile(); }

}  // namespace zevo::transform
