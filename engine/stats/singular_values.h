// The singular value decomposition x = U S V' of LINPACK's dsvdc, written
// once over an addressing of the caller's matrices: column-major with
// leading dimensions for YSVDC, row after row for HSVDC and its driver
// MXSVD. The vector work is the reference BLAS in every case.
#ifndef ZEVO_STATS_SINGULAR_VALUES_H
#define ZEVO_STATS_SINGULAR_VALUES_H

#include <cstddef>
#include <cstdint>

namespace zevo::stats {

// A matrix with positions from 1: element (i, j) at
// first[(i - 1) * row_step + (j - 1) * column_step]. A column is a strided
// vector with increment row_step.
struct Addressed {
  double* first;
  std::ptrdiff_t row_step;
  std::ptrdiff_t column_step;
  double& operator()(int32_t i, int32_t j) const { return *ptr(i, j); }
  double* ptr(int32_t i, int32_t j) const {
    return first + (static_cast<std::ptrdiff_t>(i) - 1) * row_step +
           (static_cast<std::ptrdiff_t>(j) - 1) * column_step;
  }
};

// dsvdc: ncu columns of U when wantu, V when wantv, at most max_sweeps QR
// sweeps per singular value. Returns info. n and p must be at least 1.
int32_t singular_value_decomposition(const Addressed& x, int32_t n, int32_t p, double* s, double* e,
                                     const Addressed& u, int32_t ncu, bool wantu,
                                     const Addressed& v, bool wantv, double* work,
                                     int32_t max_sweeps);

}  // namespace zevo::stats

#endif
