// The distribution dispatcher and its routines: the warning of every
// parameter check with a missing value, missing arguments before any check,
// the quick returns and edge values of the routines, identities between
// families, the mended faults (binomial rescaling, a capped small-df
// chi-square iteration, hypergeometric counts beyond 46,340, t and F
// quantiles where the inverse beta gives up) and unusable arguments that
// must neither loop nor trap. Grids against R's math library are in
// distributions_accuracy_test.cc.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/distribution_functions.h"
#include "engine/casepass/distribution_routines.h"
#include "engine/casepass/function_numbers.h"
#include "engine/casepass/probability_kernels.h"
#include "engine/kernel/error_report.h"
#include "zevo/distributions.h"

#include <Rmath.h>  // last: it defines macros of its own

namespace zevo::casepass {
namespace {

constexpr std::int32_t kCdf = static_cast<std::int32_t>(Function::CDF);
constexpr std::int32_t kIdf = static_cast<std::int32_t>(Function::IDF);
constexpr std::int32_t kRv = static_cast<std::int32_t>(Function::RV);
constexpr std::int32_t kNcdf = static_cast<std::int32_t>(Function::NCDF);
const double kNan = std::numeric_limits<double>::quiet_NaN();

DistributionValue call(std::int32_t function, std::int32_t distribution,
                       std::vector<double> args) {
  return distribution_function(function, distribution, args);
}

// Distribution numbers of CDF., IDF. and RV.
enum : std::int32_t {
  BETA = 1, CAUCHY, CHISQ, EXP, F, GAMMA, LAPLACE, LOGISTIC, LNORMAL, NORMAL, PARETO, T,
  UNIFORM, WEIBULL, BERNOULLI, BINOM, GEOM, HYPER, NEGBIN, POISSON
};
// ... and of NCDF.
enum : std::int32_t { NC_BETA = 1, NC_CHISQ, NC_F, NC_T };

struct Case {
  const char* what;
  std::int32_t function, distribution;
  std::vector<double> args;
  std::int32_t warning;  // expected; the value is then missing
  double value;          // expected when warning is 0
  double tolerance;
};

TEST(DistributionFunctions, ValuesWarningsAndQuickReturns) {
  const double M = CMNGLB.SYSMIS;
  const std::vector<Case> cases = {
      // Missing arguments: missing and no warning, before any check.
      {"CDF.NORMAL($SYSMIS,0,1)", kCdf, NORMAL, {M, 0, 1}, 0, M, 0},
      {"CDF.NORMAL(1,0,$SYSMIS) with a bad sd", kCdf, NORMAL, {1, M, 0}, 0, M, 0},
      {"NCDF.T(1,5,$SYSMIS)", kNcdf, NC_T, {1, 5, M}, 0, M, 0},
      {"RV.POISSON($SYSMIS)", kRv, POISSON, {M}, 0, M, 0},
      // The table of the examples.
      {"CDF.NORMAL(1.96,0,1)", kCdf, NORMAL, {1.96, 0, 1}, 0, 0.9750021048, 1e-10},
      {"CDF.CHISQ(3.841459,1)", kCdf, CHISQ, {3.841459, 1}, 0, 0.95, 1e-6},
      {"IDF.CHISQ(0.95,10)", kIdf, CHISQ, {0.95, 10}, 0, 18.30704, 1e-4},
      {"IDF.T(0.975,10)", kIdf, T, {0.975, 10}, 0, 2.228139, 1e-5},
      {"CDF.T(2,5)", kCdf, T, {2, 5}, 0, 0.9490303, 1e-7},
      {"CDF.BINOM(3,10,0.5)", kCdf, BINOM, {3, 10, 0.5}, 0, 0.171875, 1e-12},
      {"CDF.POISSON(2,3)", kCdf, POISSON, {2, 3}, 0, 0.4231900811, 1e-10},
      {"CDF.HYPER(1,10,3,4)", kCdf, HYPER, {1, 10, 3, 4}, 0, 2.0 / 3.0, 1e-12},
      {"CDF.NEGBIN(3,3,0.5)", kCdf, NEGBIN, {3, 3, 0.5}, 0, 0.125, 1e-12},
      {"NCDF.CHISQ(3,2,1)", kNcdf, NC_CHISQ, {3, 2, 1}, 0, 0.6206437, 1e-7},
      // Uniform, computed in place.
      {"IDF.UNIFORM(1,2,5)", kIdf, UNIFORM, {1, 2, 5}, 0, 5, 0},
      {"IDF.UNIFORM(0,2,5)", kIdf, UNIFORM, {0, 2, 5}, 0, 2, 0},
      {"CDF.UNIFORM(3,3,3)", kCdf, UNIFORM, {3, 3, 3}, 0, 0, 0},
      {"CDF.UNIFORM(3.5,3,4)", kCdf, UNIFORM, {3.5, 3, 4}, 0, 0.5, 0},
      {"IDF.UNIFORM(0.5,5,2)", kIdf, UNIFORM, {0.5, 5, 2}, 5046, 0, 0},
      {"IDF.UNIFORM(1.5,2,5)", kIdf, UNIFORM, {1.5, 2, 5}, 5046, 0, 0},
      {"CDF.UNIFORM(1,5,2)", kCdf, UNIFORM, {1, 5, 2}, 5015, 0, 0},
      // Continuous edge values.
      {"CDF.CHISQ(0,3)", kCdf, CHISQ, {0, 3}, 0, 0, 0},
      {"CDF.EXP(1000,1)", kCdf, EXP, {1000, 1}, 0, 1, 0},
      {"CDF.LOGISTIC(-1E6,0,1)", kCdf, LOGISTIC, {-1e6, 0, 1}, 0, 0, 0},
      {"CDF.NORMAL(5,5,2)", kCdf, NORMAL, {5, 5, 2}, 0, 0.5, 0},
      {"CDF.LNORMAL(3,3,1)", kCdf, LNORMAL, {3, 3, 1}, 0, 0.5, 0},
      {"CDF.PARETO(1,2,3)", kCdf, PARETO, {1, 2, 3}, 0, 0, 0},
      {"CDF.WEIBULL(0,1,1)", kCdf, WEIBULL, {0, 1, 1}, 0, 0, 0},
      {"CDF.GAMMA(2,3,0.5) = P(3,1)", kCdf, GAMMA, {2, 3, 0.5}, 0,
       1 - std::exp(-1.0) * 2.5, 2e-11},
      {"CDF.LAPLACE(0,1,2)", kCdf, LAPLACE, {0, 1, 2}, 0, std::exp(-0.5) / 2, 1e-15},
      // Discrete edge values.
      {"CDF.BERNOULLI(-0.5,0.3)", kCdf, BERNOULLI, {-0.5, 0.3}, 0, 0.7, 1e-15},
      {"CDF.POISSON(-0.5,2)", kCdf, POISSON, {-0.5, 2}, 0, std::exp(-2.0), 1e-15},
      {"CDF.POISSON(0,800)", kCdf, POISSON, {0, 800}, 0, 0, 0},
      {"CDF.GEOM(2.5,0.5)", kCdf, GEOM, {2.5, 0.5}, 0, 0.75, 1e-15},
      {"CDF.GEOM(0.9,0.5)", kCdf, GEOM, {0.9, 0.5}, 0, 0, 0},
      {"CDF.BINOM(3,10,0)", kCdf, BINOM, {3, 10, 0}, 0, 1, 0},
      {"CDF.BINOM(3,10,1)", kCdf, BINOM, {3, 10, 1}, 0, 0, 0},
      {"CDF.BINOM(10,10,0.3)", kCdf, BINOM, {10, 10, 0.3}, 0, 1, 0},
      {"CDF.BINOM(1E300,10,0.3): above every count", kCdf, BINOM, {1e300, 10, 0.3}, 0, 1, 0},
      {"CDF.BINOM(-1E300,10,0.3)", kCdf, BINOM, {-1e300, 10, 0.3}, 0, 0, 0},
      {"CDF.NEGBIN(2,3,0.5)", kCdf, NEGBIN, {2, 3, 0.5}, 0, 0, 0},
      {"CDF.HYPER(0,10,3,4)", kCdf, HYPER, {0, 10, 3, 4}, 0, 1.0 / 6.0, 1e-12},
      {"CDF.HYPER(3,10,3,4)", kCdf, HYPER, {3, 10, 3, 4}, 0, 1, 0},
      // Inverse edge values.
      {"IDF.EXP(0,2)", kIdf, EXP, {0, 2}, 0, 0, 0},
      {"IDF.NORMAL(0.5,3,2)", kIdf, NORMAL, {0.5, 3, 2}, 0, 3, 0},
      {"IDF.LNORMAL(0.5,4,1)", kIdf, LNORMAL, {0.5, 4, 1}, 0, 4, 0},
      {"IDF.T(0.5,9)", kIdf, T, {0.5, 9}, 0, 0, 0},
      {"IDF.BETA(0,2,3)", kIdf, BETA, {0, 2, 3}, 0, 0, 0},
      {"IDF.BETA(1,2,3)", kIdf, BETA, {1, 2, 3}, 0, 1, 0},
      {"IDF.CHISQ(0.05,1)", kIdf, CHISQ, {0.05, 1}, 0, 0.0039321, 1e-6},
      {"IDF.PARETO(0,2,3)", kIdf, PARETO, {0, 2, 3}, 0, 2, 0},
      {"IDF.LAPLACE(0.5,1,2)", kIdf, LAPLACE, {0.5, 1, 2}, 0, 1, 0},
      // Noncentral edge values.
      {"NCDF.BETA(1.5,2,3,4)", kNcdf, NC_BETA, {1.5, 2, 3, 4}, 0, 1, 0},
      {"NCDF.CHISQ(-1,3,2)", kNcdf, NC_CHISQ, {-1, 3, 2}, 0, 0, 0},
      {"NCDF.T(1E200,5,1)", kNcdf, NC_T, {1e200, 5, 1}, 0, 1, 0},
      {"NCDF.T(-1E200,5,1)", kNcdf, NC_T, {-1e200, 5, 1}, 0, 0, 0},
      {"NCDF.T(0,5,1.5) = PRBNRM(-1.5)", kNcdf, NC_T, {0, 5, 1.5}, 0, normal_cdf(-1.5), 0},
      // Parameter checks, one per warning of code 1 (and 3).
      {"CDF.BETA(0.3,0,1)", kCdf, BETA, {0.3, 0, 1}, 5000, 0, 0},
      {"CDF.CAUCHY(1,0,0)", kCdf, CAUCHY, {1, 0, 0}, 5002, 0, 0},
      {"CDF.CHISQ(1,0)", kCdf, CHISQ, {1, 0}, 5003, 0, 0},
      {"CDF.EXP(1,-1)", kCdf, EXP, {1, -1}, 5004, 0, 0},
      {"CDF.F(1,2,0)", kCdf, F, {1, 2, 0}, 5005, 0, 0},
      {"CDF.GAMMA(1,0,1)", kCdf, GAMMA, {1, 0, 1}, 5007, 0, 0},
      {"CDF.LAPLACE(1,0,0)", kCdf, LAPLACE, {1, 0, 0}, 5009, 0, 0},
      {"CDF.LOGISTIC(1,0,0)", kCdf, LOGISTIC, {1, 0, 0}, 5010, 0, 0},
      {"CDF.LNORMAL(1,0,1)", kCdf, LNORMAL, {1, 0, 1}, 5011, 0, 0},
      {"CDF.NORMAL(1,0,0)", kCdf, NORMAL, {1, 0, 0}, 5012, 0, 0},
      {"CDF.PARETO(1,0,1)", kCdf, PARETO, {1, 0, 1}, 5013, 0, 0},
      {"CDF.T(1,0)", kCdf, T, {1, 0}, 5014, 0, 0},
      {"CDF.WEIBULL(1,1,0)", kCdf, WEIBULL, {1, 1, 0}, 5016, 0, 0},
      {"CDF.BERNOULLI(1,1.5)", kCdf, BERNOULLI, {1, 1.5}, 5017, 0, 0},
      {"CDF.BERNOULLI(3E9,0.5)", kCdf, BERNOULLI, {3e9, 0.5}, 5017, 0, 0},
      {"CDF.BINOM(3,10.5,0.5)", kCdf, BINOM, {3, 10.5, 0.5}, 5018, 0, 0},
      {"CDF.BINOM(3,0,0.5)", kCdf, BINOM, {3, 0, 0.5}, 5018, 0, 0},
      {"CDF.BINOM(3,3E9,0.5)", kCdf, BINOM, {3, 3e9, 0.5}, 5018, 0, 0},
      {"CDF.GEOM(1,0)", kCdf, GEOM, {1, 0}, 5020, 0, 0},
      {"CDF.HYPER(2,10,11,4)", kCdf, HYPER, {2, 10, 11, 4}, 5021, 0, 0},
      {"CDF.HYPER(2,10,3.5,4)", kCdf, HYPER, {2, 10, 3.5, 4}, 5021, 0, 0},
      {"CDF.HYPER(2,1E10,3,4)", kCdf, HYPER, {2, 1e10, 3, 4}, 5021, 0, 0},
      {"CDF.NEGBIN(3,2.5,0.5)", kCdf, NEGBIN, {3, 2.5, 0.5}, 5022, 0, 0},
      {"CDF.NEGBIN(3,3,0)", kCdf, NEGBIN, {3, 3, 0}, 5022, 0, 0},
      {"CDF.POISSON(1,0)", kCdf, POISSON, {1, 0}, 5024, 0, 0},
      {"CDF.POISSON(-3E9,1)", kCdf, POISSON, {-3e9, 1}, 5024, 0, 0},
      {"IDF.BETA(1.5,2,3)", kIdf, BETA, {1.5, 2, 3}, 5026, 0, 0},
      {"IDF.CAUCHY(0,0,1)", kIdf, CAUCHY, {0, 0, 1}, 5028, 0, 0},
      {"IDF.CHISQ(1,3)", kIdf, CHISQ, {1, 3}, 5029, 0, 0},
      {"IDF.EXP(1,2)", kIdf, EXP, {1, 2}, 5031, 0, 0},
      {"IDF.F(0.5,0,2)", kIdf, F, {0.5, 0, 2}, 5032, 0, 0},
      {"IDF.GAMMA(0.5,1,0)", kIdf, GAMMA, {0.5, 1, 0}, 5034, 0, 0},
      {"IDF.LAPLACE(0,0,1)", kIdf, LAPLACE, {0, 0, 1}, 5036, 0, 0},
      {"IDF.LOGISTIC(1,0,1)", kIdf, LOGISTIC, {1, 0, 1}, 5037, 0, 0},
      {"IDF.LNORMAL(0.5,0,1)", kIdf, LNORMAL, {0.5, 0, 1}, 5038, 0, 0},
      {"IDF.NORMAL(0,0,1)", kIdf, NORMAL, {0, 0, 1}, 5040, 0, 0},
      {"IDF.PARETO(1,1,1)", kIdf, PARETO, {1, 1, 1}, 5042, 0, 0},
      {"IDF.PARETO(0.5,1E300,1E-3): overflow", kIdf, PARETO, {0.5, 1e300, 1e-3}, 5043, 0, 0},
      {"IDF.T(1,5)", kIdf, T, {1, 5}, 5044, 0, 0},
      {"IDF.WEIBULL(0.5,0,1)", kIdf, WEIBULL, {0.5, 0, 1}, 5047, 0, 0},
      {"IDF.WEIBULL(0.99,1E300,0.01): overflow", kIdf, WEIBULL, {0.99, 1e300, 0.01}, 5048, 0, 0},
      {"IDF.LNORMAL(0.99,1E300,100): overflow", kIdf, LNORMAL, {0.99, 1e300, 100}, 5039, 0, 0},
      {"NCDF.BETA(0.5,2,3,-1)", kNcdf, NC_BETA, {0.5, 2, 3, -1}, 5078, 0, 0},
      {"NCDF.CHISQ(1,0,1)", kNcdf, NC_CHISQ, {1, 0, 1}, 5080, 0, 0},
      {"NCDF.F(1,2,3,-1)", kNcdf, NC_F, {1, 2, 3, -1}, 5082, 0, 0},
      {"NCDF.T(1,0,1)", kNcdf, NC_T, {1, 0, 1}, 5084, 0, 0},
      {"NCDF.T(1E-200,5,1): the square underflows", kNcdf, NC_T, {1e-200, 5, 1}, 5085, 0, 0},
      {"RV.BINOM(10.5,0.3)", kRv, BINOM, {10.5, 0.3}, 5070, 0, 0},
      {"RV.HYPER(10,11,4)", kRv, HYPER, {10, 11, 4}, 5073, 0, 0},
      {"RV.NORMAL(0,0)", kRv, NORMAL, {0, 0}, 5061, 0, 0},
      {"RV.NEGBIN(2.5,0.5)", kRv, NEGBIN, {2.5, 0.5}, 5074, 0, 0},
      // Unusable arguments: no loop, no trap, a missing value.
      {"CDF.GAMMA(NaN,2,1)", kCdf, GAMMA, {kNan, 2, 1}, 5008, 0, 0},
      {"CDF.BINOM(NaN,10,0.5)", kCdf, BINOM, {kNan, 10, 0.5}, 5018, 0, 0},
      {"CDF.NORMAL(1,NaN,1)", kCdf, NORMAL, {1, kNan, 1}, 0, M, 0},
      {"IDF.CHISQ(NaN,3)", kIdf, CHISQ, {kNan, 3}, 5029, 0, 0},
      {"IDF.CHISQ(0.5,1E300)", kIdf, CHISQ, {0.5, 1e300}, 5030, 0, 0},
      {"CDF.POISSON(2E9,1E300)", kCdf, POISSON, {2e9, 1e300}, 0, 0, 1e-12},
      {"NCDF.CHISQ(1E300,3,1E300)", kNcdf, NC_CHISQ, {1e300, 3, 1e300}, 5081, 0, 0},
      {"NCDF.BETA(0.5,2,3,1E300)", kNcdf, NC_BETA, {0.5, 2, 3, 1e300}, 0, 0, 1e-12},
      {"NCDF.T(3,5,-1E300)", kNcdf, NC_T, {3, 5, -1e300}, 5085, 0, 0},
      {"NCDF.F(1E300,1E300,3,2)", kNcdf, NC_F, {1e300, 1e300, 3, 2}, 0, 1, 0},
      {"CDF.F(1E300,1E300,3)", kCdf, F, {1e300, 1e300, 3}, 0, 1, 0},
  };
  for (const Case& c : cases) {
    const DistributionValue r = call(c.function, c.distribution, c.args);
    EXPECT_EQ(r.warning, c.warning) << c.what;
    if (c.warning != 0) {
      EXPECT_EQ(r.value, M) << c.what;
    } else if (c.value == M) {
      EXPECT_EQ(r.value, M) << c.what;
    } else {
      EXPECT_NEAR(r.value, c.value, c.tolerance) << c.what;
    }
  }
}

TEST(DistributionFunctions, DistributionNumberOutsideItsRangeIsAnInternalError) {
  std::vector<kernel::ReportedError> seen;
  const kernel::ErrorHook saved = kernel::set_error_hook(
      [&](std::int32_t n, std::int32_t k, std::int32_t l) { seen.push_back({n, k, l}); });
  const std::array<std::array<std::int32_t, 2>, 5> bad{
      {{kCdf, 21}, {kIdf, 15}, {kRv, 0}, {kNcdf, 5}, {kCdf, 0}}};
  for (const auto& [function, distribution] : bad) {
    seen.clear();
    const DistributionValue r = call(function, distribution, {0.5, 1, 2});
    EXPECT_EQ(r.value, CMNGLB.SYSMIS);
    ASSERT_EQ(seen.size(), 1u) << function << " " << distribution;
    EXPECT_EQ(seen[0].number, 91);
    EXPECT_EQ(seen[0].level, 5);
  }
  kernel::set_error_hook(saved);
}

TEST(DistributionFunctions, IdentitiesBetweenFamilies) {
  std::int32_t s1 = 0, s2 = 0;
  for (double x : {0.01, 0.3, 1.0, 2.5, 7.0, 20.0}) {
    for (double df : {0.5, 1.0, 3.0, 7.5, 30.0}) {
      EXPECT_DOUBLE_EQ(NCCHSQ(x, df, 0, s1), CDFCHI(x, df, s2)) << x << " " << df;
      EXPECT_DOUBLE_EQ(NCTDST(x, df, 0, s1), CDFT(x, df, s2));
      EXPECT_DOUBLE_EQ(NCBETA(x / 25, df, 2, 0, s1), incomplete_beta(x / 25, df, 2, s2));
      // CDF.GAMMA(x, 1, b) is CDF.EXP(x, b).
      EXPECT_EQ(CDFGMA(x, 1, df, s1), CDFEXP(x, df, s2));
      for (double d : {0.5, 1.5, 4.0}) {
        EXPECT_NEAR(NCTDST(-x, df, -d, s1), 1 - NCTDST(x, df, d, s2), 1e-15) << x << df << d;
        EXPECT_EQ(s1, 0);
      }
    }
  }
  for (double p : {1e-6, 0.01, 0.3, 0.5, 0.9, 0.999}) {
    for (double a : {0.2, 0.5, 1.0, 3.5, 40.0}) {
      EXPECT_NEAR(IDFGMA(p, a, 1, s1), IDFCHI(p, 2 * a, s2) / 2, 1e-14 * IDFCHI(p, 2 * a, s2));
      EXPECT_EQ(s1, 0) << p << " " << a;
    }
    for (double df : {1.0, 4.0, 25.0, 2e5}) {
      EXPECT_NEAR(IDFT(1 - p, df, s1), -IDFT(p, df, s2), 1e-9 * std::fabs(IDFT(p, df, s2)))
          << p << " " << df;
    }
  }
}

// IDF(CDF(x)) returns x for every continuous distribution.
TEST(DistributionFunctions, InverseOfTheCumulativeReturnsThePoint) {
  struct Pair {
    std::int32_t distribution;
    std::vector<double> params;
    std::vector<double> points;
    double tolerance;  // relative
  };
  const std::vector<Pair> pairs = {
      {BETA, {2.5, 4}, {0.05, 0.3, 0.6, 0.9}, 1e-8},
      {CAUCHY, {1, 2}, {-30, -1, 0.5, 4, 50}, 1e-12},
      {CHISQ, {4.5}, {0.2, 1, 4, 12, 30}, 1e-6},
      {EXP, {0.7}, {0.01, 1, 5, 20}, 1e-12},
      {F, {3, 9}, {0.1, 0.8, 2, 6}, 1e-7},
      {F, {2.5, 7}, {0.1, 0.8, 2, 6}, 1e-7},
      {GAMMA, {3, 0.5}, {0.5, 3, 8, 20}, 1e-6},
      {LAPLACE, {1, 2}, {-5, 0, 1.5, 9}, 1e-12},
      {LOGISTIC, {1, 2}, {-5, 0, 1.5, 9}, 1e-12},
      // PROBIT's error of about 1e-7 in probability bounds these two.
      {LNORMAL, {3, 0.5}, {1.5, 3.5, 9}, 2e-5},
      {NORMAL, {1, 2}, {-4, 0, 1.5, 5}, 1e-5},
      {PARETO, {2, 3}, {2.5, 4, 10}, 1e-12},
      {T, {6}, {-4, -1, 0.3, 2, 5}, 1e-6},
      {UNIFORM, {-1, 3}, {-0.5, 1, 2.9}, 1e-15},
      {WEIBULL, {2, 1.5}, {0.1, 1, 3, 6}, 1e-12},
  };
  for (const Pair& pair : pairs) {
    for (double x : pair.points) {
      std::vector<double> args{x};
      args.insert(args.end(), pair.params.begin(), pair.params.end());
      const DistributionValue p = call(kCdf, pair.distribution, args);
      ASSERT_EQ(p.warning, 0);
      args[0] = p.value;
      const DistributionValue back = call(kIdf, pair.distribution, args);
      ASSERT_EQ(back.warning, 0) << pair.distribution << " at " << x;
      EXPECT_NEAR(back.value, x, pair.tolerance * std::fmax(1.0, std::fabs(x)))
          << pair.distribution << " at " << x;
    }
  }
}

// The binomial sum for p within 5e-13 of 0 or 1 rescales its first term;
// the counter of rescalings stays right only when a step scales by e^-708
// (it used the precision constant, giving about 2e-5 and less than 1).
TEST(DistributionFunctions, BinomialSumRescalesByTheExponentLimit) {
  std::int32_t status = 0;
  const double low = CDFBIN(3, 25, 1 - 1e-13, status);
  EXPECT_EQ(status, 0);
  EXPECT_LT(low, 1e-200);
  EXPECT_GE(low, 0.0);
  EXPECT_EQ(CDFBIN(22, 25, 1e-13, status), 1.0);
  // Both tails against R near and away from the rescaling.
  for (double p : {1e-14, 1e-13, 1e-6, 0.2, 0.5, 0.9, 1 - 1e-6, 1 - 1e-13}) {
    for (double k : {1.0, 3.0, 12.0, 22.0, 24.0}) {
      EXPECT_NEAR(CDFBIN(k, 25, p, status), pbinom(k, 25, p, 1, 0), 1e-14) << k << " " << p;
    }
  }
}

// The df <= 0.32 iteration now stops after its count and hands over to the
// bisection; before, an argument whose iteration does not settle looped.
TEST(DistributionFunctions, SmallDfChiSquareIterationEndsAndBisects) {
  std::int32_t status = 0;
  // From the start value 0.4 the iteration settles for these ...
  for (double p : {0.5, 0.9, 0.99}) {
    for (double df : {0.1, 0.2, 0.3}) {
      const double x = IDFCHI(p, df, status);
      EXPECT_EQ(status, 0);
      EXPECT_NEAR(x, qchisq(p, df, 1, 0), 1e-6 * qchisq(p, df, 1, 0)) << p << " " << df;
    }
  }
  // ... and the bisection on its own finds the same points from a rough start.
  for (double p : {0.5, 0.9, 0.99}) {
    const double want = qchisq(p, 0.3, 1, 0);
    EXPECT_NEAR(IDFCHB(p, 0.3, want * 1.3, status), want, 1e-7 * want);
    EXPECT_EQ(status, 0);
  }
  EXPECT_EQ(IDFCHB(0.5, 0.3, 0, status), CMNGLB.SYSMIS);
  EXPECT_EQ(status, kDistributionDomain);
  // Probabilities next to 1 with tiny df. At 1 - 1e-15 the refinement's
  // p - P(a, x) has lost its digits, so only an answer in bounded time is
  // asked for there.
  for (double df : {1e-3, 0.05, 0.32}) {
    const double x = IDFCHI(1 - 1e-9, df, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(x, qchisq(1 - 1e-9, df, 1, 0), 1e-5 * x) << df;
    IDFCHI(1 - 1e-15, df, status);
    EXPECT_LE(status, kDistributionFailed);
  }
}

// The products of two counts above 46,340 are formed in double.
TEST(DistributionFunctions, HypergeometricWithLargePopulations) {
  std::int32_t status = 0;
  struct H {
    double x, total, sample, hits;
  };
  for (const H& h : std::vector<H>{{30, 50000, 60, 25000},
                                   {500, 100000, 1000, 50000},
                                   {9, 2000000, 20, 1000000},
                                   {480, 60000, 1000, 30000}}) {
    const double want = phyper(h.x, h.hits, h.total - h.hits, h.sample, 1, 0);
    // Above 600 items the point probability comes from nine log factorials.
    EXPECT_NEAR(CDFHYP(h.x, h.total, h.sample, h.hits, status), want, 5e-9) << h.x;
    EXPECT_EQ(status, 0);
  }
  // At most 600 the exact product recurrence, against R.
  for (double x : {0.0, 5.0, 10.0, 15.0}) {
    EXPECT_NEAR(CDFHYP(x, 500, 40, 200, status), phyper(x, 200, 300, 40, 1, 0), 1e-12);
  }
}

// IDF.T for df >= 1e5 takes the 1/df expansion (the inverse beta gave up
// there and the answer was 0); IDF.F where df2 / df1 <= 1e-5 gives code 2
// (it gave the quantile 1).
TEST(DistributionFunctions, QuantilesWhereTheInverseBetaGivesUp) {
  std::int32_t status = 0;
  // The normal quantile PROBIT is good to about 1e-7 in probability, so
  // to 1e-7 / phi(z) in z; the expansion adds less than 1e-10 from 1e5 on.
  EXPECT_NEAR(IDFT(0.975, 1e6, status), qt(0.975, 1e6, 1, 0), 2e-6);
  EXPECT_EQ(status, 0);
  for (double df : {1e5, 3e5, 1e7, 1e300}) {
    for (double p : {0.001, 0.2, 0.975}) {
      const double want = qt(p, df, 1, 0);
      EXPECT_NEAR(IDFT(p, df, status), want, 1e-7 / dnorm(want, 0, 1, 0)) << p << " " << df;
    }
  }
  // Either side of the switch the two routes agree.
  EXPECT_NEAR(IDFT(0.975, 99999.9, status), IDFT(0.975, 1e5, status), 2e-6);
  EXPECT_EQ(IDFF(0.5, 1e6, 1, status), CMNGLB.SYSMIS);
  EXPECT_EQ(status, kDistributionFailed);
  EXPECT_EQ(call(kIdf, F, {0.5, 1e6, 1}).warning, 5033);
}

// The exported CDFF and IDFT.
TEST(DistributionFunctions, ExportedRoutines) {
  const double x = 2.5, d1 = 3, d2 = 7, frac = 2.5;
  std::int32_t ier = -1;
  EXPECT_NEAR(::CDFF(&x, &d1, &d2, &ier), pf(x, 3, 7, 1, 0), 3e-10);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(::CDFF(&x, &frac, &d2, &ier), pf(x, 2.5, 7, 1, 0), 1e-10);
  const double zero = 0;
  EXPECT_EQ(::CDFF(&x, &zero, &d2, &ier), CMNGLB.SYSMIS);
  EXPECT_EQ(ier, 1);
  const double p = 0.975, df = 10;
  EXPECT_NEAR(::IDFT(&p, &df, &ier), 2.228139, 1e-6);
  EXPECT_EQ(ier, 0);
  const double one = 1;
  EXPECT_EQ(::IDFT(&one, &df, &ier), CMNGLB.SYSMIS);
  EXPECT_EQ(ier, 1);
}

}  // namespace
}  // namespace zevo::casepass
