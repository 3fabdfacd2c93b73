// A least-squares factor built one weighted case at a time without forming
// a cross-product matrix: square-root-free Givens rotations into a scaled
// packed upper triangle (d, t) with its dependent rows, the scaling taken
// out afterwards, and the coefficients of the last column on the others.
#ifndef ZEVO_STATS_ROW_UPDATES_H
#define ZEVO_STATS_ROW_UPDATES_H

#include <cstdint>

namespace zevo::stats {

// Adds the case (x, y) with weight wt to the factor: t of order n, d its n
// row scales, rr the n x m dependent rows (leading dimension n). x and y
// are used up.
void add_weighted_row(int32_t n, double wt, double* x, double* y, int32_t m, double* d, double* t,
                      double* rr);

// Row i of t and of b times sqrt(d(i)) with the sign of t(i, i).
void unscale_factor(int32_t n, int32_t m, const double* d, double* t, double* b);

// x(1..m) := 0, x(n) := -1, then the back substitution for x(1..n - 1);
// n <= 0 writes nothing.
void last_column_coefficients(const double* t, double* x, int32_t n, int32_t m);

}  // namespace zevo::stats

#endif
