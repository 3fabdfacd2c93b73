// QRFAC, QRSOLV and LMPAR: the rules the callers rely on (the Gauss-Newton
// step accepted with par 0, at most ten QRSOLV calls, zero diagonals), and,
// where libcminpack is installed, agreement with its qrfac, qrsolv and
// lmpar on a table of cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "engine/stats/levenberg_marquardt.h"
#include "zevo/linear_algebra.h"

#ifdef ZEVO_HAVE_CMINPACK
// libcminpack's double-precision entry points (positions in ipvt from 1).
extern "C" {
void qrfac(int m, int n, double* a, int lda, int pivot, int* ipvt, int lipvt, double* rdiag,
           double* acnorm, double* wa);
void qrsolv(int n, double* r, int ldr, const int* ipvt, const double* diag, const double* qtb,
            double* x, double* sdiag, double* wa);
void lmpar(int n, double* r, int ldr, const int* ipvt, const double* diag, double* qtb,
           double delta, double* par, double* x, double* sdiag, double* wa1, double* wa2);
}
#endif

namespace {

using Vector = std::vector<double>;

// One step problem: an m x n Jacobian, its right-hand side, the scaling
// and the radius.
struct Case {
  const char* what;
  int32_t m, n;
  bool pivot;
  int dependent;     // column made a multiple of column 1 (0: none)
  int zero_column;   // column set to 0 (0: none)
  double delta;      // radius, relative to the Gauss-Newton step's length
  double par;        // initial estimate
  unsigned seed;
  bool exact_rank;   // diagonal elements of R below n eps |R(1,1)| set to 0
};

const Case kCases[] = {
    {"full rank, pivoting", 12, 5, true, 0, 0, 0.3, 0.0, 1, false},
    {"full rank, no pivoting", 12, 5, false, 0, 0, 0.3, 0.0, 2, false},
    {"square", 6, 6, true, 0, 0, 0.5, 0.0, 3, false},
    {"rank-deficient R", 10, 4, true, 3, 0, 0.2, 0.0, 4, false},
    {"rank-deficient R, no pivoting", 10, 4, false, 2, 0, 0.2, 0.0, 5, false},
    {"a zero diag element of R", 9, 4, false, 0, 2, 0.4, 0.0, 6, false},
    {"Gauss-Newton step inside 1.1 delta", 15, 6, true, 0, 0, 1.05, 0.0, 7, false},
    {"small radius", 20, 8, true, 0, 0, 0.01, 0.0, 8, false},
    {"an initial estimate", 20, 8, false, 0, 0, 0.1, 5.0, 9, false},
    {"wide radius, no pivoting", 30, 10, false, 0, 0, 0.9, 0.5, 10, false},
    {"rank-deficient R, its small pivot 0", 10, 4, true, 3, 0, 0.2, 0.0, 4, true},
    {"rank-deficient R, no pivoting, its small pivot 0", 10, 4, false, 2, 0, 0.2, 0.0, 5,
     true},
};

struct Problem {
  int32_t m, n;
  Vector a, b, diag;
};

Problem make_problem(const Case& c) {
  std::mt19937 generator(c.seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  Problem p{c.m, c.n, Vector(static_cast<std::size_t>(c.m) * c.n), Vector(c.m), Vector(c.n)};
  for (double& v : p.a) v = uniform(generator);
  for (double& v : p.b) v = uniform(generator);
  for (double& v : p.diag) v = 0.5 + std::fabs(uniform(generator));
  if (c.dependent > 0)
    for (int32_t i = 0; i < c.m; ++i) p.a[(c.dependent - 1) * c.m + i] = 2.0 * p.a[i];
  if (c.zero_column > 0)
    for (int32_t i = 0; i < c.m; ++i) p.a[(c.zero_column - 1) * c.m + i] = 0.0;
  return p;
}

// The factors of a problem as QRFAC leaves them, in the form LMPAR takes:
// R (n x n), the permutation and Q'b (n).
struct Factored {
  Vector a, rdiag, acnorm, r, qtb;
  std::vector<int32_t> ipvt;
};

Factored factor(const Problem& p, bool pivot, bool exact_rank = false) {
  Factored f{p.a, Vector(p.n), Vector(p.n), Vector(static_cast<std::size_t>(p.n) * p.n, 0.0),
             Vector(p.n), std::vector<int32_t>(p.n)};
  for (int32_t j = 0; j < p.n; ++j) f.ipvt[j] = j + 1;
  Vector wa(p.n);
  const uint8_t flag = pivot ? 1 : 0;
  const int32_t lipvt = p.n;
  QRFAC(&p.m, &p.n, f.a.data(), &p.m, &flag, f.ipvt.data(), &lipvt, f.rdiag.data(),
        f.acnorm.data(), wa.data());
  // Q'b by the Householder vectors, as an outer iteration forms it.
  Vector qtf = p.b;
  for (int32_t j = 0; j < p.n; ++j) {
    const double ajj = f.a[j * p.m + j];
    if (ajj == 0.0) continue;
    double sum = 0.0;
    for (int32_t i = j; i < p.m; ++i) sum += f.a[j * p.m + i] * qtf[i];
    const double temp = -sum / ajj;
    for (int32_t i = j; i < p.m; ++i) qtf[i] += f.a[j * p.m + i] * temp;
  }
  for (int32_t j = 0; j < p.n; ++j) {
    for (int32_t i = 0; i < j; ++i) f.r[j * p.n + i] = f.a[j * p.m + i];
    f.r[j * p.n + j] = f.rdiag[j];
    f.qtb[j] = qtf[j];
  }
  // A caller that decides the numerical rank sets R's negligible diagonal
  // elements to 0, which sends LMPAR down its rank-deficient path.
  const double negligible = p.n * DBL_EPSILON * std::fabs(f.r[0]);
  if (exact_rank)
    for (int32_t j = 0; j < p.n; ++j)
      if (std::fabs(f.r[j * p.n + j]) <= negligible) f.r[j * p.n + j] = 0.0;
  return f;
}

// The radius for a case: delta times the scaled Gauss-Newton step's length.
double radius(const Case& c, const Factored& f, const Problem& p) {
  Vector r = f.r, x(p.n), sdiag(p.n), wa1(p.n), wa2(p.n);
  const double huge = 1e300;
  const double par = zevo::stats::lm_parameter(p.n, r.data(), p.n, f.ipvt.data(), p.diag.data(),
                                               f.qtb.data(), huge, 0.0, x.data(), sdiag.data(),
                                               wa1.data(), wa2.data(), nullptr);
  EXPECT_EQ(par, 0.0);
  double length = 0.0;
  for (int32_t j = 0; j < p.n; ++j) length += (p.diag[j] * x[j]) * (p.diag[j] * x[j]);
  return c.delta * std::sqrt(length);
}

TEST(LevenbergMarquardtTest, LmparNeverMakesMoreThanTenSolves) {
  for (const Case& c : kCases) {
    const Problem p = make_problem(c);
    const Factored f = factor(p, c.pivot, c.exact_rank);
    const double delta = radius(c, f, p);
    for (double scale : {1.0, 1e-6, 1e-12}) {
      Vector r = f.r, x(p.n), sdiag(p.n), wa1(p.n), wa2(p.n);
      int32_t solves = 0;
      const double par = zevo::stats::lm_parameter(p.n, r.data(), p.n, f.ipvt.data(),
                                                   p.diag.data(), f.qtb.data(), delta * scale,
                                                   c.par, x.data(), sdiag.data(), wa1.data(),
                                                   wa2.data(), &solves);
      EXPECT_LE(solves, 10) << c.what << " at " << scale;
      EXPECT_EQ(par == 0.0, solves == 0) << c.what << ": par is 0 only when nothing ran";
    }
  }
  // A NaN radius ends within the ten iterations as well.
  const Problem p = make_problem(kCases[0]);
  const Factored f = factor(p, true);
  Vector r = f.r, x(p.n), sdiag(p.n), wa1(p.n), wa2(p.n);
  int32_t solves = 0;
  zevo::stats::lm_parameter(p.n, r.data(), p.n, f.ipvt.data(), p.diag.data(), f.qtb.data(), NAN,
                            0.0, x.data(), sdiag.data(), wa1.data(), wa2.data(), &solves);
  EXPECT_EQ(solves, 10);
}

TEST(LevenbergMarquardtTest, GaussNewtonStepWithinTheRadiusGivesParZero) {
  const Case& c = kCases[6];
  const Problem p = make_problem(c);
  const Factored f = factor(p, c.pivot, c.exact_rank);
  const double delta = radius(c, f, p);
  Vector r = f.r, x(p.n), sdiag(p.n), wa1(p.n), wa2(p.n);
  double par = 3.0;
  LMPAR(&p.n, r.data(), &p.n, f.ipvt.data(), p.diag.data(), f.qtb.data(), &delta, &par, x.data(),
        sdiag.data(), wa1.data(), wa2.data());
  EXPECT_EQ(par, 0.0);
  // x solves R P' x = Q'b.
  for (int32_t i = 0; i < p.n; ++i) {
    double sum = 0.0;
    for (int32_t j = i; j < p.n; ++j) sum += f.r[j * p.n + i] * x[f.ipvt[j] - 1];
    EXPECT_NEAR(sum, f.qtb[i], 1e-12);
  }
}

TEST(LevenbergMarquardtTest, NewtonCorrectionIsScaledByTheRadius) {
  // R = diag(1, 2), D = I, Q'b = (1, 1), so x(par) = (1/(1+par), 2/(4+par)).
  // The Gauss-Newton step has length sqrt(1.25); for delta 0.2 the lower
  // bound is par = 5.40019993382291, where |Dx| - delta = 0.0640 > 0.02.
  // One correction ((fp/delta)/|q|^2) then gives 7.98272722883809, where
  // |fp| = 0.00063 ends the iteration. Scaling by |Dx| in place of delta
  // would end at 7.3569.
  const int32_t n = 2;
  Vector r = {1.0, 0.0, 0.0, 2.0};
  const std::vector<int32_t> ipvt = {1, 2};
  const Vector diag = {1.0, 1.0}, qtb = {1.0, 1.0};
  Vector x(2), sdiag(2), wa1(2), wa2(2);
  int32_t solves = 0;
  const double par = zevo::stats::lm_parameter(n, r.data(), n, ipvt.data(), diag.data(),
                                               qtb.data(), 0.2, 0.0, x.data(), sdiag.data(),
                                               wa1.data(), wa2.data(), &solves);
  EXPECT_EQ(solves, 2);
  EXPECT_NEAR(par, 7.98272722883809, 1e-12 * 7.98272722883809);
  EXPECT_NEAR(x[0], 1.0 / (1.0 + par), 1e-15);
  EXPECT_NEAR(x[1], 2.0 / (4.0 + par), 1e-15);
}

TEST(LevenbergMarquardtTest, EdgeCases) {
  // LMPAR with n = 0.
  {
    const int32_t n = 0;
    const double delta = 1.0;
    double par = 4.0, none = 0.0;
    int32_t ipvt = 0;
    LMPAR(&n, &none, &n, &ipvt, &none, &none, &delta, &par, &none, &none, &none, &none);
    EXPECT_EQ(par, 0.0);
  }
  // QRFAC without pivoting leaves ipvt; a zero column gives rdiag 0 and
  // stays unreflected; pivoting keeps the earlier of two equal norms.
  {
    const int32_t m = 3, n = 3, lipvt = 3;
    Vector a = {0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 3.0, 0.0, 4.0};
    Vector rdiag(3), acnorm(3), wa(3);
    std::vector<int32_t> ipvt = {7, 8, 9};
    const uint8_t no = 0, yes = 1;
    QRFAC(&m, &n, a.data(), &m, &no, ipvt.data(), &lipvt, rdiag.data(), acnorm.data(), wa.data());
    EXPECT_EQ(ipvt, (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(rdiag[0], 0.0);
    EXPECT_EQ(a[0], 0.0);
    EXPECT_EQ(acnorm, (Vector{0.0, 3.0, 5.0}));
    Vector b = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 3.0, 0.0, 4.0, 0.0, 4.0, 3.0};
    const int32_t wide = 4, lipvt4 = 4;
    Vector r4(4), c4(4), w4(4);
    std::vector<int32_t> p4(4);
    QRFAC(&m, &wide, b.data(), &m, &yes, p4.data(), &lipvt4, r4.data(), c4.data(), w4.data());
    EXPECT_EQ(p4[0], 3) << "columns 3 and 4 both have norm 5: the earlier wins";
  }
  // QRSOLV with diag all 0: R x = qtb, permuted by ipvt; R's upper
  // triangle comes back unchanged.
  {
    const int32_t n = 2;
    Vector r = {2.0, 0.0, 1.0, 4.0};
    const std::vector<int32_t> ipvt = {2, 1};
    const Vector diag = {0.0, 0.0}, qtb = {4.0, 8.0};
    Vector x(2), sdiag(2), wa(2);
    QRSOLV(&n, r.data(), &n, ipvt.data(), diag.data(), qtb.data(), x.data(), sdiag.data(),
           wa.data());
    // z = (1, 2) solves R z = qtb; x(ipvt(j)) = z(j).
    EXPECT_EQ(x, (Vector{2.0, 1.0}));
    EXPECT_EQ(r[0], 2.0);
    EXPECT_EQ(r[2], 1.0);
    EXPECT_EQ(r[3], 4.0);
    EXPECT_EQ(sdiag, (Vector{2.0, 4.0}));
  }
}

#ifdef ZEVO_HAVE_CMINPACK
double relative(double a, double b) {
  const double scale = std::max(std::fabs(a), std::fabs(b));
  return scale == 0.0 ? 0.0 : std::fabs(a - b) / scale;
}

TEST(LevenbergMarquardtTest, AgreesWithCminpackOnATableOfCases) {
  for (const Case& c : kCases) {
    const Problem p = make_problem(c);
    const Factored ours = factor(p, c.pivot, c.exact_rank);
    // qrfac.
    Vector a = p.a, rdiag(p.n), acnorm(p.n), wa(p.n);
    std::vector<int> ipvt(p.n);
    for (int32_t j = 0; j < p.n; ++j) ipvt[j] = j + 1;
    qrfac(p.m, p.n, a.data(), p.m, c.pivot ? 1 : 0, ipvt.data(), p.n, rdiag.data(), acnorm.data(),
          wa.data());
    for (int32_t j = 0; j < p.n; ++j) {
      EXPECT_EQ(ipvt[j], ours.ipvt[j]) << c.what;
      EXPECT_LE(std::fabs(std::fabs(rdiag[j]) - std::fabs(ours.rdiag[j])),
                1e-12 * std::max(1.0, std::fabs(rdiag[j])))
          << c.what << " rdiag " << j;
      EXPECT_LE(relative(acnorm[j], ours.acnorm[j]), 1e-12) << c.what;
      for (int32_t i = 0; i < j; ++i)
        EXPECT_LE(std::fabs(a[j * p.m + i] - ours.a[j * p.m + i]),
                  1e-12 * std::max(1.0, std::fabs(a[j * p.m + i])))
            << c.what << " R " << i << "," << j;
    }
    // qrsolv and lmpar on the same factors.
    const double delta = radius(c, ours, p);
    std::vector<int> cipvt(ours.ipvt.begin(), ours.ipvt.end());
    Vector r1 = ours.r, r2 = ours.r, x1(p.n), x2(p.n), s1(p.n), s2(p.n), w1(p.n), w2(p.n);
    QRSOLV(&p.n, r1.data(), &p.n, ours.ipvt.data(), p.diag.data(), ours.qtb.data(), x1.data(),
           s1.data(), w1.data());
    qrsolv(p.n, r2.data(), p.n, cipvt.data(), p.diag.data(), ours.qtb.data(), x2.data(), s2.data(),
           w2.data());
    for (int32_t j = 0; j < p.n; ++j) {
      EXPECT_LE(std::fabs(x1[j] - x2[j]), 1e-12 * std::max(1.0, std::fabs(x2[j]))) << c.what;
      EXPECT_LE(std::fabs(s1[j] - s2[j]), 1e-12 * std::max(1.0, std::fabs(s2[j]))) << c.what;
    }
    Vector qtb = ours.qtb, a1(p.n), a2(p.n), b1(p.n), b2(p.n);
    r1 = ours.r;
    r2 = ours.r;
    double par1 = c.par, par2 = c.par;
    LMPAR(&p.n, r1.data(), &p.n, ours.ipvt.data(), p.diag.data(), ours.qtb.data(), &delta, &par1,
          x1.data(), s1.data(), a1.data(), b1.data());
    lmpar(p.n, r2.data(), p.n, cipvt.data(), p.diag.data(), qtb.data(), delta, &par2, x2.data(),
          s2.data(), a2.data(), b2.data());
    EXPECT_LE(relative(par1, par2), 1e-12) << c.what << ": " << par1 << " " << par2;
    for (int32_t j = 0; j < p.n; ++j)
      EXPECT_LE(std::fabs(x1[j] - x2[j]), 1e-12 * std::max(1.0, std::fabs(x2[j]))) << c.what;
  }
}
#endif

}  // namespace
