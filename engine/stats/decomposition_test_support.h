// LAPACK's QR, singular value and symmetric eigen drivers, the outside
// references of the decomposition tests and benchmarks; the engine never
// links LAPACK. Character arguments carry their hidden lengths at the end.
#ifndef ZEVO_STATS_DECOMPOSITION_TEST_SUPPORT_H
#define ZEVO_STATS_DECOMPOSITION_TEST_SUPPORT_H

#include <cstddef>
#include <cstdint>

extern "C" {
// With lwork = -1 the call just stores a suitable work size in work[0]. A full call overwrites a,
// leaving R on and above the diagonal.
void dgeqrf_(const int32_t* m, const int32_t* n, double* a, const int32_t* lda, double* tau,
             double* work, const int32_t* lwork, int32_t* info);
// jpvt is read as well as written: a zero entry leaves that column free to move, so fill it with
// zeros first for plain pivoting.
void dgeqp3_(const int32_t* m, const int32_t* n, double* a, const int32_t* lda, int32_t* jpvt,
             double* tau, double* work, const int32_t* lwork, int32_t* info);
// The solution replaces the right side in b, so ldb must cover max(m, n).
void dgels_(const char* trans, const int32_t* m, const int32_t* n, const int32_t* nrhs, double* a,
            const int32_t* lda, double* b, const int32_t* ldb, double* work, const int32_t* lwork,
            int32_t* info, std::size_t trans_length);
// With both jobs "N", u and vt are not used, but ldu and ldvt must still be at least 1.
void dgesvd_(const char* jobu, const char* jobvt, const int32_t* m, const int32_t* n, double* a,
             const int32_t* lda, double* s, double* u, const int32_t* ldu, double* vt,
             const int32_t* ldvt, double* work, const int32_t* lwork, int32_t* info,
             std::size_t jobu_length, std::size_t jobvt_length);
// a is destroyed even with jobz "N"; pass a copy.
void dsyev_(const char* jobz, const char* uplo, const int32_t* n, double* a, const int32_t* lda,
            double* w, double* work, const int32_t* lwork, int32_t* info, std::size_t jobz_length,
            std::size_t uplo_length);
// Both a and b are overwritten.
void dsygv_(const int32_t* itype, const char* jobz, const char* uplo, const int32_t* n, double* a,
            const int32_t* lda, double* b, const int32_t* ldb, double* w, double* work,
            const int32_t* lwork, int32_t* info, std::size_t jobz_length, std::size_t uplo_length);
}

#endif
