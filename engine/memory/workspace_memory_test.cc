// The workspace allocator through its exported interface: free-list layouts
// built cell by cell, what each call takes and gives back, the catastrophic
// errors on misuse, the limit, the reports and the requirement arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/kernel/error_report.h"
#include "frontend/scripted_front_end.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/workspace.h"
#include "zevo/session.h"

namespace zevo::memory {
namespace {

using Block = std::pair<std::int32_t, std::int32_t>;  // first cell, size in cells
using FreeList = std::vector<Block>;

// The pattern a merge leaves in the header cells it absorbs. The literal is above the int32
// maximum, so it is cast from unsigned to compare equal to a signed cell.
constexpr std::int32_t kMergedFill = static_cast<std::int32_t>(0x80808080u);

// A workspace of N cells; cell(i) is W(i).
class TestWorkspace {
 public:
  // All cells start at zero, then INMEM writes the four header cells and the first free block, so
  // each test begins with a valid list. N travels by address, hence the local copy.
  explicit TestWorkspace(std::int32_t n) : cells_(static_cast<std::size_t>(n), 0) {
    std::int32_t size = n;
    INMEM(&size, w());
  }
  std::int32_t* w() { return cells_.data(); }
  std::int32_t& cell(std::int32_t i) { return cells_[static_cast<std::size_t>(i - 1)]; }

  // Replaces the free list with BLOCKS (highest first), sizes and links set.
  void set_free_list(const FreeList& blocks) {
    // Cell 1 is the head of the list and cell 2 the total of free cells; a block keeps its size in
    // its first cell and the link to the next lower block in its second, 0 at the end. For {101,
    // 10}, {51, 6} the cells become W(1)=101, W(101)=10, W(102)=51, W(51)=6, W(52)=0 and W(2)=16.
    // Nothing is checked, which lets the tests build broken lists, and cells 3 and 4 keep what
    // INMEM stored.
    cell(1) = blocks.empty() ? 0 : blocks.front().first;
    cell(2) = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      cell(blocks[i].first) = blocks[i].second;
      cell(blocks[i].first + 1) = i + 1 < blocks.size() ? blocks[i + 1].first : 0;
      cell(2) += blocks[i].second;
    }
  }
  FreeList free_list() {
    FreeList out;
    // A list cannot have more blocks than the workspace has cells, so the size test ends the walk
    // even if a wrong link forms a loop. The links themselves are followed unchecked and must
    // point inside the workspace.
    for (std::int32_t b = cell(1); b != 0 && out.size() < cells_.size(); b = cell(b + 1)) out.push_back({b, cell(b)});
    return out;
  }

  // Returns the index and the count obtained. Both outputs start at -7, which no case expects, so
  // a call that fails to store one of them is noticed.
  std::pair<std::int32_t, std::int32_t> get(std::int32_t unit, std::int32_t count, std::int32_t elsize) {
    std::int32_t index = -7, got = -7;
    GETMEM(&index, &unit, &count, &elsize, &got, w());
    return {index, got};
  }
  // Returns the index as FREMEM leaves it: 0 after a successful free, the value passed in when
  // nothing was freed.
  std::int32_t free(std::int32_t index, std::int32_t unit, std::int32_t elsize, std::int32_t count) {
    FREMEM(&index, &unit, &elsize, &count, w());
    return index;
  }

 private:
  std::vector<std::int32_t> cells_;
};

// A fragmented list: free blocks at 101 (10 cells), 51 (6) and 5 (20).
const FreeList kThreeBlocks = {{101, 10}, {51, 6}, {5, 20}};

// Four header cells come off the size after it is rounded down to even: 121 gives 120 - 4 = 116
// usable cells. With 5 cells, 4 - 4 leaves nothing, so the list is empty and the head is 0.
TEST(Inmem, BuildsOneFreeBlockAfterTheHeader) {
  struct Case {
    std::int32_t n;
    std::int32_t usable;  // W(4)
    FreeList list;
  };
  const Case cases[] = {
      {65532, 65528, {{5, 65528}}},  // the default 262144-byte workspace
      {121, 116, {{5, 116}}},        // odd: the last cell is not used
      {6, 2, {{5, 2}}},
      {5, 0, {}},
  };
  for (const Case& c : cases) {
    TestWorkspace ws(c.n);
    EXPECT_EQ(ws.cell(3), 5) << c.n;
    EXPECT_EQ(ws.cell(4), c.usable) << c.n;
    EXPECT_EQ(ws.cell(2), c.list.empty() ? 0 : c.usable) << c.n;
    EXPECT_EQ(ws.free_list(), c.list) << c.n;
  }
}

// A block is cut from the high end, so the remainder keeps its first cell and its link and only
// its size changes. Six 4-byte elements need 6 cells: 101..110 gives up 105..110 and stays on the
// list as 101..104. The index is then counted in the caller's unit: cell 109 starts after 432
// bytes, so it is 433 in bytes, and cell 105 starts after 52 doubles, so it is 53 in doubles.
TEST(Getmem, TakesFirstFitFromTheTopOfTheBlock) {
  struct Case {
    const char* what;
    FreeList before;
    std::int32_t unit, count, elsize;
    std::int32_t index, got;
    FreeList after;
  };
  // None of these can hold 8 cells, so the request falls back to the largest block, and the tie
  // must go to the one met first from the head.
  const FreeList three_equal = {{101, 6}, {51, 6}, {5, 6}};
  const Case cases[] = {
      {"6 cells carved from the top of the 10 at 101", kThreeBlocks, 4, 6, 4, 105, 6,
       {{101, 4}, {51, 6}, {5, 20}}},
      {"30 cells: the largest block, whole and unlinked", kThreeBlocks, 4, 30, 4, 5, 20, {{101, 10}, {51, 6}}},
      {"negative count: the largest block", kThreeBlocks, 4, -1, 4, 5, 20, {{101, 10}, {51, 6}}},
      {"exact fit unlinks the head", kThreeBlocks, 4, 10, 4, 101, 10, {{51, 6}, {5, 20}}},
      {"one 4-byte element takes 2 cells", kThreeBlocks, 4, 1, 4, 109, 2, {{101, 8}, {51, 6}, {5, 20}}},
      {"3 bytes round to 8", kThreeBlocks, 1, 3, 1, 433, 8, {{101, 8}, {51, 6}, {5, 20}}},
      {"index in doubles of cell 105", kThreeBlocks, 8, 3, 8, 53, 3, {{101, 4}, {51, 6}, {5, 20}}},
      {"among equal largest blocks the highest", three_equal, 4, 8, 4, 101, 6, {{51, 6}, {5, 6}}},
      {"count 0 gives nothing", kThreeBlocks, 4, 0, 4, 0, 0, kThreeBlocks},
      {"nothing free gives nothing", {}, 4, 4, 4, 0, 0, {}},
      {"a count too large for an int32 of bytes asks for the largest", kThreeBlocks, 4, INT_MAX, 4, 5, 20,
       {{101, 10}, {51, 6}}},
      {"element size 0 gives nothing", kThreeBlocks, 4, 4, 0, 0, 0, kThreeBlocks},
  };
  for (const Case& c : cases) {
    TestWorkspace ws(120);
    ws.set_free_list(c.before);
    const std::int32_t free_before = ws.cell(2);
    auto [index, got] = ws.get(c.unit, c.count, c.elsize);
    EXPECT_EQ(index, c.index) << c.what;
    EXPECT_EQ(got, c.got) << c.what;
    EXPECT_EQ(ws.free_list(), c.after) << c.what;
    // The cells missing from the list must equal the drop in cell 2. In the first case the list
    // goes from 36 to 30 cells, so the total must fall by 6.
    std::int32_t given = 0;
    for (auto [first, size] : c.before) given += size;
    for (auto [first, size] : c.after) given -= size;
    EXPECT_EQ(ws.cell(2), free_before - given) << c.what;
  }
}

TEST(Fremem, MergesWithFreeNeighbours) {
  struct Case {
    const char* what;
    FreeList before;
    std::int32_t index, unit, elsize, count;
    FreeList after;
    std::vector<std::int32_t> filled;  // cells overwritten by a merge
  };
  const Case cases[] = {
      {"between two free neighbours: one block", {{71, 10}, {51, 10}}, 61, 4, 4, 10, {{51, 30}}, {61, 62, 71}},
      {"touching the block above only", {{71, 10}, {5, 10}}, 61, 4, 4, 10, {{61, 20}, {5, 10}}, {71}},
      {"touching the block below only", {{101, 10}, {51, 10}}, 61, 4, 4, 10, {{101, 10}, {51, 20}}, {61, 62}},
      {"above every free block", {{5, 20}}, 101, 4, 4, 4, {{101, 4}, {5, 20}}, {}},
      {"on the top of the highest block", {{5, 20}}, 25, 4, 4, 4, {{5, 24}}, {25, 26}},
      {"into an empty list", {}, 41, 4, 4, 6, {{41, 6}}, {}},
      {"in doubles: three 5-byte elements take 4 cells", {{5, 20}}, 31, 8, 5, 3, {{61, 4}, {5, 20}}, {}},
  };
  for (const Case& c : cases) {
    TestWorkspace ws(120);
    ws.set_free_list(c.before);
    const std::int32_t free_before = ws.cell(2);
    // Index 0 is the sign of success; the checks below then compare the stored total with the sum
    // over the expected list.
    EXPECT_EQ(ws.free(c.index, c.unit, c.elsize, c.count), 0) << c.what;
    EXPECT_EQ(ws.free_list(), c.after) << c.what;
    std::int32_t total = 0;
    for (auto [first, size] : c.after) total += size;
    EXPECT_EQ(ws.cell(2), total) << c.what;
    EXPECT_GT(ws.cell(2), free_before) << c.what;
    // Only cells that were or would have been headers inside the merged block are listed; cases
    // without a merge list none.
    for (std::int32_t cell : c.filled) EXPECT_EQ(ws.cell(cell), kMergedFill) << c.what << " cell " << cell;
  }
}

// A count or index that is not positive is ignored quietly, so no error capture is set up. For
// index 0 the returned 0 looks like a success, which is why the list is compared as well.
TEST(Fremem, NothingToFreeLeavesTheIndex) {
  TestWorkspace ws(120);
  ws.set_free_list(kThreeBlocks);
  EXPECT_EQ(ws.free(61, 4, 4, 0), 61);
  EXPECT_EQ(ws.free(61, 4, 4, -2), 61);
  EXPECT_EQ(ws.free(0, 4, 4, 4), 0);
  EXPECT_EQ(ws.free(-3, 4, 4, 4), -3);
  EXPECT_EQ(ws.free_list(), kThreeBlocks);
}

// Misuse ends the run with error 4 (bad block) or 3 (broken list); with the
// test hook the call returns and the workspace is as it was.
TEST(Fremem, BadBlocksAreCatastrophicAndChangeNothing) {
  // The checks run against both the block and the list. Count 8 at 95 reaches cell 102 and so
  // enters the block at 101; count 4 at 23 starts inside 5..24; cell 60 is even, while blocks
  // start on odd cells; 117 plus 8 cells passes cell 120. The last four cases free a good block
  // into a bad list and must report 3 instead of 4.
  struct Case {
    const char* what;
    FreeList before;
    std::int32_t index, unit, elsize, count;
    std::int32_t error;
  };
  const Case cases[] = {
      {"inside a free block", kThreeBlocks, 9, 4, 4, 2, 4},
      {"overlapping the block above", kThreeBlocks, 95, 4, 4, 8, 4},
      {"overlapping the block below", kThreeBlocks, 23, 4, 4, 4, 4},
      {"overlapping the head from above", kThreeBlocks, 109, 4, 4, 4, 4},
      {"not on an 8-byte boundary", kThreeBlocks, 60, 4, 4, 2, 4},
      {"beyond the end of the workspace", kThreeBlocks, 117, 4, 4, 8, 4},
      {"over the header", kThreeBlocks, 1, 4, 4, 2, 4},
      {"unit 0", kThreeBlocks, 61, 0, 4, 2, 4},
      {"element size 0", kThreeBlocks, 61, 4, 0, 2, 4},
      {"list not in decreasing order", {{51, 6}, {101, 10}}, 61, 4, 4, 2, 3},
      {"free blocks touching", {{101, 10}, {95, 6}}, 61, 4, 4, 2, 3},
      {"a size below 2", {{101, 1}, {5, 20}}, 61, 4, 4, 2, 3},
      {"a block beyond the end", {{115, 10}, {5, 20}}, 61, 4, 4, 2, 3},
  };
  for (const Case& c : cases) {
    TestWorkspace ws(120);
    ws.set_free_list(c.before);
    // Head and total are saved apart from the list, because a free that failed halfway could
    // change the total in cell 2 while the links still look the same.
    const std::vector<std::int32_t> head = {ws.cell(1), ws.cell(2)};
    const FreeList list = ws.free_list();
    // The capture must exist before the call, since it is what lets a catastrophic error return
    // here. Each entry holds the error number, the kind and the level, and exactly one is
    // expected.
    kernel::ErrorCapture capture;
    EXPECT_EQ(ws.free(c.index, c.unit, c.elsize, c.count), c.index) << c.what;
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{c.error, 1, 5}})) << c.what;
    EXPECT_EQ((std::vector<std::int32_t>{ws.cell(1), ws.cell(2)}), head) << c.what;
    EXPECT_EQ(ws.free_list(), list) << c.what;
  }
}

// The two blocks are 191..200 and 181..190. Freeing the second merges it into the free area,
// giving 5..190, so the second attempt names cells inside a free block and is found by overlap,
// not by any mark on the block.
TEST(Fremem, FreeingTwiceReportsErrorFourAtLevelFive) {
  TestWorkspace ws(200);
  auto [first, got_first] = ws.get(4, 10, 4);
  auto [second, got_second] = ws.get(4, 10, 4);
  ASSERT_EQ(got_first, 10);
  ASSERT_EQ(got_second, 10);
  EXPECT_EQ(ws.free(second, 4, 4, 10), 0);
  const FreeList after_one = ws.free_list();
  kernel::ErrorCapture capture;
  EXPECT_EQ(ws.free(second, 4, 4, 10), second);
  EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{4, 1, 5}}));
  EXPECT_EQ(ws.free_list(), after_one);
}

TEST(Getmem, BrokenListIsErrorTwoAndGivesNothing) {
  const FreeList broken[] = {
      {{51, 6}, {101, 10}},  // increasing
      {{101, 10}, {95, 6}},  // touching
      {{101, 0}},            // size 0
      {{117, 10}},           // beyond the end
  };
  for (const FreeList& list : broken) {
    TestWorkspace ws(120);
    ws.set_free_list(list);
    kernel::ErrorCapture capture;
    // None of the broken lists holds a block of 30 cells, so no first fit can end the search
    // before the faulty entry is reached.
    auto [index, got] = ws.get(4, 30, 4);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{2, 1, 5}}));
  }
}

// The largest block has 20 cells. A request for 21 must fail although 36 cells are free in total,
// and a negative count, which GETMEM answers with the largest block, counts as no memory here.
TEST(Qnomem, AnswersNoMemoryUnlessEveryElementIsThere) {
  struct Case {
    const char* what;
    std::int32_t count;
    bool no_memory;
  };
  const Case cases[] = {
      {"fits", 20, false},
      {"only in pieces", 21, true},
      {"negative count", -1, true},
      {"zero count", 0, true},
  };
  for (const Case& c : cases) {
    TestWorkspace ws(120);
    ws.set_free_list(kThreeBlocks);
    std::int32_t index = -7, unit = 4, count = c.count, elsize = 4;
    // The result is a logical in which nonzero means the memory was not there.
    const bool no_memory = QNOMEM(&index, &unit, &count, &elsize, ws.w()) != 0;
    EXPECT_EQ(no_memory, c.no_memory) << c.what;
    if (c.no_memory) {
      EXPECT_EQ(index, 0) << c.what;
      // A refusal must leave no trace: anything taken during the attempt is back on the list and
      // the total is again 10 + 6 + 20 = 36.
      EXPECT_EQ(ws.free_list(), kThreeBlocks) << c.what;
      EXPECT_EQ(ws.cell(2), 36) << c.what;
    } else {
      EXPECT_EQ(index, 5) << c.what;
    }
  }
}

TEST(Qnomem, GivesBackAWholeBlockWhoseSizeIsNotAMultipleOfTheElement) {
  // 20 cells hold three 24-byte elements: what is got must all go back.
  TestWorkspace ws(120);
  ws.set_free_list({{5, 20}});
  std::int32_t index = -7, unit = 4, count = 4, elsize = 24;
  // Four elements need 96 bytes, or 24 cells, and only 20 are free. The three that fit fill 72
  // bytes, or 18 cells, so giving back by element count alone would lose 2 cells.
  EXPECT_NE(QNOMEM(&index, &unit, &count, &elsize, ws.w()), 0);
  EXPECT_EQ(ws.free_list(), (FreeList{{5, 20}}));
  EXPECT_EQ(ws.cell(2), 20);
}

// Old and new counts are each rounded up to 8-byte units and only the units in between are freed.
// Nine 4-byte elements take 36 bytes, 5 units, the same 10 cells as ten elements, so nothing
// moves. Keeping 4 leaves cells 101..104, and the tail 105..110 merges with the free block at 111
// into 16 cells.
TEST(Kpmem, FreesTheTailBeyondTheKeptElements) {
  struct Case {
    const char* what;
    std::int32_t newcount, oldcount;
    FreeList after;
  };
  // The block: 10 cells at 101, below the free block 111..120.
  const Case cases[] = {
      {"same number of 8-byte units: nothing", 9, 10, {{111, 10}, {5, 20}}},
      {"keep 4 of 10", 4, 10, {{105, 16}, {5, 20}}},
      {"keep none", 0, 10, {{101, 20}, {5, 20}}},
      {"a larger count frees nothing", 12, 10, {{111, 10}, {5, 20}}},
  };
  for (const Case& c : cases) {
    TestWorkspace ws(120);
    // The cells 101..110 are on no free list, which is all that makes them an allocated block;
    // blocks have no record of their own.
    ws.set_free_list({{111, 10}, {5, 20}});
    std::int32_t index = 101, unit = 4, newcount = c.newcount, elsize = 4, oldcount = c.oldcount;
    KPMEM(&index, &unit, &newcount, &elsize, &oldcount, ws.w());
    // KPMEM leaves the index alone even when every element is freed, unlike FREMEM, so with a new
    // count of 0 the caller still holds a number that names free cells.
    EXPECT_EQ(index, 101) << c.what;
    EXPECT_EQ(ws.free_list(), c.after) << c.what;
  }
  TestWorkspace ws(120);
  kernel::ErrorCapture capture;
  std::int32_t index = 101, unit = 4, newcount = -1, elsize = 4, oldcount = 10;
  KPMEM(&index, &unit, &newcount, &elsize, &oldcount, ws.w());
  EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{4, 1, 5}}));
}

// A workspace fragmented by allocations, with some of them freed again.
struct Fragmented {
  TestWorkspace ws{400};
  Fragmented() {
    std::vector<std::pair<std::int32_t, std::int32_t>> blocks;
    // Each count is even and in 4-byte elements, so it equals the cells taken. From the top down
    // the blocks start at 391, 361, 355, 315, 307 and 287, and 5..286 stays free.
    for (std::int32_t count : {10, 30, 6, 40, 8, 20}) blocks.push_back({ws.get(4, count, 4).first, count});
    // The second and fourth blocks lie between allocated ones, so neither merges. The list becomes
    // {361, 30}, {315, 40}, {5, 282}, 352 free cells in three pieces.
    ws.free(blocks[1].first, 4, 4, blocks[1].second);
    ws.free(blocks[3].first, 4, 4, blocks[3].second);
  }
};

// While a limit is on, the rest of the free cells are withdrawn from the list and from the total
// in cell 2; lifting it must rebuild the same list. The largest block has 282 cells, or 1,128
// bytes: that is 282 elements of 4 bytes or 47 of 24, and it caps any larger request.
TEST(Maxmem, LeavesOneFreeBlockOfAtMostNElementsAndZeroGivesAllBack) {
  struct Case {
    std::int32_t n, elsize;
    std::int32_t got;
    std::int32_t block_cells;
  };
  const Case cases[] = {
      {10, 4, 10, 10},
      {5, 8, 5, 10},
      {3, 5, 3, 4},            // 15 bytes: two 8-byte units
      {100000, 4, 282, 282},   // more than the largest block: all of it
      {100000, 24, 47, 282},   // kept whole though not a multiple of ELSIZE
  };
  for (const Case& c : cases) {
    Fragmented f;
    const FreeList before = f.ws.free_list();
    const std::int32_t free_before = f.ws.cell(2);
    std::int32_t n = c.n, elsize = c.elsize, got = -7;
    MAXMEM(&n, &elsize, &got, f.ws.w());
    EXPECT_EQ(got, c.got) << c.n << "x" << c.elsize;
    const FreeList limited = f.ws.free_list();
    // Fatal on failure, because the next line reads the first block and an empty list has none.
    ASSERT_EQ(limited.size(), 1u) << c.n << "x" << c.elsize;
    EXPECT_EQ(limited[0].second, c.block_cells) << c.n << "x" << c.elsize;
    EXPECT_EQ(f.ws.cell(2), c.block_cells);
    // HELD is nonzero as long as withdrawn blocks wait to be given back. It lives in a common
    // block outside the workspace cells, so it is shared by every workspace in the process.
    EXPECT_NE(CMNGOB.HELD, 0);

    n = 0;
    MAXMEM(&n, &elsize, &got, f.ws.w());
    EXPECT_EQ(got, 0);
    EXPECT_EQ(CMNGOB.HELD, 0);
    // Equal lists, not just equal totals, show that the returned blocks merged back with the piece
    // left free and that no block was split or lost.
    EXPECT_EQ(f.ws.free_list(), before) << c.n << "x" << c.elsize;
    EXPECT_EQ(f.ws.cell(2), free_before);
  }
}

TEST(Maxmem, RepeatedLimitsGiveTheLastOnesBlocksBack) {
  Fragmented f;
  const std::int32_t free_before = f.ws.cell(2);
  std::int32_t elsize = 4, got = 0;
  // Each limit is set while the one before is still in force, both larger and smaller than it.
  // Blocks withdrawn earlier must be carried along or returned at each step, or the total would
  // come up short once -1 lifts the limit.
  for (std::int32_t n : {10, 50, 2, -1}) MAXMEM(&n, &elsize, &got, f.ws.w());
  EXPECT_EQ(f.ws.cell(2), free_before);
  EXPECT_EQ(CMNGOB.HELD, 0);
}

// Clearing rebuilds one block of 400 - 4 = 396 cells, including those still allocated and those
// withdrawn by the limit. The record of withdrawn blocks must go at the same moment, since its
// cells are now part of that block.
TEST(Memclr, ForgetsEveryAllocationAndTheWithdrawnBlocks) {
  Fragmented f;
  std::int32_t n = 10, elsize = 4, got = 0;
  MAXMEM(&n, &elsize, &got, f.ws.w());
  ASSERT_NE(CMNGOB.HELD, 0);
  MEMCLR(f.ws.w());
  EXPECT_EQ(f.ws.free_list(), (FreeList{{5, 396}}));
  EXPECT_EQ(f.ws.cell(2), 396);
  EXPECT_EQ(CMNGOB.HELD, 0);
  // The cells once withdrawn are free now: lifting the limit must not free
  // them a second time.
  kernel::ErrorCapture capture;
  n = 0;
  MAXMEM(&n, &elsize, &got, f.ws.w());
  EXPECT_TRUE(capture.errors.empty());
  EXPECT_EQ(f.ws.free_list(), (FreeList{{5, 396}}));
}

// MEMUNS gives plain bytes, MEMALU rounds them up to 8 and LRMEMA does the same in doubles. 2^28
// elements of 8 bytes make 2^31, one past the int32 maximum, so both integer forms answer -1,
// while the double form returns the true amount.
TEST(Requirements, BytesOfElementsByUnit) {
  struct Case {
    std::int32_t count, unit;
    std::int32_t bytes, aligned;
  };
  const Case cases[] = {
      {10, 8, 80, 80},    {10, 4, 40, 40},  {10, 1, 10, 16}, {3, 1, 3, 8},
      {10, 0, 0, 0},      {0, 4, 0, 0},     {-3, 8, 0, 0},   {1 << 28, 8, -1, -1},
      {INT_MAX, 1, INT_MAX, -1},  // rounding up leaves the int32 range
  };
  for (const Case& c : cases) {
    std::int32_t count = c.count, unit = c.unit;
    EXPECT_EQ(MEMUNS(&count, &unit), c.bytes) << c.count << " of " << c.unit;
    EXPECT_EQ(MEMALU(&count, &unit), c.aligned) << c.count << " of " << c.unit;
    double amount = c.count;
    // Adding 7 before the truncating division rounds up: 10 bytes give trunc(17 / 8) = 2 units, 16
    // bytes. Unit 0 gives trunc(7 / 8) = 0.
    const double expected = c.count <= 0 ? 0.0 : std::trunc((amount * c.unit + 7.0) / 8.0) * 8.0;
    EXPECT_EQ(LRMEMA(&amount, &unit), expected) << c.count << " of " << c.unit;
  }
  double big = 1e12;
  std::int32_t eight = 8;
  EXPECT_EQ(LRMEMA(&big, &eight), 8e12);
}

// Unit 0 is accepted as zero bytes, but these values are refused. The three functions each report
// once and return 0, hence three equal entries per unit.
TEST(Requirements, UnknownUnitIsErrorFourteen) {
  for (std::int32_t unit : {2, 3, 16, -4}) {
    kernel::ErrorCapture capture;
    std::int32_t count = 10;
    double amount = 10.0;
    EXPECT_EQ(MEMUNS(&count, &unit), 0);
    EXPECT_EQ(MEMALU(&count, &unit), 0);
    EXPECT_EQ(LRMEMA(&amount, &unit), 0.0);
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>(3, {14, 1, 5}))) << unit;
  }
}

// The position counts from 1, so position 3 with length 3 leaves two dots and writes BYT. A
// position of 0 or a length of 0 or less must write nothing and still set the length to 0.
TEST(Memunc, WritesTheUnitWordWithinMaxlen) {
  struct Case {
    std::int32_t pos, maxlen;
    bool lower;
    const char* text;  // the 10 characters afterwards
    std::int32_t len;
  };
  const Case cases[] = {
      {1, 16, false, "BYTES.....", 5}, {3, 3, false, "..BYT.....", 3}, {2, 16, true, ".bytes....", 5},
      {0, 16, false, "..........", 0}, {4, 0, false, "..........", 0}, {6, -1, true, "..........", 0},
  };
  for (const Case& c : cases) {
    char text[10];
    // The dots show any character written outside the expected range.
    std::memset(text, '.', sizeof text);
    std::int32_t pos = c.pos, maxlen = c.maxlen, len = -7;
    std::uint8_t lower = c.lower;
    MEMUNC(text, &pos, &maxlen, &lower, &len);
    EXPECT_EQ(std::string(text, 10), c.text);
    EXPECT_EQ(len, c.len);

    // The same into a numeric array, byte positions counted from its start.
    std::int32_t words[3];
    std::memset(words, '.', sizeof words);
    // The inputs went to the first call by address, so they are set again before the second.
    pos = c.pos, maxlen = c.maxlen, len = -7;
    MEMUNN(words, &pos, &maxlen, &lower, &len);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(words), 10), c.text);
    EXPECT_EQ(len, c.len);
  }
}

// One set is 8 * 10 + 4 * 10 = 120 bytes, or 30 cells, so five sets take 150 cells at the top of
// the workspace. Each array is kept together over all sets: the first fills 5 * 80 = 400 bytes,
// and the second therefore starts 100 cells later.
TEST(Getadr, LaysOutTheArraysOfEverySetThatFits) {
  TestWorkspace ws(1000);
  std::int32_t nwant = 5, n = 2, index = -7, got = -7, nsets = -7;
  const std::int32_t sizes[] = {8, 4}, counts[] = {10, 10};
  std::int32_t addr[2] = {-7, -7};
  std::uint8_t fail = 9;
  GETADR(ws.w(), &nwant, &index, &got, &nsets, &n, sizes, counts, addr, &fail);
  EXPECT_EQ(fail, 0);
  EXPECT_EQ(nsets, 5);
  EXPECT_EQ(got, 150);  // 5 sets of 120 bytes
  EXPECT_EQ(index, 1000 - 150 + 1);
  EXPECT_EQ(addr[0], index);
  EXPECT_EQ(addr[1], addr[0] + 100);
}

// Five sets need 150 cells, so the call gets the whole free block of 96 cells, 384 bytes, which
// holds three sets of 120. The spacing follows the sets that fit, not those wanted: 3 * 80 bytes
// are 60 cells. GOT still reports all 96 cells, though the sets use 90.
TEST(Getadr, AShortageGivesFewerSets) {
  TestWorkspace ws(100);  // 96 free cells: three sets of 120 bytes
  std::int32_t nwant = 5, n = 2, index = 0, got = 0, nsets = 0;
  const std::int32_t sizes[] = {8, 4}, counts[] = {10, 10};
  std::int32_t addr[2];
  std::uint8_t fail = 9;
  GETADR(ws.w(), &nwant, &index, &got, &nsets, &n, sizes, counts, addr, &fail);
  EXPECT_EQ(fail, 0);
  EXPECT_EQ(got, 96);
  EXPECT_EQ(nsets, 3);
  EXPECT_EQ(addr[0], 5);
  EXPECT_EQ(addr[1], 5 + 60);
}

TEST(Getadr, BadOrOversizedSetsFailAndTakeNothing) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> sizes, counts;
  };
  // The sum over the arrays decides: no arrays and zero counts give 0, and 80 - 120 gives -40. The
  // last product is about 2^32 bytes, above any limit an int32 can hold, and must not wrap into a
  // small number.
  const Case cases[] = {
      {"no arrays", {}, {}},
      {"zero bytes", {8, 4}, {0, 0}},
      {"a negative size", {8, -4}, {10, 30}},
      {"beyond the byte limit", {8}, {INT_MAX / 4}},
  };
  for (const Case& c : cases) {
    TestWorkspace ws(100);
    std::int32_t nwant = 5, n = static_cast<std::int32_t>(c.sizes.size()), index = -7, got = -7, nsets = -7;
    std::int32_t addr[2] = {-7, -7};
    std::uint8_t fail = 0;
    GETADR(ws.w(), &nwant, &index, &got, &nsets, &n, c.sizes.data(), c.counts.data(), addr, &fail);
    EXPECT_EQ(fail, 1) << c.what;
    // On failure only the fail flag is stored; index and addresses keep the caller's values, here
    // the -7 set before the call.
    EXPECT_EQ(index, -7) << c.what;
    EXPECT_EQ(addr[0], -7) << c.what;
    EXPECT_EQ(ws.cell(2), 96) << c.what;
  }
}

TEST(Getadr, FewerThanOneSetUnderTheLimitTakesNothing) {
  const std::int32_t limit = CMNMCH.MAXBYT;
  // The byte limit is global to the process, so it is saved first and put back straight after the
  // call, before anything is checked.
  CMNMCH.MAXBYT = 1200;  // ten sets of 120 bytes, eleven fewer than that
  TestWorkspace ws(1000);
  std::int32_t nwant = 5, n = 2, index = -7, got = -7, nsets = -7;
  const std::int32_t sizes[] = {8, 4}, counts[] = {10, 10};
  std::int32_t addr[2] = {-7, -7};
  std::uint8_t fail = 9;
  GETADR(ws.w(), &nwant, &index, &got, &nsets, &n, sizes, counts, addr, &fail);
  CMNMCH.MAXBYT = limit;
  EXPECT_EQ(fail, 0);
  // Taking nothing is not a failure here: the flag is 0 and all five outputs are set to 0, whereas
  // a bad set raises the flag and leaves index and addresses untouched.
  EXPECT_EQ((std::vector<std::int32_t>{index, got, nsets, addr[0], addr[1]}), (std::vector<std::int32_t>(5, 0)));
  EXPECT_EQ(ws.cell(2), 996);
}

// ---- Reports, run inside a session so their lines reach the front end -----

// The console lines BODY sends (not those of the end of the job). In an
// attached session output unit 3 goes nowhere; the reports that use it are
// seen here with unit 3 on the listing, as the settings command can set it.
std::vector<std::string> console_lines_of(const std::function<void()>& body) {
  frontend::ScriptedFrontEnd fe;
  std::size_t first = 0, last = 0;
  bool done = false;
  // The session started by run() asks the front end for input, and the body runs inside the first
  // such request, when the session is up. The flag keeps it from running again if another request
  // follows.
  fe.on_get = [&](std::int32_t) {
    if (done) return;
    done = true;
    const std::int32_t unit3 = CMNSYS.OUTUNT[2];
    CMNSYS.OUTUNT[2] = -3;
    // A fresh page, so that the report's page control adds no heading.
    CMNSYS.LINLFT = CMNGLB.PAGLEN;
    CMNGLB.LINREM = CMNGLB.PAGLEN;
    // The message counts before and after the body mark off its own output from that of session
    // start and end.
    first = fe.messages.size();
    body();
    FCFLSH(&CMNSYS.LSTUNT);  // the console line holds the last line
    last = fe.messages.size();
    // The unit is restored before MSEXIT ends the job, so the changed setting is gone by the time
    // the job closes.
    CMNSYS.OUTUNT[2] = unit3;
    MSEXIT(nullptr);  // the job must not go on reading
  };
  fe.run();
  std::vector<std::string> lines;
  // If the body never ran, both marks are 0 and the result is empty, which the callers see as
  // missing lines. Messages of other types in the range are passed over.
  for (std::size_t i = first; i < last; ++i) {
    if (fe.messages[i].type == IPCT_CONSOLE) lines.emplace_back(fe.messages[i].text());
  }
  return lines;
}

// Sizes are reported in bytes at 4 per cell: 36 free cells are 144 bytes and the largest block of
// 20 cells is 80. The larger workspace has 399,996 free cells, 1,599,984 bytes, enough to show the
// grouping.
TEST(Shomem, ReportsFreeBytesAndTheLargestArea) {
  TestWorkspace ws(120);
  ws.set_free_list({{101, 10}, {51, 6}, {5, 20}});
  const auto lines = console_lines_of([&] { SHOMEM(ws.w()); });
  EXPECT_EQ(lines, (std::vector<std::string>{" ", "There are 144 bytes of memory available.",
                                             "The largest contiguous area has 80 bytes."}));
  EXPECT_EQ(ws.free_list(), kThreeBlocks);

  TestWorkspace big(400000);
  const auto grouped = console_lines_of([&] { SHOMEM(big.w()); });
  ASSERT_EQ(grouped.size(), 3u);
  EXPECT_EQ(grouped[1], "There are 1,599,984 bytes of memory available.");
}

// Allocated stretches are the gaps between free blocks, so the two neighbouring allocations show
// as one line of 16 cells. Cell 105 starts after 104 * 4 = 416 bytes, so the stretch runs from
// byte 417 to 480.
TEST(Mapmem, PrintsAllocatedAndFreeStretches) {
  TestWorkspace ws(120);
  ws.get(4, 10, 4);  // cells 111..120
  ws.get(4, 6, 4);   // cells 105..110
  const auto lines = console_lines_of([&] { MAPMEM(ws.w()); });
  const std::string heading1 = "  ------In Units of Bytes-------   ------In Units of Words-------";
  const std::string heading2 = "  Quantity      First       Last   Quantity      First       Last";
  const std::vector<std::string> expected = {
      // The listing drops trailing blanks. The report starts on a fresh
      // page, so neither table's page control starts a new one: each table
      // opens with its two lines of spacing.
      " ", " ",
      "                   Workspace Currently Allocated",
      heading1,
      heading2,
      "        64        417        480         16        105        120",
      "        64 Total                         16 Total",
      " ", " ",
      "                     Workspace Currently Free",
      heading1,
      heading2,
      "       400         17        416        100          5        104",
      "       400 Total                        100 Total",
      "       400 Theoretical Total            100 Theoretical Total",
      " ",
      " ",
  };
  EXPECT_EQ(lines, expected);
}

// The counts of the map are COMMA10 fields, DOT10 under a decimal comma.
TEST(Mapmem, GroupsLargeCountsByTheLocale) {
  // The first character of the locale is the decimal sign and the second the one that groups
  // thousands; swapping them must change the grouping in both halves of the line. The free block
  // runs from cell 5, byte 17, to cell 400,000, byte 1,600,000.
  struct LocaleCase {
    blocks::CmnLoc locale;
    std::string free_line;
  } cases[] = {
      {{'.', ',', ','}, " 1,599,984         17  1,600,000    399,996          5    400,000"},
      {{',', '.', ';'}, " 1.599.984         17  1.600.000    399.996          5    400.000"},
  };
  const blocks::CmnLoc saved = CMNLOC;
  for (const LocaleCase& c : cases) {
    TestWorkspace big(400000);
    // Inside the session, whose start sets the locale from the profile.
    const auto lines = console_lines_of([&] {
      CMNLOC = c.locale;
      MAPMEM(big.w());
    });
    // Only the line of the free block is looked for, as the rest of the map is covered by the test
    // above; on failure all lines are printed.
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.free_line), lines.end()) << c.free_line << "\n" << ::testing::PrintToString(lines);
  }
  CMNLOC = saved;
}

// The name is cut to the 6 characters given by its length, so "and more" must not appear. With a
// buffer length of 20 the text ends right after the amount: 6 + 1 + 8 + 1 + 4 characters.
TEST(Mempsb, PrintsTheRequirementLineThroughTheBuffer) {
  struct Case {
    bool lower_case_kept;
    std::int32_t buflen;
    std::string line;
  };
  const Case cases[] = {
      {true, 80, "Tables requires 1024 bytes of workspace for execution."},
      {false, 80, "TABLES REQUIRES 1024 BYTES OF WORKSPACE FOR EXECUTION."},
      {true, 20, "Tables requires 1024"},
  };
  for (const Case& c : cases) {
    std::string buffer(80, '#');
    const auto lines = console_lines_of([&] {
      CMNGLB.LOWCAS.set(c.lower_case_kept);
      std::int32_t namelen = 6, amount = 1024, buflen = c.buflen;
      MEMPSB(buffer.data(), "Tables and more", &namelen, &amount, &buflen);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{" ", c.line}));
    // The text is left in the caller's buffer exactly as printed, upper case included. The #
    // behind it shows that nothing is written past the text, not even padding blanks.
    EXPECT_EQ(buffer.substr(0, c.line.size()), c.line);
    EXPECT_EQ(buffer[c.line.size()], '#');
  }
}

// An amount held in a double prints like a whole number when it is moderate, and in exponent form
// with eight decimals when it is as large as 1e20.
TEST(Lrmemp, PrintsADoubleAmountWithoutDecimals) {
  struct Case {
    double amount;
    std::string line;
  };
  const Case cases[] = {
      {4096.0, "Sort requires 4096 bytes of workspace for execution."},
      {1e20, "Sort requires 1.00000000E+20 bytes of workspace for execution."},
  };
  for (const Case& c : cases) {
    std::string buffer(100, ' ');
    const auto lines = console_lines_of([&] {
      std::int32_t namelen = 4, buflen = 100;
      double amount = c.amount;
      LRMEMP(buffer.data(), "Sort", &namelen, &amount, &buflen);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{" ", c.line}));
  }
}

}  // namespace
}  // namespace zevo::memory
