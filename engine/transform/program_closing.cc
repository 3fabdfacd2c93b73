// Closing the program before a procedure reads the active file: the
// initialisation lists of section 14 become the Case Init code of section 5,
// the lag-buffer updates move to the end of End Case, every section is
// written to the program's virtual record file (the case pass's loader reads
// it there) and its blocks are freed; then the counts, seeds, flags and
// dictionaries the pass needs are settled.
#include <algorithm>
#include <string>

#include "engine/blocks/chart_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/random_numbers.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/operations.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/program_state.h"
#include "engine/transform/section_state.h"
#include "engine/transform/token_access.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/notices.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kNoRoomForMarks = 4225;
constexpr std::int32_t kTemporaryDraws = 20;

// Marks of the entries transformations created (M + 1 .. N).
constexpr std::int32_t kSetMissing = 0, kBlanked = 1, kKept = 2;

std::int32_t cells_of(std::int32_t opcode, std::int32_t p1) {
  const std::int32_t count = CMNTOP.COUNT[opcode - 1];
  return count >= 0 ? count + 1 : count == -1 ? 2 : std::max(p1, 2);
}

bool known_count(std::int32_t opcode) {
  return opcode >= 1 && opcode <= kHighestOpcode && CMNTOP.COUNT[opcode - 1] >= -2;
}

// The op last read by the closing reader: where it lies and its cells.
struct ReadOp {
  std::int32_t opcode = code(Op::END);
  std::int32_t at = 0;
  std::int32_t cells = 0;
};

ReadOp read_op_at(Workspace w) {
  ReadOp op;
  CMNTLC.NXTOPC = code(Op::END);
  std::fill(std::begin(CMNTLC.NXTOPR), std::end(CMNTLC.NXTOPR), 0);
  if (CMNTLC.CLLEFT <= 0) {
    const std::int32_t block = CMNTLC.CLNBLK;
    if (block == 0) return op;
    CMNTLC.CLLEFT = w.cell(block + 1);
    CMNTLC.CLNEXT = block + kBlockHeaderCells;
    CMNTLC.CLNBLK = w.cell(block);
    if (CMNTLC.CLLEFT <= 0) return op;
  }
  const std::int32_t opcode = w.cell(CMNTLC.CLNEXT);
  if (!known_count(opcode)) {
    report_compile_error(kInternalInconsistency, 1, 5);
    CMNTLC.CLLEFT = 0;
    CMNTLC.CLNBLK = 0;
    return op;
  }
  const std::int32_t count = CMNTOP.COUNT[opcode - 1];
  const std::int32_t copied = count >= 0 ? count : 1;
  for (std::int32_t k = 0; k < copied; ++k) CMNTLC.NXTOPR[k] = w.cell(CMNTLC.CLNEXT + 1 + k);
  CMNTLC.NXTOPC = opcode;
  op = {opcode, CMNTLC.CLNEXT, std::min(cells_of(opcode, CMNTLC.NXTOPR[0]), CMNTLC.CLLEFT)};
  CMNTLC.CLNEXT += op.cells;
  CMNTLC.CLLEFT -= op.cells;
  return op;
}

void refresh_active(Workspace w) { DICGNV(cells(w)); }

// The value cells (entries) of dictionary HANDLE: a long string and the
// cells kept for a merge count in full. The active one is loaded again.
std::int32_t variables_of(Workspace w, std::int32_t handle) {
  if (handle == 0) return 0;
  const std::int32_t active = CMNDIC.HANDLE;
  CMNDIC.HANDLE = handle;
  DICGNV(cells(w));
  const std::int32_t count = CMNDIC.NENTRY;
  CMNDIC.HANDLE = active;
  DICGNV(cells(w));
  return count;
}

// Empties dictionary HANDLE and makes the active one active again.
void empty_dictionary(Workspace w, std::int32_t handle) {
  const std::int32_t active = CMNDIC.HANDLE;
  CMNDIC.HANDLE = handle;
  DICGNV(cells(w));
  std::int32_t none = 0;
  DICTRU(&none, cells(w));
  CMNDIC.HANDLE = active;
  DICGNV(cells(w));
}

// Emits one item per run of entries whose mark is WANTED, by EMIT_RUN.
template <typename EmitRun>
bool for_each_run(const std::int32_t* marks, std::int32_t first_entry, std::int32_t n, std::int32_t wanted,
                  EmitRun emit_run) {
  bool any = false;
  for (std::int32_t i = 0; i < n;) {
    if (marks[i] != wanted) {
      ++i;
      continue;
    }
    std::int32_t j = i;
    while (j + 1 < n && marks[j + 1] == wanted) ++j;
    emit_run(first_entry + i, first_entry + j);
    any = true;
    i = j + 1;
  }
  return any;
}

}  // namespace

void start_reading(std::int32_t k) {
  CMNTLC.CLNBLK = CMNOBV.FSTBLK[k - 1];
  CMNTLC.CLLEFT = 0;
  CMNTLC.CLNEXT = 0;
}

std::int32_t read_closing_op(Workspace w) { return read_op_at(w).opcode; }

void merge_initialisation(Workspace w) {
  refresh_active(w);
  const std::int32_t m = std::max(CMNOBV.NVINPT, 0);
  const std::int32_t n = CMNDIC.NENTRY - m;
  if (n <= 0) return;
  const std::int32_t first = memory::allocate_exactly(w, 4, n, 4);
  if (first == 0) {
    kernel::report_error(kNoRoomForMarks, 1, 4);
    return;
  }
  std::int32_t* const marks = reinterpret_cast<std::int32_t*>(w.address(first));
  std::fill(marks, marks + n, kSetMissing);
  auto mark = [&](std::int32_t from, std::int32_t to, std::int32_t value) {
    for (std::int32_t e = std::max(from, m + 1); e <= std::min(to, m + n); ++e) marks[e - m - 1] = value;
  };
  start_reading(blocks::kInitListSection);
  {
    SectionVisit visit(blocks::kCaseInitSection);
    std::int32_t op = read_closing_op(w);
    while (op != code(Op::END)) {
      if (op == code(Op::LEAV)) {
        // The items that follow name the entries that keep their values.
        for (op = read_closing_op(w);; op = read_closing_op(w)) {
          const std::int32_t* p = CMNTLC.NXTOPR;
          if (op == code(Op::SNGV))
            mark(p[0], p[0], kKept);
          else if (op == code(Op::RNGV))
            mark(p[0], p[1], kKept);
          else if (op == code(Op::DYST))
            mark(p[1], p[1] + (p[2] + 7) / 8 - 1, kKept);
          else
            break;
        }
        continue;
      }
      if (op == code(Op::BLNK))
        mark(CMNTLC.NXTOPR[1], CMNTLC.NXTOPR[2], kBlanked);
      else
        emit(w);
      op = read_closing_op(w);
    }
    std::int32_t list_at = 0, list_label = 0;
    if (std::find(marks, marks + n, kSetMissing) != marks + n) {
      emit(w, Op::LEAV, {0});
      list_at = CMNTLC.LSTPOS;
      list_label = CMNTLC.LSTLAB;
      for_each_run(marks, m + 1, n, kSetMissing, [&](std::int32_t a, std::int32_t b) {
        if (a == b)
          emit(w, Op::SNGV, {a});
        else
          emit(w, Op::RNGV, {a, b});
      });
      fix_operand(w, list_at, 1, next_label() - list_label);
    }
    for_each_run(marks, m + 1, n, kBlanked,
                 [&](std::int32_t a, std::int32_t b) { emit(w, Op::BLNK, {1, a, b}); });
  }
  memory::release(w, first, 4, 4, n);
  free_section(w, CMNTPM.CMDERR != 0 ? blocks::kCaseInitSection : blocks::kInitListSection);
}

void move_lag_updates(Workspace w) {
  SectionVisit visit(blocks::kEndCaseSection);
  // The ops that were there before any move, counted in cells: the moved
  // ops are appended after them (perhaps in a new block) and never re-read.
  std::int32_t cells_before = CMNOBV.LABCNT[blocks::kEndCaseSection - 1] - 1;
  start_reading(blocks::kEndCaseSection);
  ReadOp previous;
  for (ReadOp op = read_op_at(w); op.opcode != code(Op::END) && cells_before > 0; op = read_op_at(w)) {
    cells_before -= op.cells;
    if (op.opcode != code(Op::LAGV) && op.opcode != code(Op::LAGS)) {
      previous = op;
      continue;
    }
    // The load of the lagged value, then the update, each emitted again
    // from its cells, which become NOOPs where they stood.
    for (const ReadOp& moved : {previous, op}) {
      if (moved.at == 0) continue;
      const std::int32_t opcode = w.cell(moved.at);
      if (CMNTOP.COUNT[opcode - 1] < 0) {
        kernel::report_error(kInternalInconsistency, 1, 5);
        return;
      }
      CMNTLC.NXTOPC = opcode;
      std::fill(std::begin(CMNTLC.NXTOPR), std::end(CMNTLC.NXTOPR), 0);
      for (std::int32_t k = 1; k < moved.cells; ++k) CMNTLC.NXTOPR[k - 1] = w.cell(moved.at + k);
      for (std::int32_t k = 0; k < moved.cells; ++k) w.set_cell(moved.at + k, code(Op::NOOP));
      emit(w);
    }
    previous = ReadOp{};
  }
}

void write_sections(Workspace w) {
  const bool write = !CMNGLB.NOPASS;
  std::int32_t handle = CMNGLB.PRGHDL;
  SectionBlocks written;
  for (std::int32_t k = 1; k <= blocks::kProgramSections; ++k) {
    const bool slots = k == blocks::kNumericConstantSection;
    std::int32_t position = 0;
    for (std::int32_t block = CMNOBV.FSTBLK[k - 1]; block > 0;) {
      const std::int32_t link = slots ? static_cast<std::int32_t>(w.real(block)) : w.cell(block);
      const std::int32_t used = slots ? static_cast<std::int32_t>(w.real(block + 1)) : w.cell(block + 1);
      const std::int32_t size = slots ? static_cast<std::int32_t>(w.real(block + 2)) : w.cell(block + 2);
      if (write && used > 0 && handle != 0) {
        std::int32_t count = used, unit = slots ? 8 : 4, at = 0;
        const std::int32_t data = slots ? 2 * (block + kBlockHeaderCells) - 1 : block + kBlockHeaderCells;
        FVLODN(&handle, w.address(data), &count, &unit, &at);
        if (position == 0) position = at;
      }
      written.add(k, block, size);
      block = link;
    }
    CMNOBV.FSTBLK[k - 1] = CMNOBV.CURBLK[k - 1] = CMNOBV.NEXTPS[k - 1] = 0;
    CMNOBV.CLEFT[k - 1] = 0;
    CMNOBV.FILPOS[k - 1] = position;
  }
  written.release(w);
  drop_constant_index(w);
}

void close_program(Workspace w) {
  CMNOBV.CLOSED.set(true);
  CMNTPM.CMDERR = 0;
  merge_initialisation(w);
  move_lag_updates(w);
  const bool failed = CMNTPM.CMDERR != 0;
  write_sections(w);
  refresh_active(w);
  std::int32_t active = CMNDIC.HANDLE;
  if (!CMNOBV.TEMPON && !CMNOBV.MODLON) {
    CMNOBV.NSCRCL = variables_of(w, CMNOBV.AREA[1]);
    // The permanent entries: what the case records of the active file hold.
    CMNSYS.NVLAST = CMNSYS.NVPC = CMNDIC.NENTRY;
  }
  CMNSYS.NVFIN = CMNSYS.NVDICT = CMNDIC.NENTRY;

  const std::int32_t seed = CMNOBV.SEED;
  if (CMNOBV.TEMPON)
    for (std::int32_t k = 0; k < kTemporaryDraws; ++k) kernel::uniform_deviate();
  CMNOBV.PSEED1 = CMNOBV.PSEED2 = CMNOBV.SEED;
  CMNOBV.SEED = seed;

  CMNOBV.HASECS.set(CMNOBV.FILPOS[blocks::kEndCaseSection - 1] != 0);
  CMNOBV.HASEFL.set(CMNOBV.FILPOS[blocks::kEndFileSection - 1] != 0);
  CMNOBV.HASMAI.set(CMNOBV.FILPOS[blocks::kMainSection - 1] != 0);
  CMNGLB.ENDDAT.set(false);
  CMNOBV.PASOPN.set(false);
  CMNOBV.PASDUE.set(false);
  CMNOBV.REJECT.set(false);
  CMNOBV.OUTRNG.set(false);
  CMNTGO.TS_PASS_ACTIVE = 0;
  // No chart file stays on across procedures.
  CMNXY.FILEON.set(false);
  CMNXY.ELEMON.set(false);
  CMNOBV.READY.set(true);
  // Every pass polls for interrupts and counts its cases, the first pass of
  // a session too.
  CMNSYS.CASPRG.set(true);
  CMNOBV.WRKCHG.set(false);
  CMNOBV.INLCPY.set(static_cast<bool>(CMNOBV.INLINE));

  if (active == 0) CMNSYS.TRDICH.set(false);
  CMNOBV.DICIMG = 0;
  if (CMNSYS.TRDICH) {
    std::int32_t position = 0;
    DICSAV(&position, cells(w));
    CMNOBV.DICIMG = position;
    std::int32_t none = 0;
    DICTRU(&none, cells(w));
    active = CMNDIC.HANDLE;  // none until TRRDIC rebuilds it
  }
  // The pass lays out its scratch area with this size, under TEMPORARY or a
  // model program too: their scratch variables and a merge area need room.
  CMNOBV.NSCRAR = CMNOBV.MRGTOP;
  if (CMNOBV.AREA[1] != 0) {
    CMNOBV.NSCRAR = std::max(variables_of(w, CMNOBV.AREA[1]), CMNOBV.MRGTOP);
    empty_dictionary(w, CMNOBV.AREA[1]);
    CMNOBV.AREA[1] = 0;
  }
  if (CMNTPM.VECDIC != 0) {
    empty_dictionary(w, CMNTPM.VECDIC);
    CMNTPM.VECDIC = 0;
  }
  CMNDIC.HANDLE = active;
  refresh_active(w);

  if (CMNGLB.JOBERR < 4 && failed) {
    const std::int32_t unit = 2, lines = 2, carriage = 2, width = 60;
    std::string line(60, ' ');
    line.replace(0, 39, "No further commands will be executed.  ");
    line.replace(39, 21, "Error scan continues.");
    DSPLCK(&unit, &lines);
    DSPLST(&unit, &carriage, line.data(), width, &width);
    CMNGLB.JOBERR = 4;
  }
}

}  // namespace zevo::transform
