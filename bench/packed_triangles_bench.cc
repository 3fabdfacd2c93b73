// The packed-triangle routines against reference LAPACK and the reference
// BLAS at orders 100, 500 and 1000: LTRCHD against dpptrf; LTRCHD + LTRDGI
// + LTRTLV (a solve through the inverse factor) against dpptrf + dpptri +
// dspmv; every pivot swept by LTRSWP (the inverse) against dpptrf + dpptri.
// The row update MNVGVI per case at orders 10 and 50 (the dependent as the
// last column, no separate dependent rows) against the rank-one update dspr
// of the packed cross products of the same order. Each iteration copies the input afresh, the same for both sides.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/copy_timing.h"
#include "engine/stats/packed_lapack_test_support.h"
#include "zevo/linear_algebra.h"

namespace {

using zevo::bench::time_on_copy;

using Vector = std::vector<double>;

std::size_t packed_size(int32_t n) { return static_cast<std::size_t>(n) * (n + 1) / 2; }

// A diagonally dominant symmetric positive definite matrix, packed.
Vector positive_definite(int32_t n) {
  std::mt19937_64 generator(static_cast<uint64_t>(n) * 13);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  Vector a(packed_size(n));
  std::size_t p = 0;
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= j; ++i) a[p++] = i == j ? n + uniform(generator) : uniform(generator);
  return a;
}

Vector diagonal_of(const Vector& a, int32_t n) {
  Vector d(n);
  for (int32_t i = 1; i <= n; ++i) d[i - 1] = a[static_cast<std::size_t>(i) * (i + 1) / 2 - 1];
  return d;
}

int32_t order_of(const benchmark::State& state) { return static_cast<int32_t>(state.range(0)); }

void BM_LTRCHD(benchmark::State& state) {
  const int32_t n = order_of(state);
  const Vector a = positive_definite(n);
  const Vector d = diagonal_of(a, n);
  const double tol = 1e-8;
  int32_t ndef = 0;
  time_on_copy(state, a, [&](double* f) {
    LTRCHD(&n, f, d.data(), &tol, &ndef);
  });
}

void BM_dpptrf(benchmark::State& state) {
  const int32_t n = order_of(state);
  int32_t info = 0;
  time_on_copy(state, positive_definite(n), [&](double* f) {
    dpptrf_("U", &n, f, &info, 1);
  });
}

void BM_LTRCHD_LTRDGI_LTRTLV(benchmark::State& state) {
  const int32_t n = order_of(state);
  const Vector a = positive_definite(n);
  const Vector d = diagonal_of(a, n);
  const Vector x(n, 1.0);
  Vector y(n);
  const double tol = 1e-8;
  const int32_t job = 10;
  int32_t ndef = 0, info = 0;
  double det[2];
  time_on_copy(state, a, [&](double* f) {
    LTRCHD(&n, f, d.data(), &tol, &ndef);
    LTRDGI(&n, f, det, &job, &info);
    LTRTLV(&n, f, x.data(), y.data());
    benchmark::DoNotOptimize(y.data());
  });
}

void BM_dpptrf_dpptri_dspmv(benchmark::State& state) {
  const int32_t n = order_of(state);
  const Vector x(n, 1.0);
  Vector y(n);
  const double one = 1.0, zero = 0.0;
  const int32_t inc = 1;
  int32_t info = 0;
  time_on_copy(state, positive_definite(n), [&](double* f) {
    dpptrf_("U", &n, f, &info, 1);
    dpptri_("U", &n, f, &info, 1);
    dspmv_("U", &n, &one, f, x.data(), &inc, &zero, y.data(), &inc, 1);
    benchmark::DoNotOptimize(y.data());
  });
}

void BM_LTRSWP_every_pivot(benchmark::State& state) {
  const int32_t n = order_of(state);
  std::vector<int32_t> set(1 + static_cast<std::size_t>(n + 31) / 32);
  time_on_copy(state, positive_definite(n), [&](double* f) {
    std::fill(set.begin(), set.end(), 0);
    set[0] = n;
    for (int32_t k = 1; k <= n; ++k) LTRSWP(&n, f, &k, set.data());
  });
}

void BM_dpptrf_dpptri(benchmark::State& state) {
  const int32_t n = order_of(state);
  int32_t info = 0;
  time_on_copy(state, positive_definite(n), [&](double* f) {
    dpptrf_("U", &n, f, &info, 1);
    dpptri_("U", &n, f, &info, 1);
  });
}

// Cases of n values, cycled; the factor keeps growing, as it does over a
// data pass.
struct Cases {
  explicit Cases(int32_t n) : rows(64, Vector(n)) {
    std::mt19937_64 generator(static_cast<uint64_t>(n));
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (auto& row : rows)
      for (double& v : row) v = uniform(generator);
  }
  // Copies the values of the next case into X.
  void next_into(Vector& x) {
    const Vector& row = rows[next++ % rows.size()];
    std::copy(row.begin(), row.end(), x.begin());
  }
  std::vector<Vector> rows;
  std::size_t next = 0;
};

void BM_MNVGVI(benchmark::State& state) {
  const int32_t n = order_of(state), m = 0;
  Cases cases(n);
  Vector d(n, 0.0), t(packed_size(n), 0.0), x(n);
  const double wt = 1.0;
  for (auto _ : state) {
    cases.next_into(x);
    MNVGVI(&n, &wt, x.data(), nullptr, &m, d.data(), t.data(), nullptr);
    benchmark::DoNotOptimize(t.data());
  }
}

void BM_dspr(benchmark::State& state) {
  const int32_t n = order_of(state);
  Cases cases(n);
  Vector a(packed_size(n), 0.0), x(n);
  const double wt = 1.0;
  const int32_t inc = 1;
  for (auto _ : state) {
    cases.next_into(x);
    dspr_("U", &n, &wt, x.data(), &inc, a.data(), 1);
    benchmark::DoNotOptimize(a.data());
  }
}

}  // namespace

BENCHMARK(BM_LTRCHD)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dpptrf)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LTRCHD_LTRDGI_LTRTLV)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dpptrf_dpptri_dspmv)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LTRSWP_every_pivot)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dpptrf_dpptri)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MNVGVI)->Arg(10)->Arg(50);
BENCHMARK(BM_dspr)->Arg(10)->Arg(50);
