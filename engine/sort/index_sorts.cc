// The index sorts (index_sorts.h): the partition-exchange sort with the
// counting pivot rule for large parts, run over the index vector. The order
// is total (key, then position), so the result is the stable order whatever
// the pivots; only the running time depends on them.
#include "engine/sort/index_sorts.h"

#include <array>
#include <utility>

#include "engine/kernel/text_utilities.h"

namespace zevo::sort {
namespace {

// Parts of this many elements or fewer are left to straight insertion.
constexpr std::int32_t kInsertionPart = 11;
// The larger part of every split is stacked, so 32 entries hold the pending
// parts of any 32-bit count.
constexpr std::size_t kStackEntries = 32;

// Sorts IX(1..N) (IX is 0-based here) by COMPARE(p, q) of the keys of
// positions p and q (-1, 0, 1), ties going to the lower position.
template <typename Compare>
void index_sort(std::int32_t n, std::int32_t* ix, Compare compare) {
  if (n <= 0) return;
  for (std::int32_t p = 1; p <= n; ++p) ix[p - 1] = p;
  if (n == 1) return;
  auto A = [&](std::int32_t x) -> std::int32_t& { return ix[x - 1]; };
  auto less = [&](std::int32_t p, std::int32_t q) {
    const std::int32_t c = compare(p, q);
    return c < 0 || (c == 0 && p < q);
  };
  std::array<std::int32_t, kStackEntries> lower{}, upper{};
  std::size_t depth = 0;
  std::int32_t i = 1, j = n;
  // The steps of the published algorithm: look at a part, partition it,
  // go on with its smaller side while that is large, sort small parts by
  // insertion, take the next pending part.
  enum class Step { kLook, kPartition, kSize, kInsert, kPop };
  Step step = Step::kLook;
  for (;;) {
    switch (step) {
      case Step::kLook:
        step = i < j ? Step::kPartition : Step::kPop;
        break;
      case Step::kPartition: {
        std::int32_t k = i, ij = i + (j - i) / 2;
        if (j - i > 100) {
          // Counting rule: the first element of the window around the
          // middle that has H greater elements or at least H equal ones.
          const std::int32_t h = j - i > 500 ? 2 : 1;
          for (std::int32_t x = ij - h; x <= ij + h; ++x) {
            std::int32_t greater = 0, equal = 0;
            for (std::int32_t y = ij - h; y <= ij + h; ++y) {
              if (y == x) continue;
              const std::int32_t c = compare(A(y), A(x));
              greater += c > 0;
              equal += c == 0;
            }
            if (greater == h || equal >= h) {
              ij = x;
              break;
            }
          }
        }
        std::int32_t t = A(ij);
        if (less(t, A(i))) {
          std::swap(A(i), A(ij));
          t = A(ij);
        }
        std::int32_t l = j;
        if (less(A(j), t)) {
          std::swap(A(j), A(ij));
          t = A(ij);
          if (less(t, A(i))) {
            std::swap(A(i), A(ij));
            t = A(ij);
          }
        }
        for (;;) {
          do --l;
          while (less(t, A(l)));
          const std::int32_t tt = A(l);
          do ++k;
          while (less(A(k), t));
          if (k > l) break;
          A(l) = A(k);
          A(k) = tt;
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
        step = Step::kSize;
        break;
      }
      case Step::kSize:
        if (j - i >= kInsertionPart) step = Step::kPartition;
        else step = i == 1 ? Step::kLook : Step::kInsert;
        break;
      case Step::kInsert:
        for (std::int32_t p = i; p < j; ++p) {
          const std::int32_t t = A(p + 1);
          if (!less(t, A(p))) continue;
          std::int32_t q = p;
          do {
            A(q + 1) = A(q);
            --q;
          } while (q >= 1 && less(t, A(q)));
          A(q + 1) = t;
        }
        step = Step::kPop;
        break;
      case Step::kPop:
        if (depth == 0) return;
        --depth;
        i = lower[depth];
        j = upper[depth];
        step = Step::kSize;
        break;
    }
  }
}

}  // namespace

void index_sort_text(std::int32_t n, const char* keys, std::int32_t words, std::int32_t* ix) {
  const std::int64_t width = 4 * static_cast<std::int64_t>(words);
  index_sort(n, ix, [&](std::int32_t p, std::int32_t q) {
    return kernel::collate(keys + (p - 1) * width, 1, keys + (q - 1) * width, 1,
                           static_cast<std::int32_t>(width));
  });
}

}  // namespace zevo::sort
