// The plan of one data pass: what the pass's start found about the steps
// its cases need, so that a pass whose cases need only the usual ones (read,
// Case Init's reset, End Case, write) runs them without testing at every
// case for the rare ones (TEMPORARY, WEIGHT, FILTER, split files, N OF
// CASES, procedure-created variables, compressed or foreign files). The
// data pass (engine/casepass/data_pass.cc) makes it at the start of a pass;
// it lives in the session record for the pass only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::kernel {

struct PassPlan {
  // The workspace of the pass the plan was made for; null when no pass
  // has a plan (before a pass, after its end, after it was given up).
  const std::int32_t* workspace = nullptr;
  bool plain = false;     // the cases need only the usual steps
  bool main = false;      // Main has operations to run
  bool end_case = false;  // End Case has operations to run
  // Case Init's reset as one list of cells to set missing: the LEAV list's
  // first item and end, the counter and stack pointer a run leaves; both
  // positions 0 when Case Init does not run.
  std::int64_t reset_first = 0;
  std::int64_t reset_end = 0;
  std::int32_t reset_stack = 0;
  // The bytes of a case read from the active file and written to the new
  // work file, from the case vector's start.
  std::size_t read_bytes = 0;
  std::size_t write_bytes = 0;
};

}  // namespace zevo::kernel
