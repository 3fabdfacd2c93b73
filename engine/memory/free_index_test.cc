// GETMEM, QNOMEM, FREMEM and KPMEM find blocks in a long free list through
// the free index and walk a short one; these tests run long random sequences
// through the exported interface beside a plain walk of the free list
// written here from the allocator's rules, and require the same answers and
// the same cells (sizes, links, merge fills) after every call.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/kernel/error_report.h"
#include "engine/memory/workspace_state.h"
#include "zevo/workspace.h"

namespace zevo::memory {
namespace {

constexpr std::int32_t kMergedFill = static_cast<std::int32_t>(0x80808080u);

// The allocator as the list walk does it, on its own cells, for valid calls.
class ListWalk {
 public:
  explicit ListWalk(std::int32_t n) : cells_(static_cast<std::size_t>(n), 0) { clear(); }
  void clear() {
    std::fill(cells_.begin(), cells_.end(), 0);
    const std::int32_t usable = static_cast<std::int32_t>(cells_.size()) / 2 * 2 - 4;
    w(1) = 5, w(2) = usable, w(3) = 5, w(4) = usable;
    w(5) = usable, w(6) = 0;
  }
  // MEMCLR: the one block again, the other cells as they are.
  void forget_all() {
    w(1) = w(3), w(2) = w(4);
    w(w(1)) = w(4), w(w(1) + 1) = 0;
  }
  const std::vector<std::int32_t>& cells() const { return cells_; }

  // GETMEM: INDEX and GOT, and the cells given.
  struct Got {
    std::int32_t index = 0, got = 0, first = 0, cells = 0;
  };
  Got get(std::int32_t unit, std::int32_t count, std::int32_t elsize) {
    if (w(1) == 0 || count == 0) return {};
    const std::int64_t need = count >= 0 && count <= INT_MAX / elsize - 2
                                  ? (static_cast<std::int64_t>(count) * elsize + 7) / 8 * 2
                                  : w(2);
    std::int32_t prev = 0, cur = w(1), taken = 0, taken_prev = 0;
    std::int32_t largest = 0, largest_prev = 0;
    for (; cur != 0; prev = cur, cur = w(cur + 1)) {
      if (w(cur) >= need) {
        taken = cur, taken_prev = prev;
        break;
      }
      if (largest == 0 || w(cur) > w(largest)) largest = cur, largest_prev = prev;
    }
    if (taken == 0) taken = largest, taken_prev = largest_prev;
    const std::int32_t size = w(taken);
    std::int64_t first = taken, given = size;
    if (size > need) {
      w(taken) = static_cast<std::int32_t>(size - need);
      first = taken + size - need;
      given = need;
    } else {
      link(taken_prev) = w(taken + 1);
    }
    w(2) -= static_cast<std::int32_t>(given);
    return {static_cast<std::int32_t>((first - 1) * 4 / unit + 1), static_cast<std::int32_t>(given * 4 / elsize),
            static_cast<std::int32_t>(first), static_cast<std::int32_t>(given)};
  }

  // FREMEM of a block the walk gave out.
  void free(std::int32_t index, std::int32_t unit, std::int32_t elsize, std::int32_t count) {
    free_cells(static_cast<std::int32_t>((static_cast<std::int64_t>(index) - 1) * unit / 4 + 1),
               static_cast<std::int32_t>((static_cast<std::int64_t>(count) * elsize + 7) / 8 * 2));
  }
  void free_cells(std::int32_t q, std::int32_t k) {
    if (w(1) == 0) {
      w(q) = k, w(q + 1) = 0, w(1) = q, w(2) = k;
      return;
    }
    std::int32_t prev = 0, cur = w(1);
    while (w(cur + 1) > q) prev = cur, cur = w(cur + 1);
    std::int32_t pred;
    if (cur <= q) {
      w(q + 1) = cur, w(q) = k;
      pred = 0;
    } else {
      w(q + 1) = w(cur + 1);
      if (q + k == cur) {
        w(q) = w(cur) + k;
        w(cur) = kMergedFill;
        pred = prev;
      } else {
        w(q) = k;
        pred = cur;
      }
    }
    link(pred) = q;
    const std::int32_t m = w(q + 1);
    if (m != 0 && m + w(m) == q) {
      w(m) += w(q);
      w(q) = kMergedFill, w(q + 1) = kMergedFill;
      link(pred) = m;
    }
    w(2) += k;
  }

  // KPMEM: the tail beyond NEWCOUNT elements goes back.
  void keep(std::int32_t index, std::int32_t unit, std::int32_t newcount, std::int32_t elsize, std::int32_t oldcount) {
    const std::int64_t d = (static_cast<std::int64_t>(oldcount) * elsize + 7) / 8 -
                           (static_cast<std::int64_t>(newcount) * elsize + 7) / 8;
    if (d <= 0) return;
    const std::int64_t t = ((static_cast<std::int64_t>(index) - 1) * unit + static_cast<std::int64_t>(newcount) * elsize + 7) / 8 + 1;
    free_cells(static_cast<std::int32_t>((t - 1) * 2 + 1), static_cast<std::int32_t>(d * 2));
  }

 private:
  std::int32_t& w(std::int64_t i) { return cells_[static_cast<std::size_t>(i - 1)]; }
  std::int32_t& link(std::int32_t pred) { return w(pred == 0 ? 1 : pred + 1); }
  std::vector<std::int32_t> cells_;
};

struct Live {
  std::int32_t index, unit, elsize, count;
};

struct Tally {
  int partial = 0;   // fewer elements than asked: no block that large
  int nothing = 0;   // nothing free at all
  int largest = 0;   // a negative count
  int no_memory = 0; // QNOMEM said no
  int frees = 0;
  int indexed = 0;   // calls made while the index described the workspace
};

// Runs STEPS random calls on an engine workspace and the walk side by side.
// Every few calls a second engine workspace is used in between (and cleared
// now and then), so the index must notice it was left for another.
void run_sequence(std::int32_t cells, int steps, std::int32_t largest_request, std::uint32_t seed,
                  int compare_every, Tally& tally) {
  std::vector<std::int32_t> engine(static_cast<std::size_t>(cells), 0), other(1000, 0);
  std::int32_t n = cells, other_n = 1000;
  INMEM(&n, engine.data());
  INMEM(&other_n, other.data());
  ListWalk walk(cells);
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::int32_t units[] = {1, 2, 4, 8};
  const std::int32_t elsizes[] = {1, 2, 4, 8};
  std::vector<Live> live;
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE(::testing::Message() << "step " << step);
    if (memory::workspace_state().free_index.describes(Workspace(engine.data()))) ++tally.indexed;
    const int what = pick(0, 99);
    if (what < 50 || live.empty()) {
      Live b{0, units[pick(0, 3)], elsizes[pick(0, 3)], 0};
      const int kind = pick(0, 99);
      std::int32_t count = kind < 3 ? -1 : kind < 8 ? largest_request * 8 : pick(1, kind < 20 ? largest_request : largest_request / 8 + 1);
      if (kind < 12 && kind >= 8) {
        // All or nothing: the engine gives back what it got when short.
        std::int32_t index = -7, unit = b.unit, c = count, e = b.elsize;
        const bool no = QNOMEM(&index, &unit, &c, &e, engine.data()) != 0;
        const ListWalk::Got walked = walk.get(b.unit, count, b.elsize);
        const bool walk_no = count <= 0 || walked.got < count;
        if (walk_no && walked.cells > 0) walk.free_cells(walked.first, walked.cells);
        ASSERT_EQ(no, walk_no);
        if (no) {
          ++tally.no_memory;
        } else {
          ASSERT_EQ(index, walked.index);
          live.push_back({index, b.unit, b.elsize, count});
        }
      } else {
        std::int32_t unit = b.unit, c = count, e = b.elsize, got = -7;
        GETMEM(&b.index, &unit, &c, &e, &got, engine.data());
        const ListWalk::Got walked = walk.get(b.unit, count, b.elsize);
        ASSERT_EQ(got, walked.got) << "count " << count;
        if (walked.got > 0) {
          ASSERT_EQ(b.index, walked.index);
        }
        if (count < 0) ++tally.largest;
        if (got == 0) ++tally.nothing;
        else if (count > 0 && got < count) ++tally.partial;
        b.count = got;
        if (got > 0) live.push_back(b);
      }
    } else {
      const std::size_t i = static_cast<std::size_t>(pick(0, static_cast<int>(live.size()) - 1));
      Live& b = live[i];
      if (what < 60 && b.count > 1) {
        std::int32_t index = b.index, unit = b.unit, newcount = pick(0, b.count - 1), e = b.elsize, old = b.count;
        KPMEM(&index, &unit, &newcount, &e, &old, engine.data());
        walk.keep(b.index, b.unit, newcount, b.elsize, b.count);
        b.count = newcount;
        if (newcount == 0) live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        std::int32_t index = b.index, unit = b.unit, e = b.elsize, c = b.count;
        FREMEM(&index, &unit, &e, &c, engine.data());
        ASSERT_EQ(index, 0);
        walk.free(b.index, b.unit, b.elsize, b.count);
        b = live.back();
        live.pop_back();
        ++tally.frees;
      }
    }
    if (step % 97 == 0) {
      std::int32_t index = 0, unit = 4, c = pick(1, 40), e = 4, got = 0;
      GETMEM(&index, &unit, &c, &e, &got, other.data());
      if (step % 3 == 0) MEMCLR(other.data());
    }
    if (step % 4999 == 4998) {
      MEMCLR(engine.data());
      walk.forget_all();
      live.clear();
    }
    if (step % compare_every == 0 || step + 1 == steps) {
      ASSERT_EQ(engine, walk.cells());
    }
  }
}

TEST(FreeIndex, PlacesEveryBlockAsTheListWalk) {
  struct Case {
    const char* what;
    std::int32_t cells;
    int steps;
    std::int32_t largest_request;  // elements
    int compare_every;
  };
  const Case cases[] = {
      // Full often: most requests meet a workspace without a block that
      // large, and buckets hold many small fragments.
      {"small and crowded", 2048, 20000, 64, 1},
      // Three levels of tree and of summary bits; fragments spread over
      // many buckets.
      {"large and fragmented", 200000, 20000, 600, 50},
      // The benchmark's 16 MB: four tree levels, three of summary bits.
      {"sixteen megabytes", 4 * 1024 * 1024, 20000, 8000, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tally tally;
    run_sequence(c.cells, c.steps, c.largest_request, 20261227, c.compare_every, tally);
    if (HasFatalFailure()) return;
    // The sequence reached every path it is meant to.
    EXPECT_GT(tally.partial, 100) << c.what;
    EXPECT_GT(tally.largest, 100) << c.what;
    EXPECT_GT(tally.no_memory, 20) << c.what;
    EXPECT_GT(tally.frees, 1000) << c.what;
    // Both ways of finding blocks served, and the switches between them.
    EXPECT_GT(tally.indexed, c.steps / 10) << c.what;
    EXPECT_GT(c.steps - tally.indexed, c.steps / 20) << c.what;
  }
}

// The index trusts the list only as far as the header and the blocks a call
// touches show it: a block spoilt behind the allocator is met as the walk
// meets it, with the walk's error, and nothing changes.
TEST(FreeIndex, ABlockSpoiltBehindTheAllocatorIsTheWalksError) {
  struct Case {
    const char* what;
    std::int32_t cell, value;  // written after the set-up
    bool free;                 // FREMEM the block at 1981 (else GETMEM 4 cells)
    std::int32_t error;
  };
  // Set-up: 81 blocks of 10 cells taken from the top (1991, 1981 ... 1191),
  // every other one from the top freed again: 40 free blocks from the head
  // at 1991 down to 1211, which the frees walk past until the index is
  // built, and the rest of the workspace below 1191.
  const Case cases[] = {
      {"the size of the head below 2", 1991, 1, false, 2},
      {"the head's link pointing up", 1992, 1995, false, 2},
      {"the size of the head below 2, freeing below it", 1991, 1, true, 3},
      {"the block below grown up to the head", 1971, 20, true, 3},
  };
  for (const Case& c : cases) {
    std::vector<std::int32_t> w(2000, 0);
    std::int32_t n = 2000, unit = 4, count = 10, elsize = 4, got = 0;
    INMEM(&n, w.data());
    std::vector<std::int32_t> taken(81);
    for (std::int32_t& t : taken) GETMEM(&t, &unit, &count, &elsize, &got, w.data());
    ASSERT_EQ(taken.front(), 1991);
    ASSERT_EQ(taken.back(), 1191);
    for (std::size_t i = 0; i < 80; i += 2) FREMEM(&taken[i], &unit, &elsize, &count, w.data());
    ASSERT_TRUE(memory::workspace_state().free_index.describes(Workspace(w.data()))) << c.what;

    w[static_cast<std::size_t>(c.cell - 1)] = c.value;
    const std::vector<std::int32_t> before = w;
    kernel::ErrorCapture capture;
    std::int32_t index = 0;
    if (c.free) {
      index = 1981;
      FREMEM(&index, &unit, &elsize, &count, w.data());
      EXPECT_EQ(index, 1981) << c.what;
    } else {
      count = 4;
      GETMEM(&index, &unit, &count, &elsize, &got, w.data());
      EXPECT_EQ(index, 0) << c.what;
      EXPECT_EQ(got, 0) << c.what;
    }
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{c.error, 1, 5}})) << c.what;
    EXPECT_EQ(w, before) << c.what;
  }
}

}  // namespace
}  // namespace zevo::memory
