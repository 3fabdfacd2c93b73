// SEAM (numlib-packed-sweep-and-solves): the sweep of a full rectangular
// matrix that the sweep operator's family provides behind LSWEEP, here only
// so that the full-storage sweep of the stepwise drivers builds on it. Replaced by sweep_full of that family's sweep.h, which has this name
// and signature: delete these two files and include sweep.h instead.
#ifndef ZEVO_STATS_REGRESSION_SEAMS_H
#define ZEVO_STATS_REGRESSION_SEAMS_H

#include <cstdint>

namespace zevo::stats {

// SEAM. Sweeps pivot k of the m x n matrix a (leading dimension lda);
// returns 0, 1 (m or n <= 0, or lda < m) or 2 (k outside 1..min(m, n)). A
// zero pivot zeroes row and column k.
int32_t sweep_full(int32_t lda, double* a, int32_t m, int32_t n, int32_t k);

}  // namespace zevo::stats

#endif
