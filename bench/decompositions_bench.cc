// The decompositions against reference LAPACK over the reference BLAS at
// orders 100, 500 and 1000: DQRDC (job 0 and with pivoting) against dgeqrf
// and dgeqp3, YSVDC job 11 against dgesvd with all of U and V', DTRED2 +
// DTQLRV against dsyev with vectors, REDUC + DTRED2 + DTQLRV + REBAK
// against dsygv; QRFAC + LMPAR against libcminpack's qrfac + lmpar at 100
// and 500 where it is installed. Each iteration copies its input afresh,
// the same for both sides.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/stats/decomposition_test_support.h"
#include "zevo/linear_algebra.h"

#ifdef ZEVO_HAVE_CMINPACK
extern "C" {
// Declared by hand: C linkage does not check arguments, so a prototype that differs from the
// library's would still link. Unlike the engine's QRFAC, it takes its sizes by value.
void qrfac(int m, int n, double* a, int lda, int pivot, int* ipvt, int lipvt, double* rdiag,
           double* acnorm, double* wa);
// qtb is not const here, so the caller hands in a copy.
void lmpar(int n, double* r, int ldr, const int* ipvt, const double* diag, double* qtb,
           double delta, double* par, double* x, double* sdiag, double* wa1, double* wa2);
}
#endif

namespace {

using Matrix = std::vector<double>;

// Entries are uniform in [-1, 1) and depend only on the shape and the seed. The two sides of a
// comparison use the same seed and so get the same matrix.
Matrix general(int32_t rows, int32_t columns, uint64_t seed) {
  std::mt19937_64 generator(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  Matrix a(static_cast<std::size_t>(rows) * columns);
  for (double& v : a) v = uniform(generator);
  return a;
}

// Mirrors one triangle of a general matrix onto the other. Stored by columns at order 3, j = 2 and
// i = 0 copy a[6], row 0 of column 2, to a[2], row 2 of column 0.
Matrix symmetric(int32_t n, uint64_t seed, bool positive_definite) {
  Matrix a = general(n, n, seed);
  const std::size_t order = static_cast<std::size_t>(n);
  for (std::size_t j = 0; j < order; ++j) {
    for (std::size_t i = 0; i < j; ++i) a[i * order + j] = a[j * order + i];
    // The other entries of a row sum to at most n - 1 in absolute value, and the diagonal is at
    // least n. At order 100 that is 99 against 100, so the matrix is strictly diagonally dominant
    // and hence positive definite.
    if (positive_definite) a[j * order + j] = n + std::fabs(a[j * order + j]);
  }
  return a;
}

int32_t order_of(const benchmark::State& state) { return static_cast<int32_t>(state.range(0)); }

// LAPACK returns the workspace size it wants as a double in the first element of the work array.
int32_t query(double size) { return static_cast<int32_t>(size); }

void BM_DQRDC(benchmark::State& state) {
  // Job 0 asks for no pivoting, so the pivot and work arrays can be null.
  const int32_t n = order_of(state), job = 0;
  const Matrix a = general(n, n, 1);
  std::vector<double> qraux(n);
  for (auto _ : state) {
    // The factors replace the input, so each iteration needs a new copy.
    Matrix x = a;
    DQRDC(x.data(), &n, &n, &n, qraux.data(), nullptr, nullptr, &job);
    benchmark::DoNotOptimize(x.data());
  }
}

void BM_dgeqrf(benchmark::State& state) {
  const int32_t n = order_of(state);
  const Matrix a = general(n, n, 1);
  std::vector<double> tau(n);
  // An lwork of -1 makes the first call a size query: it stores the wanted length in size and
  // factors nothing. The other LAPACK benchmarks below size their work arrays the same way, before
  // the timed loop.
  int32_t info = 0, lwork = -1;
  double size = 0;
  Matrix x = a;
  dgeqrf_(&n, &n, x.data(), &n, tau.data(), &size, &lwork, &info);
  lwork = query(size);
  std::vector<double> work(lwork);
  for (auto _ : state) {
    x = a;
    dgeqrf_(&n, &n, x.data(), &n, tau.data(), work.data(), &lwork, &info);
    benchmark::DoNotOptimize(x.data());
  }
}

void BM_DQRDC_pivoting(benchmark::State& state) {
  const int32_t n = order_of(state), job = 1;
  const Matrix a = general(n, n, 2);
  std::vector<double> qraux(n), work(n);
  std::vector<int32_t> jpvt(n);
  for (auto _ : state) {
    Matrix x = a;
    // A zero marks a column as free to be exchanged. The previous iteration left its permutation
    // here, and nonzero entries would constrain the pivoting of this one.
    std::fill(jpvt.begin(), jpvt.end(), 0);
    DQRDC(x.data(), &n, &n, &n, qraux.data(), jpvt.data(), work.data(), &job);
    benchmark::DoNotOptimize(x.data());
  }
}

void BM_dgeqp3(benchmark::State& state) {
  const int32_t n = order_of(state);
  const Matrix a = general(n, n, 2);
  std::vector<double> tau(n);
  std::vector<int32_t> jpvt(n);
  int32_t info = 0, lwork = -1;
  double size = 0;
  Matrix x = a;
  dgeqp3_(&n, &n, x.data(), &n, jpvt.data(), tau.data(), &size, &lwork, &info);
  lwork = query(size);
  std::vector<double> work(lwork);
  for (auto _ : state) {
    x = a;
    // As for DQRDC: with the last permutation left in place every column would count as fixed in
    // front, and dgeqp3 would no longer choose pivots.
    std::fill(jpvt.begin(), jpvt.end(), 0);
    dgeqp3_(&n, &n, x.data(), &n, jpvt.data(), tau.data(), work.data(), &lwork, &info);
    benchmark::DoNotOptimize(x.data());
  }
}

void BM_YSVDC(benchmark::State& state) {
  // Job 11 asks for both sets of singular vectors, matching the two "A" arguments of dgesvd.
  const int32_t n = order_of(state), job = 11;
  const Matrix a = general(n, n, 3);
  std::vector<double> s(n), e(n), work(n);
  Matrix u(static_cast<std::size_t>(n) * n), v(static_cast<std::size_t>(n) * n);
  int32_t info = 0;
  for (auto _ : state) {
    Matrix x = a;
    YSVDC(x.data(), &n, &n, &n, s.data(), e.data(), u.data(), &n, v.data(), &n, work.data(), &job,
          &info);
    benchmark::DoNotOptimize(s.data());
  }
}

void BM_dgesvd(benchmark::State& state) {
  const int32_t n = order_of(state);
  const Matrix a = general(n, n, 3);
  std::vector<double> s(n);
  Matrix u(static_cast<std::size_t>(n) * n), vt(static_cast<std::size_t>(n) * n);
  int32_t info = 0, lwork = -1;
  double size = 0;
  Matrix x = a;
  // The last two arguments are the lengths of the two option strings, which Fortran compilers pass
  // behind the visible ones. The other calls with option letters do the same.
  dgesvd_("A", "A", &n, &n, x.data(), &n, s.data(), u.data(), &n, vt.data(), &n, &size, &lwork,
          &info, 1, 1);
  lwork = query(size);
  std::vector<double> work(lwork);
  for (auto _ : state) {
    x = a;
    dgesvd_("A", "A", &n, &n, x.data(), &n, s.data(), u.data(), &n, vt.data(), &n, work.data(),
            &lwork, &info, 1, 1);
    benchmark::DoNotOptimize(s.data());
  }
}

// DTRED2 reduces the matrix to tridiagonal form, leaving the diagonal in d, the off-diagonal in e
// and the transformation in z. DTQLRV then turns d into the eigenvalues and z into the
// eigenvectors, so it must follow on the same arrays.
void BM_DTRED2_DTQLRV(benchmark::State& state) {
  const int32_t n = order_of(state);
  const Matrix a = symmetric(n, 4, false);
  std::vector<double> d(n), e(n);
  Matrix z(static_cast<std::size_t>(n) * n);
  int32_t ierr = 0;
  for (auto _ : state) {
    // The input is only read and the result goes to z, so no copy of a is needed here.
    DTRED2(&n, &n, a.data(), d.data(), e.data(), z.data());
    DTQLRV(&n, &n, d.data(), e.data(), z.data(), &ierr);
    benchmark::DoNotOptimize(z.data());
  }
}

void BM_dsyev(benchmark::State& state) {
  const int32_t n = order_of(state);
  const Matrix a = symmetric(n, 4, false);
  std::vector<double> w(n);
  int32_t info = 0, lwork = -1;
  double size = 0;
  Matrix x = a;
  dsyev_("V", "L", &n, x.data(), &n, w.data(), &size, &lwork, &info, 1, 1);
  lwork = query(size);
  std::vector<double> work(lwork);
  for (auto _ : state) {
    // dsyev overwrites its input with the eigenvectors, so unlike DTRED2 it needs the matrix
    // restored each time.
    x = a;
    dsyev_("V", "L", &n, x.data(), &n, w.data(), work.data(), &lwork, &info, 1, 1);
    benchmark::DoNotOptimize(x.data());
  }
}

// Solves the generalized problem in four steps. REDUC factors b and turns a into an ordinary
// symmetric problem, the next two solve that, and REBAK carries the vectors back to the original
// problem.
void BM_REDUC_DTQLRV_REBAK(benchmark::State& state) {
  const int32_t n = order_of(state);
  const Matrix a0 = symmetric(n, 5, false), b0 = symmetric(n, 6, true);
  std::vector<double> dl(n), d(n), e(n);
  Matrix z(static_cast<std::size_t>(n) * n);
  int32_t ierr = 0;
  for (auto _ : state) {
    // Both are copied because REDUC changes both.
    Matrix a = a0, b = b0;
    REDUC(&n, &n, a.data(), b.data(), dl.data(), &ierr, nullptr);
    DTRED2(&n, &n, a.data(), d.data(), e.data(), z.data());
    DTQLRV(&n, &n, d.data(), e.data(), z.data(), &ierr);
    // Needs the factor REDUC left in b and dl, so neither may be touched in between. The second &n
    // asks for all n vectors.
    REBAK(&n, &n, b.data(), dl.data(), &n, z.data(), nullptr);
    benchmark::DoNotOptimize(z.data());
  }
}

void BM_dsygv(benchmark::State& state) {
  // Type 1 is the problem A x = lambda B x, the one REDUC handles.
  const int32_t n = order_of(state), itype = 1;
  const Matrix a0 = symmetric(n, 5, false), b0 = symmetric(n, 6, true);
  std::vector<double> w(n);
  int32_t info = 0, lwork = -1;
  double size = 0;
  Matrix a = a0, b = b0;
  dsygv_(&itype, "V", "U", &n, a.data(), &n, b.data(), &n, w.data(), &size, &lwork, &info, 1, 1);
  lwork = query(size);
  std::vector<double> work(lwork);
  for (auto _ : state) {
    a = a0;
    // dsygv leaves the Cholesky factor in b; without this line the next iteration would solve a
    // different problem.
    b = b0;
    dsygv_(&itype, "V", "U", &n, a.data(), &n, b.data(), &n, w.data(), work.data(), &lwork, &info,
           1, 1);
    benchmark::DoNotOptimize(a.data());
  }
}

// A Levenberg-Marquardt step on a 2n x n Jacobian: factor with pivoting,
// then the parameter for a radius a tenth of the Gauss-Newton step's.
struct Step {
  // The Jacobian has m = 2n rows and n columns; diag and qtb have n elements each.
  int32_t m, n;
  Matrix jacobian, diag, qtb;
  double delta;
};

// qtb is simply a random vector and not computed from a right-hand side, as the parameter search
// needs only some vector of length n. The scaling in diag is all ones, and the radius is the same
// at both orders.
Step step_problem(int32_t n) {
  Step s{2 * n, n, general(2 * n, n, 7), Matrix(n, 1.0), general(n, 1, 8), 0.0};
  // The Gauss-Newton step's length is of the order of |qtb| / smallest
  // singular value; a small radius makes LMPAR iterate.
  s.delta = 1e-3;
  return s;
}

void BM_QRFAC_LMPAR(benchmark::State& state) {
  const int32_t n = order_of(state);
  const Step s = step_problem(n);
  const uint8_t pivot = 1;
  std::vector<int32_t> ipvt(n);
  std::vector<double> rdiag(n), acnorm(n), wa(n), x(n), sdiag(n), wa1(n), wa2(n);
  Matrix r(static_cast<std::size_t>(n) * n);
  for (auto _ : state) {
    Matrix a = s.jacobian;
    // Leaves the part of R above the diagonal in a, its diagonal in rdiag and the column order in
    // ipvt.
    QRFAC(&s.m, &s.n, a.data(), &s.m, &pivot, ipvt.data(), &s.n, rdiag.data(), acnorm.data(),
          wa.data());
    // Packs R from columns of length m into columns of length n: at n = 100, column 3 starts at
    // 600 in a and at 300 in r. The diagonal has to come from rdiag, because a holds Householder
    // data there. Entries below the diagonal are not reset, since LMPAR takes only the upper
    // triangle as input.
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t i = 0; i < j; ++i) r[j * n + i] = a[j * s.m + i];
      r[j * n + j] = rdiag[j];
    }
    // par is both the starting estimate and the result; keeping the last one would give later
    // iterations a head start.
    double par = 0.0;
    LMPAR(&s.n, r.data(), &s.n, ipvt.data(), s.diag.data(), s.qtb.data(), &s.delta, &par, x.data(),
          sdiag.data(), wa1.data(), wa2.data());
    benchmark::DoNotOptimize(par);
  }
}

#ifdef ZEVO_HAVE_CMINPACK
void BM_cminpack_qrfac_lmpar(benchmark::State& state) {
  const int n = order_of(state);
  const Step s = step_problem(n);
  std::vector<int> ipvt(n);
  std::vector<double> rdiag(n), acnorm(n), wa(n), x(n), sdiag(n), wa1(n), wa2(n);
  Matrix r(static_cast<std::size_t>(n) * n);
  for (auto _ : state) {
    // lmpar may write to qtb, so it is copied too; n values are little beside the factoring.
    Matrix a = s.jacobian, qtb = s.qtb;
    qrfac(s.m, n, a.data(), s.m, 1, ipvt.data(), n, rdiag.data(), acnorm.data(), wa.data());
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < j; ++i) r[j * n + i] = a[j * s.m + i];
      r[j * n + j] = rdiag[j];
    }
    double par = 0.0;
    lmpar(n, r.data(), n, ipvt.data(), s.diag.data(), qtb.data(), s.delta, &par, x.data(),
          sdiag.data(), wa1.data(), wa2.data());
    benchmark::DoNotOptimize(par);
  }
}
// Uses the same two orders as BM_QRFAC_LMPAR, so each row of one has its partner in the other.
BENCHMARK(BM_cminpack_qrfac_lmpar)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
#endif

// Shared by the ten benchmarks below that go up to order 1000. The minimum time of 0.2 seconds
// limits the repeats at the small orders.
void orders(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(0.2);
}

}  // namespace

// Each engine routine is followed by its LAPACK counterpart, so the pairs stand together in the
// report.
BENCHMARK(BM_DQRDC)->Apply(orders);
BENCHMARK(BM_dgeqrf)->Apply(orders);
BENCHMARK(BM_DQRDC_pivoting)->Apply(orders);
BENCHMARK(BM_dgeqp3)->Apply(orders);
BENCHMARK(BM_YSVDC)->Apply(orders);
BENCHMARK(BM_dgesvd)->Apply(orders);
BENCHMARK(BM_DTRED2_DTQLRV)->Apply(orders);
BENCHMARK(BM_dsyev)->Apply(orders);
BENCHMARK(BM_REDUC_DTQLRV_REBAK)->Apply(orders);
BENCHMARK(BM_dsygv)->Apply(orders);
BENCHMARK(BM_QRFAC_LMPAR)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
