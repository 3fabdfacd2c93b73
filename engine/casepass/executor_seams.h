// SEAM: the operations whose executors later steps build (the work-file and
// merge reads and the merges). The executor dispatches each of
// them here; the stand-in says so on the
// listing and ends the run of the section, so that no list item behind the
// operation is taken for an operation.
#pragma once

#include <array>
#include <cstdint>

#include "engine/transform/operations.h"

namespace zevo::casepass::seam {

using transform::code;
using transform::Op;

// SEAM: GETF waits for the earlier product's record reader (its other
// branch has no compiler yet).
inline constexpr std::array<std::int32_t, 1> kOperationsElsewhere = {code(Op::GETF)};

// SEAM: reports that operation CODE cannot be run yet.
void operation_unavailable(std::int32_t opcode);

}  // namespace zevo::casepass::seam
