// Copies out of a caller's matrix: a sub-matrix named by row and column
// lists, a rectangular block and its sum, a symmetric sub-matrix unpacked
// from a diagonal and a strict packed triangle (with a unit diagonal, or
// with a rank-one correction), and two plain vector routines. Positions
// count from 1; matrices are column-major.
#ifndef ZEVO_STATS_SUBMATRICES_H
#define ZEVO_STATS_SUBMATRICES_H

#include <cstdint>

namespace zevo::stats {

// b(i, j) := a(rows(i), cols(j)) (EXTMAT).
void extract_listed(const double* a, int32_t lda, double* b, int32_t ldb, int32_t nr,
                    const int32_t* rows, int32_t nc, const int32_t* cols);

// b(i, j) := a(row0 + i - 1, col0 + j - 1) (EXTSUB).
void extract_block(int32_t lda, const double* a, int32_t row0, int32_t col0, int32_t nr,
                   int32_t nc, int32_t ldb, double* b);

// The sum of that block, column by column (SUBSUM).
double block_sum(int32_t lda, const double* a, int32_t row0, int32_t col0, int32_t nr,
                 int32_t nc);

// b (m x k, leading dimension m) := S(rows(i), cols(j)) of the strict packed
// symmetric S of order n in either layout (EXTCSM).
void extract_strict_packed(int32_t n, const double* diag, const double* packed, int32_t m,
                           const int32_t* rows, int32_t k, const int32_t* cols, bool row_layout,
                           bool unit_diagonal, double* b);

// b(i, j) := S(idx(i), idx(j)) + x(idx(i)) x(idx(j)) / w, S in the column
// layout; w = 0 gives the system-missing value throughout (XTRUNC).
void extract_about_zero(const double* x, const double* diag, const double* packed, double w,
                        int32_t n, const int32_t* idx, int32_t ldb, double* b);

// x(1..n) := value (LRINIV); x(1..n) reversed in place (LRVERS).
void set_all(double* x, int32_t n, double value);
void reverse(int32_t n, double* x);

}  // namespace zevo::stats

#endif
