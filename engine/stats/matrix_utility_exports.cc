// Exported entry points of the selection-vector and sub-matrix routines
// (the section "Selection vectors and sub-matrices" of zevo/linear_algebra.h):
// each turns its pointers into values and calls selection_vectors or
// submatrices.
#include "engine/stats/selection_vectors.h"
#include "engine/stats/submatrices.h"
#include "zevo/linear_algebra.h"

namespace stats = zevo::stats;

extern "C" {

// The scalars come by pointer and are read before the call, so each must point at a readable
// integer even when the count is zero.
ZEVO_API int32_t ISUM(const int32_t* n, const int32_t* ix, const int32_t* incx) {
  return stats::sum_items(*n, ix, *incx);
}

// The value sought and k are passed on by value; the position comes back as the function result,
// not through an argument.
ZEVO_API int32_t POSCNT(const int32_t* list, const int32_t* n, const int32_t* value,
                        const int32_t* k) {
  return stats::position_of_occurrence(list, *n, *value, *k);
}

// fill is a one-byte logical, true for any nonzero value. value is read whatever fill says, so it
// must point at a readable double even when fill is off.
ZEVO_API void CMPRVC(const double* x, const int32_t* incx, const int32_t* n, double* y,
                     const int32_t* incy, const int32_t* m, const int32_t* sel,
                     const int32_t* mode, const uint8_t* fill, const double* value) {
  stats::compress_vector(x, *incx, *n, y, *incy, *m, sel, *mode, *fill != 0, *value);
}

// Source and target each have their own leading dimension and extents; as in CMPRVC, value is read
// even when fill is zero.
ZEVO_API void CMPRMX(const int32_t* lda, const double* a, const int32_t* nrow,
                     const int32_t* ncol, const int32_t* ldb, double* b, const int32_t* mrow,
                     const int32_t* mcol, const int32_t* rowsel, const int32_t* colsel,
                     const int32_t* code, const uint8_t* fill, const double* value) {
  stats::compress_matrix(*lda, a, *nrow, *ncol, *ldb, b, *mrow, *mcol, rowsel, colsel, *code,
                         *fill != 0, *value);
}

// Rows and columns are named by two index lists, each preceded by its own count, whereas EXTSUB
// takes a starting row and column.
ZEVO_API void EXTMAT(const double* a, const int32_t* lda, double* b, const int32_t* ldb,
                     const int32_t* nr, const int32_t* rows, const int32_t* nc,
                     const int32_t* cols) {
  stats::extract_listed(a, *lda, b, *ldb, *nr, rows, *nc, cols);
}

ZEVO_API void EXTSUB(const int32_t* lda, const double* a, const int32_t* row0,
                     const int32_t* col0, const int32_t* nr, const int32_t* nc,
                     const int32_t* ldb, double* b) {
  stats::extract_block(*lda, a, *row0, *col0, *nr, *nc, *ldb, b);
}

// Takes the same block description as EXTSUB but has no target array; the sum is the return value.
ZEVO_API double SUBSUM(const int32_t* lda, const double* a, const int32_t* row0,
                       const int32_t* col0, const int32_t* nr, const int32_t* nc) {
  return stats::block_sum(*lda, a, *row0, *col0, *nr, *nc);
}

// The two flags are adjacent bytes of the same type, layout first and unit diagonal second, so
// exchanging them would compile unnoticed.
ZEVO_API void EXTCSM(const int32_t* n, const double* diag, const double* packed,
                     const int32_t* m, const int32_t* rows, const int32_t* k,
                     const int32_t* cols, const uint8_t* rowlayout, const uint8_t* unitdiag,
                     double* b) {
  stats::extract_strict_packed(*n, diag, packed, *m, rows, *k, cols, *rowlayout != 0,
                               *unitdiag != 0, b);
}

// w is a single number passed by value, while x, diag and packed go on as arrays although all four
// have the same pointer type.
ZEVO_API void XTRUNC(const double* x, const double* diag, const double* packed, const double* w,
                     const int32_t* n, const int32_t* idx, const int32_t* ldb, double* b) {
  stats::extract_about_zero(x, diag, packed, *w, *n, idx, *ldb, b);
}

ZEVO_API void LRINIV(double* x, const int32_t* n, const double* value) {
  stats::set_all(x, *n, *value);
}

// x is reversed in place, so the caller's original order is gone afterwards.
ZEVO_API void LRVERS(const int32_t* n, double* x) { stats::reverse(*n, x); }

}  // extern "C"
