// Sub-matrix extraction. Every routine but the rank-one pass of
// extract_about_zero copies double values bit for bit; none checks the row
// and column numbers against the caller's orders.
#include "engine/stats/submatrices.h"

#include <utility>

#include "engine/blocks/kernel_blocks.h"
#include "engine/stats/column_major.h"
#include "engine/stats/strict_packed.h"

namespace zevo::stats {

namespace {

// The off-diagonal element (p, q), p != q, of a strict packed triangle.
double strict_element(const double* packed, int32_t n, bool row_layout, int32_t p, int32_t q) {
  // Both layouts number only pairs with p < q, and by symmetry the swapped pair names the same
  // element. For order 4, the pair (4, 1) becomes (1, 4), which is position 4 by columns but 3 by
  // rows; the final -1 turns that into a C index.
  if (p > q) std::swap(p, q);
  return packed[(row_layout ? strict_row_position(n, p, q) : strict_column_position(p, q)) - 1];
}

}  // namespace

void extract_listed(const double* a, int32_t lda, double* b, int32_t ldb, int32_t nr,
                    const int32_t* rows, int32_t nc, const int32_t* cols) {
  if (nr < 1 || nc < 1) return;
  const ColumnMajor<const double> am(a, lda);
  const ColumnMajor<double> bm(b, ldb);
  // Either list may repeat or reorder numbers. Elements are written while a is still being read,
  // so b must not overlap the elements yet to be copied.
  for (int32_t j = 1; j <= nc; ++j)
    for (int32_t i = 1; i <= nr; ++i) bm(i, j) = am(rows[i - 1], cols[j - 1]);
}

void extract_block(int32_t lda, const double* a, int32_t row0, int32_t col0, int32_t nr,
                   int32_t nc, int32_t ldb, double* b) {
  // A bad argument or an empty block leaves b untouched, with no status to tell the caller.
  if (lda <= 0 || ldb <= 0 || row0 <= 0 || col0 <= 0 || nr <= 0 || nc <= 0) return;
  const ColumnMajor<const double> am(a, lda);
  const ColumnMajor<double> bm(b, ldb);
  for (int32_t j = 1; j <= nc; ++j)
    for (int32_t i = 1; i <= nr; ++i) bm(i, j) = am(row0 + i - 1, col0 + j - 1);
}

double block_sum(int32_t lda, const double* a, int32_t row0, int32_t col0, int32_t nr,
                 int32_t nc) {
  if (lda <= 0 || row0 <= 0 || col0 <= 0 || nr <= 0 || nc <= 0) return 0.0;
  const ColumnMajor<const double> am(a, lda);
  double s = 0.0;
  // The order of addition is fixed because it decides how the sum rounds.
  for (int32_t j = 1; j <= nc; ++j)
    for (int32_t i = 1; i <= nr; ++i) s = am(row0 + i - 1, col0 + j - 1) + s;
  return s;
}

void extract_strict_packed(int32_t n, const double* diag, const double* packed, int32_t m,
                           const int32_t* rows, int32_t k, const int32_t* cols, bool row_layout,
                           bool unit_diagonal, double* b) {
  if (m < 1 || k < 1) return;
  const ColumnMajor<double> bm(b, m);
  for (int32_t j = 1; j <= k; ++j)
    for (int32_t i = 1; i <= m; ++i) {
      const int32_t p = rows[i - 1], q = cols[j - 1];
      // Equal numbers must not reach the packed lookup: in the column layout (3, 3) would give
      // position 4, which belongs to (1, 4). With unit_diagonal set, diag is never read.
      if (p == q)
        bm(i, j) = unit_diagonal ? 1.0 : diag[p - 1];
      else
        bm(i, j) = strict_element(packed, n, row_layout, p, q);
    }
}

void extract_about_zero(const double* x, const double* diag, const double* packed, double w,
                        int32_t n, const int32_t* idx, int32_t ldb, double* b) {
  if (n <= 0) return;
  const ColumnMajor<double> bm(b, ldb);
  if (w == 0.0) {
    // No total weight: the correction is undefined, and so is every element.
    const double sysmis = CMNGLB.SYSMIS;
    for (int32_t j = 1; j <= n; ++j)
      for (int32_t i = 1; i <= n; ++i) bm(i, j) = sysmis;
    return;
  }
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) {
      const int32_t p = idx[i - 1], q = idx[j - 1];
      // The order is passed as 0 because the column layout's position does not depend on it.
      bm(i, j) = p == q ? diag[p - 1] : strict_element(packed, 0, false, p, q);
    }
  // This pass adds the rank-one term to the copied elements. With x values 6 (row) and 4 (column),
  // w = 2 and a copied 1, t is 3 and the element becomes 4 * 3 + 1 = 13.
  for (int32_t i = 1; i <= n; ++i) {
    const double t = x[idx[i - 1] - 1] / w;
    for (int32_t j = 1; j <= n; ++j) bm(i, j) = x[idx[j - 1] - 1] * t + bm(i, j);
  }
}

void set_all(double* x, int32_t n, double value) {
  for (int32_t i = 0; i < n; ++i) x[i] = value;
}

void reverse(int32_t n, double* x) {
  if (n <= 1) return;
  // Stopping at n / 2 keeps pairs from being swapped back; for n = 5 two pairs change and the
  // middle element stays.
  for (int32_t i = 0; i < n / 2; ++i) std::swap(x[i], x[n - 1 - i]);
}

}  // namespace zevo::stats
