// Global memory blocks and their fault injection.
#include "platform/win/global_memory.h"

#include <gtest/gtest.h>

namespace zevo::win {
namespace {

// Takes blocks through allocation, locking and freeing, then repeats the calls on a freed handle
// and under injected faults.
TEST(GlobalMemory, AllocateLockSizeFree) {
  GlobalHandle h = global_alloc(kGmemMoveable | kGmemZeroInit, 100);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(global_size(h), 100u);
  auto* p = static_cast<unsigned char*>(global_lock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[99], 0);
  EXPECT_TRUE(global_unlock(h));
  EXPECT_FALSE(global_unlock(h));
  EXPECT_EQ(global_free(h), 0u);
  EXPECT_EQ(global_free(h), h) << "a second free reports the unknown handle";
  EXPECT_EQ(global_lock(h), nullptr);
  EXPECT_EQ(global_size(h), 0u);
}

TEST(GlobalMemory, HookRefusesOrRoundsUp) {
  // Refuses requests above 1000 bytes and otherwise grants 16 extra, so 2000 fails and 10 yields a
  // block of 26.
  set_global_alloc_hook([](std::size_t n) { return n > 1000 ? 0 : n + 16; });
  EXPECT_EQ(global_alloc(kGmemMoveable, 2000), 0u);
  GlobalHandle h = global_alloc(kGmemMoveable, 10);
  EXPECT_EQ(global_size(h), 26u);
  set_global_lock_failure(true);
  EXPECT_EQ(global_lock(h), nullptr);
  set_global_lock_failure(false);
  // The hook and the lock flag are shared by the whole process, so both are reset before the test
  // ends.
  set_global_alloc_hook({});
  global_free(h);
  // The count covers the whole process, so a block left behind by an earlier test would fail here
  // too.
  EXPECT_EQ(global_blocks_held(), 0u);
}

}  // namespace
}  // namespace zevo::win
