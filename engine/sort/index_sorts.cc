// The index sorts (index_sorts.h): the partition-exchange sort with the
// counting pivot rule, run over the index vector. The order is total (key,
// then position), so the result is the stable order whatever the pivots;
// only the running time depends on them.
#include "engine/sort/index_sorts.h"

#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/kernel/text_utilities.h"
#include "engine/sort/partition_exchange.h"

namespace zevo::sort {
namespace {

// Numbers KEYS[(p - 1) * STRIDE] for the items p = 1..n.
template <typename Key>
struct NumericKeys {
  static constexpr bool kMayBeUnordered = std::is_floating_point_v<Key>;
  using Value = Key;
  const Key* keys;
  std::ptrdiff_t stride;

  Key key(std::int32_t p) const { return keys[(p - 1) * stride]; }
  // Item P with key A before item Q with key B.
  bool before(Key a, std::int32_t p, Key b, std::int32_t q) const { return a < b || (a == b && p < q); }
  int compare(Key a, Key b) const { return (a > b) - (a < b); }
};

// Character keys of WIDTH bytes, back to back, in the system collation.
struct TextKeys {
  static constexpr bool kMayBeUnordered = false;
  using Value = const char*;
  const char* keys;
  std::ptrdiff_t width;

  const char* key(std::int32_t p) const { return keys + (p - 1) * width; }
  int compare(const char* a, const char* b) const {
    return kernel::collate(a, 1, b, 1, static_cast<std::int32_t>(width));
  }
  bool before(const char* a, std::int32_t p, const char* b, std::int32_t q) const {
    const int c = compare(a, b);
    return c < 0 || (c == 0 && p < q);
  }
};

// The index vector as the sequence to sort: A(x) is the item IX(x), ordered
// by (key, position); the counting rule looks at the keys alone. The pivot
// keeps its key at hand, as it meets every element of its part.
template <typename Keys>
struct IndexElements {
  static constexpr bool kMayBeUnordered = Keys::kMayBeUnordered;
  Keys keys;
  std::int32_t* ix;
  std::int32_t pivot = 0, spare = 0;
  typename Keys::Value pivot_key{};

  std::int32_t& at(std::int32_t x) { return ix[x - 1]; }
  void hold_pivot(std::int32_t x) {
    pivot = at(x);
    pivot_key = keys.key(pivot);
  }
  void hold_spare(std::int32_t x) { spare = at(x); }
  void place_pivot(std::int32_t x) { at(x) = pivot; }
  void place_spare(std::int32_t x) { at(x) = spare; }
  void move(std::int32_t from, std::int32_t to) { at(to) = at(from); }
  void exchange(std::int32_t x, std::int32_t y) { std::swap(at(x), at(y)); }
  bool above_pivot(std::int32_t x) {
    const std::int32_t item = at(x);
    return keys.before(pivot_key, pivot, keys.key(item), item);
  }
  bool below_pivot(std::int32_t x) {
    const std::int32_t item = at(x);
    return keys.before(keys.key(item), item, pivot_key, pivot);
  }
  int compare_keys(std::int32_t x, std::int32_t y) { return keys.compare(keys.key(at(x)), keys.key(at(y))); }
};

template <typename Keys>
void sort_index(std::int32_t n, const Keys& keys, std::int32_t* ix) {
  if (n <= 0) return;
  for (std::int32_t p = 1; p <= n; ++p) ix[p - 1] = p;
  IndexElements<Keys> elements{keys, ix};
  partition_exchange_sort<Pivot::kCounting>(n, elements);
}

}  // namespace

void index_sort(std::int32_t n, const std::int32_t* keys, std::int32_t* ix) {
  sort_index(n, NumericKeys<std::int32_t>{keys, 1}, ix);
}
void index_sort(std::int32_t n, const float* keys, std::int32_t* ix) {
  sort_index(n, NumericKeys<float>{keys, 1}, ix);
}
void index_sort(std::int32_t n, const double* keys, std::int32_t* ix) {
  sort_index(n, NumericKeys<double>{keys, 1}, ix);
}

void index_sort_records(std::int32_t n, const double* table, std::int32_t m, std::int32_t k, std::int32_t* ix) {
  // A key column outside the record would be read outside the table.
  if (m < 1 || k < 1 || k > m) return;
  sort_index(n, NumericKeys<double>{table + (k - 1), m}, ix);
}

void index_sort_text(std::int32_t n, const char* keys, std::int32_t words, std::int32_t* ix) {
  if (words < 1) return;
  sort_index(n, TextKeys{keys, 4 * static_cast<std::ptrdiff_t>(words)}, ix);
}

}  // namespace zevo::sort
