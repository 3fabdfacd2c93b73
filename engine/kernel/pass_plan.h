// The plan of one data pass: what the pass's start found about the steps
// its cases need, so that a pass whose cases need only the usual ones (read,
// Case Init's reset, End Case, write) runs them without testing at every
// case for the rare ones (TEMPORARY, WEIGHT, FILTER, split files, N OF
// CASES, procedure-created variables, compressed or foreign files). The
// data pass (engine/casepass/data_pass.cc) makes it at the start of a pass;
// it lives in the session record for the pass only.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zevo::kernel {

// One operation of a section decoded for the runs of a pass (the executor's
// planned_frame): its counter and what it reads from its cells, resolved;
// KIND is the executor's own index of the code that runs it, and says which
// of the other fields that code reads.
struct PlannedOperation {
  std::int32_t pc = 0;
  std::int32_t kind = 0;
  std::int32_t a = 0;
  std::int32_t b = 0;
  // The stack cells that the operations from this one to the next way in
  // (a handler, a jump, the end) need above and below the pointer here.
  std::int32_t above = 0;
  std::int32_t below = 0;
  std::int64_t offset = 0;  // a value's byte offset in the workspace
  double number = 0.0;
  std::int64_t second = 0;  // a second value's byte offset
};

// The storage of one section's decoded operations, and for each of its
// cells the number (from 1) of the operation that starts there, 0 if none.
struct PlannedSection {
  std::vector<PlannedOperation> operations;
  std::vector<std::int32_t> index;
};

// A program section laid out for its runs (the executor's section_frame):
// its cells, its stack, the highest value position inside the workspace and
// the cell that counts the pool of user-missing values (0: ask the
// dictionary), found for the pass's dictionary copy at EXTENSION.
struct SectionFrame {
  std::int32_t section = 0;
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::int32_t stack_base = 0;
  std::int32_t stack_limit = 0;
  std::int32_t extension = 0;
  std::int64_t last_value = 0;
  std::int64_t pool_count = 0;
  // The section decoded for the pass's runs (null: run from its cells), the
  // cells from START its index covers, and the value positions its code
  // covers.
  PlannedOperation* planned = nullptr;
  std::int32_t* planned_index = nullptr;
  std::int32_t planned_cells = 0;
  std::int64_t code_first = 0;
  std::int64_t code_last = 0;
};

// The time-series date step as the pass start found the date variables and
// the USE and PREDICT limits: filled by the facility's pass reset, read by
// its per-case step on the plain road, where neither can change.
struct DateStepPlan {
  // A limit: KIND 0 none, 1 a case number, 2 a date compared at COUNT
  // positions (those whose component has a value), most significant first.
  struct Limit {
    std::int32_t kind = 0;
    std::int32_t case_number = 0;
    std::int32_t count = 0;
    std::int32_t position[10] = {};
    double value[10] = {};
  };
  // The outcome of the last step whose every limit was decided by the value
  // at position LEAD alone: the flag word it found and the one it left, and
  // the open range of that value (LOW, HIGH) on which each of those limits
  // decides the same way. A case inside the range with the same flags (the
  // cases between two limits) leaves the same flags.
  // No value lies in the range before the first such step.
  struct LastStep {
    bool in_use = false;
    double low = HUGE_VAL;
    double high = -HUGE_VAL;
    std::uint64_t flags_before = 0;
    std::uint64_t flags_after = 0;
  };
  bool ready = false;
  // The position every set limit compares first; 0 when they differ or a
  // limit is a case number (whose verdict moves with the counter).
  std::int32_t lead = 0;
  mutable LastStep last;
  // The facility's flags of the case by the limits, for a case whose lead
  // value or flags differ from the last step's (FLAGS: the eight flag bytes
  // from AFTER_PRD_END as they stand, COUNTER: the case's number); null
  // before it made the plan.
  bool (*flags_step)(const DateStepPlan& plan, std::uint64_t flags, std::int32_t counter) = nullptr;
  std::int32_t copied = 0;       // numeric positions taken from the case
  std::int32_t slot[11] = {};    // [p] case slot from 0 at position p, -1 none
  bool pair = false;             // two positions, both with a slot
  std::int32_t text_at = 0;      // position after them kept as the previous, 0 none
  std::int32_t text_slot = -1;   // case slot of DATE_ copied there, -1 none
  Limit limits[4];               // USE start, USE end, PREDICT start, PREDICT end
};

struct PassPlan {
  // The workspace of the pass the plan was made for; null when no pass
  // has a plan (before a pass, after its end, after it was given up).
  const std::int32_t* workspace = nullptr;
  bool plain = false;     // the cases need only the usual steps
  bool main = false;      // Main has operations to run
  bool end_case = false;  // End Case has operations to run
  // A USE or PREDICT limit is set (no filter variable, not for one pass
  // only): each case takes the time-series date step and is delivered only
  // inside the USE period; the cases go one by one, not in batches.
  bool use_period = false;
  // Main and End Case, as they run, hold only operations that keep to the
  // workspace (no file work but the listing's): the work files' blocks stay
  // as one case's copies left them for the next.
  bool sections_keep_files = false;
  SectionFrame main_frame;
  SectionFrame end_case_frame;
  PlannedSection main_planned;  // what main_frame.planned points into
  PlannedSection end_case_planned;
  // Case Init's reset as one list of cells to set missing: the LEAV list's
  // first item and end, the counter and stack pointer a run leaves; both
  // positions 0 when Case Init does not run.
  std::int64_t reset_first = 0;
  std::int64_t reset_end = 0;
  std::int32_t reset_stack = 0;
  // The byte offsets in the workspace of the cells the list names, in its
  // order.
  std::vector<std::int64_t> reset_cells;
  // The bytes of a case read from the active file and written to the new
  // work file, from the case vector's start.
  std::size_t read_bytes = 0;
  std::size_t write_bytes = 0;
  // The cases the active input holds by its header (CMNOBV.CASLFT at the
  // start of the pass), -1 when not known: a file whose data end before
  // them is reported.
  std::int32_t input_cases = -1;
  DateStepPlan date_step;
  // The time-series pass's batch of usual cases (engine/timeseries): the
  // work files' blocks (files::FileInfoBlock, kept by address only) with
  // the buffer positions its last case left, and how many more cases it
  // may take testing only that the handles still name those blocks there.
  struct SeriesBatch {
    const void* in = nullptr;
    const void* out = nullptr;  // null: the pass writes no file
    std::size_t in_at = 0;
    std::size_t out_at = 0;
    std::int64_t left = 0;
    std::int32_t in_handle = 0;   // the handles the batch's start found them at
    std::int32_t out_handle = 0;
    // The record's map as the batch's start read it: RUNS runs, the first
    // two as byte offsets into the case vector and lengths; BYTES in all.
    std::int32_t runs = 0;
    std::size_t run_from[2] = {};
    std::size_t run_bytes[2] = {};
    std::size_t bytes = 0;
  };
  SeriesBatch series_batch;
};

}  // namespace zevo::kernel
