// The in-memory and index sorts against the standard library's sorts on the
// same data: SRTL beside std::sort, SRTI1 beside std::sort of (key,
// companion) pairs by key, GRIL beside std::stable_sort of the positions by
// key. Five kinds of input (random, sorted, reversed, all equal, ten
// distinct values) from 10^3 to 4*10^6 elements. Targets: SRTL within 1.5x
// of std::sort on random input, GRIL within 2x of std::stable_sort, and no
// kind more than 3x the time per element of random input.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "zevo/sort.h"

namespace {

enum Kind : int { kRandom, kSorted, kReversed, kEqual, kTenValues };
const char* const kKindNames[] = {"random", "sorted", "reversed", "equal", "ten values"};

std::vector<double> input(int kind, std::int32_t n) {
  std::vector<double> v(static_cast<std::size_t>(n));
  std::mt19937_64 random(20261228);
  for (std::int32_t i = 0; i < n; ++i) {
    switch (kind) {
      case kRandom: v[i] = std::uniform_real_distribution<double>(-1e6, 1e6)(random); break;
      case kSorted: v[i] = i; break;
      case kReversed: v[i] = n - i; break;
      case kEqual: v[i] = 42; break;
      default: v[i] = static_cast<double>(random() % 10); break;
    }
  }
  return v;
}

std::vector<std::int32_t> integers(const std::vector<double>& v) {
  std::vector<std::int32_t> keys(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) keys[i] = static_cast<std::int32_t>(v[i]);
  return keys;
}

void finish(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(1));
  state.SetLabel(kKindNames[state.range(0)]);
}

// The in-memory sorts rearrange their input, so every round starts from a
// fresh copy of DATA in WORK, made outside the timing by PREPARE.
template <typename Data, typename Work, typename Prepare, typename Sort>
void sort_copies(benchmark::State& state, const Data& data, Work& work, Prepare prepare, Sort sort) {
  for (auto _ : state) {
    state.PauseTiming();
    prepare(data, work);
    state.ResumeTiming();
    sort(work);
    benchmark::DoNotOptimize(work.data());
  }
  finish(state);
}

std::int32_t count_of(const benchmark::State& state) { return static_cast<std::int32_t>(state.range(1)); }

void BM_SRTL(benchmark::State& state) {
  const std::int32_t n = count_of(state);
  const std::vector<double> data = input(static_cast<int>(state.range(0)), n);
  std::vector<double> values(data.size());
  sort_copies(
      state, data, values, [](const auto& from, auto& to) { to = from; },
      [&](std::vector<double>& v) { SRTL(&n, v.data()); });
}

void BM_std_sort(benchmark::State& state) {
  const std::vector<double> data = input(static_cast<int>(state.range(0)), count_of(state));
  std::vector<double> values(data.size());
  sort_copies(
      state, data, values, [](const auto& from, auto& to) { to = from; },
      [](std::vector<double>& v) { std::sort(v.begin(), v.end()); });
}

// SRTI1's keys and companion side by side in one vector: keys first.
void BM_SRTI1(benchmark::State& state) {
  const std::int32_t n = count_of(state);
  const std::vector<std::int32_t> data = integers(input(static_cast<int>(state.range(0)), n));
  std::vector<std::int32_t> both(2 * data.size());
  sort_copies(
      state, data, both,
      [](const auto& from, auto& to) {
        std::copy(from.begin(), from.end(), to.begin());
        std::iota(to.begin() + static_cast<std::ptrdiff_t>(from.size()), to.end(), 1);
      },
      [&](std::vector<std::int32_t>& v) { SRTI1(&n, v.data(), v.data() + n); });
}

void BM_std_sort_pairs(benchmark::State& state) {
  const std::vector<std::int32_t> data = integers(input(static_cast<int>(state.range(0)), count_of(state)));
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs(data.size());
  sort_copies(
      state, data, pairs,
      [](const auto& from, auto& to) {
        for (std::size_t i = 0; i < from.size(); ++i) to[i] = {from[i], static_cast<std::int32_t>(i + 1)};
      },
      [](auto& v) { std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; }); });
}

// The index sorts leave their keys alone; each round orders IX afresh.
template <typename Sort>
void order_index(benchmark::State& state, Sort sort) {
  const std::int32_t n = count_of(state);
  const std::vector<double> keys = input(static_cast<int>(state.range(0)), n);
  std::vector<std::int32_t> ix(keys.size());
  for (auto _ : state) {
    sort(n, keys, ix);
    benchmark::DoNotOptimize(ix.data());
  }
  finish(state);
}

void BM_GRIL(benchmark::State& state) {
  order_index(state, [](const std::int32_t& n, const std::vector<double>& keys, std::vector<std::int32_t>& ix) {
    GRIL(&n, keys.data(), ix.data());
  });
}

// The same work as GRIL: positions 1..n, then stably ordered by key.
void BM_std_stable_sort_index(benchmark::State& state) {
  order_index(state, [](std::int32_t, const std::vector<double>& keys, std::vector<std::int32_t>& ix) {
    std::iota(ix.begin(), ix.end(), 1);
    std::stable_sort(ix.begin(), ix.end(), [&](std::int32_t p, std::int32_t q) { return keys[p - 1] < keys[q - 1]; });
  });
}

void sizes_and_kinds(benchmark::internal::Benchmark* b) {
  b->ArgNames({"kind", "n"});
  for (std::int64_t n : {1000, 10000, 100000, 1000000, 4000000}) {
    for (int kind = kRandom; kind <= kTenValues; ++kind) b->Args({kind, n});
  }
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_SRTL)->Apply(sizes_and_kinds);
BENCHMARK(BM_std_sort)->Apply(sizes_and_kinds);
BENCHMARK(BM_SRTI1)->Apply(sizes_and_kinds);
BENCHMARK(BM_std_sort_pairs)->Apply(sizes_and_kinds);
BENCHMARK(BM_GRIL)->Apply(sizes_and_kinds);
BENCHMARK(BM_std_stable_sort_index)->Apply(sizes_and_kinds);

}  // namespace
