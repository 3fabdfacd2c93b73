// The random integers, samples and permutations through the exported C
// interface: which calls draw and which do not, the samples' shapes over the
// whole 32-bit range, a chi-square test of the pairs of a sample without
// replacement, and the repetition of a sample after SET SEED in a session of
// the scripted front end.
#include <gtest/gtest.h>

#include <Rmath.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/blocks/transform_blocks.h"
#include "engine/files/file_layer_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/distributions.h"
#include "zevo/frontend_link.h"
#include "zevo/statistics.h"

namespace {

// The exported routines take logicals by address, so the flag bytes need objects to point at.
const std::uint8_t kTrue = 1, kFalse = 0;

// Cells start at -99, so one that IVRAND leaves unwritten shows in a comparison; a K of 0 or less
// still gets one cell, which keeps the pointer valid.
std::vector<std::int32_t> sample(std::int32_t lo, std::int32_t hi, std::int32_t k, bool replace,
                                 bool sorted) {
  std::vector<std::int32_t> iv(static_cast<std::size_t>(std::max(k, 1)), -99);
  IVRAND(&lo, &hi, &k, iv.data(), replace ? &kTrue : &kFalse, sorted ? &kTrue : &kFalse);
  return iv;
}

TEST(RandomSamples, OnlyRangesOfTwoOrMoreValuesDraw) {
  CMNOBV.SEED = 2000000;
  const std::int32_t five = 5, six = 6, one = 1;
  EXPECT_EQ(IRAND(&five, &five), 5);
  EXPECT_EQ(IRAND(&six, &five), 0);
  // The 7 must give way to 1, which shows that INIT fills the array even for N = 1, where there is
  // nothing to shuffle.
  std::int32_t iv[1] = {7};
  RANPER(&one, iv, &kTrue);
  EXPECT_EQ(iv[0], 1);
  EXPECT_EQ(CMNOBV.SEED, 2000000) << "no draw";
  // One URAND per value drawn.
  const std::int32_t lo = 1, hi = 6;
  const std::int32_t r = IRAND(&lo, &hi);
  const std::int32_t after = CMNOBV.SEED;
  // Rewinding the seed replays the draw: a uniform value of 0.5 would give 6 * 0.5 = 3, plus 1, so
  // 4. The equal seed afterwards shows that IRAND drew exactly once.
  CMNOBV.SEED = 2000000;
  const std::int32_t unused = 0;
  EXPECT_EQ(r, static_cast<std::int32_t>(6 * URAND(&unused)) + 1);
  EXPECT_EQ(CMNOBV.SEED, after);
}

TEST(RandomSamples, TheWholeIntegerRangeIsDrawnWithoutOverflow) {
  CMNOBV.SEED = 123;
  // The least 32-bit value is written as a difference because 2147483648 does not fit an int.
  // ALMOST to HI already spans 2^32 - 1 values, more than a signed 32-bit width can hold.
  const std::int32_t lo = -2147483647 - 1, hi = 2147483647, almost = -2147483647;
  bool negative = false, positive = false;
  for (int i = 0; i < 10000; ++i) {
    const std::int32_t r = IRAND(&almost, &hi);
    EXPECT_GE(r, almost);
    negative = negative || r < 0;
    positive = positive || r > 0;
  }
  EXPECT_TRUE(negative && positive);
  for (bool sorted : {true, false}) {
    const std::vector<std::int32_t> iv = sample(lo, hi, 2000, false, sorted);
    EXPECT_EQ(std::set<std::int32_t>(iv.begin(), iv.end()).size(), 2000u) << "distinct";
    EXPECT_EQ(std::is_sorted(iv.begin(), iv.end()), sorted);
    // About 27 percent of the range lies beyond each bound, so 2000 values that miss either tail
    // point to a truncated range.
    EXPECT_LT(*std::min_element(iv.begin(), iv.end()), -1000000000);
    EXPECT_GT(*std::max_element(iv.begin(), iv.end()), 1000000000);
  }
}

TEST(RandomSamples, ShapesOfTheSamples) {
  CMNOBV.SEED = 99;
  // With K equal to the number of values, the sorted sample is the whole range whatever the seed.
  EXPECT_EQ(sample(1, 10, 10, false, true), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Three values cannot fill five cells without replacement, so the rest are set to 0.
  EXPECT_EQ(sample(1, 3, 5, false, true), (std::vector<std::int32_t>{1, 2, 3, 0, 0}));
  EXPECT_EQ(sample(4, 4, 3, false, false), (std::vector<std::int32_t>{4, 4, 4}));
  EXPECT_EQ(sample(5, 4, 3, true, true), (std::vector<std::int32_t>{0, 0, 0}));
  std::vector<std::int32_t> permutation = sample(1, 10, 10, false, false);
  std::sort(permutation.begin(), permutation.end());
  EXPECT_EQ(permutation, sample(1, 10, 10, false, true));
  // 1000 draws over 7 values miss a given end with chance (6/7)^1000, so both ends must appear.
  const std::vector<std::int32_t> with = sample(-3, 3, 1000, true, true);
  EXPECT_TRUE(std::is_sorted(with.begin(), with.end()));
  EXPECT_EQ(with.front(), -3);
  EXPECT_EQ(with.back(), 3);
  const std::vector<std::int32_t> subset = sample(101, 1000, 300, false, true);
  EXPECT_TRUE(std::adjacent_find(subset.begin(), subset.end(), std::greater_equal<>()) == subset.end())
      << "strictly increasing";
  EXPECT_GE(subset.front(), 101);
  EXPECT_LE(subset.back(), 1000);
}

// 10^5 samples of 2 out of 1..5: the 10 pairs are equally likely.
TEST(RandomSamples, PairsWithoutReplacementPassAChiSquareTest) {
  CMNOBV.SEED = 20261228;
  std::map<std::pair<std::int32_t, std::int32_t>, int> counts;
  const int samples = 100000;
  for (int i = 0; i < samples; ++i) {
    const std::vector<std::int32_t> iv = sample(1, 5, 2, false, true);
    ASSERT_LT(iv[0], iv[1]);
    ++counts[{iv[0], iv[1]}];
  }
  // A pair never drawn has no map entry and would add no term to the sum, so the number of cells
  // is checked first.
  ASSERT_EQ(counts.size(), 10u);
  double chi = 0;
  const double expected = samples / 10.0;
  for (const auto& [pair, count] : counts) chi += (count - expected) * (count - expected) / expected;
  // Ten cells with a fixed total leave 9 degrees of freedom; the last two arguments ask for the
  // lower tail and no logarithm.
  EXPECT_LT(chi, qchisq(0.999, 9, 1, 0));
  // The same for the unsorted sample's positions: each ordered pair.
  std::map<std::pair<std::int32_t, std::int32_t>, int> ordered;
  for (int i = 0; i < samples; ++i) {
    const std::vector<std::int32_t> iv = sample(1, 5, 2, false, false);
    ++ordered[{iv[0], iv[1]}];
  }
  ASSERT_EQ(ordered.size(), 20u);
  chi = 0;
  for (const auto& [pair, count] : ordered) {
    chi += (count - samples / 20.0) * (count - samples / 20.0) / (samples / 20.0);
  }
  EXPECT_LT(chi, qchisq(0.999, 19, 1, 0));
}

class RandomSession : public zevo::testing::ScratchDirectoryTest {};

// After SET SEED 12345 an unsorted sample is P; after SET SEED 12345 again
// a draw-free IRAND and the same call give P again.
TEST_F(RandomSession, SetSeedRepeatsTheSample) {
  using zevo::frontend::Message;
  zevo::frontend::ScriptedFrontEnd fe;
  fe.on_put = [&](const Message& m) {
    if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
  };
  std::vector<std::int32_t> first, second;
  int line_gets = 0;
  fe.on_get = [&](std::int32_t type) {
    if (type != IPCT_LINE) return;
    ++line_gets;
    // The second request for a line comes after the first SET SEED has run, the third after the
    // second, so both samples are drawn inside the session between commands.
    if (line_gets == 2) {
      EXPECT_EQ(CMNOBV.SEED, 12345) << "SET SEED has run";
      first = sample(1, 10, 10, false, false);
    } else if (line_gets == 3) {
      EXPECT_EQ(CMNOBV.SEED, 12345);
      const std::int32_t five = 5;
      EXPECT_EQ(IRAND(&five, &five), 5);
      second = sample(1, 10, 10, false, false);
    }
  };
  fe.queue_line("SET SEED 12345.");
  fe.queue_line("SET SEED 12345.");
  fe.run();
  // Two samples never drawn would both be empty and compare equal, so the size is checked first.
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, sample(1, 10, 10, false, true)) << "a permutation, not the sorted sample";
}

}  // namespace
