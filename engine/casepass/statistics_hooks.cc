// Fills the statistics library's table of distribution functions
// (stats/distribution_hooks.h) when the engine is loaded: engine/stats sits
// below this folder and reaches these routines only through the table.
#include "engine/stats/distribution_hooks.h"

#include "engine/casepass/log_gamma.h"
#include "engine/casepass/probability_kernels.h"
#include "engine/casepass/significance.h"

namespace zevo::casepass {
namespace {

const bool kTableFilled = [] {
  stats::distribution_hooks() = {
      .normal_tail = [](double z) { return normal_tail(z, Precision::kDouble); },
      .log_gamma = log_gamma,
      .incomplete_gamma = incomplete_gamma,
      .f_significance =
          [](double f, std::int32_t df1, double df2) {
            return static_cast<float>(f_significance(f, df1, df2, Precision::kSingle));
          },
      .t_critical_95 = t_critical_95,
  };
  return true;
}();

}  // namespace
}  // namespace zevo::casepass
