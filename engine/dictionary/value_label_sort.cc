// The sort of value-label pairs by value: a quicksort with an explicit
// stack of segments (the larger part waits, the smaller is sorted next),
// median-of-three ordering, and straight insertion for short segments. Long segments choose the middle element among three or five
// candidates around the midpoint, which keeps runs of equal values from
// giving lopsided parts.
#include <cstring>
#include <vector>

#include "engine/dictionary/value_labels.h"

namespace zevo::dict {

namespace {

class PairArray {
 public:
  PairArray(unsigned char* pairs, std::int32_t units)
      : base_(pairs), size_(static_cast<std::size_t>(units) * kPairUnit) {}

  std::size_t size() const { return size_; }
  unsigned char* at(std::int32_t i) const { return base_ + static_cast<std::size_t>(i - 1) * size_; }
  double key(std::int32_t i) const { return key_of(at(i)); }
  static double key_of(const unsigned char* record) {
    double d;
    std::memcpy(&d, record, 8);
    return d;
  }
  void get(std::int32_t i, std::vector<unsigned char>& record) const { std::memcpy(record.data(), at(i), size_); }
  void put(std::int32_t i, const std::vector<unsigned char>& record) const { std::memcpy(at(i), record.data(), size_); }
  void copy(std::int32_t to, std::int32_t from) const { std::memmove(at(to), at(from), size_); }

 private:
  unsigned char* base_;
  std::size_t size_;
};

// Segments this short are finished by insertion.
constexpr std::int32_t kShortSegment = 11;

// The element whose record is the partition's first pivot guess.
std::int32_t middle_of(const PairArray& a, std::int32_t i, std::int32_t j) {
  const std::int32_t mid = i + (j - i) / 2;
  if (j - i <= 100) return mid;
  const std::int32_t s = j - i > 500 ? 2 : 1;
  for (std::int32_t c = mid - s; c <= mid + s; ++c) {
    std::int32_t greater = 0, equal = 0;
    for (std::int32_t o = mid - s; o <= mid + s; ++o) {
      if (o == c) continue;
      if (a.key(o) > a.key(c)) ++greater;
      if (a.key(o) == a.key(c)) ++equal;
    }
    if (greater == s || equal >= s) return c;
  }
  return mid;
}

}  // namespace

void sort_pairs(unsigned char* pairs, std::int32_t n, std::int32_t units) {
  if (n <= 1 || units < 1) return;
  const PairArray a(pairs, units);
  std::vector<unsigned char> t(a.size()), tt(a.size());
  auto tkey = [&] { return PairArray::key_of(t.data()); };
  // The larger part is pushed, so the stack holds at most log2(n) segments.
  std::int32_t lower[64], upper[64];
  std::int32_t depth = 0;
  std::int32_t i = 1, j = n;
  bool at_start = true;  // at the first test of a segment that begins at element 1

  for (;;) {
    bool partition = false;
    if (at_start) {
      partition = i < j;
    } else if (j - i >= kShortSegment) {
      partition = true;
    } else if (i == 1) {
      // Nothing sits before element 1 to stop the insertion: partition.
      at_start = true;
      continue;
    } else {
      // Straight insertion; element i - 1 is no greater than any of the
      // segment, which ends each shift (the bound guards keys that are not
      // numbers, for which no order holds).
      for (std::int32_t p = i; p < j; ++p) {
        if (a.key(p) <= a.key(p + 1)) continue;
        a.get(p + 1, t);
        std::int32_t q = p;
        do {
          a.copy(q + 1, q);
          --q;
        } while (q >= 1 && tkey() < a.key(q));
        a.put(q + 1, t);
      }
    }

    if (!partition) {
      if (depth == 0) return;
      --depth;
      i = lower[depth];
      j = upper[depth];
      at_start = false;
      continue;
    }

    // Median of three: elements i, ij and j put in order, t the middle one.
    std::int32_t k = i, l = j;
    const std::int32_t ij = middle_of(a, i, j);
    a.get(ij, t);
    if (a.key(i) > tkey()) {
      a.copy(ij, i);
      a.put(i, t);
      a.get(ij, t);
    }
    if (a.key(j) < tkey()) {
      a.copy(ij, j);
      a.put(j, t);
      a.get(ij, t);
      if (a.key(i) > tkey()) {
        a.copy(ij, i);
        a.put(i, t);
        a.get(ij, t);
      }
    }
    for (;;) {
      do --l;
      while (a.key(l) > tkey());
      a.get(l, tt);
      do ++k;
      while (a.key(k) < tkey());
      if (k > l) break;
      a.copy(l, k);
      a.put(k, tt);
    }
    if (l - i <= j - k) {
      lower[depth] = k;
      upper[depth] = j;
      j = l;
    } else {
      lower[depth] = i;
      upper[depth] = l;
      i = k;
    }
    ++depth;
    at_start = false;
  }
}

}  // namespace zevo::dict
