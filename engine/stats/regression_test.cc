// Regression by sweeping through the exported C interface: the moments of
// a few hand-checked cases, the correlation matrix, the sweep, the four
// stepwise drivers with their statuses, and the fit statistics of an
// eight-case example against published figures and against LAPACK's dgels
// on the raw cases (coefficients to 1e-10).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <cstring>
#include <vector>

#include "engine/stats/regression_test_support.h"
#include "zevo/linear_algebra.h"
#include "zevo/regression.h"

namespace {

// The tests call the exported functions through pointers and compare what they write with
// hand-worked numbers, published figures or a separate least-squares solution. Moments carries the
// running sums from case to case, and Model takes them on to a square correlation matrix in which
// variable 1 is the dependent one. The order matters: all cases are added first, then transformed
// once, then copied into the matrix, because each stage overwrites or reads what the one before
// left. The drivers sweep that matrix in place, and the coefficient and fit functions then read
// the swept result. Outputs are often preset to odd values so that an argument left unwritten can
// be told from one that was written.
const uint8_t kTrue = 1, kFalse = 0;

// The moments and correlations of nvar variables accumulated case by case.
struct Moments {
  int32_t nvar;
  // The cp and r vectors hold one element per pair of variables, n(n-1)/2, plus a spare one, so
  // that with a single variable and no pairs they are still not empty. After transform, sum holds
  // means and ssq holds deviations.
  std::vector<double> sum, ssq, cp, dev, r;
  double wsum = 0.0;
  double ncase = 0.0;
  explicit Moments(int32_t n)
      : nvar(n), sum(n, 0.0), ssq(n, 0.0), cp(n * (n - 1) / 2 + 1, 0.0), dev(n, 0.0),
        r(n * (n - 1) / 2 + 1, 0.0) {}
  // Adds one case, keeping wsum and ncase in step with the sums. ncase counts cases whatever their
  // weight, while wsum adds the weights up.
  void add(const std::vector<double>& x, double w = 1.0) {
    // wsum must still be the total before this case here, so it is raised only after the call.
    YNRACC(sum.data(), ssq.data(), cp.data(), &wsum, dev.data(), x.data(), &nvar, &w);
    // A NaN weight fails this comparison too, so such a case is left out of both counts just as a
    // zero or negative weight is.
    if (w > 0) {
      wsum += w;
      ncase += 1.0;
    }
  }
  // Turns the sums into means, deviations and correlations in place. It can be run once per set of
  // cases, and no case may be added afterwards, since sum and ssq no longer hold sums.
  int32_t transform(bool constant) {
    const uint8_t c = constant ? kTrue : kFalse;
    // The marker for an undefined correlation lies far outside -1 to 1, so it cannot be mistaken
    // for a real one.
    const double rmiss = -DBL_MAX;
    int32_t nbad = -7;
    YNRTRN(sum.data(), ssq.data(), cp.data(), &nvar, &c, &wsum, &ncase, r.data(), &rmiss, &nbad);
    return nbad;
  }
};

// The eight cases of the worked example: y, x1, x2, x3.
const double kY[8] = {3, 5, 7, 6, 9, 8, 11, 12};
// These are the values 1 to 8 with neighbours swapped, so x1 and x2 have the same mean 4.5 and the
// same sum of squares 42. Their cross-product is 38, which gives a correlation of 38/42, about
// 0.905.
const double kX2[8] = {2, 1, 4, 3, 6, 5, 8, 7};
const double kX3[8] = {0.5, 1.5, 0.7, 2.2, 1.1, 0.3, 2.9, 1.0};

// Each case lists the dependent variable first, then x1, x2 and x3. With dependent_x3 the last is
// exactly x1 + x2, so the three candidates cannot all be in one equation.
std::vector<std::vector<double>> example_cases(bool dependent_x3) {
  std::vector<std::vector<double>> cases;
  for (int i = 0; i < 8; ++i) {
    const double x1 = i + 1;
    cases.push_back({kY[i], x1, kX2[i], dependent_x3 ? x1 + kX2[i] : kX3[i]});
  }
  return cases;
}

// The whole path up to the unswept correlation matrix of all variables.
struct Model {
  // moments has to stay the first member: m is initialised from it, and mean, sd and a take their
  // sizes from m, in the order of declaration.
  Moments moments;
  int32_t m;
  std::vector<double> mean, sd, a;
  int32_t ierr = -9;
  // Needs at least one case, as the number of variables is taken from cases[0], and every case
  // must have that same length.
  Model(const std::vector<std::vector<double>>& cases, bool constant)
      : moments(static_cast<int32_t>(cases[0].size())), m(moments.nvar), mean(m), sd(m),
        a(static_cast<std::size_t>(m) * m) {
    for (const auto& c : cases) moments.add(c);
    // This must come before YNRFIL, which is given sum as the means and ssq as the deviations.
    moments.transform(constant);
    // The list names every variable in its own order, so positions in the matrix equal positions
    // in a case, and row and column 1 belong to the dependent variable.
    std::vector<int32_t> list(m);
    for (int32_t i = 0; i < m; ++i) list[i] = i + 1;
    YNRFIL(&ierr, &m, list.data(), moments.sum.data(), moments.ssq.data(), moments.r.data(),
           mean.data(), sd.data(), a.data());
  }
  // Positions count from 1 and columns are contiguous: with m = 4, at(2, 1) is a[1] and at(1, 2)
  // is a[4].
  double& at(int32_t i, int32_t j) { return a[(j - 1) * static_cast<std::size_t>(m) + i - 1]; }
};

// dgels on the raw cases with a leading column of ones: the constant, then
// the coefficients.
std::vector<double> least_squares(const std::vector<std::vector<double>>& cases) {
  const int32_t n = static_cast<int32_t>(cases.size());
  // The dependent variable leaves the columns and the column of ones takes its place, so the count
  // stays the same.
  const int32_t p = static_cast<int32_t>(cases[0].size());  // constant + p - 1 variables
  std::vector<double> x(static_cast<std::size_t>(n) * p), y(n);
  for (int32_t i = 0; i < n; ++i) {
    y[i] = cases[i][0];
    x[i] = 1.0;
    // Column j starts at j * n; column 0 is the ones.
    for (int32_t j = 1; j < p; ++j) x[static_cast<std::size_t>(j) * n + i] = cases[i][j];
  }
  const int32_t one = 1, lwork = 64 * (n + p);
  std::vector<double> work(lwork);
  int32_t info = -1;
  // dgels overwrites x with its factorisation and puts the solution in the first p elements of y.
  // It assumes full column rank, so the cases with x3 = x1 + x2 must not be passed here. The last
  // argument is the hidden length of the character argument "N".
  dgels_("N", &n, &p, &one, x.data(), &n, y.data(), &n, work.data(), &lwork, &info, 1);
  EXPECT_EQ(info, 0);
  // What follows the first p elements is about the residuals, not coefficients, and is cut off.
  y.resize(p);
  return y;
}

TEST(RegressionMoments, OneVariableCaseByCase) {
  Moments mo(1);
  // With 3 and 5 the mean is 4 and the squares add to 1 + 1 = 2; with 7 the mean is 5 and they add
  // to 4 + 0 + 4 = 8.
  const double sums[3] = {3, 8, 15}, ssqs[3] = {0, 2, 8};
  const double values[3] = {3, 5, 7};
  for (int i = 0; i < 3; ++i) {
    mo.add({values[i]});
    EXPECT_EQ(mo.sum[0], sums[i]) << i;
    EXPECT_EQ(mo.ssq[0], ssqs[i]) << i;
    if (i == 1) {
      // The expected dev equals the new value times the weight before it, less the sum before it:
      // 5 * 1 - 3 = 2, and for the next case 7 * 2 - 8 = 6.
      EXPECT_EQ(mo.dev[0], 2.0);
    }
    if (i == 2) {
      EXPECT_EQ(mo.dev[0], 6.0);
    }
  }
  // A weight of 0, a negative weight and a NaN change nothing, the sums
  // included.
  for (double w : {0.0, -1.0, std::nan("")}) {
    const Moments before = mo;
    mo.add({100.0}, w);
    EXPECT_EQ(mo.sum, before.sum);
    EXPECT_EQ(mo.ssq, before.ssq);
    EXPECT_EQ(mo.dev, before.dev);
  }
}

TEST(RegressionMoments, CrossProductsAndTransformation) {
  const std::vector<std::vector<double>> cases = {{3, 1}, {5, 2}, {7, 4}};
  Moments with(2);
  for (const auto& c : cases) with.add(c);
  // About the means 5 and 7/3 the products are (-2)(-4/3) + 0 + (2)(5/3) = 6, and the squares of
  // the second variable add to 16/9 + 1/9 + 25/9 = 14/3.
  EXPECT_NEAR(with.cp[0], 6.0, 8 * DBL_EPSILON);
  EXPECT_NEAR(with.ssq[1], 14.0 / 3.0, 8 * DBL_EPSILON);
  EXPECT_EQ(with.dev[0], 6.0);
  EXPECT_EQ(with.dev[1], 5.0);
  // A copy is taken because transform overwrites the sums that the run without a constant also
  // needs.
  Moments without = with;

  EXPECT_EQ(with.transform(true), 0);
  EXPECT_NEAR(with.sum[0], 5.0, 4 * DBL_EPSILON);
  EXPECT_NEAR(with.sum[1], 7.0 / 3.0, 4 * DBL_EPSILON);
  // With a constant the divisor is one less than the number of cases: sqrt(8 / 2) = 2.
  EXPECT_NEAR(with.ssq[0], 2.0, 4 * DBL_EPSILON);
  EXPECT_NEAR(with.ssq[1], std::sqrt(7.0 / 3.0), 4 * DBL_EPSILON);
  EXPECT_NEAR(with.r[0], 6.0 / std::sqrt(8.0 * 14.0 / 3.0), 4 * DBL_EPSILON);

  EXPECT_EQ(without.transform(false), 0);
  // Without a constant the squares are taken about zero, 9 + 25 + 49 = 83, and divided by all 3
  // cases instead of 2.
  EXPECT_NEAR(without.ssq[0], std::sqrt(83.0 / 3.0), 8 * DBL_EPSILON);
  // About zero: the cross-product of the raw values over the root sums of
  // squares.
  EXPECT_NEAR(without.r[0], (3 + 10 + 28) / std::sqrt(83.0 * 21.0), 8 * DBL_EPSILON);
}

TEST(RegressionMoments, ConstantVariableAndQuickReturns) {
  Moments mo(3);
  // 7.5 and its small multiples are exact in binary, so the constant variable's sum of squares is
  // exactly 0 and can be compared without a tolerance.
  for (double v : {1.0, 2.0, 4.0}) mo.add({v, 7.5, v * v});
  EXPECT_EQ(mo.ssq[1], 0.0);
  // Two correlations with the constant variable and its zero deviation.
  EXPECT_EQ(mo.transform(true), 3);
  // The packed order is column by column above the diagonal: (1, 2), then (1, 3), then (2, 3).
  EXPECT_EQ(mo.r[0], -DBL_MAX);  // (1, 2)
  EXPECT_EQ(mo.r[2], -DBL_MAX);  // (2, 3)
  EXPECT_NE(mo.r[1], -DBL_MAX);  // (1, 3)
  EXPECT_EQ(mo.ssq[1], 0.0);

  // nvar = 1, wsum = 0 and ncase = 0 change nothing, nbad included.
  struct Quick {
    int32_t nvar;
    double wsum, ncase;
  } quick[] = {{1, 3.0, 3.0}, {2, 0.0, 3.0}, {2, 3.0, 0.0}};
  for (const Quick& q : quick) {
    double sum[2] = {15, 7}, ssq[2] = {8, 1}, cp[1] = {2}, r[1] = {42};
    int32_t nbad = -5;
    const double rmiss = -DBL_MAX;
    YNRTRN(sum, ssq, cp, &q.nvar, &kTrue, &q.wsum, &q.ncase, r, &rmiss, &nbad);
    EXPECT_EQ(sum[0], 15.0);
    EXPECT_EQ(ssq[0], 8.0);
    EXPECT_EQ(r[0], 42.0);
    EXPECT_EQ(nbad, -5);
  }
}

TEST(RegressionMoments, CorrelationMatrixRounding) {
  struct Case {
    // An excess over 1 in size that is only rounding is pulled back to exactly 1 with status 0;
    // 1.01 is too far off, so it is stored as it is and reported as -1.
    double packed;
    double stored;
    int32_t ierr;
  } cases[] = {
      {-(1.0 + DBL_EPSILON), -1.0, 0},
      {1.01, 1.01, -1},
      {0.25, 0.25, 0},
  };
  for (const Case& c : cases) {
    // The list is in reverse order, so the first output mean is that of variable 2, and the pair
    // (2, 1) has to be found in the packed element for (1, 2).
    const int32_t m = 2, list[2] = {2, 1};
    const double xmean[2] = {1, 2}, xsd[2] = {3, 4}, r[1] = {c.packed};
    double mean[2], sd[2], a[4];
    int32_t ierr = 77;
    YNRFIL(&ierr, &m, list, xmean, xsd, r, mean, sd, a);
    EXPECT_EQ(ierr, c.ierr) << c.packed;
    EXPECT_EQ(a[1], c.stored);
    EXPECT_EQ(a[2], c.stored);
    EXPECT_EQ(a[0], 1.0);
    EXPECT_EQ(a[3], 1.0);
    EXPECT_EQ(mean[0], 2.0);
    EXPECT_EQ(sd[1], 3.0);
  }
  const int32_t zero = 0;
  int32_t ierr = 77;
  // Null arrays are allowed here because m = 0 returns before any of them is touched.
  YNRFIL(&ierr, &zero, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(ierr, 77);
}

TEST(RegressionMoments, CentredLength) {
  struct Case {
    // The values at 1e200 and 1e-200 would overflow or vanish if squared directly, and the last
    // vector mixes small, middling and large elements so that the scaling has to change on the
    // way.
    std::vector<double> x;
    int32_t incx;
    double centre;
    double expected;
  } cases[] = {
      {{3, 4}, 1, 0.0, 5.0},
      {{1, 2, 3}, 1, 2.0, std::sqrt(2.0)},
      {{1e200, 1e200, 3e200}, 1, 0.0, std::sqrt(11.0) * 1e200},
      {{1e-200, -1e-200, 3e-200}, 1, 0.0, std::sqrt(11.0) * 1e-200},
      {{3, 99, 4}, 2, 0.0, 5.0},
      {{1e-12, 3.0, 1e25, 4.0}, 1, 0.0, std::hypot(1e25, 5.0)},
  };
  for (const Case& c : cases) {
    // The number of elements a stride reaches, rounded up: 3 values with stride 2 give (3 + 1) / 2
    // = 2, so 99 is skipped.
    const int32_t n = static_cast<int32_t>((c.x.size() + c.incx - 1) / c.incx);
    const double got = YNRMXC(&n, c.x.data(), &c.incx, &c.centre);
    // The tolerance is relative to the expected length; a fixed one would accept any tiny result
    // for the 1e-200 case.
    EXPECT_NEAR(got, c.expected, 4 * DBL_EPSILON * c.expected) << c.expected;
  }
  const int32_t zero = 0, one = 1;
  const double centre = 0.0;
  EXPECT_EQ(YNRMXC(&zero, nullptr, &one, &centre), 0.0);
}

TEST(StepwiseEntry, SweepOfOnePivot) {
  double a[9] = {4, 2, 1, 2, 5, 3, 1, 3, 6};
  const int32_t k = 1, n = 3;
  YGESWP(a, &k, &n);
  // Column by column of [[0.25, 0.5, 0.25], [-0.5, 4, 2.5], [-0.25, 2.5, 5.75]].
  const double expected[9] = {0.25, -0.5, -0.25, 0.5, 4, 2.5, 0.25, 2.5, 5.75};
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(a[i], expected[i]) << i;
  // Sweeping the same pivot twice undoes the sweep, up to rounding.
  YGESWP(a, &k, &n);
  const double original[9] = {4, 2, 1, 2, 5, 3, 1, 3, 6};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], original[i], 16 * DBL_EPSILON) << i;

  // A zero or NaN pivot, and a pivot outside 1..n, leave the matrix.
  for (double pivot : {0.0, std::nan("")}) {
    double z[4] = {pivot, 1, 1, 2};
    const double before[4] = {pivot, 1, 1, 2};
    const int32_t one = 1, two = 2;
    YGESWP(z, &one, &two);
    // The bytes are compared because a NaN is not equal to itself.
    EXPECT_EQ(std::memcmp(z, before, sizeof z), 0);
  }
  for (int32_t outside : {0, 3}) {
    double z[4] = {4, 1, 1, 2};
    const int32_t two = 2;
    YGESWP(z, &outside, &two);
    EXPECT_EQ(z[0], 4.0);
    EXPECT_EQ(z[3], 2.0);
  }
}

TEST(StepwiseEntry, WorkedExampleAgainstLeastSquares) {
  const auto cases = example_cases(false);
  Model model(cases, true);
  ASSERT_EQ(model.ierr, 0);
  int32_t ineq[4], nin = -1, ierr = -1;
  const double tol = 1e-4, ncase = 8;
  // The driver sweeps model.a in place, so from here on it no longer holds correlations.
  YNRREG(model.a.data(), ineq, &model.m, &nin, &kTrue, &tol, &ncase, &ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(nin, 3);
  EXPECT_EQ(ineq[0], 0);

  const int32_t p = 3, mode = 1;
  double beta[3], b[3];
  // The row of an entered variable in column 1 holds its standardised coefficient with the right
  // sign; the mirrored element in row 1 is negated by the sweep.
  for (int32_t i = 0; i < 3; ++i) beta[i] = model.at(i + 2, 1);
  // The arrays are passed from their second element to skip the dependent variable, whose
  // deviation goes in separately. Mode 1 rescales each coefficient by sdy / sdx.
  YNRBTB(beta, b, &model.sd[1], ineq + 1, &p, &model.sd[0], &mode, &ierr);
  EXPECT_EQ(ierr, 0);
  const double constant = YNRCON(b, &model.mean[1], &p, &model.mean[0]);

  const std::vector<double> reference = least_squares(cases);
  EXPECT_NEAR(constant, reference[0], 1e-10);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], reference[i + 1], 1e-10) << i;
  const double published[3] = {0.73531, 0.48133, 0.07958};
  // 5e-6 is half a unit in the fifth decimal, the last one of the published figures.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], published[i], 5e-6) << i;
  EXPECT_NEAR(constant, 2.04863, 5e-6);

  double seb[3] = {-1, -1, -1};
  YNRSEB(model.a.data(), &model.m, &model.sd[1], ineq + 1, &p, &model.sd[0], &ncase, &nin,
         &kTrue, seb, &ierr);
  EXPECT_EQ(ierr, 0);
  const double published_seb[3] = {0.34829, 0.34965, 0.42592};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(seb[i], published_seb[i], 5e-6) << i;

  // As the means and deviations are passed from the second element, this list counts candidates
  // from 1, not positions in the matrix.
  const int32_t list[3] = {1, 2, 3};
  double z[3], secon = -1;
  YNRSEC(model.a.data(), &model.m, &model.sd[1], &model.mean[1], list, z, &p, &model.sd[0],
         &ncase, &model.moments.wsum, &nin, seb, &secon, &ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(secon, 0.83642, 5e-6);
  // Eight cases less three variables less the constant leave 4, so both functions must give
  // exactly the same result.
  const double dfr = 4;
  double secon_k = -1;
  YNRSEK(model.a.data(), &model.m, &model.sd[1], &model.mean[1], list, z, &p, &model.sd[0],
         &ncase, &model.moments.wsum, &nin, &dfr, seb, &secon_k, &ierr);
  EXPECT_EQ(secon_k, secon);

  double multr, adjr2, sst, ssreg, ssres, see;
  // After the sweeps element (1, 1) is the share of the dependent variable's variation left
  // unexplained, about 3.69277 / 63.875 = 0.0578.
  YNRSSQ(&model.at(1, 1), &model.sd[0], &ncase, &nin, &kTrue, &multr, &adjr2, &sst, &ssreg,
         &ssres, &see, &ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(ssres, 3.69277, 5e-6);
  // The squares of y add to 529 and 61 * 61 / 8 = 465.125 is taken off for the mean.
  EXPECT_NEAR(sst, 63.875, 1e-10);
  EXPECT_NEAR(see, 0.96083, 5e-6);
  EXPECT_NEAR(multr * multr, ssreg / sst, 1e-12);
  EXPECT_NEAR(adjr2, 1 - (ssres / 4) / (sst / 7), 1e-12);
}

TEST(StepwiseEntry, RandomCasesAgainstLeastSquares) {
  std::mt19937_64 generator(11);
  std::normal_distribution<double> normal(0.0, 1.0);
  for (int32_t variables : {1, 4, 9}) {
    std::vector<std::vector<double>> cases(300);
    for (auto& c : cases) {
      c.assign(variables + 1, 0.0);
      double y = 3.0;
      for (int32_t j = 1; j <= variables; ++j) {
        c[j] = 10.0 + j * normal(generator);
        // The true coefficients run 0, 0.5, -0.5 and repeat, so some candidates have no real
        // effect; they must enter all the same, since dgels fits every column.
        y += (j % 3 - 1.0) * 0.5 * c[j];
      }
      c[0] = y + normal(generator);
    }
    Model model(cases, true);
    int32_t ineq[10], nin, ierr;
    const double tol = 1e-8, ncase = 300;
    YNRREG(model.a.data(), ineq, &model.m, &nin, &kTrue, &tol, &ncase, &ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<double> beta(variables), b(variables);
    for (int32_t i = 0; i < variables; ++i) beta[i] = model.at(i + 2, 1);
    const int32_t mode = 1;
    YNRBTB(beta.data(), b.data(), &model.sd[1], ineq + 1, &variables, &model.sd[0], &mode, &ierr);
    const double constant = YNRCON(b.data(), &model.mean[1], &variables, &model.mean[0]);
    const std::vector<double> reference = least_squares(cases);
    EXPECT_NEAR(constant, reference[0], 1e-10 * (1 + std::fabs(reference[0])));
    for (int32_t i = 0; i < variables; ++i)
      EXPECT_NEAR(b[i], reference[i + 1], 1e-10 * (1 + std::fabs(reference[i + 1])));
  }
}

TEST(StepwiseEntry, VariableNotInTheEquation) {
  Model model(example_cases(false), true);
  const int32_t two = 2;
  // x1 is entered by hand with one sweep, and ineq and nin below must say the same, because YNRVNE
  // is told of the entry only through them.
  YGESWP(model.a.data(), &two, &model.m);
  const int32_t ineq[4] = {0, 1, 0, 0}, nin = 1, k = 3;
  const double ncase = 8;
  double betain, partial, mintol, t, sig;
  YNRVNE(&model.m, model.a.data(), &nin, ineq, &ncase, &kTrue, &k, &betain, &partial, &mintol, &t,
         &sig);
  EXPECT_NEAR(betain, 0.39531, 5e-6);
  EXPECT_NEAR(partial, 0.57192, 5e-6);
  // This is 1 - (38/42)^2, the part of x2 that x1 does not account for.
  EXPECT_NEAR(mintol, 0.18141, 5e-6);
  // Five degrees of freedom are left once x2 is counted, 8 - 1 - 1 - 1, and 0.57192 * sqrt(5 / (1
  // - 0.57192^2)) gives 1.559.
  EXPECT_NEAR(t, 1.55900, 5e-6);
  EXPECT_NEAR(sig, 0.1797, 5e-5);

  // Variable 1, an entered variable and k beyond m write nothing.
  for (int32_t none : {1, 2, 5}) {
    double out[5] = {7, 7, 7, 7, 7};
    YNRVNE(&model.m, model.a.data(), &nin, ineq, &ncase, &kTrue, &none, &out[0], &out[1], &out[2],
           &out[3], &out[4]);
    for (double v : out) EXPECT_EQ(v, 7.0) << none;
  }
}

TEST(StepwiseEntry, DependentVariables) {
  const double tol = 1e-4, ncase = 8;
  {
    Model model(example_cases(true), true);
    int32_t ineq[4], nin, ierr;
    YNRREB(model.a.data(), ineq, &model.m, &nin, &kTrue, &tol, &ncase, &ierr);
    EXPECT_EQ(ierr, 4);
    EXPECT_EQ(nin, 2);
    // With x3 in, x1 and x2 are equally good: their remainders after x3 are each other's
    // negatives. The checks fix which of the two each driver takes, x1 here and x2 in the next
    // block.
    EXPECT_EQ(ineq[3], 1);  // x3
    EXPECT_EQ(ineq[1], 1);  // x1
    EXPECT_EQ(ineq[2], 0);
    // x2's tolerance is now rounding alone.
    EXPECT_LT(model.at(3, 3), 1e-12);
  }
  {
    Model model(example_cases(true), true);
    int32_t ineq[4], nin, ierr;
    YNRREG(model.a.data(), ineq, &model.m, &nin, &kTrue, &tol, &ncase, &ierr);
    EXPECT_EQ(ierr, 4);
    EXPECT_EQ(nin, 2);
    EXPECT_EQ(ineq[3], 1);  // x3
    EXPECT_EQ(ineq[2], 1);  // x2
    EXPECT_EQ(ineq[1], 0);
  }
}

TEST(StepwiseEntry, StatusesOfTheDrivers) {
  const double tol = 1e-4;
  // Three cases and two candidates: df runs out and the fit is perfect, but
  // every candidate entered, which overwrites both.
  {
    Model model({{1, 1, 1}, {2, 2, 3}, {4, 3, 2}}, true);
    int32_t ineq[3], nin, ierr;
    const double ncase = 3;
    YNRREB(model.a.data(), ineq, &model.m, &nin, &kTrue, &tol, &ncase, &ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(nin, 2);
  }
  // A candidate uncorrelated with the dependent variable.
  {
    double a[4] = {1, 0, 0, 1};
    int32_t ineq[2], nin, ierr;
    const int32_t m = 2;
    const double ncase = 10;
    YNRREB(a, ineq, &m, &nin, &kTrue, &tol, &ncase, &ierr);
    // YNRREB stops at a candidate that adds nothing to the fit, while YNRREG below enters the same
    // one, as its tolerance is 1.
    EXPECT_EQ(ierr, 4);
    EXPECT_EQ(nin, 0);
    YNRREG(a, ineq, &m, &nin, &kTrue, &tol, &ncase, &ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(nin, 1);
  }
  // Too few cases: one degree of freedom is left for no entry.
  {
    Model model(example_cases(false), true);
    int32_t ineq[4], nin, ierr;
    const double ncase = 2.4;  // two cases, one spent on the constant
    YNRREB(model.a.data(), ineq, &model.m, &nin, &kTrue, &tol, &ncase, &ierr);
    EXPECT_EQ(ierr, 3);
    EXPECT_EQ(nin, 1);
  }
  // Forward selection: x1 enters, x2 would enter with significance 0.18.
  {
    Model model(example_cases(false), true);
    int32_t ineq[4], nin, ierr;
    const double ncase = 8;
    const float pin = 0.05f;
    YNRREF(model.a.data(), ineq, &model.m, &nin, &kTrue, &tol, &ncase, &pin, &ierr);
    EXPECT_EQ(ierr, 5);
    EXPECT_EQ(nin, 1);
    EXPECT_EQ(ineq[1], 1);
    // A new model is needed because the first run has already swept x1 into the other matrix.
    Model again(example_cases(false), true);
    const float wide = 0.5f;
    YNRREF(again.a.data(), ineq, &again.m, &nin, &kTrue, &tol, &ncase, &wide, &ierr);
    // x3 stays out even at 0.5: its coefficient is only about 0.07958 / 0.42592 = 0.19 of its
    // standard error.
    EXPECT_EQ(nin, 2);
  }
  // m <= 0: nothing entered, status 0.
  {
    const int32_t m = 0;
    int32_t nin = -1, ierr = -1;
    const double ncase = 8;
    YNRREB(nullptr, nullptr, &m, &nin, &kTrue, &tol, &ncase, &ierr);
    EXPECT_EQ(nin, 0);
    EXPECT_EQ(ierr, 0);
    nin = ierr = -1;
    YNRREI(nullptr, nullptr, &m, &nin, &tol, &ierr);
    EXPECT_EQ(nin, 0);
    EXPECT_EQ(ierr, 0);
  }
  // A tolerance of 0 never lets a zero pivot enter: the sequence still ends.
  {
    double a[9] = {1, 0.5, 0, 0.5, 1, 0, 0, 0, 0};
    int32_t ineq[3], nin, ierr;
    const int32_t m = 3;
    const double zero = 0.0, ncase = 10;
    YNRREG(a, ineq, &m, &nin, &kTrue, &zero, &ncase, &ierr);
    EXPECT_EQ(nin, 1);
    EXPECT_EQ(ierr, 4);
    EXPECT_EQ(ineq[2], 0);
  }
}

TEST(StepwiseEntry, InverseOfAPositiveDefiniteMatrix) {
  const int32_t m = 4;
  const double original[16] = {4, 1, 0.5, 0.2, 1, 3, 0.3, 0.1, 0.5, 0.3, 2, 0.4, 0.2, 0.1, 0.4, 5};
  double a[16];
  // The inverse replaces the matrix in a, so the original is kept for the product check.
  std::copy(original, original + 16, a);
  int32_t ineq[4], nin, ierr;
  const double tol = 1e-8;
  YNRREI(a, ineq, &m, &nin, &tol, &ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(nin, 4);
  // There is no dependent variable here, so position 1 is entered like the others.
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(ineq[i], 1);
  for (int32_t i = 0; i < 4; ++i)
    for (int32_t j = 0; j < 4; ++j) {
      double s = 0;
      // Both arrays are stored by columns, so this sums original(i, l) * a(l, j).
      for (int32_t l = 0; l < 4; ++l) s += original[l * 4 + i] * a[j * 4 + l];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 32 * DBL_EPSILON) << i << "," << j;
    }
}

TEST(RegressionFit, StatusesAndQuickReturns) {
  {  // YNRSSQ: resid 1, resid 1.5, one case.
    double multr = 9, adjr2 = 9, sst = 9, ssreg = 9, ssres = 9, see = 9;
    int32_t ierr = -5;
    const double one = 1.0, sdy = 2.0, ncase = 10;
    const int32_t nin = 2;
    YNRSSQ(&one, &sdy, &ncase, &nin, &kTrue, &multr, &adjr2, &sst, &ssreg, &ssres, &see, &ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(multr, 0.0);
    // With nothing explained the ratio is 1 - 9/7: nine degrees of freedom in total and 10 - 2 - 1
    // = 7 for the residual.
    EXPECT_DOUBLE_EQ(adjr2, -2.0 / 7.0);
    const double over = 1.5;
    multr = 9;
    YNRSSQ(&over, &sdy, &ncase, &nin, &kTrue, &multr, &adjr2, &sst, &ssreg, &ssres, &see, &ierr);
    EXPECT_EQ(ierr, 2);
    EXPECT_EQ(multr, 9.0);
    const double single = 1.0;
    YNRSSQ(&one, &sdy, &single, &nin, &kTrue, &multr, &adjr2, &sst, &ssreg, &ssres, &see, &ierr);
    EXPECT_EQ(ierr, 1);
  }
  {  // YNRSEB without residual degrees of freedom keeps seb.
    const double a[9] = {0.5, 0, 0, 0, 2, 0, 0, 0, 2};
    const int32_t lda = 3, p = 2, nin = 2, ineq[2] = {1, 1};
    // Three cases less two variables less the constant leave no degrees of freedom.
    const double sdx[2] = {1, 1}, sdy = 1, ncase = 3;
    double seb[2] = {7, 7};
    int32_t ierr = -5;
    YNRSEB(a, &lda, sdx, ineq, &p, &sdy, &ncase, &nin, &kTrue, seb, &ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(seb[0], 7.0);
    const int32_t none = 0;
    YNRSEB(a, &lda, sdx, ineq, &none, &sdy, &ncase, &nin, &kTrue, seb, &ierr);
    EXPECT_EQ(ierr, -1);
  }
  {  // YNRBTB: a zero sdx stops mode 1 after the elements before it.
    double beta[2] = {0.5, 0.25}, b[2] = {7, 7};
    const double sdx[2] = {2, 0}, sdy = 4;
    const int32_t ineq[2] = {1, 1}, p = 2;
    int32_t ierr = -5;
    struct Case {
      int32_t mode;
      double sdy;
      int32_t ierr;
    } cases[] = {{1, sdy, 2}, {2, 0.0, 3}, {3, sdy, 1}};
    for (const Case& c : cases) {
      YNRBTB(beta, b, sdx, ineq, &p, &c.sdy, &c.mode, &ierr);
      EXPECT_EQ(ierr, c.ierr) << c.mode;
    }
    // The first run gives 0.5 * 4 / 2 = 1 and stops at the zero deviation. The check comes after
    // all three runs, so the other two must leave b as it was.
    EXPECT_EQ(b[0], 1.0);
    EXPECT_EQ(b[1], 7.0);
    const int32_t none = 0, mode = 1;
    YNRBTB(beta, b, sdx, ineq, &none, &sdy, &mode, &ierr);
    EXPECT_EQ(ierr, -1);
  }
  {  // YNRVNE: no tolerance left, and no residual left.
    const int32_t m = 3, nin = 1, ineq[3] = {0, 1, 0}, k = 3;
    const double ncase = 10;
    // The last diagonal element, the tolerance of variable 3, is 0 here; in the second matrix it
    // is element (1, 1), the residual share, that is 0.
    const double dependent[9] = {0.5, 0.3, 0.2, -0.3, 1, 0.1, 0.2, 0.1, 0};
    double out[5] = {7, 7, 7, 7, 7};
    YNRVNE(&m, dependent, &nin, ineq, &ncase, &kTrue, &k, &out[0], &out[1], &out[2], &out[3],
           &out[4]);
    const double expected[5] = {1, 1, 0, 0, -DBL_MAX};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], expected[i]) << i;
    const double perfect[9] = {0, 0.3, 0.2, -0.3, 1, 0.1, 0.2, 0.1, 0.5};
    YNRVNE(&m, perfect, &nin, ineq, &ncase, &kTrue, &k, &out[0], &out[1], &out[2], &out[3],
           &out[4]);
    const double undefined[5] = {-DBL_MAX, -DBL_MAX, 0, -DBL_MAX, -DBL_MAX};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], undefined[i]) << i;
  }
  {  // YNRSEC and YNRSEK: no variables, no residual degrees of freedom.
    const double a[4] = {0.5, 0.1, 0.1, 2}, sdx[1] = {1}, xmean[1] = {3}, seb[1] = {0.2};
    const int32_t lda = 2, list[1] = {1}, one = 1, none = 0;
    // Two cases less one variable less the constant leave 0 for YNRSEC to find, while YNRSEK is
    // handed the 0 directly.
    const double sdy = 1, wsum = 2, two_cases = 2, no_dfr = 0;
    double z[1] = {7}, secon = 7;
    int32_t ierr = -5;
    YNRSEC(a, &lda, sdx, xmean, list, z, &none, &sdy, &two_cases, &wsum, &one, seb, &secon, &ierr);
    EXPECT_EQ(ierr, -1);
    YNRSEC(a, &lda, sdx, xmean, list, z, &one, &sdy, &two_cases, &wsum, &one, seb, &secon, &ierr);
    EXPECT_EQ(ierr, 1);
    YNRSEK(a, &lda, sdx, xmean, list, z, &one, &sdy, &two_cases, &wsum, &one, &no_dfr, seb,
           &secon, &ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(z[0], 7.0);
    EXPECT_EQ(secon, 7.0);
  }
  {  // Counts of 0: YNRACC adds nothing, YGESWP and YNRVNE with m = 1 write
     // nothing.
    double sum[1] = {4}, ssq[1] = {5}, dev[1] = {6};
    const double wsum = 1, x[1] = {9}, w = 1;
    const int32_t zero = 0, one = 1, two = 2;
    YNRACC(sum, ssq, nullptr, &wsum, dev, x, &zero, &w);
    EXPECT_EQ(sum[0], 4.0);
    EXPECT_EQ(ssq[0], 5.0);
    double a[1] = {2};
    YGESWP(a, &one, &zero);
    EXPECT_EQ(a[0], 2.0);
    const int32_t ineq[1] = {0};
    const double ncase = 5;
    double out[5] = {7, 7, 7, 7, 7};
    YNRVNE(&one, a, &zero, ineq, &ncase, &kTrue, &two, &out[0], &out[1], &out[2], &out[3],
           &out[4]);
    for (double v : out) EXPECT_EQ(v, 7.0);
  }
  {  // YNRCON with no variables is the mean.
    const int32_t none = 0;
    const double ymean = 3.5;
    EXPECT_EQ(YNRCON(nullptr, nullptr, &none, &ymean), 3.5);
  }
}

}  // namespace
