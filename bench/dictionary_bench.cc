// The dictionary's name lookup at two sizes: 10,000 and 100,000 numeric
// variables are defined through DICPUT in a workspace of their own, then
// each is looked up by name with DICSCH. The time per variable (items) must
// not grow with the count. Defining is measured too, per variable.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/blocks/dictionary_blocks.h"
#include "zevo/dictionary.h"
#include "zevo/workspace.h"

namespace {

std::vector<std::string> names_of(std::int32_t count) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  char text[16];
  for (std::int32_t i = 1; i <= count; ++i) {
    std::snprintf(text, sizeof text, "V%07d", i);
    names.emplace_back(text);
  }
  return names;
}

// A fresh workspace with the COUNT variables NAMES defined in order.
void define(std::vector<std::int32_t>& cells, const std::vector<std::string>& names) {
  auto size = static_cast<std::int32_t>(cells.size());
  INMEM(&size, cells.data());
  DIINIT();
  std::uint8_t fail = 0;
  DICNEW(cells.data(), &fail);
  auto expected = static_cast<std::int32_t>(names.size());
  for (const std::string& name : names)
    zevo::bench::define_numeric_variable(cells.data(), name.c_str(), expected);
}

std::vector<std::int32_t> workspace_for(std::int64_t count) {
  // 11 cells per entry plus the index and headers, with room to spare.
  return std::vector<std::int32_t>(static_cast<std::size_t>(count * 40 + 65536), 0);
}

void BM_DictionaryDefine(benchmark::State& state) {
  const auto names = names_of(static_cast<std::int32_t>(state.range(0)));
  auto cells = workspace_for(state.range(0));
  for (auto _ : state) {
    define(cells, names);
    benchmark::DoNotOptimize(CMNDIC.NENTRY);
  }
  if (CMNDIC.NENTRY != state.range(0)) state.SkipWithError("not every variable was stored");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DictionaryDefine)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DictionaryLookup(benchmark::State& state) {
  const auto names = names_of(static_cast<std::int32_t>(state.range(0)));
  auto cells = workspace_for(state.range(0));
  define(cells, names);
  std::int64_t wrong = 0;
  for (auto _ : state) {
    std::int32_t expected = 1;
    for (const std::string& name : names) {
      std::int32_t num = 0;
      DICSCH(&num, name.data(), static_cast<std::int32_t>(name.size()), cells.data());
      wrong += num != expected++;
    }
  }
  if (wrong != 0) state.SkipWithError("a lookup found the wrong entry");
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["ns_per_variable"] = benchmark::Counter(
      static_cast<double>(state.iterations() * state.range(0)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DictionaryLookup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The first 10,000 names of a dictionary of range(0) variables: the same
// number of lookups at both sizes, so that what a larger dictionary adds per
// lookup (a larger index to reach into, not a longer search) shows alone.
void BM_DictionaryLookupFirst10000(benchmark::State& state) {
  const auto names = names_of(static_cast<std::int32_t>(state.range(0)));
  auto cells = workspace_for(state.range(0));
  define(cells, names);
  constexpr std::int32_t kLooked = 10000;
  std::int64_t wrong = 0;
  for (auto _ : state) {
    for (std::int32_t i = 0; i < kLooked; ++i) {
      std::int32_t num = 0;
      const std::string& name = names[static_cast<std::size_t>(i)];
      DICSCH(&num, name.data(), static_cast<std::int32_t>(name.size()), cells.data());
      wrong += num != i + 1;
    }
  }
  if (wrong != 0) state.SkipWithError("a lookup found the wrong entry");
  state.SetItemsProcessed(state.iterations() * kLooked);
  state.counters["ns_per_variable"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kLooked),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DictionaryLookupFirst10000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
