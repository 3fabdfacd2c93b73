// Positions in a strict packed triangle: the off-diagonal elements of a
// symmetric matrix, each once, its diagonal held apart. The regression
// moments and correlations use the column layout; the sub-matrix extraction
// reads either layout. Positions count from 1 and are formed in ptrdiff_t.
#ifndef ZEVO_STATS_STRICT_PACKED_H
#define ZEVO_STATS_STRICT_PACKED_H

#include <cstddef>
#include <cstdint>

namespace zevo::stats {

// Column layout: the pair (p, q), p < q, at (q - 1)(q - 2)/2 + p.
inline std::ptrdiff_t strict_column_position(int32_t p, int32_t q) {
  const std::ptrdiff_t column = q;
  return (column - 1) * (column - 2) / 2 + p;
}

// Row layout for order n: the pair (p, q), p < q, at
// (p - 1)(n - 1) - (p - 1)(p - 2)/2 + (q - p).
inline std::ptrdiff_t strict_row_position(int32_t n, int32_t p, int32_t q) {
  const std::ptrdiff_t row = p;
  return (row - 1) * (n - 1) - (row - 1) * (row - 2) / 2 + (q - p);
}

}  // namespace zevo::stats

#endif
