// Sorting the cells of a keyed cell table: the sort-key list, the
// comparison of two cells, the pointer quicksort and the sort of every
// table of a specification run by its key.
#include "engine/sort/cell_table_sorting.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/blocks/table_blocks.h"
#include "engine/sort/cell_table_runs.h"
#include "zevo/text.h"

namespace zevo::sort {
namespace {

constexpr std::int32_t kMaxSortKeys = 100;

// Entry K (from 0) of the sort-key list in CMNTMK: the position, negated
// for a descending key, and the text length in bytes (0 numeric, -1 the
// end of the list).
struct SortKey {
  std::int32_t position, length;
};

SortKey sort_key(std::int32_t k) {
  SortKey key;
  const auto* bytes = reinterpret_cast<const unsigned char*>(CMNTMK.KEY);
  std::memcpy(&key.position, bytes + 8 * k, 4);
  std::memcpy(&key.length, bytes + 8 * k + 4, 4);
  return key;
}

void put_sort_key(std::int32_t k, SortKey key) {
  auto* bytes = reinterpret_cast<unsigned char*>(CMNTMK.KEY);
  std::memcpy(bytes + 8 * k, &key.position, 4);
  std::memcpy(bytes + 8 * k + 4, &key.length, 4);
}

bool text_direction(std::int32_t direction) { return direction == 1 || direction == 2; }

}  // namespace

void build_sort_keys(std::int32_t count, const std::int32_t* positions, const std::int32_t* directions) {
  std::int32_t previous_direction = 0, previous_position = -100, n = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t d = directions[k], p = positions[k];
    if (n > 0 && text_direction(previous_direction) && d == previous_direction && p == previous_position + 1) {
      SortKey last = sort_key(n - 1);
      last.length += 8;
      put_sort_key(n - 1, last);
      previous_position = p;
      continue;
    }
    put_sort_key(n++, {d == 2 || d == 4 ? -p : p, text_direction(d) ? 8 : 0});
    previous_direction = d;
    previous_position = p;
  }
  put_sort_key(n, {0, -1});
}

namespace {

// The sort-key list as the comparison reads it, taken from CMNTMK once per
// sort (nothing changes the list while a sort runs).
class KeyList {
 public:
  KeyList() {
    for (n_ = 0; n_ <= kMaxSortKeys; ++n_) {
      const SortKey key = sort_key(n_);
      if (key.length < 0) break;
      keys_[static_cast<std::size_t>(n_)] = key;
    }
  }
  std::int32_t compare(const TableSpace& s, std::int32_t a, std::int32_t b) const {
    for (std::int32_t k = 0; k < n_; ++k) {
      const SortKey& key = keys_[static_cast<std::size_t>(k)];
      const std::int32_t q = key.position < 0 ? -key.position : key.position;
      std::int32_t result;
      if (key.length > 0) {
        const std::int32_t one = 1;
        result = ICMPNN(s.element(a + q - 1), &one, s.element(b + q - 1), &one, &key.length);
      } else {
        const double x = s.real(a + q - 1), y = s.real(b + q - 1);
        result = x > y ? 1 : x < y ? -1 : 0;
      }
      if (result != 0) return key.position < 0 ? -result : result;
    }
    return 0;
  }

 private:
  std::array<SortKey, kMaxSortKeys + 1> keys_{};
  std::int32_t n_ = 0;
};

}  // namespace

std::int32_t compare_cells(const TableSpace& s, std::int32_t a, std::int32_t b) { return KeyList().compare(s, a, b); }

// The quicksort of the pointers P(1..COUNT) at W(FIRST): the larger part
// of each partition is stacked, the smaller one sorted next; parts of at
// most eleven elements that do not begin at element 1 are finished by
// straight insertion. The scans also stop at their part's bounds, which a
// consistent order never reaches, so that values that compare
// inconsistently (NaN) cannot lead them outside the array.
void sort_pointers(TableSpace& s, std::int32_t first, std::int32_t count) {
  if (count < 2) return;
  auto p = [&](std::int32_t i) { return s.at(first + i - 1); };
  auto set = [&](std::int32_t i, std::int32_t v) { s.put(first + i - 1, v); };
  auto swap = [&](std::int32_t i, std::int32_t j) {
    const std::int32_t t = p(i);
    set(i, p(j));
    set(j, t);
  };
  const KeyList keys;
  auto greater = [&](std::int32_t x, std::int32_t y) { return keys.compare(s, x, y) > 0; };
  struct Part {
    std::int32_t lo, hi;
  };
  // Stacking the larger part keeps the depth below log2(count).
  std::array<Part, 32> stack{};
  std::size_t depth = 0;
  std::int32_t lo = 1, hi = count;
  for (;;) {
    if (lo < hi && hi - lo <= 10 && lo > 1) {
      for (std::int32_t i = lo; i < hi; ++i) {
        const std::int32_t v = p(i + 1);
        if (!greater(p(i), v)) continue;
        std::int32_t k = i;
        while (k >= lo && greater(p(k), v)) {
          set(k + 1, p(k));
          --k;
        }
        set(k + 1, v);
      }
      lo = hi;
    }
    if (lo < hi) {
      const std::int32_t m = lo + (hi - lo) / 2;
      if (greater(p(lo), p(m))) swap(lo, m);
      if (greater(p(m), p(hi))) {
        swap(hi, m);
        if (greater(p(lo), p(m))) swap(lo, m);
      }
      const std::int32_t v = p(m);
      std::int32_t i = lo, j = hi;
      for (;;) {
        do --j;
        while (j > lo && greater(p(j), v));
        do ++i;
        while (i < hi && greater(v, p(i)));
        if (i < j) swap(i, j);
        else break;
      }
      if (j - lo > hi - i) {
        stack[depth++] = {lo, j};
        lo = i;
      } else {
        stack[depth++] = {i, hi};
        hi = j;
      }
      continue;
    }
    if (depth == 0) return;
    --depth;
    lo = stack[depth].lo;
    hi = stack[depth].hi;
  }
}

void sort_table_part(TableSpace& s, std::int32_t table, std::int32_t array, const std::int32_t* positions,
                     const std::int32_t* directions, std::int32_t count, std::int32_t first, std::int32_t last) {
  check_table(s, table);
  if (array <= 0) table_error(13913);
  const std::int32_t words = s.at(table + kKeyLength) + s.at(table + kValueWords);
  if (count < 1 || count > words) table_error(13914);
  if (count > kMaxSortKeys) table_error(13919);
  for (std::int32_t k = 0; k < count; ++k) {
    if (positions[k] < 1 || positions[k] > words) table_error(13916);
    if (directions[k] < 1 || directions[k] > 4) table_error(13915);
  }
  // The elements must lie in the array TMPOIN made, so that nothing is
  // written outside it.
  const std::int32_t length = pointer_array_length(s, array);
  if (last < first) return;
  if (first < 1 || last > length) table_error(13913);
  build_sort_keys(count, positions, directions);
  sort_pointers(s, array + first - 1, last - first + 1);
}

void sort_table(TableSpace& s, std::int32_t table, std::int32_t array, const std::int32_t* positions,
                const std::int32_t* directions, std::int32_t count) {
  // The array's own length: the table may have grown since it was made.
  check_table(s, table);
  const std::int32_t length = array > 0 ? pointer_array_length(s, array) : 0;
  sort_table_part(s, table, array, positions, directions, count, 1, length);
}

std::int32_t sort_run(TableSpace& s, std::int32_t run) {
  if (run <= 0 || !s.holds(run, kRunCells)) table_error(13903);
  std::int32_t m = 0;
  for (std::int32_t entry = s.at(run + kFirstEntry); entry != 0; entry = s.at(entry + kNextEntry)) {
    if (!s.holds(entry, kEntryCells)) table_error(13903);
    const std::int32_t table = s.at(entry + kEntryTable);
    check_table(s, table);
    m = std::max(m, s.at(table + kKeyLength));
  }
  std::int32_t positions = 0;
  if (m > 0) {
    positions = s.take_cells(m);
    if (positions == 0) return 1;
    for (std::int32_t k = 0; k < m; ++k) s.put(positions + k, k + 1);
  }
  std::int32_t status = 0;
  for (std::int32_t entry = s.at(run + kFirstEntry); entry != 0; entry = s.at(entry + kNextEntry)) {
    const std::int32_t table = s.at(entry + kEntryTable);
    if (s.at(table + kCellCount) == 0) continue;
    // A second sort replaces the array of the first.
    std::int32_t old = s.at(entry + kSortedPointers);
    if (old != 0) release_pointer_array(s, table, old);
    s.put(entry + kSortedPointers, 0);
    const std::int32_t array = pointer_array(s, table);
    if (array <= 0) {
      status = 2;
      continue;
    }
    s.put(entry + kSortedPointers, array);
    const std::int32_t kl = s.at(table + kKeyLength);
    if (kl > 0)
      sort_table(s, table, array, s.cell_address(positions), s.cell_address(s.at(entry + kKeyTypes)), kl);
  }
  if (positions != 0) s.release_cells(positions, m);
  return status;
}

}  // namespace zevo::sort
