// The pooled heap through its exported entry points, with the pool layout
// (segments and free blocks, in paragraphs) read back to check placement,
// splitting, merging and the release of segments.
#include "engine/memory/pooled_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win/global_memory.h"
#include "zevo/pooled_heap.h"

namespace zevo::memory {
namespace {

using Free = std::vector<HeapFreeBlockLayout>;

// The pools are process-wide, so each test starts and ends by closing them all. Segments are
// counted as the platform blocks held beyond a baseline, which leaves blocks held by others out of
// the count.
class PooledHeap : public ::testing::Test {
 protected:
  void SetUp() override {
    // Closing comes before the baseline is taken. Segments left from earlier would otherwise be
    // part of it, and releasing them later would make the unsigned difference in segments_held
    // wrap.
    MSPLCL();
    held_before_ = win::global_blocks_held();
  }
  void TearDown() override {
    // Reset here because a failed ASSERT leaves a test early, possibly with a refusal still in
    // force. The counting hook also holds a pointer to this fixture, which is about to be
    // destroyed.
    win::set_global_alloc_hook({});
    win::set_global_lock_failure(false);
    // Releases whatever the test left allocated, so tests need not free their blocks before the
    // comparison below.
    MSPLCL();
    EXPECT_EQ(win::global_blocks_held(), held_before_) << "every segment went back";
  }
  // Segments the heap holds from the platform now.
  std::size_t segments_held() const { return win::global_blocks_held() - held_before_; }
  // Counts the platform allocations from now on.
  void count_platform_allocations() {
    // Answering n unchanged lets the request go ahead at its own size; the hooks that answer 0
    // elsewhere make the platform refuse.
    win::set_global_alloc_hook([this](std::size_t n) {
      ++platform_allocations_;
      return n;
    });
  }

  std::size_t held_before_ = 0;
  int platform_allocations_ = 0;
};

// Gives 0 for data directly after its header paragraph and 1 to 15 when part of a pad is left in
// front of it.
std::uintptr_t offset_in_paragraph(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p) % 16;
}

TEST_F(PooledHeap, FirstSmallAllocationMakesA512ParagraphSegment) {
  void* p = _ZEVOMALLOC(1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(offset_in_paragraph(p), 0u);
  auto layout = heap_pool_layout(0);
  ASSERT_EQ(layout.size(), 1u);
  EXPECT_EQ(layout[0].paragraphs, 512);
  // One byte needs (1 + 15) / 16 + 1 = 2 paragraphs. The fresh block has 511, the segment less its
  // record, so 509 remain from paragraph 3.
  EXPECT_EQ(layout[0].free_blocks, (Free{{3, 509}})) << "header and data take paragraphs 1 and 2";
  EXPECT_EQ(segments_held(), 1u);
}

TEST_F(PooledHeap, RequestsOutsideTheLimitsAnswerNull) {
  struct Case {
    const char* what;
    std::int16_t pool;
    std::int32_t count;
    std::uint16_t size;
  };
  // Each row is meant to fail for one reason. Ten elements of 65505 bytes make 655050, well under
  // the total limit, so only the element limit refuses them. In the last row 25 * 41000 = 1025000
  // also passes, but the pad of 65504 mod 41000 = 24504 raises the need to 65595 paragraphs.
  const Case cases[] = {
      {"nothing asked", 0, 0, 1},
      {"element size 0", 0, 5, 0},
      {"pool 10", 10, 16, 1},
      {"pool -1", -1, 16, 1},
      {"negative count", 0, -1, 8},
      {"one byte over 1048528", 0, 1048529, 1},
      {"element above 65504", 0, 10, 65505},
      // 2^27 + 1 elements of 32 bytes: a 32-bit product wraps to 32.
      {"product beyond 32 bits", 0, (1 << 27) + 1, 32},
      {"pad beyond 65534 paragraphs", 0, 25, 41000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_ZEVOPOOLHALLOC(c.pool, c.count, c.size), nullptr) << c.what;
  }
  EXPECT_EQ(_ZEVOMALLOC(0), nullptr);
  EXPECT_EQ(_ZEVOPOOLMALLOC(10, 16), nullptr);
  EXPECT_EQ(_ZEVOHALLOC(0, 5), nullptr);
  EXPECT_EQ(segments_held(), 0u) << "no segment is made for a refused request";
}

TEST_F(PooledHeap, LargeRequestGetsASegmentOfItsOwnThatLaterSearchesSkip) {
  auto* big = static_cast<unsigned char*>(_ZEVOPOOLHALLOC(0, 70000, 1));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(offset_in_paragraph(big), 0u) << "65504 mod 1 is 0: no pad";
  // Writes up to the last byte: 70000 is exactly 4375 paragraphs of data, so there is no slack
  // behind it.
  std::memset(big, 0xA5, 70000);
  auto layout = heap_pool_layout(0);
  ASSERT_EQ(layout.size(), 1u);
  EXPECT_EQ(layout[0].paragraphs, 4377) << "need 4376 paragraphs, plus the record";
  // The segment is made for need + 1 paragraphs and one is the record, so its single block is used
  // up without a remainder.
  EXPECT_TRUE(layout[0].free_blocks.empty());

  void* small = _ZEVOMALLOC(16);
  ASSERT_NE(small, nullptr);
  layout = heap_pool_layout(0);
  ASSERT_EQ(layout.size(), 2u);
  EXPECT_EQ(layout[1].paragraphs, 512);

  _ZEVOFREE(big);
  layout = heap_pool_layout(0);
  ASSERT_EQ(layout.size(), 1u) << "a large segment goes back as soon as it is free";
  EXPECT_EQ(layout[0].paragraphs, 512);
  EXPECT_EQ(segments_held(), 1u);
}

// 1048528 bytes are 65533 paragraphs, 65534 with the header, which is just the most allowed. With
// the record that makes 65535, the largest count the 16-bit size field can hold.
TEST_F(PooledHeap, LargestRequestFillsA65535ParagraphSegment) {
  auto* p = static_cast<unsigned char*>(_ZEVOPOOLHALLOC(0, 1048528, 1));
  ASSERT_NE(p, nullptr);
  std::memset(p, 1, 1048528);
  auto layout = heap_pool_layout(0);
  ASSERT_EQ(layout.size(), 1u);
  EXPECT_EQ(layout[0].paragraphs, 65535);
  _ZEVOFREE(p);
  EXPECT_TRUE(heap_pool_layout(0).empty());
}

TEST_F(PooledHeap, PadPlacesTheDataAfterAParagraphBoundary) {
  struct Case {
    std::int32_t count;
    std::uint16_t size;
    std::uintptr_t offset;  // of the data in its paragraph
    std::int32_t segment;   // paragraphs
    Free free_blocks;       // the pad's whole paragraphs, freed
  };
  const Case cases[] = {
      // pad 65504 mod 6 = 2; need (120002 + 15) div 16 + 1 = 7502.
      {20000, 6, 2, 7503, {}},
      // pad 65504 mod 40003 = 25501 = 1593 paragraphs and 13 bytes.
      {2, 40003, 13, 6597, {{1, 1593}}},
      // A small request is never padded, whatever its element size.
      {10, 6, 0, 512, {{6, 506}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto* p = static_cast<unsigned char*>(_ZEVOPOOLHALLOC(0, c.count, c.size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(offset_in_paragraph(p), c.offset);
    // Fills all the bytes asked for, to show that the pad moves the data without shortening it. In
    // the second row the data starts 13 bytes into its paragraph and still has room for 80006
    // bytes.
    std::memset(p, 0x5A, static_cast<std::size_t>(c.count) * c.size);
    auto layout = heap_pool_layout(0);
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(layout[0].paragraphs, c.segment);
    EXPECT_EQ(layout[0].free_blocks, c.free_blocks);
    // Each row expects exactly one segment, so the pool is emptied between rows. The entry point
    // takes the pool number by address, hence the variable.
    std::int16_t general = 0;
    ZEVOPOOLCLOSE(&general);
  }
}

TEST_F(PooledHeap, OneEmptySmallSegmentStaysAsReserve) {
  void* a = _ZEVOMALLOC(8000);  // 501 paragraphs: a second one needs a new segment
  void* b = _ZEVOMALLOC(8000);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(heap_pool_layout(0).size(), 2u);

  _ZEVOFREE(a);
  auto layout = heap_pool_layout(0);
  ASSERT_EQ(layout.size(), 2u) << "the only wholly free segment is kept";
  // The 501 freed paragraphs merge with the 10 left over behind them, which makes the segment
  // wholly free again.
  EXPECT_EQ(layout[0].free_blocks, (Free{{1, 511}}));

  // Now two small segments are wholly free, and the one given back is the segment of the block
  // just freed. The older one stays as the reserve.
  _ZEVOFREE(b);
  layout = heap_pool_layout(0);
  ASSERT_EQ(layout.size(), 1u) << "a second wholly free small segment goes back";
  EXPECT_EQ(segments_held(), 1u);

  count_platform_allocations();
  for (int i = 0; i < 1000; ++i) _ZEVOFREE(_ZEVOMALLOC(100));
  EXPECT_EQ(platform_allocations_, 0) << "allocation and free in a loop use the reserve";
}

TEST_F(PooledHeap, FreeingMergesWithBothNeighbours) {
  void* a = _ZEVOMALLOC(32);  // 3 paragraphs each, from paragraph 1
  void* b = _ZEVOMALLOC(32);
  void* c = _ZEVOMALLOC(32);
  void* d = _ZEVOMALLOC(32);
  ASSERT_NE(d, nullptr);
  _ZEVOFREE(a);
  _ZEVOFREE(c);
  // The blocks start at paragraphs 1, 4, 7 and 10. a and c each have a block in use on both sides
  // or the segment's start below, so nothing merges yet.
  EXPECT_EQ(heap_pool_layout(0)[0].free_blocks, (Free{{1, 3}, {7, 3}, {13, 499}}));
  // b touches free blocks on both sides: it first takes in c above and is then taken into a below,
  // 3 + 3 + 3 = 9 paragraphs.
  _ZEVOFREE(b);
  EXPECT_EQ(heap_pool_layout(0)[0].free_blocks, (Free{{1, 9}, {13, 499}}));
  _ZEVOFREE(d);
  EXPECT_EQ(heap_pool_layout(0)[0].free_blocks, (Free{{1, 511}}));
  void* again = _ZEVOMALLOC(32);
  EXPECT_EQ(again, a) << "first fit takes the lowest block";
}

TEST_F(PooledHeap, ReallocShrinksAndGrowsInPlace) {
  auto* a = static_cast<unsigned char*>(_ZEVOMALLOC(160));  // paragraphs 1..11
  void* b = _ZEVOMALLOC(16);                                // paragraphs 12..13
  ASSERT_NE(b, nullptr);
  for (int i = 0; i < 160; ++i) a[i] = static_cast<unsigned char>(i);

  // 16 bytes need 2 paragraphs, so the other 9 of the 11 become a free block at 3. It cannot merge
  // with the one at 14 because b lies between them.
  EXPECT_EQ(_ZEVOREALLOC(a, 16), a);
  EXPECT_EQ(heap_pool_layout(0)[0].free_blocks, (Free{{3, 9}, {14, 498}})) << "the tail is freed";

  // 100 bytes need 8 paragraphs. The block takes in all 9 free ones above, reaching 11 again, and
  // then cuts off the 3 it does not need.
  EXPECT_EQ(_ZEVOREALLOC(a, 100), a) << "grows into the free block above";
  EXPECT_EQ(heap_pool_layout(0)[0].free_blocks, (Free{{9, 3}, {14, 498}}));
  // Only the first 16 bytes are promised after the shrink; the header of the freed tail was
  // written over the bytes right behind them.
  for (int i = 0; i < 16; ++i) ASSERT_EQ(a[i], i);

  EXPECT_EQ(_ZEVOREALLOC(a, 160), a) << "takes the rest of the free block above";
  EXPECT_EQ(heap_pool_layout(0)[0].free_blocks, (Free{{14, 498}}));

  auto* moved = static_cast<unsigned char*>(_ZEVOREALLOC(a, 1000));
  ASSERT_NE(moved, nullptr);
  EXPECT_NE(moved, a) << "b is in the way";
  for (int i = 0; i < 16; ++i) ASSERT_EQ(moved[i], i);
  // 1000 bytes need 64 paragraphs, which come from the free block at 14 and leave 434 from 78. The
  // old 11 are freed only after the copy.
  EXPECT_EQ(heap_pool_layout(0)[0].free_blocks, (Free{{1, 11}, {78, 434}}))
      << "the old place is free";
}

TEST_F(PooledHeap, ReallocEdgeArguments) {
  void* p = _ZEVOREALLOC(nullptr, 40);
  ASSERT_NE(p, nullptr) << "a null pointer allocates";
  EXPECT_EQ(heap_pool_layout(0)[0].free_blocks, (Free{{5, 507}}));
  EXPECT_EQ(_ZEVOPOOLREALLOC(10, p, 80), nullptr) << "bad pool";
  // Pool 1 has no segments, so the address is not found there and nothing is moved or freed.
  EXPECT_EQ(_ZEVOPOOLREALLOC(1, p, 80), nullptr) << "not a block of pool 1";
  EXPECT_EQ(heap_pool_layout(0)[0].free_blocks, (Free{{5, 507}})) << "the block is untouched";
  EXPECT_EQ(_ZEVOREALLOC(p, 0), nullptr) << "size 0 frees";
  EXPECT_EQ(heap_pool_layout(0)[0].free_blocks, (Free{{1, 511}}));
}

TEST_F(PooledHeap, FailedMoveLeavesTheBlockAsItWas) {
  auto* a = static_cast<unsigned char*>(_ZEVOMALLOC(100));  // 8 paragraphs
  void* b = _ZEVOMALLOC(4000);
  void* c = _ZEVOMALLOC(16);
  ASSERT_NE(c, nullptr);
  // Leaves 251 free paragraphs above the 8 of a. Growing to 60000 bytes needs 3751, so the block
  // has to move.
  _ZEVOFREE(b);  // a free block right after a, too small for what follows
  std::memset(a, 7, 100);
  auto before = heap_pool_layout(0)[0].free_blocks;
  win::set_global_alloc_hook([](std::size_t) { return std::size_t{0}; });
  EXPECT_EQ(_ZEVOREALLOC(a, 60000), nullptr);
  // An unchanged free list shows that a did not take in the free block above it before the move
  // failed.
  EXPECT_EQ(heap_pool_layout(0)[0].free_blocks, before);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a[i], 7);
  win::set_global_alloc_hook({});
  _ZEVOFREE(a);
  _ZEVOFREE(c);
}

TEST_F(PooledHeap, AddressesThatAreNotBlocksInUseAreIgnored) {
  auto* a = static_cast<unsigned char*>(_ZEVOMALLOC(64));
  void* b = _ZEVOMALLOC(64);
  ASSERT_NE(b, nullptr);
  // Zeroed data makes the outcome certain: a stray address inside a block has its would-be header
  // read from this data, and a null link there never equals the segment.
  std::memset(a, 0, 64);
  std::memset(b, 0, 64);
  _ZEVOFREE(a);
  auto free_after_one = heap_pool_layout(0)[0].free_blocks;
  int on_stack = 0;
  void* strays[] = {
      a,              // freed already
      a + 20,         // inside a free block
      static_cast<unsigned char*>(b) + 33,  // inside a block in use: its data is no header
      &on_stack,      // not heap memory
  };
  for (void* stray : strays) _ZEVOFREE(stray);
  _ZEVOPOOLFREE(3, b);   // another pool's block
  _ZEVOPOOLFREE(10, b);  // bad pool
  _ZEVOFREE(nullptr);
  // b was offered only to wrong pools or by an address inside it, so it must still be in use.
  EXPECT_EQ(heap_pool_layout(0)[0].free_blocks, free_after_one);
  EXPECT_TRUE(heap_pool_layout(3).empty());
}

TEST_F(PooledHeap, PlatformRefusalGivesNull) {
  win::set_global_alloc_hook([](std::size_t) { return std::size_t{0}; });
  EXPECT_EQ(_ZEVOMALLOC(10), nullptr);
  win::set_global_alloc_hook({});
  // Here the allocation succeeds and the lock fails, a separate path in which the new handle must
  // be freed again.
  win::set_global_lock_failure(true);
  EXPECT_EQ(_ZEVOMALLOC(10), nullptr);
  win::set_global_lock_failure(false);
  EXPECT_EQ(segments_held(), 0u) << "a block that cannot be locked is given back";
  EXPECT_TRUE(heap_pool_layout(0).empty());
}

TEST_F(PooledHeap, PoolCloseFreesThePoolsSegments) {
  std::int16_t pool = 3;
  ZEVOPOOLCLOSE(&pool);  // empty: nothing to do
  // Each 8000-byte block takes 501 of 511 paragraphs, so two of them need two segments. The 100000
  // bytes below get a third, and pool 0 adds the fourth.
  ASSERT_NE(_ZEVOPOOLMALLOC(3, 8000), nullptr);
  ASSERT_NE(_ZEVOPOOLMALLOC(3, 8000), nullptr);
  ASSERT_NE(_ZEVOPOOLHALLOC(3, 100000, 1), nullptr);
  ASSERT_NE(_ZEVOMALLOC(10), nullptr);
  EXPECT_EQ(segments_held(), 4u);

  ZEVOPOOLCLOSE(&pool);
  EXPECT_EQ(segments_held(), 1u);
  EXPECT_TRUE(heap_pool_layout(3).empty());
  EXPECT_EQ(heap_pool_layout(0).size(), 1u) << "other pools keep theirs";

  EXPECT_NE(_ZEVOPOOLMALLOC(3, 10), nullptr) << "a closed pool is used again at once";
  std::int16_t bad = 10;
  ZEVOPOOLCLOSE(&bad);
  ZEVOPOOLCLOSE(nullptr);
  EXPECT_EQ(segments_held(), 2u);

  for (std::int16_t p = 0; p < kHeapPoolCount; ++p) ASSERT_NE(_ZEVOPOOLMALLOC(p, 10), nullptr);
  MSPLCL();
  EXPECT_EQ(segments_held(), 0u);
  for (std::int16_t p = 0; p < kHeapPoolCount; ++p) EXPECT_TRUE(heap_pool_layout(p).empty());
}

bool filled(const unsigned char* p, std::size_t n, unsigned char fill) {
  return std::all_of(p, p + n, [fill](unsigned char c) { return c == fill; });
}

// Many allocations, resizes and frees of mixed sizes: every block keeps its
// contents, and the free lists stay ordered, apart and inside their segments.
TEST_F(PooledHeap, MixedWorkloadKeepsContentsAndFreeLists) {
  // The test's own record of a block in use: all size bytes at data must hold fill. Comparing it
  // with the memory shows when blocks overlap or a move loses bytes.
  struct Live {
    unsigned char* data;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Live> live;
  // A fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    // The lowest bits of such a generator repeat quickly, bit 0 simply alternating, and the
    // choices below use small remainders. The shift drops those bits.
    return state >> 8;
  };
  auto check_all = [&] {
    // A failed ASSERT leaves only this lambda; the test is marked as failed but the step loop goes
    // on.
    for (const Live& l : live) ASSERT_TRUE(filled(l.data, l.size, l.fill));
    for (const HeapSegmentLayout& s : heap_pool_layout(2)) {
      std::int32_t end = 0;  // of the previous free block; touching ones are merged
      for (const HeapFreeBlockLayout& f : s.free_blocks) {
        // Strictly greater, because end is one past the previous free block. After {1, 3} it is 4,
        // and a free block starting at 4 would be an unmerged neighbour. The initial 0 keeps
        // blocks off the record, paragraph 0.
        ASSERT_GT(f.first_paragraph, end);
        end = f.first_paragraph + f.paragraphs;
        ASSERT_LE(end, s.paragraphs);
      }
    }
  };
  for (int step = 0; step < 3000; ++step) {
    std::uint32_t r = next();
    // Even values allocate, a remainder of 1 by 4 frees and 3 resizes. Allocating when nothing is
    // live also keeps the remainders by live.size() below from dividing by zero.
    if (live.empty() || r % 2 == 0) {
      // About one request in 16 may be as large as 70000 bytes, which brings in large segments
      // that go back as soon as they are free. The others stay within 600 bytes and share small
      // ones.
      std::size_t size = next() % 16 == 0 ? 1 + next() % 70000 : 1 + next() % 600;
      auto fill = static_cast<unsigned char>(step);
      // The plain entry point takes a 16-bit size, in which 70000 would become 4464, so larger
      // sizes go through the one with a 32-bit count.
      void* p = size <= 65535 ? _ZEVOPOOLMALLOC(2, static_cast<std::uint16_t>(size))
                              : _ZEVOPOOLHALLOC(2, static_cast<std::int32_t>(size), 1);
      ASSERT_NE(p, nullptr);
      std::memset(p, fill, size);
      live.push_back({static_cast<unsigned char*>(p), size, fill});
    } else if (r % 4 == 1) {
      std::size_t k = next() % live.size();
      _ZEVOPOOLFREE(2, live[k].data);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      Live& l = live[next() % live.size()];
      // Blocks above 65535 bytes are never resized here, only checked and freed. Leaving the step
      // this way also skips its periodic check.
      if (l.size > 65535) continue;
      auto size = static_cast<std::uint16_t>(1 + next() % 2000);
      auto* p = static_cast<unsigned char*>(_ZEVOPOOLREALLOC(2, l.data, size));
      ASSERT_NE(p, nullptr);
      // Must run before the refill below, which would hide lost bytes. Only the smaller of the two
      // sizes is kept by a resize.
      ASSERT_TRUE(filled(p, std::min<std::size_t>(size, l.size), l.fill));
      // Bytes gained by growing have no set value, so the whole block is filled again for the
      // later checks.
      std::memset(p, l.fill, size);
      l = {p, size, l.fill};
    }
    if (step % 100 == 0) check_all();
  }
  check_all();
  for (const Live& l : live) _ZEVOPOOLFREE(2, l.data);
  auto layout = heap_pool_layout(2);
  // Large segments went back as they emptied, and of the small ones no more than one may stay
  // wholly free.
  ASSERT_EQ(layout.size(), 1u) << "only the reserve is left";
  EXPECT_EQ(layout[0].free_blocks, (Free{{1, 511}}));
}

}  // namespace
}  // namespace zevo::memory
