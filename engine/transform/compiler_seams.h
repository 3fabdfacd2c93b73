// SEAMS: routines of later steps of the transformation compiler that command
// entry calls: the command compilers not built yet. Each does the least that
// lets command entry run; none is the feature.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform::seam {

// SEAM: a command whose compiler is not built yet: the note that it is not
// available, and the rest of the command skipped.
void command_not_built(memory::Workspace w, std::int32_t stream, std::int32_t mode);

}  // namespace zevo::transform::seam
