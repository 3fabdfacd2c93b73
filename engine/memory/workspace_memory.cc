// The workspace allocator and its requirement lines. The free list lives in the
// workspace: a free block holds its size and the next (lower) free block in
// its first two cells, and the header (cells 1 to 4) holds the head and the
// free total. In a long list the blocks a call takes or merges with are
// found through the free index (free_index.h) and checked against the
// list's cells; a short list is walked. Every check below stays
// inside the area the header describes, and every error is reported before
// anything is written, so a catastrophic report that returns (under a test
// hook) leaves the list as it was.
#include "engine/memory/workspace_memory.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/listing_display.h"
#include "engine/memory/free_index.h"
#include "engine/memory/workspace_state.h"

namespace zevo::memory {
namespace {

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
// What a cell absorbed by a merge is overwritten with: four bytes 0x80.
constexpr std::int32_t kMergedFill = static_cast<std::int32_t>(0x80808080u);

std::int32_t clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -kInt32Max - 1, kInt32Max));
}

void catastrophic(std::int32_t number) { kernel::report_error(number, 1, 5); }

// The cell holding the next link of PRED: the list head when PRED is 0.
std::int64_t link_cell(std::int64_t pred) { return pred == 0 ? 1 : pred + 1; }

void set_link(Workspace& w, std::int64_t pred, std::int64_t value) {
  w.set_cell(link_cell(pred), static_cast<std::int32_t>(value));
}

// A fresh workspace has no withdrawn blocks and no pool chains: both would
// name cells that are now free.
void forget_chains() {
  CMNGOB.HELD = 0;
  std::fill(std::begin(CMNSPL.HEADS), std::end(CMNSPL.HEADS), 0);
}

void lay_out_one_free_block(Workspace& w) {
  const std::int32_t first = w.first_usable();
  const std::int32_t cells = w.usable_cells();
  if (cells >= 2) {
    w.set_cell(1, first);
    w.set_cell(2, cells);
    w.set_cell(first, cells);
    w.set_cell(first + 1, 0);
  } else {
    w.set_cell(1, 0);
    w.set_cell(2, 0);
  }
  workspace_state().free_index.prepare(w);
}

// A walk that passes more free blocks than this builds the index for the
// calls after it; an index left with fewer blocks than that is dropped. A
// short list is walked, which costs less than keeping the index up to date
// (and checks every block it passes, as the index cannot).
constexpr std::int64_t kIndexAfterWalking = 32;
constexpr std::int64_t kWalkBelow = 8;

// The index of W's free list; null when there is none for W or the header
// changed behind the allocator: the list is then walked.
FreeIndex* index_of(const Workspace& w) {
  FreeIndex& index = workspace_state().free_index;
  return index.describes(w) ? &index : nullptr;
}

// FIND through the index. Nothing when there is none, or when what it
// names disagrees with the cells (it is then dropped): the list is walked.
template <typename Find>
auto through_index(const Workspace& w, Find find) -> decltype(find(std::declval<FreeIndex&>())) {
  FreeIndex* index = index_of(w);
  if (index == nullptr) return std::nullopt;
  auto found = find(*index);
  if (!found) index->forget();
  return found;
}

// After a change: the index that found the blocks notes the header (or is
// dropped when the list has grown short); a long walk builds one.
void settle_index(const Workspace& w, FreeIndex* index, std::int64_t walked) {
  if (index != nullptr) {
    index->note_header(w);
    if (index->blocks() < kWalkBelow) index->forget();
  } else if (walked > kIndexAfterWalking) {
    workspace_state().free_index.rebuild(w);
  }
}

// The block a request takes: the first in the list of at least NEED cells,
// else the largest (the highest of equal ones), with its predecessor.
struct Fit {
  std::int64_t block = 0, pred = 0, size = 0;
  FreeIndex* index = nullptr;  // to be told of the change; null after a walk
  std::int64_t walked = 0;     // blocks the walk passed
};

std::optional<Fit> fit_by_index(const Workspace& w, FreeIndex& index, std::int64_t need) {
  if (index.largest() < 2) return std::nullopt;  // the list has a head: the index is out of step
  const std::int64_t block = index.first_fit(w, std::min(need, index.largest()));
  if (block <= 0) return std::nullopt;
  const std::int64_t pred = index.above(block);
  if (w.cell(link_cell(pred)) != block || w.cell(block + 1) != index.below(block) ||
      !free_block_is_sound(w, block, pred)) {
    return std::nullopt;
  }
  return Fit{block, pred, w.cell(block), &index, 0};
}

// The walk the index stands in for, checking every block it passes.
std::optional<Fit> fit_by_walk(const Workspace& w, std::int64_t need) {
  std::int64_t prev = 0, walked = 0;
  std::int64_t largest = 0, largest_prev = 0, largest_size = 0;
  for (std::int64_t cur = w.free_head(); cur != 0; prev = cur, cur = w.cell(cur + 1), ++walked) {
    if (!free_block_is_sound(w, cur, prev)) {
      catastrophic(kBrokenListOnAllocate);
      return std::nullopt;
    }
    const std::int64_t size = w.cell(cur);
    if (size >= need) return Fit{cur, prev, size, nullptr, walked};
    // Strictly greater: among equal sizes the highest block wins.
    if (size > largest_size) largest = cur, largest_prev = prev, largest_size = size;
  }
  return Fit{largest, largest_prev, largest_size, nullptr, walked};
}

// The free blocks around a block Q being freed: the one just above it (0
// when Q lies above all), its predecessor, and the one below (the head when
// Q lies above all; 0 when none). Only the blocks above Q are checked here.
struct Neighbours {
  std::int64_t prev = 0, above = 0, below = 0;
  FreeIndex* index = nullptr;  // to be told of the change; null after a walk
  std::int64_t walked = 0;     // blocks the walk passed
};

std::optional<Neighbours> neighbours_by_index(const Workspace& w, FreeIndex& index, std::int64_t q) {
  Neighbours n{0, index.above(q), index.below(q + 1), &index};
  if (n.above == 0) {
    if (n.below == 0 || w.free_head() != n.below || !free_block_is_sound(w, n.below, 0)) return std::nullopt;
    return n;
  }
  n.prev = index.above(n.above);
  if (w.cell(link_cell(n.prev)) != n.above || w.cell(n.above + 1) != n.below ||
      !free_block_is_sound(w, n.above, n.prev) || (n.below != 0 && !free_block_is_sound(w, n.below, n.above))) {
    return std::nullopt;
  }
  return n;
}

std::optional<Neighbours> neighbours_by_walk(const Workspace& w, std::int64_t q) {
  std::int64_t prev = 0;
  std::int64_t cur = w.free_head();
  if (!free_block_is_sound(w, cur, prev)) {
    catastrophic(kBrokenListOnFree);
    return std::nullopt;
  }
  std::int64_t walked = 0;
  while (w.cell(cur + 1) > q) {
    prev = cur;
    cur = w.cell(cur + 1);
    ++walked;
    if (!free_block_is_sound(w, cur, prev)) {
      catastrophic(kBrokenListOnFree);
      return std::nullopt;
    }
  }
  if (cur <= q) return Neighbours{0, 0, cur, nullptr, walked};  // only the head can be
  return Neighbours{prev, cur, w.cell(cur + 1), nullptr, walked};
}

// Composes one line in a caller's buffer, cut at its end.
// SEAM: the print-string buffer appenders (PSBSET, PSBH, PSBI, PSBR, PSBX);
// upper-casing is ASCII here and follows the code page there.
class RequirementLine {
 public:
  explicit RequirementLine(std::span<char> buffer) : buffer_(buffer) {
    if (!buffer_.empty()) buffer_[0] = ' ';
  }
  void text(std::string_view text) {
    const bool keep_case = static_cast<bool>(CMNGLB.LOWCAS);
    for (char c : text) {
      put(keep_case ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
  }
  void integer(std::int32_t value) { raw(std::to_string(value)); }
  // A double with no decimals in a 15-character field, leading blanks
  // dropped; E notation when the digits do not fit.
  void real(double value) {
    char field[32];
    if (std::fabs(value) < 1e15) {
      std::snprintf(field, sizeof field, "%.0f", std::copysign(std::floor(std::fabs(value) + 0.5), value));
    } else {
      std::snprintf(field, sizeof field, "%.8E", value);
    }
    raw(field);
  }
  void blanks(std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) put(' ');
  }
  std::string_view line() const { return {buffer_.data(), pos_}; }

 private:
  void raw(std::string_view text) {
    for (char c : text) put(c);
  }
  void put(char c) {
    if (pos_ < buffer_.size()) buffer_[pos_++] = c;
  }
  std::span<char> buffer_;
  std::size_t pos_ = 0;
};

template <typename Amount>
void print_requirement_line(std::span<char> buffer, std::string_view name, Amount amount) {
  RequirementLine line(buffer);
  line.text(name);
  line.text(" requires ");
  if constexpr (std::is_same_v<Amount, double>) {
    line.real(amount);
  } else {
    line.integer(amount);
  }
  line.blanks(1);
  line.text(unit_word(16, true));
  line.text(" of workspace for execution.");
  kernel::page_check(3, 2);
  kernel::display_line(3, 2, line.line());
}

// Bytes per element of each accepted unit code, searched from the first row.
// Only 8, 4, 1 and 0 appear.
constexpr std::array<std::array<std::int32_t, 2>, 12> kUnitTable = {{
    {8, 8}, {8, 8}, {4, 4}, {4, 4}, {4, 4}, {8, 8},
    {4, 4}, {4, 4}, {1, 1}, {4, 4}, {8, 8}, {0, 0},
}};

// Bytes per element of UNIT, or -1 (error 14 reported) when it has no row.
std::int32_t unit_bytes(std::int32_t unit) {
  for (const auto& row : kUnitTable) {
    if (row[0] == unit) return row[1];
  }
  catastrophic(kUnknownUnit);
  return -1;
}

}  // namespace

void init_workspace(Workspace w, std::int32_t cells) {
  if (cells < 4) return;  // no room even for the header
  cells -= cells % 2;     // free blocks have even sizes
  w.set_cell(3, 5);
  w.set_cell(4, cells - 4);
  lay_out_one_free_block(w);
  forget_chains();
}

Allocation allocate(Workspace w, std::int32_t unit, std::int32_t count, std::int32_t elsize) {
  if (unit <= 0 || elsize <= 0) return {};
  if (w.free_head() == 0 || count == 0) return {};
  std::int64_t need = count >= 0 && count <= kInt32Max / elsize - 2
                          ? cells_for_bytes(static_cast<std::int64_t>(count) * elsize)
                          : w.free_cells();  // only a single block can satisfy it: the largest
  need = std::max<std::int64_t>(need, 2);

  std::optional<Fit> fit = through_index(w, [&](FreeIndex& index) { return fit_by_index(w, index, need); });
  if (!fit) fit = fit_by_walk(w, need);
  if (!fit) return {};

  std::int64_t first, given;
  if (fit->size > need) {
    // Carve from the top so the lowest free block keeps its place.
    w.set_cell(fit->block, static_cast<std::int32_t>(fit->size - need));
    if (fit->index) fit->index->resized(w, fit->block, fit->size);
    first = fit->block + fit->size - need;
    given = need;
  } else {
    set_link(w, fit->pred, w.cell(fit->block + 1));
    if (fit->index) fit->index->erase(w, fit->block, fit->size);
    first = fit->block;
    given = fit->size;
  }
  w.set_cell(2, static_cast<std::int32_t>(w.free_cells() - given));
  settle_index(w, fit->index, fit->walked);
  Allocation a;
  a.first = static_cast<std::int32_t>(first);
  a.cells = static_cast<std::int32_t>(given);
  a.got = clamp32(given * 4 / elsize);
  a.index = clamp32((first - 1) * 4 / unit + 1);
  return a;
}

std::int32_t allocate_exactly(Workspace w, std::int32_t unit, std::int32_t count, std::int32_t elsize) {
  const Allocation a = allocate(w, unit, count, elsize);
  if (count > 0 && a.got >= count) return a.index;
  // Give back exactly the cells taken: freeing by GOT elements would lose
  // the rest of a block whose size is not a multiple of ELSIZE.
  if (a.cells > 0) release_cells(w, a.first, a.cells);
  return 0;
}

bool release(Workspace w, std::int32_t index, std::int32_t unit, std::int32_t elsize,
             std::int32_t count) {
  if (count <= 0 || index <= 0) return false;
  if (unit <= 0 || elsize <= 0) {
    catastrophic(kFreedBlockOverlaps);
    return false;
  }
  const std::int64_t q = (static_cast<std::int64_t>(index) - 1) * unit / 4 + 1;
  return release_cells(w, q, cells_for_bytes(static_cast<std::int64_t>(count) * elsize));
}

bool release_cells(Workspace w, std::int64_t q, std::int64_t k) {
  // A block the allocator handed out starts on an 8-byte boundary and lies
  // in the area; anything else was freed with a wrong index or size.
  if (k < 2 || k % 2 != 0 || (q - w.first_usable()) % 2 != 0 || !w.holds(q, k)) {
    catastrophic(kFreedBlockOverlaps);
    return false;
  }
  if (w.free_head() == 0) {
    FreeIndex* index = index_of(w);
    w.set_cell(q, static_cast<std::int32_t>(k));
    w.set_cell(q + 1, 0);
    w.set_cell(1, static_cast<std::int32_t>(q));
    w.set_cell(2, static_cast<std::int32_t>(k));
    if (index) index->insert(q, k);
    settle_index(w, index, 0);
    return true;
  }

  std::optional<Neighbours> around =
      through_index(w, [&](FreeIndex& index) { return neighbours_by_index(w, index, q); });
  if (!around) around = neighbours_by_walk(w, q);
  if (!around) return false;
  const std::int64_t above = around->above;
  const std::int64_t below = around->below;
  if (above == 0) {  // Q lies above every free block
    if (below + w.cell(below) > q) {
      catastrophic(kFreedBlockOverlaps);
      return false;
    }
  } else {
    if (q + k > above) {
      catastrophic(kFreedBlockOverlaps);
      return false;
    }
    if (below != 0 && !free_block_is_sound(w, below, above)) {
      catastrophic(kBrokenListOnFree);
      return false;
    }
  }
  if (below != 0 && below + w.cell(below) > q) {
    catastrophic(kFreedBlockOverlaps);
    return false;
  }

  // Every check passed: link Q in, then merge with its neighbours.
  const bool merge_above = above != 0 && q + k == above;
  const std::int64_t above_size = above != 0 ? w.cell(above) : 0;
  std::int64_t size = k;
  std::int64_t pred = above;
  if (merge_above) {
    size += above_size;
    w.set_cell(above, kMergedFill);
    pred = around->prev;  // ABOVE leaves the list; its predecessor points at Q
  }
  w.set_cell(q, static_cast<std::int32_t>(size));
  w.set_cell(q + 1, static_cast<std::int32_t>(below));
  set_link(w, pred, q);
  const std::int64_t below_size = below != 0 ? w.cell(below) : 0;
  const bool merge_below = below != 0 && below + below_size == q;
  if (merge_below) {
    w.set_cell(below, static_cast<std::int32_t>(below_size + size));
    w.set_cell(q, kMergedFill);
    w.set_cell(q + 1, kMergedFill);
    set_link(w, pred, below);
  }
  w.set_cell(2, static_cast<std::int32_t>(w.free_cells() + k));
  if (FreeIndex* index = around->index) {
    if (merge_above) index->erase(w, above, above_size);
    if (merge_below) {
      index->resized(w, below, below_size);
    } else {
      index->insert(q, size);
    }
  }
  settle_index(w, around->index, around->walked);
  return true;
}

void keep_first(Workspace w, std::int32_t index, std::int32_t unit, std::int32_t newcount,
                std::int32_t elsize, std::int32_t oldcount) {
  if (index <= 0) return;
  if (unit <= 0 || elsize <= 0 || newcount < 0) {
    catastrophic(kFreedBlockOverlaps);
    return;
  }
  const std::int64_t kept_bytes = static_cast<std::int64_t>(newcount) * elsize;
  const std::int64_t units = (static_cast<std::int64_t>(oldcount) * elsize + 7) / 8 - (kept_bytes + 7) / 8;
  if (units <= 0) return;
  // The tail's index in 8-byte units.
  const std::int64_t tail = ((static_cast<std::int64_t>(index) - 1) * unit + kept_bytes + 7) / 8 + 1;
  release_cells(w, (tail - 1) * 2 + 1, units * 2);
}

void clear_workspace(Workspace w) {
  lay_out_one_free_block(w);
  // The withdrawn blocks and the pool chains name cells that are now part
  // of the one free block; keeping them would free those cells again later.
  forget_chains();
}

std::int32_t limit_workspace(Workspace w, std::int32_t n, std::int32_t elsize) {
  // Give back what the last call withdrew, keeping the chain's head on the
  // first block not yet returned in case a release fails.
  while (CMNGOB.HELD != 0) {
    const std::int32_t block = CMNGOB.HELD;
    if (!w.holds(block, 2)) {
      catastrophic(kFreedBlockOverlaps);
      return 0;
    }
    const std::int32_t next = w.cell(block + 1);
    if (!release_cells(w, block, w.cell(block))) return 0;
    CMNGOB.HELD = next;
  }
  if (n <= 0 || elsize <= 0) return 0;

  const Allocation keep = allocate(w, 4, -1, elsize);
  if (keep.cells == 0) return 0;
  // Cut the largest block to N elements, counting in cells so that a block
  // whose size is not a multiple of ELSIZE is kept and returned whole.
  const std::int64_t kept = std::min<std::int64_t>(keep.cells, cells_for_bytes(static_cast<std::int64_t>(n) * elsize));
  if (kept < keep.cells) release_cells(w, keep.first + kept, keep.cells - kept);
  const std::int32_t got = std::min(n, keep.got);

  for (;;) {
    const Allocation block = allocate(w, 4, -1, 4);
    if (block.got <= 0) break;
    w.set_cell(block.first, block.cells);
    w.set_cell(block.first + 1, CMNGOB.HELD);
    CMNGOB.HELD = block.first;
  }
  release_cells(w, keep.first, kept);
  return got;
}

std::optional<std::vector<std::int64_t>> free_block_list(Workspace w) {
  std::vector<std::int64_t> free_blocks;
  for (std::int64_t cur = w.free_head(), prev = 0; cur != 0; prev = cur, cur = w.cell(cur + 1)) {
    if (!free_block_is_sound(w, cur, prev)) {
      catastrophic(kBrokenListOnAllocate);
      return std::nullopt;
    }
    free_blocks.push_back(cur);
  }
  return free_blocks;
}

std::int32_t required_bytes(std::int32_t count, std::int32_t unit) {
  const std::int32_t bytes = unit_bytes(unit);
  if (bytes < 0 || count <= 0) return 0;
  const double product = static_cast<double>(count) * bytes;
  return product > kInt32Max ? -1 : static_cast<std::int32_t>(product);
}

std::int32_t required_aligned_bytes(std::int32_t count, std::int32_t unit) {
  const std::int32_t bytes = required_bytes(count, unit);
  if (bytes <= 0) return bytes;
  // Rounding up may leave the int32 range, which is "too large" like above.
  const std::int64_t aligned = (static_cast<std::int64_t>(bytes) + 7) / 8 * 8;
  return aligned > kInt32Max ? -1 : static_cast<std::int32_t>(aligned);
}

double required_aligned_bytes(double amount, std::int32_t unit) {
  const std::int32_t bytes = unit_bytes(unit);
  if (bytes < 0 || !(amount > 0.0)) return 0.0;
  return std::trunc((amount * bytes + 7.0) / 8.0) * 8.0;
}

void print_requirement(std::span<char> buffer, std::string_view name, std::int32_t amount) {
  print_requirement_line(buffer, name, amount);
}

void print_requirement(std::span<char> buffer, std::string_view name, double amount) {
  print_requirement_line(buffer, name, amount);
}

std::string_view unit_word(std::int32_t maxlen, bool lower) {
  const std::string_view word = lower ? "bytes" : "BYTES";
  return maxlen <= 0 ? std::string_view{} : word.substr(0, std::min<std::size_t>(maxlen, word.size()));
}

ArrayLayout lay_out_arrays(Workspace w, std::int32_t nwant, std::span<const std::int32_t> sizes,
                           std::span<const std::int32_t> counts, std::span<std::int32_t> addr) {
  ArrayLayout layout;
  double total = 0.0;
  bool negative = false;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const double bytes = static_cast<double>(sizes[i]) * counts[i];
    negative = negative || bytes < 0.0;
    total += bytes;
  }
  // A set of no bytes would divide by zero below, and a negative array
  // would place its followers outside the block.
  if (negative || total <= 0.0 || total > CMNMCH.MAXBYT || total > kInt32Max) {
    layout.fail = true;
    return layout;
  }
  const auto set_bytes = static_cast<std::int64_t>(total);
  // Eleven sets fewer than the byte limit allows.
  const std::int64_t wanted = std::min<std::int64_t>(CMNMCH.MAXBYT / set_bytes - 11, nwant);
  if (wanted >= 1) {
    // WANTED * SET_BYTES stays within the int32 byte limit.
    const auto cells = static_cast<std::int32_t>((wanted * set_bytes + 3) / 4);
    const Allocation a = allocate(w, 4, cells, 4);
    layout.index = a.index;
    layout.got = a.got;
    layout.sets = static_cast<std::int32_t>(std::min<std::int64_t>(wanted, 4LL * a.got / set_bytes));
  }
  // Not even one set under the limit, or none wanted: no block is taken and
  // every array starts at 0, so a caller that checks the sets frees nothing.
  std::int64_t next = layout.index;
  for (std::size_t i = 0; i < addr.size(); ++i) {
    addr[i] = static_cast<std::int32_t>(next);
    if (i < sizes.size()) next += (static_cast<std::int64_t>(sizes[i]) * counts[i] * layout.sets + 3) / 4;
  }
  return layout;
}

}  // namespace zevo::memory
