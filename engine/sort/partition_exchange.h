// The one partition-exchange sort behind every in-memory and index sort
// (array_sorts.cc, index_sorts.cc): middle-of-three pivots, or the counting
// rule for large parts, the larger side of every split stacked, small parts
// finished by straight insertion. Where equal keys, their companions and
// their records end is part of the contract, so the steps are kept exactly
// as the callers know them; only the element access is a parameter.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>

namespace zevo::sort {

// What the sort needs of the sequence it rearranges, positions 1..n. Two
// holding places sit outside the sequence: the pivot T and the spare TT.
template <typename Elements>
concept PartitionElements = requires(Elements e, std::int32_t x, std::int32_t y) {
  e.hold_pivot(x);                                    // T = A(x)
  e.hold_spare(x);                                    // TT = A(x)
  e.place_pivot(x);                                   // A(x) = T
  e.place_spare(x);                                   // A(x) = TT
  e.move(x, y);                                       // A(y) = A(x)
  e.exchange(x, y);                                   // A(x) and A(y) change places
  { e.above_pivot(x) } -> std::convertible_to<bool>;  // A(x) > T
  { e.below_pivot(x) } -> std::convertible_to<bool>;  // A(x) < T
  // True when the order may fail to be a strict weak order (real keys that
  // may be NaN): the insertion then stops at position 1 instead of relying
  // on the element before its part.
  { Elements::kMayBeUnordered } -> std::convertible_to<bool>;
};

// Elements that also compare two positions by key alone (-1, 0, 1), for the
// counting pivot rule.
template <typename Elements>
concept CountingElements = PartitionElements<Elements> && requires(Elements e, std::int32_t x, std::int32_t y) {
  { e.compare_keys(x, y) } -> std::convertible_to<int>;
};

enum class Pivot { kMiddleOfThree, kCounting };

// Parts with J - I at least this large are partitioned further; smaller ones
// are left to straight insertion (a part of 12 or more elements is split).
inline constexpr std::int32_t kSmallestSplitPart = 11;

// The larger side of every split is stacked and the smaller one worked on,
// so each stacked part is at most half the part it came from: 31 entries
// hold the pending parts of any positive 32-bit count. The stack is sized
// for that count with room to spare.
inline constexpr std::size_t kPendingParts = 64;

// The counting rule for a part I..J with J - I > 100 and middle IJ: over a
// window of 3 (5 when J - I > 500) positions around IJ, the first position
// with H greater or at least H equal other window elements (H = 1, or 2 for
// the wider window); IJ itself when none qualifies.
template <CountingElements Elements>
std::int32_t counting_pivot(Elements& a, std::int32_t i, std::int32_t j, std::int32_t ij) {
  const std::int32_t h = j - i > 500 ? 2 : 1;
  for (std::int32_t x = ij - h; x <= ij + h; ++x) {
    std::int32_t greater = 0, equal = 0;
    for (std::int32_t y = ij - h; y <= ij + h; ++y) {
      if (y == x) continue;
      const int c = a.compare_keys(y, x);
      greater += c > 0;
      equal += c == 0;
    }
    if (greater == h || equal >= h) return x;
  }
  return ij;
}

// Sorts A(1..n) ascending. N < 2 touches nothing.
template <Pivot kPivot, PartitionElements Elements>
  requires(kPivot == Pivot::kMiddleOfThree || CountingElements<Elements>)
void partition_exchange_sort(std::int32_t n, Elements& a) {
  // Step 1.
  if (n < 2) return;
  std::array<std::int32_t, kPendingParts> lower, upper;
  std::size_t depth = 0;
  std::int32_t i = 1, j = n;
  std::int32_t k, l, ij;
  // Steps 2 to 9 as one loop: STEP names the step the next round begins at.
  enum class Step { kLook, kPartition, kSize, kPop };
  Step step = Step::kLook;
  for (;;) {
    switch (step) {
      case Step::kLook:  // Step 2.
        step = i < j ? Step::kPartition : Step::kPop;
        break;

      case Step::kPartition:  // Steps 3 to 5.
        k = i;
        ij = i + (j - i) / 2;
        if constexpr (kPivot == Pivot::kCounting) {
          if (j - i > 100) ij = counting_pivot(a, i, j, ij);
        }
        a.hold_pivot(ij);
        if (a.above_pivot(i)) {
          a.exchange(i, ij);
          a.hold_pivot(ij);
        }
        l = j;
        if (a.below_pivot(j)) {
          a.exchange(j, ij);
          a.hold_pivot(ij);
          if (a.above_pivot(i)) {
            a.exchange(i, ij);
            a.hold_pivot(ij);
          }
        }
        // Step 4: the scans stop at the elements the exchanges above (and
        // every exchange below) left behind, so they stay inside I..J.
        for (;;) {
          do --l;
          while (a.above_pivot(l));
          a.hold_spare(l);
          do ++k;
          while (a.below_pivot(k));
          if (k > l) break;
          a.move(k, l);
          a.place_spare(k);
        }
        // Step 5.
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
        step = Step::kSize;
        break;

      case Step::kSize:  // Steps 6 to 8.
        if (j - i >= kSmallestSplitPart) {
          step = Step::kPartition;
          break;
        }
        // A part that begins at position 1 has no element before it to stop
        // the insertion, so it is partitioned down to single elements.
        if (i == 1) {
          step = Step::kLook;
          break;
        }
        for (std::int32_t p = i; p < j; ++p) {
          a.hold_pivot(p + 1);
          if (!a.above_pivot(p)) continue;
          std::int32_t q = p;
          do {
            a.move(q, q + 1);
            --q;
          } while ((!Elements::kMayBeUnordered || q >= 1) && a.above_pivot(q));
          a.place_pivot(q + 1);
        }
        step = Step::kPop;
        break;

      case Step::kPop:  // Step 9.
        if (depth == 0) return;
        --depth;
        i = lower[depth];
        j = upper[depth];
        step = Step::kSize;
        break;
    }
  }
}

}  // namespace zevo::sort
