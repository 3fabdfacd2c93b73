// Log gamma by Stirling's series; see log_gamma.h.
#include "engine/casepass/log_gamma.h"

#include <cmath>

namespace zevo::casepass {

double log_gamma(double x_in) {
  if (x_in >= 1.0e10) {
    const double x = std::fmin(x_in, 1.0e30);
    return x * (std::log(x) - 1.0);
  }
  // Zero, negative and NaN arguments all count as the smallest one served.
  double x = x_in > 1.0e-35 ? x_in : 1.0e-35;
  double p = 1.0;
  while (x < 7.0) {
    p *= x;
    x += 1.0;
  }
  const double z = 1.0 / (x * x);
  // 1/1680, 1/1260, 1/360, 1/12 and ln sqrt(2 pi), each to 15 digits.
  return ((((-0.000595238095238 * z + 0.000793650793651) * z - 0.002777777777778) * z +
           0.083333333333333) /
          x) +
         (x - 0.5) * std::log(x) - std::log(p) - x + 0.918938533204673;
}

}  // namespace zevo::casepass
