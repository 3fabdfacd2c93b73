// The walk over a compiled format list that gives each variable of the list
// its format in turn (TRGETF): repeat counts and groups, T and X positioning
// and record switches move the record and column the table lines show.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/format_lists.h"
#include "engine/transform/program_sections.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kLowestItemCode = 1;   // LFPR is 169 = 168 + 1
constexpr std::int32_t kHighestItemCode = 41;  // up to 209
constexpr std::int32_t kItemCodeBase = 168;
constexpr std::int32_t kGroupOpen = 1;
constexpr std::int32_t kGroupClose = 2;

std::int32_t rows_per_column(std::int32_t code) { return code == kCodeCB ? 12 : 8; }
bool column_binary(std::int32_t code) { return code == kCodeCB || code == kCodeUPIB; }

// Frame cells: 0 repeats left, 1 block and 2 cell of the group's first item,
// 3 column and 4 record at the start of the round (the column is kNoRound
// in the first round), 5 nonzero once the round handed out a format.
constexpr std::int32_t kNoRound = std::numeric_limits<std::int32_t>::min();

std::int32_t frame_at(std::int32_t depth) { return CMNTLC.GFSTK + kRepeatFrameCells * depth; }

// A format handed out counts for every open group's round.
void mark_rounds(Workspace w) {
  for (std::int32_t d = 0; d < CMNTLC.GFDEPT; ++d) w.set_cell(frame_at(d) + 5, 1);
}

// The innermost group's round ended at its RTPR. A round after the first
// that handed out no format only moves the column and the record, and every
// further round moves them alike: their effect is taken at once, so that a
// large repeat count of positioning items costs nothing.
void close_round(Workspace w, std::int32_t& record, std::int32_t& column) {
  const std::int32_t frame = frame_at(CMNTLC.GFDEPT - 1);
  const std::int32_t left = w.cell(frame) - 1;
  if (left > 0 && w.cell(frame + 3) != kNoRound && w.cell(frame + 5) == 0) {
    column = moved_column(column, std::int64_t{column - w.cell(frame + 3)} * left);
    record = moved_column(record, std::int64_t{record - w.cell(frame + 4)} * left);
    --CMNTLC.GFDEPT;
    return;
  }
  if (left <= 0) {
    --CMNTLC.GFDEPT;
    return;
  }
  w.set_cell(frame, left);
  w.set_cell(frame + 3, column);
  w.set_cell(frame + 4, record);
  w.set_cell(frame + 5, 0);
  CMNTLC.GFBLK = w.cell(frame + 1);
  CMNTLC.GFNEXT = w.cell(frame + 2);
  CMNTLC.GFEND = 0;
}

// The next item into the emit state; its opcode, 0 past the last item.
std::int32_t fetch_item(Workspace w) {
  if (CMNTLC.GFNEXT == 0) return 0;
  std::int32_t at = 0;
  const std::int32_t opcode = read_op(w, CMNTLC.GFNEXT, CMNTLC.GFBLK, CMNTLC.GFEND, &at);
  if (opcode == 0 || at == CMNTLC.GFLAST) CMNTLC.GFNEXT = 0;
  return opcode;
}

// Hands out one more variable of the current item: its first row moves on
// for column-binary items, the column by the last field's width otherwise.
void repeat_current(std::int32_t& column) {
  --CMNTLC.GFREPT;
  if (column_binary(CMNTLC.FMTTYP)) {
    const std::int32_t per = rows_per_column(CMNTLC.FMTTYP);
    CMNTLC.GFROW += CMNTLC.GFROWS;
    column = moved_column(CMNTLC.GFSCOL, (std::int64_t{CMNTLC.GFROWS} * CMNTLC.GFNVAR + per - 1) / per);
  } else {
    column = moved_column(column, CMNTLC.GFPEND);
  }
}

}  // namespace

std::int32_t moved_column(std::int32_t column, std::int64_t by) {
  constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{column} + by, -kHigh, kHigh));
}

std::int32_t start_format_walk(Workspace w, std::int32_t position, std::int32_t block) {
  const std::int32_t cells = kRepeatFrameCells * std::max(CMNOBV.MAXGRP, 1);
  const std::int32_t stack = memory::allocate_exactly(w, 4, cells, 4);
  if (stack == 0) return 0;
  CMNTLC.GFSTK = stack;
  CMNTLC.GFDEPT = CMNTLC.GFPEND = CMNTLC.GFREPT = CMNTLC.GFRPTG = 0;
  CMNTLC.GFNEXT = position;
  CMNTLC.GFBLK = block;
  CMNTLC.GFEND = 0;
  std::int32_t at = 0;
  read_op(w, CMNTLC.GFNEXT, CMNTLC.GFBLK, CMNTLC.GFEND, &at);
  if (at == CMNTLC.GFLAST) CMNTLC.GFNEXT = 0;
  return cells;
}

void end_format_walk(Workspace w, std::int32_t stack_cells) {
  memory::release(w, CMNTLC.GFSTK, 4, 4, stack_cells);
  CMNTLC.GFSTK = 0;
}

void next_format(Workspace w, bool free_format, std::int32_t& record, std::int32_t& column, bool final) {
  if (free_format) {
    if (final) return;
    CMNTLC.FMTTYP = kCodeF;
    CMNTLC.FMTWID = CMNSYS.DEFFMT[1] - 1;
    CMNTLC.FMTDEC = CMNSYS.DEFFMT[2];
    column = record = 0;
    return;
  }
  if (CMNTLC.GFREPT > 0) {
    if (final) {
      report_compile_error(kMoreFormatsThanVariables, 3, 3);
      return;
    }
    repeat_current(column);
    return;
  }
  for (;;) {
    const std::int32_t opcode = fetch_item(w);
    if (opcode == 0) {
      if (!final) CMNTLC.FMTTYP = 0;
      return;
    }
    if (opcode == CMNTLC.RSWOP) {
      record = moved_column(record, 1);
      column = 1;
      CMNTLC.GFPEND = 0;
      continue;
    }
    const std::int32_t item = opcode - kItemCodeBase;
    if (item < kLowestItemCode || item > kHighestItemCode) {
      kernel::assertion_failed("TRGETF", "0 .LT. ICODE .AND. ICODE .LE. 39+2");
      CMNTLC.FMTTYP = 0;
      return;
    }
    const std::int32_t* operand = CMNTLC.NXTOPR;
    if (item == kGroupOpen) {
      const std::int32_t frame = frame_at(CMNTLC.GFDEPT);
      w.set_cell(frame, operand[0]);
      w.set_cell(frame + 1, CMNTLC.GFBLK);
      w.set_cell(frame + 2, CMNTLC.GFNEXT);
      w.set_cell(frame + 3, kNoRound);
      w.set_cell(frame + 4, record);
      w.set_cell(frame + 5, 0);
      ++CMNTLC.GFDEPT;
      continue;
    }
    if (item == kGroupClose) {
      if (CMNTLC.GFDEPT == 0) {
        // The closing item of the whole list.
        if (!final) {
          report_compile_error(kMoreVariablesThanFormats, 3, 3);
          CMNTLC.FMTTYP = 0;
        }
        return;
      }
      close_round(w, record, column);
      continue;
    }
    if (item == kCodeT + 2) {
      column = operand[1];
      CMNTLC.GFPEND = 0;
      continue;
    }
    if (item == kCodeX + 2) {
      column = moved_column(column, std::int64_t{operand[0]} + CMNTLC.GFPEND);
      CMNTLC.GFPEND = 0;
      continue;
    }
    // A format item, opcode 170 + its code.
    if (final) {
      report_compile_error(kMoreFormatsThanVariables, 3, 3);
      return;
    }
    const std::int32_t code = opcode - kFormatItemBase;
    column = moved_column(column, CMNTLC.GFPEND);
    mark_rounds(w);
    CMNTLC.FMTTYP = code;
    CMNTLC.GFREPT = operand[0] - 1;
    CMNTLC.GFRPTG = CMNTLC.GFREPT > 0 ? 1 : 0;
    if (column_binary(code)) {
      const std::int32_t per = rows_per_column(code);
      CMNTLC.GFNVAR = operand[0];
      CMNTLC.GFROW = operand[1];
      CMNTLC.GFROWS = operand[2];
      CMNTLC.GFSCOL = column;
      CMNTLC.FMTWID = operand[2];
      CMNTLC.FMTDEC = 0;
      CMNTLC.GFFRAC = static_cast<float>(operand[2]) / static_cast<float>(per);
      CMNTLC.GFPEND = 0;
      column = moved_column(column, (std::int64_t{operand[2]} + per - 1) / per);
    } else {
      CMNTLC.FMTWID = operand[1];
      CMNTLC.FMTDEC = operand[2];
      CMNTLC.GFPEND = operand[1];
    }
    return;
  }
}

}  // namespace zevo::transform
