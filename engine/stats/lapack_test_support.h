// LAPACK's Fortran entry points, the outside reference that the tests and
// benchmarks of the linear algebra compare with; the engine never links
// LAPACK. Character arguments carry their hidden lengths at the end.
#ifndef ZEVO_STATS_LAPACK_TEST_SUPPORT_H
#define ZEVO_STATS_LAPACK_TEST_SUPPORT_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" {
void dsytrf_(const char* uplo, const int32_t* n, double* a, const int32_t* lda, int32_t* ipiv,
             double* work, const int32_t* lwork, int32_t* info, std::size_t uplo_length);
void dsycon_(const char* uplo, const int32_t* n, const double* a, const int32_t* lda,
             const int32_t* ipiv, const double* anorm, double* rcond, double* work, int32_t* iwork,
             int32_t* info, std::size_t uplo_length);
void dsytri_(const char* uplo, const int32_t* n, double* a, const int32_t* lda, const int32_t* ipiv,
             double* work, int32_t* info, std::size_t uplo_length);
void dpotrf_(const char* uplo, const int32_t* n, double* a, const int32_t* lda, int32_t* info,
             std::size_t uplo_length);
void dtrtri_(const char* uplo, const char* diag, const int32_t* n, double* a, const int32_t* lda,
             int32_t* info, std::size_t uplo_length, std::size_t diag_length);
void dgetrf_(const int32_t* m, const int32_t* n, double* a, const int32_t* lda, int32_t* ipiv,
             int32_t* info);
void dgetri_(const int32_t* n, double* a, const int32_t* lda, const int32_t* ipiv, double* work,
             const int32_t* lwork, int32_t* info);
void dgemm_(const char* transa, const char* transb, const int32_t* m, const int32_t* n,
            const int32_t* k, const double* alpha, const double* a, const int32_t* lda,
            const double* b, const int32_t* ldb, const double* beta, double* c, const int32_t* ldc,
            std::size_t transa_length, std::size_t transb_length);
}

namespace zevo::stats {

// The 1-norm (the largest column sum of magnitudes) of the n by n
// column-major matrix M, the norm the residual ratios and condition numbers
// beside the references are taken in.
inline double norm1(const std::vector<double>& m, int32_t n) {
  double largest = 0.0;
  for (int32_t j = 0; j < n; ++j) {
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) sum += std::fabs(m[j * static_cast<std::size_t>(n) + i]);
    largest = std::max(largest, sum);
  }
  return largest;
}

}  // namespace zevo::stats

#endif
