// The full-storage sweep and the stepwise drivers. Each step first decides
// whether the sequence ends (degrees of freedom, perfect fit, all entered, in
// that order, the later test overwriting the earlier), then scans the
// candidates upwards; a step either enters one variable or returns, so a
// sequence ends after at most m steps.
#include "engine/stats/stepwise_entry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/stats/column_major.h"
#include "engine/stats/sweep.h"
#include "zevo/distributions.h"

namespace zevo::stats {

namespace {

constexpr int32_t kGoingOn = 99;
constexpr double kPerfectFit = 1e-30;
constexpr double kSmallestResidual = 1e-8;

// trunc(ncase + 0.5) as a 32-bit count, saturating (NaN counts none).
int32_t whole_cases(double ncase) {
  const double rounded = std::trunc(ncase + 0.5);
  if (!(rounded > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (rounded >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(rounded);
}

// Test T1 with its bound. A pivot that is not positive never passes, so no
// tolerance below or at 0 lets a zero pivot divide the tests that follow.
bool own_tolerance_passes(const ColumnMajor<double>& am, int32_t k, double bound) {
  const double pivot = am(k, k);
  return pivot >= bound && pivot > 0.0;
}

// Test T2: no variable already entered (variable 1 aside) would have its
// inverse's diagonal element beyond 1 / tol once k entered.
bool entered_tolerances_pass(const ColumnMajor<double>& am, const int32_t* ineq, int32_t m,
                             int32_t k, double tol) {
  double largest = 0.0;
  const double pivot = am(k, k);
  for (int32_t i = 2; i <= m; ++i)
    if (ineq[i - 1] == 1) largest = std::max(largest, am(i, i) - am(i, k) * am(k, i) / pivot);
  return !(tol * largest > 1.0);
}

}  // namespace

void sweep_square(double* a, int32_t k, int32_t n) {
  if (n <= 0 || k < 1 || k > n) return;
  const double w = a[(static_cast<std::ptrdiff_t>(k) - 1) * n + (k - 1)];
  // A zero pivot (or a NaN, which compares as one here) leaves a as it was;
  // any other is the rectangular sweep's.
  if (w == 0.0 || std::isnan(w)) return;
  sweep_full(n, a, n, n, k);
}

EntryResult enter_variables(EntryRule rule, double* a, int32_t* ineq, int32_t m, bool constant,
                            double tol, double ncase, float pin) {
  EntryResult result{0, 0};
  if (m <= 0) return result;
  const ColumnMajor<double> am(a, m);
  std::fill(ineq, ineq + m, 0);
  int64_t df = whole_cases(ncase);
  if (constant) --df;
  for (;;) {
    int32_t status = kGoingOn;
    if (df < 1) status = 3;
    if (am(1, 1) <= kPerfectFit) status = 1;
    if (result.entered == m - 1) status = 0;
    if (status < kGoingOn) {
      result.status = status;
      return result;
    }
    int32_t chosen = 0;
    double best = rule == EntryRule::kAll ? tol : 0.0;
    if (rule == EntryRule::kForward) status = 0;
    for (int32_t k = 2; k <= m; ++k) {
      if (ineq[k - 1] != 0) continue;
      if (rule == EntryRule::kForward)
        status = std::max(status, 4);
      else
        status = 4;
      const double bound = rule == EntryRule::kAll ? best : tol;
      if (!own_tolerance_passes(am, k, bound) || !entered_tolerances_pass(am, ineq, m, k, tol))
        continue;
      if (rule == EntryRule::kAll) {
        chosen = k;
        best = am(k, k);
        continue;
      }
      if (rule == EntryRule::kForward) status = 5;
      const double gain = am(k, 1) * am(1, k) / am(k, k);
      if (!(gain > best)) continue;
      best = gain;
      if (rule == EntryRule::kLargestReduction) {
        chosen = k;
        continue;
      }
      const double rss = std::max(am(1, 1) - gain, kSmallestResidual);
      const double df_after = static_cast<double>(df - 1);
      const double t = std::sqrt(df_after * gain / rss);
      if (SIGT(&t, &df_after) <= pin) chosen = k;
    }
    if (chosen == 0) {
      result.status = status;
      return result;
    }
    sweep_square(a, chosen, m);
    am(1, 1) = std::max(am(1, 1), 0.0);
    --df;
    ++result.entered;
    ineq[chosen - 1] = 1;
  }
}

EntryResult enter_all_pivots(double* a, int32_t* ineq, int32_t m, double tol) {
  EntryResult result{0, 0};
  if (m <= 0) return result;
  const ColumnMajor<double> am(a, m);
  std::fill(ineq, ineq + m, 0);
  for (;;) {
    if (result.entered == m) {
      result.status = 0;
      return result;
    }
    int32_t chosen = 0;
    double best = tol;
    for (int32_t k = 1; k <= m; ++k) {
      if (ineq[k - 1] != 0) continue;
      result.status = 4;
      if (own_tolerance_passes(am, k, best) && entered_tolerances_pass(am, ineq, m, k, tol)) {
        chosen = k;
        best = am(k, k);
      }
    }
    if (chosen == 0) return result;
    sweep_square(a, chosen, m);
    ++result.entered;
    ineq[chosen - 1] = 1;
  }
}

}  // namespace zevo::stats
