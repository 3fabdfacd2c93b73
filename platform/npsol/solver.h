// The nonlinear programming solver behind the engine's NPSOL: the published
// calling sequence carried out by NLopt's SLSQP method. This is an adapter,
// not a solver: it turns bounds and constraints into NLopt's form, estimates
// the derivatives the caller leaves unset, calls the engine's hooks at every
// major iteration and rebuilds the outputs NLopt does not give (states,
// multipliers, the Hessian factor). Nothing of NLopt or of the adapter
// outlives a call.
#pragma once

#include <cstdint>

namespace zevo::npsol {

// The caller's routines, with the workspace handle as the last argument.
using ObjectiveRoutine = void (*)(std::int32_t* mode, std::int32_t* n, double* x, double* objf,
                                  double* grad, std::int32_t* nstate, std::int32_t* wsp);
using ConstraintRoutine = void (*)(std::int32_t* mode, std::int32_t* ncnln, std::int32_t* n,
                                   std::int32_t* ldj, std::int32_t* needc, double* x, double* c,
                                   double* cjac, std::int32_t* nstate, std::int32_t* wsp);

// Bounds at or beyond this size are absent.
inline constexpr double kInfiniteBound = 1e10;

// The problem as the caller passed it (arrays in the published layout).
struct Problem {
  std::int32_t n = 0, nclin = 0, ncnln = 0;
  std::int32_t lda = 1, ldj = 1, ldr = 1;
  const double* a = nullptr;   // lda x n, column after column
  const double* bl = nullptr;  // n + nclin + ncnln
  const double* bu = nullptr;
  ConstraintRoutine confun = nullptr;
  ObjectiveRoutine objfun = nullptr;
  std::int32_t leniw = 0, lenw = 0;
  std::int32_t* wsp = nullptr;  // passed through to the routines and hooks
};

// The caller's output (and in/out) arrays.
struct Outputs {
  std::int32_t* istate = nullptr;  // n + nclin + ncnln
  double* cval = nullptr;          // ncnln
  double* cjac = nullptr;          // ldj x n
  double* clamda = nullptr;        // n + nclin + ncnln
  double* objf = nullptr;
  double* grad = nullptr;  // n
  double* r = nullptr;     // ldr x n
  double* x = nullptr;     // n: the start on entry
};

// What the iteration hook sees at a major iteration.
struct IterationPoint {
  std::int32_t iter = 0;
  std::int32_t minor = 0;  // function-only evaluations since the last major iteration
  double objf = 0;
  const double* x = nullptr;
  const std::int32_t* istate = nullptr;
  const double* lincon = nullptr;  // A x, nclin values
  const double* cval = nullptr;    // ncnln values
};

// The engine's side. Any of them may throw (an interrupt, the end of the
// session): the adapter stops NLopt, frees what it holds and rethrows after
// NLopt has returned, so no exception crosses NLopt's C frames.
struct Hooks {
  void (*machine_constants)(double* wmach, void* context) = nullptr;  // 11 values
  void (*iteration)(const IterationPoint& point, void* context) = nullptr;
  void (*interrupt_poll)(void* context) = nullptr;
  void* context = nullptr;
};

struct Result {
  std::int32_t inform = 0;
  std::int32_t iter = 0;
  std::int64_t objective_calls = 0;   // calls of objfun
  std::int64_t constraint_calls = 0;  // calls of confun
};

// Solves the problem. inform: 0 solved; 2 bounds and linear constraints
// infeasible; 3 nonlinear constraints infeasible; 4 iteration limit; 6 no
// further progress; 9 bad input (found before any call of the caller's
// routines); a negative value is the mode a caller's routine set.
Result solve(const Problem& problem, const Outputs& out, const Hooks& hooks);

// The first input that is bad, as inform 9 reports it: 0 when all are good.
// Exposed for the tests; the order is the published one.
int first_bad_input(const Problem& problem);

}  // namespace zevo::npsol
