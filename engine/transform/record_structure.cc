// The code pieces that the record-structure commands share; see
// record_structure.h.
#include "engine/transform/record_structure.h"

#include <algorithm>

#include "engine/blocks/transform_blocks.h"
#include "engine/transform/format_lists.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/variables.h"

namespace zevo::transform {

// Each function appends operations to the program section through emit and returns with its piece
// complete. emit_field_read emits its conversion with both operands zero and patches them from
// LSTLAB as the items behind it are laid down. Copy and inequality choose the string or the
// numeric operations by the first reference's width alone, then let need_stack record the depth
// they require. Hidden variables take their format through the FMTTYP, FMTWID and FMTDEC cells,
// which must be set before the allocation.
void emit_field_read(Workspace w, std::int32_t column, std::int32_t type, std::int32_t width,
                     std::int32_t decimals, const VariableRef& target, bool column_binary) {
  emit(w, column_binary ? Op::CBCV : Op::CONV, {0, 0});
  // The position is taken at once, since the later patches must reach this operation and not the
  // items emitted after it.
  const std::int32_t conversion = CMNTLC.LSTPOS;
  emit(w, Op::FT, {1, column});
  CMNTLC.NXTOPC = kFormatItemBase + type;
  std::fill(std::begin(CMNTLC.NXTOPR), std::end(CMNTLC.NXTOPR), 0);
  CMNTLC.NXTOPR[0] = 1;
  CMNTLC.NXTOPR[1] = width;
  CMNTLC.NXTOPR[2] = decimals;
  emit(w);
  emit(w, Op::RTPR);
  fix_operand(w, conversion, 1, CMNTLC.LSTLAB);
  emit(w, Op::SNGD, {target.area, target.cell});
  fix_operand(w, conversion, 2, CMNTLC.LSTLAB);
}

void emit_copy(Workspace w, const VariableRef& target, const VariableRef& source) {
  if (target.width > 0) {
    emit(w, Op::LDDS, {target.area, target.cell, target.width});
    emit(w, Op::LDDS, {source.area, source.cell, source.width});
    emit(w, Op::ASGS);
  } else {
    emit(w, Op::LDDA, {target.area, target.cell});
    emit(w, Op::LDDV, {source.area, source.cell});
    emit(w, Op::ASGN);
  }
  need_stack(2);
}

void emit_not_equal(Workspace w, const VariableRef& a, const VariableRef& b) {
  if (a.width > 0) {
    emit(w, Op::LDDS, {a.area, a.cell, a.width});
    emit(w, Op::LDDS, {b.area, b.cell, b.width});
    emit(w, Op::SNE);
  } else {
    emit(w, Op::LDDV, {a.area, a.cell});
    emit(w, Op::LDDV, {b.area, b.cell});
    emit(w, Op::NE);
  }
  need_stack(2);
}

std::int32_t new_hidden_variable(Workspace w, std::int32_t type, std::int32_t width, std::int32_t decimals) {
  CMNTLC.FMTTYP = type;
  CMNTLC.FMTWID = width;
  CMNTLC.FMTDEC = decimals;
  return new_scratch_variables(w, 1);
}

std::int32_t new_hidden_number(Workspace w) {
  return new_hidden_variable(w, CMNTLC.NEWFMT[0], CMNTLC.NEWFMT[1], CMNTLC.NEWFMT[2]);
}

// Only the recorded maximum is raised; STKDEP stays as it is. With STKDEP 4 and N 2, a maximum of
// 5 becomes 6 and a maximum of 8 stays.
void need_stack(std::int32_t n) { CMNOBV.MAXSTK = std::max(CMNOBV.MAXSTK, CMNTPM.STKDEP + n); }

}  // namespace zevo::transform
