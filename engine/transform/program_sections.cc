// Program sections and blocks: the emitter and the cell reservation behind
// it, labels, jumps and their patches, reading a section's ops back, and
// freeing a section. Sections 1..14 hold 4-byte cells; section 15 holds the
// numeric constants in 8-byte slots with the same block layout.
#include "engine/transform/program_sections.h"

#include <algorithm>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/section_state.h"

namespace zevo::transform {
namespace {

// A failure leaves no last op for later patches to address.
void forget_last_op() {
  CMNTLC.LSTPOS = 0;
  CMNTLC.LSTLAB = 0;
}

// Header cells of a block: link, cells used, size.
std::int32_t block_used(Workspace w, std::int32_t block) { return w.cell(block + 1); }

}  // namespace

namespace {

// A section's blocks in its unit: 4-byte cells, or 8-byte slots for the
// numeric constants (header words then held as doubles).
struct BlockUnit {
  Workspace w;
  bool slots;
  std::int32_t get(std::int32_t i) const { return slots ? static_cast<std::int32_t>(w.real(i)) : w.cell(i); }
  void set(std::int32_t i, std::int32_t v) {
    if (slots)
      w.set_real(i, v);
    else
      w.set_cell(i, v);
  }
};

// TRGROW and TRNGRO: NEED units at the next position of section S, in a new
// block of max(NEED + 3, 64) units when the current one has fewer left.
bool reserve(BlockUnit unit, SectionState s, std::int32_t need, std::int32_t no_room) {
  if (s.cells_left() < need) {
    const std::int32_t size = std::max(need + kBlockHeaderCells, kProgramBlockCells);
    const std::int32_t bytes = unit.slots ? 8 : 4;
    const std::int32_t block = memory::allocate_exactly(unit.w, bytes, size, bytes);
    if (block == 0) {
      // The command fails, not the session.
      report_compile_error(no_room, 2, 3);
      CMNTPM.CMDERR = kFailedForRoom;
      forget_last_op();
      return false;
    }
    if (s.current_block() != 0)
      unit.set(s.current_block(), block);
    else
      s.first_block() = block;
    unit.set(block, 0);
    unit.set(block + 1, 0);
    unit.set(block + 2, size);
    s.current_block() = block;
    s.next_position() = block + kBlockHeaderCells;
    s.cells_left() = size - kBlockHeaderCells;
  }
  CMNTLC.LSTPOS = s.next_position();
  CMNTLC.LSTLAB = s.label_counter();
  s.cells_left() -= need;
  s.label_counter() += need;
  s.next_position() += need;
  // The used count follows the next position, so that a section table put
  // back by a roll-back is again the truth about the block.
  unit.set(s.current_block() + 1, s.next_position() - s.current_block() - kBlockHeaderCells);
  return true;
}

}  // namespace

bool grow(Workspace w, std::int32_t need) {
  SectionState s = current_section();
  if (!s.valid() || s.number() == blocks::kNumericConstantSection || need < 1) {
    report_compile_error(kInternalInconsistency, 1, 5);
    forget_last_op();
    return false;
  }
  if (!reserve({w, false}, s, need, kNoRoomForBlock)) return false;
  // The command's first op and the output record's first op are ops of a
  // code section; string constants reserved on the way do not count.
  if (s.number() != blocks::kStringConstantSection) {
    if (CMNTLC.CMDPOS == 0) {
      CMNTLC.CMDPOS = CMNTLC.LSTPOS;
      CMNTLC.CMDBLK = s.current_block();
    }
    if (CMNTLC.RECPOS == 0) {
      CMNTLC.RECPOS = CMNTLC.LSTPOS;
      CMNTLC.RECBLK = s.current_block();
    }
  }
  return true;
}

bool grow_numeric(Workspace w, std::int32_t need) {
  if (need < 1) {
    report_compile_error(kInternalInconsistency, 1, 5);
    forget_last_op();
    return false;
  }
  return reserve({w, true}, section(blocks::kNumericConstantSection), need, kNoRoomForConstants);
}

void emit(Workspace w) {
  const std::int32_t opcode = CMNTLC.NXTOPC;
  if (opcode < 1 || opcode > kHighestOpcode) {
    report_compile_error(kBadOpcode, 2, 5);
    forget_last_op();
    return;
  }
  const std::int32_t count = CMNTOP.COUNT[opcode - 1];
  // A counted op is at least its opcode and its length.
  if (count < -2 || (count == -2 && CMNTLC.NXTOPR[0] < 2) || count > blocks::kEmitOperands) {
    report_compile_error(kBadOperandCount, 2, 5);
    forget_last_op();
    return;
  }
  const std::int32_t need = count >= 0 ? count + 1 : count == -1 ? 2 : CMNTLC.NXTOPR[0];
  const std::int32_t copied = count >= 0 ? count : 1;
  if (!grow(w, need)) return;
  const std::int32_t pos = CMNTLC.LSTPOS;
  w.set_cell(pos, opcode);
  switch (static_cast<Op>(opcode)) {
    case Op::ASGN:
    case Op::COUN:
    case Op::RECD:
    case Op::CNVR: CMNPDE.DATCHG = 1; break;
    default: break;
  }
  for (std::int32_t k = 0; k < copied; ++k) w.set_cell(pos + 1 + k, CMNTLC.NXTOPR[k]);
  // The cells a compiler fills itself start as 0, not as stale workspace.
  for (std::int32_t k = copied + 1; k < need; ++k) w.set_cell(pos + k, 0);
}

void emit(Workspace w, Op op, std::initializer_list<std::int32_t> operands) {
  CMNTLC.NXTOPC = code(op);
  std::fill(std::begin(CMNTLC.NXTOPR), std::end(CMNTLC.NXTOPR), 0);
  std::copy_n(operands.begin(), std::min<std::size_t>(operands.size(), blocks::kEmitOperands),
              CMNTLC.NXTOPR);
  emit(w);
}

std::int32_t next_label() {
  SectionState s = current_section();
  CMNTLC.LSTLAB = s.valid() ? s.label_counter() : 0;
  return CMNTLC.LSTLAB;
}

void emit_three_way(Workspace w, std::int32_t value, std::int32_t label_equal,
                    std::int32_t label_missing) {
  emit(w, Op::BCSM, {value, 0, label_equal, label_missing});
}

void emit_conditional_jump(Workspace w, std::int32_t value, std::int32_t label) {
  emit(w, Op::CNGO, {value, label});
}

void emit_jump(Workspace w, std::int32_t label) { emit(w, Op::GOTO, {label}); }

void emit_jump_target(Workspace w) {
  ++CMNTPM.TGTSER;
  emit(w, Op::TRGT, {CMNTPM.TGTSER, CMNTLC.CMDLIN, CMNTLC.CMDCOD});
}

void fix_operand(Workspace w, std::int32_t pos, std::int32_t k, std::int32_t value) {
  if (pos == 0 || CMNGLB.NOPASS) return;
  if (k < 1 || !w.holds(pos, k + 1)) {
    report_compile_error(kInternalInconsistency, 1, 5);
    return;
  }
  w.set_cell(pos + k, value);
}

std::int32_t read_op(Workspace w, std::int32_t& next, std::int32_t& block, std::int32_t& end,
                     std::int32_t* at) {
  CMNTLC.NXTOPC = 0;
  std::fill(std::begin(CMNTLC.NXTOPR), std::end(CMNTLC.NXTOPR), 0);
  if (block == 0) return 0;
  if (end == 0) end = block + block_used(w, block) + kBlockHeaderCells;
  // Moves to the next block of the chain while NEXT is at the block's end.
  auto settle = [&] {
    while (next >= end) {
      block = w.cell(block);
      if (block == 0) return false;
      next = block + kBlockHeaderCells;
      end = next + block_used(w, block);
    }
    return true;
  };
  if (!settle()) return 0;
  const std::int32_t opcode = w.cell(next);
  if (at != nullptr) *at = next;
  const Operation& op = operation(opcode);
  if (!op.valid()) {
    report_compile_error(kInternalInconsistency, 1, 5);
    block = 0;
    return 0;
  }
  CMNTLC.NXTOPC = opcode;
  // TROPND: fixed operands all; a list header and a counted op only P1.
  const std::int32_t loaded = op.count >= 0 ? op.count : 1;
  for (std::int32_t k = 0; k < loaded && k < blocks::kEmitOperands; ++k)
    CMNTLC.NXTOPR[k] = w.cell(next + 1 + k);
  next += op.count == -2 ? std::max(CMNTLC.NXTOPR[0], 2) : loaded + 1;
  if (!settle()) block = 0;
  return opcode;
}

void SectionBlocks::add(std::int32_t k, std::int32_t block, std::int32_t size) {
  const std::int32_t unit = k == blocks::kNumericConstantSection ? 8 : 4;
  blocks_.push_back({(std::int64_t{block} - 1) * unit / 4 + 1, block, unit, size});
}

void SectionBlocks::add_chain(Workspace w, std::int32_t k) {
  const BlockUnit unit{w, k == blocks::kNumericConstantSection};
  for (std::int32_t block = section(k).first_block(); block != 0; block = unit.get(block))
    add(k, block, unit.get(block + 2));
}

void SectionBlocks::release(Workspace w) {
  std::sort(blocks_.begin(), blocks_.end(),
            [](const Block& a, const Block& b) { return a.first_cell < b.first_cell; });
  for (const Block& b : blocks_) memory::release(w, b.index, b.unit, b.unit, b.size);
  blocks_.clear();
}

void free_sections(Workspace w, std::span<const std::int32_t> sections) {
  SectionBlocks freed;
  for (const std::int32_t k : sections) {
    if (!section(k).valid()) {
      report_compile_error(kInternalInconsistency, 1, 5);
      return;
    }
    freed.add_chain(w, k);
  }
  freed.release(w);
  for (const std::int32_t k : sections) {
    section(k).reset();
    if (k == blocks::kNumericConstantSection) drop_constant_index(w);
  }
}

void free_section(Workspace w, std::int32_t k) { free_sections(w, {&k, 1}); }

}  // namespace zevo::transform
