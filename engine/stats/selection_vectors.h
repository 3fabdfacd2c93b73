// Selection-vector compression and expansion: flagged positions (entries
// equal to 1) are dropped from a strided vector or from the rows and columns
// of a matrix, or left out when a shorter one is spread back over a longer
// one, with an optional fill value. Compression walks forwards and expansion
// backwards, so the result may share the source's storage.
#ifndef ZEVO_STATS_SELECTION_VECTORS_H
#define ZEVO_STATS_SELECTION_VECTORS_H

#include <cstdint>

namespace zevo::stats {

// The sum of n strided 32-bit items, wrapping as 32-bit integers (ISUM).
int32_t sum_items(int32_t n, const int32_t* ix, int32_t incx);

// The position of the k-th item equal to value in list(1..n), or 0 (POSCNT).
int32_t position_of_occurrence(const int32_t* list, int32_t n, int32_t value, int32_t k);

// Mode 1 compresses the n slots of x into the m slots of y, mode 2 expands
// (CMPRVC). Nothing for n or m <= 0, another mode, or an increment below 1.
void compress_vector(const double* x, int32_t incx, int32_t n, double* y, int32_t incy, int32_t m,
                     const int32_t* sel, int32_t mode, bool fill, double value);

// The same over the rows (code 11, 21), columns (12, 22) or both (13, 23)
// of a matrix (CMPRMX). Nothing for another code or a leading dimension
// below 1.
void compress_matrix(int32_t lda, const double* a, int32_t nrow, int32_t ncol, int32_t ldb,
                     double* b, int32_t mrow, int32_t mcol, const int32_t* rowsel,
                     const int32_t* colsel, int32_t code, bool fill, double value);

}  // namespace zevo::stats

#endif
