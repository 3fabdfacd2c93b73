// The compilers' shared routines for files, variable lists, initialisation
// lists, conditions and re-reading a command's ops; the control-structure
// stack is in control_structures.cc.
#include "engine/transform/compiler_support.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/section_state.h"
#include "engine/transform/token_access.h"
#include "engine/transform/variables.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/parsing.h"

namespace zevo::transform {
namespace {

// Inline data has one fixed handle, so a second INLINE finds the slot of the first in the file
// table like any repeated file.
constexpr std::int32_t kInlineHandle = -2;
constexpr std::int32_t kInlineRecordLength = 80;
constexpr std::int32_t kAppendAccess = 3;
constexpr std::int32_t kTooManyFiles = 4781;
constexpr std::int32_t kOtherMode = 4782;
constexpr std::int32_t kNoRecordLength = 4783;
constexpr std::int32_t kOtherKind = 4784;
constexpr std::int32_t kListNeedsName = 4275;
constexpr std::int32_t kToNeedsName = 4277;
constexpr std::int32_t kRangeBackwards = 4279;
constexpr std::int32_t kNotInLeave = 4280;
constexpr std::int32_t kRangeAcrossAreas = 4281;
constexpr std::int32_t kAllWithoutVariables = 4283;

// The type is tested as well as the text, so a token of another type that reads the same is not
// taken for the keyword.
bool token_is(std::string_view word) { return CMNSYM.TYPE == blocks::kName && token_text() == word; }

void next_token(Workspace w, std::int32_t stream) { SSNXT1(cells(w), &stream); }

// The numeric run of a variable list waiting to be emitted as one item.
struct Run {
  // FIRST 0 means that no run is waiting; entry numbers start at 1.
  std::int32_t area = 0, first = 0, last = 0;

  void flush(Workspace w, bool leave) {
    if (first == 0) return;
    // The LEAVE forms carry no area operand, which works because variable_list refuses any area
    // but the active dictionary there.
    if (leave)
      first == last ? emit(w, Op::SNGV, {first}) : emit(w, Op::RNGV, {first, last});
    else
      first == last ? emit(w, Op::SNGD, {area, first}) : emit(w, Op::RNGD, {area, first, last});
    first = last = 0;
  }
  void add(Workspace w, bool leave, std::int32_t a, std::int32_t n) {
    // A gap or a change of area ends the run. Entries 3, 4, 5, 7 of one area become the range 3 to
    // 5, emitted when 7 arrives, and then the single item 7.
    if (first != 0 && (a != area || n != last + 1)) flush(w, leave);
    if (first == 0) {
      area = a;
      first = n;
    }
    last = n;
  }
};

// Emits entries FIRST..LAST of AREA as data items.
void emit_range(Workspace w, std::int32_t area, std::int32_t first, std::int32_t last, bool leave) {
  Run run;
  for (std::int32_t n = first; n <= last; ++n) {
    CMNTLC.CURARE = area;
    load_variable(w, n);
    if (CMNTPM.CMDERR != 0) return;
    const std::string_view name(CMADIC.NAME, 8);
    if (CMNDIC.WIDTH < 0) continue;  // a long string's continuation
    if (anonymous_scratch(name) || CMNDIC.WIDTH > 0) {
      // Strings and anonymous scratch variables both break the run, so that no numeric range spans
      // them; the anonymous ones emit nothing themselves. Numeric 1 and 2, a string of width 20 at
      // 3 with continuations 4 and 5, and numeric 6 give a range, one string item of width 20 and
      // a single item.
      run.flush(w, leave);
      if (CMNDIC.WIDTH > 0 && !anonymous_scratch(name)) emit(w, Op::DYST, {area, n, CMNDIC.WIDTH});
      continue;
    }
    run.add(w, leave, area, n);
  }
  run.flush(w, leave);
}

}  // namespace

// The token is resolved to a handle, the table is searched for it, and only a new file is opened
// and entered. The table is written after the last check, so a failure leaves it unchanged.
std::int32_t input_file_slot(Workspace /*w*/, std::int32_t kind, std::int32_t mode, std::int32_t context) {
  std::int32_t handle = 0, length = 0;
  const bool inline_data = token_is("INLINE");
  if (inline_data) {
    handle = kInlineHandle;
    length = kInlineRecordLength;
  } else {
    std::int32_t access = blocks::file_open_mode(mode), allow_open = 1, ext = context, rc = 0;
    FILREF(&handle, &access, &allow_open, &ext, &rc);
    if (rc != 0) {
      report_compile_error(rc, 3, 3);
      return 0;
    }
  }
  // The search comes before the test for a full table, so a file already entered can still be
  // named when all slots are taken. Reuse requires the same mode and kind.
  for (std::int32_t slot = 1; slot <= CMNOBV.NFILES; ++slot) {
    if (CMNOBV.FHANDL[slot - 1] != handle) continue;
    if (CMNOBV.FACCES[slot - 1] != mode) {
      report_compile_error(kOtherMode, 3, 3);
      return 0;
    }
    if (CMNOBV.FKIND[slot - 1] != kind) {
      report_compile_error(kOtherKind, 3, 3);
      return 0;
    }
    return slot;
  }
  if (CMNOBV.NFILES >= blocks::kInputSlots) {
    report_compile_error(kTooManyFiles, 3, 3);
    return 0;
  }
  std::int32_t file_mode = 0;
  if (!inline_data) {
    CMNIO.KIND = kind;
    // A text file to be written is only tried here, opened to append (which
    // leaves it as it is) and closed again; the case pass opens it for
    // writing. Opened for writing now, it would be emptied even when the
    // command then fails; and a file the try made is removed again, so that
    // a command that fails makes no file.
    const bool try_only = mode != kReadAccess && kind == kTextFileKind;
    // Starting from 1 means the file is deleted below only if FVERFY has said that it did not
    // exist.
    std::uint8_t existed = 1;
    if (try_only) FVERFY(&handle, &existed);
    std::int32_t open_mode = try_only ? kAppendAccess : blocks::file_open_mode(mode), rc = 0;
    FOPEN2(&handle, &open_mode, &rc);
    if (rc != 0) {
      report_compile_error(rc, 3, 3);
      return 0;
    }
    char name[8];
    FINFO2(&handle, name);
    // The record length and mode are copied out of the shared CMNIO block before a tried file is
    // closed. The length is tested only after that cleanup, so a refusal here does not leave the
    // tried file behind.
    length = CMNIO.LRECL;
    file_mode = CMNIO.MODE;
    if (try_only) {
      FICLOS(&handle);
      std::int32_t removed = 0;
      if (!existed) FDELET(&handle, &removed);
    }
    if (length == 0) {
      report_compile_error(kNoRecordLength, 3, 3);
      return 0;
    }
  }
  const std::int32_t slot = ++CMNOBV.NFILES;
  const std::size_t i = static_cast<std::size_t>(slot - 1);
  CMNOBV.FHANDL[i] = handle;
  CMNOBV.FACCES[i] = mode;
  CMNOBV.FKIND[i] = kind;
  CMNOBV.FRECLN[i] = length;
  CMNOBV.FMODE[i] = file_mode;
  CMNOBV.FBUF[i] = CMNOBV.FCOL[i] = CMNOBV.FRRCOL[i] = 0;
  return slot;
}

bool walk_variable_list(Workspace w, std::int32_t stream, std::int32_t stop, const ListRangeVisitor& visit) {
  // Without this test an empty list would skip the loop and count as a success.
  if (CMNSYM.TYPE != blocks::kName) {
    report_compile_error(kListNeedsName, 3, 3);
    return false;
  }
  while (CMNSYM.TYPE != blocks::kEndOfCommand && (stop == 0 || CMNSYM.POSITN < stop)) {
    if (CMNSYM.TYPE == blocks::kSpecial && token_text() == ",") {
      next_token(w, stream);
      continue;
    }
    if (CMNSYM.TYPE != blocks::kName) {
      report_compile_error(kListNeedsName, 3, 3);
      return false;
    }
    std::int32_t area = kDictionaryArea, first = 0, last = 0;
    if (token_is("ALL")) {
      // DICGNV brings NENTRY up to date before it is used as the upper bound. ALL covers the
      // active dictionary only, not the scratch area.
      DICGNV(cells(w));
      if (CMNDIC.NENTRY == 0) {
        report_compile_error(kAllWithoutVariables, 3, 3);
        return false;
      }
      first = 1;
      last = CMNDIC.NENTRY;
      next_token(w, stream);
    } else {
      find_target(w, true);
      if (CMNTLC.RESULT == 0) return false;
      area = CMNTLC.CURARE;
      first = last = CMNTLC.RESULT;
      next_token(w, stream);
      if (token_is("TO")) {
        next_token(w, stream);
        if (CMNSYM.TYPE != blocks::kName) {
          report_compile_error(kToNeedsName, 3, 3);
          return false;
        }
        find_target(w, true);
        if (CMNTLC.RESULT == 0) return false;
        // Areas are compared before entry numbers, since numbers from different dictionaries have
        // no common order. A TO A passes both tests and gives a range of one.
        if (CMNTLC.CURARE != area) {
          report_compile_error(kRangeAcrossAreas, 3, 3);
          return false;
        }
        if (CMNTLC.RESULT < first) {
          report_compile_error(kRangeBackwards, 3, 3);
          return false;
        }
        last = CMNTLC.RESULT;
        next_token(w, stream);
      }
    }
    // CMDERR is tested as well because a visitor can report an error and still return true, as the
    // one in variable_list does when emit_range stops early.
    if (!visit(area, first, last) || CMNTPM.CMDERR != 0) return false;
  }
  return true;
}

void variable_list(Workspace w, std::int32_t stream, std::int32_t stop) {
  const bool leave = CMNTPM.LVSTAT != 0;
  // The result is dropped; callers see a failure through CMDERR, which the reports set.
  walk_variable_list(w, stream, stop, [&](std::int32_t area, std::int32_t first, std::int32_t last) {
    if (leave && area != kDictionaryArea) {
      report_compile_error(kNotInLeave, 3, 3);
      return false;
    }
    emit_range(w, area, first, last, leave);
    return true;
  });
}

void initialisation_list(Workspace w, std::int32_t first, std::int32_t last) {
  CMNTLC.CURARE = kDictionaryArea;
  // An empty range, such as first 5 with last 4, emits nothing, not even the LEAV.
  if (last < first) return;
  SectionVisit visit(blocks::kInitListSection);
  emit(w, Op::LEAV, {0});
  // Position and label are taken at once, because the items emitted next overwrite LSTPOS and
  // LSTLAB. LEAV goes out with 0 and gets its extent at the end: start 5 and next label 8 make it
  // 3.
  const std::int32_t list = CMNTLC.LSTPOS;
  const std::int32_t start = CMNTLC.LSTLAB;
  for (std::int32_t n = first; n <= last; ++n) {
    DICGET(&n, cells(w));
    if (CMNDIC.WIDTH == 0)
      emit(w, Op::SNGV, {n});
    else if (CMNDIC.WIDTH > 0)
      emit(w, Op::DYST, {kDictionaryArea, n, CMNDIC.WIDTH});
  }
  fix_operand(w, list, 1, next_label() - start);
  CMNTLC.CURARE = kDictionaryArea;
}

// The first call for an entry only sets up the initialisation of its variables and marks cell 29
// as done. Each later call emits a block into the current section: a target for the pending jumps,
// the resetting of the variables, and an open jump that the following call closes.
void reinitialise_record_variables(Workspace w, std::int32_t entry, std::int32_t spread) {
  // Field F of a FILE TYPE entry is its cell F + 2 (after link and kind).
  auto field = [&](std::int32_t f) { return entry + f + 1; };
  const std::int32_t jumps = field(35);  // head of the pending-jump list
  // This is read once at the top, since the end of the routine sets the cell to 1.
  const bool emitted_before = w.cell(field(29)) != 0;
  if (emitted_before) {
    emit_jump_target(w);
    const std::int32_t target = CMNTLC.LSTLAB;
    const std::int32_t first_item = w.cell(jumps);
    // An item holds the link to the next item and then the position of a jump operation, whose
    // first operand becomes the label just emitted.
    for (std::int32_t item = first_item; item != 0; item = w.cell(item)) fix_operand(w, w.cell(item + 1), 1, target);
    // All items but the first are freed; the first carries the next jump.
    if (first_item != 0) {
      for (std::int32_t item = w.cell(first_item); item != 0;) {
        // The link must be read before its item is released.
        const std::int32_t next = w.cell(item);
        memory::release(w, item, 4, 4, 3);
        item = next;
      }
      w.set_cell(first_item, 0);
    }
  }
  if (const std::int32_t first = w.cell(field(28)); first != 0) {
    DICGNV(cells(w));
    const std::int32_t count = CMNDIC.NENTRY;
    for (std::int32_t n = first; n <= count; ++n) {
      DICGET(&n, cells(w));
      if (CMNDIC.WIDTH == 0) {
        if (emitted_before) {
          emit(w, Op::SETM, {kDictionaryArea, n, n});
        } else {
          // On the first call the SETM goes to the pass initialisation section instead of the
          // current one; the inner scope ends the visit after this one operation.
          SectionVisit visit(blocks::kPassInitSection);
          emit(w, Op::SETM, {kDictionaryArea, n, n});
        }
      } else if (CMNDIC.WIDTH > 0 && emitted_before) {
        // A string takes one entry for every 8 characters, rounded up: width 20 at entry 6 needs
        // 3, so 6 to 8 are blanked. The continuations have negative widths and are passed over by
        // the loop.
        emit(w, Op::BLNK, {kDictionaryArea, n, n + (CMNDIC.WIDTH + 7) / 8 - 1});
      }
    }
    initialisation_list(w, first, count);
  }
  if (emitted_before) {
    emit(w, Op::SETZ, {kScratchArea, w.cell(field(31))});
    // The target is not known yet, so the jump is emitted with 0 and its position stored in the
    // item kept above, where the next call finds and patches it.
    emit_jump(w, 0);
    if (const std::int32_t item = w.cell(jumps); item != 0) w.set_cell(item + 1, CMNTLC.LSTPOS);
  }
  DICGNV(cells(w));
  // With SPREAD 1 and 12 entries the next call starts at 13, the first variable defined after this
  // point. A 0 makes that call skip the variables altogether.
  w.set_cell(field(28), spread == 1 ? CMNDIC.NENTRY + 1 : 0);
  w.set_cell(field(29), 1);
}

std::int32_t read_command_op(Workspace w) {
  std::int32_t at = 0;
  const std::int32_t opcode = read_op(w, CMNTLC.RDNEXT, CMNTLC.RDBLK, CMNTLC.RDEND, &at);
  // Once the op at CMDLST has been read, the reading place is set from CMDPOS and CMDBLK; the
  // opcode returned is still that of the op just read.
  if (opcode != 0 && at == CMNTLC.CMDLST) {
    CMNTLC.RDNEXT = CMNTLC.CMDPOS;
    CMNTLC.RDBLK = CMNTLC.CMDBLK;
    CMNTLC.RDEND = 0;
  }
  return opcode;
}

}  // namespace zevo::transform
