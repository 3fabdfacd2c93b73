// GETMEM and FREMEM allocate nothing on the heap once the free index of the
// workspace is built: its storage is sized when INMEM lays the workspace out.
// The test binary counts allocations by replacing the global allocation
// functions.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "zevo/workspace.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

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
  const long before = allocations.load();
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
  EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
}  // namespace zevo::memory
