// LAPACK's packed Cholesky routines and the packed level-2 BLAS, the
// outside references of the packed-triangle tests and benchmarks; the
// engine never links LAPACK. Character arguments carry their hidden
// lengths at the end.
#ifndef ZEVO_STATS_PACKED_LAPACK_TEST_SUPPORT_H
#define ZEVO_STATS_PACKED_LAPACK_TEST_SUPPORT_H

#include <cstddef>
#include <cstdint>

extern "C" {
void dpptrf_(const char* uplo, const int32_t* n, double* ap, int32_t* info, std::size_t uplo_length);
void dpptri_(const char* uplo, const int32_t* n, double* ap, int32_t* info, std::size_t uplo_length);
void dtptri_(const char* uplo, const char* diag, const int32_t* n, double* ap, int32_t* info,
             std::size_t uplo_length, std::size_t diag_length);
void dspmv_(const char* uplo, const int32_t* n, const double* alpha, const double* ap,
            const double* x, const int32_t* incx, const double* beta, double* y,
            const int32_t* incy, std::size_t uplo_length);
void dspr_(const char* uplo, const int32_t* n, const double* alpha, const double* x,
           const int32_t* incx, double* ap, std::size_t uplo_length);
}

#endif
