// The run time's small exported routines: string descriptors and the
// blank-padded comparison (OBSDSC, OBSCMP), and the context lines (OBCTXC,
// OBCTXR) as they reach the listing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/program_test_support.h"
#include "zevo/casepass.h"

namespace zevo::casepass {
namespace {

// Checks the exported descriptor, comparison and context routines through their pointer arguments.
// The first two tests are table-driven and need no shared state. The context tests set fields of
// CMNOLC and CMNOBV, call a routine and compare the records added to the listing since a mark.
TEST(StringDescriptors, SplitIntoPositionAndLength) {
  struct Case {
    double descriptor;
    std::int32_t pos;
    std::int32_t len;
  };
  const Case cases[] = {
      {1000.0 * 256 + 12, 1000, 12}, {256.0 + 255, 1, 255}, {0.0, 0, 0}, {5.0 * 256, 5, 0},
      {2147483.0 * 256 + 7, 2147483, 7},
  };
  for (const Case& c : cases) {
    double x = c.descriptor;
    // No case expects -1, so a routine that leaves an output unset fails.
    std::int32_t pos = -1, len = -1;
    OBSDSC(&x, &pos, &len);
    EXPECT_EQ(pos, c.pos) << c.descriptor;
    EXPECT_EQ(len, c.len) << c.descriptor;
  }
}

TEST(StringComparison, ShorterTextCountsAsBlankPadded) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"ABC", "ABC  ", 0},  // lengths 3 and 5, the longer ends in blanks
      {"ABC", "ABCDE", -1}, // the longer ends in characters above a blank
      {"ABCDE", "ABC", 1},
      {"ABC  ", "ABC", 0},
      {"", "", 0},
      {"", "   ", 0},
      {"A", "B", -1},
      {"B", "A", 1},
      {"AB", "A", 1},
      {"A", "AB", -1},
  };
  for (const Case& c : cases) {
    // Both texts share one buffer, since OBSCMP takes positions in it. "ABC" and "ABC  " give
    // "ABC|ABC  " with positions 1 and 5; reading past the first length would meet the bar, not a
    // blank.
    std::string space = std::string(c.a) + "|" + c.b;
    std::int32_t pos1 = 1, len1 = static_cast<std::int32_t>(std::strlen(c.a));
    std::int32_t pos2 = len1 + 2, len2 = static_cast<std::int32_t>(std::strlen(c.b));
    const std::int32_t r = OBSCMP(space.data(), &pos1, &len1, &pos2, &len2);
    // Only the sign is compared, so OBSCMP may return any magnitude.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << "'" << c.a << "' vs '" << c.b << "'";
  }
}

class ContextLines : public testing::ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    // Held from SetUp to TearDown because the tests overwrite global blocks, and released before
    // the base class tears down.
    saved_ = std::make_unique<testing::SavedRunTimeBlocks>();
  }
  void TearDown() override {
    saved_.reset();
    ListingTest::TearDown();
  }
  // Listing records since FROM without their carriage character.
  std::vector<std::string> lines_since(std::size_t from) {
    std::vector<std::string> out;
    // An empty record is kept as it is, since substr(1) on an empty string throws.
    for (const std::string& r : records_since(from)) out.push_back(r.empty() ? r : r.substr(1));
    return out;
  }

 private:
  std::unique_ptr<testing::SavedRunTimeBlocks> saved_;
};

TEST_F(ContextLines, CaseContext) {
  CMNOLC.CMDLIN = 9;
  CMNOBV.NCREAD = 2;
  CMNOBV.SPLGRP = 1;
  const std::size_t from = mark();
  // With an advance of 0 no empty line follows, so exactly one record is expected.
  std::int32_t n = 0;
  OBCTXC(&n);
  EXPECT_EQ(lines_since(from),
            std::vector<std::string>{">Command line: 9  Current case: 2  Current splitfile group: 1"});
}

TEST_F(ContextLines, RecordContext) {
  CMNOLC.CURSLT = 3;
  // Slot 3 counts from 1, hence index 2.
  CMNOBV.FNREAD[2] = 17;
  const std::size_t from = mark();
  std::int32_t column = 12, length = 80, n = 0;
  OBCTXR(&column, &length, &n);
  EXPECT_EQ(lines_since(from),
            std::vector<std::string>{">Record number: 17  Starting column: 12  Record length: 80"});
}

}  // namespace
}  // namespace zevo::casepass
