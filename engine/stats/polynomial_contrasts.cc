// The contrast types that need computing: orthonormal polynomials over the
// levels placed on a metric, by the three-term recurrence for orthogonal
// polynomials with equal weights, and the basis form of special contrasts,
// a' (a a')^-1 on the reference BLAS products and the symmetric inverse,
// with entries within rounding of 0 or of a whole number made exact.
#include <cmath>
#include <cstddef>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/numeric_helpers.h"
#include "engine/stats/column_major.h"
#include "engine/stats/contrasts.h"
#include "zevo/linear_algebra.h"

namespace zevo::stats {

void write_polynomial_contrast(int32_t lda, double* a, int32_t k, const double* metric,
                               double* work, bool trans, bool ones, int32_t onemode) {
  if (k <= 1 || lda <= 0) return;
  const ColumnMajor<double> am(a, lda);
  // Vector v (from 1, the ones vector first when there is one) at level l.
  auto element = [&](int32_t v, int32_t l) -> double& { return trans ? am(l, v) : am(v, l); };
  const int32_t first = ones ? 2 : 1;
  const int32_t vectors = ones ? k : k - 1;

  double lo = metric[0], hi = metric[0];
  for (int32_t l = 1; l < k; ++l) {
    if (metric[l] < lo) lo = metric[l];
    if (metric[l] > hi) hi = metric[l];
  }
  const double scale = 2.0 / (hi - lo), mid = (hi + lo) * 0.5;
  double* t = work;
  double* previous = work + k;  // p(d - 1), then p(d + 1) in its place
  double* current = work + 2 * static_cast<std::ptrdiff_t>(k);  // p(d)
  double mean = 0.0;
  for (int32_t l = 0; l < k; ++l) {
    t[l] = (metric[l] - mid) * scale;
    mean += t[l];
  }
  mean /= k;
  if (ones)
    for (int32_t l = 1; l <= k; ++l) element(1, l) = 1.0;

  double previous_squares = k;  // the sum of p0^2, p0 = 1
  for (int32_t l = 0; l < k; ++l) {
    previous[l] = 1.0;
    current[l] = t[l] - mean;
    element(first, l + 1) = current[l];
  }
  for (int32_t d = 1; d <= k - 2; ++d) {
    double squares = 0.0, weighted = 0.0;
    for (int32_t l = 0; l < k; ++l) {
      const double p2 = current[l] * current[l];
      squares += p2;
      weighted += t[l] * p2;
    }
    const double alpha = weighted / squares, beta = squares / previous_squares;
    for (int32_t l = 0; l < k; ++l) {
      previous[l] = (t[l] - alpha) * current[l] - beta * previous[l];
      element(first + d, l + 1) = previous[l];
    }
    double* swap = previous;
    previous = current;
    current = swap;
    previous_squares = squares;
  }

  const int32_t stride = trans ? 1 : lda;
  for (int32_t v = 1; v <= vectors; ++v) {
    double* start = &element(v, 1);
    const double length = std::sqrt(DDOT(&k, start, &stride, start, &stride));
    for (int32_t l = 1; l <= k; ++l) element(v, l) = element(v, l) / length;
  }
  if (ones && onemode == 1)
    for (int32_t l = 1; l <= k; ++l) element(1, l) = 1.0;
}

int32_t special_contrast_basis(int32_t lda, const double* a, int32_t k, int32_t ldb, double* b,
                               double* work, int32_t* iwork) {
  if (k <= 1 || lda <= 0 || ldb <= 0) return 0;
  int32_t vectors = k - 1;
  // g := a a', then its inverse in place.
  YMULT2(a, &lda, &vectors, &k, a, &lda, &vectors, work, &vectors);
  const int32_t inverse_only = 1;
  int32_t info = 0;
  double det[2];
  int32_t inert[3];
  double* scratch = work + static_cast<std::ptrdiff_t>(vectors) * vectors;
  YSIINV(work, &vectors, &vectors, &inverse_only, &info, det, inert, iwork, scratch);
  if (info != 0) return 1;
  YMULT1(a, &lda, &vectors, &k, work, &vectors, &vectors, b, &ldb);

  const double tau = CMNMCH.EPS * k;
  const double factor = k;
  const ColumnMajor<double> bm(b, ldb);
  for (int32_t i = 1; i <= vectors; ++i)
    for (int32_t l = 1; l <= k; ++l) {
      const double v = bm(l, i);
      if (std::fabs(v) <= tau)
        bm(l, i) = 0.0;
      else if (kernel::whole_within(v, factor))
        bm(l, i) = std::round(v);  // halves away from zero
    }
  return 0;
}

}  // namespace zevo::stats
