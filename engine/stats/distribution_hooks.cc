// The table of distribution functions that the statistics routines call; see
// distribution_hooks.h.
#include "engine/stats/distribution_hooks.h"

#include "engine/blocks/kernel_blocks.h"

namespace zevo::stats {

// The local static is built at the first call, so code that fills the table during loading does
// not depend on the order of initialization across files.
DistributionHooks& distribution_hooks() {
  static DistributionHooks hooks;
  return hooks;
}

double normal_tail(double z) {
  const auto f = distribution_hooks().normal_tail;
  return f ? f(z) : CMNGLB.SYSMIS;
}

double log_gamma(double x) {
  const auto f = distribution_hooks().log_gamma;
  return f ? f(x) : CMNGLB.SYSMIS;
}

// The status is set here only for an empty entry, so that callers who test for a value above 0
// also catch that case.
double incomplete_gamma(double x, double a, std::int32_t& status) {
  const auto f = distribution_hooks().incomplete_gamma;
  if (f) return f(x, a, status);
  status = 2;
  return CMNGLB.SYSMIS;
}

// The missing value is narrowed to float too.
float f_significance(double f, std::int32_t df1, double df2) {
  const auto g = distribution_hooks().f_significance;
  return g ? g(f, df1, df2) : static_cast<float>(CMNGLB.SYSMIS);
}

double t_critical_95(double df) {
  const auto f = distribution_hooks().t_critical_95;
  return f ? f(df) : CMNGLB.SYSMIS;
}

}  // namespace zevo::stats
