// Regression by sweeping: the sweep of one pivot of a full square matrix and
// the four drivers that enter the independent variables of a correlation
// matrix (dependent variable at 1) one sweep at a time, each with its own
// rule for the next variable and the same two tolerance tests. The fit's
// statistics are then read from the swept matrix (regression_fit.h).
#ifndef ZEVO_STATS_STEPWISE_ENTRY_H
#define ZEVO_STATS_STEPWISE_ENTRY_H

#include <cstdint>

namespace zevo::stats {

// Sweeps pivot k of the n x n matrix a (leading dimension n) by the
// rectangular sweep; a zero or NaN pivot, or k outside 1..n, leaves a as it
// was (YGESWP).
void sweep_square(double* a, int32_t k, int32_t n);

// The outcome of an entry sequence: nin variables entered, status ierr.
struct EntryResult {
  int32_t entered;
  int32_t status;
};

// How the next variable is chosen.
enum class EntryRule {
  kLargestReduction,  // YNRREB
  kForward,           // YNRREF: the largest reduction within the entry significance pin
  kAll,               // YNRREG: every admissible variable, largest tolerance first
};

// Runs the sequence on the m x m matrix a; ineq gets the m in-equation flags.
EntryResult enter_variables(EntryRule rule, double* a, int32_t* ineq, int32_t m, bool constant,
                            double tol, double ncase, float pin);

// Sweeps the m x m matrix without a dependent variable on every admissible
// variable, largest pivot first (YNRREI).
EntryResult enter_all_pivots(double* a, int32_t* ineq, int32_t m, double tol);

}  // namespace zevo::stats

#endif
