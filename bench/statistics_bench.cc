// The random samples and the distribution functions of the statistics
// library against outside references: IVRAND's sample of 10^6 out of 10^7
// without replacement and RANPER's permutation of 10^6 against std::sample
// and std::shuffle over the standard library's Lehmer engine with URAND's
// multiplier and modulus (the same sequence of numbers), and PRBCHI and
// GAMANC per call against pchisq and pgamma of R's standalone math library
// (linked into this benchmark only) on the same grids.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "engine/blocks/transform_blocks.h"
#include "zevo/statistics.h"

#include <Rmath.h>  // last: it defines macros of its own

namespace {

using Lehmer = std::linear_congruential_engine<std::uint32_t, 397204094, 0, 2147483647>;

constexpr std::int32_t kRange = 10000000;
constexpr std::int32_t kSample = 1000000;

void BM_IvrandSorted(benchmark::State& state) {
  CMNOBV.SEED = 2000000;
  std::vector<std::int32_t> iv(kSample);
  const std::int32_t lo = 1, hi = kRange, k = kSample;
  const std::uint8_t repl = 0, sorted = 1;
  for (auto _ : state) {
    IVRAND(&lo, &hi, &k, iv.data(), &repl, &sorted);
    benchmark::DoNotOptimize(iv.data());
  }
}
BENCHMARK(BM_IvrandSorted)->Unit(benchmark::kMillisecond);

void BM_IvrandRandomOrder(benchmark::State& state) {
  CMNOBV.SEED = 2000000;
  std::vector<std::int32_t> iv(kSample);
  const std::int32_t lo = 1, hi = kRange, k = kSample;
  const std::uint8_t repl = 0, sorted = 0;
  for (auto _ : state) {
    IVRAND(&lo, &hi, &k, iv.data(), &repl, &sorted);
    benchmark::DoNotOptimize(iv.data());
  }
}
BENCHMARK(BM_IvrandRandomOrder)->Unit(benchmark::kMillisecond);

// std::sample over the range 1..10^7 (selection sampling: ascending).
void BM_StdSample(benchmark::State& state) {
  Lehmer engine(2000000);
  std::vector<std::int32_t> population(kRange);
  std::iota(population.begin(), population.end(), 1);
  std::vector<std::int32_t> out(kSample);
  for (auto _ : state) {
    std::sample(population.begin(), population.end(), out.begin(), kSample, engine);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_StdSample)->Unit(benchmark::kMillisecond);

void BM_Ranper(benchmark::State& state) {
  CMNOBV.SEED = 2000000;
  std::vector<std::int32_t> iv(kSample);
  const std::int32_t n = kSample;
  const std::uint8_t init = 1;
  for (auto _ : state) {
    RANPER(&n, iv.data(), &init);
    benchmark::DoNotOptimize(iv.data());
  }
}
BENCHMARK(BM_Ranper)->Unit(benchmark::kMillisecond);

void BM_StdShuffle(benchmark::State& state) {
  Lehmer engine(2000000);
  std::vector<std::int32_t> iv(kSample);
  for (auto _ : state) {
    std::iota(iv.begin(), iv.end(), 1);
    std::shuffle(iv.begin(), iv.end(), engine);
    benchmark::DoNotOptimize(iv.data());
  }
}
BENCHMARK(BM_StdShuffle)->Unit(benchmark::kMillisecond);

struct Point {
  double x, shape;
};

// Chi-square: x over 0.1 .. 60 by df 1 .. 30 (whole and fractional) and
// above 30; gamma: shapes 0.5 .. 30, x 0.1 .. 60.
std::vector<Point> grid(std::vector<double> shapes) {
  std::vector<Point> g;
  for (int i = 0; i < 32; ++i) {
    const double x = 0.1 + 59.9 * i / 31.0;
    for (double s : shapes) g.push_back({x, s});
  }
  return g;
}
const std::vector<Point> kChi = grid({1, 2, 3, 4.5, 7, 10, 17.5, 30, 45, 100});
const std::vector<Point> kGamma = grid({0.5, 1, 2, 3.5, 7, 12, 30});

// ns_per_call: seconds per call, shown with its unit prefix (n).
template <typename F>
void per_call(benchmark::State& state, const std::vector<Point>& points, F f) {
  double sum = 0;
  for (auto _ : state) {
    for (const Point& p : points) sum += f(p);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ns_per_call"] = benchmark::Counter(
      static_cast<double>(state.iterations() * points.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Prbchi(benchmark::State& state) {
  per_call(state, kChi, [](const Point& p) { return PRBCHI(&p.x, &p.shape); });
}
BENCHMARK(BM_Prbchi);

void BM_RPchisq(benchmark::State& state) {
  per_call(state, kChi, [](const Point& p) { return pchisq(p.x, p.shape, 1, 0); });
}
BENCHMARK(BM_RPchisq);

void BM_Gamanc(benchmark::State& state) {
  per_call(state, kGamma, [](const Point& p) { return GAMANC(&p.shape, &p.x); });
}
BENCHMARK(BM_Gamanc);

void BM_RPgamma(benchmark::State& state) {
  per_call(state, kGamma, [](const Point& p) { return pgamma(p.x, p.shape, 1.0, 1, 0); });
}
BENCHMARK(BM_RPgamma);

}  // namespace
