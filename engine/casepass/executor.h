// The transformation executor: runs one section of the loaded and relocated
// program (pass_areas.h lays it out) as a stack machine over the workspace.
// The data pass calls it once per section and case; what a run reports it
// reports through the workspace, CMNOLC, CMNOBV and CMNGLB.ENDDAT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/pass_plan.h"
#include "engine/transform/operations.h"

namespace zevo::casepass {

// Run-time errors of the machine (catastrophic: the session ends).
inline constexpr std::int32_t kBadSection = 526;
inline constexpr std::int32_t kCounterBelowStart = 527;
inline constexpr std::int32_t kBadOperation = 528;
inline constexpr std::int32_t kStackOutOfBounds = 529;
inline constexpr std::int32_t kOperationNotCarriedOut = 530;
inline constexpr std::int32_t kBadReinitialisationItem = 531;

// OBEXEC: runs SECTION (1 to 12) of the program in the workspace whose cell
// 1 is at WORKSPACE, from its start or from where an END CASE left it.
void execute_section(std::byte* workspace, std::int32_t section);

// SECTION (1 to 12) laid out for runs, as execute_section finds it at each
// run; a data pass finds it once for all its cases.
kernel::SectionFrame section_frame(const std::byte* workspace, std::int32_t section);

// section_frame for the runs of a data pass, with the section's operations
// also decoded into STORAGE (kept for the pass): execute_frame runs those
// from the decoded form, exactly as from the cells. STORAGE must stay in
// place while the frame is used. Only the operations that start in the
// first kPlannedCells cells are decoded (the rest runs from its cells), so
// that STORAGE stays within 7 MB for a program of any size.
inline constexpr std::int32_t kPlannedCells = 1 << 17;
kernel::SectionFrame planned_frame(const std::byte* workspace, std::int32_t section,
                                   kernel::PlannedSection& storage);

// execute_section with the section laid out by section_frame during this
// pass (the program and the workspace unchanged since): the same run.
void execute_frame(std::byte* workspace, const kernel::SectionFrame& frame);

// A run of a plain pass's cases taken through Main's decoded form in one
// loop (run_case_batch). For each case in turn: the cell that shows the
// case's number set, Case Init's cells set missing, the case's values
// copied from the input's buffer into the case vector, Main run, and the
// values copied out to the output's buffer: what the pass does case by case.
struct CaseBatch {
  const std::byte* input = nullptr;  // the first case's values
  std::size_t read_bytes = 0;
  std::byte* output = nullptr;  // where the first case's values go; null: none written
  std::size_t write_bytes = 0;
  std::byte* vector = nullptr;
  std::int64_t cases = 0;  // at least 1
  // The write (counted from 1) that yields to the front end first, and the
  // writes from one yield to the next.
  std::int64_t writes_to_yield = 0;
  std::int64_t writes_per_yield = 0;
  std::int64_t number_offset = -1;  // byte offset of the case number's cell; -1: none
  std::int32_t first_number = 0;    // the first case's number
  const std::int64_t* resets = nullptr;  // the byte offsets of Case Init's cells
  const std::int64_t* resets_end = nullptr;
  // Called before the Main of the case at INDEX goes on from the cells
  // (off the decoded form's common path): brings what the pass counts up to
  // that case, as if the cases before it had been taken one by one.
  void (*catch_up)(void* context, std::int64_t index) = nullptr;
  // Yields before the case at INDEX is copied out: true when the batch ends
  // after that case.
  bool (*yield)(void* context, std::int64_t index) = nullptr;
  void* context = nullptr;
  // Out: the cases finished: CASES, fewer after a yield that ends the
  // batch; or the index of the case whose Main the cells finished (the
  // batch ends with it).
  std::int64_t done = 0;
};

// Takes BATCH's cases through FRAME (Main, laid out by planned_frame): false,
// with nothing done, when the decoded form does not serve a run from the
// start (the caller takes the cases one by one).
bool run_case_batch(std::byte* workspace, const kernel::SectionFrame& frame, CaseBatch& batch);

// Visits the value positions that the SNGV and RNGV items from program cell
// ITEM up to LIST_END (a LEAV list) name, as runs VISIT(FIRST, LAST); false
// at the first other item, with the runs before it visited.
template <typename Visit>
[[gnu::always_inline]] inline bool for_each_listed_run(const std::byte* workspace, std::int64_t item,
                                                       std::int64_t list_end, Visit visit) {
  auto cell = [workspace](std::int64_t i) {
    std::int32_t v;
    std::memcpy(&v, workspace + (i - 1) * 4, sizeof v);
    return v;
  };
  constexpr std::int32_t kSingle = transform::code(transform::Op::SNGV);
  constexpr std::int32_t kRange = transform::code(transform::Op::RNGV);
  static_assert(transform::operation(kSingle).count == 1 && transform::operation(kRange).count == 2);
  while (item < list_end) {
    const std::int32_t listed = cell(item);
    if (listed == kSingle) {
      visit(std::int64_t{cell(item + 1)}, std::int64_t{cell(item + 1)});
      item += 2;
    } else if (listed == kRange) {
      visit(std::int64_t{cell(item + 1)}, std::int64_t{cell(item + 2)});
      item += 3;
    } else {
      return false;
    }
  }
  return true;
}

// Sets system-missing every cell that the items of the LEAV list from ITEM
// up to LIST_END name; false at the first item that is not SNGV or RNGV,
// with the cells before it set.
[[gnu::always_inline]] inline bool reset_listed_cells(std::byte* workspace, std::int64_t item, std::int64_t list_end,
                                                      double sysmis) {
  return for_each_listed_run(workspace, item, list_end, [workspace, sysmis](std::int64_t first, std::int64_t last) {
    for (std::int64_t at = first; at <= last; ++at) std::memcpy(workspace + (at - 1) * 8, &sysmis, 8);
  });
}

// A section whose whole code, run from its start, is one LEAV list of SNGV
// and RNGV items (the usual Case Init, run for every case): the list's
// first item and end, and the stack pointer a run of it leaves.
struct PlainReset {
  std::int64_t first;
  std::int64_t end;
  std::int32_t stack;
};

// SECTION as a plain reset, or nothing for any other section.
std::optional<PlainReset> plain_reset(const std::byte* workspace, std::int32_t section);

// Does what execute_section does for a section that plain_reset found
// plain: sets the listed cells missing and leaves the counter and stack
// pointer where the run would. In line: it runs for every case.
inline void run_plain_reset(std::byte* workspace, const PlainReset& reset) {
  reset_listed_cells(workspace, reset.first, reset.end, CMNGLB.SYSMIS);
  CMNOLC.IPC = static_cast<std::int32_t>(reset.end);
  CMNOLC.ISP = reset.stack;
}

// run_plain_reset for a pass that resolved the list once into PLAN's
// reset_cells: the cells it sets, set with one loop.
inline void run_resolved_reset(std::byte* workspace, const kernel::PassPlan& plan, double sysmis) {
  for (const std::int64_t offset : plan.reset_cells) std::memcpy(workspace + offset, &sysmis, 8);
  CMNOLC.IPC = static_cast<std::int32_t>(plan.reset_end);
  CMNOLC.ISP = plan.reset_stack;
}

// Runs SECTION as execute_section would when it is a plain reset, without
// the set-up of a section run; false, leaving the run to execute_section,
// for any other section.
bool reset_plain_section(std::byte* workspace, std::int32_t section);

}  // namespace zevo::casepass
