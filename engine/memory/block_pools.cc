// Small-block pools, lists and bit sets. A pool block is an allocator block
// with a 2-cell header (link to the pool's previous block, whole size in
// cells) in front of the caller's cells; the pool heads live in CMNSPL. Lists
// and sets are named by the cell where they start. Every index met in a
// chain is checked against the workspace's area before it is read, so a bad
// argument or a damaged chain gives an error or an empty answer, never a
// stray access.
#include "engine/memory/block_pools.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <string>
#include <string_view>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace_memory.h"

namespace zevo::memory {
namespace {

constexpr std::int32_t kListCells = 4;  // first node, last node, pool, count
constexpr std::int32_t kNodeCells = 2;  // value, next node
constexpr std::string_view kTrimArguments =
    "1 .le. sp .and. sp .le. 32 .and. 0.le.loc    .and. 0.lt.ntp .and. ntp.le.8    .and. 0.lt.xtp .and. xtp.le.8";

void catastrophic(std::int32_t number) { kernel::report_error(number, 1, 5); }

std::int32_t& pool_head(std::int32_t pool) { return CMNSPL.HEADS[pool - 1]; }

// The header cell of the pool block with element index INDEX.
std::int64_t header_of(std::int32_t index, std::int32_t unit) {
  return (static_cast<std::int64_t>(index) - 1) * unit / 4 - 1;
}

// Finds header H in POOL's chain; PRED gets the block allocated after it (0
// when H is the newest). A chain that leaves the area or runs longer than
// the workspace could hold counts as not containing H.
bool find_in_pool(const Workspace& w, std::int32_t pool, std::int64_t h, std::int64_t& pred) {
  const std::int64_t longest = std::max<std::int64_t>(w.usable_cells() / 2, 0);
  pred = 0;
  std::int64_t cur = pool_head(pool);
  for (std::int64_t steps = 0; cur != 0 && steps <= longest; ++steps) {
    if (!w.holds(cur, 2)) return false;
    if (cur == h) return true;
    pred = cur;
    cur = w.cell(cur);
  }
  return false;
}

bool free_pool_block(Workspace w, std::int32_t pool, std::int32_t index, std::int32_t unit) {
  if (pool < 1 || pool > kPools || index < 0 || unit < 1 || unit > 8) {
    catastrophic(kBadPoolFree);
    return false;
  }
  if (index == 0) return true;
  const std::int64_t h = header_of(index, unit);
  std::int64_t pred;
  if (!find_in_pool(w, pool, h, pred)) {
    catastrophic(kBlockNotInPool);
    return false;
  }
  const std::int32_t next = w.cell(h);
  // The header goes back with the block; unlink only once it is free.
  if (!release(w, static_cast<std::int32_t>(h), 4, 4, w.cell(h + 1))) return false;
  if (pred == 0) {
    pool_head(pool) = next;
  } else {
    w.set_cell(pred, next);
  }
  return true;
}

bool free_node(Workspace w, std::int32_t pool, std::int32_t node) {
  return pool == 0 ? release(w, node, 4, 4, kNodeCells) : free_pool_block(w, pool, node, 4);
}

bool is_list(const Workspace& w, std::int32_t list) { return w.holds(list, kListCells); }

}  // namespace

// ---- Pools -----------------------------------------------------------------

std::int32_t pool_allocate(Workspace w, std::int32_t pool, std::int32_t unit, std::int32_t count,
                           std::int32_t elsize) {
  if (pool < 0 || pool > kPools || count < 0 || unit < 1 || unit > 8 || elsize < 1 || elsize > 8) {
    catastrophic(kBadPoolAllocation);
    return 0;
  }
  const std::int64_t cells = (static_cast<std::int64_t>(count) * elsize + 3) / 4 + (pool != 0 ? 2 : 0);
  if (cells > std::numeric_limits<std::int32_t>::max()) return 0;
  // A request for no cells (COUNT 0 in pool 0) gets no block: index 0.
  std::int32_t i = allocate_exactly(w, 4, static_cast<std::int32_t>(cells), 4);
  if (i == 0) return 0;
  if (pool != 0) {
    w.set_cell(i, pool_head(pool));
    w.set_cell(i + 1, static_cast<std::int32_t>(cells));
    pool_head(pool) = i;
    i += 2;
  }
  return static_cast<std::int32_t>((static_cast<std::int64_t>(i) - 1) * 4 / unit + 1);
}

void pool_free_block(Workspace w, std::int32_t pool, std::int32_t index, std::int32_t unit) {
  free_pool_block(w, pool, index, unit);
}

void pool_trim(Workspace w, std::int32_t pool, std::int32_t index, std::int32_t unit,
               std::int32_t count, std::int32_t elsize) {
  // A negative COUNT is refused with the other arguments: it would cut the
  // block below its header.
  if (pool < 1 || pool > kPools || index < 0 || elsize < 1 || elsize > 8 || unit < 1 || unit > 8 ||
      count < 0) {
    kernel::assertion_failed("SPLTRM", kTrimArguments);
    return;
  }
  if (index == 0) return;
  const std::int64_t h = header_of(index, unit);
  std::int64_t pred;
  if (!find_in_pool(w, pool, h, pred)) {
    kernel::assertion_failed("SPLTRM", "hay .ne. 0");
    return;
  }
  const std::int64_t size = (static_cast<std::int64_t>(elsize) * count + 3) / 4 + 2;
  if (size > w.cell(h + 1)) {
    kernel::assertion_failed("SPLTRM", "newlen .le. length");
    return;
  }
  keep_first(w, static_cast<std::int32_t>(h), 4, static_cast<std::int32_t>(size), 4, w.cell(h + 1));
  w.set_cell(h + 1, static_cast<std::int32_t>(size));
}

void pool_free(Workspace w, std::int32_t pool) {
  if (pool < 0 || pool > kPools) {
    catastrophic(kBadPool);
    return;
  }
  if (pool == 0) return;
  // The head follows the blocks freed, so a failure leaves the rest chained.
  std::int32_t& head = pool_head(pool);
  while (head != 0) {
    const std::int32_t block = head;
    if (!w.holds(block, 2)) {
      catastrophic(kFreedBlockOverlaps);
      return;
    }
    const std::int32_t next = w.cell(block);
    if (!release(w, block, 4, 4, w.cell(block + 1))) return;
    head = next;
  }
}

void pools_forget() { std::fill(std::begin(CMNSPL.HEADS), std::end(CMNSPL.HEADS), 0); }

void pools_free_all(Workspace w) {
  for (std::int32_t pool = 1; pool <= kPools; ++pool) pool_free(w, pool);
}

// ---- Lists -----------------------------------------------------------------

std::int32_t list_new(Workspace w, std::int32_t pool) {
  const std::int32_t list = pool_allocate(w, pool, 4, kListCells, 4);
  if (list != 0) {
    w.set_cell(list, 0);
    w.set_cell(list + 1, 0);
    w.set_cell(list + 2, pool);
    w.set_cell(list + 3, 0);
  }
  return list;
}

std::int32_t list_append(Workspace w, std::int32_t list, std::int32_t value) {
  if (!is_list(w, list)) return 0;
  const std::int32_t node = pool_allocate(w, w.cell(list + 2), 4, kNodeCells, 4);
  if (node == 0) return 0;
  w.set_cell(node, value);
  w.set_cell(node + 1, 0);
  const std::int32_t last = w.cell(list + 1);
  if (last != 0 && w.holds(last, kNodeCells)) w.set_cell(last + 1, node);
  w.set_cell(list + 1, node);
  if (w.cell(list) == 0) w.set_cell(list, node);
  w.set_cell(list + 3, w.cell(list + 3) + 1);
  return node;
}

std::int32_t list_first(Workspace w, std::int32_t list) {
  if (list == 0) {
    kernel::assertion_failed("LSTRES", "list .ne. 0");
    return 0;
  }
  return is_list(w, list) ? w.cell(list) : 0;
}

std::int32_t list_next(Workspace w, std::int32_t& cursor, std::int32_t& value) {
  const std::int32_t node = cursor;
  if (node == 0) return 0;
  if (!w.holds(node, kNodeCells)) {
    cursor = 0;
    return 0;
  }
  value = w.cell(node);
  cursor = w.cell(node + 1);
  return node;
}

void list_delete(Workspace w, std::int32_t list, std::int32_t& node) {
  if (!is_list(w, list) || !w.holds(node, kNodeCells)) return;
  const std::int32_t pool = w.cell(list + 2);
  const std::int32_t next = w.cell(node + 1);
  std::int32_t freed;
  if (next != 0) {
    // Keep NODE and free its follower, whose element moves into NODE.
    if (!w.holds(next, kNodeCells)) return;
    w.set_cell(node, w.cell(next));
    w.set_cell(node + 1, w.cell(next + 1));
    if (w.cell(list + 1) == next) w.set_cell(list + 1, node);
    freed = next;
  } else {
    if (w.cell(list) == node) {
      w.set_cell(list, 0);
      w.set_cell(list + 1, 0);
    } else {
      std::int32_t pred = w.cell(list);
      for (std::int32_t steps = w.cell(list + 3); pred != 0 && steps > 0; --steps) {
        if (!w.holds(pred, kNodeCells) || w.cell(pred + 1) == node) break;
        pred = w.cell(pred + 1);
      }
      if (pred == 0 || !w.holds(pred, kNodeCells) || w.cell(pred + 1) != node) return;  // not in LIST
      w.set_cell(pred + 1, 0);
      w.set_cell(list + 1, pred);
    }
    freed = node;
    node = 0;
  }
  free_node(w, pool, freed);
  w.set_cell(list + 3, w.cell(list + 3) - 1);
}

std::int32_t list_to_vector(Workspace w, std::int32_t list, std::int32_t pool) {
  if (!is_list(w, list)) return 0;
  const std::int32_t count = std::max(w.cell(list + 3), 0);
  const std::int32_t vector = pool_allocate(w, pool, 4, count, 4);
  if (vector == 0) return 0;
  std::int32_t node = w.cell(list);
  for (std::int32_t i = 0; i < count && node != 0 && w.holds(node, kNodeCells); ++i) {
    w.set_cell(vector + i, w.cell(node));
    node = w.cell(node + 1);
  }
  return vector;
}

std::int32_t list_length(Workspace w, std::int32_t list) {
  return is_list(w, list) ? w.cell(list + 3) : 0;
}

void list_dispose(Workspace w, std::int32_t& list) {
  if (list == 0 || !is_list(w, list)) return;
  const std::int32_t pool = w.cell(list + 2);
  std::int32_t node = w.cell(list);
  while (node != 0) {
    if (!w.holds(node, kNodeCells)) return;
    const std::int32_t next = w.cell(node + 1);
    if (!free_node(w, pool, node)) return;
    node = next;
  }
  if (pool == 0) {
    if (release(w, list, 4, 4, kListCells)) list = 0;
  } else {
    free_pool_block(w, pool, list, 4);
  }
}

// ---- Bit sets --------------------------------------------------------------

void BitSet::clear(std::int32_t n) {
  cells_.set_cell(1, n);
  for (std::int64_t i = 1; i <= words_for(n); ++i) set_word(i, 0);
}

void BitSet::copy_to(BitSet to) const {
  for (std::int64_t i = 1; i <= cells_for(size()); ++i) to.cells_.set_cell(i, cells_.cell(i));
}

void BitSet::set(std::int32_t k, bool on) {
  if (k < 1 || k > size()) {
    catastrophic(kBadSetMember);
    return;
  }
  const std::int64_t i = (k - 1) / 32 + 1;
  const std::uint32_t bit = 1u << ((k - 1) % 32);
  set_word(i, on ? word(i) | bit : word(i) & ~bit);
}

bool BitSet::has(std::int32_t k) const {
  return k >= 1 && k <= size() && (word((k - 1) / 32 + 1) >> ((k - 1) % 32) & 1u) != 0;
}

bool BitSet::same_size(BitSet b) const {
  if (size() == b.size()) return true;
  catastrophic(kBadSetMember);
  return false;
}

template <typename Op>
void BitSet::combine_into(BitSet b, Op op) const {
  if (!same_size(b)) return;
  for (std::int64_t i = 1; i <= words(); ++i) b.set_word(i, op(b.word(i), word(i)));
}

void BitSet::unite_into(BitSet b) const {
  combine_into(b, [](std::uint32_t x, std::uint32_t y) { return x | y; });
}
void BitSet::intersect_into(BitSet b) const {
  combine_into(b, [](std::uint32_t x, std::uint32_t y) { return x & y; });
}
void BitSet::differ_into(BitSet b) const {
  combine_into(b, [](std::uint32_t x, std::uint32_t y) { return x ^ y; });
}

void BitSet::invert() {
  const std::int64_t n = words();
  for (std::int64_t i = 1; i <= n; ++i) set_word(i, ~word(i));
  // The positions above N in the last word stay clear.
  if (n > 0 && size() % 32 != 0) set_word(n, word(n) & ((1u << (size() % 32)) - 1));
}

bool BitSet::is_subset_of(BitSet b) const {
  if (!same_size(b)) return false;
  for (std::int64_t i = 1; i <= words(); ++i) {
    if ((word(i) & ~b.word(i)) != 0) return false;
  }
  return true;
}

bool BitSet::equals(BitSet b) const {
  if (!same_size(b)) return false;
  for (std::int64_t i = 1; i <= words(); ++i) {
    if (word(i) != b.word(i)) return false;
  }
  return true;
}

bool BitSet::empty() const {
  for (std::int64_t i = 1; i <= words(); ++i) {
    if (word(i) != 0) return false;
  }
  return true;
}

std::int32_t BitSet::members() const {
  std::int32_t count = 0;
  for (std::int64_t i = 1; i <= words(); ++i) count += std::popcount(word(i));
  return count;
}

void BitSet::add_all(std::span<const std::int32_t> values) {
  for (std::int32_t k : values) {
    if (k < 1 || k > size()) {
      catastrophic(kBadSetMember);
      return;
    }
    set(k, true);
  }
}

void BitSet::list_members(std::int32_t* out) const {
  Cells list(out);
  std::int64_t m = 0;
  std::int64_t base = 1;
  const std::int64_t n = words();
  for (std::int64_t i = 1; i <= n; ++i, base += 32) {
    const std::uint32_t bits = word(i);
    if (bits == 0) continue;
    // Only positions up to N count, whatever the last word holds above them.
    const int last_bit = i == n ? (size() - 1) % 32 : 31;
    for (int b = 0; b <= last_bit; ++b) {
      if ((bits >> b & 1u) != 0) list.set_cell(++m, static_cast<std::int32_t>(base + b));
    }
  }
}

std::int32_t set_new(Workspace w, std::int32_t pool, std::int32_t n) {
  const std::int64_t cells = BitSet::cells_for(n);
  return pool_allocate(w, pool, 4, static_cast<std::int32_t>(cells), 4);
}

void set_dispose(Workspace w, std::int32_t pool, std::int32_t& index) {
  if (pool != 0) {
    free_pool_block(w, pool, index, 4);
    return;
  }
  if (index <= 0) return;
  if (!w.holds(index, 1)) {
    catastrophic(kFreedBlockOverlaps);
    return;
  }
  const auto cells = static_cast<std::int32_t>(BitSet::cells_for(w.cell(index)));
  if (release(w, index, 4, 4, cells)) index = 0;
}

}  // namespace zevo::memory
