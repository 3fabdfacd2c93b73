// SEAM: stand-ins for the services the expression function evaluator calls
// in routines that later steps build: the distribution functions.
// Each keeps the contract the evaluator relies on and nothing more.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::casepass::seam {

// SEAM: OBCDFN: CDF., IDF., RV. and NCDF. over the COUNT value cells from
// FIRST (the first argument's cell, also the result cell). Stores the
// system-missing value there and returns status 0.
std::int32_t distribution_function(memory::Cells values, std::int32_t first, std::int32_t count);

}  // namespace zevo::casepass::seam
