// OBCDFN: the four tables of distribution routines with the warning of each
// return code, and CDF.UNIFORM and IDF.UNIFORM, which need no routine of
// their own. The arguments are copied before any routine runs, so the
// caller may pass the cell that receives the result.
#include "engine/casepass/distribution_functions.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/distribution_routines.h"
#include "engine/casepass/function_numbers.h"
#include "engine/casepass/probability_kernels.h"
#include "engine/casepass/random_variates.h"
#include "engine/kernel/error_report.h"

namespace zevo::casepass {

namespace {

// CDF.UNIFORM(x, a, b): with a = b the first two tests decide, so nothing
// is divided by zero.
double uniform_cdf(double x, double a, double b, std::int32_t& status) {
  status = kDistributionGood;
  if (!(a <= b)) return distribution_failure(status, kDistributionDomain);
  if (x <= a) return 0.0;
  if (x >= b) return 1.0;
  return (x - a) / (b - a);
}

// IDF.UNIFORM(p, a, b): p = 0 gives a and p = 1 gives b.
double uniform_idf(double p, double a, double b, std::int32_t& status) {
  status = kDistributionGood;
  if (!(a <= b) || !(p >= 0.0 && p <= 1.0)) return distribution_failure(status, kDistributionDomain);
  if (p == 1.0) return b;
  return a + (b - a) * p;
}

// One distribution of a family: its routine and the warnings of return
// codes 1, 2 and 3 (0: the code is reported by no warning).
struct Entry {
  DistributionRoutine routine;
  std::array<std::int32_t, 3> warnings;
};

constexpr std::array<Entry, 20> kCumulative{{
    {call_with<incomplete_beta>, {5000, 5001, 0}},  // BETA
    {call_with<CDFCAU>, {5002, 0, 0}},              // CAUCHY
    {call_with<CDFCHI>, {5003, 0, 0}},              // CHISQ
    {call_with<CDFEXP>, {5004, 0, 0}},              // EXP
    {call_with<CDFF>, {5005, 5006, 0}},             // F
    {call_with<CDFGMA>, {5007, 5008, 0}},           // GAMMA
    {call_with<CDFLAP>, {5009, 0, 0}},              // LAPLACE
    {call_with<CDFLGS>, {5010, 0, 0}},              // LOGISTIC
    {call_with<CDFLNR>, {5011, 0, 0}},              // LNORMAL
    {call_with<CDFNML>, {5012, 0, 0}},              // NORMAL
    {call_with<CDFPAR>, {5013, 0, 0}},              // PARETO
    {call_with<CDFT>, {5014, 0, 0}},                // T
    {call_with<uniform_cdf>, {5015, 0, 0}},         // UNIFORM
    {call_with<CDFWEI>, {5016, 0, 0}},              // WEIBULL
    {call_with<CDFBRN>, {5017, 0, 0}},              // BERNOULLI
    {call_with<CDFBIN>, {5018, 5019, 5018}},        // BINOM
    {call_with<CDFGEO>, {5020, 0, 0}},              // GEOM
    {call_with<CDFHYP>, {5021, 0, 5021}},           // HYPER
    {call_with<CDFNBN>, {5022, 5023, 5022}},        // NEGBIN
    {call_with<CDFPOI>, {5024, 5025, 0}},           // POISSON
}};

constexpr std::array<Entry, 14> kInverse{{
    {call_with<IDFBET>, {5026, 5027, 0}},       // BETA
    {call_with<IDFCAU>, {5028, 0, 0}},          // CAUCHY
    {call_with<IDFCHI>, {5029, 5030, 0}},       // CHISQ
    {call_with<IDFEXP>, {5031, 0, 0}},          // EXP
    {call_with<IDFF>, {5032, 5033, 0}},         // F
    {call_with<IDFGMA>, {5034, 5035, 0}},       // GAMMA
    {call_with<IDFLAP>, {5036, 0, 0}},          // LAPLACE
    {call_with<IDFLGS>, {5037, 0, 0}},          // LOGISTIC
    {call_with<IDFLNR>, {5038, 5039, 0}},       // LNORMAL
    {call_with<IDFNML>, {5040, 5041, 0}},       // NORMAL
    {call_with<IDFPAR>, {5042, 5043, 0}},       // PARETO
    {call_with<IDFT>, {5044, 5045, 0}},         // T
    {call_with<uniform_idf>, {5046, 0, 0}},     // UNIFORM
    {call_with<IDFWEI>, {5047, 5048, 0}},       // WEIBULL
}};

// RV. calls its generator by distribution number; only the warnings are
// tabled here.
constexpr std::array<std::array<std::int32_t, 3>, kVariateCount> kVariateWarnings{{
    {5049, 5050, 0}, {5051, 0, 0},    {5052, 0, 0},       {5053, 0, 0},    {5054, 5055, 0},
    {5056, 0, 0},    {5057, 0, 0},    {5058, 0, 0},       {5059, 5060, 0}, {5061, 0, 0},
    {5062, 5063, 0}, {5064, 5065, 0}, {5066, 0, 0},       {5067, 5068, 0}, {5069, 0, 0},
    {5070, 5071, 5070}, {5072, 0, 0}, {5073, 0, 5073},    {5074, 5075, 5074}, {5076, 5077, 0},
}};

constexpr std::array<Entry, 4> kNoncentral{{
    {call_with<NCBETA>, {5078, 5079, 0}},  // BETA
    {call_with<NCCHSQ>, {5080, 5081, 0}},  // CHISQ
    {call_with<NCFDST>, {5082, 5083, 0}},  // F
    {call_with<NCTDST>, {5084, 5085, 0}},  // T
}};

// The warning of CODE in WARNINGS; 0 for code 0 and for a code the table
// leaves without one.
std::int32_t warning_of(const std::array<std::int32_t, 3>& warnings, std::int32_t code) {
  return code >= 1 && code <= 3 ? warnings[static_cast<std::size_t>(code - 1)] : 0;
}

// The distribution number checked against its family's range; false after
// the internal error.
bool in_range(std::int32_t distribution, std::int32_t last, const char* condition) {
  if (distribution >= 1 && distribution <= last) return true;
  kernel::assertion_failed("OBCDFN", condition);
  return false;
}

}  // namespace

DistributionValue distribution_function(std::int32_t function, std::int32_t distribution,
                                        std::span<const double> args_in) {
  const double missing = CMNGLB.SYSMIS;
  std::array<double, 4> copy{};
  const std::size_t count = std::min(args_in.size(), copy.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (args_in[i] == missing) return {missing, 0};
    copy[i] = args_in[i];
  }
  // The routines read as many arguments as they take from all four cells;
  // the generators check the count they were given.
  const std::span<const double> args(copy);
  const std::span<const double> given(copy.data(), count);

  const std::array<std::int32_t, 3>* warnings = nullptr;
  std::int32_t code = 0;
  double value = missing;
  switch (static_cast<Function>(function)) {
    case Function::CDF:
      if (!in_range(distribution, 20, "1 .le. obnmis .and. obnmis .le. 20")) return {missing, 0};
      warnings = &kCumulative[distribution - 1].warnings;
      value = kCumulative[distribution - 1].routine(args, code);
      break;
    case Function::IDF:
      if (!in_range(distribution, 14, "1 .le. obnmis .and. obnmis .le. 14")) return {missing, 0};
      warnings = &kInverse[distribution - 1].warnings;
      value = kInverse[distribution - 1].routine(args, code);
      break;
    case Function::RV:
      if (!in_range(distribution, 20, "1 .le. obnmis .and. obnmis .le. 20")) return {missing, 0};
      warnings = &kVariateWarnings[distribution - 1];
      value = random_variate(distribution, given, code);
      break;
    case Function::NCDF:
      if (!in_range(distribution, 4, "1 .le. obnmis .and. obnmis .le. 4")) return {missing, 0};
      warnings = &kNoncentral[distribution - 1].warnings;
      value = kNoncentral[distribution - 1].routine(args, code);
      break;
    default:
      return {missing, 0};
  }
  const std::int32_t warning = warning_of(*warnings, code);
  // A code without a warning keeps the routine's value, which is missing
  // already; a value no variable can hold (from a NaN argument) is missing.
  if (warning != 0 || !std::isfinite(value)) return {missing, warning};
  return {value, 0};
}

}  // namespace zevo::casepass
