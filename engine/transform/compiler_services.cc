// The expression compiler's and the assignment commands' view of the
// transformation compiler: each service is a thin call of the program
// routines (program_sections.h), the compile-error reporter and the support
// routines, or a direct reading of the compile-state blocks.
#include "engine/transform/compiler_services.h"

#include <algorithm>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_support.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/variables.h"
#include "zevo/dictionary.h"

namespace zevo::transform::expression {
namespace {

Workspace ws(std::int32_t* w) { return Workspace(w); }

// Runs BODY with the dictionary routines working on dictionary HANDLE, and
// gives the active dictionary back afterwards.
template <typename Body>
void on_dictionary(std::int32_t handle, Body body) {
  // The entry and variable counts are saved with the handle because they describe the active
  // dictionary, and the calls in BODY may change them. The other fields of CMNDIC are not put
  // back, so an entry that BODY loads stays in the current-variable blocks afterwards; load_vector
  // depends on this.
  const std::int32_t saved_handle = CMNDIC.HANDLE, saved_entries = CMNDIC.NENTRY,
                     saved_variables = CMNDIC.NVARS;
  CMNDIC.HANDLE = handle;
  body();
  CMNDIC.HANDLE = saved_handle;
  CMNDIC.NENTRY = saved_entries;
  CMNDIC.NVARS = saved_variables;
}

}  // namespace

std::int32_t emit_op(std::int32_t* w, Op op, std::initializer_list<std::int32_t> operands) {
  emit(ws(w), op, operands);
  return CMNTLC.LSTPOS;
}

std::int32_t numeric_constant(std::int32_t* w) {
  // The qualified name is needed: an unqualified lookup would stop at this function, which has the
  // same name but takes the bare workspace pointer. The same holds for the other services that
  // share a name with a routine of zevo::transform.
  transform::numeric_constant(ws(w));
  return CMNTLC.RESULT;
}

std::int32_t string_constant(std::int32_t* w) {
  transform::string_constant(ws(w));
  return CMNTLC.RESULT;
}

// A level of 3 or more sets CMNTPM.CMDERR, so command_failed() is true from then on; a note or
// warning leaves it as it was.
void report(std::int32_t number, std::int32_t kind, std::int32_t level) {
  report_compile_error(number, kind, level);
}

bool command_failed() { return CMNTPM.CMDERR != 0; }

std::int32_t current_section() { return CMNTPM.CURSEC; }
// Nothing remembers the section left behind: a caller that has to come back must keep
// current_section() first.
void select_section(std::int32_t section) { CMNTPM.CURSEC = section; }

// NAME8 must supply eight characters, as the search is given that length and not a terminator.
// With no vector dictionary the answer is 0, the same as for a name not found.
std::int32_t find_vector(std::int32_t* w, const char* name8) {
  if (CMNTPM.VECDIC == 0) return 0;
  std::int32_t n = 0;
  on_dictionary(CMNTPM.VECDIC, [&] { DICSCH(&n, name8, 8, w); });
  return n;
}

void load_vector(std::int32_t* w, std::int32_t n) {
  if (CMNTPM.VECDIC == 0) return;
  on_dictionary(CMNTPM.VECDIC, [&] { DICGET(&n, w); });
}

void move_depth(std::int32_t delta) {
  // The maximum only rises. From depth 2 and maximum 3, a move of +2 gives 4 and 4, and a move of
  // -3 then gives 1 and 4.
  CMNTPM.STKDEP += delta;
  CMNOBV.MAXSTK = std::max(CMNOBV.MAXSTK, CMNTPM.STKDEP);
}

// This is a maximum, not a sum, because the areas can be used again: needs of 2 and then 1 leave
// at least 2.
void need_temporary_strings(std::int32_t n) { CMNOBV.MAXTMP = std::max(CMNOBV.MAXTMP, n); }

bool lag_refused() { return CMNOBV.TEMPON || CMNOBV.MODLON; }

// Workspace positions count from 1, so position 1 is w[0]. Position 0 stands for "none" and must
// not reach either accessor.
void set_cell(std::int32_t* w, std::int32_t p, std::int32_t value) { w[p - 1] = value; }
std::int32_t cell(const std::int32_t* w, std::int32_t p) { return w[p - 1]; }

void set_format_being_compiled(std::int32_t type, std::int32_t width, std::int32_t decimals) {
  CMNTLC.FMTTYP = type;
  CMNTLC.FMTWID = width;
  CMNTLC.FMTDEC = decimals;
}

std::int32_t emit_three_way_branch(std::int32_t* w, std::int32_t value) {
  // Both targets are emitted as 0 and are filled in through patch_operand once their labels are
  // known, which is why the caller needs the position.
  emit_three_way(ws(w), value, 0, 0);
  return CMNTLC.LSTPOS;
}

std::int32_t emit_jump_target(std::int32_t* w) {
  transform::emit_jump_target(ws(w));
  return CMNTLC.LSTLAB;
}

void patch_operand(std::int32_t* w, std::int32_t position, std::int32_t k, std::int32_t value) {
  // fix_operand counts operands from 1, so K 0 changes the second operand and K 1 the third.
  fix_operand(ws(w), position, k + 2, value);
}

std::int32_t area_entry_count(std::int32_t* w, std::int32_t area) {
  if (area == kDictionaryArea && CMNDIC.HANDLE == 0) return 0;
  return area_entries(ws(w), area);
}

// Truncating to no entries frees the dictionary itself; the area then has
// none, as before its first variable.
void truncate_area(std::int32_t* w, std::int32_t area, std::int32_t n) {
  if (area == kDictionaryArea && CMNDIC.HANDLE != 0) {
    DICTRU(&n, w);
    // DICTRU may change the handle, so the area table's copy has to follow it, or later lookups
    // through the table would use the old one.
    CMNOBV.AREA[kDictionaryArea - 1] = CMNDIC.HANDLE;
  } else if (area == kScratchArea && CMNOBV.AREA[kScratchArea - 1] != 0) {
    std::int32_t handle = 0;
    on_dictionary(CMNOBV.AREA[kScratchArea - 1], [&] {
      DICTRU(&n, w);
      // The new handle must be taken inside the body, because on_dictionary puts the active
      // dictionary's handle back before it returns.
      handle = CMNDIC.HANDLE;
    });
    CMNOBV.AREA[kScratchArea - 1] = handle;
  }
}

SectionMark mark_section(std::int32_t* w) {
  const std::int32_t s = CMNTPM.CURSEC;
  SectionMark mark;
  mark.section = s;
  mark.label = CMNOBV.LABCNT[s - 1];
  mark.block = CMNOBV.CURBLK[s - 1];
  // A block starts with its link, its used count and its size, in that order. A section without a
  // block has nothing to read, and block 0 later tells cut_section to free the whole section.
  mark.used = mark.block != 0 ? cell(w, mark.block + 1) : 0;
  mark.depth = CMNTPM.STKDEP;
  return mark;
}

void cut_section(std::int32_t* w, const SectionMark& mark) {
  const std::int32_t s = mark.section;
  CMNTPM.STKDEP = mark.depth;
  if (mark.block == 0) {
    free_section(ws(w), s);
    return;
  }
  // The blocks begun after the mark go back to the workspace.
  for (std::int32_t block = cell(w, mark.block); block != 0;) {
    // Link and size are read before the release, since the header holding them is given back with
    // the block.
    const std::int32_t link = cell(w, block), size = cell(w, block + 2);
    memory::release(ws(w), block, 4, 4, size);
    block = link;
  }
  set_cell(w, mark.block, 0);
  set_cell(w, mark.block + 1, mark.used);
  CMNOBV.CURBLK[s - 1] = mark.block;
  // SIZE includes the header and USED does not. With a header of H cells, a block at 101 of size
  // 200 with 40 used continues at 141 + H and has 160 - H cells left.
  CMNOBV.NEXTPS[s - 1] = mark.block + kBlockHeaderCells + mark.used;
  CMNOBV.CLEFT[s - 1] = cell(w, mark.block + 2) - kBlockHeaderCells - mark.used;
  CMNOBV.LABCNT[s - 1] = mark.label;
  // The last position and label may belong to an operation just cut off, so they are cleared to
  // keep anyone from patching it.
  CMNTLC.LSTPOS = 0;
  CMNTLC.LSTLAB = 0;
}

std::int32_t find_target(std::int32_t* w, bool must_exist, std::int32_t& area) {
  transform::find_target(ws(w), must_exist);
  area = CMNTLC.CURARE;
  return CMNTLC.RESULT;
}

std::int32_t find_operand(std::int32_t* w, std::int32_t& area) { return find_target(w, true, area); }

std::int32_t look_up(std::int32_t* w, const char* name8, std::int32_t& area) {
  const std::int32_t n = find_variable(ws(w), std::string_view(name8, 8));
  area = CMNTLC.CURARE;
  return n;
}

void load_entry(std::int32_t* w, std::int32_t area, std::int32_t n) {
  // The area must be set before the call, because load_variable is given only the entry number. It
  // stays set afterwards.
  CMNTLC.CURARE = area;
  load_variable(ws(w), n);
}

std::int32_t new_scratch_variables(std::int32_t* w, std::int32_t count, std::int32_t type,
                                   std::int32_t width, std::int32_t decimals) {
  // The scratch variables take the format given here, as a format being
  // compiled (strings) or as the format of new numeric variables.
  const blocks::CmnTlc saved = CMNTLC;
  set_format_being_compiled(type, width, decimals);
  CMNTLC.NEWFMT[0] = type;
  CMNTLC.NEWFMT[1] = width;
  CMNTLC.NEWFMT[2] = decimals;
  const std::int32_t first = transform::new_scratch_variables(ws(w), count);
  // Only the format fields go back. Restoring the whole saved block would also undo whatever else
  // the call recorded there.
  CMNTLC.FMTTYP = saved.FMTTYP;
  CMNTLC.FMTWID = saved.FMTWID;
  CMNTLC.FMTDEC = saved.FMTDEC;
  std::copy(std::begin(saved.NEWFMT), std::end(saved.NEWFMT), CMNTLC.NEWFMT);
  return first;
}

}  // namespace zevo::transform::expression
