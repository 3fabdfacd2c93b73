// What the statistics routines of this folder ask of the distribution
// functions, which live in engine/casepass above it: a table that this folder
// owns and casepass fills when the engine is loaded (statistics_hooks.cc
// there). An empty entry gives the system-missing value.
#pragma once

#include <cstdint>

namespace zevo::stats {

struct DistributionHooks {
  // DSIGNR: the one-tailed normal probability beyond |Z|.
  double (*normal_tail)(double z) = nullptr;
  // DLGAMA: ln Gamma(X).
  double (*log_gamma)(double x) = nullptr;
  // CDFGAM: P(A, X), the regularized lower incomplete gamma ratio; STATUS
  // above 0 when it has no result.
  double (*incomplete_gamma)(double x, double a, std::int32_t& status) = nullptr;
  // SIGF: P(F(DF1, DF2) >= F), in single precision.
  float (*f_significance)(double f, std::int32_t df1, double df2) = nullptr;
  // DTPER: the two-sided 95% critical value of t with DF degrees of freedom.
  double (*t_critical_95)(double df) = nullptr;
};

DistributionHooks& distribution_hooks();

// The calls through the table.
double normal_tail(double z);
double log_gamma(double x);
double incomplete_gamma(double x, double a, std::int32_t& status);
float f_significance(double f, std::int32_t df1, double df2);
double t_critical_95(double df);

}  // namespace zevo::stats
