// The outside references of the regression tests and benchmark: LAPACK's
// least squares on the raw cases and the BLAS packed rank-one update. The
// engine links neither for these; only tests and benchmarks do.
#ifndef ZEVO_STATS_REGRESSION_TEST_SUPPORT_H
#define ZEVO_STATS_REGRESSION_TEST_SUPPORT_H

#include <cstddef>
#include <cstdint>

extern "C" {
void dgels_(const char* trans, const int32_t* m, const int32_t* n, const int32_t* nrhs, double* a,
            const int32_t* lda, double* b, const int32_t* ldb, double* work, const int32_t* lwork,
            int32_t* info, std::size_t trans_length);
void dspr_(const char* uplo, const int32_t* n, const double* alpha, const double* x,
           const int32_t* incx, double* ap, std::size_t uplo_length);
}

#endif
