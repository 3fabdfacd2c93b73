// The workspace allocator against the C library's malloc and free: 10,000
// live blocks of 1 to 64 doubles, then one block freed at random and a new
// one allocated in its place, per item. Both run the same pre-drawn pattern.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "zevo/workspace.h"

namespace {

constexpr int kLiveBlocks = 10000;
constexpr int kSteps = 1 << 16;
constexpr std::int32_t kWorkspaceCells = 4 * 1024 * 1024;  // 16 MB, several times the live data

struct Pattern {
  std::vector<std::int32_t> initial;  // doubles per block
  struct Step {
    std::int32_t slot;
    std::int32_t count;
  };
  std::vector<Step> steps;
};

const Pattern& pattern() {
  static const Pattern p = [] {
    Pattern out;
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<std::int32_t> size(1, 64), slot(0, kLiveBlocks - 1);
    for (int i = 0; i < kLiveBlocks; ++i) out.initial.push_back(size(rng));
    for (int i = 0; i < kSteps; ++i) out.steps.push_back({slot(rng), size(rng)});
    return out;
  }();
  return p;
}

void BM_WorkspaceGetmemFremem(benchmark::State& state) {
  const Pattern& p = pattern();
  std::vector<std::int32_t> w(kWorkspaceCells);
  std::int32_t cells = kWorkspaceCells, unit = 8, elsize = 8;
  INMEM(&cells, w.data());
  std::vector<std::int32_t> index(kLiveBlocks), count(p.initial);
  for (int i = 0; i < kLiveBlocks; ++i) {
    std::int32_t got = 0;
    GETMEM(&index[i], &unit, &count[i], &elsize, &got, w.data());
  }
  std::size_t step = 0;
  for (auto _ : state) {
    const Pattern::Step& s = p.steps[step++ % p.steps.size()];
    FREMEM(&index[s.slot], &unit, &elsize, &count[s.slot], w.data());
    count[s.slot] = s.count;
    std::int32_t got = 0;
    GETMEM(&index[s.slot], &unit, &count[s.slot], &elsize, &got, w.data());
    if (got < s.count) {
      state.SkipWithError("workspace exhausted");
      break;
    }
    benchmark::DoNotOptimize(index[s.slot]);
  }
  std::int32_t blocks = 0;
  for (std::int32_t b = w[0]; b != 0; b = w[b]) ++blocks;  // W(b + 1) is w[b]
  state.counters["free_blocks"] = blocks;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorkspaceGetmemFremem);

void BM_MallocFree(benchmark::State& state) {
  const Pattern& p = pattern();
  std::vector<void*> block(kLiveBlocks);
  for (int i = 0; i < kLiveBlocks; ++i) block[i] = std::malloc(static_cast<std::size_t>(p.initial[i]) * 8);
  std::size_t step = 0;
  for (auto _ : state) {
    const Pattern::Step& s = p.steps[step++ % p.steps.size()];
    std::free(block[s.slot]);
    block[s.slot] = std::malloc(static_cast<std::size_t>(s.count) * 8);
    benchmark::DoNotOptimize(block[s.slot]);
  }
  for (void* b : block) std::free(b);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MallocFree);

}  // namespace
