// The sweep operator in its three storage forms. The packed sweep keeps a
// symmetric matrix that is no longer symmetric once some pivots are swept:
// the triangle holds the lower triangle M(j, i) and the mirror element is
// the stored one times s(i) s(j), s(t) = -1 for a swept t. Every updated
// element is (a d - x b) r with r = 1/d, the order the callers' results
// were established with.
#include "engine/stats/sweep.h"

#include <cstddef>
#include <string_view>

#include "engine/kernel/error_report.h"
#include "engine/stats/column_major.h"
#include "engine/stats/level1.h"
#include "engine/stats/packed_triangles.h"
#include "zevo/session.h"
#include "zevo/text.h"
#include "zevo/workspace.h"

namespace zevo::stats {
namespace {

// The condition of the swept zero pivot as the assertion reports it, blank
// at each end (too long for a line of 80, so the listing leaves it out).
constexpr std::string_view kSweptZeroPivot =
    " (akk .ne. 0D0) .or. (.not. btest(xswept(ishft(k+63,-5)),iand(k+31,31))) ";
static_assert(kSweptZeroPivot.size() == 73);
constexpr std::string_view kPivotNotSwept = ".not.btest(xswept(ishft(k+63,-5)),iand(k+31,31))";

double sign_of(const int32_t* swept, int32_t t) { return is_member(swept, t) ? -1.0 : 1.0; }

}  // namespace

void sweep_packed(int32_t n, double* a, int32_t k, int32_t* swept) {
  // The assertion returns only under a test hook; nothing is changed then.
  if (k < 1) return kernel::assertion_failed("LTRSWP", "k .ge. 1");
  if (k > n) return kernel::assertion_failed("LTRSWP", "k .le. n");
  double* const column_k = a + packed_offset(1, k);
  const std::ptrdiff_t kk = packed_offset(k, k);
  const double d = a[kk];
  const bool k_swept = is_member(swept, k);
  if (d == 0.0 && k_swept) return kernel::assertion_failed("LTRSWP", kSweptZeroPivot);
  const double sk = k_swept ? -1.0 : 1.0;

  if (d == 0.0) {
    // A dependent pivot: its row and column become 0 and it stays unswept.
    LRZERO(column_k, &k);
    row_fill(n - k + 1, 0.0, a + kk, k);
    return;
  }

  const double r = 1.0 / d;
  // Columns before k: b pairs column i with column k; x runs down column k.
  for (int32_t i = 1; i < k; ++i) {
    double* const column_i = a + packed_offset(1, i);
    const double b = column_k[i - 1] * sign_of(swept, i) * sk;
    for (int32_t j = 0; j < i; ++j) column_i[j] = (column_i[j] * d - column_k[j] * b) * r;
  }
  // Columns after k: rows above k pair with column k, rows below k with
  // row k, which is reached with the growing stride.
  std::ptrdiff_t row_k_at_i = kk + k;  // (k, k + 1)
  for (int32_t i = k + 1; i <= n; ++i, row_k_at_i += i - 1) {
    double* const column_i = a + packed_offset(1, i);
    double b = a[row_k_at_i];
    for (int32_t j = 0; j < k - 1; ++j) column_i[j] = (column_i[j] * d - column_k[j] * b) * r;
    b = sk * b;
    std::ptrdiff_t row_k_at_j = kk + k;  // (k, j) for j = k + 1 ..
    for (int32_t j = k + 1; j <= i; ++j) {
      const double x = a[row_k_at_j] * sign_of(swept, j);
      column_i[j - 1] = (column_i[j - 1] * d - x * b) * r;
      row_k_at_j += j;
    }
  }
  row_scale(n - k, -r, a + kk + k, k + 1);
  own_scal(k - 1, r, column_k, 1);
  a[kk] = r;
  int32_t member = k;
  uint8_t on = k_swept ? 0 : 1;
  XSTSET(swept, &member, &on);
}

double entering_tolerance(const double* a, const double* d, const int32_t* swept, int32_t k) {
  const int32_t ncols = XSTLEN(const_cast<int32_t*>(swept));
  if (k < 1) {
    kernel::assertion_failed("LTRTOL", "k .ge. 1");
    return 0.0;
  }
  if (k > ncols) {
    kernel::assertion_failed("LTRTOL", "k .le. ncols");
    return 0.0;
  }
  if (is_member(swept, k)) {
    kernel::assertion_failed("LTRTOL", kPivotNotSwept);
    return 0.0;
  }
  const double akk = a[packed_offset(k, k)];
  if (!(d[k - 1] > 0.0 && akk > 0.0)) return 0.0;
  double t = akk / d[k - 1];
  for (int32_t j = 1; j <= ncols; ++j) {
    if (!is_member(swept, j)) continue;
    const double x = j < k ? a[packed_offset(j, k)] : a[packed_offset(k, j)];
    const double y = (a[packed_offset(j, j)] + x * x / akk) * d[j - 1];
    if (y != 0.0 && 1.0 / y < t) t = 1.0 / y;
  }
  return t;
}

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

void sweep_symmetric_lower(double* a, int32_t n, int32_t k, float s, int32_t* work) {
  if (n <= 0 || k < 1 || k > n) return;
  const ColumnMajor<double> x(a, n);
  const double p = x(k, k);
  // A zero pivot (or a NaN, which no sweep can use) leaves a as it is.
  if (!(p != 0.0)) return;
  x(k, k) = -1.0 / p;
  if (n == 1) return;
  const double minus_p = -p;
  const double sp = static_cast<double>(s) * p;
  for (int32_t i = 1; i < k; ++i) {
    ATNJMP(work);
    const double q = x(k, i);
    for (int32_t j = i; j < k; ++j) x(j, i) = x(j, i) + x(k, j) * q / minus_p;
  }
  if (k != n) {
    for (int32_t i = 1; i < k; ++i) {
      ATNJMP(work);
      const double q = x(k, i);
      for (int32_t j = k + 1; j <= n; ++j) x(j, i) = x(j, i) + x(j, k) * q / minus_p;
    }
  }
  for (int32_t i = k + 1; i <= n; ++i) {
    ATNJMP(work);
    const double q = x(i, k);
    for (int32_t j = i; j <= n; ++j) x(j, i) = x(j, i) + x(j, k) * q / minus_p;
    x(i, k) = q / sp;
  }
  for (int32_t i = 1; i < k; ++i) x(k, i) = x(k, i) / sp;
}

}  // namespace zevo::stats
