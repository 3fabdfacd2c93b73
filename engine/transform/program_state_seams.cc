// SEAMS of the case pass for the program-state routines; see
// program_state_seams.h.
#include "engine/transform/program_state_seams.h"

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"

namespace zevo::transform::seam {

void prepare_data_pass(kernel::Workspace) {}
void start_data_pass(kernel::Workspace) {
  CMNOBV.PASOPN.set(true);
  CMNOBV.PASDUE.set(true);
}
void end_data_pass(kernel::Workspace) { CMNOBV.PASDUE.set(false); }
void free_data_pass(kernel::Workspace) { CMNOBV.PASOPN.set(false); }
void rewind_work_files() {}
void swap_work_files(std::int32_t file, std::int32_t) {
  if (file != 0) CMNSYS.INHDL = file;
}

}  // namespace zevo::transform::seam
