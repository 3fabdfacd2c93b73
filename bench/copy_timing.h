// Timing a routine that works in place: each iteration hands it a fresh copy
// of the input, so every run starts from the same matrix (the copy is O(n^2)
// beside the routines' O(n^3) work, the same for every side compared).
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

namespace zevo::bench {

// Times WORK on a fresh copy of A in each iteration.
template <typename Work>
void time_on_copy(benchmark::State& state, const std::vector<double>& a, Work work) {
  for (auto _ : state) {
    std::vector<double> f = a;
    work(f.data());
    benchmark::DoNotOptimize(f.data());
  }
}

}  // namespace zevo::bench
