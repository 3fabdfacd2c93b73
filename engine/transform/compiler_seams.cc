// SEAMS of the transformation compiler's later steps; see compiler_seams.h.
#include "engine/transform/compiler_seams.h"

#include "engine/command/command_seams.h"

namespace zevo::transform::seam {

void command_not_built(memory::Workspace, std::int32_t, std::int32_t) {
  // The note the job loop writes for any command not built yet.
  command::seam::utility_not_available();
}

}  // namespace zevo::transform::seam
