// The SET CODE program listing through OBDMPP and OBDMPC on hand-made
// sections: the heading, the column heads, operands wrapped after five, the
// lengths of LEAV, counted and invalid operations, the string constants
// shown whole or cut, and the numeric constants in their two forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/kernel/listing_test_support.h"
#include "zevo/casepass.h"

namespace zevo::testing {
namespace {

class ProgramListing : public ListingTest {
 protected:
  // The listing records written since FROM: carriage control ("-" three
  // lines, "0" two, " " one) and the line.
  std::vector<std::string> lines_since(std::size_t from) { return records_since(from); }
};

TEST_F(ProgramListing, SectionOperationByOperation) {
  std::vector<std::int32_t> cells = {
      95, 1, 2, 3, 4, 5, 6, 7,  // CNEQ: seven operands, five on the first line
      56, 5,                    // LEAV: two cells whatever its list length says
      135, 4, 1, -2,            // XSAV: its length in operand 1, the rest shown
      35,                       // END
      13,                       // no such operation
      135, 0,                   // a damaged length: one cell, nothing beyond the section
  };
  const std::size_t from = mark();
  std::int32_t start = 1, length = static_cast<std::int32_t>(cells.size()), section = 2;
  OBDMPP(cells.data(), &start, &length, &section);
  const std::vector<std::string> expected = {
      "-Program Number: 2  Starts: 1  Length: 18  Name: Main",
      "0    Abs     Rel         Op   Op",
      "     Loc     Loc  Len  Code  Name  Operands",
      " ",
      "       1       1    7    95  CNEQ        1       2       3       4       5",
      "                                         6       7",
      "       9       9   -1    56  LEAV        5",
      "      11      11   -2   135  XSAV        4       1      -2",
      "      15      15    0    35  END",
      "      16      16   -3    13  INVL",
      "      17      17   -2   135  XSAV",  // operand 1 is 0: nothing shown, one cell
      "      18      18   -3     0  INVL",
      "0End of Program",
      "0",
  };
  EXPECT_EQ(lines_since(from), expected);
}

// String constant cells: the length, then the text in 4-byte cells.
void add_string(std::vector<std::int32_t>& cells, const std::string& text) {
  cells.push_back(static_cast<std::int32_t>(text.size()));
  std::string padded = text;
  padded.resize((text.size() + 3) / 4 * 4, ' ');
  for (std::size_t i = 0; i < padded.size(); i += 4) {
    std::int32_t cell;
    std::memcpy(&cell, padded.data() + i, 4);
    cells.push_back(cell);
  }
}

TEST_F(ProgramListing, StringConstantsWholeOrCut) {
  std::string s56, s57;
  for (int i = 0; i < 56; ++i) s56 += static_cast<char>('a' + i % 26);
  for (int i = 0; i < 57; ++i) s57 += static_cast<char>('A' + i % 26);
  std::vector<std::int32_t> cells;
  add_string(cells, "x");
  add_string(cells, s56);
  add_string(cells, s57);
  const std::size_t from = mark();
  std::int32_t start = 1, length = static_cast<std::int32_t>(cells.size()), section = 13;
  OBDMPC(cells.data(), nullptr, &start, &length, &section);
  const std::vector<std::string> expected = {
      "-Program Number: 13  Starts: 1  Length: 33  Name: String Const",
      "0    Abs     Rel",
      "     Loc     Loc  Len  Constant",
      " ",
      "       1       1    1  'x'",
      "       3       3   56  '" + s56 + "'",
      "      18      18   57  '" + s57.substr(0, 40) + "..." + s57.substr(44) + "'",
      "0End of Program",
      "0",
  };
  EXPECT_EQ(lines_since(from), expected);
  // Both end with the closing apostrophe in column 80.
  EXPECT_EQ(expected[5].size(), 81u);
  EXPECT_EQ(expected[6].size(), 81u);
}

TEST_F(ProgramListing, NumericConstantsInTheirTwoForms) {
  const double values[] = {2.0, 0.0, 0.5, 0.001, -1234.5};
  const std::size_t from = mark();
  std::int32_t start = 1, length = 5, section = 15;
  OBDMPC(nullptr, const_cast<double*>(values), &start, &length, &section);
  const std::vector<std::string> expected = {
      "-Program Number: 15  Starts: 1  Length: 5  Name: Numeric Const",
      "0    Abs     Rel",
      "     Loc     Loc       Constant",
      " ",
      "       1       1           2.00",
      "       2       2            .00",
      "       3       3          .5000",
      // Below the threshold: E notation, whose digits follow from the width.
      "       4       4  1.0000000E-03",
      "       5       5      -1,234.50",
      "0End of Program",
      "0",
  };
  EXPECT_EQ(lines_since(from), expected);
}

TEST_F(ProgramListing, OtherPoolsShowTheHeadingOnly) {
  const std::size_t from = mark();
  std::int32_t start = 4, length = 0, section = 14;
  OBDMPC(nullptr, nullptr, &start, &length, &section);
  const std::vector<std::string> expected = {
      "-Program Number: 14  Starts: 4  Length: 0  Name: Unknown", " ", "0End of Program", "0",
  };
  EXPECT_EQ(lines_since(from), expected);
}

}  // namespace
}  // namespace zevo::testing
