// The inverse of the standard normal distribution function: the expression
// function PROBIT, the exported routine of that name, and the starting
// values of the inverse distribution routines.
#pragma once

namespace zevo::casepass {

// The z with Phi(z) = P; MISSING when P <= 0 or P >= 1. A rational
// approximation refined by one second-order Newton step; absolute error
// about 1e-7.
double inverse_normal(double p, double missing);

}  // namespace zevo::casepass
