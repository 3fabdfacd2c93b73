// NPSOL against NLopt's SLSQP called directly on the same textbook
// problems, with the same stopping tests: the four-variable problem with
// two nonlinear constraints, a quadratic with a linear constraint, and the
// curved valley 100 (x2 - x1^2)^2 + (1 - x1)^2 with its gradient given and
// left unset (estimated by forward differences on both sides). The
// adapter's work (states, multipliers, the difference Hessian) must keep
// NPSOL within 1.5 times the direct call; the counters report the user
// calls of each and the optimum.
#include <benchmark/benchmark.h>
#include <nlopt.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "zevo/npsol.h"

namespace {

// Solves four small constrained problems from one table, once through NPSOL and once through
// NLopt, and reports user calls, optimum and exit code for each. A benchmark picks its problem by
// index and publishes it in a global, which the callbacks of both solvers read. A second global
// counts the calls and is cleared before the timed loop. The NLopt side first translates the
// table's bounds into lists of one-sided constraints, which must be ready before the solver runs.
constexpr double kInf = 1e20;

// bl and bu list the n variable bounds first, then the nclin linear rows, then the ncnln nonlinear
// ones. For the first problem, entries 0 to 3 bound x, entry 4 asks for a product of at least 25
// and entry 5 fixes the sum of squares at 40. The matrix a is stored by columns, like jac.
struct Problem {
  const char* name;
  int n, nclin, ncnln;
  std::vector<double> a, bl, bu, x0;
  double (*f)(const double* x, double* g);  // g may be null
  void (*c)(const double* x, double* c, double* jac);  // jac(i, j) at j * ncnln + i, may be null
  bool gradient;
};

double four_variables(const double* x, double* g) {
  if (g != nullptr) {
    g[0] = x[3] * (2 * x[0] + x[1] + x[2]);
    g[1] = x[0] * x[3];
    g[2] = x[0] * x[3] + 1;
    g[3] = x[0] * (x[0] + x[1] + x[2]);
  }
  return x[0] * x[3] * (x[0] + x[1] + x[2]) + x[2];
}
// At the start point (1, 5, 5, 1) the values are 25 and 52, so the solver begins off the equality
// at 40. Each product derivative multiplies the other three variables instead of dividing c[0] by
// x[k], which would fail at zero.
void four_variables_c(const double* x, double* c, double* j) {
  c[0] = x[0] * x[1] * x[2] * x[3];
  c[1] = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + x[3] * x[3];
  if (j == nullptr) return;
  for (int k = 0; k < 4; ++k) {
    double prod = 1;
    for (int m = 0; m < 4; ++m) {
      if (m != k) prod *= x[m];
    }
    j[k * 2] = prod;
    j[k * 2 + 1] = 2 * x[k];
  }
}
double quadratic(const double* x, double* g) {
  if (g != nullptr) {
    g[0] = -8 + 4 * x[0] + 2 * x[1] + 2 * x[2];
    g[1] = -6 + 4 * x[1] + 2 * x[0];
    g[2] = -4 + 2 * x[2] + 2 * x[0];
  }
  return 9 - 8 * x[0] - 6 * x[1] - 4 * x[2] + 2 * x[0] * x[0] + 2 * x[1] * x[1] + x[2] * x[2] +
         2 * x[0] * x[1] + 2 * x[0] * x[2];
}
// At the start point (-1.2, 1), t is -0.44, the value 24.2 and the gradient (-215.6, -88).
double curved_valley(const double* x, double* g) {
  const double t = x[1] - x[0] * x[0];
  if (g != nullptr) {
    g[0] = -400 * x[0] * t - 2 * (1 - x[0]);
    g[1] = 200 * t;
  }
  return 100 * t * t + (1 - x[0]) * (1 - x[0]);
}

const Problem kProblems[] = {
    {"four variables", 4, 0, 2, {}, {1, 1, 1, 1, 25, 40}, {5, 5, 5, 5, kInf, 40}, {1, 5, 5, 1}, four_variables, four_variables_c, true},
    {"quadratic", 3, 1, 0, {1, 1, 2}, {0, 0, 0, -kInf}, {kInf, kInf, kInf, 3}, {0.5, 0.5, 0.5}, quadratic, nullptr, true},
    {"curved valley", 2, 0, 0, {}, {-kInf, -kInf}, {kInf, kInf}, {-1.2, 1}, curved_valley, nullptr, true},
    {"curved valley, gradient unset", 2, 0, 0, {}, {-kInf, -kInf}, {kInf, kInf}, {-1.2, 1}, curved_valley, nullptr, false},
};

// Both globals are shared by the two solvers' callbacks, so solves must not overlap.
const Problem* current = nullptr;
long calls = 0;

// The user calls per solve and the optimum found.
void report(benchmark::State& state, const Problem& p, long solves, double objf, double x1) {
  state.SetLabel(p.name);
  state.counters["calls"] = static_cast<double>(calls) / static_cast<double>(solves);
  state.counters["objf"] = objf;
  state.counters["x1"] = x1;
}

// ---- Through NPSOL -----------------------------------------------------------

void objfun(int32_t*, int32_t*, double* x, double* objf, double* grad, int32_t*, int32_t*) {
  // A null gradient pointer leaves grad untouched, which is how the last problem keeps its
  // gradient unset.
  ++calls;
  *objf = current->f(x, current->gradient ? grad : nullptr);
}
void confun(int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, double* x, double* c, double* cjac, int32_t*,
            int32_t*) {
  // The function pointer c is null in problems without nonlinear constraints, so this callback
  // relies on ncnln being positive. The Jacobian layout matches because ldj then equals ncnln.
  ++calls;
  current->c(x, c, cjac);
}

void BM_Npsol(benchmark::State& state) {
  const Problem& p = kProblems[state.range(0)];
  current = &p;
  const int32_t n = p.n, nclin = p.nclin, ncnln = p.ncnln;
  // Leading dimensions stay at least 1 even when there are no rows.
  const int32_t lda = std::max(1, nclin), ldj = std::max(1, ncnln), ldr = n;
  // The work lengths follow from the problem's dimensions alone. With n = 4, nclin = 0 and ncnln =
  // 2 they come to 16 integers and 170 doubles.
  const int32_t leniw = 3 * n + nclin + 2 * ncnln;
  const int32_t lenw = 2 * n * n + n * nclin + 2 * n * ncnln + 20 * n + 11 * nclin + 21 * ncnln;
  std::vector<double> a(p.a.empty() ? std::vector<double>(n, 0.0) : p.a), w(lenw);
  std::vector<int32_t> iw(leniw), istate(n + nclin + ncnln);
  std::vector<double> cval(ldj), cjac(ldj * n), clamda(n + nclin + ncnln), grad(n), r(ldr * n), x;
  const int32_t varpos = 0, lossflag = 0, printflag = 0;
  int32_t inform = 0, iter = 0;
  double objf = 0;
  calls = 0;
  long solves = 0;
  for (auto _ : state) {
    // The solver overwrites x with its result, so each solve needs the start point again.
    x = p.x0;
    NPSOL(&n, &nclin, &ncnln, &lda, &ldj, &ldr, a.data(), p.bl.data(), p.bu.data(), confun, objfun, &inform,
          &iter, istate.data(), cval.data(), cjac.data(), clamda.data(), &objf, grad.data(), r.data(), x.data(),
          iw.data(), &leniw, w.data(), &lenw, &varpos, &lossflag, &printflag, nullptr);
    ++solves;
  }
  report(state, p, solves, objf, x[0]);
  state.counters["inform"] = inform;
}

// ---- NLopt directly -----------------------------------------------------------

// A gradient by forward differences, steps of sqrt(eps) (1 + |x_j|), as
// NPSOL estimates one.
void forward(const double* x, double f, int n, double* g) {
  std::vector<double> xt(x, x + n);
  for (int j = 0; j < n; ++j) {
    xt[j] = x[j] + std::sqrt(DBL_EPSILON) * (1 + std::fabs(x[j]));
    const double up = current->f(xt.data(), nullptr);
    // Dividing by the step actually taken, not the nominal one, keeps the rounding of x[j] + h out
    // of the quotient.
    g[j] = (up - f) / (xt[j] - x[j]);
    xt[j] = x[j];
    ++calls;
  }
}

double direct_objective(unsigned n, const double* x, double* grad, void*) {
  ++calls;
  // An estimated gradient costs n + 1 calls: one here for the base value and one per variable in
  // forward, so three for the curved valley.
  if (grad != nullptr && !current->gradient) {
    const double f = current->f(x, nullptr);
    forward(x, f, static_cast<int>(n), grad);
    return f;
  }
  return current->f(x, grad);
}

// One side of a constraint row, written so that sign * (value - bound) <= 0 means satisfied. For a
// lower bound of 25 the sign is -1, and a value of 30 gives -5.
struct Side {
  bool nonlinear;
  int index;
  double sign, bound;
};
std::vector<Side> inequality_sides, equality_sides;

void direct_constraints(const std::vector<Side>& sides, double* result, unsigned n, const double* x,
                        double* grad) {
  const Problem& p = *current;
  std::vector<double> c(std::max(p.ncnln, 1)), jac(std::max(p.ncnln, 1) * n);
  if (p.ncnln > 0) {
    // The nonlinear constraints are evaluated together for whichever list is asked for. The first
    // problem has one side in each list, so evaluating both lists counts two calls.
    ++calls;
    p.c(x, c.data(), jac.data());
  }
  for (std::size_t k = 0; k < sides.size(); ++k) {
    const Side& s = sides[k];
    double v = 0;
    if (s.nonlinear) {
      v = c[s.index];
    } else {
      for (unsigned j = 0; j < n; ++j) v += p.a[j * p.nclin + s.index] * x[j];
    }
    result[k] = s.sign * (v - s.bound);
    if (grad == nullptr) continue;
    for (unsigned j = 0; j < n; ++j) {
      // NLopt wants the gradient by rows, while jac and a are stored by columns. In the first
      // problem, the equality's derivative for j = 2 moves from jac[5] to grad[2].
      grad[k * n + j] = s.sign * (s.nonlinear ? jac[j * p.ncnln + s.index] : p.a[j * p.nclin + s.index]);
    }
  }
}
void direct_inequalities(unsigned, double* r, unsigned n, const double* x, double* g, void*) {
  direct_constraints(inequality_sides, r, n, x, g);
}
void direct_equalities(unsigned, double* r, unsigned n, const double* x, double* g, void*) {
  direct_constraints(equality_sides, r, n, x, g);
}

void BM_NloptDirect(benchmark::State& state) {
  const Problem& p = kProblems[state.range(0)];
  current = &p;
  inequality_sides.clear();
  equality_sides.clear();
  for (int k = 0; k < p.nclin + p.ncnln; ++k) {
    const bool nonlinear = k >= p.nclin;
    const int index = nonlinear ? k - p.nclin : k;
    const double lo = p.bl[p.n + k], hi = p.bu[p.n + k];
    // Equal bounds become a single equality instead of two opposing inequalities. Otherwise each
    // finite side gets its own entry, so a row bounded on both sides would give two.
    if (lo == hi) {
      equality_sides.push_back({nonlinear, index, 1, lo});
      continue;
    }
    if (lo > -1e10) inequality_sides.push_back({nonlinear, index, -1, lo});
    if (hi < 1e10) inequality_sides.push_back({nonlinear, index, 1, hi});
  }
  std::vector<double> lower(p.n), upper(p.n), x;
  for (int j = 0; j < p.n; ++j) {
    // The table's 1e20 lies beyond the 1e10 cutoff and becomes HUGE_VAL, which NLopt reads as no
    // bound.
    lower[j] = p.bl[j] > -1e10 ? p.bl[j] : -HUGE_VAL;
    upper[j] = p.bu[j] < 1e10 ? p.bu[j] : HUGE_VAL;
  }
  // About 1.5e-9, with one tolerance for each entry in the side lists.
  const double tol = 0.1 * std::sqrt(DBL_EPSILON);
  std::vector<double> tin(inequality_sides.size(), tol), teq(equality_sides.size(), tol);
  double minimum = 0;
  int result = 0;
  calls = 0;
  long solves = 0;
  for (auto _ : state) {
    // The solver object is created and destroyed inside the timed loop, so its set-up counts
    // towards the direct call's time.
    nlopt_opt opt = nlopt_create(NLOPT_LD_SLSQP, p.n);
    nlopt_set_lower_bounds(opt, lower.data());
    nlopt_set_upper_bounds(opt, upper.data());
    nlopt_set_min_objective(opt, direct_objective, nullptr);
    if (!inequality_sides.empty())
      nlopt_add_inequality_mconstraint(opt, inequality_sides.size(), direct_inequalities, nullptr, tin.data());
    if (!equality_sides.empty())
      nlopt_add_equality_mconstraint(opt, equality_sides.size(), direct_equalities, nullptr, teq.data());
    nlopt_set_ftol_rel(opt, std::pow(DBL_EPSILON, 0.8));
    nlopt_set_xtol_rel(opt, std::sqrt(DBL_EPSILON));
    x = p.x0;
    // NLopt returns a positive code for a normal stop and a negative one for a failure; the last
    // solve's code is reported as a counter.
    result = nlopt_optimize(opt, x.data(), &minimum);
    nlopt_destroy(opt);
    ++solves;
  }
  report(state, p, solves, minimum, x[0]);
  state.counters["result"] = result;
}

// DenseRange includes both ends, so 0 to 3 covers the four table entries and must change along
// with kProblems.
BENCHMARK(BM_Npsol)->DenseRange(0, 3);
BENCHMARK(BM_NloptDirect)->DenseRange(0, 3);

}  // namespace
