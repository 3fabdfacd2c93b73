// Regression by sweeping against outside references: YNRACC per case at 10
// and 50 variables against the packed rank-one update of the BLAS dspr
// (the same triangle of cross-products, without the running means), and the
// whole path (YNRACC over 10^5 cases of 20 variables, YNRTRN, YNRFIL,
// YNRREG, YNRBTB, YNRCON) against LAPACK's dgels on the same cases. The path
// benchmark reports the largest relative difference of its coefficients
// from dgels's as the counter max_diff (shown with SI prefixes: 7.8f is
// 7.8e-15) and fails beyond 1e-10.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/stats/regression_test_support.h"
#include "zevo/regression.h"

namespace {

constexpr int32_t kBatch = 1000;  // cases per iteration of the per-case benchmarks

// n cases of p independent variables and y, case after case (y first).
std::vector<double> cases(int32_t n, int32_t p, uint64_t seed) {
  std::mt19937_64 generator(seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> data(static_cast<std::size_t>(n) * (p + 1));
  for (int32_t i = 0; i < n; ++i) {
    double* c = &data[static_cast<std::size_t>(i) * (p + 1)];
    double y = 1.5;
    for (int32_t j = 1; j <= p; ++j) {
      c[j] = 5.0 + j * 0.1 + normal(generator);
      y += ((j % 5) - 2.0) * 0.3 * c[j];
    }
    c[0] = y + normal(generator);
  }
  return data;
}

void BM_YNRACC(benchmark::State& state) {
  const int32_t nvar = static_cast<int32_t>(state.range(0));
  const std::vector<double> data = cases(kBatch, nvar - 1, 3);
  std::vector<double> sum(nvar), ssq(nvar), cp(nvar * (nvar - 1) / 2), dev(nvar);
  const double w = 1.0;
  for (auto _ : state) {
    std::fill(sum.begin(), sum.end(), 0.0);
    std::fill(ssq.begin(), ssq.end(), 0.0);
    std::fill(cp.begin(), cp.end(), 0.0);
    double wsum = 0.0;
    for (int32_t i = 0; i < kBatch; ++i) {
      YNRACC(sum.data(), ssq.data(), cp.data(), &wsum, dev.data(),
             &data[static_cast<std::size_t>(i) * nvar], &nvar, &w);
      wsum += w;
    }
    benchmark::DoNotOptimize(cp.data());
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_dspr(benchmark::State& state) {
  const int32_t nvar = static_cast<int32_t>(state.range(0));
  const std::vector<double> data = cases(kBatch, nvar - 1, 3);
  std::vector<double> ap(nvar * (nvar + 1) / 2);
  const double alpha = 1.0;
  const int32_t one = 1;
  for (auto _ : state) {
    std::fill(ap.begin(), ap.end(), 0.0);
    for (int32_t i = 0; i < kBatch; ++i)
      dspr_("U", &nvar, &alpha, &data[static_cast<std::size_t>(i) * nvar], &one, ap.data(), 1);
    benchmark::DoNotOptimize(ap.data());
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

constexpr int32_t kPathCases = 100000;
constexpr int32_t kPathVariables = 20;

// The coefficients (constant first) by the sweep path.
std::vector<double> sweep_path(const std::vector<double>& data) {
  const int32_t nvar = kPathVariables + 1, p = kPathVariables;
  std::vector<double> sum(nvar, 0.0), ssq(nvar, 0.0), cp(nvar * (nvar - 1) / 2, 0.0), dev(nvar);
  double wsum = 0.0;
  const double w = 1.0;
  for (int32_t i = 0; i < kPathCases; ++i) {
    YNRACC(sum.data(), ssq.data(), cp.data(), &wsum, dev.data(),
           &data[static_cast<std::size_t>(i) * nvar], &nvar, &w);
    wsum += w;
  }
  const uint8_t constant = 1;
  const double ncase = kPathCases, rmiss = -1.0;
  std::vector<double> r(cp.size());
  int32_t nbad = 0;
  YNRTRN(sum.data(), ssq.data(), cp.data(), &nvar, &constant, &wsum, &ncase, r.data(), &rmiss,
         &nbad);
  std::vector<int32_t> list(nvar), ineq(nvar);
  for (int32_t i = 0; i < nvar; ++i) list[i] = i + 1;
  std::vector<double> mean(nvar), sd(nvar), a(static_cast<std::size_t>(nvar) * nvar);
  int32_t ierr = 0, nin = 0;
  YNRFIL(&ierr, &nvar, list.data(), sum.data(), ssq.data(), r.data(), mean.data(), sd.data(),
         a.data());
  const double tol = 1e-8;
  YNRREG(a.data(), ineq.data(), &nvar, &nin, &constant, &tol, &ncase, &ierr);
  std::vector<double> beta(p), b(p + 1);
  for (int32_t i = 0; i < p; ++i) beta[i] = a[i + 1];  // a(i + 2, 1)
  const int32_t mode = 1;
  YNRBTB(beta.data(), b.data() + 1, sd.data() + 1, ineq.data() + 1, &p, &sd[0], &mode, &ierr);
  b[0] = YNRCON(b.data() + 1, mean.data() + 1, &p, &mean[0]);
  return b;
}

// The coefficients (constant first) by dgels on the raw cases.
std::vector<double> least_squares(const std::vector<double>& data) {
  const int32_t n = kPathCases, p = kPathVariables + 1, one = 1;
  std::vector<double> x(static_cast<std::size_t>(n) * p), y(n);
  for (int32_t i = 0; i < n; ++i) {
    const double* c = &data[static_cast<std::size_t>(i) * p];
    y[i] = c[0];
    x[i] = 1.0;
    for (int32_t j = 1; j < p; ++j) x[static_cast<std::size_t>(j) * n + i] = c[j];
  }
  int32_t lwork = -1, info = 0;
  double size = 0;
  dgels_("N", &n, &p, &one, x.data(), &n, y.data(), &n, &size, &lwork, &info, 1);
  lwork = static_cast<int32_t>(size);
  std::vector<double> work(lwork);
  dgels_("N", &n, &p, &one, x.data(), &n, y.data(), &n, work.data(), &lwork, &info, 1);
  y.resize(p);
  return y;
}

const std::vector<double>& path_data() {
  static const std::vector<double> data = cases(kPathCases, kPathVariables, 17);
  return data;
}

double largest_difference() {
  const std::vector<double> b = sweep_path(path_data()), reference = least_squares(path_data());
  double largest = 0.0;
  for (std::size_t i = 0; i < b.size(); ++i)
    largest = std::max(largest, std::fabs(b[i] - reference[i]) / (1.0 + std::fabs(reference[i])));
  return largest;
}

void BM_SweepPath(benchmark::State& state) {
  const std::vector<double>& data = path_data();
  for (auto _ : state) benchmark::DoNotOptimize(sweep_path(data).data());
  const double difference = largest_difference();
  if (difference > 1e-10) state.SkipWithError("the coefficients differ from dgels's beyond 1e-10");
  state.counters["max_diff"] = difference;
}

void BM_dgels(benchmark::State& state) {
  const std::vector<double>& data = path_data();
  for (auto _ : state) benchmark::DoNotOptimize(least_squares(data).data());
}

}  // namespace

BENCHMARK(BM_YNRACC)->Arg(10)->Arg(50);
BENCHMARK(BM_dspr)->Arg(10)->Arg(50);
BENCHMARK(BM_SweepPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dgels)->Unit(benchmark::kMillisecond);
