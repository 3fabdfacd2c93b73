// The workspace allocator against the C library's malloc and free: 10,000
// live blocks of 1 to 64 doubles, then one block freed at random and a new
// one allocated in its place, per item. Both run the same pre-drawn pattern.
// The same with 16 live blocks in the default workspace shows what a call
// costs when the free list is short, as it mostly is in a session.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "zevo/workspace.h"

namespace {

constexpr int kLiveBlocks = 10000;
constexpr int kFewBlocks = 16;
constexpr int kSteps = 1 << 16;
constexpr std::int32_t kWorkspaceCells = 4 * 1024 * 1024;  // 16 MB, several times the live data
constexpr std::int32_t kDefaultCells = 65532;              // the default 256 KB workspace

struct Pattern {
  std::vector<std::int32_t> initial;  // doubles per block
  struct Step {
    std::int32_t slot;
    std::int32_t count;
  };
  std::vector<Step> steps;
};

Pattern make_pattern(int live) {
  Pattern out;
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<std::int32_t> size(1, 64), slot(0, live - 1);
  for (int i = 0; i < live; ++i) out.initial.push_back(size(rng));
  for (int i = 0; i < kSteps; ++i) out.steps.push_back({slot(rng), size(rng)});
  return out;
}

const Pattern& pattern() {
  static const Pattern p = make_pattern(kLiveBlocks);
  return p;
}

void run_workspace(benchmark::State& state, const Pattern& p, std::int32_t workspace_cells) {
  const int live = static_cast<int>(p.initial.size());
  std::vector<std::int32_t> w(static_cast<std::size_t>(workspace_cells));
  std::int32_t cells = workspace_cells, unit = 8, elsize = 8;
  INMEM(&cells, w.data());
  std::vector<std::int32_t> index(static_cast<std::size_t>(live)), count(p.initial);
  for (int i = 0; i < live; ++i) {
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

void BM_WorkspaceGetmemFremem(benchmark::State& state) { run_workspace(state, pattern(), kWorkspaceCells); }
BENCHMARK(BM_WorkspaceGetmemFremem);

void BM_WorkspaceFewBlocks(benchmark::State& state) {
  static const Pattern p = make_pattern(kFewBlocks);
  run_workspace(state, p, kDefaultCells);
}
BENCHMARK(BM_WorkspaceFewBlocks);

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
