// The random-variate generators through their internal routines: the range
// and whole-number codes before any draw, the quick returns, the identities
// between generators from one seed, and a goodness-of-fit test of 10^5
// draws of each against its distribution function from R's math library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/random_numbers.h"
#include "engine/casepass/random_variates.h"

#include <Rmath.h>  // last: it defines macros of its own

namespace zevo::casepass {

using kernel::uniform_deviate;
namespace {

constexpr std::int32_t kSeed = 2000000;
constexpr double kNoValue = -1.0;  // the case does not fix the value

// The number of generator steps from seed FROM to seed TO (at most LIMIT).
int steps_between(std::int32_t from, std::int32_t to, int limit = 100000) {
  std::int64_t s = from;
  for (int k = 0; k <= limit; ++k) {
    if (s == to) return k;
    s = s * 397204094 % 2147483647;
  }
  return -1;
}

class RandomVariates : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = CMNOBV.SEED; CMNOBV.SEED = kSeed; }
  void TearDown() override { CMNOBV.SEED = saved_; }
  std::int32_t saved_ = 0;
};

int number_of(const char* name) {
  for (std::int32_t d = 1; d <= kVariateCount; ++d)
    if (std::string(variate_generator(d).name) == name) return d;
  return 0;
}

// Codes and quick returns: STATUS, the value when it is fixed, and how many
// uniforms the call takes (-1: any number).
TEST_F(RandomVariates, RangeCodesComeBeforeAnyDraw) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double M = CMNGLB.SYSMIS;
  struct Case {
    const char* name;
    std::vector<double> p;
    std::int32_t status;
    double value;
    int draws;
  };
  const Case cases[] = {
      {"BETA", {0, 1}, 1, M, 0},          {"BETA", {1, -1}, 1, M, 0},
      {"CAUCHY", {0, 0}, 1, M, 0},        {"CHISQ", {0}, 1, M, 0},
      {"EXP", {-1}, 1, M, 0},             {"EXP", {nan}, 1, M, 0},
      {"F", {1, 0}, 1, M, 0},             {"GAMMA", {0, 1}, 1, M, 0},
      {"GAMMA", {1, 0}, 1, M, 0},         {"LAPLACE", {0, 0}, 1, M, 0},
      {"LOGISTIC", {0, -2}, 1, M, 0},     {"LNORMAL", {0, 1}, 1, M, 0},
      {"LNORMAL", {1, 0}, 1, M, 0},       {"NORMAL", {0, 0}, 1, M, 0},
      {"PARETO", {0, 1}, 1, M, 0},        {"PARETO", {1, 0}, 1, M, 0},
      {"T", {0}, 1, M, 0},                {"UNIFORM", {2, 1}, 1, M, 0},
      {"UNIFORM", {0, inf}, 1, M, 0},     {"WEIBULL", {0, 1}, 1, M, 0},
      {"WEIBULL", {1, 0}, 1, M, 0},       {"BERNOULLI", {-0.1}, 1, M, 0},
      {"BERNOULLI", {1.1}, 1, M, 0},      {"BERNOULLI", {nan}, 1, M, 0},
      {"BINOM", {0, 0.3}, 1, M, 0},       {"BINOM", {10.5, 0.3}, 3, M, 0},
      {"BINOM", {10.5, 1.3}, 1, M, 0},    {"BINOM", {3e9, 0.3}, 1, M, 0},
      {"GEOM", {0}, 1, M, 0},             {"GEOM", {1.5}, 1, M, 0},
      {"GEOM", {nan}, 1, M, 0},           {"HYPER", {10, 11, 4}, 1, M, 0},
      {"HYPER", {10, 0, 4}, 1, M, 0},     {"HYPER", {10, 3, 11}, 1, M, 0},
      {"HYPER", {10.5, 3, 4}, 3, M, 0},   {"HYPER", {10, 3, 4.5}, 3, M, 0},
      {"NEGBIN", {3e9, 0.5}, 1, M, 0},    {"NEGBIN", {2.5, 7}, 3, M, 0},
      {"NEGBIN", {0, 0.5}, 1, M, 0},      {"NEGBIN", {3, 0}, 1, M, 0},
      {"POISSON", {0}, 1, M, 0},          {"POISSON", {inf}, 1, M, 0},
      // Quick returns and single draws.
      {"UNIFORM", {4, 4}, 0, 4, 1},       {"BERNOULLI", {0}, 0, 0, 1},
      {"BERNOULLI", {1}, 0, 1, 1},        {"BINOM", {10, 0}, 0, 0, 0},
      {"BINOM", {10, 1}, 0, 10, 0},       {"HYPER", {10, 10, 4}, 0, 4, 0},
      {"HYPER", {10, 3, 10}, 0, 3, 0},    {"NEGBIN", {3, 1}, 0, 3, 0},
      {"GEOM", {1}, 0, 1, 0},             {"GEOM", {1e-12}, 0, kNoValue, 1},
      {"EXP", {2}, 0, kNoValue, 1},
  };
  for (const Case& c : cases) {
    const int d = number_of(c.name);
    ASSERT_NE(d, 0) << c.name;
    CMNOBV.SEED = kSeed;
    std::int32_t status = -1;
    const double x = random_variate(d, c.p, status);
    const std::string what = std::string(c.name) + " " + ::testing::PrintToString(c.p);
    EXPECT_EQ(status, c.status) << what;
    if (c.value != kNoValue) {
      EXPECT_EQ(x, c.value) << what;
    }
    if (c.status != 0) {
      EXPECT_EQ(x, M) << what;
    }
    if (c.draws >= 0) {
      EXPECT_EQ(steps_between(kSeed, CMNOBV.SEED), c.draws) << what;
    }
  }
}

// Generators defined by others give the same value from the same seed.
TEST_F(RandomVariates, IdentitiesFromOneSeed) {
  std::int32_t s1 = 0, s2 = 0;
  for (std::int32_t start = kSeed; start < kSeed + 200; ++start) {
    const double p = 0.05 + (start - kSeed) * 0.004;
    CMNOBV.SEED = start;
    const double negbin = RVNBN(1, p, s1);
    const std::int32_t after = CMNOBV.SEED;
    CMNOBV.SEED = start;
    ASSERT_EQ(negbin, RVGEO(p, s2)) << p;
    ASSERT_EQ(CMNOBV.SEED, after);
    const double b = 0.5 + (start - kSeed);
    CMNOBV.SEED = start;
    const double gamma = RVGMA(1, b, s1);
    CMNOBV.SEED = start;
    ASSERT_EQ(gamma, RVEXP(1, s2) / b) << b;
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
  }
}

// Mean 16 is the multiplication method alone: the product of uniforms until
// it falls below e^-16. Mean 16.5 first draws a gamma deviate of shape
// floor(7 x 16.5 / 8) = 14; when it is at most 16.5 the result is 14 plus the
// multiplication method's count for the mean that is left.
TEST_F(RandomVariates, PoissonSplitsAboveSixteen) {
  std::int32_t status = 0;
  for (std::int32_t start = kSeed; start < kSeed + 50; ++start) {
    CMNOBV.SEED = start;
    const double k = RVPOI(16, status);
    const std::int32_t after = CMNOBV.SEED;
    CMNOBV.SEED = start;
    double product = 1, count = 0;
    while ((product *= uniform_deviate()) >= std::exp(-16.0)) ++count;
    ASSERT_EQ(k, count);
    ASSERT_EQ(CMNOBV.SEED, after);

    CMNOBV.SEED = start;
    const double g = RVGMA(14, 1, status);
    const std::int32_t after_gamma = CMNOBV.SEED;
    if (g > 16.5) continue;
    const double rest = RVPOI(16.5 - g, status);
    const std::int32_t after_rest = CMNOBV.SEED;
    CMNOBV.SEED = start;
    ASSERT_EQ(RVPOI(16.5, status), 14 + rest);
    ASSERT_EQ(CMNOBV.SEED, after_rest);
    ASSERT_NE(after_gamma, after_rest);
  }
}

// From p = 1E-4 up the geometric count is the number of uniforms drawn up
// to the first at or below p; below, one uniform by inversion.
TEST_F(RandomVariates, GeometricCountsDrawsDownToOneInTenThousand) {
  std::int32_t status = 0;
  for (const double p : {0.5, 0.01, 1e-4}) {
    for (std::int32_t start = kSeed; start < kSeed + 20; ++start) {
      CMNOBV.SEED = start;
      const double k = RVGEO(p, status);
      ASSERT_EQ(steps_between(start, CMNOBV.SEED, 1000000), k) << p;
    }
  }
  for (const double p : {9.99e-5, 1e-12, 1e-300}) {
    CMNOBV.SEED = kSeed;
    const double k = RVGEO(p, status);
    CMNOBV.SEED = kSeed;
    const double u = uniform_deviate();
    EXPECT_EQ(k, 1 + std::floor(std::log(u) / std::log1p(-p))) << p;
    EXPECT_EQ(steps_between(kSeed, CMNOBV.SEED), 1) << p;
  }
}

// Arguments that would take for ever by the step-by-step methods return at
// once: a tiny geometric p by inversion, a huge gamma shape by squeezing.
TEST_F(RandomVariates, ExtremeParametersReturn) {
  std::int32_t status = 0;
  const double geometric = RVGEO(1e-12, status);
  EXPECT_EQ(status, 0);
  EXPECT_GE(geometric, 1.0);
  EXPECT_EQ(geometric, std::floor(geometric));
  const double gamma = RVGMA(1e20, 1, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(gamma / 1e20, 1.0, 1e-8);
  const double poisson = RVPOI(1e9, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(poisson / 1e9, 1.0, 1e-3);
  const double binomial = RVBIN(2e9, 0.5, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(binomial / 1e9, 1.0, 1e-3);
  // exp(ln a + b z) above 709: code 2, from the first seed whose z > 0.71.
  bool overflowed = false;
  for (std::int32_t start = kSeed; start < kSeed + 20 && !overflowed; ++start) {
    CMNOBV.SEED = start;
    const double x = RVLNR(1, 1e3, status);
    overflowed = status == 2;
    if (overflowed) {
      EXPECT_EQ(x, CMNGLB.SYSMIS);
    }
  }
  EXPECT_TRUE(overflowed);
  // A beta whose parameters are barely above 1 still returns.
  const double beta = RVBET(1.0 + 1e-9, 1.0 + 1e-9, status);
  EXPECT_EQ(status, 0);
  EXPECT_GE(beta, 0.0);
  EXPECT_LE(beta, 1.0);
}

// ---- Goodness of fit ----------------------------------------------------

constexpr int kDraws = 100000;

struct Fit {
  const char* name;
  std::vector<double> p;
  bool discrete;
  std::function<double(double)> cdf;  // P(X <= x)
};

std::vector<double> sample(const Fit& f) {
  const int d = number_of(f.name);
  std::vector<double> xs(kDraws);
  for (double& x : xs) {
    std::int32_t status = -1;
    x = random_variate(d, f.p, status);
    if (status != 0) {
      ADD_FAILURE() << f.name << " status " << status;
      break;
    }
  }
  std::sort(xs.begin(), xs.end());
  return xs;
}

// The p-value of Kolmogorov's statistic sqrt(n) D (the asymptotic series).
double kolmogorov_p(const std::vector<double>& xs, const std::function<double(double)>& cdf) {
  const double n = static_cast<double>(xs.size());
  double d = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const double f = cdf(xs[i]);
    d = std::max({d, f - i / n, (i + 1) / n - f});
  }
  const double t = std::sqrt(n) * d;
  double p = 0;
  for (int k = 1; k <= 100; ++k) p += 2 * ((k % 2) ? 1 : -1) * std::exp(-2.0 * k * k * t * t);
  return std::clamp(p, 0.0, 1.0);
}

// Chi-square over runs of whole values, each expected at least 50 times;
// the upper tail joins the last run.
double chi_square_p(const std::vector<double>& xs, const std::function<double(double)>& cdf) {
  const double n = static_cast<double>(xs.size());
  constexpr double kLeast = 50;
  auto observed = [&](double lo, double hi) {  // values in (lo, hi]
    return static_cast<double>(std::upper_bound(xs.begin(), xs.end(), hi) -
                               std::upper_bound(xs.begin(), xs.end(), lo));
  };
  std::vector<double> o, e;
  double low = 0, edge = -1;  // the cdf at the run's lower edge; every support starts at 0 or above
  for (double x = 0; n * (1 - low) >= kLeast; ++x) {
    const double f = cdf(x);
    if (n * (f - low) < kLeast) continue;
    o.push_back(observed(edge, x));
    e.push_back(n * (f - low));
    low = f, edge = x;
  }
  o.back() += observed(edge, std::numeric_limits<double>::infinity());
  e.back() += n * (1 - low);
  double statistic = 0;
  for (std::size_t i = 0; i < o.size(); ++i) statistic += (o[i] - e[i]) * (o[i] - e[i]) / e[i];
  return pchisq(statistic, static_cast<double>(o.size() - 1), 0, 0);
}

TEST_F(RandomVariates, SamplesFitTheirDistributions) {
  const Fit fits[] = {
      {"BETA", {2.5, 3.5}, false, [](double x) { return pbeta(x, 2.5, 3.5, 1, 0); }},
      {"BETA", {0.5, 0.7}, false, [](double x) { return pbeta(x, 0.5, 0.7, 1, 0); }},
      {"BETA", {200, 200}, false, [](double x) { return pbeta(x, 200, 200, 1, 0); }},
      {"CAUCHY", {1, 2}, false, [](double x) { return pcauchy(x, 1, 2, 1, 0); }},
      {"CHISQ", {3}, false, [](double x) { return pchisq(x, 3, 1, 0); }},
      {"EXP", {2}, false, [](double x) { return pexp(x, 0.5, 1, 0); }},
      {"F", {4, 7}, false, [](double x) { return pf(x, 4, 7, 1, 0); }},
      {"GAMMA", {0.5, 2}, false, [](double x) { return pgamma(x, 0.5, 0.5, 1, 0); }},
      {"GAMMA", {1, 2}, false, [](double x) { return pgamma(x, 1, 0.5, 1, 0); }},
      {"GAMMA", {2.5, 1}, false, [](double x) { return pgamma(x, 2.5, 1, 1, 0); }},
      {"LAPLACE", {1, 2}, false,
       [](double x) { return x < 1 ? 0.5 * std::exp((x - 1) / 2) : 1 - 0.5 * std::exp(-(x - 1) / 2); }},
      {"LOGISTIC", {1, 2}, false, [](double x) { return plogis(x, 1, 2, 1, 0); }},
      {"LNORMAL", {2, 0.5}, false, [](double x) { return plnorm(x, std::log(2.0), 0.5, 1, 0); }},
      {"NORMAL", {1, 2}, false, [](double x) { return pnorm(x, 1, 2, 1, 0); }},
      {"PARETO", {2, 3}, false, [](double x) { return x < 2 ? 0 : 1 - std::pow(2 / x, 3); }},
      {"T", {5}, false, [](double x) { return pt(x, 5, 1, 0); }},
      {"UNIFORM", {-1, 3}, false, [](double x) { return punif(x, -1, 3, 1, 0); }},
      {"WEIBULL", {2, 1.5}, false, [](double x) { return pweibull(x, 1.5, 2, 1, 0); }},
      {"BERNOULLI", {0.3}, true, [](double x) { return pbinom(x, 1, 0.3, 1, 0); }},
      {"BINOM", {10, 0.3}, true, [](double x) { return pbinom(x, 10, 0.3, 1, 0); }},
      {"BINOM", {1000, 0.3}, true, [](double x) { return pbinom(x, 1000, 0.3, 1, 0); }},
      {"GEOM", {0.2}, true, [](double x) { return x < 1 ? 0 : pgeom(x - 1, 0.2, 1, 0); }},
      {"GEOM", {1e-5}, true, [](double x) { return x < 1 ? 0 : pgeom(x - 1, 1e-5, 1, 0); }},
      {"HYPER", {50, 10, 20}, true, [](double x) { return phyper(x, 20, 30, 10, 1, 0); }},
      {"NEGBIN", {3, 0.4}, true, [](double x) { return x < 3 ? 0 : pnbinom(x - 3, 3, 0.4, 1, 0); }},
      {"POISSON", {5}, true, [](double x) { return ppois(x, 5, 1, 0); }},
      {"POISSON", {50}, true, [](double x) { return ppois(x, 50, 1, 0); }},
  };
  for (const Fit& f : fits) {
    const std::vector<double> xs = sample(f);
    const double p = f.discrete ? chi_square_p(xs, f.cdf) : kolmogorov_p(xs, f.cdf);
    EXPECT_GE(p, 0.001) << f.name << " " << ::testing::PrintToString(f.p);
  }
}

}  // namespace
}  // namespace zevo::casepass
