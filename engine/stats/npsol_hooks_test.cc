// The solver's hooks inside the engine: the machine constants, the argument
// errors of its kernels, and the iteration listing on a listing of 54-line
// pages at width 80 (its layout, the headings and the page breaks).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/listing_test_support.h"
#include "engine/stats/npsol_hooks.h"

namespace zevo::testing {
namespace {

using Records = std::vector<std::string>;

TEST(NpmachTest, TheElevenConstantsInTheSolversOrder) {
  double w[11];
  std::fill(w, w + 11, -1.0);
  NPMACH(w);
  const double expected[11] = {2.0,           53.0,    DBL_EPSILON, std::sqrt(DBL_EPSILON),
                               DBL_MIN,       std::sqrt(DBL_MIN),   DBL_MAX,
                               std::sqrt(DBL_MAX), 1.0, 99.0, 0.0};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(w[k], expected[k]) << "constant " << k + 1;
}

TEST(NpblerTest, AnArgumentErrorIsReportedOncePerDifferenceAndTheJobGoesOn) {
  struct Case {
    const char* rname;
    std::int32_t pos;
    std::size_t reports;
  };
  const char zeros[6] = {0, 0, 0, 0, 0, 0};
  const Case cases[] = {
      {"DGEMV ", 3, 2},  // position and name differ from the expected pair
      {"DGEMV ", 0, 1},  // the name alone
      {zeros, 4, 1},     // the position alone
      {zeros, 0, 0},     // the expected pair itself
  };
  for (const Case& c : cases) {
    kernel::ErrorCapture capture;
    NPBLER(c.rname, &c.pos);
    EXPECT_EQ(capture.errors, std::vector<kernel::ReportedError>(c.reports, {16626, 1, 3}))
        << c.rname << " " << c.pos;
  }
}

class NpitlsTest : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    saved_model_ = CMNMDL;
    CMNMDL = blocks::CmnMdl{};
    std::memset(wsp_, 0, sizeof wsp_);
    wsp_[2] = 5;   // the workspace header: first usable cell
    wsp_[3] = 60;  // and usable cells
  }
  void TearDown() override {
    CMNMDL = saved_model_;
    ListingTest::TearDown();
  }

  // One call with N parameters, NCLIN linear and NCNLN nonlinear
  // constraints; parameter j is j / 4, linear constraint i is 10 i,
  // nonlinear constraint i is -i. The nonlinear constraints name entries
  // 90, 91 ... of a dictionary that has none.
  Records listing(std::int32_t iter, std::int32_t minor, std::int32_t n, std::int32_t nclin,
                  std::int32_t ncnln, std::int32_t printflag = 1, std::int32_t lossflag = 0) {
    std::vector<double> x(n), lincon(std::max(nclin, 1)), cval(std::max(ncnln, 1));
    for (int j = 0; j < n; ++j) x[j] = (j + 1) / 4.0;
    for (int i = 0; i < nclin; ++i) lincon[i] = 10.0 * (i + 1);
    for (int i = 0; i < ncnln; ++i) cval[i] = -(i + 1.0);
    for (int i = 0; i < ncnln; ++i) wsp_[8 + i] = 90 + i;  // 8-byte cell 5 onward
    const std::int32_t varpos = varpos_;
    std::vector<std::int32_t> istate(n + nclin + ncnln, 0);
    const double objf = 5;
    const std::size_t from = mark();
    NPITLS(wsp_, &iter, &minor, &n, &nclin, &ncnln, &objf, x.data(), istate.data(), lincon.data(),
           cval.data(), &varpos, &lossflag, &printflag);
    return records_since(from);
  }

  std::int32_t wsp_[64];
  std::int32_t varpos_ = 5;

 private:
  blocks::CmnMdl saved_model_{};
};

TEST_F(NpitlsTest, NothingUnlessPrintflagIsOne) {
  for (std::int32_t flag : {0, 2, -1}) {
    EXPECT_TRUE(listing(0, 0, 2, 1, 1, flag).empty()) << flag;
    EXPECT_EQ(CMNGLB.LINREM, 54) << flag;
  }
}

TEST_F(NpitlsTest, TheFirstIterationIsHeadedAndFourItemsFitALine) {
  // Without a model program the parameters are P1, P2, the nonlinear
  // constraint whose entry is not in the dictionary C1.
  EXPECT_EQ(listing(0, 0, 2, 1, 1),
            (Records{"0  Iteration Residual SS          P1          P2  Lin Con  1          C1",
                     "0     0      5.000000000  .250000000  .500000000  10.0000000  -1.0000000"}));
  EXPECT_EQ(CMNGLB.LINREM, 54 - 3 - 1) << "the heading counts 1 + 2 lines, the values 1";
  EXPECT_EQ(listing(1, 0, 2, 1, 1),
            (Records{"      1      5.000000000  .250000000  .500000000  10.0000000  -1.0000000"}))
      << "no heading after the first iteration";
  EXPECT_EQ(listing(0, 0, 1, 0, 0, 1, 1),
            (Records{"0  Iteration  Loss funct          P1", "0     0      5.000000000  .250000000"}));
}

TEST_F(NpitlsTest, ConstraintNamesOutsideTheWorkspaceAreNotRead) {
  for (std::int32_t varpos : {0, -3, 31, 1 << 30}) {
    varpos_ = varpos;
    const Records lines = listing(0, 0, 1, 0, 2);
    ASSERT_FALSE(lines.empty()) << varpos;
    EXPECT_EQ(lines[0], "0  Iteration Residual SS          P1          C1          C2") << varpos;
  }
}

TEST_F(NpitlsTest, FiveItemsTakeTwoLinesABlock) {
  CMNMDL.FSTPAR = 40;  // a parameter entry beyond the dictionary: P and its number
  EXPECT_EQ(listing(0, 0, 3, 1, 1),
            (Records{"0  Iteration Residual SS          P1          P2          P3  Lin Con  1",
                     "                                  C1",
                     "0     0      5.000000000  .250000000  .500000000  .750000000  10.0000000",
                     "                          -1.0000000"}));
  EXPECT_EQ(CMNGLB.LINREM, 54 - 4 - 2);
}

TEST_F(NpitlsTest, AMinorCountFollowsTheIterationNumber) {
  listing(0, 0, 2, 0, 0);
  const Records lines = listing(5, 3, 2, 0, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "      5.3    5.000000000  .250000000  .500000000");
  EXPECT_EQ(lines[0].substr(1, 12), "     5.3    ") << "five blanks, 5.3, blanks up to column 12";
}

// Whether the lines before the first values line hold a heading and a
// page's header.
struct Page {
  bool heading = false;
  bool new_page = false;
};
Page layout(const Records& lines) {
  Page page;
  for (const std::string& line : lines) {
    if (line.find("     7") == 1 || line.find("     0") == 1) break;
    page.heading = page.heading || line.find("Iteration") != std::string::npos;
    page.new_page = page.new_page || line.find("Page") != std::string::npos;
  }
  return page;
}

TEST_F(NpitlsTest, NearThePageEndTheHeadingComesAgainOrANewPageFirst) {
  // Two lines a block (5 items): the heading again when fewer than 2
  // lines are left; a new page first when fewer than 3 x 2 + 2.
  struct Case {
    std::int32_t left;
    bool heading;
    bool new_page;
  };
  const Case cases[] = {{20, false, false}, {2, false, false}, {1, true, true}, {7, false, false}};
  for (const Case& c : cases) {
    fresh_page(c.left);
    const Page page = layout(listing(7, 0, 3, 1, 1));
    EXPECT_EQ(page.heading, c.heading) << c.left;
    EXPECT_EQ(page.new_page, c.new_page) << c.left;
  }
  // At iteration 0 the heading always: on a new page when its 3 x 2 + 2
  // lines do not fit.
  fresh_page(7);
  Page page = layout(listing(0, 0, 3, 1, 1));
  EXPECT_TRUE(page.heading && page.new_page);
  fresh_page(8);
  page = layout(listing(0, 0, 3, 1, 1));
  EXPECT_TRUE(page.heading && !page.new_page) << "8 lines hold the heading and its block";
}

}  // namespace
}  // namespace zevo::testing
