// The three kernels under the distribution functions: the standard normal
// distribution function, the regularised lower incomplete gamma ratio and the
// regularised incomplete beta ratio. The expression functions, the CDF. and
// IDF. families and the significance routines of the procedure libraries all
// stand on them.
#pragma once

#include <cstdint>

namespace zevo::casepass {

// PRBNRM: Phi(Z) from six local degree-9 polynomials for erf(x)/2; within
// about 6e-11 of Phi, exactly 1 above Z = 6.5337 and exactly 0 below its
// negative. A NaN argument gives NaN.
double normal_cdf(double z);

// CDFGAM: P(A, X) = gamma(A, X) / Gamma(A), to about 1e-11 (the log gamma
// series bounds it). STATUS 1 for A <= 0 or X = 0; 2 when the series or
// the continued fraction does not settle within its term limit or yields
// NaN (so for a NaN argument). The result is the system-missing value whenever STATUS > 0.
double incomplete_gamma(double x, double a, std::int32_t& status);

// CDFBET: I_X(A, B) by the classical power series with tail exchange.
// STATUS 1 for A <= 0, B <= 0 or a NaN argument; 2 when the series diverges,
// runs to 6,000,000 terms or the final scaling leaves [0, 1]. The result is
// the system-missing value whenever STATUS > 0; X <= 0 gives 0, X >= 1 gives 1.
double incomplete_beta(double x, double a, double b, std::int32_t& status);

}  // namespace zevo::casepass
