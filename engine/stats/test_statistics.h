// Test statistics and distribution functions for procedure libraries
// (exported in statistics_exports.cc): Levene's F from group summaries, the
// chi-square distribution function, the incomplete gamma ratio by its power
// series, the 95% critical value of t, the fraction nearest a real number and
// the pass count of a real-valued loop. The distribution functions of the
// case pass come in through distribution_hooks.h.
#pragma once

#include <cstdint>

namespace zevo::stats {

struct Levene {
  double fval, sig;
  std::int32_t df1;
  double df2;
  std::int32_t status;  // 0, 1 fewer than two groups, 2 no more weight than groups
  bool written;         // false for status 1 and 2: nothing but the status is set
};
// LEVENE over G groups: mean absolute deviations Z, weights W, sums of
// squares SS.
Levene levene(std::int32_t g, const double* z, const double* w, const double* ss);
// PRBCHI: P(chi-square with DF degrees of freedom <= X).
double chi_square_probability(double x, double df);
// GAMANC: P(A, X) by its power series; -1 for bad arguments, -2 when more
// than 1000 terms would be needed.
double gamma_series(double a, double x);
// NMLOOP: passes of a loop from A to B in steps of STEP.
std::int32_t loop_passes(double a, double b, double step);

struct Fraction {
  double num, den;  // den 0: no fraction close enough, num is X
};
// RATAPP: NUM / DEN within TOL of X with 1 <= DEN <= DMAX.
Fraction rational_approximation(double x, double tol, double dmax);

}  // namespace zevo::stats
