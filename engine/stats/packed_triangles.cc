// The row walkers and sub-triangle extraction of packed triangles: one loop
// each, the position advancing by one addition per element so that no
// index is recomputed from the packing formula.
#include "engine/stats/packed_triangles.h"

#include <algorithm>

#include "zevo/workspace.h"

namespace zevo::stats {

void row_axpy(int32_t n, double da, const double* dx, int32_t incx, double* dy, int32_t incy) {
  std::ptrdiff_t px = 0;
  std::ptrdiff_t py = 0;
  for (int32_t i = 0; i < n; ++i) {
    // The product is formed first, then added; a zero factor is no shortcut.
    dy[py] = dx[px] * da + dy[py];
    px += incx + i;
    py += incy + i;
  }
}

void row_fill(int32_t n, double value, double* dx, int32_t inc) {
  std::ptrdiff_t p = 0;
  for (int32_t i = 0; i < n; ++i) {
    dx[p] = value;
    p += inc + i;
  }
}

double row_dot(int32_t n, const double* dx, int32_t incx, const double* dy, int32_t incy) {
  double sum = 0.0;
  std::ptrdiff_t px = 0;
  std::ptrdiff_t py = 0;
  for (int32_t i = 0; i < n; ++i) {
    sum = sum + dx[px] * dy[py];
    px += incx + i;
    py += incy + i;
  }
  return sum;
}

void row_scale(int32_t n, double da, double* dx, int32_t inc) {
  // Every factor multiplies, 0 included: an infinite or NaN element gives a
  // NaN, as the contract of the walkers has it.
  std::ptrdiff_t p = 0;
  for (int32_t i = 0; i < n; ++i) {
    dx[p] = da * dx[p];
    p += inc + i;
  }
}

int32_t extract_members(const double* x, const int32_t* set, int32_t first, int32_t last,
                        double* y) {
  const int32_t l = std::min(last, XSTLEN(const_cast<int32_t*>(set)));
  int32_t m = 0;
  // Positions below 1 are no members: the walk starts at 1 at the earliest.
  for (int32_t i = std::max(first, 1); i <= l; ++i)
    if (is_member(set, i)) y[m++] = x[i - 1];
  return m;
}

void extract_trailing_triangle(const double* a, int32_t k, int32_t n, double* b) {
  if (k < 1 || n < k) return;
  std::ptrdiff_t source = packed_offset(k, k);
  std::ptrdiff_t target = 0;
  int32_t length = 1;
  for (int32_t i = k; i <= n; ++i) {
    // Column i of a from row k: the elements (k, i) .. (i, i).
    std::copy_n(a + source, length, b + target);
    target += length;
    source += k + length - 1;
    ++length;
  }
}

int32_t extract_member_triangle(const double* a, const int32_t* set, int32_t first, int32_t last,
                                double* b) {
  const int32_t l = std::min(last, XSTLEN(const_cast<int32_t*>(set)));
  first = std::max(first, 1);
  int32_t m = 0;
  std::ptrdiff_t target = 0;
  std::ptrdiff_t column = static_cast<std::ptrdiff_t>(first - 1) * (first - 2) / 2;
  for (int32_t i = first; i <= l; ++i) {
    column += i - 1;  // now the offset of (1, i), the start of column i
    if (!is_member(set, i)) continue;
    ++m;
    target += m - 1;  // the start of column m of b
    // Column i of a, rows first..i that are members: m elements.
    extract_members(a + column, set, first, i, b + target);
  }
  return m;
}

}  // namespace zevo::stats
