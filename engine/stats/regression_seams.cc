// SEAM (numlib-packed-sweep-and-solves): a plain, correct full-storage sweep
// standing in for the sweep operator's family; see regression_seams.h.
#include "engine/stats/regression_seams.h"

#include "engine/stats/column_major.h"

namespace zevo::stats {

int32_t sweep_full(int32_t lda, double* a, int32_t m, int32_t n, int32_t k) {
  if (m <= 0 || n <= 0 || lda < m) return 1;
  if (k < 1 || k > m || k > n) return 2;
  const ColumnMajor<double> x(a, lda);
  const double d = x(k, k);
  if (d == 0.0) {
    for (int32_t i = 1; i <= m; ++i) x(i, k) = 0.0;
    for (int32_t j = 1; j <= n; ++j) x(k, j) = 0.0;
    return 0;
  }
  for (int32_t j = 1; j <= n; ++j) {
    if (j == k) continue;
    const double akj = x(k, j);
    for (int32_t i = 1; i <= m; ++i)
      if (i != k) x(i, j) = (x(i, j) * d - x(i, k) * akj) / d;
  }
  for (int32_t i = 1; i <= m; ++i) x(i, k) = -(x(i, k) / d);
  for (int32_t j = 1; j <= n; ++j) x(k, j) = x(k, j) / d;
  x(k, k) = 1.0 / d;
  return 0;
}

}  // namespace zevo::stats
