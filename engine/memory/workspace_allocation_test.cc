// GETMEM and FREMEM allocate nothing on the heap, also when they build the
// free index of a long list: its storage is sized when INMEM lays the
// workspace out.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/memory/heap_allocations_test_support.h"
#include "engine/memory/workspace_state.h"
#include "zevo/workspace.h"

namespace zevo::memory {
namespace {

TEST(WorkspaceAllocations, NoneWhileBlocksComeAndGo) {
  constexpr int kLive = 2000;
  std::vector<std::int32_t> w(1 << 20);
  std::vector<std::int32_t> index(kLive), count(kLive);
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::int32_t> size(1, 64), slot(0, kLive - 1);
  std::vector<std::int32_t> sizes(20000), slots(20000);
  for (std::size_t i = 0; i < sizes.size(); ++i) sizes[i] = size(rng), slots[i] = slot(rng);

  std::int32_t n = static_cast<std::int32_t>(w.size()), unit = 8, elsize = 8, got = 0;
  INMEM(&n, w.data());
  // The counter sees allocations at all.
  const long probe = heap_allocations.load();
  int* volatile probe_block = new int(1);  // volatile: the pair is not elided
  delete probe_block;
  ASSERT_EQ(heap_allocations.load() - probe, 1);
  const long before = heap_allocations.load();
  for (int i = 0; i < kLive; ++i) {
    count[i] = sizes[static_cast<std::size_t>(i)];
    GETMEM(&index[i], &unit, &count[i], &elsize, &got, w.data());
  }
  // Random frees and new blocks: fragments merge and split throughout.
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const std::int32_t s = slots[i];
    FREMEM(&index[s], &unit, &elsize, &count[s], w.data());
    count[s] = sizes[i];
    GETMEM(&index[s], &unit, &count[s], &elsize, &got, w.data());
    ASSERT_EQ(got, count[s]);
  }
  EXPECT_EQ(heap_allocations.load() - before, 0);
  // The list grew long enough to be searched through the index.
  EXPECT_TRUE(memory::workspace_state().free_index.describes(Workspace(w.data())));
}

}  // namespace
}  // namespace zevo::memory
