// INPUT PROGRAM and END INPUT PROGRAM bracket the commands that build the
// cases; REREAD makes the current record be read again from a column; POINT
// and KEYED DATA LIST position on, or read, the records of a keyed file.
// The cases themselves come from the ops these commands and DATA LIST leave
// in section 2 (Main); END INPUT PROGRAM moves later commands to section 3.
#include <algorithm>
#include <cstdint>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/kernel/text_utilities.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/expression_compiler.h"
#include "engine/transform/input_program.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/variables.h"

namespace zevo::transform {
namespace {

bool failed() { return CMNTPM.CMDERR != 0; }
bool rolled_back() { return CMNGLB.EDMODE && failed(); }
void fail(std::int32_t number, std::int32_t kind) { report_compile_error(number, kind, 3); }

}  // namespace

void compile_input_program(Workspace w, std::int32_t stream, std::int32_t) {
  // The new active file and the open-input-program state come from the
  // command table's transition; the commands that follow compile into Main.
  next_token(w, stream);
  if (!at_end()) fail(4865, 3);
}

void compile_end_input_program(Workspace w, std::int32_t stream, std::int32_t) {
  next_token(w, stream);
  if (!at_end()) fail(4445, 3);
  if (CMNTPM.CSTOP != 0) fail(4446, 2);
  if (!CMNSYS.DATDEF) fail(4447, 2);
  if (rolled_back()) return;
  // A program is never left half-open: every structure closes here.
  unwind_structures(w, 0);
  CMNTPM.CURSEC = blocks::kEndCaseSection;
}

void compile_reread(Workspace w, std::int32_t stream, std::int32_t) {
  if (CMNTPM.DLDONE == 0) return fail(4177, 2);
  std::int32_t slot = std::max(CMNTPM.INSLOT, blocks::kInlineSlot);
  const std::int32_t column_one = numeric_constant(w, 1.0);
  bool column_given = false, file_given = false;
  constexpr char kKeywords[] = "COLUMN  FILE    ";
  next_token(w, stream);
  while (!at_end() && !failed()) {
    if (!at_name()) return fail(4170, 3);
    const std::int32_t keyword = kernel::find_abbreviation(token_text(), kKeywords, 2);
    if (keyword == 0) return fail(4171, 3);
    next_token(w, stream);
    if (at_delimiter(kEqualsCode)) next_token(w, stream);
    if (keyword == 1) {
      if (column_given) return fail(4172, 3);
      column_given = true;
      // The expression starts at the token just read.
      std::int32_t before = CMNSYM.POSITN - 1;
      SSETPT(cells(w), &stream, &before);
      const std::int32_t result = compile_expression(cells(w), stream, false);
      if (failed()) return;
      if (result != kNumericValue) {
        if (result == kStringValue) --CMNTPM.STKDEP;
        return fail(4176, 2);
      }
      next_token(w, stream);
    } else {
      if (file_given) return fail(4173, 3);
      file_given = true;
      slot = input_file_slot(w, kTextFileKind, kReadAccess, kDataExtension);
      if (slot == 0) return;
      next_token(w, stream);
    }
  }
  if (failed()) return;
  const bool column_binary = CMNOBV.FMODE[slot - 1] == kColumnBinaryMode;
  if (column_binary) CMNOBV.COLBIN.set(true);
  emit(w, Op::RERD, {slot});
  if (!column_given) {
    emit(w, Op::LDCN, {column_one});
    CMNOBV.MAXSTK = std::max(CMNOBV.MAXSTK, CMNTPM.STKDEP + 1);
  } else {
    --CMNTPM.STKDEP;  // SETC pops the column
  }
  emit(w, Op::SETC, {slot, column_binary ? 1 : 0});
}

void compile_point(Workspace w, std::int32_t stream, std::int32_t) {
  // Positioning on a keyed file is not available: the command always fails,
  // and the rest of it is still checked.
  fail(6238, 2);
  if (CMNOBV.TEMPON || CMNOBV.MODLON) fail(6225, 2);
  constexpr char kKeywords[] = "FILE    KEY     ";
  enum State { kStart = 1, kAfterFile, kAfterKey, kAfterUnknown, kAfterValue };
  State state = kStart;
  std::int32_t slot = 0;
  bool file_seen = false, key_seen = false;
  next_token(w, stream);
  for (;;) {
    const bool name = at_name(), end = at_end();
    const bool equals = at_delimiter(kEqualsCode), slash = at_delimiter(kSlashCode);
    const bool comma = at_delimiter(kCommaCode);
    if (end) {
      if (state == kAfterFile) fail(6233, 3);
      if (state == kAfterKey) fail(6234, 3);
      break;
    }
    if (comma) {
      next_token(w, stream);
      continue;
    }
    switch (state) {
      case kStart:
      case kAfterValue:
        if (name) {
          const std::int32_t keyword = kernel::find_abbreviation(token_text(), kKeywords, 2);
          if (keyword == 1) {
            if (file_seen) fail(6227, 3);
            file_seen = true;
            state = kAfterFile;
          } else if (keyword == 2) {
            if (key_seen) fail(6228, 3);
            key_seen = true;
            state = kAfterKey;
          } else {
            fail(6226, 3);
            state = kAfterUnknown;
          }
        } else if (state == kAfterValue && slash) {
          state = kStart;
        } else {
          fail(state == kStart ? 6232 : 6237, 3);
          state = kStart;
        }
        break;
      case kAfterFile:
        if (equals) break;
        if (slash) {
          fail(6233, 3);
          break;
        }
        slot = input_file_slot(w, kTextFileKind, kReadAccess, kDataExtension);
        state = kAfterValue;
        break;
      case kAfterKey:
        if (equals) break;
        if (!name) {
          fail(6234, 3);
          break;
        }
        find_target(w, true);
        if (CMNTLC.RESULT == 0 || CMNTLC.CURARE == kSystemArea) {
          fail(6231, 3);
        } else {
          CMNTLC.CURARE = CMNTLC.CURARE;
          load_variable(w, CMNTLC.RESULT);
          if (CMNDIC.WIDTH <= 0) fail(6231, 3);
        }
        state = kAfterValue;
        break;
      case kAfterUnknown:
        if (slash) state = kStart;
        else if (name || !equals) state = kAfterValue;
        break;
    }
    next_token(w, stream);
  }
  if (!file_seen) {
    const std::int32_t current = CMNTPM.INSLOT;
    if (current > blocks::kInlineSlot && CMNOBV.FACCES[current - 1] == kReadAccess)
      slot = current;
    else
      fail(6235, 2);
  }
  if (slot > 0 && CMNOBV.FMODE[slot - 1] == kColumnBinaryMode) fail(6229, 2);
  if (!key_seen) fail(6236, 2);
  if (!rolled_back() && slot > 0) CMNTPM.INSLOT = slot;
}

}  // namespace zevo::transform
