// The solver adapter over NLopt's SLSQP (solver.h). Each call owns one
// Adapter: NLopt's callbacks reach the caller's routines through it, it
// keeps the last point evaluated (NLopt asks for the objective and the
// constraints at one point in separate calls, and for the gradient again at
// a point it has just evaluated), and it turns every stop (the caller's
// mode, a NaN, the iteration limit, an exception) into NLopt's forced stop.
#include "platform/npsol/solver.h"

#include <nlopt.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

namespace zevo::npsol {
namespace {

// The value derivative entries hold before each call of a caller's routine:
// an entry still holding it afterwards was not set and is estimated. A NaN
// with a payload of its own, so that no derivative a routine computes, NaN
// included, is taken for it.
constexpr std::uint64_t kUnsetBits = 0x7ff8dead5e77e11dULL;
double unset_value() { return std::bit_cast<double>(kUnsetBits); }
bool is_unset(double v) { return std::bit_cast<std::uint64_t>(v) == kUnsetBits; }

bool has_lower(double b) { return b > -kInfiniteBound; }
bool has_upper(double b) { return b < kInfiniteBound; }

// One general constraint side as NLopt sees it: sign * (value - bound) <= 0
// for an inequality, value - bound = 0 for an equality.
struct Side {
  bool nonlinear;
  std::int32_t index;  // from 0 within its kind
  double sign;
  double bound;
};

enum class Stop { kNone, kUserMode, kNotANumber, kIterationLimit, kException };

// The values of the caller's routines at one point.
struct Point {
  std::vector<double> x;
  double f = 0;
  std::vector<double> grad;  // n
  std::vector<double> c;     // ncnln
  std::vector<double> cjac;  // ldj x n, the caller's layout
  bool valid = false;
  bool derivatives = false;  // every derivative known (given or estimated)
  bool estimated = false;    // some derivative was estimated
  bool listed = false;       // the iteration hook has seen this point
};

class Adapter {
 public:
  Adapter(const Problem& p, const Outputs& out, const Hooks& hooks)
      : p_(p), out_(out), hooks_(hooks), n_(p.n), ncnln_(p.ncnln), ldj_(p.ldj) {}

  Result run();

 private:
  static double objective(unsigned n, const double* x, double* grad, void* data);
  static void inequalities(unsigned m, double* result, unsigned n, const double* x, double* grad,
                           void* data);
  static void equalities(unsigned m, double* result, unsigned n, const double* x, double* grad,
                         void* data);
  void constraints(const std::vector<Side>& sides, double* result, const double* x, double* grad);

  bool call_user(const double* x, Point& at);
  bool evaluate(const double* x, bool derivatives, bool major);
  bool difference(std::int32_t j);
  void major_iteration();
  void stop(Stop why);

  double linear_value(std::int32_t i, const double* x) const;
  double side_value(const Side& s, const double* x) const;
  double side_derivative(const Side& s, std::int32_t j) const;
  double tolerance(double bound) const { return feasibility_ * (1 + std::fabs(bound)); }
  void states(const double* x, const double* c, std::int32_t* istate) const;

  void multipliers(const std::int32_t* istate);
  void hessian_factor();
  bool lagrangian_at(const std::vector<double>& x, double& value);
  bool lagrangian_gradient_at(const std::vector<double>& x, std::vector<double>& g);

  const Problem& p_;
  const Outputs& out_;
  const Hooks& hooks_;
  const std::int32_t n_, ncnln_, ldj_;
  nlopt_opt opt_ = nullptr;
  double eps_ = 0, rteps_ = 0, feasibility_ = 0;
  std::int32_t limit_ = 0;
  std::vector<Side> inequality_sides_, equality_sides_;
  std::vector<std::int32_t> needc_;
  std::int32_t nstate_ = 1;
  Point point_, fresh_, trial_;
  std::vector<double> x_scratch_, x_step_, lincon_;
  std::vector<std::int32_t> istate_scratch_;
  std::int32_t minor_ = 0;
  bool listed_ = false;  // some iteration was listed
  Stop stop_ = Stop::kNone;
  std::int32_t user_mode_ = 0;
  bool call_failed_ = false;  // a routine set a negative mode or gave a NaN
  std::exception_ptr pending_;
  Result result_;
};

int first_bad_input_of(const Problem& p) {
  const std::int64_t n = p.n, nclin = p.nclin, ncnln = p.ncnln;
  if (n <= 0) return 1;
  if (nclin < 0) return 2;
  if (ncnln < 0) return 3;
  if (p.lda < std::max<std::int64_t>(1, nclin)) return 4;
  if (p.ldj < std::max<std::int64_t>(1, ncnln)) return 5;
  if (p.ldr < n) return 6;
  for (std::int64_t k = 0; k < n + nclin + ncnln; ++k) {
    if (!(p.bl[k] <= p.bu[k])) return 8;  // a NaN bound is bad too
  }
  if (ncnln > 0 && p.confun == nullptr) return 10;
  if (p.objfun == nullptr) return 11;
  if (p.leniw < 3 * n + nclin + 2 * ncnln) return 23;
  std::int64_t lenw = 20 * n;
  if (ncnln == 0 && nclin > 0) lenw = 2 * n * n + 20 * n + 11 * nclin;
  if (ncnln > 0) lenw = 2 * n * n + n * nclin + 2 * n * ncnln + 20 * n + 11 * nclin + 21 * ncnln;
  if (p.lenw < lenw) return 25;
  return 0;
}

Result Adapter::run() {
  double wmach[11] = {};
  if (hooks_.machine_constants != nullptr) hooks_.machine_constants(wmach, hooks_.context);
  eps_ = wmach[2] > 0 ? wmach[2] : 0x1p-52;
  rteps_ = std::sqrt(eps_);
  feasibility_ = rteps_;
  limit_ = std::max(50, 3 * (n_ + p_.nclin) + 10 * ncnln_);

  const std::int32_t nclin = p_.nclin;
  for (std::int32_t k = 0; k < nclin + ncnln_; ++k) {
    const bool nonlinear = k >= nclin;
    const std::int32_t index = nonlinear ? k - nclin : k;
    const double lo = p_.bl[n_ + k], hi = p_.bu[n_ + k];
    if (lo == hi) {
      equality_sides_.push_back({nonlinear, index, 1.0, lo});
      continue;
    }
    if (has_lower(lo)) inequality_sides_.push_back({nonlinear, index, -1.0, lo});
    if (has_upper(hi)) inequality_sides_.push_back({nonlinear, index, 1.0, hi});
  }

  std::vector<double> lower(n_), upper(n_), x(n_);
  for (std::int32_t j = 0; j < n_; ++j) {
    lower[j] = has_lower(p_.bl[j]) ? p_.bl[j] : -HUGE_VAL;
    upper[j] = has_upper(p_.bu[j]) ? p_.bu[j] : HUGE_VAL;
    x[j] = std::clamp(out_.x[j], lower[j], upper[j]);
  }
  needc_.assign(std::max(ncnln_, 1), 1);
  for (Point* at : {&point_, &fresh_, &trial_}) {
    at->x.resize(n_);
    at->grad.resize(n_);
    at->c.resize(std::max(ncnln_, 1));
    at->cjac.resize(static_cast<std::size_t>(ldj_) * n_);
  }
  x_scratch_.resize(n_);
  x_step_.resize(n_);
  lincon_.resize(std::max(nclin, 1));
  istate_scratch_.resize(n_ + nclin + ncnln_);

  nlopt_result status = NLOPT_FAILURE;
  {
    std::unique_ptr<nlopt_opt_s, void (*)(nlopt_opt)> opt(nlopt_create(NLOPT_LD_SLSQP, n_),
                                                           nlopt_destroy);
    if (!opt) throw std::bad_alloc();
    opt_ = opt.get();
    nlopt_set_lower_bounds(opt_, lower.data());
    nlopt_set_upper_bounds(opt_, upper.data());
    nlopt_set_min_objective(opt_, objective, this);
    // NLopt's own feasibility test is kept tighter than the one the states
    // and inform use, so that a point it accepts is feasible there too.
    std::vector<double> tol_in, tol_eq;
    for (const Side& s : inequality_sides_) tol_in.push_back(0.1 * tolerance(s.bound));
    for (const Side& s : equality_sides_) tol_eq.push_back(0.1 * tolerance(s.bound));
    if (!inequality_sides_.empty())
      nlopt_add_inequality_mconstraint(opt_, static_cast<unsigned>(inequality_sides_.size()),
                                       inequalities, this, tol_in.data());
    if (!equality_sides_.empty())
      nlopt_add_equality_mconstraint(opt_, static_cast<unsigned>(equality_sides_.size()), equalities,
                                     this, tol_eq.data());
    // These stand for the published optimality tolerance (eps^0.8 on the
    // objective): tight enough to give x to 1e-6 on well-scaled problems.
    nlopt_set_ftol_rel(opt_, std::pow(eps_, 0.8));
    nlopt_set_xtol_rel(opt_, rteps_);
    // A guard only: the iteration limit stops the solve first.
    nlopt_set_maxeval(opt_, 40 * (limit_ + 1) * (n_ + 1));
    double minimum = 0;
    status = nlopt_optimize(opt_, x.data(), &minimum);
    opt_ = nullptr;
  }
  if (pending_) std::rethrow_exception(pending_);
  // Each listed iteration but the one the limit stopped at was counted on
  // at once; the last one listed is the count.
  if (listed_ && stop_ != Stop::kIterationLimit) --result_.iter;

  std::int32_t* istate = out_.istate;
  const bool stopped_by_caller = stop_ == Stop::kUserMode || stop_ == Stop::kNotANumber;
  if (!stopped_by_caller) {
    // The final point with its derivatives (a point NLopt returns was
    // normally the last one listed, and is then not evaluated again).
    if (!evaluate(x.data(), true, false) && pending_) std::rethrow_exception(pending_);
  }
  const Point& at = point_;
  if (at.valid) {
    std::copy(at.x.begin(), at.x.end(), out_.x);
    *out_.objf = at.f;
    std::copy(at.grad.begin(), at.grad.end(), out_.grad);
    for (std::int32_t i = 0; i < ncnln_; ++i) out_.cval[i] = at.c[i];
    if (ncnln_ > 0) std::copy(at.cjac.begin(), at.cjac.end(), out_.cjac);
    states(at.x.data(), at.c.data(), istate);
  } else {
    states(x.data(), nullptr, istate);
  }
  std::fill(out_.clamda, out_.clamda + n_ + nclin + ncnln_, 0.0);
  for (std::int32_t j = 0; j < n_; ++j) {
    for (std::int32_t i = 0; i < n_; ++i) out_.r[static_cast<std::size_t>(j) * p_.ldr + i] = i == j;
  }

  switch (stop_) {
    case Stop::kUserMode: result_.inform = user_mode_; return result_;
    case Stop::kNotANumber: result_.inform = 6; return result_;
    case Stop::kIterationLimit: result_.inform = 4; break;
    default: {
      bool linear_bad = false, nonlinear_bad = false;
      for (std::int32_t k = 0; k < n_ + nclin + ncnln_; ++k) {
        if (istate[k] < 0) (k < n_ + nclin ? linear_bad : nonlinear_bad) = true;
      }
      if (linear_bad) result_.inform = 2;
      else if (nonlinear_bad) result_.inform = 3;
      else if (status > 0) result_.inform = 0;
      else if (status == NLOPT_MAXEVAL_REACHED) result_.inform = 4;
      else result_.inform = 6;
    }
  }
  multipliers(istate);
  hessian_factor();
  if (user_mode_ < 0) result_.inform = user_mode_;  // set in the Hessian's calls
  if (pending_) std::rethrow_exception(pending_);
  return result_;
}

// ---- NLopt's callbacks ------------------------------------------------------

double Adapter::objective(unsigned, const double* x, double* grad, void* data) {
  auto* self = static_cast<Adapter*>(data);
  if (self->evaluate(x, grad != nullptr, true)) {
    if (grad != nullptr) std::copy(self->point_.grad.begin(), self->point_.grad.end(), grad);
    return self->point_.f;
  }
  if (grad != nullptr) std::fill(grad, grad + self->n_, 0.0);
  return 0;
}

void Adapter::inequalities(unsigned, double* result, unsigned, const double* x, double* grad,
                           void* data) {
  auto* self = static_cast<Adapter*>(data);
  self->constraints(self->inequality_sides_, result, x, grad);
}

void Adapter::equalities(unsigned, double* result, unsigned, const double* x, double* grad,
                         void* data) {
  auto* self = static_cast<Adapter*>(data);
  self->constraints(self->equality_sides_, result, x, grad);
}

void Adapter::constraints(const std::vector<Side>& sides, double* result, const double* x,
                          double* grad) {
  const std::size_t m = sides.size();
  if (!evaluate(x, grad != nullptr, true)) {
    std::fill(result, result + m, 0.0);
    if (grad != nullptr) std::fill(grad, grad + m * n_, 0.0);
    return;
  }
  for (std::size_t k = 0; k < m; ++k) {
    result[k] = sides[k].sign * (side_value(sides[k], x) - sides[k].bound);
    if (grad == nullptr) continue;
    for (std::int32_t j = 0; j < n_; ++j) grad[k * n_ + j] = sides[k].sign * side_derivative(sides[k], j);
  }
}

// ---- Evaluations ------------------------------------------------------------

void Adapter::stop(Stop why) {
  if (stop_ == Stop::kNone) stop_ = why;
  if (opt_ != nullptr) nlopt_force_stop(opt_);
}

// One call of each routine at X, derivatives preset to the unset value.
// False when the solve is to stop (a mode below 0, a NaN).
bool Adapter::call_user(const double* x, Point& at) {
  std::copy(x, x + n_, at.x.begin());
  std::fill(at.grad.begin(), at.grad.end(), unset_value());
  std::copy(x, x + n_, x_scratch_.begin());  // the routines may write their x
  std::int32_t n = n_, ncnln = ncnln_, ldj = ldj_;
  if (ncnln_ > 0) {
    std::fill(at.cjac.begin(), at.cjac.end(), unset_value());
    std::int32_t mode = 2;
    p_.confun(&mode, &ncnln, &n, &ldj, needc_.data(), x_scratch_.data(), at.c.data(), at.cjac.data(),
              &nstate_, p_.wsp);
    ++result_.constraint_calls;
    if (mode < 0) {
      user_mode_ = mode;
      stop(Stop::kUserMode);
      call_failed_ = true;
      return false;
    }
    std::copy(x, x + n_, x_scratch_.begin());
  }
  std::int32_t mode = 2;
  p_.objfun(&mode, &n, x_scratch_.data(), &at.f, at.grad.data(), &nstate_, p_.wsp);
  ++result_.objective_calls;
  nstate_ = 0;
  if (mode < 0) {
    user_mode_ = mode;
    stop(Stop::kUserMode);
    call_failed_ = true;
    return false;
  }
  bool nan = std::isnan(at.f);
  for (double g : at.grad) nan = nan || (std::isnan(g) && !is_unset(g));
  for (std::int32_t i = 0; i < ncnln_; ++i) {
    nan = nan || std::isnan(at.c[i]);
    for (std::int32_t j = 0; j < n_; ++j) {
      const double v = at.cjac[static_cast<std::size_t>(j) * ldj_ + i];
      nan = nan || (std::isnan(v) && !is_unset(v));
    }
  }
  if (nan) {
    stop(Stop::kNotANumber);
    call_failed_ = true;
    return false;
  }
  at.valid = true;
  at.listed = false;
  at.estimated = false;
  at.derivatives = std::none_of(at.grad.begin(), at.grad.end(), is_unset);
  for (std::int32_t j = 0; j < n_ && at.derivatives; ++j) {
    for (std::int32_t i = 0; i < ncnln_; ++i) {
      if (is_unset(at.cjac[static_cast<std::size_t>(j) * ldj_ + i])) at.derivatives = false;
    }
  }
  return true;
}

// The routines' values at X (with every derivative when DERIVATIVES), the
// iteration hook when MAJOR and the derivatives are asked for the first time
// there. False when the solve is to stop.
bool Adapter::evaluate(const double* x, bool derivatives, bool major) {
  if (stop_ != Stop::kNone) return false;
  try {
    const bool same = point_.valid && std::memcmp(point_.x.data(), x, sizeof(double) * n_) == 0;
    if (!same) {
      // The last good point stays when the routines stop the solve here.
      if (!call_user(x, fresh_)) return false;
      std::swap(point_, fresh_);
      if (!derivatives) ++minor_;
    }
    if (!derivatives) return true;
    if (!point_.derivatives) {
      // Forward differences for the entries left unset, one column at a
      // time, stepping inside the bounds.
      for (std::int32_t j = 0; j < n_; ++j) {
        bool wanted = is_unset(point_.grad[j]);
        for (std::int32_t i = 0; i < ncnln_; ++i) {
          wanted = wanted || is_unset(point_.cjac[static_cast<std::size_t>(j) * ldj_ + i]);
        }
        if (!wanted) continue;
        if (!difference(j)) return false;
      }
      point_.derivatives = true;
      point_.estimated = true;
    }
    if (major && !point_.listed) {
      point_.listed = true;
      major_iteration();
    }
    return stop_ == Stop::kNone;
  } catch (...) {
    if (!pending_) pending_ = std::current_exception();
    stop(Stop::kException);
    return false;
  }
}

// Estimates the unset derivatives of column J at the current point by a
// forward difference with a step of sqrt(eps) (1 + |x_j|), taken backward
// where the forward step would leave the upper bound.
bool Adapter::difference(std::int32_t j) {
  const double xj = point_.x[j];
  double h = rteps_ * (1 + std::fabs(xj));
  if (has_upper(p_.bu[j]) && xj + h > p_.bu[j]) h = -h;
  std::copy(point_.x.begin(), point_.x.end(), x_step_.begin());
  x_step_[j] = xj + h;
  h = x_step_[j] - xj;  // the step the arithmetic took
  if (!call_user(x_step_.data(), trial_)) return false;
  if (is_unset(point_.grad[j])) point_.grad[j] = (trial_.f - point_.f) / h;
  for (std::int32_t i = 0; i < ncnln_; ++i) {
    double& e = point_.cjac[static_cast<std::size_t>(j) * ldj_ + i];
    if (is_unset(e)) e = (trial_.c[i] - point_.c[i]) / h;
  }
  return true;
}

// The hook's listing of the point, the iteration limit, then the count and
// the interrupt poll (which may not return).
void Adapter::major_iteration() {
  for (std::int32_t i = 0; i < p_.nclin; ++i) lincon_[i] = linear_value(i, point_.x.data());
  states(point_.x.data(), point_.c.data(), istate_scratch_.data());
  if (hooks_.iteration != nullptr) {
    IterationPoint at{result_.iter, minor_, point_.f, point_.x.data(), istate_scratch_.data(),
                      lincon_.data(), point_.c.data()};
    hooks_.iteration(at, hooks_.context);
  }
  minor_ = 0;
  listed_ = true;
  if (result_.iter >= limit_) {
    stop(Stop::kIterationLimit);
    return;
  }
  ++result_.iter;
  if (hooks_.interrupt_poll != nullptr) hooks_.interrupt_poll(hooks_.context);
}

double Adapter::linear_value(std::int32_t i, const double* x) const {
  double v = 0;
  for (std::int32_t j = 0; j < n_; ++j) v += p_.a[static_cast<std::size_t>(j) * p_.lda + i] * x[j];
  return v;
}

double Adapter::side_value(const Side& s, const double* x) const {
  return s.nonlinear ? point_.c[s.index] : linear_value(s.index, x);
}

double Adapter::side_derivative(const Side& s, std::int32_t j) const {
  return s.nonlinear ? point_.cjac[static_cast<std::size_t>(j) * ldj_ + s.index]
                     : p_.a[static_cast<std::size_t>(j) * p_.lda + s.index];
}

// 0 strictly within, 1 at the lower bound, 2 at the upper, 3 an equality
// met, -2 below the lower and -1 above the upper beyond the tolerance.
// Nonlinear constraints without values (C null) count as within.
void Adapter::states(const double* x, const double* c, std::int32_t* istate) const {
  const std::int32_t total = n_ + p_.nclin + ncnln_;
  for (std::int32_t k = 0; k < total; ++k) {
    double v;
    if (k < n_) v = x[k];
    else if (k < n_ + p_.nclin) v = linear_value(k - n_, x);
    else if (c != nullptr) v = c[k - n_ - p_.nclin];
    else { istate[k] = 0; continue; }
    const double lo = p_.bl[k], hi = p_.bu[k];
    std::int32_t s = 0;
    if (has_lower(lo) && v < lo - tolerance(lo)) s = -2;
    else if (has_upper(hi) && v > hi + tolerance(hi)) s = -1;
    else if (lo == hi) s = 3;
    else if (has_lower(lo) && v <= lo + tolerance(lo)) s = 1;
    else if (has_upper(hi) && v >= hi - tolerance(hi)) s = 2;
    istate[k] = s;
  }
}

// ---- Multipliers and the Hessian factor ----------------------------------

// Least squares for grad = G lambda on the active set by Householder QR
// (columns that depend on earlier ones are left out with lambda 0); a
// multiplier of the wrong sign for its bound drops out and the rest is
// solved again.
void Adapter::multipliers(const std::int32_t* istate) {
  const Point& at = point_;
  if (!at.valid || !at.derivatives) return;
  const std::int32_t total = n_ + p_.nclin + ncnln_;
  std::vector<std::int32_t> active;
  for (std::int32_t k = 0; k < total; ++k) {
    if (istate[k] >= 1) active.push_back(k);
  }
  auto column = [&](std::int32_t k, std::int32_t j) {
    if (k < n_) return k == j ? 1.0 : 0.0;
    if (k < n_ + p_.nclin) return p_.a[static_cast<std::size_t>(j) * p_.lda + (k - n_)];
    return at.cjac[static_cast<std::size_t>(j) * ldj_ + (k - n_ - p_.nclin)];
  };
  std::vector<double> lambda(total, 0.0);
  while (!active.empty()) {
    const std::size_t m = active.size();
    std::vector<double> q(static_cast<std::size_t>(n_) * m), b(at.grad);
    for (std::size_t c = 0; c < m; ++c) {
      for (std::int32_t j = 0; j < n_; ++j) q[c * n_ + j] = column(active[c], j);
    }
    std::vector<bool> used(m, false);
    std::vector<std::size_t> pivot_row(m);
    std::int32_t row = 0;
    for (std::size_t c = 0; c < m && row < n_; ++c) {
      double* col = &q[c * n_];
      double full = 0, norm = 0;
      for (std::int32_t j = 0; j < n_; ++j) full += col[j] * col[j];
      for (std::int32_t j = row; j < n_; ++j) norm += col[j] * col[j];
      full = std::sqrt(full);
      norm = std::sqrt(norm);
      if (norm <= 1e3 * eps_ * full || norm == 0) continue;
      const double alpha = col[row] > 0 ? -norm : norm;
      std::vector<double> v(col + row, col + n_);
      v[0] -= alpha;
      double vv = 0;
      for (double e : v) vv += e * e;
      auto reflect = [&](double* y) {
        double s = 0;
        for (std::size_t i = 0; i < v.size(); ++i) s += v[i] * y[row + i];
        s = 2 * s / vv;
        for (std::size_t i = 0; i < v.size(); ++i) y[row + i] -= s * v[i];
      };
      for (std::size_t d = c; d < m; ++d) reflect(&q[d * n_]);
      reflect(b.data());
      used[c] = true;
      pivot_row[c] = static_cast<std::size_t>(row);
      ++row;
    }
    std::vector<double> sol(m, 0.0);
    for (std::size_t c = m; c-- > 0;) {
      if (!used[c]) continue;
      const std::size_t r = pivot_row[c];
      double s = b[r];
      for (std::size_t d = c + 1; d < m; ++d) {
        if (used[d]) s -= q[d * n_ + r] * sol[d];
      }
      sol[c] = s / q[c * n_ + r];
    }
    std::size_t worst = m;
    double worst_size = 0;
    for (std::size_t c = 0; c < m; ++c) {
      const std::int32_t state = istate[active[c]];
      const double wrong = state == 1 ? -sol[c] : state == 2 ? sol[c] : 0.0;
      if (wrong > worst_size) worst = c, worst_size = wrong;
    }
    if (worst == m) {
      for (std::size_t c = 0; c < m; ++c) lambda[active[c]] = sol[c];
      break;
    }
    active.erase(active.begin() + static_cast<std::ptrdiff_t>(worst));
  }
  std::copy(lambda.begin(), lambda.end(), out_.clamda);
}

// The Lagrangian f - sum lambda_i c_i over the nonlinear constraints.
bool Adapter::lagrangian_at(const std::vector<double>& x, double& value) {
  if (!call_user(x.data(), trial_)) return false;
  value = trial_.f;
  for (std::int32_t i = 0; i < ncnln_; ++i) value -= out_.clamda[n_ + p_.nclin + i] * trial_.c[i];
  return true;
}

bool Adapter::lagrangian_gradient_at(const std::vector<double>& x, std::vector<double>& g) {
  if (!call_user(x.data(), trial_)) return false;
  for (std::int32_t j = 0; j < n_; ++j) {
    double v = trial_.grad[j];
    for (std::int32_t i = 0; i < ncnln_; ++i) {
      v -= out_.clamda[n_ + p_.nclin + i] * trial_.cjac[static_cast<std::size_t>(j) * ldj_ + i];
    }
    g[j] = v;
  }
  return trial_.derivatives;
}

// r: the upper Cholesky factor of a difference Hessian of the Lagrangian at
// the final point, shifted by a multiple of the identity until it is
// positive definite. Differences of gradients when the routines give every
// derivative, of values otherwise (differences of estimated gradients would
// be mostly rounding).
void Adapter::hessian_factor() {
  if (!point_.valid || !point_.derivatives) return;
  const std::size_t n = static_cast<std::size_t>(n_);
  std::vector<double> h(n * n, 0.0), x(point_.x), g0(n), g1(n);
  const double by_gradient_step = std::cbrt(eps_), by_value_step = std::sqrt(rteps_);
  auto step = [&](std::size_t j, double size) {
    double s = size * (1 + std::fabs(x[j]));
    if (has_upper(p_.bu[j]) && x[j] + 2 * s > p_.bu[j]) s = -s;
    return s;
  };
  bool by_gradients = !point_.estimated;
  if (by_gradients) {
    for (std::size_t j = 0; j < n; ++j) {
      double v = point_.grad[j];
      for (std::int32_t i = 0; i < ncnln_; ++i) {
        v -= out_.clamda[n_ + p_.nclin + i] * point_.cjac[j * ldj_ + i];
      }
      g0[j] = v;
    }
    std::vector<double> xt(x);
    for (std::size_t j = 0; j < n && by_gradients; ++j) {
      xt[j] = x[j] + step(j, by_gradient_step);
      const bool complete = lagrangian_gradient_at(xt, g1);
      if (call_failed_) return;
      if (!complete) by_gradients = false;
      for (std::size_t i = 0; i < n; ++i) h[j * n + i] = (g1[i] - g0[i]) / (xt[j] - x[j]);
      xt[j] = x[j];
    }
  }
  if (!by_gradients) {
    double l0 = 0;
    if (!lagrangian_at(x, l0)) return;
    std::vector<double> s(n), l1(n);
    for (std::size_t j = 0; j < n; ++j) {
      std::vector<double> xt(x);
      xt[j] += step(j, by_value_step);
      s[j] = xt[j] - x[j];
      if (!lagrangian_at(xt, l1[j])) return;
      xt[j] += s[j];
      double l2 = 0;
      if (!lagrangian_at(xt, l2)) return;
      h[j * n + j] = (l2 - 2 * l1[j] + l0) / (s[j] * s[j]);
    }
    for (std::size_t j = 0; j < n; ++j) {
      for (std::size_t i = 0; i < j; ++i) {
        std::vector<double> xt(x);
        xt[i] += s[i];
        xt[j] += s[j];
        double l11 = 0;
        if (!lagrangian_at(xt, l11)) return;
        h[j * n + i] = h[i * n + j] = (l11 - l1[i] - l1[j] + l0) / (s[i] * s[j]);
      }
    }
  }
  double largest = 0;
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < j; ++i) h[j * n + i] = h[i * n + j] = 0.5 * (h[j * n + i] + h[i * n + j]);
    largest = std::max(largest, std::fabs(h[j * n + j]));
  }
  for (double v : h) {
    if (!std::isfinite(v)) return;  // the identity stays
  }
  std::vector<double> u(n * n);
  double shift = 0;
  for (int attempt = 0; attempt < 60; ++attempt) {
    bool ok = true;
    std::fill(u.begin(), u.end(), 0.0);
    for (std::size_t j = 0; j < n && ok; ++j) {
      for (std::size_t i = 0; i <= j; ++i) {
        double s = h[j * n + i] + (i == j ? shift : 0.0);
        for (std::size_t k = 0; k < i; ++k) s -= u[i * n + k] * u[j * n + k];
        if (i < j) {
          u[j * n + i] = s / u[i * n + i];
        } else if (s > eps_ * std::max(largest, 1.0)) {
          u[j * n + j] = std::sqrt(s);
        } else {
          ok = false;
        }
      }
    }
    if (ok) {
      for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t i = 0; i < n; ++i) out_.r[j * p_.ldr + i] = i <= j ? u[j * n + i] : 0.0;
      }
      return;
    }
    shift = shift == 0 ? rteps_ * std::max(largest, 1.0) : 10 * shift;
  }
}

}  // namespace

int first_bad_input(const Problem& problem) { return first_bad_input_of(problem); }

Result solve(const Problem& problem, const Outputs& out, const Hooks& hooks) {
  if (first_bad_input_of(problem) != 0) {
    Result bad;
    bad.inform = 9;
    return bad;
  }
  Adapter adapter(problem, out, hooks);
  return adapter.run();
}

}  // namespace zevo::npsol
