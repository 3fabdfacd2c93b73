// SEAM: stand-ins for the services the expression function evaluator calls
// in routines that later steps build: the date and distribution functions
// and the random generators.
// Each keeps the contract the evaluator relies on and nothing more.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::casepass::seam {

// SEAM: OBDATF: the date and time functions (DATE., TIME., XDATE., CTIME.).
// Stores the system-missing value in the result cell.
void date_function(memory::Cells values, std::int32_t top, std::int32_t result);

// SEAM: OBCDFN: CDF., IDF., RV. and NCDF. over the COUNT value cells from
// FIRST (the first argument's cell, also the result cell). Stores the
// system-missing value there and returns status 0.
std::int32_t distribution_function(memory::Cells values, std::int32_t first, std::int32_t count);

// SEAM: URAND: a uniform deviate in (0, 1) from the URAND seed CMNOBV.SEED
// (a Lehmer step, multiplier 16807, modulus 2^31 - 1).
double uniform_deviate();
// SEAM: NRAND(S): S times a standard normal deviate (Box-Muller over two
// uniform deviates).
double normal_deviate(double s);

}  // namespace zevo::casepass::seam
