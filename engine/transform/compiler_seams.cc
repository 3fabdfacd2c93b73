// SEAMS of the transformation compiler's later steps; see compiler_seams.h.
#include "engine/transform/compiler_seams.h"

#include "engine/blocks/transform_blocks.h"
#include "engine/session/job_seams.h"
#include "engine/transform/token_access.h"
#include "zevo/parsing.h"

namespace zevo::transform::seam {

void collect_repeated_command(memory::Workspace w, std::int32_t stream, bool, bool) {
  if (stream != 0) SSDELS(cells(w), &stream);
}

void free_repeat_collection(memory::Workspace) { CMNTPM.DRCOLL = 0; }

void command_not_built(memory::Workspace, std::int32_t, std::int32_t) {
  // The note the job loop writes for any command not built yet.
  session::seam::utility_not_available();
}

void turn_time_series_off() {}

}  // namespace zevo::transform::seam
