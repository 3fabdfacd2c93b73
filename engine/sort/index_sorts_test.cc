// The index sorts through their exported interface: GRSIA's small cases
// with their known orders, and random keys with many ties checked against a
// stable sort of the positions by key, for GRSIA at the sizes where the
// pivot rule changes (parts above 101 and 501 elements) and for every index
// sort on 10^5 keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "zevo/sort.h"
#include "zevo/text.h"

namespace {

// Lays the names out as GRSIA reads them: fields of 8 bytes, back to back and filled up with
// blanks. A name may have at most 8 characters, because its full length is copied into its field.
std::vector<char> keys_of(const std::vector<std::string>& names) {
  std::vector<char> keys(names.size() * 8, ' ');
  for (std::size_t i = 0; i < names.size(); ++i) std::memcpy(&keys[i * 8], names[i].data(), names[i].size());
  return keys;
}

// Runs GRSIA and returns the index vector. The vector starts as -7, which is no position, so an
// entry the sort did not write shows up. For N <= 0 it still has one entry, which gives the
// untouched case something to compare.
std::vector<int32_t> order(const std::vector<char>& keys, int32_t n, int32_t words) {
  std::vector<int32_t> ix(static_cast<std::size_t>(std::max(n, 1)), -7);
  const int32_t unused = 0;
  GRSIA(&n, keys.data(), &words, &unused, ix.data());
  return ix;
}

// Each expected vector lists positions, not ranks: for BETA, ALPHA, BETA the smallest key is item
// 2, then the two equal keys follow in input order as 1 and 3.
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
  // 102 keys give J - I = 101, the first size to use the window of 3; 502 give 501, the first to
  // use the window of 5. One distinct value makes the whole order depend on the positions, while
  // 100000 leaves few ties.
  for (int32_t n : {2, 11, 12, 101, 102, 501, 502, 5000}) {
    for (int32_t distinct : {1, 3, 50, 100000}) {
      std::vector<std::string> names;
      for (int32_t i = 0; i < n; ++i) {
        const auto v = std::uniform_int_distribution<int32_t>(0, distinct - 1)(random);
        // The longest key is K99999, six characters, so it fits its field.
        names.push_back("K" + std::to_string(v));
      }
      const std::vector<char> keys = keys_of(names);
      std::vector<int32_t> expected(static_cast<std::size_t>(n));
      std::iota(expected.begin(), expected.end(), 1);
      const int32_t one = 1, eight = 8;
      // Equal keys compare false both ways, so the stable sort keeps their positions ascending,
      // which is the order GRSIA reaches by comparing positions.
      std::stable_sort(expected.begin(), expected.end(), [&](int32_t p, int32_t q) {
        return ICMPNN(&keys[static_cast<std::size_t>(p - 1) * 8], &one, &keys[static_cast<std::size_t>(q - 1) * 8],
                      &one, &eight) < 0;
      });
      EXPECT_EQ(order(keys, n, 2), expected) << n << " keys, " << distinct << " distinct";
    }
  }
}

// Every index sort against std::stable_sort of the positions by key, on
// 10^5 keys with many ties, signed zeros among the reals.
TEST(IndexSorts, EqualTheStableSortOfThePositions) {
  constexpr int32_t n = 100000;
  std::mt19937 random(2024);
  std::vector<int32_t> ikeys(n);
  std::vector<float> fkeys(n);
  std::vector<double> dkeys(n), table(3 * static_cast<std::size_t>(n));
  std::vector<char> text(8 * static_cast<std::size_t>(n));
  for (int32_t p = 0; p < n; ++p) {
    // Only 1001 values for 100000 keys, so a value occurs about 100 times.
    const int32_t v = std::uniform_int_distribution<int32_t>(-500, 500)(random);
    ikeys[p] = v;
    // Zeros alternate in sign with the parity of P. The two compare equal, so only the position
    // may order them.
    fkeys[p] = v == 0 && p % 2 ? -0.0f : static_cast<float>(v) / 4;
    dkeys[p] = v == 0 && p % 2 ? -0.0 : static_cast<double>(v) / 3;
    // The key is the middle value of each record. Its neighbours run down and up with P, so
    // reading the wrong column would give a reversed or unchanged order.
    table[3 * p] = -p;
    table[3 * p + 1] = dkeys[p];
    table[3 * p + 2] = p;
    // V = 3 gives B000125: 503 % 4 picks the letter and 503 / 4 the number. Seven characters and
    // the closing null fill the field.
    std::snprintf(&text[8 * static_cast<std::size_t>(p)], 8, "%c%06u", "aAbB"[(v + 500) % 4],
                  static_cast<unsigned>(v + 500) / 4 % 1000000u);
    // The null that snprintf wrote becomes a blank, as in a padded key.
    text[8 * static_cast<std::size_t>(p) + 7] = ' ';
  }
  const auto stable = [&](auto less) {
    std::vector<int32_t> ix(n);
    std::iota(ix.begin(), ix.end(), 1);
    std::stable_sort(ix.begin(), ix.end(), less);
    return ix;
  };
  // The comparison holds a reference to the keys, so they must outlive it; it turns positions from
  // 1 into subscripts.
  const auto by = [](const auto& keys) {
    return [&keys](int32_t p, int32_t q) { return keys[p - 1] < keys[q - 1]; };
  };
  const std::vector<int32_t> by_integer = stable(by(ikeys)), by_float = stable(by(fkeys)),
                             by_double = stable(by(dkeys));
  const int32_t one = 1, eight = 8;
  const std::vector<int32_t> by_text = stable([&](int32_t p, int32_t q) {
    return ICMPNN(&text[static_cast<std::size_t>(p - 1) * 8], &one, &text[static_cast<std::size_t>(q - 1) * 8], &one,
                  &eight) < 0;
  });
  std::vector<int32_t> ix(n);
  const int32_t three = 3, two = 2, words = 2, unused = 0;
  const struct {
    const char* name;
    std::function<void()> run;
    const std::vector<int32_t>& expected;
  } cases[] = {
      {"GRII", [&] { GRII(&n, ikeys.data(), ix.data()); }, by_integer},
      {"GRSS", [&] { GRSS(&n, ikeys.data(), ix.data()); }, by_integer},
      {"GRIR", [&] { GRIR(&n, fkeys.data(), ix.data()); }, by_float},
      {"GRIL", [&] { GRIL(&n, dkeys.data(), ix.data()); }, by_double},
      {"GRIO", [&] { GRIO(&n, dkeys.data(), ix.data()); }, by_double},
      {"GRSILR", [&] { GRSILR(&n, dkeys.data(), ix.data()); }, by_double},
      {"GRILM", [&] { GRILM(&n, table.data(), &three, &two, ix.data()); }, by_double},
      {"GRSIA", [&] { GRSIA(&n, text.data(), &words, &unused, ix.data()); }, by_text},
  };
  for (const auto& c : cases) {
    // Cleared before each run, as neighbouring cases expect the same order and a sort that wrote
    // nothing would otherwise pass on the previous result.
    std::fill(ix.begin(), ix.end(), 0);
    c.run();
    EXPECT_EQ(ix, c.expected) << c.name;
  }
}

}  // namespace
