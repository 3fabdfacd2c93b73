// Random integers, samples and permutations; see random_samples.h. The
// sample without replacement is Nijenhuis and Wilf's bucket algorithm for a
// random subset in increasing order: the order of its draws is the contract.
#include "engine/stats/random_samples.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/kernel/random_numbers.h"
#include "engine/sort/array_sorts.h"
#include "zevo/workspace.h"

namespace zevo::stats {

std::int64_t random_integer(std::int64_t lo, std::int64_t hi) {
  if (hi < lo) return 0;
  if (hi == lo) return lo;
  const double u = kernel::uniform_deviate();
  return static_cast<std::int64_t>(static_cast<double>(hi - lo + 1) * u) + lo;
}

void random_permutation(std::int32_t n, std::int32_t* iv, bool init) {
  if (n <= 0) return;
  if (init) {
    for (std::int32_t i = 0; i < n; ++i) iv[i] = i + 1;
  }
  for (std::int32_t i = 1; i < n; ++i) {
    const auto j = static_cast<std::int32_t>(random_integer(i, n));
    std::swap(iv[i - 1], iv[j - 1]);
  }
}

namespace {

// The bucket algorithm over positions 1..R (R up to 2^32 - 1), its working
// values held as unsigned 32-bit numbers in the caller's vector; the products
// are formed in 64 bits.
void subset_in_order(std::int64_t r, std::int64_t m, std::int32_t* out) {
  auto at = [out](std::int64_t i) -> std::int64_t { return static_cast<std::uint32_t>(out[i - 1]); };
  auto set = [out](std::int64_t i, std::int64_t v) {
    out[i - 1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  };
  auto bucket_floor = [r, m](std::int64_t i) { return (i - 1) * r / m; };
  auto bucket_of = [r, m](std::int64_t x) { return 1 + (x * m - 1) / r; };
  // Each bucket counts up from its lower bound as values fall in it.
  for (std::int64_t i = 1; i <= m; ++i) set(i, bucket_floor(i));
  for (std::int64_t left = m; left > 0;) {
    const std::int64_t x = random_integer(1, r);
    const std::int64_t l = bucket_of(x);
    if (x > at(l)) {
      set(l, at(l) + 1);
      --left;
    }
  }
  // The non-empty buckets' counters, moved to the front.
  std::int64_t pc = 0;
  for (std::int64_t i = 1; i <= m; ++i) {
    const std::int64_t v = at(i);
    set(i, 0);
    if (v != bucket_floor(i)) set(++pc, v);
  }
  // Each non-empty bucket's number at the top of a run of as many slots as
  // values fell in it.
  for (std::int64_t s = m; pc > 0; --pc) {
    const std::int64_t v = at(pc);
    const std::int64_t l = bucket_of(v);
    const std::int64_t ds = v - bucket_floor(l);
    set(pc, 0);
    set(s, l);
    s -= ds;
  }
  // Each run is filled with distinct values of its bucket, kept in order.
  std::int64_t top = 0, low = 0, left = 0;
  for (std::int64_t l = m; l >= 1; --l) {
    if (at(l) != 0) {
      const std::int64_t b = at(l);
      top = l;
      low = 1 + (b - 1) * r / m;
      left = b * r / m - low + 1;
    }
    std::int64_t x = random_integer(low, low + left - 1);
    std::int64_t i = l + 1;
    while (i <= top && at(i) <= x) {
      ++x;
      set(i - 1, at(i));
      ++i;
    }
    set(i - 1, x);
    --left;
  }
}

}  // namespace

void random_sample(std::int32_t lo, std::int32_t hi, std::int32_t k, std::int32_t* iv,
                   bool replace, bool sorted) {
  if (k <= 0) return;
  std::fill(iv, iv + k, 0);
  if (lo == hi) {
    std::fill(iv, iv + k, lo);
    return;
  }
  if (lo > hi) return;
  if (replace) {
    for (std::int32_t i = 0; i < k; ++i) iv[i] = static_cast<std::int32_t>(random_integer(lo, hi));
    if (sorted) sort::sort_values(k, iv);
    return;
  }
  const std::int64_t r = static_cast<std::int64_t>(hi) - lo + 1;
  const auto m = static_cast<std::int32_t>(std::min<std::int64_t>(k, r));
  subset_in_order(r, m, iv);
  for (std::int32_t i = 0; i < m; ++i) {
    const std::int64_t position = static_cast<std::uint32_t>(iv[i]);
    iv[i] = static_cast<std::int32_t>(position + lo - 1);
  }
  if (!sorted) random_permutation(m, iv, false);
}

WorkspaceSample random_sample_in_workspace(std::int32_t lo, std::int32_t hi, std::int32_t k,
                                           std::int32_t* w) {
  WorkspaceSample out{0, 0, 0};
  if (k <= 0) return out;
  std::int32_t unit = 4, size = 4, count = k;
  GETMEM(&out.index, &unit, &count, &size, &out.got, w);
  if (out.index > 0 && out.got >= k) {
    random_sample(lo, hi, k, w + (out.index - 1), false, false);
    return out;
  }
  if (out.index > 0) FREMEM(&out.index, &unit, &size, &out.got, w);
  return {0, 0, 1};
}

}  // namespace zevo::stats
