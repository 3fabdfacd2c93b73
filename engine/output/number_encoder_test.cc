// The number encoders through their exported entry points: the forms and the
// decisions between them, the locale's decimal point, the two spellings of
// not-a-number, and fields that lie partly outside the caller's text.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "zevo/output.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Blanks are shown as '_' so that a table row reads as the field it expects.
std::string shown(std::string text) {
  for (char& c : text) c = c == ' ' ? '_' : c;
  return text;
}

// ENCDCC into a text with guard characters around the field: the field must
// be written in full and nothing around it.
std::string encdcc(double value, int32_t width, int32_t decimals, double threshold = 0.0) {
  const int32_t w = std::max(1, width);
  std::string text(static_cast<std::size_t>(w) + 6, '#');
  const int32_t length = static_cast<int32_t>(text.size());
  const int32_t start = 4;
  ENCDCC(&value, text.data(), &length, &start, &width, &decimals, &threshold);
  EXPECT_EQ(text.substr(0, 3), "###");
  EXPECT_EQ(text.substr(text.size() - 3), "###");
  return shown(text.substr(3, static_cast<std::size_t>(w)));
}

std::string encdcn(double value, int32_t width, int32_t decimals, double threshold = 0.0) {
  int32_t words[8];
  std::memset(words, '#', sizeof words);
  const int32_t length = sizeof words;
  const int32_t start = 5;
  ENCDCN(&value, words, &length, &start, &width, &decimals, &threshold);
  std::string bytes(reinterpret_cast<const char*>(words), sizeof words);
  EXPECT_EQ(bytes.substr(0, 4), "####");
  const std::size_t w = static_cast<std::size_t>(std::max(1, width));
  EXPECT_EQ(bytes.substr(4 + w), std::string(sizeof words - 4 - w, '#'));
  return shown(bytes.substr(4, w));
}

struct Case {
  double value;
  int32_t width;
  int32_t decimals;
  double threshold;
  const char* field;
};

// Decimal point '.', the block library's rounding limit.
const Case kCases[] = {
    {12345.678, 8, 2, 0, "12345.68"},
    {-12345.678, 8, 2, 0, "-12345.7"},
    {123456.78, 8, 2, 0, "123456.8"},
    {1234567.8, 8, 2, 0, "_1234568"},
    {12345678.9, 8, 2, 0, "12345679"},
    {123456789, 8, 2, 0, "1.23E+08"},
    {1.5e9, 10, 2, 0, "1500000000"},
    {-1.5e9, 10, 2, 0, "-1.500E+09"},
    {1e9, 9, 0, 0, "1.000E+09"},
    // Either side of the largest whole chunk of nine digits.
    {999999998.4, 10, 0, 0, "_999999998"},
    {999999998.6, 10, 0, 0, "_999999999"},
    {999999999.4, 10, 0, 0, "_999999999"},
    {999999999.5, 10, 0, 0, "1000000000"},
    {-999999999.5, 11, 0, 0, "-1000000000"},
    {1e9, 6, 0, 0, "1.E+09"},
    {1e100, 10, 2, 0, "_1.000+100"},
    {-1e-100, 11, 2, 1, "-1.0000-100"},
    {1234.5, 3, 0, 0, "***"},
    {99.996, 5, 2, 0, "100.0"},
    {3.14159, 6, 3, 0, "_3.142"},
    {12, 6, 1, 0, "__12.0"},
    {0.5, 4, 2, 0, "_.50"},
    {0.005, 8, 2, 0, "_____.01"},
    {0.004, 8, 2, 0, "_____.00"},
    {-0.004, 8, 2, 0, "_____.00"},
    {0, 8, 2, 0, "_____.00"},
    {-0.0, 8, 2, 0, "_____.00"},
    {0, 8, 0, 0, "_______0"},
    {0, 3, 2, 0, ".00"},
    {2.5, 1, 0, 0, "3"},
    {0.4, 1, 0, 0, "0"},
    {-0.6, 1, 0, 0, "*"},
    {7, 0, 0, 0, "7"},    // a width of 0 or less is one position
    {7, -3, 2, 0, "7"},
    {7.25, 6, -2, 0, "_____7"},  // negative decimals count as 0
    {-7, 2, 0, 0, "-7"},
    {kInf, 8, 2, 0, "_____INF"},
    {-kInf, 8, 2, 0, "____-INF"},
    {-kInf, 4, 0, 0, "-INF"},
    {kInf, 3, 0, 0, "***"},
    {kNaN, 8, 2, 0, "_____Nan"},
    {-kNaN, 3, 0, 0, "Nan"},
    {kNaN, 2, 0, 0, "**"},
    {-DBL_MAX, 8, 2, 0, "_____.__"},  // the system-missing value
    {-DBL_MAX, 8, 0, 0, "_______."},
    {-DBL_MAX, 1, 0, 0, "."},
    {DBL_MAX, 12, 0, 0, "_1.79769+308"},
    {std::nextafter(-DBL_MAX, 0.0), 12, 0, 0, "-1.79769+308"},
    {5e-324, 12, 2, 1e-300, "_4.94066-324"},
    // E notation by the threshold, and where the field is too narrow for it.
    {0.001234, 10, 2, 0.01, "_1.234E-03"},
    {-0.001234, 10, 2, 0.01, "-1.234E-03"},
    {0.001234, 6, 2, 0.01, "1.E-03"},
    {0.001234, 5, 2, 0.01, "__.00"},
    {-0.001234, 6, 2, 0.01, "___.00"},
    {0.5, 10, 2, 0.01, "_______.50"},
    {0.0, 10, 2, 0.01, "_______.00"},
    // Rounding carries into a new digit of the mantissa.
    {9.9996e5, 9, 0, 1e9, "1.000E+06"},
    {9.9996e-5, 9, 0, 1, "1.000E-04"},
    // The mantissa takes at most 15 decimals; digits beyond the rounding
    // limit (1e15) are zeros, in E notation as in fixed notation.
    {1.0 / 3.0, 24, 0, 1, "___3.333333333333330E-01"},
    {123456789012345678.0, 20, 0, 0, "__123456789012346000"},
    {0.125, 6, 4, 0, "_.1250"},
};

TEST(NumberEncoder, FormsAndDecisions) {
  for (const Case& c : kCases) {
    EXPECT_EQ(encdcc(c.value, c.width, c.decimals, c.threshold), c.field)
        << c.value << " in " << c.width << "." << c.decimals << " threshold " << c.threshold;
  }
}

// ENCDCN makes the same decisions on a numeric array; only the spelling of
// not-a-number differs.
TEST(NumberEncoder, NumericArrayTwinAgreesButSpellsNaN) {
  for (const Case& c : kCases) {
    if (c.width > 20 || std::isnan(c.value)) continue;
    EXPECT_EQ(encdcn(c.value, c.width, c.decimals, c.threshold), c.field) << c.value;
  }
  EXPECT_EQ(encdcn(kNaN, 8, 2), "_____NaN");
  EXPECT_EQ(encdcc(kNaN, 8, 2), "_____Nan");
  EXPECT_EQ(encdcn(kNaN, 2, 0), "**");
}

// Every not-a-number pattern, quiet or signalling, of either sign, is one.
TEST(NumberEncoder, EveryNotANumberPattern) {
  for (uint64_t bits : {0x7FF8000000000000ull, 0x7FF0000000000001ull, 0xFFF8000000000000ull,
                        0xFFF0000000000001ull, 0xFFFFFFFFFFFFFFFFull}) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    EXPECT_EQ(encdcc(value, 6, 2), "___Nan") << std::hex << bits;
  }
}

TEST(LocaleBlock, StartsWithThePointTriple) {
  EXPECT_EQ(CMNLOC.DECPT, '.');
  EXPECT_EQ(CMNLOC.GROUP, ',');
  EXPECT_EQ(CMNLOC.LISTSP, ',');
}

// SET DECIMAL=COMMA: the locale triple and the decimal character together.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = CMNLOC;
    saved_mark_ = CMASYS.DECCHR[0];
    CMNLOC = {',', '.', ';'};
    CMASYS.DECCHR[0] = ',';
  }
  void TearDown() override {
    CMNLOC = saved_;
    CMASYS.DECCHR[0] = saved_mark_;
  }

 private:
  zevo::blocks::CmnLoc saved_{};
  char saved_mark_ = '.';
};

TEST_F(CommaLocale, EveryPointBecomesAComma) {
  const Case cases[] = {
      {12345.678, 8, 2, 0, "12345,68"},
      {123456789, 8, 2, 0, "1,23E+08"},
      {0.005, 8, 2, 0, "_____,01"},
      {0, 3, 2, 0, ",00"},
      {1e100, 10, 2, 0, "_1,000+100"},
      {0.001234, 10, 2, 0.01, "_1,234E-03"},
      {-DBL_MAX, 8, 2, 0, "_____,__"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encdcc(c.value, c.width, c.decimals, c.threshold), c.field) << c.value;
  }
}

// The wrappers: ENCDOC and ENCDON are the encoders; ENCDRN takes singles and
// shows the single system-missing value as system-missing.
TEST(NumberEncoder, Wrappers) {
  double value = -12345.678;
  const double threshold = 0.0;
  const int32_t width = 8, decimals = 2, start = 1, length = 8;
  std::string text(8, '#');
  ENCDOC(&value, text.data(), &length, &start, &width, &decimals, &threshold);
  EXPECT_EQ(text, "-12345.7");
  EXPECT_EQ(value, -12345.678);

  int32_t words[2];
  ENCDON(&value, words, &length, &start, &width, &decimals, &threshold);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(words), 8), "-12345.7");

  const struct {
    float value;
    const char* field;
  } singles[] = {{2.5f, "____2.50"}, {-FLT_MAX, "_____.__"}, {1e30f, "1.00E+30"}};
  for (const auto& s : singles) {
    const float small = 0.0f;
    ENCDRN(&s.value, words, &length, &start, &width, &decimals, &small);
    EXPECT_EQ(shown(std::string(reinterpret_cast<const char*>(words), 8)), s.field) << s.value;
  }
}

TEST(NumberEncoder, SpecialTextWriters) {
  const int32_t length = 6, start = 2;
  const struct {
    double value;
    int32_t width;
    const char* inf;
    const char* nan_c;
    const char* nan_n;
  } cases[] = {
      {kInf, 5, "#__INF", "#__Nan", "#__NaN"},
      {-kInf, 4, "#-INF#", "#_Nan#", "#_NaN#"},
      {kInf, 3, "#***##", "#Nan##", "#NaN##"},
      {-kInf, 0, "#*####", "#*####", "#*####"},
  };
  for (const auto& c : cases) {
    std::string text(6, '#');
    OBOINF(&c.value, text.data(), &length, &start, &c.width);
    EXPECT_EQ(shown(text), c.inf) << c.width;
    text.assign(6, '#');
    OBONAC(&c.value, text.data(), &length, &start, &c.width);
    EXPECT_EQ(shown(text), c.nan_c) << c.width;
    int32_t words[2];
    std::memset(words, '#', sizeof words);
    OBONAN(&c.value, words, &length, &start, &c.width);
    EXPECT_EQ(shown(std::string(reinterpret_cast<const char*>(words), 6)), c.nan_n);
    std::memset(words, '#', sizeof words);
    OBOINN(&c.value, words, &length, &start, &c.width);
    EXPECT_EQ(shown(std::string(reinterpret_cast<const char*>(words), 6)), c.inf);
  }
}

// A field that does not lie within the caller's text is not written at all.
TEST(NumberEncoder, FieldOutsideTheTextWritesNothing) {
  const double value = 12.5, threshold = 0.0;
  const int32_t decimals = 1;
  const struct {
    int32_t length, start, width;
  } cases[] = {{8, 0, 4}, {8, -5, 4}, {8, 6, 4}, {8, 9, 0}, {0, 1, 1},
               {8, 1, 2147483647}, {8, 2147483647, 2}, {8, -2147483647 - 1, 4}};
  for (const auto& c : cases) {
    std::string text(8, '#');
    ENCDCC(&value, text.data(), &c.length, &c.start, &c.width, &decimals, &threshold);
    EXPECT_EQ(text, "########") << c.start << " " << c.width;
  }
}

// Wide fields: the number sits in the last 255 positions, blanks before it.
TEST(NumberEncoder, WideFieldsStayExact) {
  const struct {
    double value;
    int32_t decimals;
    std::string tail;
  } cases[] = {
      {1.0, 400, "1." + std::string(253, '0')},
      {0.1, 400, "." + std::string(1, '1') + std::string(253, '0')},
      {-1e300, 400, "-1.000000000000000+300"},
      {42.0, 0, "42"},
  };
  for (int32_t width : {255, 256, 300, 1000}) {
    for (const auto& c : cases) {
      std::string text(static_cast<std::size_t>(width), '#');
      const int32_t start = 1, length = width;
      const double threshold = 0.0;
      ENCDCC(&c.value, text.data(), &length, &start, &width, &c.decimals, &threshold);
      EXPECT_EQ(text, std::string(text.size() - c.tail.size(), ' ') + c.tail)
          << c.value << " in " << width;
    }
  }
}

}  // namespace
