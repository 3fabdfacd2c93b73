// The index sort GRSIA through its exported interface: small cases with
// their known orders, and random keys with many ties checked against a
// stable sort of the positions under ICMPNN, at the sizes where the pivot
// rule changes (parts above 101 and 501 elements).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "zevo/sort.h"
#include "zevo/text.h"

namespace {

std::vector<char> keys_of(const std::vector<std::string>& names) {
  std::vector<char> keys(names.size() * 8, ' ');
  for (std::size_t i = 0; i < names.size(); ++i) std::memcpy(&keys[i * 8], names[i].data(), names[i].size());
  return keys;
}

std::vector<int32_t> order(const std::vector<char>& keys, int32_t n, int32_t words) {
  std::vector<int32_t> ix(static_cast<std::size_t>(std::max(n, 1)), -7);
  const int32_t unused = 0;
  GRSIA(&n, keys.data(), &words, &unused, ix.data());
  return ix;
}

TEST(IndexSortText, KnownOrders) {
  const struct {
    std::vector<std::string> names;
    std::vector<int32_t> ix;
  } cases[] = {
      {{"BETA", "ALPHA", "BETA"}, {2, 1, 3}},
      {{"ONLY"}, {1}},
      {{"SAME", "SAME", "SAME", "SAME"}, {1, 2, 3, 4}},
      {{"D", "C", "B", "A"}, {4, 3, 2, 1}},
      {{"ID", "SCORE", "NAME"}, {1, 3, 2}},
      // The collation puts a small letter before its capital.
      {{"B", "b", "a", "A"}, {3, 4, 2, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(order(keys_of(c.names), static_cast<int32_t>(c.names.size()), 2), c.ix) << c.names[0];
  }
}

TEST(IndexSortText, NoKeysLeaveTheIndexUntouched) {
  for (int32_t n : {0, -3}) {
    EXPECT_EQ(order({}, n, 2), std::vector<int32_t>{-7});
  }
}

TEST(IndexSortText, StableOrderOfRandomKeysWithTies) {
  std::mt19937 random(12345);
  for (int32_t n : {2, 11, 12, 101, 102, 501, 502, 5000}) {
    for (int32_t distinct : {1, 3, 50, 100000}) {
      std::vector<std::string> names;
      for (int32_t i = 0; i < n; ++i) {
        const auto v = std::uniform_int_distribution<int32_t>(0, distinct - 1)(random);
        names.push_back("K" + std::to_string(v));
      }
      const std::vector<char> keys = keys_of(names);
      std::vector<int32_t> expected(static_cast<std::size_t>(n));
      std::iota(expected.begin(), expected.end(), 1);
      const int32_t one = 1, eight = 8;
      std::stable_sort(expected.begin(), expected.end(), [&](int32_t p, int32_t q) {
        return ICMPNN(&keys[static_cast<std::size_t>(p - 1) * 8], &one, &keys[static_cast<std::size_t>(q - 1) * 8],
                      &one, &eight) < 0;
      });
      EXPECT_EQ(order(keys, n, 2), expected) << n << " keys, " << distinct << " distinct";
    }
  }
}

}  // namespace
