// SEAMS: the case pass's routines that the compiler's program-state routines
// call (preparing, starting and ending a data pass, freeing it, the work-file
// swap and rewind). Each does the least that lets the program state be kept
// and tested; the case pass's own routines replace them.
#pragma once

#include <cstdint>

#include "engine/kernel/workspace.h"

namespace zevo::transform::seam {

// SEAM (OBINIT): prepares the data pass; nothing until the case pass exists.
void prepare_data_pass(kernel::Workspace w);
// SEAM (OBPINI): starts the pass: marks it open and due.
void start_data_pass(kernel::Workspace w);
// SEAM (OBPEND): ends the pass: it is no longer due.
void end_data_pass(kernel::Workspace w);
// SEAM (OBPFRE): frees the pass: it is no longer open.
void free_data_pass(kernel::Workspace w);
// SEAM (WFIREW, and the output work file's flush, rewind and emptying):
// no case work file is written yet, so there is nothing to rewind.
void rewind_work_files();
// SEAM (WFSWAP): FILE (0: the output work file) becomes the input work file.
void swap_work_files(std::int32_t file, std::int32_t mode);

}  // namespace zevo::transform::seam
