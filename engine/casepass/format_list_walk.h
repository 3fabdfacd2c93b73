// The walk over a compiled format list that the formatted field reader
// (CONV, CBCV) and the output records (CNVO) share: repeated groups (LFPR
// ... RTPR, their counters kept in the pass's repeat-group area), T and X
// that move the column, and the skip from item to item by the operation
// table's operand counts. The record break and the format items are the
// walker's own. Inline: both run once per case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/run_time_messages.h"
#include "engine/transform/operations.h"

namespace zevo::casepass {

// The base of a walker WALKER, which provides
//   static constexpr transform::Op kRecordBreak;  // the "/" item: RDNE or OUTP
//   bool going_on();         // false stops the walk before the next item
//   bool record_break();     // runs "/"; false stops the walk
//   bool format_item(std::int32_t type, std::int32_t count, std::int32_t width, std::int32_t decimals);
//                            // runs a format item; false where it is damaged
template <class Walker>
class FormatListWalk {
 public:
  explicit FormatListWalk(std::byte* workspace) : ws_(workspace) {}

  std::int32_t cell(std::int64_t position) const {
    std::int32_t v;
    std::memcpy(&v, ws_ + (position - 1) * 4, 4);
    return v;
  }
  void set_cell(std::int64_t position, std::int32_t v) const { std::memcpy(ws_ + (position - 1) * 4, &v, 4); }
  static std::int32_t count_of(std::int32_t opcode) {
    const std::int32_t n = opcode >= 1 && opcode <= blocks::kOperationCodes ? CMNTOP.COUNT[opcode - 1] : 0;
    return n > 0 ? n : 0;
  }
  std::int64_t after(std::int64_t item) const { return item + count_of(cell(item)) + 1; }

 protected:
  // Runs the format items from F up to CLOSE, the RTPR that closes the list;
  // an item outside LOWEST .. HIGHEST, or one of no known kind, is a damaged
  // program. False when the program is damaged (the session is ending
  // through the run-time error).
  bool walk(std::int64_t f, std::int64_t close, std::int64_t lowest, std::int64_t highest) {
    using transform::code;
    using transform::Op;
    Walker& walker = static_cast<Walker&>(*this);
    group_ = static_cast<std::int64_t>(CMNOBV.GRPPOS) - 2;
    while (f != close && walker.going_on()) {
      if (f < lowest || f > highest) return damaged(f);
      const std::int32_t opcode = cell(f);
      if (opcode == code(Walker::kRecordBreak)) {
        if (!walker.record_break()) break;
        f = after(f);
      } else if (opcode == code(Op::LFPR)) {
        // LFPR count: a new counter; the group's first item is where RTPR
        // goes back to.
        group_ += 2;
        if (!inside_group_area()) return damaged(f);
        set_cell(group_, cell(f + 1));
        f = after(f);
        set_cell(group_ + 1, static_cast<std::int32_t>(f));
      } else if (opcode == code(Op::RTPR)) {
        if (inside_group_area() && cell(group_) > 1) {
          set_cell(group_, cell(group_) - 1);
          f = cell(group_ + 1);
        } else {
          group_ -= 2;
          f = after(f);
        }
      } else if (opcode == code(Op::FT)) {
        CMNOLC.COLUMN = cell(f + 2) + CMNOLC.COLOFF;
        f = after(f);
      } else if (opcode == code(Op::FX)) {
        CMNOLC.COLUMN += cell(f + 1);
        f = after(f);
      } else if (opcode > kFormatBase && opcode <= kLastFormatItem) {
        // count, width, decimals
        if (!walker.format_item(opcode - kFormatBase, cell(f + 1), cell(f + 2), cell(f + 3))) return damaged(f);
        f = after(f);
      } else {
        return damaged(f);
      }
    }
    return true;
  }

  bool damaged(std::int64_t position) {
    CMNOLC.IPC = static_cast<std::int32_t>(position);
    run_time_error(kDamagedProgram);
    return false;
  }

  std::byte* ws_;

 private:
  static constexpr std::int32_t kDamagedProgram = 4002;
  // A format item is opcode 170 + format type.
  static constexpr std::int32_t kFormatBase = 170, kLastFormatItem = 209;

  bool inside_group_area() const {
    return CMNOBV.GRPPOS > 0 && group_ >= CMNOBV.GRPPOS && group_ + 1 < CMNOBV.GRPPOS + 2LL * CMNOBV.MAXGRP;
  }

  std::int64_t group_ = 0;
};

}  // namespace zevo::casepass
