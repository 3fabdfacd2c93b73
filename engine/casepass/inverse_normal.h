// The inverse of the standard normal distribution function: the expression
// function PROBIT, the exported routine of that name, and the starting
// values of the inverse distribution routines.
#pragma once

namespace zevo::casepass {

// The z with Phi(z) = P; MISSING when P <= 0 or P >= 1. A rational
// approximation refined by one second-order Newton step; absolute error
// about 1e-7.
double inverse_normal(double p, double missing);

// That z for P = 1 - Q, 0 < Q <= 0.5, always from the formula (inverse_normal
// reads the central Q from a table fitted to it).
double tail_quantile(double q);

}  // namespace zevo::casepass
