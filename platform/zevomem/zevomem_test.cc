// The heap library through its C interface: named heaps, the default heap,
// clearing a heap, the mode switch, the failing n-th allocation and abort.
#include "platform/zevomem/zevomem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Drives the heap calls and checks the returned pointers and the block counts behind them. Heaps,
// the mode, the failure countdown and the abort hooks live in one process-wide state, so each test
// frees its blocks and puts back the mode or hooks it changed.
TEST(ZevoMem, NamedHeapsKeepTheirBlocksAndClearAtOnce) {
  MEM_HEAP a = mem_heap_open("DEUI"), b = mem_heap_open("CmdQueue");
  ASSERT_NE(a, 0);
  EXPECT_EQ(mem_heap_open("DEUI"), a);
  EXPECT_NE(a, b);
  EXPECT_EQ(mem_heap_open(""), 0);
  auto* p = static_cast<unsigned char*>(mem_heap_alloc(16, a, ""));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0);
  std::memcpy(p, "0123456789abcdef", 16);
  p = static_cast<unsigned char*>(mem_heap_realloc(p, 4000, a));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, "0123456789abcdef", 16), 0);
  EXPECT_EQ(p[3999], 0);
  mem_heap_free(p, b);  // not b's: left alone
  EXPECT_EQ(mem_heap_blocks(a), 1);
  for (int i = 0; i < 5; ++i) mem_heap_alloc(8, b, "line");
  EXPECT_EQ(mem_heap_blocks(b), 5);
  mem_heap_clear(b);
  EXPECT_EQ(mem_heap_blocks(b), 0);
  EXPECT_NE(mem_heap_alloc(8, b, nullptr), nullptr);
  mem_heap_clear(b);
  mem_heap_free(p, a);
  EXPECT_EQ(mem_heap_blocks(a), 0);
  EXPECT_EQ(mem_heap_alloc(8, 987654, ""), nullptr);
  EXPECT_EQ(mem_heap_blocks(987654), -1);
  void* d = mem_alloc_block(41);
  ASSERT_NE(d, nullptr);
  mem_free_block(d);
}

TEST(ZevoMem, TheChosenAllocationAndModeFourFail) {
  MEM_HEAP h = mem_heap_open("DMM");
  // The countdown is shared by all heaps and counts resizes too: two allocations bring 3 down to
  // 1, the resize reaches 0 and fails, and later calls succeed again.
  mem_fail_allocation(3);
  void* first = mem_heap_alloc(8, h, "");
  void* second = mem_alloc_block(8);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(mem_heap_realloc(first, 64, h), nullptr);  // the third: fails, block kept
  EXPECT_EQ(mem_heap_blocks(h), 1);
  EXPECT_NE(mem_heap_alloc(8, h, ""), nullptr);
  EXPECT_EQ(mem_set_mode(4), 0);
  EXPECT_EQ(mem_heap_alloc(8, h, ""), nullptr);
  EXPECT_EQ(mem_set_mode(0), 4);
  mem_heap_clear(h);
  mem_free_block(second);
}

int cleanups = 0;

TEST(ZevoMem, AbortRunsTheCleanUpAndEndsWithStatusOne) {
  mem_set_abort_cleanup([] { ++cleanups; });
  // The exit check runs mem_abort in a child process, so the clean-up's count does not change in
  // this one.
  EXPECT_EXIT(mem_abort(), ::testing::ExitedWithCode(1), "");
  int ended = 0;
  zevo::mem::set_abort_for_test([&] { ++ended; });
  // With a replacement set, mem_abort returns to its caller and skips the registered clean-up.
  mem_abort();
  EXPECT_EQ(ended, 1);
  zevo::mem::set_abort_for_test(nullptr);
  mem_set_abort_cleanup(nullptr);
}

}  // namespace
