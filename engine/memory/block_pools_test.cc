// Small-block pools, lists and bit sets through their exported interface,
// on a small workspace whose free total shows every cell taken or returned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "zevo/workspace.h"

namespace zevo::memory {
namespace {

// Drives the exported pool, list and bit-set calls on a 400-cell workspace and judges them by what
// they leave in its cells. Every fixture test begins with INMEM laying out a zeroed vector; later
// checks compare the free total in cell 2 with the total of an empty workspace, so a block lost or
// freed at the wrong size shows up as a difference. The pool heads sit outside the workspace, in
// the global CMNSPL, and tests read them there directly. Errors are collected by an ErrorCapture
// that lives as long as the calls it watches. Most bit-set tests need no workspace and use plain
// vectors as the set's cells.
class Pools : public ::testing::Test {
 protected:
  static constexpr std::int32_t kCells = 400;
  Pools() : cells_(kCells, 0) {
    std::int32_t n = kCells;
    INMEM(&n, w());
  }
  std::int32_t* w() { return cells_.data(); }
  // Indexes are 1-based as in the library, so cell(1) is element 0 of the vector.
  std::int32_t& cell(std::int32_t i) { return cells_[static_cast<std::size_t>(i - 1)]; }
  std::int32_t free_cells() { return cell(2); }
  // An empty workspace of 400 cells offers 396; the other 4 are not available to callers.
  std::int32_t all_free() const { return kCells - 4; }

  std::int32_t get(std::int32_t pool, std::int32_t unit, std::int32_t count, std::int32_t elsize) {
    // The start value -7 is no valid answer, so a result of 0 proves that the call stored it.
    std::int32_t index = -7;
    SPLGTB(w(), &pool, &index, &unit, &count, &elsize);
    return index;
  }
  void free_block(std::int32_t pool, std::int32_t index, std::int32_t unit) { SPLFRB(w(), &pool, &index, &unit); }
  void free_pool(std::int32_t pool) { SPLFRE(w(), &pool); }

  std::int32_t new_list(std::int32_t pool) { return LSTNEW(w(), &pool); }
  std::int32_t add(std::int32_t list, std::int32_t value) { return LSTADD(w(), &list, &value); }
  // Walks the list as a caller would: LSTRES must replace the -7 in the cursor, then LSTNXT yields
  // nodes until it returns 0. The limit of 100 values ends the walk if a damaged chain loops.
  std::vector<std::int32_t> values(std::int32_t list) {
    std::vector<std::int32_t> out;
    std::int32_t cursor = -7, value = 0;
    LSTRES(w(), &list, &cursor);
    while (LSTNXT(w(), &cursor, &value) != 0 && out.size() < 100) out.push_back(value);
    return out;
  }
  std::int32_t length(std::int32_t list) { return LSTLEN(w(), &list); }

  std::vector<std::int32_t> cells_;
};

TEST_F(Pools, BlockHasAHeaderBeforeTheCallersCells) {
  const std::int32_t index = get(3, 4, 5, 4);
  // 5 + 2 cells, 8 after the allocator's rounding.
  EXPECT_EQ(free_cells(), all_free() - 8);
  // Heads are stored from 0, so pool 3 is HEADS[2].
  const std::int32_t header = CMNSPL.HEADS[2];
  EXPECT_EQ(index, header + 2);
  EXPECT_EQ(cell(header), 0);      // no older block in pool 3
  EXPECT_EQ(cell(header + 1), 7);  // its whole size, header included
  // One double takes 2 cells plus the 2 header cells. The returned index counts in units of 8
  // bytes: caller cells starting at cell 13 would give (13 - 1) * 4 / 8 + 1 = 7.
  const std::int32_t newer = get(3, 8, 1, 8);
  // The newest block is the head and its first cell links to the block allocated before it.
  EXPECT_EQ(cell(CMNSPL.HEADS[2]), header);
  EXPECT_EQ((newer - 1) * 8 / 4 + 1, CMNSPL.HEADS[2] + 2);  // an index in doubles
}

TEST_F(Pools, BadArgumentsAreCatastrophic) {
  struct Case {
    const char* what;
    std::int32_t pool, unit, count, elsize;
  };
  // Each row breaks one argument and keeps the others valid. Pool 0 and count 0 are accepted
  // values, so the lower limits are tried with -1.
  const Case cases[] = {
      {"unit 9", 1, 9, 4, 4},    {"unit 0", 1, 0, 4, 4},  {"element size 0", 1, 4, 4, 0},
      {"element size 9", 1, 4, 4, 9}, {"pool 33", 33, 4, 4, 4}, {"pool -1", -1, 4, 4, 4},
      {"count -1", 1, 4, -1, 4},
  };
  for (const Case& c : cases) {
    // A new capture for each row keeps the errors of one case out of the next.
    kernel::ErrorCapture capture;
    EXPECT_EQ(get(c.pool, c.unit, c.count, c.elsize), 0) << c.what;
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{50, 1, 5}})) << c.what;
    EXPECT_EQ(free_cells(), all_free()) << c.what;
  }
}

TEST_F(Pools, NoCellsInPoolZeroIsNoBlock) {
  // (0 * 4 + 3) / 4 gives 0 cells, and pool 0 adds no header, so nothing is requested.
  EXPECT_EQ(get(0, 4, 0, 4), 0);
  EXPECT_EQ(free_cells(), all_free());
  // In a pool the header alone is a block.
  EXPECT_NE(get(1, 4, 0, 4), 0);
  EXPECT_EQ(free_cells(), all_free() - 2);
}

TEST_F(Pools, NoMemoryAnswersZeroQuietly) {
  kernel::ErrorCapture capture;
  // 400 cells plus the header make 402, more than the 396 free. The head is written only after the
  // allocation succeeds, so it must still be 0.
  EXPECT_EQ(get(2, 4, kCells, 4), 0);
  EXPECT_EQ(CMNSPL.HEADS[1], 0);
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(Pools, FreeingBlocksUnlinksThemFromTheirPool) {
  // The third block is measured in bytes: 11 bytes round up to 3 cells, and its index must later
  // be freed with unit 1 so that it leads back to the same header. The chain now runs c, b, a.
  const std::int32_t a = get(5, 4, 3, 4), b = get(5, 4, 6, 4), c = get(5, 1, 11, 1);
  // The search meets c before b, so c's link is redirected to a.
  free_block(5, b, 4);  // from the middle of the chain
  // With no newer block before it, c is unlinked by moving the head to a.
  free_block(5, c, 1);  // the newest
  // Index 0 is accepted as no block and returns before the chain is searched.
  free_block(5, 0, 4);  // nothing
  EXPECT_EQ(CMNSPL.HEADS[4], a - 2);
  free_block(5, a, 4);
  EXPECT_EQ(CMNSPL.HEADS[4], 0);
  EXPECT_EQ(free_cells(), all_free());
}

TEST_F(Pools, FreeingABlockOfAnotherPoolOrWithBadArguments) {
  const std::int32_t block = get(1, 4, 4, 4);
  struct Case {
    const char* what;
    std::int32_t pool, index, unit;
    std::int32_t error;
  };
  // Arguments out of range give 51; valid arguments whose header is not found in the pool's chain
  // give 52. Pool 0 counts as out of range here although allocation accepts it, and block + 2
  // leads to a header at the caller's first cell, which is not in the chain.
  const Case cases[] = {
      {"another pool", 2, block, 4, 52}, {"not a block of the pool", 1, block + 2, 4, 52},
      {"pool 0", 0, block, 4, 51},       {"pool 33", 33, block, 4, 51},
      {"negative index", 1, -block, 4, 51}, {"unit 9", 1, block, 9, 51},
  };
  for (const Case& c : cases) {
    kernel::ErrorCapture capture;
    free_block(c.pool, c.index, c.unit);
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{c.error, 1, 5}})) << c.what;
    EXPECT_EQ(CMNSPL.HEADS[0], block - 2) << c.what;
  }
}

TEST_F(Pools, TrimKeepsTheBlockInItsPool) {
  // An older block gives the trimmed one a link that must survive, since freeing the pool reaches
  // this block only through it.
  const std::int32_t older = get(4, 4, 2, 4);
  const std::int32_t block = get(4, 4, 20, 4);  // 22 cells
  const std::int32_t before = free_cells();
  std::int32_t pool = 4, index = block, unit = 4, count = 5, elsize = 4;
  SPLTRM(w(), &pool, &index, &unit, &count, &elsize);
  EXPECT_EQ(free_cells(), before + 22 - 8);  // 7 cells kept, 8 after rounding
  // The second header cell is just before the caller's cells. It must follow the trim, because
  // freeing the pool releases as many cells as it states.
  EXPECT_EQ(cell(block - 1), 7);
  free_pool(4);
  EXPECT_EQ(free_cells(), all_free());
  (void)older;
}

TEST_F(Pools, TrimChecksThroughAssertions) {
  const std::int32_t block = get(4, 4, 5, 4);
  struct Case {
    const char* what;
    std::int32_t pool, index, unit, count, elsize;
  };
  // The block holds 5 + 2 = 7 cells, so 6 values would need 8 and are refused. The count of -40
  // would give a negative size that passes the comparison with 7, so it has to be stopped with the
  // arguments.
  const Case cases[] = {
      {"a larger size", 4, block, 4, 6, 4}, {"not in the pool", 3, block, 4, 2, 4},
      {"pool 0", 0, block, 4, 2, 4},        {"element size 9", 4, block, 4, 2, 9},
      {"negative count", 4, block, 4, -40, 8},
  };
  for (const Case& c : cases) {
    kernel::ErrorCapture capture;
    std::int32_t pool = c.pool, index = c.index, unit = c.unit, count = c.count, elsize = c.elsize;
    SPLTRM(w(), &pool, &index, &unit, &count, &elsize);
    // Trimming reports every refusal as assertion error 91, unlike freeing with its 51 and 52.
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{91, 1, 5}})) << c.what;
    EXPECT_EQ(cell(block - 1), 7) << c.what;
  }
}

TEST_F(Pools, FreeingWholePools) {
  for (std::int32_t pool : {1, 2, 32}) {
    for (std::int32_t count : {1, 9, 4}) get(pool, 4, count, 4);
  }
  // A block of pool 0 has no header and is in no chain, so neither pool call below can reach it.
  const std::int32_t plain = get(0, 4, 6, 4);
  free_pool(0);  // does nothing
  free_pool(2);
  EXPECT_EQ(CMNSPL.HEADS[1], 0);
  SPLFRA(w());
  EXPECT_EQ(std::count(std::begin(CMNSPL.HEADS), std::end(CMNSPL.HEADS), 0), 32);
  EXPECT_EQ(free_cells(), all_free() - 6);  // the block outside any pool stays
  // With no header to record the size, the caller must give FREMEM the same count and element size
  // as at allocation.
  std::int32_t index = plain, unit = 4, elsize = 4, count = 6;
  FREMEM(&index, &unit, &elsize, &count, w());
  EXPECT_EQ(free_cells(), all_free());

  kernel::ErrorCapture capture;
  free_pool(33);
  EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{53, 1, 5}}));
}

TEST_F(Pools, SpliniForgetsWithoutFreeing) {
  get(7, 4, 4, 4);
  const std::int32_t before = free_cells();
  // Only the heads are zeroed; the block stays taken and can no longer be freed through its pool.
  SPLINI(w());
  EXPECT_EQ(CMNSPL.HEADS[6], 0);
  EXPECT_EQ(free_cells(), before);
}

TEST_F(Pools, MemclrForgetsThePoolChains) {
  get(6, 4, 4, 4);
  MEMCLR(w());
  EXPECT_EQ(CMNSPL.HEADS[5], 0);
  // The cells are free again: another owner takes them, and freeing the
  // pool must not hand them back.
  const std::int32_t other = get(0, 4, 6, 4);
  kernel::ErrorCapture capture;
  // The head is 0, so the freeing loop ends at once without reading the old header, whose cells
  // may now belong to the new block.
  free_pool(6);
  EXPECT_TRUE(capture.errors.empty());
  EXPECT_EQ(free_cells(), all_free() - 6);
  (void)other;
}

// ---- Lists ---------------------------------------------------------------

TEST_F(Pools, ListAppendsAndWalksInOrder) {
  for (std::int32_t pool : {0, 9}) {
    const std::int32_t list = new_list(pool);
    ASSERT_NE(list, 0);
    EXPECT_EQ(length(list), 0);
    EXPECT_TRUE(values(list).empty());
    for (std::int32_t v : {30, -4, 7}) EXPECT_NE(add(list, v), 0);
    EXPECT_EQ(length(list), 3);
    EXPECT_EQ(values(list), (std::vector<std::int32_t>{30, -4, 7}));
    // Disposal writes 0 back only for a list of pool 0, so a copy is passed and the original index
    // stays for comparison.
    std::int32_t l = list;
    LSTDSP(w(), &l);
    EXPECT_EQ(l, pool == 0 ? 0 : list);
    EXPECT_EQ(free_cells(), all_free()) << pool;
  }
}

TEST_F(Pools, ListWalkEndsWithZeroAndLeavesTheValue) {
  std::int32_t list = new_list(1);
  const std::int32_t node = add(list, 5);
  std::int32_t cursor = 0, value = -1;
  LSTRES(w(), &list, &cursor);
  EXPECT_EQ(cursor, node);
  EXPECT_EQ(LSTNXT(w(), &cursor, &value), node);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(cursor, 0);
  // A cursor of 0 returns before the value is touched, which is why the 5 from the previous step
  // remains.
  EXPECT_EQ(LSTNXT(w(), &cursor, &value), 0);
  EXPECT_EQ(value, 5);
}

TEST_F(Pools, ListDeleteMovesValuesToKeepNodes) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> before;
    std::int32_t position;  // 0-based node deleted
    std::vector<std::int32_t> after;
    // True when the deleted node is the last one: that node itself is freed and the caller's index
    // becomes 0. Otherwise the index stays valid and names the element that followed.
    bool node_cleared;
  };
  // Deleting the middle of 1, 2, 3 copies the 3 into the second node and frees the third, so no
  // search for a predecessor is needed. Only the last node has no follower to copy from; then the
  // list is walked from its start to find the node before it.
  const Case cases[] = {
      {"first of three", {1, 2, 3}, 0, {2, 3}, false},
      {"middle of three", {1, 2, 3}, 1, {1, 3}, false},
      {"last of three", {1, 2, 3}, 2, {1, 2}, true},
      {"the only node", {1}, 0, {}, true},
  };
  for (const Case& c : cases) {
    for (std::int32_t pool : {0, 2}) {
      std::int32_t list = new_list(pool);
      std::vector<std::int32_t> nodes;
      for (std::int32_t v : c.before) nodes.push_back(add(list, v));
      std::int32_t node = nodes[static_cast<std::size_t>(c.position)];
      LSTDEL(w(), &list, &node);
      EXPECT_EQ(values(list), c.after) << c.what << " pool " << pool;
      EXPECT_EQ(length(list), static_cast<std::int32_t>(c.after.size())) << c.what;
      EXPECT_EQ(node, c.node_cleared ? 0 : nodes[static_cast<std::size_t>(c.position)]) << c.what;
      // Appending afterwards links behind the last remaining node.
      add(list, 99);
      // This shows that the list's last-node cell was corrected: after the middle delete it must
      // name the second node, since the third is free and a value linked behind it would be lost.
      std::vector<std::int32_t> appended = c.after;
      appended.push_back(99);
      EXPECT_EQ(values(list), appended) << c.what << " pool " << pool;
      LSTDSP(w(), &list);
      EXPECT_EQ(free_cells(), all_free()) << c.what << " pool " << pool;
    }
  }
}

TEST_F(Pools, ListToVector) {
  std::int32_t list = new_list(1);
  for (std::int32_t v : {4, 8, 15}) add(list, v);
  std::int32_t pool = 0;
  // The pool given here is the vector's own and need not be that of the list.
  const std::int32_t vector = LSTMKV(w(), &list, &pool);
  ASSERT_NE(vector, 0);
  EXPECT_EQ((std::vector<std::int32_t>{cell(vector), cell(vector + 1), cell(vector + 2)}),
            (std::vector<std::int32_t>{4, 8, 15}));

  std::int32_t empty = new_list(1);
  pool = 1;
  EXPECT_NE(LSTMKV(w(), &empty, &pool), 0);  // a pool block of no values
  pool = 0;
  EXPECT_EQ(LSTMKV(w(), &empty, &pool), 0);  // no cells outside a pool: no block
}

TEST_F(Pools, ListResetOfListZeroIsAnAssertion) {
  kernel::ErrorCapture capture;
  std::int32_t list = 0, cursor = -7;
  // List 0 is reported as an assertion, while other indexes that hold no list quietly give an
  // empty answer. The cursor still becomes 0, so a walk that follows ends at once.
  LSTRES(w(), &list, &cursor);
  EXPECT_EQ(cursor, 0);
  EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{91, 1, 5}}));
}

TEST_F(Pools, ListIndexesOutsideTheWorkspaceAreEmptyLists) {
  // A list header needs 4 cells: one at 399 would run to cell 402, past the end, and cell 2 is the
  // workspace's own free total.
  for (std::int32_t list : {-5, 2, kCells - 1, kCells + 50}) {
    EXPECT_EQ(add(list, 1), 0) << list;
    EXPECT_EQ(length(list), 0) << list;
    // The list is checked before the node is used, so this value must not lead to any change.
    std::int32_t node = 3;
    LSTDEL(w(), &list, &node);
    LSTDSP(w(), &list);
  }
  EXPECT_EQ(free_cells(), all_free());
}

// ---- Bit sets --------------------------------------------------------------

std::vector<std::int32_t> members_of(std::int32_t* set) {
  // One element more than the member count stays -1 as a guard behind the output.
  std::vector<std::int32_t> out(static_cast<std::size_t>(XSTSIZ(set)) + 1, -1);
  XST2VL(set, out.data());
  EXPECT_EQ(out.back(), -1);  // nothing written past the members
  out.pop_back();
  return out;
}

// A set of size N over its own cells, with MEMBERS in it.
std::vector<std::int32_t> make_set(std::int32_t n, std::vector<std::int32_t> members) {
  // (n + 63) / 32 is the size word plus the bit words: 40 gives 103 / 32 = 3, and 0 gives 1.
  // Filling with -1 sets every bit, so the set is empty only if XSTCLR really writes all its
  // words.
  std::vector<std::int32_t> set(static_cast<std::size_t>((n + 63) / 32), -1);
  XSTCLR(set.data(), &n);
  std::int32_t count = static_cast<std::int32_t>(members.size());
  XSTLV2(members.data(), &count, set.data());
  return set;
}

TEST_F(Pools, SetBlocksHoldTheSizeWordAndTheBitWords) {
  struct Case {
    std::int32_t n, cells;
  };
  // The sizes lie on both sides of a word boundary: 32 fits one bit word, 33 needs a second.
  const Case cases[] = {{0, 1}, {1, 2}, {32, 2}, {33, 3}, {64, 3}, {65, 4}};
  for (const Case& c : cases) {
    for (std::int32_t pool : {0, 3}) {
      std::int32_t n = c.n;
      std::int32_t index = XSTNEW(w(), &pool, &n);
      ASSERT_NE(index, 0);
      const std::int32_t taken = all_free() - free_cells();
      // The allocator hands out even numbers of cells. For 33 in pool 3 that is 3 + 2 = 5 cells,
      // rounded to 6.
      EXPECT_EQ(taken, (c.cells + (pool != 0 ? 2 : 0) + 1) / 2 * 2) << c.n;
      // The new block's contents are not set, and disposal in pool 0 works out the cells to
      // release from the size word, so the set must be cleared before XSTDSP.
      XSTCLR(&cell(index), &n);
      EXPECT_EQ(XSTLEN(&cell(index)), c.n);
      EXPECT_NE(XSTEMT(&cell(index)), 0);
      XSTDSP(w(), &pool, &index);
      EXPECT_EQ(index, pool == 0 ? 0 : index);
      EXPECT_EQ(free_cells(), all_free()) << c.n << " pool " << pool;
    }
  }
}

TEST(BitSets, ComplementOfTheEmptySetOfFortyHasFortyMembers) {
  auto set = make_set(40, {});
  XSTINV(set.data());
  EXPECT_EQ(XSTSIZ(set.data()), 40);
  std::vector<std::int32_t> all(40);
  for (std::int32_t i = 0; i < 40; ++i) all[static_cast<std::size_t>(i)] = i + 1;
  EXPECT_EQ(members_of(set.data()), all);
  // Element 0 is the size and element 1 holds positions 1 to 32, so positions 33 to 40 are the low
  // 8 bits of element 2.
  EXPECT_EQ(static_cast<std::uint32_t>(set[2]), 0xFFu);  // bits above 40 stay clear
  // Inverting twice gives the empty set again only because the unused bits were kept clear.
  XSTINV(set.data());
  EXPECT_NE(XSTEMT(set.data()), 0);
}

TEST(BitSets, SizeIsNotTheNumberOfMembers) {
  // The members fall in three different words: 1 and 33 are the lowest bits of the first two, and
  // 70 is bit 69 % 32 = 5 of the third.
  auto set = make_set(70, {1, 33, 70});
  EXPECT_EQ(XSTLEN(set.data()), 70);
  EXPECT_EQ(XSTSIZ(set.data()), 3);
  EXPECT_EQ(members_of(set.data()), (std::vector<std::int32_t>{1, 33, 70}));
  std::uint8_t off = 0;
  std::int32_t k = 33;
  XSTSET(set.data(), &k, &off);
  EXPECT_EQ(members_of(set.data()), (std::vector<std::int32_t>{1, 70}));
}

TEST(BitSets, TwoSetOperationsWriteTheSecond) {
  const std::vector<std::int32_t> a_members = {1, 5, 33, 40};
  const std::vector<std::int32_t> b_members = {5, 6, 40};
  struct Case {
    const char* what;
    void (*op)(int32_t*, int32_t*);
    std::vector<std::int32_t> result;
  };
  const Case cases[] = {
      {"union", XSTUNI, {1, 5, 6, 33, 40}},
      {"intersection", XSTINT, {5, 40}},
      {"symmetric difference", XSTDFF, {1, 6, 33}},
  };
  for (const Case& c : cases) {
    // Both sets are rebuilt for each operation because the second one is overwritten with the
    // result.
    auto a = make_set(40, a_members), b = make_set(40, b_members);
    c.op(a.data(), b.data());
    EXPECT_EQ(members_of(b.data()), c.result) << c.what;
    EXPECT_EQ(members_of(a.data()), a_members) << c.what;
    EXPECT_EQ(XSTLEN(b.data()), 40) << c.what;
  }
}

TEST(BitSets, Comparisons) {
  auto a = make_set(40, {5, 40}), b = make_set(40, {5, 6, 40}), c = make_set(40, {5, 40});
  EXPECT_NE(XSTISS(a.data(), b.data()), 0);
  EXPECT_EQ(XSTISS(b.data(), a.data()), 0);
  EXPECT_EQ(XSTEQL(a.data(), b.data()), 0);
  EXPECT_NE(XSTEQL(a.data(), c.data()), 0);
  EXPECT_EQ(XSTEMT(a.data()), 0);
  // XSTCPY copies the size word as well as the bits, so the target needs room for a set of the
  // source's size, here 3 cells.
  auto copy = make_set(40, {});
  XSTCPY(b.data(), copy.data());
  EXPECT_NE(XSTEQL(b.data(), copy.data()), 0);
}

TEST(BitSets, SetsOfDifferentSizesAreErrorFiftySix) {
  // Sizes 10 and 11 both take a single bit word, so only the size words tell the sets apart.
  auto a = make_set(10, {1, 2}), b = make_set(11, {3});
  const auto b_before = b;
  kernel::ErrorCapture capture;
  XSTUNI(a.data(), b.data());
  XSTINT(a.data(), b.data());
  XSTDFF(a.data(), b.data());
  EXPECT_EQ(XSTISS(a.data(), b.data()), 0);
  EXPECT_EQ(XSTEQL(a.data(), b.data()), 0);
  // Each of the five calls reports once, and the first three must leave the second set unchanged.
  EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>(5, {56, 1, 5})));
  EXPECT_EQ(b, b_before);
}

TEST(BitSets, MembersOutsideOneToNAreErrorFiftySix) {
  // 41 is just above N yet still has a bit in the second word, so the check must go by the size
  // and not by the words present.
  for (std::int32_t k : {0, -1, 41, 100}) {
    auto set = make_set(40, {});
    const auto before = set;
    kernel::ErrorCapture capture;
    std::uint8_t on = 1;
    XSTSET(set.data(), &k, &on);
    std::int32_t values[] = {3, k, 4}, n = 3;
    XSTLV2(values, &n, set.data());
    // One error comes from XSTSET and one from XSTLV2, which gives up at its first bad value.
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>(2, {56, 1, 5}))) << k;
    EXPECT_EQ(members_of(set.data()), (std::vector<std::int32_t>{3})) << k;  // stopped at the bad value
  }
}

TEST(BitSets, TheTwinNamesDoTheSame) {
  auto set = make_set(33, {});
  // Given in descending order, the values come back ascending, because listing scans the bits from
  // position 1 upward.
  std::int32_t values[] = {33, 2}, n = 2;
  XSTSV2(values, &n, set.data());
  std::int32_t out[3] = {-1, -1, -1};
  XST2VS(set.data(), out);
  EXPECT_EQ((std::vector<std::int32_t>{out[0], out[1], out[2]}), (std::vector<std::int32_t>{2, 33, -1}));
}

}  // namespace
}  // namespace zevo::memory
