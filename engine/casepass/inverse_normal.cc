// The inverse standard normal: a rational starting value in the tail
// probability q = min(P, 1 - P), then one corrected Newton step on the
// polynomial approximation of the normal tail.
#include "engine/casepass/inverse_normal.h"

#include <cmath>

namespace zevo::casepass {

double inverse_normal(double p, double missing) {
  if (p <= 0.0 || p >= 1.0) return missing;
  double q = 1.0 - p;
  if (q >= 0.5) q = p;
  const double t = std::sqrt(-2.0 * std::log(q));
  double x = t - (2.515517 + t * (0.802853 + t * 0.010328)) /
                     (1.0 + t * (1.432788 + t * (0.189269 + t * 0.001308)));
  if (std::fabs(x) <= 20.0) {
    // The upper tail Q(a) = phi(a) poly(u), u = 1 / (1 + r a), for a = |x|
    // (the five-term polynomial of the classical handbook approximation; its
    // coefficients as published, held in single precision except the first).
    const double a = std::fabs(x);
    const double u = 1.0 / (1.0 + 0.23164190351963043 * a);
    const double poly =
        u * (0.31938153 +
             u * (-0.3565637767314911 +
                  u * (1.781477928161621 + u * (-1.8212559223175049 + u * 1.3302744626998901))));
    // The step e = (Q(x) - q) / phi(x), with Q(x) = 1 - Q(a) for x <= 0.
    // Dividing through by the density leaves the polynomial and q / phi:
    // one exp and no division, and the upper tail is not lost to forming
    // 1 - (1 - Q) where Q is below the rounding of 1.
    // 1 / phi(a), phi(a) = 0.3989422917366028 exp(-a^2 / 2).
    const double inverse_density = 2.5066282034100285 * std::exp(a * a / 2.0);
    const double e = x > 0.0 ? poly - q * inverse_density : (1.0 - q) * inverse_density - poly;
    x = x + e * (1.0 + 0.5 * x * e);
  }
  return p > 0.5 ? x : -x;
}

}  // namespace zevo::casepass
