// The sweep operator: on a symmetric matrix held as a packed triangle with
// the set of its swept pivots, the entering tolerance of a pivot, on a
// rectangular matrix in full storage, and the symmetric sweep of the lower
// triangle of a full matrix, forward or backward.
#ifndef ZEVO_STATS_SWEEP_H
#define ZEVO_STATS_SWEEP_H

#include <cstdint>

namespace zevo::stats {

// Sweeps pivot k of the packed triangle a of order n and toggles member k
// of swept. An index outside 1..n, or a zero pivot that is swept, ends the
// job by assertion with nothing changed; a zero pivot not swept zeroes the
// pivot's row and column and leaves the set as it is.
void sweep_packed(int32_t n, double* a, int32_t k, int32_t* swept);

// The tolerance of entering pivot k (not swept) given the diagonal d of the
// matrix before any sweep; 0 when d(k) or the pivot is not positive.
double entering_tolerance(const double* a, const double* d, const int32_t* swept, int32_t k);

// Sweeps pivot k of the m x n matrix a; returns 0, 1 (m or n <= 0, or
// lda < m) or 2 (k outside 1..min(m, n)).
int32_t sweep_full(int32_t lda, double* a, int32_t m, int32_t n, int32_t k);

// The symmetric sweep of pivot k of the lower triangle of the n x n matrix
// a with direction s (1 forward, -1 backward); polls for an interrupt with
// work before each column of the update. k outside 1..n or a zero pivot
// returns with a unchanged.
void sweep_symmetric_lower(double* a, int32_t n, int32_t k, float s, int32_t* work);

}  // namespace zevo::stats

#endif
