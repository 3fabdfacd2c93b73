// The walk over a compiled format list that gives each variable of the list
// its format in turn (TRGETF): repeat counts and groups, T and X positioning
// and record switches move the record and column the table lines show.
#include <cstdint>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/error_report.h"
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
    column = CMNTLC.GFSCOL + (CMNTLC.GFROWS * CMNTLC.GFNVAR + per - 1) / per;
  } else {
    column += CMNTLC.GFPEND;
  }
}

}  // namespace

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
      ++record;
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
      const std::int32_t frame = CMNTLC.GFSTK + 3 * CMNTLC.GFDEPT;
      w.set_cell(frame, operand[0]);
      w.set_cell(frame + 1, CMNTLC.GFBLK);
      w.set_cell(frame + 2, CMNTLC.GFNEXT);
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
      const std::int32_t frame = CMNTLC.GFSTK + 3 * (CMNTLC.GFDEPT - 1);
      const std::int32_t left = w.cell(frame) - 1;
      if (left <= 0) {
        --CMNTLC.GFDEPT;
      } else {
        w.set_cell(frame, left);
        CMNTLC.GFBLK = w.cell(frame + 1);
        CMNTLC.GFNEXT = w.cell(frame + 2);
        CMNTLC.GFEND = 0;
      }
      continue;
    }
    if (item == kCodeT + 2) {
      column = operand[1];
      CMNTLC.GFPEND = 0;
      continue;
    }
    if (item == kCodeX + 2) {
      column += operand[0] + CMNTLC.GFPEND;
      CMNTLC.GFPEND = 0;
      continue;
    }
    // A format item, opcode 170 + its code.
    if (final) {
      report_compile_error(kMoreFormatsThanVariables, 3, 3);
      return;
    }
    const std::int32_t code = opcode - kFormatItemBase;
    column += CMNTLC.GFPEND;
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
      column += (operand[2] + per - 1) / per;
    } else {
      CMNTLC.FMTWID = operand[1];
      CMNTLC.FMTDEC = operand[2];
      CMNTLC.GFPEND = operand[1];
    }
    return;
  }
}

}  // namespace zevo::transform
