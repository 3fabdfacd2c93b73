// The dispatcher of the distribution functions CDF., IDF., RV. and NCDF.:
// the function evaluator hands it each call with the distribution number of
// the FUNC operation; it rejects missing arguments, calls the routine of
// distribution_routines.h or random_variates.h and turns the routine's
// return code into the warning the evaluator reports.
#pragma once

#include <cstdint>
#include <span>

namespace zevo::casepass {

// The function's value and the warning to report with it (0: none). The
// value is the system-missing value whenever the warning is not 0.
struct DistributionValue {
  double value;
  std::int32_t warning;
};

// OBCDFN: FUNCTION is 56 CDF., 57 IDF., 58 RV. or 59 NCDF.; DISTRIBUTION
// (obnmis) numbers the word after the point (1 BETA .. 20 POISSON; for
// NCDF. 1 BETA, 2 CHISQ, 3 F, 4 T); ARGS holds the arguments in source
// order, as many as the compiler accepts for the pair. A missing argument
// gives the system-missing value and no warning; a distribution number
// outside its family's range is an internal error (ASSERT).
DistributionValue distribution_function(std::int32_t function, std::int32_t distribution,
                                        std::span<const double> args);

}  // namespace zevo::casepass
