// The table printers with several label lines and titles, the fixed
// statistics blocks and their page accounting, and labels placed near the
// edges of their line, through the exported routines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/kernel/listing_test_support.h"
#include "zevo/output.h"
#include "zevo/panels.h"

namespace zevo::testing {
namespace {

using Records = std::vector<std::string>;

class TablePanelsTest : public ListingTest {};

// Labels of 8 characters into words.
std::vector<std::int32_t> words(const std::string& text) {
  // Rounds the length up to whole words and prefills them with blanks, so a text of 6 characters
  // ends in two blanks rather than stray bytes.
  std::vector<std::int32_t> out((text.size() + 3) / 4, 0x20202020);
  std::memcpy(out.data(), text.data(), text.size());
  return out;
}

// Runs the same labels and matrix through all three members, so the differences between the
// expected lines come from the kind of table alone.
TEST_F(TablePanelsTest, TitlesAndLabelLinesOfTheThreeMembers) {
  const auto rows = words("ROW1    ROW2    ");
  // Two label lines, stride 4 words: line 1 "TOP1", "TOP2"; line 2 "LOW1", "LOW2".
  const auto labels = words("TOP1    TOP2    LOW1    LOW2    ");
  // Stored by columns: 1.5 and 2.5 form the first column, which is why the first printed row shows
  // 1.5 and 3.5.
  const double matrix[4] = {1.5, 2.5, 3.5, 4.5};
  const std::uint8_t yes = 1, no = 0;
  const std::int32_t nwrl = 2, zero = 0, s = 4, nwcl = 2, nlab = 2, n = 2, cont = 3, corner_len = 6;
  const std::int32_t title_len = 5, sub_len = 3;
  // Left unset because GIVEN is off and the call fills them.
  std::int32_t colwid[2], coldec[2];
  // What follows the blank line PUTCSK(2, NEED) gives first.
  // Row labels 5 wide (6 with the corner), columns 12 (7 decimals and the gap).
  const std::string labels1 = "              TOP1        TOP2";
  const std::string labels2 = "              LOW1        LOW2";
  const std::string wider1 = "               TOP1        TOP2";
  // The corner shares the last label line. Being 6 characters, it widens the label area from 5 to
  // 6, which moves the columns of both subtitle members one place right.
  const std::string corner2 = " CORNER        LOW1        LOW2";
  const std::string row1 = " ROW1    1.5000000   3.5000000";
  const std::string row2 = " ROW2    2.5000000   4.5000000";
  const std::string wider_row1 = " ROW1     1.5000000   3.5000000";
  const std::string wider_row2 = " ROW2     2.5000000   4.5000000";
  struct Case {
    int member;
    Records lines;
  } cases[] = {
      {3, {" TITLE", " ", labels1, labels2, row1, row2}},
      {4, {" TITLE", " SUB", " ", wider1, corner2, wider_row1, wider_row2}},
      {5, {" TITLE", " ", " SUB", wider1, corner2, wider_row1, wider_row2}},
  };
  for (const Case& c : cases) {
    // Each case begins from the same page state, so its lines do not depend on the case before it.
    fresh_page(40);
    const std::size_t from = mark();
    if (c.member == 3) {
      PUTTB3(&yes, "TITLE", 5, &title_len, &cont, &yes, rows.data(), &nwrl, &zero, &yes, labels.data(), &s,
             &nwcl, &nlab, &no, &no, colwid, coldec, matrix, &n, &n);
    } else {
      // The two members have the same signature, so one function pointer and one call cover both.
      auto* member = c.member == 4 ? &PUTTB4 : &PUTTB5;
      member(&yes, "TITLE", 5, &title_len, &cont, &yes, "SUB", 3, &sub_len, &cont, &yes, rows.data(), &nwrl,
             &zero, &zero, "CORNER", 6, &corner_len, &yes, labels.data(), &s, &nwcl, &nlab, &no, &no, colwid,
             coldec, matrix, &n, &n);
    }
    Records got = records_since(from);
    // Must stop the test here when fewer than two lines came out, since the erase below needs both
    // to exist.
    ASSERT_GE(got.size(), 2u) << c.member;
    got.erase(got.begin(), got.begin() + 2);  // the two blank lines of PUTCSK(2, NEED)
    EXPECT_EQ(got, c.lines) << "PUTTB" << c.member;
  }
}

TEST_F(TablePanelsTest, AWrappedTitleTakesTwoLinesAtMost) {
  const std::uint8_t yes = 1, no = 0;
  const std::int32_t zero = 0, one = 1, cont = 5;
  std::int32_t colwid[1], coldec[1];
  const double value = 1;
  const std::string two = std::string(50, 'A') + " " + std::string(40, 'B');
  const std::string three = two + " " + std::string(70, 'C');
  // One value of 1 gets 7 decimals and width 9, plus 3 for the gap. With no label area the number
  // ends in column 12, and the leading carriage-control blank makes the string 13 long.
  const std::string row = "    1.0000000";
  struct Case {
    std::string title;
    Records lines;
  } cases[] = {
      {"SHORT", {" ", " ", " SHORT", " ", row}},
      {two, {" ", " ", " " + std::string(50, 'A'), "     " + std::string(40, 'B'), " ", row}},
      // What needs a third line is left out.
      {three, {" ", " ", " " + std::string(50, 'A'), "     " + std::string(40, 'B'), " ", row}},
  };
  for (const Case& c : cases) {
    fresh_page(40);
    const std::size_t from = mark();
    const auto len = static_cast<std::int32_t>(c.title.size());
    // The label arrays are null because both label flags are off, yet their sizes still need valid
    // addresses.
    PUTTB3(&yes, c.title.data(), len, &len, &cont, &no, nullptr, &zero, &zero, &no, nullptr, &zero, &zero, &one,
           &no, &no, colwid, coldec, &value, &one, &one);
    EXPECT_EQ(records_since(from), c.lines) << c.title.size();
  }
}

TEST_F(TablePanelsTest, FixedBlocksCountTheirLinesAndKeepTogether) {
  const double r = 0.5, rsq = 0.25, adj = 0.2, se = 1.5, ssreg = 10, ssres = 20, dfres = 17;
  const std::int32_t dfreg = 2, five = 5;
  struct Case {
    const char* what;
    std::int32_t left;
    int block;  // 0 PUTMLR, 1 PUTFTS defined, 2 PUTFTS undefined
    std::int32_t lines;
  } cases[] = {
      {"PUTMLR with room", 40, 0, 5},
      {"PUTMLR with 3 lines left starts a new page", 3, 0, 5},
      {"PUTFTS", 40, 1, 2},
      {"PUTFTS undefined", 40, 2, 2},
  };
  for (const Case& c : cases) {
    // Where the block starts: as PUTCPG leaves the page.
    fresh_page(c.left);
    // Asks for the block's own line count: 5 for PUTMLR, and for PUTFTS the value 2, borrowed from
    // DFREG.
    PUTCPG(c.block == 0 ? &five : &dfreg);
    const std::int32_t start = CMNSYS.LINLFT;
    // More lines left than the case started with means that the request moved to a new page.
    const bool ejects = start > c.left;
    // Restores the starting state, so the block itself is measured from the same position as the
    // trial request.
    fresh_page(c.left);
    const std::size_t from = mark();
    if (c.block == 0) {
      PUTMLR(&r, &rsq, &adj, &se);
    } else {
      const std::uint8_t undefined = c.block == 2;
      PUTFTS(&ssreg, &ssres, &dfreg, &dfres, &undefined);
    }
    EXPECT_EQ(CMNSYS.LINLFT, start - c.lines) << c.what;
    const Records got = records_since(from);
    ASSERT_FALSE(got.empty()) << c.what;
    // A '1' in the first character is the carriage control for a new page, so it must appear
    // exactly when the trial request ejected.
    EXPECT_EQ(got.front()[0] == '1', ejects) << c.what;
    EXPECT_EQ(ejects, c.left == 3) << c.what;
    if (c.block == 0) {
      EXPECT_EQ(got.back(), " Standard Error      1.50000") << c.what;
    } else if (c.block == 2) {
      EXPECT_EQ(got.back(), "0F is undefined") << c.what;
    } else {
      // Compares just the start of the line, leaving the computed figures out of this test.
      EXPECT_EQ(got.back().substr(0, 4), "0F =") << c.what;
    }
  }
}

TEST_F(TablePanelsTest, LabelsAreCutToTheirLine) {
  const auto label = words("ABCDEFGHIJ  ");
  // Counts the two trailing blanks too; the routine drops them, so 10 characters are placed. With
  // END 12 they start in column 3, and the 8-character line keeps A to F.
  const std::int32_t len = 12;
  struct Case {
    std::int32_t end;
    std::string line;
  } cases[] = {
      {8, "CDEFGHIJ"}, {5, "FGHIJ..."}, {12, "..ABCDEF"}, {0, "........"}, {-3, "........"}, {100, "........"},
  };
  for (const Case& c : cases) {
    // The four marks lie directly behind the 8 characters declared to the routine, so a write
    // beyond the line would show in the comparison.
    std::string line = "........" + std::string("!!!!");
    PUTRIT(label.data(), &len, line.data(), 8, &c.end);
    EXPECT_EQ(line, c.line + "!!!!") << "END " << c.end;
  }
}

}  // namespace
}  // namespace zevo::testing
