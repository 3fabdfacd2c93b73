// Integer and item list utilities; see list_utilities.h. Positions are
// formed in 64 bits, so lists and tables may be of any size a count allows.
#include "engine/stats/list_utilities.h"

#include <algorithm>
#include <cstring>

#include "engine/kernel/text_utilities.h"

namespace zevo::stats {
namespace {

// Takes addresses, not values, because the collation routine reads the 8 bytes itself. All the
// 8-byte searches below rest on this one test of equality.
bool same_item(const double* a, const double* b) { return kernel::collate_values(a, b) == 0; }

// Rows count from 1. row is 64 bits wide, so the product is too: row 50001 at width 50000 starts
// at 2500000000, which 32 bits couldn't hold.
std::int64_t row_start(std::int32_t width, std::int64_t row) { return (row - 1) * width; }

}  // namespace

// A count of zero or less skips the loop and gives false, which the callers below rely on for
// empty lists.
bool list_holds(Item value, const Item* list, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (list[i] == value) return true;
  }
  return false;
}

bool item_list_holds(const double* value, const double* list, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (same_item(value, list + i)) return true;
  }
  return false;
}

bool table_holds_row(std::int32_t width, const Item* row, const Item* table, std::int32_t n) {
  for (std::int32_t r = 1; r <= n; ++r) {
    const Item* candidate = table + row_start(width, r);
    std::int32_t j = 0;
    while (j < width && candidate[j] == row[j]) ++j;
    // j reaches width only if no item differed. With a width of zero or less it does so at once,
    // so any table with at least one row counts as a match.
    if (j >= width) return true;
  }
  return false;
}

bool item_table_holds_row(std::int32_t width, const double* row, const double* table,
                          std::int32_t n) {
  for (std::int32_t r = 1; r <= n; ++r) {
    const double* candidate = table + row_start(width, r);
    std::int32_t j = 0;
    while (j < width && same_item(row + j, candidate + j)) ++j;
    if (j >= width) return true;
  }
  return false;
}

// Repeats don't matter: 3, 3 is within 3, 7. An empty list1 is within every list, since no item
// can fail.
bool list_within(const Item* list1, const Item* list2, std::int32_t len1, std::int32_t len2) {
  for (std::int32_t i = 0; i < len1; ++i) {
    if (!list_holds(list1[i], list2, len2)) return false;
  }
  return true;
}

bool item_list_within(const double* list1, const double* list2, std::int32_t len1,
                      std::int32_t len2) {
  for (std::int32_t i = 0; i < len1; ++i) {
    if (!item_list_holds(list1 + i, list2, len2)) return false;
  }
  return true;
}

bool lists_equal_as_sets(const Item* list1, const Item* list2, std::int32_t len1,
                         std::int32_t len2) {
  // These two lines settle the empty cases without a scan; two empty lists are equal, an empty and
  // a filled one are not.
  if (len1 <= 0 && len2 <= 0) return true;
  if (len1 <= 0 || len2 <= 0) return false;
  // Containment is tested both ways, so order and repeats are ignored: 1, 2, 2 equals 2, 1. One
  // direction alone would accept a proper subset.
  return list_within(list1, list2, len1, len2) && list_within(list2, list1, len2, len1);
}

bool item_lists_equal_as_sets(const double* list1, const double* list2, std::int32_t len1,
                              std::int32_t len2) {
  if (len1 <= 0 && len2 <= 0) return true;
  if (len1 <= 0 || len2 <= 0) return false;
  return item_list_within(list1, list2, len1, len2) && item_list_within(list2, list1, len2, len1);
}

bool lists_disjoint(const Item* list1, std::int32_t len1, const Item* list2, std::int32_t len2) {
  for (std::int32_t i = 0; i < len1; ++i) {
    if (list_holds(list1[i], list2, len2)) return false;
  }
  return true;
}

bool list_has_repeat(const Item* list, std::int32_t n) {
  for (std::int32_t i = 1; i < n; ++i) {
    // Looks only at the i items before this one, so an item is never compared with itself. The
    // cost grows with the square of n when there is no repeat.
    if (list_holds(list[i], list, i)) return true;
  }
  return false;
}

bool list_all_positive(const Item* list, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (list[i] <= 0) return false;
  }
  return true;
}

std::int32_t shared_count(const Item* list1, std::int32_t len1, const Item* list2,
                          std::int32_t len2) {
  if (len1 <= 0 || len2 <= 0) return 0;
  // The shorter list is walked and its items are counted one by one, repeats included. For 3, 3, 5
  // against 3, 7 the second list is walked and the result is 1; at equal lengths list1 is walked,
  // so 3, 3 against 3, 4 gives 2.
  if (len1 > len2) {
    std::swap(list1, list2);
    std::swap(len1, len2);
  }
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < len1; ++i) count += list_holds(list1[i], list2, len2) ? 1 : 0;
  return count;
}

std::int32_t list_maximum(const Item* list, std::int32_t n) {
  // The running maximum starts at -2147483647, so -2147483648 never wins.
  std::int32_t max = -2147483647;
  for (std::int32_t i = 0; i < n; ++i) max = std::max(max, list[i]);
  return max;
}

// Starting from 0 makes an empty list, or one with only negative items, return 0.
std::int32_t list_maximum_or_zero(const Item* list, std::int32_t n) {
  std::int32_t max = 0;
  for (std::int32_t i = 0; i < n; ++i) max = std::max(max, list[i]);
  return max;
}

void delete_first(Item value, Item* list, std::int32_t& n) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (list[i] == value) {
      // The ranges overlap, hence memmove. For the last item the length is zero. The slot past the
      // new end keeps its old content: 4, 7, 9 without 7 is stored as 4, 9, 9 with n = 2.
      std::memmove(list + i, list + i + 1, sizeof(Item) * static_cast<std::size_t>(n - i - 1));
      --n;
      return;
    }
  }
}

void delete_repeats(Item* list, std::int32_t& n) {
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    // Every later copy of list(i), one at a time from the rest of the list.
    while (true) {
      // delete_first gets a count of its own for the tail after item i; an unchanged count means
      // no copy is left. In 3, 5, 3, 3 the first item removes two copies, leaving 3, 5. The first
      // occurrence of each value stays, in its original order.
      std::int32_t rest = n - i - 1;
      const std::int32_t before = rest;
      delete_first(list[i], list + i + 1, rest);
      if (rest == before) break;
      --n;
    }
  }
}

std::int32_t compact_repeats(Item* list, std::int32_t n) {
  if (n <= 0) return 0;
  std::int32_t kept = n;
  delete_repeats(list, kept);
  return kept;
}

void delete_item_row(std::int32_t width, std::int32_t k, double* table, std::int32_t& n) {
  if (k < 1 || k > n) return;
  // Rows move up one at a time from k on, so each is read before it is overwritten. When k equals
  // n nothing moves and only the count drops.
  for (std::int32_t r = k; r < n; ++r) {
    if (width > 0) {
      std::memmove(table + row_start(width, r), table + row_start(width, r + 1),
                   sizeof(double) * static_cast<std::size_t>(width));
    }
  }
  --n;
}

std::int32_t outside_range(std::int32_t n, const Item* list, Item lo, Item hi, Item* out) {
  if (n <= 0) return 0;
  std::int32_t low = 0, high = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    if (list[i] < lo) {
      ++low;
    } else if (list[i] > hi) {
      ++high;
    }
  }
  // Only the counts are used, not where the items were found, so this holds only if low items lead
  // and high items trail. With 1, 2, 4, 6, 8 and the range 3..6, low is 2 and high is 1, giving 1,
  // 2, 8.
  std::copy(list, list + low, out);
  std::copy(list + (n - high), list + n, out + low);
  return low + high;
}

void merge_into(Item* list, std::int32_t& n, std::int32_t max, const Item* src,
                std::int32_t nsrc) {
  if (max <= 0 || nsrc <= 0) return;
  std::int32_t first = 0;
  // An empty list is seeded with src[0], and the loop then starts at the second source item.
  if (n <= 0) {
    n = 1;
    list[0] = src[0];
    first = 1;
  }
  for (std::int32_t k = first; k < nsrc; ++k) {
    if (list_holds(src[k], list, n)) continue;
    // Tested after the membership check, so items already present pass even when the list is full.
    // The first new item without room ends the merge, as no later one could be added either.
    if (n >= max) return;
    list[n++] = src[k];
  }
}

void merge_with_positions(Item* list, std::int32_t& n, std::int32_t max, Item* src,
                          std::int32_t nsrc) {
  if (nsrc <= 0) return;
  std::int32_t first = 0;
  if (n <= 0) {
    n = 1;
    list[0] = src[0];
    src[0] = 1;
    first = 1;
  }
  for (std::int32_t k = first; k < nsrc; ++k) {
    const Item* found = std::find(list, list + n, src[k]);
    if (found != list + n) {
      // Positions count from 1, which leaves 0 free to mean that the item found no room. With list
      // 5, 9, max 3 and src 9, 7, 8, 7 the list becomes 5, 9, 7 and src becomes 2, 3, 0, 3.
      src[k] = static_cast<Item>(found - list) + 1;
    } else if (n >= max) {
      src[k] = 0;
    } else {
      list[n++] = src[k];
      src[k] = n;
    }
  }
}

std::int32_t common_items(const Item* list1, std::int32_t len1, const Item* list2,
                          std::int32_t len2, Item* out) {
  if (len1 < 1 || len2 < 1) return 0;
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < len1; ++i) {
    // Keeps the order and the repeats of list1, so out may need room for len1 items.
    if (list_holds(list1[i], list2, len2)) out[count++] = list1[i];
  }
  return count;
}

std::int32_t missing_values(const Item* list, std::int32_t n, Item lo, Item hi, Item* out) {
  std::int32_t count = 0;
  // In 64 bits, so that HI = 2147483647 ends the walk.
  for (std::int64_t v = lo; v <= hi; ++v) {
    if (!list_holds(static_cast<Item>(v), list, n)) out[count++] = static_cast<Item>(v);
  }
  return count;
}

void select_rows(std::int32_t width, const Item* src, const Item* index, Item* dst,
                 std::int32_t n) {
  if (width <= 0) return;
  for (std::int32_t i = 1; i <= n; ++i) {
    // index holds row numbers from 1, used without a range check. Rows are written in order, so if
    // dst overlaps src a later pick may read a row already replaced.
    std::memmove(dst + row_start(width, i), src + row_start(width, index[i - 1]),
                 sizeof(Item) * static_cast<std::size_t>(width));
  }
}

void flag_rows_found(std::int32_t width, const double* table1, std::int32_t len1,
                     const double* table2, std::int32_t len2, Item* flags) {
  for (std::int32_t i = 1; i <= len1; ++i) {
    flags[i - 1] = item_table_holds_row(width, table1 + row_start(width, i), table2, len2) ? 1 : 0;
  }
}

void flag_repeated_rows(std::int32_t width, const double* table, std::int32_t n, Item* flags) {
  if (n <= 0) return;
  flags[0] = 0;
  for (std::int32_t i = 2; i <= n; ++i) {
    // Passing i - 1 as the row count limits the search to earlier rows, so the first of several
    // equal rows stays 0: rows A, B, A give 0, 0, 1.
    flags[i - 1] = item_table_holds_row(width, table + row_start(width, i), table, i - 1) ? 1 : 0;
  }
}

std::int32_t list_to_indicators(Item* list, std::int32_t& nlist, Item* vector, std::int32_t n,
                                std::int32_t mode) {
  if (n < 0) return 1;
  if (mode != 1 && mode != 2) return 2;
  if (mode == 1) {
    // The vector is cleared before nlist is checked, so codes 3 and 4 return with it changed: all
    // zero, or holding the entries set before the bad one.
    std::fill(vector, vector + n, 0);
    if (nlist < 0) return 3;
    if (nlist == 0) return 4;
    for (std::int32_t k = 0; k < nlist; ++k) {
      // An entry outside 1..n names no element of the vector.
      if (list[k] > n || list[k] < 1) return 4;
      vector[list[k] - 1] = 1;
    }
    return 0;
  }
  nlist = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    // Positions come out ascending and from 1, so 0, 1, 0, 1 gives 2, 4. The list needs room for
    // up to n entries.
    if (vector[i - 1] != 0) list[nlist++] = i;
  }
  return 0;
}

void clear_flags(Item* flags, std::int32_t n) {
  // Only the low-order byte of each item is the logical; the rest stays.
  for (std::int32_t i = 0; i < n; ++i) {
    unsigned char bytes[4];
    std::memcpy(bytes, flags + i, 4);
    bytes[0] = 0;
    std::memcpy(flags + i, bytes, 4);
  }
}

void copy_strided(std::int32_t n, const Item* x, std::int32_t incx, Item* y, std::int32_t incy) {
  if (n <= 0) return;
  // A negative stride starts at the far end so that the index finishes at 0: with n = 3 and incx =
  // -2 it runs 4, 2, 0. A zero incx repeats x[0].
  std::int64_t ix = incx < 0 ? static_cast<std::int64_t>(1 - n) * incx : 0;
  std::int64_t iy = incy < 0 ? static_cast<std::int64_t>(1 - n) * incy : 0;
  for (std::int32_t i = 0; i < n; ++i, ix += incx, iy += incy) y[iy] = x[ix];
}

}  // namespace zevo::stats
