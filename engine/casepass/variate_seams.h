// SEAM: the inverse beta distribution function that the beta generator
// falls back on; replaced when the inverse distribution functions are built
// (issue 27).
#pragma once

#include <cstdint>

namespace zevo::casepass::seam {

// SEAM: IDFBET(P, A, B): gives the system-missing value with status 2.
double inverse_beta(double p, double a, double b, std::int32_t& status);

}  // namespace zevo::casepass::seam
