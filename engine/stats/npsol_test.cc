// NPSOL through its exported C interface: textbook problems with known
// solutions (with the derivatives given and left to the solver), the states
// and multipliers at the solution, every inform the solver gives, and the
// checks of bad input, which come before any call of the caller's routines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "zevo/npsol.h"

namespace zevo::stats {
namespace {

// The routines of a problem, reached from the C routines through one
// current problem (NPSOL passes no context but the workspace).
struct Routines {
  std::function<double(const double* x, double* grad)> objective;
  // Fills c and the Jacobian (ldj = ncnln), both may be left as they are.
  std::function<void(const double* x, double* c, double* cjac, std::int32_t ldj)> constraints;
  bool give_gradient = true;
  int objective_calls = 0, constraint_calls = 0;
  int stop_at_call = 0;  // objfun sets mode -1 at this call
  std::vector<std::int32_t> nstates;
};
Routines* current = nullptr;

void objfun(int32_t* mode, int32_t* n, double* x, double* objf, double* grad, int32_t* nstate,
            int32_t*) {
  Routines& r = *current;
  ++r.objective_calls;
  r.nstates.push_back(*nstate);
  EXPECT_EQ(*mode, 2);
  std::vector<double> g(*n);
  *objf = r.objective(x, g.data());
  if (r.give_gradient) std::copy(g.begin(), g.end(), grad);
  if (r.objective_calls == r.stop_at_call) *mode = -1;
}

void confun(int32_t* mode, int32_t* ncnln, int32_t*, int32_t* ldj, int32_t* needc, double* x, double* c,
            double* cjac, int32_t*, int32_t*) {
  Routines& r = *current;
  ++r.constraint_calls;
  EXPECT_EQ(*mode, 2);
  for (int i = 0; i < *ncnln; ++i) EXPECT_EQ(needc[i], 1);
  r.constraints(x, c, cjac, *ldj);
}

constexpr double kInf = 1e20;

struct Problem {
  int n = 0, nclin = 0, ncnln = 0;
  std::vector<double> a;  // nclin x n, column after column
  std::vector<double> bl, bu, x;
  Routines routines;
};

struct Solution {
  int32_t inform = -99, iter = -1;
  std::vector<int32_t> istate;
  std::vector<double> x, clamda, grad, cval, r;
  double objf = 0;
};

// A solve with the minimum work lengths (LENW_SHORT takes from LENW).
Solution solve(Problem& p, int lenw_short = 0) {
  current = &p.routines;
  const int32_t n = p.n, nclin = p.nclin, ncnln = p.ncnln;
  const int32_t lda = std::max(1, nclin), ldj = std::max(1, ncnln), ldr = n;
  const int32_t leniw = 3 * n + nclin + 2 * ncnln;
  int32_t lenw = ncnln > 0   ? 2 * n * n + n * nclin + 2 * n * ncnln + 20 * n + 11 * nclin + 21 * ncnln
                 : nclin > 0 ? 2 * n * n + 20 * n + 11 * nclin
                             : 20 * n;
  lenw -= lenw_short;
  std::vector<double> a(p.a);
  if (a.empty()) a.assign(n, 0.0);
  Solution s;
  const int total = n + nclin + ncnln;
  s.istate.assign(total, 7);
  s.x = p.x;
  s.clamda.assign(total, 0.0);
  s.grad.assign(n, 0.0);
  s.cval.assign(std::max(1, ncnln), 0.0);
  s.r.assign(static_cast<std::size_t>(ldr) * n, 0.0);
  std::vector<double> cjac(static_cast<std::size_t>(ldj) * n), w(lenw > 0 ? lenw : 1);
  std::vector<int32_t> iw(leniw);
  const int32_t varpos = 0, lossflag = 0, printflag = 0;
  NPSOL(&n, &nclin, &ncnln, &lda, &ldj, &ldr, a.data(), p.bl.data(), p.bu.data(), confun, objfun,
        &s.inform, &s.iter, s.istate.data(), s.cval.data(), cjac.data(), s.clamda.data(), &s.objf,
        s.grad.data(), s.r.data(), s.x.data(), iw.data(), &leniw, w.data(), &lenw, &varpos, &lossflag,
        &printflag, nullptr);
  current = nullptr;
  return s;
}

// min x1 x4 (x1 + x2 + x3) + x3, x1 x2 x3 x4 >= 25, sum xi^2 = 40,
// 1 <= x <= 5, from (1, 5, 5, 1).
Problem four_variables() {
  Problem p;
  p.n = 4;
  p.ncnln = 2;
  p.bl = {1, 1, 1, 1, 25, 40};
  p.bu = {5, 5, 5, 5, kInf, 40};
  p.x = {1, 5, 5, 1};
  p.routines.objective = [](const double* x, double* g) {
    g[0] = x[3] * (2 * x[0] + x[1] + x[2]);
    g[1] = x[0] * x[3];
    g[2] = x[0] * x[3] + 1;
    g[3] = x[0] * (x[0] + x[1] + x[2]);
    return x[0] * x[3] * (x[0] + x[1] + x[2]) + x[2];
  };
  p.routines.constraints = [](const double* x, double* c, double* j, int32_t ld) {
    c[0] = x[0] * x[1] * x[2] * x[3];
    c[1] = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + x[3] * x[3];
    for (int k = 0; k < 4; ++k) {
      double prod = 1;
      for (int m = 0; m < 4; ++m) {
        if (m != k) prod *= x[m];
      }
      j[k * ld] = prod;
      j[k * ld + 1] = 2 * x[k];
    }
  };
  return p;
}

// min 9 - 8x1 - 6x2 - 4x3 + 2x1^2 + 2x2^2 + x3^2 + 2x1x2 + 2x1x3 with
// x1 + x2 + 2x3 <= 3, x >= 0, from 0.5.
Problem quadratic() {
  Problem p;
  p.n = 3;
  p.nclin = 1;
  p.a = {1, 1, 2};
  p.bl = {0, 0, 0, -kInf};
  p.bu = {kInf, kInf, kInf, 3};
  p.x = {0.5, 0.5, 0.5};
  p.routines.objective = [](const double* x, double* g) {
    g[0] = -8 + 4 * x[0] + 2 * x[1] + 2 * x[2];
    g[1] = -6 + 4 * x[1] + 2 * x[0];
    g[2] = -4 + 2 * x[2] + 2 * x[0];
    return 9 - 8 * x[0] - 6 * x[1] - 4 * x[2] + 2 * x[0] * x[0] + 2 * x[1] * x[1] + x[2] * x[2] +
           2 * x[0] * x[1] + 2 * x[0] * x[2];
  };
  return p;
}

// 100 (x2 - x1^2)^2 + (1 - x1)^2 from (-1.2, 1), no bounds.
Problem curved_valley() {
  Problem p;
  p.n = 2;
  p.bl = {-kInf, -kInf};
  p.bu = {kInf, kInf};
  p.x = {-1.2, 1};
  p.routines.objective = [](const double* x, double* g) {
    const double t = x[1] - x[0] * x[0];
    g[0] = -400 * x[0] * t - 2 * (1 - x[0]);
    g[1] = 200 * t;
    return 100 * t * t + (1 - x[0]) * (1 - x[0]);
  };
  return p;
}

// (A - 1)^2 + (B - 2)^2 with A + B <= 2, from (0, 0).
Problem one_linear_constraint() {
  Problem p;
  p.n = 2;
  p.nclin = 1;
  p.a = {1, 1};
  p.bl = {-kInf, -kInf, -kInf};
  p.bu = {kInf, kInf, 2};
  p.x = {0, 0};
  p.routines.objective = [](const double* x, double* g) {
    g[0] = 2 * (x[0] - 1);
    g[1] = 2 * (x[1] - 2);
    return (x[0] - 1) * (x[0] - 1) + (x[1] - 2) * (x[1] - 2);
  };
  return p;
}

TEST(NpsolTest, TextbookProblemsReachTheirSolutions) {
  struct Case {
    const char* what;
    Problem (*make)();
    bool gradient;
    std::vector<double> x;
    double objf;
    double xtol;
  };
  const Case cases[] = {
      {"four variables, two nonlinear constraints", four_variables, true,
       {1, 4.7429994, 3.8211503, 1.3794082}, 17.0140173, 1e-6},
      {"four variables, derivatives estimated", four_variables, false,
       {1, 4.7429994, 3.8211503, 1.3794082}, 17.0140173, 1e-5},
      {"quadratic with a linear constraint", quadratic, true, {4.0 / 3, 7.0 / 9, 4.0 / 9}, 1.0 / 9, 1e-6},
      {"quadratic, gradient estimated", quadratic, false, {4.0 / 3, 7.0 / 9, 4.0 / 9}, 1.0 / 9, 1e-6},
      {"the curved valley", curved_valley, true, {1, 1}, 0, 1e-6},
      {"the curved valley, gradient left unset", curved_valley, false, {1, 1}, 0, 1e-4},
  };
  for (const Case& c : cases) {
    Problem p = c.make();
    p.routines.give_gradient = c.gradient;
    const Solution s = solve(p);
    EXPECT_EQ(s.inform, 0) << c.what;
    for (std::size_t j = 0; j < c.x.size(); ++j) EXPECT_NEAR(s.x[j], c.x[j], c.xtol) << c.what << " x" << j + 1;
    // The published optima carry 8 significant digits.
    const double tol = c.objf == 0 ? 1e-8 : std::max(1e-8 * std::fabs(c.objf), 5e-8 * (c.gradient ? 1 : 10));
    EXPECT_NEAR(s.objf, c.objf, tol) << c.what;
    EXPECT_GT(s.iter, 0) << c.what;
    EXPECT_EQ(p.routines.nstates.front(), 1) << c.what;
    for (std::size_t k = 1; k < p.routines.nstates.size(); ++k) ASSERT_EQ(p.routines.nstates[k], 0) << c.what;
  }
}

TEST(NpsolTest, StatesAndMultipliersAtTheSolution) {
  Problem p = one_linear_constraint();
  const Solution s = solve(p);
  ASSERT_EQ(s.inform, 0);
  EXPECT_NEAR(s.x[0], 0.5, 1e-6);
  EXPECT_NEAR(s.x[1], 1.5, 1e-6);
  EXPECT_NEAR(s.objf, 0.5, 1e-8);
  EXPECT_EQ(s.istate, (std::vector<int32_t>{0, 0, 2}));
  EXPECT_NEAR(s.clamda[2], -1, 1e-6) << "at an upper bound the multiplier is <= 0";
  EXPECT_EQ(s.clamda[0], 0);
  EXPECT_EQ(s.clamda[1], 0);
  EXPECT_NEAR(s.grad[0], -1, 1e-6);
  EXPECT_NEAR(s.grad[1], -1, 1e-6);
  // The Hessian of the Lagrangian is 2I: r = sqrt(2) I.
  EXPECT_NEAR(s.r[0], std::sqrt(2.0), 1e-4);
  EXPECT_NEAR(s.r[3], std::sqrt(2.0), 1e-4);
  EXPECT_EQ(s.r[1], 0);
  EXPECT_NEAR(s.r[2], 0, 1e-4);

  // Four variables: x1 at its lower bound, the product at its lower bound,
  // the sum of squares an equality.
  Problem q = four_variables();
  const Solution t = solve(q);
  ASSERT_EQ(t.inform, 0);
  EXPECT_EQ(t.istate, (std::vector<int32_t>{1, 0, 0, 0, 1, 3}));
  EXPECT_GT(t.clamda[0], 0);
  EXPECT_GT(t.clamda[4], 0);
  EXPECT_NEAR(t.cval[0], 25, 1e-6);
  EXPECT_NEAR(t.cval[1], 40, 1e-6);
  // The multipliers reproduce the gradient.
  std::vector<double> residual(t.grad);
  residual[0] -= t.clamda[0];
  const double x[4] = {t.x[0], t.x[1], t.x[2], t.x[3]};
  for (int k = 0; k < 4; ++k) {
    double prod = 1;
    for (int m = 0; m < 4; ++m) {
      if (m != k) prod *= x[m];
    }
    residual[k] -= t.clamda[4] * prod + t.clamda[5] * 2 * x[k];
  }
  for (double v : residual) EXPECT_NEAR(v, 0, 1e-5);
  // r is upper triangular with a positive diagonal.
  for (int j = 0; j < 4; ++j) {
    EXPECT_GT(t.r[j * 4 + j], 0);
    for (int i = j + 1; i < 4; ++i) EXPECT_EQ(t.r[j * 4 + i], 0);
  }
}

TEST(NpsolTest, TheFactorReproducesTheHessianOfTheLagrangian) {
  // The quadratic's Hessian is constant and positive definite: R'R = H, to
  // rounding from differences of gradients, to the difference error from
  // differences of values when the gradient is estimated.
  const double h[3][3] = {{4, 2, 2}, {2, 4, 0}, {2, 0, 2}};
  for (bool gradient : {true, false}) {
    Problem p = quadratic();
    p.routines.give_gradient = gradient;
    const Solution s = solve(p);
    ASSERT_EQ(s.inform, 0) << gradient;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        double rtr = 0;
        for (int k = 0; k < 3; ++k) rtr += s.r[i * 3 + k] * s.r[j * 3 + k];
        EXPECT_NEAR(rtr, h[i][j], gradient ? 1e-6 : 1e-3) << gradient << " " << i << j;
      }
      for (int k = i + 1; k < 3; ++k) EXPECT_EQ(s.r[i * 3 + k], 0) << "below the diagonal";
    }
  }
}

TEST(NpsolTest, InfeasibleBoundsAndLinearConstraintsGiveInform2) {
  Problem p;
  p.n = 2;
  p.nclin = 1;
  p.a = {1, 1};
  p.bl = {2, 2, -kInf};
  p.bu = {kInf, kInf, 1};
  p.x = {0, 0};
  p.routines.objective = [](const double* x, double* g) {
    g[0] = 1;
    g[1] = 1;
    return x[0] + x[1];
  };
  const Solution s = solve(p);
  EXPECT_EQ(s.inform, 2);
  EXPECT_EQ(s.istate[2], -1) << "the linear constraint lies above its upper bound";
  EXPECT_GE(s.x[0], 2) << "the start is moved onto the bounds, which stay kept";
  EXPECT_GE(s.x[1], 2);
}

TEST(NpsolTest, ARoutineThatSetsANegativeModeStopsTheSolve) {
  Problem p = curved_valley();
  p.routines.stop_at_call = 3;
  const Solution s = solve(p);
  EXPECT_EQ(s.inform, -1);
  EXPECT_EQ(p.routines.objective_calls, 3) << "no routine is called again";

  Problem q = four_variables();
  int calls = 0;
  auto inner = q.routines.constraints;
  q.routines.constraints = [&](const double* x, double* c, double* j, int32_t ld) {
    inner(x, c, j, ld);
    if (++calls == 2) c[0] = std::numeric_limits<double>::quiet_NaN();
  };
  const Solution t = solve(q);
  EXPECT_EQ(t.inform, 6) << "a NaN ends the solve";
  EXPECT_EQ(calls, 2);
}

TEST(NpsolTest, ANanObjectiveEndsTheSolveWithInform6) {
  Problem p = curved_valley();
  auto inner = p.routines.objective;
  int calls = 0;
  p.routines.objective = [&](const double* x, double* g) {
    return ++calls >= 4 ? std::numeric_limits<double>::quiet_NaN() : inner(x, g);
  };
  const Solution s = solve(p);
  EXPECT_EQ(s.inform, 6);
  EXPECT_EQ(calls, 4);
  EXPECT_TRUE(std::isfinite(s.objf) && std::isfinite(s.x[0]) && std::isfinite(s.x[1]))
      << "x and objf are the last point without a NaN";
  EXPECT_EQ(s.objf, inner(s.x.data(), std::vector<double>(2).data()));
}

TEST(NpsolTest, BadInputGivesInform9BeforeAnyCall) {
  struct Case {
    const char* what;
    std::function<void(Problem&)> spoil;
    int lenw_short;
  };
  const Case cases[] = {
      {"lenw one short", [](Problem&) {}, 1},
      {"bl above bu", [](Problem& p) { p.bl[0] = 6; }, 0},
      {"a NaN bound", [](Problem& p) { p.bu[5] = std::nan(""); }, 0},
      {"n = 0", [](Problem& p) { p.n = 0; }, 0},
      {"negative ncnln", [](Problem& p) { p.ncnln = -1; }, 0},
  };
  for (const Case& c : cases) {
    Problem p = four_variables();
    c.spoil(p);
    const Solution s = solve(p, c.lenw_short);
    EXPECT_EQ(s.inform, 9) << c.what;
    EXPECT_EQ(p.routines.objective_calls + p.routines.constraint_calls, 0) << c.what;
  }
  for (int short_by : {1}) {
    Problem p = quadratic();
    EXPECT_EQ(solve(p, short_by).inform, 9) << "linear constraints only";
    Problem q = curved_valley();
    EXPECT_EQ(solve(q, short_by).inform, 9) << "no general constraints";
    Problem r = curved_valley();
    EXPECT_EQ(solve(r, 0).inform, 0) << "the minimum length itself is enough";
  }
}

TEST(NpsolTest, TheIterationLimitGivesInform4) {
  // The chained valley in 12 variables from far away takes more than its
  // limit of max(50, 3 x 12) major iterations.
  Problem p;
  p.n = 12;
  p.bl.assign(12, -kInf);
  p.bu.assign(12, kInf);
  p.x.assign(12, -3.0);
  p.routines.objective = [](const double* x, double* g) {
    double f = 0;
    for (int j = 0; j < 12; ++j) g[j] = 0;
    for (int j = 0; j + 1 < 12; ++j) {
      const double t = x[j + 1] - x[j] * x[j];
      f += 100 * t * t + (1 - x[j]) * (1 - x[j]);
      g[j] += -400 * x[j] * t - 2 * (1 - x[j]);
      g[j + 1] += 200 * t;
    }
    return f;
  };
  const Solution s = solve(p);
  EXPECT_EQ(s.inform, 4);
  EXPECT_EQ(s.iter, 50);
  for (int j = 0; j < 12; ++j) EXPECT_GT(s.r[j * 12 + j], 0) << "the factor is formed at the last point";
  EXPECT_NE(s.r[0], 1.0);
}

}  // namespace
}  // namespace zevo::stats
