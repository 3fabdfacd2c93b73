// The number encoder against the C library's formatted output: ten million
// values in a field of width 8 with 2 decimals, by ENCDCC and by
// snprintf("%8.2f"). The encoder is called for every number of every table,
// so it must be at least as fast.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "zevo/output.h"

namespace {

constexpr std::size_t kValues = 10'000'000;

// Values that both routines write in eight positions with two decimals.
const std::vector<double>& values() {
  static const std::vector<double> v = [] {
    std::mt19937_64 random(20240601);
    std::uniform_real_distribution<double> uniform(-9999.99, 99999.99);
    std::vector<double> out(kValues);
    for (double& x : out) x = uniform(random);
    return out;
  }();
  return v;
}

void BM_Encdcc_8_2(benchmark::State& state) {
  const std::vector<double>& v = values();
  char text[16];
  const int32_t length = sizeof text, start = 1, width = 8, decimals = 2;
  const double threshold = 0.0;
  for (auto _ : state) {
    unsigned sum = 0;
    for (double x : v) {
      ENCDCC(&x, text, &length, &start, &width, &decimals, &threshold);
      sum += static_cast<unsigned char>(text[7]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * v.size()));
}

void BM_Snprintf_8_2(benchmark::State& state) {
  const std::vector<double>& v = values();
  char text[16];
  for (auto _ : state) {
    unsigned sum = 0;
    for (double x : v) {
      std::snprintf(text, sizeof text, "%8.2f", x);
      sum += static_cast<unsigned char>(text[7]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * v.size()));
}

BENCHMARK(BM_Encdcc_8_2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snprintf_8_2)->Unit(benchmark::kMillisecond);

}  // namespace
