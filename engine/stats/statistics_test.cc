// The statistics routines through the exported C interface against R's
// standalone math library (pchisq, pgamma, qt) over grids, the measured
// bound of the chi-square normal approximation, and arguments a procedure
// library may pass by mistake (NaN, +-1e300, counts near 2^31): each routine
// returns its status or value without trapping or looping for ever.
#include <gtest/gtest.h>

#include <Rmath.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "zevo/dictionary.h"
#include "zevo/statistics.h"

namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(StatisticsOracle, PrbchiMatchesPchisqUpTo30DegreesOfFreedom) {
  for (double df = 0.5; df <= 30.0; df += 0.5) {
    for (double x = 0.01; x < 160.0; x *= 1.15) {
      const double p = PRBCHI(&x, &df);
      ASSERT_NEAR(p, pchisq(x, df, 1, 0), 1e-9) << "x " << x << " df " << df;
    }
  }
}

// Above 30 degrees of freedom PRBCHI is a normal approximation; its error
// largest error over this grid (quantiles 0.001 .. 0.999, df 30.5 .. 5000)
// was measured at 4.9e-6, and it stays below 1e-5.
TEST(StatisticsOracle, PrbchiApproximationStaysWithinItsMeasuredBound) {
  double worst = 0;
  for (double df : {30.5, 31.0, 35.0, 40.0, 50.0, 75.0, 100.0, 200.0, 500.0, 1000.0, 5000.0}) {
    for (double q = 0.001; q < 1.0; q += 0.003) {
      const double x = qchisq(q, df, 1, 0);
      worst = std::max(worst, std::fabs(PRBCHI(&x, &df) - q));
    }
    const double at_mode = df - 1;
    worst = std::max(worst, std::fabs(PRBCHI(&at_mode, &df) - pchisq(at_mode, df, 1, 0)));
  }
  std::printf("PRBCHI normal approximation: largest error %.3g\n", worst);
  EXPECT_LT(worst, 1e-5);
}

TEST(StatisticsOracle, GamancMatchesPgamma) {
  for (double a : {0.05, 0.3, 0.5, 1.0, 1.7, 2.5, 7.0, 30.0, 100.0, 400.0}) {
    for (double x = 1e-4; x < 900.0; x *= 1.4) {
      const double p = GAMANC(&a, &x);
      ASSERT_NEAR(p, pgamma(x, a, 1.0, 1, 0), 1e-9) << "a " << a << " x " << x;
    }
  }
}

// At most 1000 terms are summed: near x = 1000 the partial sum stands, below
// P(a, x) by the tail the terms beyond 1000 would add.
TEST(StatisticsOracle, GamancStopsAtAThousandTerms) {
  const double one = 1;
  for (double x : {965.0, 975.0, 980.5}) {
    const double p = GAMANC(&one, &x);
    EXPECT_GT(p, 0.5) << x;
    EXPECT_LT(p, pgamma(x, 1.0, 1.0, 1, 0) - 1e-3) << x;
  }
  const double x = 981;
  EXPECT_EQ(GAMANC(&one, &x), -2.0);
}

TEST(StatisticsOracle, Iat95MatchesTheTQuantileAbove4DegreesOfFreedom) {
  for (double df = 4.01; df < 2000.0; df *= 1.05) {
    ASSERT_NEAR(IAT95(&df), qt(0.975, df, 1, 0), 1e-3) << "df " << df;
  }
  const double large = 1e12;
  EXPECT_NEAR(IAT95(&large), 1.959964, 1e-9);
  for (double df : {1.0, 2.0, 3.0, 4.0}) EXPECT_NEAR(IAT95(&df), qt(0.975, df, 1, 0), 1e-4);
}

// Levene's F equals the one-way analysis of variance of the absolute
// deviations, formed here from the group summaries directly.
TEST(Statistics, LeveneIsTheAnovaFOfTheSummaries) {
  const std::int32_t g = 3;
  const double z[] = {1.0, 2.0, 4.0}, w[] = {4, 5, 6}, ss[] = {2.0, 3.5, 1.5};
  double fval = 0, sig = 0, df2 = 0;
  std::int32_t df1 = 0, status = 9;
  LEVENE(&g, z, w, ss, &fval, &sig, &df1, &df2, &status);
  const double n = 15, zbar = (4 * 1.0 + 5 * 2.0 + 6 * 4.0) / n;
  const double between = 4 * std::pow(1 - zbar, 2) + 5 * std::pow(2 - zbar, 2) + 6 * std::pow(4 - zbar, 2);
  const double f = (between / 2) / (7.0 / 12);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(df1, 2);
  EXPECT_EQ(df2, 12);
  EXPECT_NEAR(fval, f, 1e-13 * f);
  EXPECT_NEAR(sig, pf(f, 2, 12, 0, 0), 1e-6);
  const double few[] = {1, 1, 1};
  fval = 99;
  LEVENE(&g, z, few, ss, &fval, &sig, &df1, &df2, &status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(fval, 99) << "nothing computed without degrees of freedom";
}

// Percentiles with fractional weights against the definitions written out.
TEST(Statistics, PercentilesWithFractionalWeights) {
  const std::int32_t n = 3;
  const double x[] = {10, 20, 30}, w[] = {0.5, 0.25, 2}, sumw = 2.75;
  struct Case {
    double pct;
    std::int32_t method;
    double value;
  };
  // pct 20: t = 0.55 lies 0.05 into the second case (weight 0.25): q = 0.2.
  const Case cases[] = {
      {20, 1, 0.8 * 10 + 0.2 * 20}, {20, 2, 10}, {20, 3, 20}, {20, 5, 20},
      {50, 1, 0.375 * 20 + 0.625 * 30}, {50, 2, 30}, {50, 3, 30},
  };
  for (const Case& c : cases) {
    std::int32_t status = 9;
    EXPECT_DOUBLE_EQ(PTILE(&n, x, w, &sumw, &c.pct, &c.method, &status), c.value)
        << "pct " << c.pct << " method " << c.method;
    EXPECT_EQ(status, 0);
  }
}

TEST(Statistics, BadArgumentsGiveTheirStatus) {
  const double m = PCINMS();
  const double huge = 1e300, nan = kNan, one = 1, minus = -1e300;
  // Distribution functions: no trap, no endless series.
  EXPECT_EQ(PRBCHI(&huge, &one), 1.0);
  EXPECT_EQ(PRBCHI(&minus, &one), 0.0);
  EXPECT_EQ(PRBCHI(&one, &minus), 0.0);
  (void)PRBCHI(&huge, &huge);
  (void)PRBCHI(&nan, &one);
  (void)PRBCHI(&one, &nan);
  EXPECT_EQ(GAMANC(&nan, &one), -1.0);
  EXPECT_EQ(GAMANC(&one, &nan), -1.0);
  EXPECT_EQ(GAMANC(&one, &huge), -2.0);
  EXPECT_EQ(GAMANC(&huge, &one), 0.0);
  const double tiny = 1e-300;
  EXPECT_GE(GAMANC(&one, &tiny), 0.0);
  (void)IAT95(&nan);
  EXPECT_EQ(IAT95(&minus), 0.0);
  // Loops and fractions.
  EXPECT_EQ(NMLOOP(&nan, &one, &one), 0);
  EXPECT_EQ(NMLOOP(&minus, &huge, &one), 2147483647);
  EXPECT_EQ(NMLOOP(&minus, &huge, &huge), 3);
  double num = 0, den = 9;
  RATAPP(&nan, &one, &huge, &num, &den);
  EXPECT_EQ(den, 0.0);
  RATAPP(&huge, &one, &nan, &num, &den);
  EXPECT_EQ(num, 1e300);
  EXPECT_EQ(den, 1.0);
  const double third = 1.0 / 3.0 + 1e-9, zero = 0, ten = 10;
  RATAPP(&third, &zero, &nan, &num, &den);
  EXPECT_EQ(den, 0.0);
  const double negative_dmax = -5;
  RATAPP(&third, &zero, &negative_dmax, &num, &den);
  EXPECT_EQ(den, 0.0);
  RATAPP(&third, &zero, &ten, &num, &den);
  EXPECT_EQ(den, 0.0);
  // Powers: beyond 2^53 a power is not integral.
  double result = 0;
  std::int32_t status = 0;
  YPOWER(&minus, &huge, &result, &status, &m, &m);
  EXPECT_EQ(status, 3);
  YPOWER(&nan, &one, &result, &status, &m, &m);
  EXPECT_TRUE(std::isnan(result));
  const double big_power = 9007199254740992.0, two = 2;  // 2^53
  YPOWER(&two, &big_power, &result, &status, &m, &m);
  EXPECT_EQ(result, m);
  EXPECT_EQ(status, 5);
  // Histogram bins and percentiles near the count limits.
  const std::int32_t most = 2147483647, maxbin = 2147483647, fewest = 11;
  std::int32_t nbin = 0;
  double width = 0, start = 0;
  HSTBIN(&most, &minus, &huge, &maxbin, &nbin, &width, &start, &status);
  EXPECT_EQ(status, 0);
  EXPECT_LE(nbin, maxbin);
  HSTBIN(&most, &zero, &nan, &fewest, &nbin, &width, &start, &status);
  EXPECT_EQ(status, 1);
  const double xs[] = {1, 2}, ws[] = {1, 1}, sumw = 2, pct = 50;
  const std::int32_t n2 = 2, method = 1;
  PTILE(&n2, xs, ws, &nan, &pct, &method, &status);
  PTILE(&n2, xs, ws, &sumw, &huge, &method, &status);
  EXPECT_EQ(status, 2);
  const double wnan[] = {kNan, kNan};
  double h[3];
  TUKYCF(&n2, xs, wnan, &nan, h, &status);
  double r[2];
  const std::int32_t three = 3;
  ORDRNK(&n2, wnan, &three, r, &status);
  EXPECT_EQ(status, 0);
}

}  // namespace
