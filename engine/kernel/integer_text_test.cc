// The kernel's integer encoders through their exported entry points: the
// right-justified field (ENCDIC, and ENCDIN over the same code), minimal
// width, and division truncating toward zero.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "zevo/output.h"

namespace {

// Drives the integer encoders and the division through pointers, as their callers do, with text
// buffers pre-filled with '#' so that a stray write shows. Output flags and lengths start at
// values the call has to replace. Blanks are turned into underscores before comparing, which makes
// the padding visible in the expected texts and in failure messages.
std::string shown(std::string text) {
  for (char& c : text) c = c == ' ' ? '_' : c;
  return text;
}

TEST(IntegerField, RightJustifiedWithSignAndOverflow) {
  const struct {
    int32_t value, width;
    const char* field;
    uint8_t ovfl;
  } cases[] = {
      {-42, 5, "__-42", 0},
      {123456, 5, "*****", 1},
      {0, 5, "____0", 0},
      {-1234, 4, "****", 1},  // the sign needs a position of its own
      {-5, 1, "*", 1},
      {-5, 2, "-5", 0},
      {INT32_MAX, 10, "2147483647", 0},
      {INT32_MIN, 11, "-2147483648", 0},
      {INT32_MIN, 10, "**********", 1},
  };
  for (const auto& c : cases) {
    // ENCDIC on a character string, ENCDIN on a numeric array, both from
    // position 3 with guards around the field.
    std::string text(static_cast<std::size_t>(c.width) + 4, '#');
    // Positions count from 1: starting at 3 in a text of width + 4 leaves two guard characters on
    // each side.
    const int32_t length = static_cast<int32_t>(text.size()), pos = 3;
    // 9 is neither result, so the comparison also proves that the flag was written.
    uint8_t ovfl = 9;
    ENCDIC(&c.value, text.data(), &length, &pos, &c.width, &ovfl);
    EXPECT_EQ(shown(text), "##" + shown(c.field) + "##") << c.value;
    EXPECT_EQ(ovfl, c.ovfl) << c.value;

    // Sixteen bytes, enough for the longest text here: width 11 plus 4 guards is 15.
    int32_t words[4];
    std::memset(words, '#', sizeof words);
    ovfl = 9;
    ENCDIN(&c.value, words, &length, &pos, &c.width, &ovfl);
    EXPECT_EQ(shown(std::string(reinterpret_cast<const char*>(words), text.size())),
              "##" + shown(c.field) + "##");
    EXPECT_EQ(ovfl, c.ovfl);
  }
}

TEST(IntegerField, NoFieldMeansOverflowAndNothingWritten) {
  const int32_t value = 7, length = 4;
  // None of these fields lies inside the four characters: position 4 with width 2 would need a
  // fifth. The INT32_MAX rows would overflow an int32 sum of position and width, so the bounds
  // test has to avoid it.
  const struct {
    int32_t pos, width;
  } cases[] = {{1, 0}, {1, -3}, {0, 2}, {4, 2}, {2, INT32_MAX}, {INT32_MAX, 1}};
  for (const auto& c : cases) {
    std::string text = "####";
    uint8_t ovfl = 0;
    ENCDIC(&value, text.data(), &length, &c.pos, &c.width, &ovfl);
    EXPECT_EQ(text, "####");
    EXPECT_EQ(ovfl, 1) << c.pos << " " << c.width;
  }
}

TEST(MinimalInteger, DigitsAndLength) {
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"}, {42, "42"}, {-7, "-7"}, {INT32_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    // From position 2, 13 characters remain; -2147483648 takes 11 of them and the last two must
    // still be '#'.
    std::string text(14, '#');
    const int32_t length = 14, pos = 2;
    int32_t len = -1;
    ENCODL(&c.value, text.data(), &length, &pos, &len);
    EXPECT_EQ(len, static_cast<int32_t>(std::strlen(c.text)));
    EXPECT_EQ(text, "#" + std::string(c.text) + std::string(13 - std::strlen(c.text), '#'));
  }
  // Too little room: nothing written, length 0.
  std::string text = "###";
  // -1234 needs five characters and three are there.
  const int32_t value = -1234, length = 3, pos = 1;
  int32_t len = -1;
  ENCODL(&value, text.data(), &length, &pos, &len);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(text, "###");
}

TEST(Divide, TruncatesTowardZero) {
  const struct {
    // The remainder takes the sign of the dividend, so that a = q * b + r holds: -7 = -3 * 2 - 1,
    // and 7 = -3 * -2 + 1.
    int32_t a, b, q, r;
  } cases[] = {{7, 2, 3, 1},    {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1},
               {0, 5, 0, 0},    {5, 0, 0, 5},    {INT32_MIN, -1, INT32_MIN, 0},
               {INT32_MIN, 10, -214748364, -8}};
  for (const auto& c : cases) {
    int32_t q = 99, r = 99;
    DIVIDE(&c.a, &c.b, &q, &r);
    EXPECT_EQ(q, c.q) << c.a << " / " << c.b;
    EXPECT_EQ(r, c.r) << c.a << " / " << c.b;
  }
}

}  // namespace
