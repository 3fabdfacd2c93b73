// Log gamma, which the probability kernels, the beta functions and the
// noncentral distributions are built on.
#pragma once

namespace zevo::casepass {

// DLGAMA: ln Gamma(X) by Stirling's series after shifting X to 7 or more;
// good to about 2e-11. X <= 1e-35 (and NaN) count as 1e-35; X >= 1e10 takes
// x (ln x - 1) with x at most 1e30.
double log_gamma(double x);

}  // namespace zevo::casepass
