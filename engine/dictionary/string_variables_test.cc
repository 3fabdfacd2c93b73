// Dropping string variables from an analysis list through the exported
// interface: the list kept, the warning, and the names on the listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/kernel/listing_test_support.h"
#include "zevo/dictionary.h"
#include "zevo/workspace.h"

namespace zevo::dict {
namespace {

// Runs NVLIST over lists of variable indexes and checks what it keeps, what it lists and which
// message it raises. SetUp builds a workspace in cells_ and starts an empty dictionary there; put
// then appends entries, and the test allocates its lists from the same cells. INMEM therefore has
// to come before DIINIT, and both before any put.
class StringVariables : public testing::ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    cells_.assign(20000, 0);
    std::int32_t n = 20000;
    INMEM(&n, cells_.data());
    DIINIT();
  }
  void put(const std::string& name, std::int32_t width) {
    blocks::set_text(CMADIC.NAME, name);
    CMNDIC.WIDTH = width;
    CMNDIC.MISCOD = 0;
    // Entry number 0 appends, so variables are numbered in the order of the put calls.
    std::int32_t n = 0, e = 0;
    DICPUT(&n, &e, cells_.data());
  }
  std::vector<std::int32_t> cells_;
};

TEST_F(StringVariables, StringsAreDroppedAndListed) {
  // Every third variable is numeric (width 0) and the rest are strings of width 4, giving S1, S2,
  // N3, S4 and so on. The number in each name equals its dictionary index.
  for (std::int32_t i = 1; i <= 12; ++i) put((i % 3 == 0 ? "N" : "S") + std::to_string(i), i % 3 == 0 ? 0 : 4);
  struct Case {
    std::vector<std::int32_t> vars;
    std::int32_t kept;
    std::vector<std::string> listing;
  } cases[] = {
      {{3, 6, 9}, 3, {}},
      {{1, 3}, 1, {"  The following non-numeric variables deleted from the analysis.", "          S1"}},
      {{1, 2, 4, 5, 7, 8, 10, 11, 3},
       1,
       {"  The following non-numeric variables deleted from the analysis.",
        "          S1        S2        S4        S5        S7        S8        S10",
        "          S11"}},
  };
  for (const Case& c : cases) {
    const auto n = static_cast<std::int32_t>(c.vars.size());
    std::int32_t vars = 0, out = 0, unit = 4, size = 4, got = 0, count = n;
    // GETMEM hands back 1-based positions, hence the - 1 wherever cells_ is indexed.
    GETMEM(&vars, &unit, &count, &size, &got, cells_.data());
    GETMEM(&out, &unit, &count, &size, &got, cells_.data());
    for (std::int32_t i = 0; i < n; ++i) cells_[static_cast<std::size_t>(vars + i - 1)] = c.vars[static_cast<std::size_t>(i)];
    const std::size_t from = mark();
    capture.errors.clear();
    // nkeep starts at -1, a count no case expects, so an NVLIST that left it unset would fail.
    std::int32_t nn = n, nkeep = -1, msgno = 4321;
    NVLIST(cells_.data(), &nn, &vars, &nkeep, &out, &msgno);
    EXPECT_EQ(nkeep, c.kept);
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int32_t v = c.vars[static_cast<std::size_t>(i)];
      // The output list is not closed up: a dropped string leaves -1 in its own place. For {1, 3}
      // the result is -1, 3.
      EXPECT_EQ(cells_[static_cast<std::size_t>(out + i - 1)], v % 3 == 0 ? v : -1);
    }
    std::vector<std::string> listed = records_since(from);
    for (std::string& line : listed) line = line.substr(0, line.find_last_not_of(' ') + 1);
    EXPECT_EQ(listed, c.listing);
    // The caller's message number appears once however many strings are dropped, and not at all
    // when none are.
    EXPECT_EQ(numbers(), c.listing.empty() ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{4321});
  }
}

}  // namespace
}  // namespace zevo::dict
