// The in-memory sorts (array_sorts.h): three ways of holding and moving an
// element, plain, with a companion and as a whole record, each run by the
// one partition-exchange sort.
#include "engine/sort/array_sorts.h"

#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/kernel/text_utilities.h"
#include "engine/sort/partition_exchange.h"

namespace zevo::sort {
namespace {

// Gives -1, 0 or 1 from two comparisons: 3 against 7 is 0 - 1 = -1. Subtracting the keys instead
// could overflow for integers far apart. A NaN on either side gives 0, as if the keys were equal.
template <typename Key>
int sign_of_difference(Key a, Key b) {
  return (a > b) - (a < b);
}

// One array of keys, A(x) = values[x - 1].
template <typename Key>
struct PlainElements {
  // True for float and double, where a NaN is neither above nor below any pivot, so the sort
  // cannot rely on one of the two tests holding for unequal keys.
  static constexpr bool kMayBeUnordered = std::is_floating_point_v<Key>;
  Key* values;
  // There is one slot of each kind, so holding a second pivot or spare overwrites the first.
  Key pivot{}, spare{};

  Key& at(std::int32_t x) { return values[x - 1]; }
  void hold_pivot(std::int32_t x) { pivot = at(x); }
  void hold_spare(std::int32_t x) { spare = at(x); }
  void place_pivot(std::int32_t x) { at(x) = pivot; }
  void place_spare(std::int32_t x) { at(x) = spare; }
  // The source position keeps its value, so an element is present twice until something is placed
  // over it; whatever stood at TO must be held beforehand or it is lost.
  void move(std::int32_t from, std::int32_t to) { at(to) = at(from); }
  void exchange(std::int32_t x, std::int32_t y) { std::swap(at(x), at(y)); }
  bool above_pivot(std::int32_t x) { return at(x) > pivot; }
  bool below_pivot(std::int32_t x) { return at(x) < pivot; }
  // Compares two positions directly, without the held pivot. The other two element types have no
  // such method, and in this file the counting pivot rule is used only with this one.
  int compare_keys(std::int32_t x, std::int32_t y) { return sign_of_difference(at(x), at(y)); }
};

// Keys with a companion array whose element at the same position moves with
// each key.
template <typename Key>
struct CompanionElements {
  static constexpr bool kMayBeUnordered = std::is_floating_point_v<Key>;
  Key* keys;
  Key* companion;
  // Key and companion are held in separate slots but always filled and written back together,
  // which keeps each pair intact through a sort.
  Key pivot{}, pivot_companion{}, spare{}, spare_companion{};

  void hold_pivot(std::int32_t x) {
    pivot = keys[x - 1];
    pivot_companion = companion[x - 1];
  }
  void hold_spare(std::int32_t x) {
    spare = keys[x - 1];
    spare_companion = companion[x - 1];
  }
  void place_pivot(std::int32_t x) {
    keys[x - 1] = pivot;
    companion[x - 1] = pivot_companion;
  }
  void place_spare(std::int32_t x) {
    keys[x - 1] = spare;
    companion[x - 1] = spare_companion;
  }
  void move(std::int32_t from, std::int32_t to) {
    keys[to - 1] = keys[from - 1];
    companion[to - 1] = companion[from - 1];
  }
  void exchange(std::int32_t x, std::int32_t y) {
    std::swap(keys[x - 1], keys[y - 1]);
    std::swap(companion[x - 1], companion[y - 1]);
  }
  // Only the keys decide; equal keys are neither above nor below the pivot, whatever their
  // companions hold.
  bool above_pivot(std::int32_t x) { return keys[x - 1] > pivot; }
  bool below_pivot(std::int32_t x) { return keys[x - 1] < pivot; }
};

// Records of M values row after row, keyed by value K; the pivot record is
// held in WORK(1..M) and the spare one in WORK(M + 1..2M), as the caller
// was told.
template <typename Value>
struct RecordElements {
  static constexpr bool kMayBeUnordered = std::is_floating_point_v<Value>;
  Value* table;
  std::int32_t m;
  std::int32_t k;
  Value* work;

  // The offset is widened before the multiplication: record 50001 of a table with 50000 values per
  // record starts at 2,500,000,000, beyond a 32-bit integer.
  Value* record(std::int32_t x) { return table + static_cast<std::ptrdiff_t>(x - 1) * m; }
  Value key(std::int32_t x) { return record(x)[k - 1]; }
  void copy(const Value* from, Value* to) { kernel::move_elements(from, to, m, sizeof(Value)); }
  void hold_pivot(std::int32_t x) { copy(record(x), work); }
  void hold_spare(std::int32_t x) { copy(record(x), work + m); }
  void place_pivot(std::int32_t x) { copy(work, record(x)); }
  void place_spare(std::int32_t x) { copy(work + m, record(x)); }
  void move(std::int32_t from, std::int32_t to) { copy(record(from), record(to)); }
  // Swaps through the spare half of WORK, so a spare record held earlier is overwritten, unlike in
  // the other element types. The pivot half is left alone.
  void exchange(std::int32_t x, std::int32_t y) {
    hold_spare(x);
    move(y, x);
    place_spare(y);
  }
  // The pivot's key is read from its copy in WORK, so hold_pivot must have run first; the answer
  // then stays the same when the pivot's old place in the table is overwritten.
  bool above_pivot(std::int32_t x) { return key(x) > work[k - 1]; }
  bool below_pivot(std::int32_t x) { return key(x) < work[k - 1]; }
};

template <typename Key>
void sort_plain(std::int32_t n, Key* values) {
  PlainElements<Key> elements{values};
  partition_exchange_sort<Pivot::kMiddleOfThree>(n, elements);
}

template <typename Key>
void sort_keyed(std::int32_t n, Key* keys, Key* companion) {
  CompanionElements<Key> elements{keys, companion};
  partition_exchange_sort<Pivot::kMiddleOfThree>(n, elements);
}

template <typename Value>
void sort_table(std::int32_t n, Value* table, std::int32_t m, std::int32_t k, Value* work) {
  // A key column outside the record would be read outside the table.
  if (m < 1 || k < 1 || k > m) return;
  // WORK is borrowed from the caller and used without a size check; it must not overlap the table,
  // since records are parked there while their places are overwritten.
  RecordElements<Value> elements{table, m, k, work};
  partition_exchange_sort<Pivot::kMiddleOfThree>(n, elements);
}

}  // namespace

void sort_values(std::int32_t n, std::int32_t* values) { sort_plain(n, values); }
void sort_values(std::int32_t n, float* values) { sort_plain(n, values); }
void sort_values(std::int32_t n, double* values) { sort_plain(n, values); }

void sort_values_counting(std::int32_t n, std::int32_t* values) {
  // Uses the same element type as sort_plain; only the pivot rule passed to the sort differs.
  PlainElements<std::int32_t> elements{values};
  partition_exchange_sort<Pivot::kCounting>(n, elements);
}

void sort_with_companion(std::int32_t n, std::int32_t* keys, std::int32_t* companion) {
  sort_keyed(n, keys, companion);
}
void sort_with_companion(std::int32_t n, float* keys, float* companion) { sort_keyed(n, keys, companion); }
void sort_with_companion(std::int32_t n, double* keys, double* companion) { sort_keyed(n, keys, companion); }

void sort_records(std::int32_t n, float* table, std::int32_t m, std::int32_t k, float* work) {
  sort_table(n, table, m, k, work);
}
void sort_records(std::int32_t n, std::int32_t* table, std::int32_t m, std::int32_t k, std::int32_t* work) {
  sort_table(n, table, m, k, work);
}

}  // namespace zevo::sort
