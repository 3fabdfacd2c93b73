// The inverse standard normal: a rational starting value in the tail
// probability q = min(P, 1 - P), then one corrected Newton step on the
// polynomial approximation of the normal tail.
#include "engine/casepass/inverse_normal.h"

#include <cmath>

namespace zevo::casepass {

namespace {

// The upper tail Q(a) for a >= 0 and the normal density at a (the five-term
// polynomial in 1 / (1 + r a) of the classical handbook approximation; its
// coefficients as published, held in single precision except the first).
struct Tail {
  double q;
  double density;
};

Tail normal_tail(double a) {
  const double u = 1.0 / (1.0 + 0.23164190351963043 * a);
  const double density = 0.3989422917366028 * std::exp(-a * a / 2.0);
  const double poly =
      u * (0.31938153 +
           u * (-0.3565637767314911 +
                u * (1.781477928161621 + u * (-1.8212559223175049 + u * 1.3302744626998901))));
  return {density * poly, density};
}

}  // namespace

double inverse_normal(double p, double missing) {
  if (p <= 0.0 || p >= 1.0) return missing;
  double q = 1.0 - p;
  if (q >= 0.5) q = p;
  const double t = std::sqrt(-2.0 * std::log(q));
  double x = t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                     (1.0 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
  if (std::fabs(x) <= 20.0) {
    const Tail tail = normal_tail(std::fabs(x));
    const double f = x <= 0.0 ? tail.q : 1.0 - tail.q;
    const double e = ((1.0 - f) - q) / tail.density;
    x = x + e * (1.0 + 0.5 * x * e);
  }
  return p > 0.5 ? x : -x;
}

}  // namespace zevo::casepass
