// The exported distribution and significance routines through their C
// interface: known values, identities between the routines, the values for
// unusable input (NaN included), and the faults mended in CDFGAM, SIGFSH and
// DSGFNE. Accuracy over grids against an outside library is in
// distributions_accuracy_test.cc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/probability_kernels.h"
#include "zevo/distributions.h"

namespace zevo::casepass {
namespace {

// EXPECT_EQ can never pass with a NaN on either side, so the NaN rows below state the ordinary
// value a routine answers, and the two routines that hand NaN back are checked with std::isnan.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Value-taking wrappers: the C interface takes every argument by pointer.
double prbnrm(double z) { return PRBNRM(&z); }
// Each wrapper passes the address of its own by-value copy, so literals can be used in the tables
// and nothing a routine does to its arguments reaches the test.
double cdfnrm(double z) { return CDFNRM(&z); }
// The float result is widened to double in the case tables. A float near 0.05 does not equal the
// double 0.05, so exact rows for the float wrappers expect values such as 0, 1 or 0.25, or compare
// with another float result.
float signrm(double z) { return SIGNRM(&z); }
double dsignr(double z) { return DSIGNR(&z); }
float sigt(double t, double df) { return SIGT(&t, &df); }
double dsigt(double t, double df) { return DSIGT(&t, &df); }
double asigt(double p, std::int32_t n) { return ASIGT(&p, &n); }
float cnper(double p) { return CNPER(&p); }
double dtper(double df) { return DTPER(&df); }
double dlgama(double x) { return DLGAMA(&x); }
double cdbeta(double x, double a, double b) { return CDBETA(&x, &a, &b); }
double betinv(double p, double a, double b) { return BETINV(&p, &a, &b); }
double dtinvr(double p, double df) { return DTINVR(&p, &df); }
double dfinvr(double p, double a, double b) { return DFINVR(&p, &a, &b); }
float sigf(double f, std::int32_t n1, double df2) { return SIGF(&f, &n1, &df2); }
double dsigf(double f, std::int32_t n1, double df2) { return DSIGF(&f, &n1, &df2); }
double dsigfr(double f, double a, double b) { return DSIGFR(&f, &a, &b); }
float sigchi(double x, std::int32_t n) { return SIGCHI(&x, &n); }
double dsigch(double x, std::int32_t n) { return DSIGCH(&x, &n); }
// The code comes back through a reference. Callers preset it to -1, which matches no expected
// code, so a call that failed to write it would show up.
double cdfbet(double x, double a, double b, std::int32_t& ier) { return CDFBET(&x, &a, &b, &ier); }
// The flag is both input and output: what the caller puts in it beforehand matters, so tests that
// check it start from a known value.
double dsgfne(double f, double a, double b, double l, std::uint8_t& flag) {
  return DSGFNE(&f, &a, &b, &l, &flag);
}
double dsgfna(double f, double a, double b, double l) { return DSGFNA(&f, &a, &b, &l); }
std::int32_t bigprm(std::int32_t n) { return BIGPRM(&n); }

struct Fisher {
  double p1, p2;
};
// Both results start at -5, outside the range of a probability, so an output that SIGFSH left
// unwritten fails the comparisons made on it.
Fisher sigfsh(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  Fisher r{-5.0, -5.0};
  SIGFSH(&a, &b, &c, &d, &r.p1, &r.p2);
  return r;
}

// ---- Normal ------------------------------------------------------------------

TEST(NormalDistribution, KnownValuesOfThePolynomialAndRationalForms) {
  struct Case {
    const char* what;
    double value, expected, tolerance;  // tolerance 0: exact
  };
  // The rows are computed while the array is built, before the loop reports anything. For
  // PRBNRM(0) the 0.5 is subtracted first, so the tolerance of 1e-14 applies to the small offset
  // itself. The 14.142136 in the CDFNRM row is 10 times the square root of 2, which is why both
  // arguments beyond it must give the same value.
  const Case cases[] = {
      {"PRBNRM(1.96)", prbnrm(1.96), 0.9750021048, 5e-11},
      {"PRBNRM(7) is exactly 1", prbnrm(7.0), 1.0, 0},
      {"PRBNRM(-7) is exactly 0", prbnrm(-7.0), 0.0, 0},
      {"PRBNRM(0) misses 0.5 by 2.4e-12", prbnrm(0.0) - 0.5, 2.4e-12, 1e-14},
      {"CDFNRM(1.96)", cdfnrm(1.96), 0.97500198, 5e-9},
      {"CDFNRM(-1.96)", cdfnrm(-1.96), 0.02499802, 5e-9},
      {"CDFNRM(0)", cdfnrm(0.0), 0.5, 0},
      {"CDFNRM beyond 14.142136 stays at its x = 10 value", cdfnrm(-100.0), cdfnrm(-14.2), 0},
      {"SIGNRM is one tail", signrm(1.96), signrm(-1.96), 0},
      {"SIGNRM(1.96)", signrm(1.96), 0.025, 3e-6},
      {"DSIGNR within 3e-7 of SIGNRM", dsignr(1.96), signrm(1.96), 3e-7},
      {"DSIGNR is PRBNRM's tail", dsignr(1.96), prbnrm(-1.96), 0},
  };
  for (const Case& c : cases) {
    // Tolerance 0 selects EXPECT_EQ, so such a row allows no rounding difference at all. Both
    // branches are non-fatal, and one bad row does not hide the later ones.
    if (c.tolerance == 0) {
      EXPECT_EQ(c.value, c.expected) << c.what;
    } else {
      EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.what;
    }
  }
}

TEST(NormalDistribution, PolynomialIsSymmetricAndMonotone) {
  double previous = 0.0;
  // Repeated adding of 0.001 lets z drift by rounding, so the grid is not made of exact
  // thousandths. This matters near the centre: PRBNRM(0) is 0.5 + 2.4e-12, and one minus that is
  // 0.5 - 2.4e-12, so the exact reflection asserted below could not hold for a step landing on 0
  // itself.
  for (double z = -7.0; z <= 7.0; z += 0.001) {
    const double p = prbnrm(z);
    EXPECT_EQ(prbnrm(-z), 1.0 - p) << z;  // the reflection is exact by construction
    // The slack of 1e-15 lets neighbouring values fall by a few rounding units without counting as
    // a loss of monotonicity.
    EXPECT_GE(p, previous - 1e-15) << z;
    previous = p;
  }
}

// ---- t -------------------------------------------------------------------------

TEST(TDistribution, KnownValuesAndIdentities) {
  struct Case {
    const char* what;
    double value, expected, tolerance;
  };
  const double pi = std::numbers::pi;
  // The two-tailed t probability at T equals the upper F tail at T squared with 1 numerator degree
  // of freedom, and 2.228 squared is 4.963984. The DSIGT row writes the square as a product so
  // that both sides see the same double. ASIGT marks unusable input with -99, but CNPER and DTPER
  // use 0, which for CNPER is also the true answer at 0.5. DTPER(3.9) gives the value for 3
  // degrees of freedom, so the fraction is dropped there.
  const Case cases[] = {
      {"SIGT(2.228, 10)", sigt(2.228, 10), 0.0500, 5e-5},
      {"SIGT(0, 5)", sigt(0, 5), 1.0, 0},
      {"SIGT(2.228, 10.5) is SIGF(4.963984, 1, 10.5)", sigt(2.228, 10.5),
       sigf(4.963984, 1, 10.5), 0},
      {"DSIGT(2.228, 10.5) is DSIGF(2.228^2, 1, 10.5)", dsigt(2.228, 10.5),
       dsigf(2.228 * 2.228, 1, 10.5), 0},
      {"SIGF(4.96, 1, 10) is SIGT(sqrt 4.96, 10)", sigf(4.96, 1, 10), sigt(std::sqrt(4.96), 10), 0},
      {"SIGT finite (30) and asymptotic (31) agree near 2", dsigt(2.0, 30), dsigt(2.0, 31), 5e-4},
      {"ASIGT(0.05, 1)", asigt(0.05, 1), 12.706, 1e-3},
      {"ASIGT(0.05, 2)", asigt(0.05, 2), 4.303, 1e-3},
      {"ASIGT(0.05, 10)", asigt(0.05, 10), 2.228, 1e-3},
      {"ASIGT(1, 10)", asigt(1, 10), -99.0, 0},
      {"ASIGT(0, 10)", asigt(0, 10), -99.0, 0},
      {"ASIGT(0.05, 0)", asigt(0.05, 0), -99.0, 0},
      {"CNPER(0.975)", cnper(0.975), 1.96, 5e-4},
      {"CNPER(0.025)", cnper(0.025), -1.96, 5e-4},
      {"CNPER(0.5)", cnper(0.5), 0.0, 0},
      {"CNPER(0)", cnper(0), 0.0, 0},
      {"CNPER(1)", cnper(1), 0.0, 0},
      {"CNPER(1.5)", cnper(1.5), 0.0, 0},
      {"DTPER(1)", dtper(1), 12.7062, 0},
      {"DTPER(3.9)", dtper(3.9), 3.1824, 0},
      {"DTPER(0.5)", dtper(0.5), 0.0, 0},
      {"DTPER(4.9) takes the polynomial", dtper(4.9), 2.5864, 1e-4},
      {"DTPER(10)", dtper(10), 2.228139, 2e-6},
  };
  for (const Case& c : cases) {
    if (c.tolerance == 0) {
      EXPECT_EQ(c.value, c.expected) << c.what;
    } else {
      EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.what;
    }
  }
  // One degree of freedom is the Cauchy: 1 - (2/pi) atan|T|.
  for (double t : {0.1, 0.5, 1.0, 3.0, 40.0, -2.0}) {
    // The absolute value makes this the two-tailed probability, so T = -2 must answer as T = 2
    // does. At T = 1 the arctangent is pi/4 and the result is 0.5.
    const double cauchy = 1.0 - 2.0 / pi * std::atan(std::fabs(t));
    // 2/pi is held to ten digits: 3e-10 at the far end.
    EXPECT_NEAR(dsigt(t, 1), cauchy, 3e-10) << t;
    // The wider tolerance allows for the float result, whose rounding error just below 1 can reach
    // about 3e-8.
    EXPECT_NEAR(sigt(t, 1), cauchy, 1e-7) << t;
  }
  // Two degrees of freedom: 1 - |T| / sqrt(2 + T^2), and ASIGT inverts it.
  for (double t : {0.3, 1.0, 4.303, 25.0}) {
    // For T = 4.303 the quotient is about 0.95, so p is about 0.05, which ties this loop to the
    // ASIGT(0.05, 2) row above.
    const double p = 1.0 - t / std::sqrt(2.0 + t * t);
    EXPECT_NEAR(dsigt(t, 2), p, 1e-14) << t;
    // The tolerance grows with t because the answer is a t value from 0.3 to 25, not a
    // probability.
    EXPECT_NEAR(asigt(p, 2), t, 1e-9 * t) << t;
  }
}

// ---- Log gamma, incomplete beta, inverse beta --------------------------------------

TEST(BetaFunctions, KnownValuesAndUnusableInput) {
  struct Case {
    const char* what;
    double value, expected, tolerance;
  };
  // Arguments of zero or below and NaN must all give exactly this value. Near zero the log gamma
  // is close to -log x, here about 80.59.
  const double tiny = dlgama(1e-35);
  // CDBETA answers -1 at x = 0 but 1 at or above x = 1, so its lower end is treated as unusable.
  // BETINV settles P = 0 and P = 1 before it looks at the shapes: a shape of -1 gives 0 and 1
  // there, and -1 only for P = 0.3. DTINVR takes the central probability, so 0.95 gives the
  // two-sided 5% point. The far cut-off rows involve terms like 0.01 to the power 500, which is
  // 1e-1000 and below what a double can hold.
  const Case cases[] = {
      {"DLGAMA(1)", dlgama(1), 0.0, 1e-10},
      {"DLGAMA(2)", dlgama(2), 0.0, 1e-10},
      {"DLGAMA(0.5)", dlgama(0.5), std::log(std::sqrt(std::numbers::pi)), 1e-10},
      {"DLGAMA(0) is DLGAMA(1e-35)", dlgama(0), tiny, 0},
      {"DLGAMA(-3) is DLGAMA(1e-35)", dlgama(-3), tiny, 0},
      {"DLGAMA(NaN) is DLGAMA(1e-35)", dlgama(kNaN), tiny, 0},
      {"DLGAMA(1e-35)", tiny, -std::log(1e-35), 1e-10},
      {"DLGAMA above 1e30", dlgama(1e300), 1e30 * (std::log(1e30) - 1.0), 0},
      {"CDBETA(0, 2, 3)", cdbeta(0, 2, 3), -1.0, 0},
      {"CDBETA(1, 2, 3)", cdbeta(1, 2, 3), 1.0, 0},
      {"CDBETA(1.5, 2, 3)", cdbeta(1.5, 2, 3), 1.0, 0},
      {"CDBETA(0.5, 0, 3)", cdbeta(0.5, 0, 3), -1.0, 0},
      {"CDBETA(NaN, 2, 3)", cdbeta(kNaN, 2, 3), -1.0, 0},
      {"CDBETA(0.5, 2, NaN)", cdbeta(0.5, 2, kNaN), -1.0, 0},
      {"CDBETA(0.5, 2, 2)", cdbeta(0.5, 2, 2), 0.5, 1e-10},
      {"CDBETA far below the cut-off is exactly 0", cdbeta(0.01, 500, 2), 0.0, 0},
      {"CDBETA far above, reflected, is exactly 1", cdbeta(0.99, 2, 500), 1.0, 0},
      {"BETINV(0, -1, 2)", betinv(0, -1, 2), 0.0, 0},
      {"BETINV(1, -1, 2)", betinv(1, -1, 2), 1.0, 0},
      {"BETINV(0.3, -1, 2)", betinv(0.3, -1, 2), -1.0, 0},
      {"BETINV(1.2, 1, 2)", betinv(1.2, 1, 2), -1.0, 0},
      {"BETINV(NaN, 1, 2)", betinv(kNaN, 1, 2), -1.0, 0},
      {"BETINV(0.4, 1, 1e-6)", betinv(0.4, 1, 1e-6), 1.0, 0},
      {"DTINVR(0.95, 10)", dtinvr(0.95, 10), 2.228139, 1e-6},
      {"DTINVR(1, 10)", dtinvr(1, 10), -1.0, 0},
      {"DTINVR(0, 10)", dtinvr(0, 10), 0.0, 0},
      {"DTINVR(0.5, 0)", dtinvr(0.5, 0), -1.0, 0},
      {"DFINVR(0.5, 2, 2)", dfinvr(0.5, 2, 2), 1.0, 1e-10},
      {"DFINVR(1, 2, 2)", dfinvr(1, 2, 2), 1.0, 0},
      {"DFINVR(0.5, 0, 2)", dfinvr(0.5, 0, 2), -1.0, 0},
  };
  for (const Case& c : cases) {
    if (c.tolerance == 0) {
      EXPECT_EQ(c.value, c.expected) << c.what;
    } else {
      EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.what;
    }
  }
}

TEST(BetaFunctions, IdentitiesOverAGrid) {
  const double shapes[] = {0.5, 1.0, 2.0, 3.5, 10.0, 40.0};
  for (double a : shapes) {
    for (double b : shapes) {
      for (double x : {0.02, 0.2, 0.5, 0.8, 0.98}) {
        // I_x(1, 1) = x; I_x(a, b) = 1 - I_(1-x)(b, a); the two methods agree.
        if (a == 1.0 && b == 1.0) {
          EXPECT_NEAR(cdbeta(x, 1, 1), x, 1e-10);
        }
        // Swapping the shapes and reflecting x exercises both sides of the distribution, and the
        // comparison needs no outside reference values.
        EXPECT_NEAR(cdbeta(x, a, b), 1.0 - cdbeta(1.0 - x, b, a), 1e-10) << a << " " << b << " " << x;
        std::int32_t ier = -1;
        EXPECT_NEAR(cdfbet(x, a, b, ier), cdbeta(x, a, b), 1e-10) << a << " " << b << " " << x;
        // With ier preset to -1, a 0 here shows that CDFBET wrote its success code.
        EXPECT_EQ(ier, 0);
      }
      for (double p : {0.001, 0.05, 0.3}) {
        // Below 0.5 the reflected call runs the same iteration on 1 - P.
        const double x = betinv(p, a, b);
        // The reflected call receives 1 - P already rounded, and the sum rounds again, so a few
        // units of DBL_EPSILON are allowed instead of exact equality.
        EXPECT_NEAR(x + betinv(1.0 - p, b, a), 1.0, 4 * DBL_EPSILON) << a << " " << b << " " << p;
        // The Newton steps stop below 1e-10: the root lies within that of x.
        const double delta = 2e-10;
        std::int32_t ier = -1;
        // The distribution function rises with x, so these two checks bracket the root: at most P
        // just below x, at least P just above. This tests the error in x directly. Comparing
        // probabilities would depend on the slope, which varies greatly over these shapes.
        EXPECT_LE(cdfbet(x - delta, a, b, ier), p) << a << " " << b << " " << p;
        EXPECT_GE(cdfbet(x + delta, a, b, ier), p) << a << " " << b << " " << p;
      }
    }
  }
}

// ---- Kernels CDFBET and CDFGAM ---------------------------------------------------

TEST(ProbabilityKernels, IncompleteBetaSeriesValuesAndCodes) {
  struct Case {
    double x, a, b;
    double expected;
    std::int32_t ier;
  };
  const double M = CMNGLB.SYSMIS;
  // A point outside 0 to 1 is a valid question for CDFBET: 1.2 gives 1 and -0.5 gives 0, both with
  // code 0. A shape that is not positive, or a NaN, gives the SYSMIS value with code 1. CDBETA
  // differs, answering -1 for a NaN.
  const Case cases[] = {
      {0.5, 2, 2, 0.5, 0}, {1.2, 2, 3, 1.0, 0}, {-0.5, 2, 3, 0.0, 0},
      {0.3, 0, 1, M, 1},   {0.3, 1, -1, M, 1},  {kNaN, 2, 3, M, 1}, {0.3, kNaN, 3, M, 1},
  };
  for (const Case& c : cases) {
    std::int32_t ier = -1;
    const double v = cdfbet(c.x, c.a, c.b, ier);
    EXPECT_EQ(ier, c.ier) << c.x << " " << c.a << " " << c.b;
    // Only interior results carry numerical error. The end values 0 and 1 and the SYSMIS value are
    // assigned results and must match exactly.
    if (c.ier == 0 && c.expected != 0.0 && c.expected != 1.0) {
      EXPECT_NEAR(v, c.expected, 1e-10);  // the log beta's own error
    } else {
      EXPECT_EQ(v, c.expected);
    }
  }
}

TEST(ProbabilityKernels, IncompleteGammaPathsAndTheCountLimit) {
  const double M = CMNGLB.SYSMIS;
  // P(2, x) = 1 - e^-x (1 + x): the series at 0.5, the fraction at 5.
  for (double x : {0.5, 1.5, 5.0, 30.0}) {
    std::int32_t ier = -1;
    // At x = 0.5 the closed form is 1 - 0.6065 * 1.5, about 0.0902; at x = 5 it is 1 - 6 *
    // 0.006738, about 0.9596.
    EXPECT_NEAR(incomplete_gamma(x, 2.0, ier), 1.0 - std::exp(-x) * (1.0 + x), 1e-11) << x;
    EXPECT_EQ(ier, 0);
  }
  struct Case {
    const char* what;
    double x, a;
    double expected;
    std::int32_t ier;
  };
  // Code 1 marks a zero point or shape, and code 2 marks a sum or fraction that ran out of terms;
  // both return the SYSMIS value. An infinite point is a valid input and gives 1 with code 0, as
  // any point past 1e8 does.
  const Case cases[] = {
      {"X = 0", 0.0, 3.0, M, 1},
      {"shape 0", 1.0, 0.0, M, 1},
      {"X beyond 1e8", 2e8, 3.0, 1.0, 0},
      // A NaN used to keep the continued fraction going for ever; the term
      // limit ends it with code 2.
      {"NaN shape, fraction", 5.0, kNaN, M, 2},
      {"NaN shape, series", 0.5, kNaN, M, 2},
      {"NaN point", kNaN, 3.0, M, 2},
      {"infinite point", kInf, 3.0, 1.0, 0},
  };
  for (const Case& c : cases) {
    std::int32_t ier = -1;
    EXPECT_EQ(incomplete_gamma(c.x, c.a, ier), c.expected) << c.what;
    EXPECT_EQ(ier, c.ier) << c.what;
  }
  // Wilson-Hilferty above shape 1000.
  std::int32_t ier = -1;
  const double a = 1500.0, x = 1540.0;
  // The cube root of a gamma variable over its shape is nearly normal, with mean 1 - 1/(9a) and
  // standard deviation 1/(3 sqrt a). For a = 1500 and x = 1540 this gives w of about 1.032 and a
  // probability near 0.849.
  const double w = 3.0 * std::sqrt(a) * (std::cbrt(x / a) - 1.0 + 1.0 / (9.0 * a));
  EXPECT_NEAR(incomplete_gamma(x, a, ier), prbnrm(w), 1e-13);  // cbrt may differ by an ulp
}

// ---- F and chi-square ----------------------------------------------------------

TEST(FAndChiSquare, KnownValuesAndIdentities) {
  struct Case {
    const char* what;
    double value, expected, tolerance;
  };
  // The upper F tail is an incomplete beta at DF2 / (DF2 + DF1 * F), which explains the negative F
  // rows. With 2 and 5 degrees of freedom, F = -1 gives 5/3, past 1, and the answer is 1; F = -3
  // gives -5, below 0, and the answer is -1. SIGF and SIGCHI answer 1 for zero degrees of freedom,
  // the same as for a statistic of 0, so the caller cannot tell the two apart.
  const Case cases[] = {
      {"SIGF(3, 2, 2)", sigf(3, 2, 2), 0.25, 0},
      {"SIGF(13, 30, 30) by the shortcut", sigf(13, 30, 30), 0.0, 0},
      {"SIGF(2, 30, 30) by the normal approximation", sigf(2, 30, 30), 0.0311386, 1e-5},
      {"SIGF(0, 3, 10)", sigf(0, 3, 10), 1.0, 0},
      {"SIGF(2, 0, 10)", sigf(2, 0, 10), 1.0, 0},
      {"SIGF(2, 3, 0)", sigf(2, 3, 0), 1.0, 0},
      {"DSIGFR(1, 0, 5)", dsigfr(1, 0, 5), -1.0, 0},
      {"DSIGFR(-1, 2, 5) is 1", dsigfr(-1, 2, 5), 1.0, 0},
      {"DSIGFR below -DF2/DF1 is CDBETA's -1", dsigfr(-3, 2, 5), -1.0, 0},
      {"SIGCHI(3.841, 1)", sigchi(3.841, 1), 0.05, 5e-5},
      {"SIGCHI(5.991, 2) is e^-2.9955", sigchi(5.991, 2), std::exp(-2.9955), 1e-7},
      {"SIGCHI(43.773, 30), exact form", sigchi(43.773, 30), 0.05, 5e-5},
      {"SIGCHI(44.985, 31), approximation", sigchi(44.985, 31), 0.05, 5e-5},
      {"SIGCHI(200, 10)", sigchi(200, 10), 0.0, 0},
      {"SIGCHI(0, 10)", sigchi(0, 10), 1.0, 0},
      {"SIGCHI(5, 0)", sigchi(5, 0), 1.0, 0},
      {"DSIGCH(X, 1) is 2 DSIGNR(sqrt X)", dsigch(2.7, 1), 2.0 * dsignr(std::sqrt(2.7)), 0},
  };
  for (const Case& c : cases) {
    if (c.tolerance == 0) {
      EXPECT_EQ(c.value, c.expected) << c.what;
    } else {
      EXPECT_NEAR(c.value, c.expected, c.tolerance) << c.what;
    }
  }
  // F(2, 2): 1 / (1 + F); the two F routines agree on whole numerator df;
  // chi-square with 2 df is e^(-X/2) and with even df the Poisson sum.
  for (double f : {0.1, 1.0, 3.0, 9.0, 50.0}) {
    // The finite sum takes its scale from DLGAMA, good to 2e-11.
    EXPECT_NEAR(dsigf(f, 2, 2), 1.0 / (1.0 + f), 3e-11 / (1.0 + f)) << f;
    EXPECT_NEAR(sigf(f, 2, 2), 1.0 / (1.0 + f), 1e-7) << f;
    // The numerator stays whole because DSIGF takes it as an integer, while DSIGFR takes a double.
    // The grid mixes odd and even numerators with whole and fractional denominators.
    for (std::int32_t n1 : {1, 3, 6}) {
      for (double df2 : {4.0, 7.5, 15.0}) {
        EXPECT_NEAR(dsigfr(f, n1, df2), dsigf(f, n1, df2), 1e-9) << f << " " << n1 << " " << df2;
      }
    }
    EXPECT_NEAR(dsigch(f, 2), std::exp(-f / 2.0), 1e-15) << f;
    // Six degrees of freedom give three Poisson terms with mean f/2, the last being (f/2)^2 / 2 =
    // f^2 / 8. For f = 1 the sum is 1.625 and the result about 0.9856.
    EXPECT_NEAR(dsigch(f, 6), std::exp(-f / 2.0) * (1.0 + f / 2.0 + f * f / 8.0), 1e-14) << f;
  }
}

// ---- Noncentral F ----------------------------------------------------------------

TEST(NoncentralF, SeriesApproximationAndFlag) {
  struct Case {
    const char* what;
    double f, df1, df2, lambda;
    double expected, tolerance;
    std::uint8_t flag;  // the flag after the call, starting from 0
  };
  // The series weights are Poisson with mean lambda/2. For lambda = 10 the mean is 5 and few terms
  // are needed; for lambda = 400 it is 200, so 200 terms leave about half the weight unsummed. For
  // lambda = 2000 the first weight is e^-1000, which underflows. In the last two cases the answer
  // is exactly DSGFNA's and the flag becomes 1. Unusable input gives -1 and leaves the flag alone.
  const Case cases[] = {
      {"converges in the series", 3, 4, 20, 10, 0.42764, 1e-5, 0},
      {"200 terms without convergence", 3, 4, 20, 400, dsgfna(3, 4, 20, 400), 0, 1},
      {"negative lambda", 3, 4, 20, -1, -1.0, 0, 0},
      {"DF1 = 0", 3, 0, 20, 10, -1.0, 0, 0},
      {"DF2 = 0", 3, 4, 0, 10, -1.0, 0, 0},
      {"NaN lambda", 3, 4, 20, kNaN, -1.0, 0, 0},
      {"NaN F", kNaN, 4, 20, 10, -1.0, 0, 0},
      {"lambda = 0 is the central F", 3, 4, 20, 0, 1.0 - dsigfr(3, 4, 20), 0, 0},
      // The first term used to be 0 here and the answer 0.0.
      {"F beyond the central tail", 1e12, 4, 20, 10, 1.0, 0, 0},
      {"e^(-lambda/2) underflows", 500, 4, 20, 2000, dsgfna(500, 4, 20, 2000), 0, 1},
  };
  for (const Case& c : cases) {
    // The flag is reset for each row, since one raised by an earlier row would otherwise carry
    // over.
    std::uint8_t flag = 0;
    const double v = dsgfne(c.f, c.df1, c.df2, c.lambda, flag);
    if (c.tolerance == 0) {
      EXPECT_EQ(v, c.expected) << c.what;
    } else {
      EXPECT_NEAR(v, c.expected, c.tolerance) << c.what;
    }
    EXPECT_EQ(flag, c.flag) << c.what;
  }
  // A flag the caller left set stays set: the routine only ever sets it.
  std::uint8_t kept = 1;
  // These arguments converge in the series, as the first row shows, so a routine that cleared the
  // flag on success would be caught here. The returned probability is not needed.
  dsgfne(3, 4, 20, 10, kept);
  EXPECT_EQ(kept, 1);
  std::uint8_t flag = 0;
  EXPECT_NEAR(dsgfne(500, 4, 20, 2000, flag), 0.4566, 1e-4);
  // The approximation gives 0.42765 where the series gives 0.42764, so the two methods nearly meet
  // at moderate lambda.
  EXPECT_NEAR(dsgfna(3, 4, 20, 10), 0.42765, 1e-5);
  for (double f : {-1.0, 0.0, 0.01, 1.0, 5.0, 1e6, kInf}) {
    // With lambda = 0 DSGFNA answers 1 whatever F is, whereas DSGFNE gives the central F
    // probability. DSGFNA should therefore not be called directly for the central case.
    EXPECT_EQ(dsgfna(f, 3, 12, 0), 1.0) << f;
    for (double lambda : {0.5, 5.0, 50.0, 5000.0}) {
      const double v = dsgfna(f, 3, 12, lambda);
      // The range is tested with comparisons that are false for NaN, so a NaN result at the
      // extreme F values fails as well.
      EXPECT_TRUE(v >= 0.0 && v <= 1.0) << f << " " << lambda << " " << v;
    }
  }
  EXPECT_EQ(dsgfna(kNaN, 3, 12, 4), 1.0);
  EXPECT_EQ(dsgfna(1, -4, 12, 4), 1.0);  // DF1 + lambda = 0
}

// ---- Fisher's exact test --------------------------------------------------------

// The exact hypergeometric probability of the table with top-left cell k
// under the margins of (a b / c d), from exact integer binomials.
long double table_probability(std::int64_t k, std::int64_t row1, std::int64_t col1,
                              std::int64_t n) {
  // Multiplying before dividing keeps each step whole, because after step i the value is the
  // binomial of m - r + i over i. For choose(5, 2) it runs 4, then 4 * 5 / 2 = 10. The largest
  // table below needs the binomial of 120 over 65, about 6e34, which does not fit in 64 bits;
  // rounding happens only in the final conversion.
  auto choose = [](std::int64_t m, std::int64_t r) {
    unsigned __int128 v = 1;
    for (std::int64_t i = 1; i <= r; ++i) v = v * static_cast<unsigned>(m - r + i) / i;
    return static_cast<long double>(v);
  };
  // For the table 3, 1, 1, 3 this is 4 * 4 / 70, or 16/70. The cell k must lie within the limits
  // the margins allow, which exact_sums works out before calling.
  return choose(row1, k) * choose(n - row1, col1 - k) / choose(n, col1);
}

// One- and two-tailed probabilities by direct sums over every table with
// the same margins: the tail on the side of the observed deviation, and
// that tail plus the tables on the other side no more probable.
Fisher exact_sums(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
  const std::int64_t row1 = a + b, col1 = a + c, n = a + b + c + d;
  // The cell cannot be so small that the rest of the first column overflows the second row. For
  // 10, 20, 25, 5 the second row holds 30 of a column of 35, so k runs from 5 to 30.
  const std::int64_t lo = std::max<std::int64_t>(0, col1 - (n - row1));
  const std::int64_t hi = std::min(row1, col1);
  const long double expected = static_cast<long double>(row1) * col1 / n;
  const long double observed = table_probability(a, row1, col1, n);
  long double low_tail = 0, high_tail = 0;
  for (std::int64_t k = lo; k <= hi; ++k) {
    const long double p = table_probability(k, row1, col1, n);
    // The observed table is counted in both sums, since whichever tail is chosen must include it.
    if (k <= a) low_tail += p;
    if (k >= a) high_tail += p;
  }
  const bool below = a < expected;
  const long double one = below ? low_tail : high_tail;
  long double other = 0;
  for (std::int64_t k = lo; k <= hi; ++k) {
    // The chosen tail is skipped so that nothing is added twice. For 3, 1, 1, 3 the expected cell
    // is 2, the upper tail is 16/70 + 1/70 = 17/70, and on the other side cells 0 and 1 add
    // another 17/70. Cell 2, at 36/70, is more probable than the observed table and stays out.
    if (below ? k <= a : k >= a) continue;
    const long double p = table_probability(k, row1, col1, n);
    // The relative slack keeps equally probable tables in the sum when their computed values
    // differ only by rounding. Without it the mirror of the observed table could drop out and P2
    // would jump.
    if (p <= observed * (1 + 1e-12L)) other += p;
  }
  return {static_cast<double>(one), static_cast<double>(one + other)};
}

TEST(FisherExact, KnownTableReflectionsAndEmptyTable) {
  const Fisher r = sigfsh(3, 1, 1, 3);
  EXPECT_NEAR(r.p1, 17.0 / 70.0, 1e-14);
  EXPECT_NEAR(r.p2, 34.0 / 70.0, 1e-14);
  const std::int32_t tables[][4] = {{3, 1, 1, 3}, {0, 5, 4, 2}, {7, 2, 1, 9}, {2, 9, 11, 3},
                                    {12, 5, 9, 14}, {1, 0, 0, 1}, {6, 6, 6, 6}};
  for (const auto& t : tables) {
    const Fisher base = sigfsh(t[0], t[1], t[2], t[3]);
    // Exchanging rows or columns turns a low top-left cell into a high one, so these calls take
    // the opposite tail. The margins are only relabelled, so both probabilities must stay the
    // same.
    const Fisher reflections[] = {sigfsh(t[2], t[3], t[0], t[1]),   // rows exchanged
                                  sigfsh(t[1], t[0], t[3], t[2]),   // columns exchanged
                                  sigfsh(t[3], t[2], t[1], t[0])};  // both
    for (const Fisher& f : reflections) {
      EXPECT_NEAR(f.p1, base.p1, 1e-14) << t[0] << t[1] << t[2] << t[3];
      EXPECT_NEAR(f.p2, base.p2, 1e-14) << t[0] << t[1] << t[2] << t[3];
    }
  }
  const Fisher empty = sigfsh(0, 0, 0, 0);
  EXPECT_EQ(empty.p1, 1.0);
  EXPECT_EQ(empty.p2, 1.0);
  // The top-left cell 0 below its expectation: P1 is the observed table.
  const Fisher zero = sigfsh(0, 5, 4, 2);
  // The expected cell is 5 * 4 / 11, about 1.8, and no cell below 0 exists, so the tail has a
  // single term: 15/330, or 1/22.
  EXPECT_NEAR(zero.p1, static_cast<double>(table_probability(0, 5, 4, 11)), 1e-15);
}

TEST(FisherExact, FactorialTableAndProductFormAgreeWithExactSums) {
  // n = 29 takes the factorial table, n = 30 the product of ratios; n = 60
  // and 120 only the product form.
  const std::int32_t tables[][4] = {{3, 10, 9, 7},  {5, 5, 5, 14},  {0, 14, 9, 6},
                                    {3, 10, 9, 8},  {5, 5, 5, 15},  {1, 14, 9, 6},
                                    {10, 20, 25, 5}, {40, 20, 25, 35}, {2, 2, 2, 23}};
  for (const auto& t : tables) {
    const Fisher got = sigfsh(t[0], t[1], t[2], t[3]);
    const Fisher want = exact_sums(t[0], t[1], t[2], t[3]);
    // The tolerance is relative so that small tail probabilities are held to the same number of
    // digits as large ones. The added 1e-300 only keeps it above zero.
    EXPECT_NEAR(got.p1, want.p1, 1e-13 * want.p1 + 1e-300) << t[0] << " " << t[1] << " " << t[2] << " " << t[3];
    EXPECT_NEAR(got.p2, want.p2, 1e-13 * want.p2 + 1e-300) << t[0] << " " << t[1] << " " << t[2] << " " << t[3];
  }
}

TEST(FisherExact, NegativeCountsGiveOneAndReadNothing) {
  // A negative count used to index the factorial table out of bounds.
  const std::int32_t tables[][4] = {{-1, 2, 3, 4}, {2, -1, 3, 4}, {2, 3, -1, 4},
                                    {2, 3, 4, -1}, {INT32_MIN, 5, 5, 5}, {-3, -3, -3, -3}};
  for (const auto& t : tables) {
    // The first four tables put a single -1 in each position while the total stays at 8, so a
    // check on the total alone would not be enough to give these answers.
    const Fisher r = sigfsh(t[0], t[1], t[2], t[3]);
    EXPECT_EQ(r.p1, 1.0);
    EXPECT_EQ(r.p2, 1.0);
  }
  // Counts whose sum passes 2^31 are summed in 64 bits (no wrap to a small
  // or negative total); the far tail is negligible then.
  const Fisher big = sigfsh(0, INT32_MAX, 1, 0);
  // The exact one-tailed value is 1/2^31, about 4.7e-10. Only the range is checked, which still
  // rejects a NaN and the initial -5.
  EXPECT_TRUE(big.p1 >= 0.0 && big.p1 <= 1.0);
}

// ---- BIGPRM and DOTP ------------------------------------------------------------

TEST(PrimeAndDot, BigPrimeTable) {
  struct Case {
    std::int32_t n, expected;
  };
  // The answer is not simply the largest prime up to n. 13 gives 11 and 223 gives 211 although
  // both are prime, while 7, 11 and 211 return themselves. 100000 gives 99999, which is divisible
  // by 9, so the result above the table's range need not be prime.
  const Case cases[] = {{9, 7},        {10, 7},     {15, 13},    {205, 199},  {1000, 997},
                        {100000, 99999}, {13, 11},  {211, 211},  {27, 23},    {223, 211},
                        {11, 11},      {7, 7},      {1, 1},      {2, 1},      {200, 197},
                        {212, 211},    {66049, 66047}, {66050, 66047}, {66051, 66051}};
  for (const Case& c : cases) EXPECT_EQ(bigprm(c.n), c.expected) << c.n;
  // Between 211 and 66049 the answer is the prime below m, or m itself only
  // when m leaves 1 on division by 210: check each against trial division.
  auto is_prime = [](std::int32_t x) {
    for (std::int32_t d = 2; d * d <= x; ++d) {
      if (x % d == 0) return false;
    }
    return x > 1;
  };
  // The step of 37 is odd, so even and odd n alternate, and it shares no factor with 210, so the
  // loop meets every remainder on division by 210.
  for (std::int32_t n = 212; n <= 66049; n += 37) {
    const std::int32_t m = n % 2 == 0 ? n - 1 : n;
    const std::int32_t got = bigprm(n);
    // For n = 223, m leaves 13, so the search starts at 222 and ends at 211. For n = 422, m is
    // 421, which leaves 1 and is prime, so it is returned itself. The search always ends, because
    // m is at least 211.
    std::int32_t want = m % 210 == 1 ? m : m - 1;
    while (!is_prime(want)) --want;
    EXPECT_EQ(got, want) << n;
  }
}

TEST(PrimeAndDot, StridedDotProduct) {
  const double x[] = {1, 2, 3, 4, 5, 6};
  const double y[] = {10, 20, 30, 40, 50, 60};
  struct Case {
    const char* what;
    double s;
    int xi;  // offset of the element passed
    std::int32_t incx, n;
    int yi;
    std::int32_t incy;
    double expected;
  };
  // Strides count from the element passed, even when negative. BLAS dot products instead start a
  // negative stride at the far end, so calls cannot be carried over unchanged. In the last row X
  // is read as 3, 2, 1 and Y as 60, 40, 20. A count of zero or less leaves S as the result.
  const Case cases[] = {
      {"N = 0 returns S", 7.5, 0, 1, 0, 0, 1, 7.5},
      {"N < 0 returns S", 7.5, 0, 1, -3, 0, 1, 7.5},
      {"unit strides", 1, 0, 1, 3, 0, 1, 1 + 10 + 40 + 90},
      {"stride 2 against 1", 0, 0, 2, 3, 0, 1, 1 * 10 + 3 * 20 + 5 * 30},
      {"INCX = 0 reuses X(1)", 0, 1, 0, 3, 0, 1, 2 * (10 + 20 + 30)},
      {"negative stride walks back from the element passed", 0, 5, -1, 3, 0, 1,
       6 * 10 + 5 * 20 + 4 * 30},
      {"both negative", 0, 2, -1, 3, 5, -2, 3 * 60 + 2 * 40 + 1 * 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DOTP(&c.s, x + c.xi, &c.incx, &c.n, y + c.yi, &c.incy), c.expected) << c.what;
  }
  // (1 + 2^-30)(1 - 2^-30) - 1 = -2^-60 needs the product kept unrounded.
  const double s = -1.0;
  // The exact product is 1 - 2^-60, but doubles just below 1 are 2^-53 apart, so a product rounded
  // to double would become 1 and the sum 0. The test fails if the multiplication and addition are
  // rounded separately in double.
  const double a = 1.0 + std::ldexp(1.0, -30);
  const double b = 1.0 - std::ldexp(1.0, -30);
  const std::int32_t one = 1;
  EXPECT_EQ(DOTP(&s, &a, &one, &one, &b, &one), -std::ldexp(1.0, -60));
}

// ---- Unusable input, NaN included ----------------------------------------------

TEST(UnusableInput, EachRoutineAnswersItsValue) {
  struct Case {
    const char* what;
    double value, expected;
  };
  // There is no tolerance here: each answer is a fixed value and must match exactly. The value
  // differs by routine: 1 for most tail probabilities, -1 for DSIGFR and the inverse beta family,
  // -99 for ASIGT, and 0 for CNPER and DTPER. An infinite statistic is not unusable, and gives a
  // tail of 0.
  const Case cases[] = {
      {"SIGT NaN T", sigt(kNaN, 5), 1.0},           {"SIGT NaN DF", sigt(2, kNaN), 1.0},
      {"DSIGT DF < 0", dsigt(2, -3), 1.0},          {"DSIGT DF 40, T tiny", dsigt(1e-6, 40), 1.0},
      {"ASIGT NaN", asigt(kNaN, 5), -99.0},
      {"CNPER NaN", cnper(kNaN), 0.0},              {"DTPER NaN", dtper(kNaN), 0.0},
      {"DTPER -5", dtper(-5), 0.0},                 {"SIGF NaN F", sigf(kNaN, 2, 5), 1.0},
      {"DSIGF NaN DF2", dsigf(2, 2, kNaN), 1.0},    {"DSIGF infinite F", dsigf(kInf, 3, 5), 0.0},
      {"DSIGFR NaN DF", dsigfr(2, kNaN, 5), -1.0},  {"SIGCHI NaN", sigchi(kNaN, 5), 1.0},
      {"DSIGCH infinite X", dsigch(kInf, 40), 0.0}, {"DSIGCH N < 0", dsigch(3, -2), 1.0},
      {"BETINV NaN A", betinv(0.5, kNaN, 2), -1.0}, {"DTINVR NaN", dtinvr(kNaN, 3), -1.0},
      {"DFINVR NaN", dfinvr(0.5, 2, kNaN), -1.0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
  // The shortened constant for 2/pi leaves about 1e-10 at infinite T, so the result is close to 0
  // but is not required to be exactly 0.
  EXPECT_NEAR(sigt(kInf, 5), 0.0, 2e-10);  // 1 - 0.6366197723 pi / 2
  // PRBNRM and CDFNRM have no substitute value for unusable input and pass the NaN on, so their
  // callers must check for it.
  EXPECT_TRUE(std::isnan(prbnrm(kNaN)));
  EXPECT_TRUE(std::isnan(cdfnrm(kNaN)));
}

}  // namespace
}  // namespace zevo::casepass
