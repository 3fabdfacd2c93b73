// URAND, NRAND and RSELCT through their exported interface: the seed
// sequence, the generator's equivalence with the standard Lehmer engine, the
// scaling of NRAND and the reservoir's slots.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/blocks/transform_blocks.h"
#include "zevo/distributions.h"

namespace {

constexpr std::int32_t kStartSeed = 2000000;
const std::int32_t kUnused = 0;

class RandomNumbers : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = CMNOBV.SEED; CMNOBV.SEED = kStartSeed; }
  void TearDown() override { CMNOBV.SEED = saved_; }
  std::int32_t saved_ = 0;
};

TEST_F(RandomNumbers, UrandStepsTheSeedAndReturnsItOverTwoTo31) {
  struct Step {
    std::int32_t seed;
    double value;
  };
  const Step steps[] = {{299883525, 0.1396441482938826},
                        {926214481, 0.4313022275455296},
                        {1314643744, 0.612178698182106}};
  for (const Step& s : steps) {
    EXPECT_EQ(URAND(&kUnused), s.value);
    EXPECT_EQ(CMNOBV.SEED, s.seed);
  }
  struct Edge {
    std::int32_t seed, next;
  };
  // The top of the range, and the seeds whose products are the largest.
  const Edge edges[] = {{2147483646, 1750279553}, {1, 397204094}};
  for (const Edge& e : edges) {
    CMNOBV.SEED = e.seed;
    const double u = URAND(&kUnused);
    EXPECT_EQ(CMNOBV.SEED, e.next) << e.seed;
    EXPECT_EQ(u, e.next / 2147483648.0) << e.seed;
    EXPECT_GT(u, 0.0);
    EXPECT_LT(u, 1.0);
  }
  // The product's remainder is that of truncating division: a negative seed
  // (which SET SEED refuses) gives results in (-1, 0].
  CMNOBV.SEED = -1;
  EXPECT_EQ(URAND(&kUnused), -397204094 / 2147483648.0);
  EXPECT_EQ(CMNOBV.SEED, -397204094);
}

// Bit for bit the standard engine with the same multiplier and modulus.
TEST_F(RandomNumbers, UrandEqualsTheStandardLehmerEngine) {
  std::linear_congruential_engine<std::uint32_t, 397204094, 0, 2147483647> engine(kStartSeed);
  for (int i = 0; i < 1000000; ++i) {
    const double expected = static_cast<double>(engine()) / 2147483648.0;
    const double u = URAND(&kUnused);
    if (u != expected) {
      ADD_FAILURE() << "draw " << i << ": " << u << " != " << expected;
      break;
    }
  }
}

TEST_F(RandomNumbers, NrandScalesOneDeviateAndRepeatsFromTheSeed) {
  const double one = 1.0, two = 2.0, zero = 0.0;
  for (int i = 0; i < 10000; ++i) {
    const std::int32_t seed = CMNOBV.SEED;
    const double z = NRAND(&one);
    const std::int32_t after = CMNOBV.SEED;
    CMNOBV.SEED = seed;
    ASSERT_EQ(NRAND(&two), 2.0 * z) << "draw " << i;
    ASSERT_EQ(CMNOBV.SEED, after);
    CMNOBV.SEED = seed;
    ASSERT_EQ(NRAND(&zero), 0.0);
    ASSERT_EQ(CMNOBV.SEED, after) << "S = 0 draws as usual";
    // The deviate itself is a float.
    ASSERT_EQ(static_cast<double>(static_cast<float>(z)), z);
  }
  CMNOBV.SEED = kStartSeed;
  const double expected[] = {-0.9102187156677246, -0.03721233457326889, -0.2755481004714966};
  for (double e : expected) EXPECT_EQ(NRAND(&one), e);
}

TEST_F(RandomNumbers, RselctFillsTheReservoirThenReplaces) {
  const std::int32_t n = 3;
  const std::uint8_t replace = 1;
  std::int32_t k = 0, slot = -1;
  std::uint8_t full = 9;
  struct Expected {
    std::int32_t slot;
    bool full, draws;
  };
  const Expected calls[] = {{1, false, false}, {2, false, false}, {3, false, false}};
  for (const Expected& e : calls) {
    const std::int32_t seed = CMNOBV.SEED;
    RSELCT(&k, &n, &slot, &replace, &full);
    EXPECT_EQ(slot, e.slot);
    EXPECT_EQ(full, e.full);
    EXPECT_EQ(CMNOBV.SEED, seed) << "no draw while the reservoir fills";
  }
  // K = 3: full, and the case competes for a slot.
  RSELCT(&k, &n, &slot, &replace, &full);
  EXPECT_EQ(k, 4);
  EXPECT_EQ(full, 1);
  EXPECT_NE(CMNOBV.SEED, kStartSeed);
  EXPECT_GE(slot, 0);
  EXPECT_LE(slot, n);
  for (int i = 0; i < 1000; ++i) {
    RSELCT(&k, &n, &slot, &replace, &full);
    ASSERT_EQ(full, 0);
    ASSERT_GE(slot, 0);
    ASSERT_LE(slot, n);
  }
}

// Without replacement exactly the first N cases are kept; with it, each of
// M cases ends in the sample with probability N / M.
TEST_F(RandomNumbers, RselctKeepsTheFirstCasesOrAFairSample) {
  const std::int32_t n = 3;
  for (const std::uint8_t replace : {std::uint8_t{0}, std::uint8_t{1}}) {
    constexpr int kCases = 10, kRuns = 20000;
    std::vector<int> kept(kCases, 0);
    for (int run = 0; run < kRuns; ++run) {
      std::int32_t k = 0, slot = 0, reservoir[3] = {0, 0, 0};
      std::uint8_t full = 0;
      for (int c = 0; c < kCases; ++c) {
        RSELCT(&k, &n, &slot, &replace, &full);
        if (slot > 0) reservoir[slot - 1] = c;
      }
      for (std::int32_t c : reservoir) ++kept[c];
    }
    for (int c = 0; c < kCases; ++c) {
      if (replace == 0) {
        EXPECT_EQ(kept[c], c < n ? kRuns : 0) << c;
      } else {
        // Binomial(20000, 0.3): sd about 65; six sd either way.
        EXPECT_NEAR(kept[c], kRuns * 0.3, 400) << c;
      }
    }
  }
  // N <= 0 keeps nothing.
  const std::int32_t none = 0;
  const std::uint8_t replace = 1;
  std::int32_t k = 0, slot = 7;
  std::uint8_t full = 0;
  for (int i = 0; i < 5; ++i) {
    RSELCT(&k, &none, &slot, &replace, &full);
    EXPECT_EQ(slot, 0);
  }
}

}  // namespace
