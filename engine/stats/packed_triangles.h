// Walkers along the rows of a packed triangle and the extraction of its
// sub-triangles. In the packed layout (element (i, j), i <= j, at position
// i + j(j - 1)/2) a column is contiguous and a row is not: the step from
// (i, j) to (i, j + 1) is j, so a row is walked with a stride that grows by
// one at every element. The sweep, the packed Cholesky routines and the row
// updates of a factor run along rows through these walkers.
#ifndef ZEVO_STATS_PACKED_TRIANGLES_H
#define ZEVO_STATS_PACKED_TRIANGLES_H

#include <cstddef>
#include <cstdint>

namespace zevo::stats {

// Offset from position 1 of element (i, j), i <= j, of a packed triangle.
inline std::ptrdiff_t packed_offset(int32_t i, int32_t j) {
  return static_cast<std::ptrdiff_t>(j) * (j - 1) / 2 + (i - 1);
}

// Growing-stride vectors: element 1 at the pointer, then steps of inc,
// inc + 1, inc + 2, ... Passing (k, j) with inc = j walks row k from
// column j. n <= 0 does nothing (row_dot returns 0).
void row_axpy(int32_t n, double da, const double* dx, int32_t incx, double* dy, int32_t incy);
void row_fill(int32_t n, double value, double* dx, int32_t inc);
double row_dot(int32_t n, const double* dx, int32_t incx, const double* dy, int32_t incy);
void row_scale(int32_t n, double da, double* dx, int32_t inc);

// Membership of i in an engine bit set: word 1 holds the size, member i is
// bit (i - 1) mod 32 of word (i + 63) div 32; false outside 1..size. Inline
// because the sweep tests one bit per element it updates.
inline bool is_member(const int32_t* set, int32_t i) {
  if (i < 1 || i > set[0]) return false;
  return (static_cast<uint32_t>(set[1 + (i - 1) / 32]) >> ((i - 1) % 32) & 1u) != 0;
}

// The members i of set with first <= i <= min(last, set size), in
// increasing order: x(i) (x addressed by the member number itself) goes to
// y(1), y(2), ...; returns their number.
int32_t extract_members(const double* x, const int32_t* set, int32_t first, int32_t last,
                        double* y);

// b := the packed triangle of rows and columns k..n of a (nothing when
// n < k or k < 1).
void extract_trailing_triangle(const double* a, int32_t k, int32_t n, double* b);

// b := the packed triangle of the rows and columns first..min(last, set
// size) of a that are members of set; returns its order.
int32_t extract_member_triangle(const double* a, const int32_t* set, int32_t first, int32_t last,
                                double* b);

}  // namespace zevo::stats

#endif
