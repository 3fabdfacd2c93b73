// The missing-value text through MVENCD, MVENCN and MVENCS: the current
// variable's missing values (CMNDIC) as the dictionary listing shows them,
// with either list separator.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <string>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "zevo/output.h"

namespace {

// Packs eight characters into the bit pattern of a double, so that string cases fit the same
// values array as numbers. EIGHT must be blank-padded to 8 bytes.
double text_value(const char* eight) {
  double v;
  std::memcpy(&v, eight, 8);
  return v;
}

struct Case {
  const char* what;
  int32_t code;
  double values[3];
  int32_t type, width, decimals;
  char separator;
  const char* shown;
  int32_t end;  // POS after the call
};

// The table overwrites the global list separator, so each test puts back the one it found.
class MissingValueText : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = CMNLOC.LISTSP; }
  void TearDown() override { CMNLOC.LISTSP = saved_; }
  int32_t saved_ = 0;
};

TEST_F(MissingValueText, DiscreteValuesAndRanges) {
  const double lowest = CMNMCH.LOWEST, highest = CMNMCH.HIGHST;
  // The end positions differ by form: a discrete list ends two positions past its text, a range
  // directly behind it. For the tiny value, "5.000E-07" takes 9 positions, so "thru" starts at 11,
  // the upper value at 16, and POS ends at 21.
  const Case cases[] = {
      {"discrete", 3, {1, 2, 9}, 5, 8, 2, ',', "1.00, 2.00, 9.00", 19},
      {"lowest to zero", -2, {lowest, 0, 0}, 5, 8, 2, ',', "Lowest thru .00", 16},
      {"to highest and one", -3, {1, highest, 99}, 5, 8, 2, ',', "1.00 thru highest, 99.00", 25},
      {"tiny in E notation", -2, {0.0000005, 1, 0}, 5, 10, 3, ',', "5.000E-07 thru 1.000", 21},
      {"strings", 2, {text_value("A       "), text_value("XYZ     "), 0}, 1, 8, 0, ',', "'A', 'XYZ'", 13},
      {"string range", -2, {text_value("A       "), text_value("M       "), 0}, 1, 8, 0, ',', "'A' thru 'M'",
       13},
      {"string range and one", -3, {text_value("A       "), text_value("M       "), text_value("Z       ")},
       1, 8, 0, ';', "'A' thru 'M', 'Z'", 18},
      {"semicolon", 2, {1, 2, 0}, 5, 8, 2, ';', "1.00; 2.00", 13},
  };
  for (const Case& c : cases) {
    CMNLOC.LISTSP = c.separator;
    CMNDIC.MISCOD = c.code;
    // A raw copy keeps the character patterns of the string cases intact.
    std::memcpy(CMNDIC.MISVAL, c.values, sizeof CMNDIC.MISVAL);
    // The line starts blank because the gaps between the parts are skipped, not written.
    std::string line(60, ' ');
    int32_t pos = 1;
    MVENCD(line.data(), static_cast<int32_t>(line.size()), &pos, &c.type, &c.width, &c.decimals);
    // Trailing blanks are cut before comparing, so only the check of POS below shows how far the
    // call advanced.
    EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), c.shown) << c.what;
    EXPECT_EQ(pos, c.end) << c.what;
  }
}

TEST_F(MissingValueText, NumberAndStringForms) {
  // The filler is not a blank, so a padding blank written around the text would show.
  std::string line(12, '#');
  const double value = -2.5;
  const int32_t width = 6, decimals = 1, pos = 3;
  int32_t len = 0;
  MVENCN(&value, &width, &decimals, line.data(), 12, &pos, &len);
  EXPECT_EQ(line, "##-2.5######");
  EXPECT_EQ(len, 4);
  line.assign(12, '#');
  MVENCS("AB      ", line.data(), 12, &pos, &len);
  EXPECT_EQ(line, "##'AB'######");
  EXPECT_EQ(len, 2);
  // Near its end the line keeps what fits and nothing is written past it.
  line.assign(4, '#');
  // From position 3 of 4 only the apostrophe and the A fit, yet the length returned is still the
  // full 8.
  const int32_t near_end = 3;
  MVENCS("ABCDEFGH", line.data(), 4, &near_end, &len);
  EXPECT_EQ(line, "##'A");
  EXPECT_EQ(len, 8);
}

}  // namespace
