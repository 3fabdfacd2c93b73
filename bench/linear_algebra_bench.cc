// The factorizations and the matrix product of the linear algebra against
// reference LAPACK over the reference BLAS, at orders 100, 500 and 1000:
// DSIFA and YSIFA against dsytrf, YPOFA against dpotrf, DTRDI against
// dtrtri, LSINVT against dsytrf + dsycon + dsytri, YMMUL against dgemm.
// Each iteration copies the input afresh (O(n^2) beside O(n^3) work), the
// same for both sides.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/copy_timing.h"
#include "engine/stats/lapack_test_support.h"
#include "zevo/linear_algebra.h"

namespace {

using zevo::bench::time_on_copy;

// The numeric value of a kind enters the seed in matrix(), so reordering the list changes the test
// data.
enum class Kind { kIndefinite, kPositiveDefinite, kUpperTriangular, kGeneral };

// Fills column by column, with row i of column j at a[j * order + i], as the Fortran-style
// routines expect. The seed depends on order and kind alone, so both sides of a comparison get
// identical matrices.
std::vector<double> matrix(Kind kind, int32_t n) {
  std::mt19937_64 generator(static_cast<uint64_t>(n) * 7 + static_cast<uint64_t>(kind));
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  const std::size_t order = static_cast<std::size_t>(n);
  std::vector<double> a(order * order, 0.0);
  for (std::size_t j = 0; j < order; ++j)
    for (std::size_t i = 0; i < order; ++i) {
      // Drawn for every cell, including those below the diagonal that three of the kinds then
      // ignore.
      const double v = uniform(generator);
      switch (kind) {
        case Kind::kIndefinite:
          // A zero diagonal makes the eigenvalues sum to zero, so a nonzero matrix has both signs
          // among them. It also rules out a plain diagonal pivot at the first step.
          if (i <= j) a[j * order + i] = a[i * order + j] = (i == j) ? 0.0 : v;
          break;
        case Kind::kPositiveDefinite:
          // Strict diagonal dominance guarantees positive definiteness: at order 100 the diagonal
          // is at least 100, while the other 99 entries of a row sum to at most 99 in magnitude.
          if (i <= j) a[j * order + i] = a[i * order + j] = (i == j) ? n + std::fabs(v) : v;
          break;
        case Kind::kUpperTriangular:
          // Diagonal magnitudes lie between 1 and 2, so the matrix is invertible; v = -0.3 gives
          // -1.3. Cells below the diagonal keep their initial zero.
          if (i <= j) a[j * order + i] = (i == j) ? std::copysign(1.0 + std::fabs(v), v) : v;
          break;
        case Kind::kGeneral:
          a[j * order + i] = v;
          break;
      }
    }
  return a;
}

int32_t order_of(const benchmark::State& state) { return static_cast<int32_t>(state.range(0)); }

// The matrix is built once, as an argument, before time_on_copy starts. The order is passed twice
// because it is also the leading dimension.
void BM_DSIFA(benchmark::State& state) {
  const int32_t n = order_of(state);
  std::vector<int32_t> kpvt(n);
  int32_t info = 0;
  time_on_copy(state, matrix(Kind::kIndefinite, n), [&](double* f) {
    DSIFA(f, &n, &n, kpvt.data(), &info);
  });
}

void BM_YSIFA(benchmark::State& state) {
  const int32_t n = order_of(state);
  std::vector<int32_t> kpvt(n);
  int32_t info = 0;
  time_on_copy(state, matrix(Kind::kIndefinite, n), [&](double* f) {
    YSIFA(f, &n, &n, kpvt.data(), &info);
  });
}

void BM_dsytrf(benchmark::State& state) {
  const int32_t n = order_of(state);
  std::vector<int32_t> ipiv(n);
  // Room for blocked factorization with blocks of up to 64 columns.
  int32_t info = 0, lwork = 64 * n;
  std::vector<double> work(lwork);
  time_on_copy(state, matrix(Kind::kIndefinite, n), [&](double* f) {
    // The trailing 1 is the hidden length of the character argument in the Fortran calling
    // convention; the other LAPACK and BLAS calls here pass one per character argument.
    dsytrf_("U", &n, f, &n, ipiv.data(), work.data(), &lwork, &info, 1);
  });
}

void BM_YPOFA(benchmark::State& state) {
  const int32_t n = order_of(state);
  int32_t info = 0;
  time_on_copy(state, matrix(Kind::kPositiveDefinite, n), [&](double* f) {
    YPOFA(f, &n, &n, &info);
  });
}

void BM_dpotrf(benchmark::State& state) {
  const int32_t n = order_of(state);
  int32_t info = 0;
  time_on_copy(state, matrix(Kind::kPositiveDefinite, n), [&](double* f) {
    dpotrf_("U", &n, f, &n, &info, 1);
  });
}

void BM_DTRDI(benchmark::State& state) {
  const int32_t n = order_of(state);
  const int32_t job = 11;
  double det[2];
  int32_t info = 0;
  time_on_copy(state, matrix(Kind::kUpperTriangular, n), [&](double* f) {
    DTRDI(f, &n, &n, det, &job, &info);
  });
}

void BM_dtrtri(benchmark::State& state) {
  const int32_t n = order_of(state);
  int32_t info = 0;
  time_on_copy(state, matrix(Kind::kUpperTriangular, n), [&](double* f) {
    // "N" tells dtrtri to read the stored diagonal instead of assuming ones, which this matrix
    // needs.
    dtrtri_("U", "N", &n, f, &n, &info, 1, 1);
  });
}

// One LSINVT call stands against the three LAPACK calls of the next benchmark, on the same matrix.
void BM_LSINVT(benchmark::State& state) {
  const int32_t n = order_of(state);
  const int32_t job = 111;
  const double tol = 1e-14;
  double det[2];
  int32_t inert[3], status = 0;
  std::vector<int32_t> kpvt(n);
  std::vector<double> work(n);
  time_on_copy(state, matrix(Kind::kIndefinite, n), [&](double* f) {
    LSINVT(f, &n, &n, &job, &tol, &status, det, inert, kpvt.data(), work.data());
  });
}

void BM_dsytrf_dsycon_dsytri(benchmark::State& state) {
  const int32_t n = order_of(state);
  const std::vector<double> a = matrix(Kind::kIndefinite, n);
  std::vector<int32_t> ipiv(n), iwork(n);
  int32_t info = 0, lwork = 64 * n;
  std::vector<double> work(lwork);
  // dsycon needs the norm of the original matrix, which dsytrf overwrites, so it is taken
  // beforehand and stays out of the timing.
  const double anorm = zevo::stats::norm1(a, n);
  double rcond = 0.0;
  time_on_copy(state, a, [&](double* f) {
    // The order matters: dsycon and dsytri both read the factor and pivots from dsytrf, and dsytri
    // replaces the factor with the inverse, so it goes last. They share one work array, sized for
    // dsytrf.
    dsytrf_("U", &n, f, &n, ipiv.data(), work.data(), &lwork, &info, 1);
    dsycon_("U", &n, f, &n, ipiv.data(), &anorm, &rcond, work.data(), iwork.data(), &info, 1);
    dsytri_("U", &n, f, &n, ipiv.data(), work.data(), &info, 1);
  });
}

// Both operands come from the same seed and are equal, so the product is a square. The inputs are
// const and need no fresh copy.
void BM_YMMUL(benchmark::State& state) {
  const int32_t n = order_of(state);
  const std::vector<double> a = matrix(Kind::kGeneral, n), b = matrix(Kind::kGeneral, n);
  std::vector<double> p(a.size());
  for (auto _ : state) {
    YMMUL(a.data(), &n, &n, &n, b.data(), &n, &n, p.data(), &n);
    benchmark::DoNotOptimize(p.data());
  }
}

void BM_dgemm(benchmark::State& state) {
  const int32_t n = order_of(state);
  const std::vector<double> a = matrix(Kind::kGeneral, n), b = matrix(Kind::kGeneral, n);
  std::vector<double> p(a.size());
  // With a zero beta, dgemm does not read the old contents of p, so p needs no clearing between
  // iterations.
  const double one = 1.0, zero = 0.0;
  for (auto _ : state) {
    dgemm_("N", "N", &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero, p.data(), &n, 1, 1);
    benchmark::DoNotOptimize(p.data());
  }
}

// For cubic work, going from order 100 to 1000 costs about 1000 times as much.
#define ZEVO_ORDERS(bench) \
  BENCHMARK(bench)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)

ZEVO_ORDERS(BM_DSIFA);
ZEVO_ORDERS(BM_YSIFA);
ZEVO_ORDERS(BM_dsytrf);
ZEVO_ORDERS(BM_YPOFA);
ZEVO_ORDERS(BM_dpotrf);
ZEVO_ORDERS(BM_DTRDI);
ZEVO_ORDERS(BM_dtrtri);
ZEVO_ORDERS(BM_LSINVT);
ZEVO_ORDERS(BM_dsytrf_dsycon_dsytri);
ZEVO_ORDERS(BM_YMMUL);
ZEVO_ORDERS(BM_dgemm);

}  // namespace
