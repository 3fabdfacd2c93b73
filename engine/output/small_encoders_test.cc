// The smaller encoders through their exported entry points: two-digit and
// grouped integers, the general format of singles, and the print widths of
// a column of numbers.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/blocks/locale_block.h"
#include "zevo/output.h"

namespace {

// Blanks become underscores, so the padding in front of a number can be counted in the expected
// strings and in failure messages. TEXT is taken by value, so the caller's string keeps its
// blanks.
std::string shown(std::string text) {
  for (char& c : text) c = c == ' ' ? '_' : c;
  return text;
}

TEST(TwoDigits, LeadingZeroOrAsterisks) {
  const struct {
    int32_t n;
    const char* field;
    uint8_t ovfl;
  } cases[] = {{7, "07", 0}, {0, "00", 0}, {99, "99", 0}, {100, "**", 1}, {-1, "**", 1}};
  for (const auto& c : cases) {
    std::string text = "####";
    const int32_t length = 4, pos = 2;
    uint8_t ovfl = 9;
    // The field is columns 2 and 3 of four, so a '#' must survive on either side. OVFL starts at
    // 9, a value neither outcome gives, so a flag that was not written shows up for the fitting
    // cases as well.
    ENC2IC(&c.n, text.data(), &length, &pos, &ovfl);
    EXPECT_EQ(text, "#" + std::string(c.field) + "#") << c.n;
    EXPECT_EQ(ovfl, c.ovfl);
    int32_t word;
    std::memset(&word, '#', sizeof word);
    ovfl = 9;
    // The same field inside a 32-bit word. The word is filled and compared as bytes, so the check
    // does not depend on the byte order of the machine.
    ENC2IN(&c.n, &word, &length, &pos, &ovfl);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&word), 4), text);
    EXPECT_EQ(ovfl, c.ovfl);
  }
  std::string text = "####";
  // Two digits from column 4 would need column 5 of a text of 4, so nothing is written and the
  // overflow flag is set.
  const int32_t n = 5, length = 4, pos = 4;
  uint8_t ovfl = 0;
  ENC2IC(&n, text.data(), &length, &pos, &ovfl);
  EXPECT_EQ(text, "####");
  EXPECT_EQ(ovfl, 1);
}

// START = 3 leaves two guard characters in front, and the 18 from there on must still be '#' after
// LEN of them. For 999, LEN is 3 and 15 remain.
std::string grouped(int32_t value) {
  std::string text(20, '#');
  const int32_t length = 20, start = 3;
  int32_t len = -1;
  ENCDLC(&value, text.data(), &length, &start, &len);
  EXPECT_EQ(text.substr(0, 2), "##");
  EXPECT_EQ(text.substr(2 + static_cast<std::size_t>(len)),
            std::string(18 - static_cast<std::size_t>(len), '#'));
  return text.substr(2, static_cast<std::size_t>(len));
}

TEST(GroupedInteger, GroupsOfThree) {
  EXPECT_EQ(grouped(-1234567), "-1,234,567");
  EXPECT_EQ(grouped(999), "999");
  EXPECT_EQ(grouped(1000), "1,000");
  EXPECT_EQ(grouped(0), "0");
  EXPECT_EQ(grouped(-100), "-100");
  EXPECT_EQ(grouped(INT32_MIN), "-2,147,483,648");  // the 14 characters at most
  // The separators are global state shared with the other tests. EXPECT_EQ goes on after a
  // failure, so the line that restores them is still reached.
  const zevo::blocks::CmnLoc saved = CMNLOC;
  CMNLOC = {',', '.', ';'};
  EXPECT_EQ(grouped(1234567), "1.234.567");
  CMNLOC = saved;
}

TEST(GroupedInteger, TooLittleRoomWritesNothing) {
  std::string text(6, '#');
  // The grouped form 1,234,567 takes 9 characters and only 6 are there. LEN must come back as 0,
  // not keep its -1.
  const int32_t value = 1234567, length = 6, start = 1;
  int32_t len = -1;
  ENCDLC(&value, text.data(), &length, &start, &len);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(text, "######");
}

std::string general(float x, int32_t width) {
  std::string text(static_cast<std::size_t>(width) + 2, '#');
  // The length passed includes the two guard characters, so only WIDTH can keep the routine away
  // from them.
  const int32_t length = static_cast<int32_t>(text.size());
  GCONVR(text.data(), &length, &x, &width);
  EXPECT_EQ(text.substr(static_cast<std::size_t>(width)), "##");
  return shown(text.substr(0, static_cast<std::size_t>(width)));
}

TEST(GeneralFormat, DecimalsThatFitWithoutTrailingZeros) {
  const struct {
    float x;
    int32_t width;
    const char* text;
  } cases[] = {
      {2.5f, 8, "_____2.5"},
      {100.0f, 8, "_____100"},
      {1000.0f, 4, "1000"},
      {0.125f, 6, "__.125"},
      {3.00015f, 6, "_____3"},  // snapped to the whole number
      {2.99995f, 6, "_____3"},
      {0.0f, 5, "____0"},
      {0.0f, 1, "0"},
      {-2.5f, 8, "____-2.5"},
      {-3.00015f, 6, "____-3"},
      {123456.0f, 4, "****"},
      {1e10f, 8, "1.00E+10"},  // E notation keeps its zeros
      {1.5f, 16, "_____________1.5"},
      {std::numeric_limits<float>::infinity(), 6, "___INF"},
      {std::numeric_limits<float>::quiet_NaN(), 6, "___Nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(general(c.x, c.width), c.text) << c.x;
}

// The work text holds 16 characters: a wider field gets blanks in front.
TEST(GeneralFormat, WideFieldsAndBadWidths) {
  EXPECT_EQ(general(1.5f, 20), "_________________1.5");
  // Zero and negative widths, and 9 in a text of 8, must leave the text alone.
  for (int32_t width : {0, -1, 9}) {
    std::string text(8, '#');
    const int32_t length = 8;
    const float x = 1.0f;
    GCONVR(text.data(), &length, &x, &width);
    EXPECT_EQ(text, "########") << width;
  }
}

// T has to be named at the call because a braced list gives nothing to deduce it from; F is
// deduced.
template <typename T, typename F>
int32_t width_of(F routine, std::vector<T> values) {
  const auto n = static_cast<int32_t>(values.size());
  int32_t width = -1;
  routine(values.data(), &n, &width);
  return width;
}

TEST(PrintWidths, ColumnsOfNumbers) {
  EXPECT_EQ(width_of<int32_t>(INTWID, {3, 12, -5}), 2);
  EXPECT_EQ(width_of<int32_t>(INTWID, {1234, -5}), 4);
  EXPECT_EQ(width_of<int32_t>(INTWID, {-100}), 4);
  EXPECT_EQ(width_of<int32_t>(INTWID, {}), 1);
  EXPECT_EQ(width_of<int32_t>(INTWID, {0}), 1);
  EXPECT_EQ(width_of<int32_t>(INTWID, {INT32_MIN}), 11);  // ten digits and the sign
  EXPECT_EQ(width_of<int32_t>(INTWID, {INT32_MAX}), 10);

  // The sign counts only if it survives rounding: -0.4 becomes 0 and takes 1, -0.6 becomes -1 and
  // takes 2.
  EXPECT_EQ(width_of<float>(RNDWID, {-0.4f}), 1);
  EXPECT_EQ(width_of<float>(RNDWID, {-0.6f}), 2);
  EXPECT_EQ(width_of<float>(RNDWID, {9.4f}), 1);
  EXPECT_EQ(width_of<float>(RNDWID, {9.6f}), 2);
  EXPECT_EQ(width_of<float>(RNDWID, {-FLT_MAX}), 15);

  // Here the fraction is cut off, so 9.99 counts as 9, where rounding would give 10 and a width of
  // 2.
  EXPECT_EQ(width_of<double>(DTRNWD, {9.99}), 1);
  EXPECT_EQ(width_of<double>(DTRNWD, {-9.99}), 2);
  EXPECT_EQ(width_of<double>(DTRNWD, {1e15}), 15);  // the cap
  EXPECT_EQ(width_of<double>(DTRNWD, {-DBL_MAX}), 15);

  EXPECT_EQ(width_of<double>(DRNDWD, {-0.4}), 1);
  EXPECT_EQ(width_of<double>(DRNDWD, {-0.5}), 2);
  EXPECT_EQ(width_of<double>(DRNDWD, {99.4, 3}), 2);
  EXPECT_EQ(width_of<double>(DRNDWD, {99.5}), 3);
}

TEST(PrintWidths, NegativeCountReadsNothing) {
  const int32_t n = -3;
  int32_t width = -1;
  // The null pointer shows that the count is tested before an element is touched.
  INTWID(nullptr, &n, &width);
  EXPECT_EQ(width, 1);
  DRNDWD(nullptr, &n, &width);
  EXPECT_EQ(width, 1);
}

}  // namespace
