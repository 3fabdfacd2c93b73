// OBICV and OBIF through the exported interface: the numeric reader's
// grammar and scaling, the binary, packed, zoned and text readers, and the
// limits of the caller's buffers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/numeric_field_reader.h"
#include "zevo/conversion.h"

namespace zevo::casepass {
namespace {

// The enumerators are unscoped and fixed to 32 bits, so they stand bare in the case tables and
// convert without a cast to the type argument the exported calls take by address.
enum : std::int32_t {
  A = 1, AHEX = 2, COMMA = 3, DOLLAR = 4, F = 5, IB = 6, PIBHEX = 7, P = 8, PIB = 9, PK = 10,
  RB = 11, RBHEX = 12, T = 13, X = 14, Z = 15, N = 16, E = 17, CB = 18, UPIB = 19, DATE = 20,
  TIME = 21, WKYR = 30, PCT = 31, DOT = 32, CCA = 33
};

// Expected both for refused fields and for blank ones read through OBICV, so the status has to be
// checked as well: a blank gives this value with 0, a bad character gives it with an error number.
const double kMissing = -DBL_MAX;

struct Result {
  double value;
  std::int32_t ierr;
};

// The width is the string's length, so zero bytes inside a binary field count. The result buffer
// is one double: text types, which can fill several cells, must go through the TextFields fixture
// instead. Starting ierr at -1 exposes a call that stores no status.
Result obicv(const std::string& field, std::int32_t type, std::int32_t decimals = 0) {
  std::int32_t width = static_cast<std::int32_t>(field.size());
  double value = 0.0;
  std::int32_t ierr = -1;
  OBICV(field.data(), &type, &width, &decimals, &value, &ierr);
  return {value, ierr};
}

// Bytes are appended one at a time because a string made from a plain literal would end at the
// first zero byte, and fields such as 7B 00 need it.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

// Gives the bytes in the host's memory order; the real binary cases count on that being least
// significant byte first.
template <typename T>
std::string bytes_of(T x) {
  std::string s(sizeof x, '\0');
  std::memcpy(s.data(), &x, sizeof x);
  return s;
}

struct Case {
  std::int32_t type;
  std::string field;
  std::int32_t decimals;
  double value;
  std::int32_t ierr;
};

// EXPECT_DOUBLE_EQ accepts a difference of a few ulps and takes -0 as equal to +0, so the sign of
// zero needs its own check. Failures do not stop the loop, and the message names the type and
// field.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Result r = obicv(c.field, c.type, c.decimals);
    EXPECT_EQ(r.ierr, c.ierr) << "type " << c.type << " field '" << c.field << "'";
    EXPECT_DOUBLE_EQ(r.value, c.value) << "type " << c.type << " field '" << c.field << "'";
  }
}

// Implied decimals apply when the field has neither a point nor an exponent: "12345" with 2 gives
// 123.45, but "15E2 " with 2 stays 1500. A sign after the digits opens an exponent without a
// letter, so "5-3" is 5 times 10^-3, or 0.005. Blanks may follow a leading sign.
TEST(NumericField, GrammarAndImpliedDecimals) {
  expect_cases({
      {F, "12345", 2, 123.45, 0},      {F, "  1.5", 2, 1.5, 0},
      {F, "15E2 ", 2, 1500, 0},        {F, "1,234.5 ", 1, kMissing, 1102},
      {COMMA, "1,234.5 ", 1, 1234.5, 0}, {DOT, "1.234,5 ", 1, 1234.5, 0},
      {DOLLAR, "$1,234.50", 0, 1234.5, 0}, {F, "$5", 0, kMissing, 1102},
      {PCT, "12.5%", 0, 12.5, 0},      {F, "12.5%", 0, kMissing, 1102},
      {PCT, "5% ", 0, 5, 0},           {PCT, "5 %", 0, kMissing, 1102},
      {PCT, "5%%", 0, kMissing, 1102}, {PCT, "5%x", 0, kMissing, 1114},
      {F, "- 5", 0, -5, 0},            {F, " 5 -", 0, kMissing, 1114},
      {F, "5-3", 0, 0.005, 0},         {F, "1.5-3", 0, 0.0015, 0},
      {E, "1.5E-3", 0, 0.0015, 0},     {E, "2.5D+2", 0, 250, 0},
      {E, "1e 5", 0, 1e5, 0},          {E, "1E- 2", 0, 0.01, 0},
      {E, "1E", 0, kMissing, 1102},    {F, "1.2.3", 0, kMissing, 1102},
      {F, "+12", 0, 12, 0},            {F, "-12", 0, -12, 0},
      {F, "0012", 0, 12, 0},           {F, "7", 3, 0.007, 0},
      {F, "123456789", 0, 123456789, 0}, {F, "1234567890", 0, 1234567890, 0},
      {F, "12345678901234567890", 0, 12345678901234567890.0, 0},
      {F, ".25", 0, 0.25, 0},          {F, "1.5", 3, 1.5, 0},  // a point cancels the decimals
  });
}

// 1111 is expected when the type's own decimal character appears without a digit, 1102 otherwise.
// Hence a lone comma gives 1111 under DOT, where it is the decimal character, and 1102 under
// COMMA, where it groups digits.
TEST(NumericField, FieldsWithoutADigit) {
  expect_cases({
      {F, ".", 0, kMissing, 1111},     {F, "-", 0, kMissing, 1102},
      {DOLLAR, "$", 0, kMissing, 1102}, {DOLLAR, "$.", 0, kMissing, 1111},
      {F, "-.", 0, kMissing, 1111},    {COMMA, ",", 0, kMissing, 1102},
      {DOT, ",", 0, kMissing, 1111},   {F, "x", 0, kMissing, 1102},
      {F, "\xE9", 0, kMissing, 1102},
  });
}

// An exponent of three digits that leaves the range gives 1133, while a fourth digit is a syntax
// error, 1102. 1E-320 could be held as a subnormal double but is still expected to be refused. A
// zero mantissa stays zero whatever the exponent.
TEST(NumericField, RangeOfADouble) {
  expect_cases({
      {F, "1E999", 0, kMissing, 1133}, {F, "1E1000", 0, kMissing, 1102},
      {F, "1E-999", 0, kMissing, 1133}, {F, "1E-320", 0, kMissing, 1133},
      {F, "-1E400", 0, kMissing, 1133}, {F, "1E-300", 0, 1e-300, 0},
      {F, "1.5E300", 0, 1.5e300, 0},   {F, "1E20", 0, 1e20, 0},
      {F, "0E999", 0, 0, 0},
  });
  // Beyond 10^308 the logarithm path serves, to a few ulps.
  const Result big = obicv("1E308", F);
  EXPECT_EQ(big.ierr, 0);
  // Dividing first makes the tolerance relative; neighbouring doubles near 1e308 lie far more than
  // 1e-13 apart.
  EXPECT_NEAR(big.value / 1e308, 1.0, 1e-13);
}

TEST(NumericField, BlankFieldsAndMinusZero) {
  expect_cases({{F, "     ", 0, kMissing, 0}, {F, "", 0, kMissing, 0}, {COMMA, " ", 2, kMissing, 0}});
  // -0.0 compares equal to 0.0, so the value check alone would let a negative zero through;
  // signbit tells them apart.
  for (const char* field : {"-0", "-0.000", "-0E5", " - 0"}) {
    const Result r = obicv(field, F);
    EXPECT_EQ(r.ierr, 0) << field;
    EXPECT_EQ(r.value, 0.0) << field;
    EXPECT_FALSE(std::signbit(r.value)) << field << " must be +0";
  }
  // Calls OBICV directly because the helper takes its width from the string and cannot pass a
  // negative one. The value starts at 1.0 to show that missing is really stored.
  std::int32_t type = F, width = -3, decimals = 0, ierr = -1;
  double value = 1.0;
  OBICV("", &type, &width, &decimals, &value, &ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(value, kMissing) << "a negative width reads as an empty field";
}

// OBIF takes the type last. The values are compared as bytes, so even a differing sign of zero
// between the two entry points fails.
TEST(NumericField, ObifAgreesWithObicvForEachType) {
  for (std::int32_t type : {F, COMMA, DOLLAR, E, PCT, DOT})
    for (const std::string field : {"12345", "1,234.5", "1.234,5", "$7", "3%", "-0", " ", "1E999"}) {
      std::int32_t width = static_cast<std::int32_t>(field.size()), decimals = 2, ierr = -1;
      double value = 0;
      OBIF(field.data(), &width, &decimals, &value, &ierr, &type);
      const Result r = obicv(field, type, 2);
      EXPECT_EQ(ierr, r.ierr) << type << " '" << field << "'";
      EXPECT_EQ(std::memcmp(&value, &r.value, 8), 0) << type << " '" << field << "'";
    }
}

TEST(NumericField, DecimalCommaAndBlanksSetting) {
  // The settings go straight to read_numeric_field, since OBICV has no argument for them. Blanks
  // are set to 0.0 so that a blank field can be told from a missing result. The decimal comma
  // changes F, E and PCT; COMMA and DOT keep their own separators.
  const ReaderSettings comma{kMissing, 0.0, ','};
  struct Setting {
    std::int32_t type;
    const char* field;
    double value;
    std::int32_t error;
  };
  const Setting cases[] = {
      {F, "3,5", 3.5, 0},          {F, "3.5", kMissing, 1102},  {F, ",", kMissing, 1111},
      {F, ".", kMissing, 1102},    {E, "2,5E1", 25, 0},          {PCT, "1,5%", 1.5, 0},
      {COMMA, "1,234.5", 1234.5, 0}, {DOT, "1.234,5", 1234.5, 0}, {F, "   ", 0.0, 0},
  };
  for (const Setting& c : cases) {
    const FieldValue v = read_numeric_field(c.field, c.type, 0, comma);
    EXPECT_EQ(v.error, c.error) << c.type << " '" << c.field << "'";
    EXPECT_EQ(v.value, c.value) << c.type << " '" << c.field << "'";
  }
}

TEST(BinaryFields, IntegersPackedZonedAndDigits) {
  // IB FF FF sums the complemented bytes to 0 and gives -(0 + 1) = -1. P 12 35 has no sign nibble,
  // so the 5 is kept as a digit: 1235 with status 1106. In Z, "L" is at index 23 of the zoned
  // characters: 23 % 10 is the digit 3, and an index of 20 or more makes the number negative, so
  // "12L" is -123. PIBHEX ignores the decimals.
  expect_cases({
      {IB, bytes({0xFF, 0xFF}), 0, -1, 0},          {IB, bytes({0x7B, 0x00}), 1, 12.3, 0},
      {IB, bytes({0x80}), 0, -128, 0},              {IB, bytes({0x7F}), 0, 127, 0},
      {IB, bytes({0, 0, 0, 0x80}), 0, -2147483648.0, 0},
      {PIB, bytes({0xFF}), 0, 255, 0},              {PIB, bytes({0x01, 0x02}), 0, 513, 0},
      {PIB, bytes({0xE8, 0x03}), 2, 10, 0},
      {PIBHEX, "00FF", 0, 255, 0},                  {PIBHEX, "00ff", 3, 255, 0},
      {PIBHEX, "00FG", 0, kMissing, 1101},          {PIBHEX, " 0FF", 0, kMissing, 1101},
      {PIBHEX, "    ", 0, kMissing, 0},
      {P, bytes({0x12, 0x3D}), 0, -123, 0},         {P, bytes({0x12, 0x3C}), 0, 123, 0},
      {P, bytes({0x12, 0x3B}), 0, -123, 0},         {P, bytes({0x12, 0x3F}), 0, 123, 0},
      {P, bytes({0x12, 0x35}), 0, 1235, 1106},      {P, bytes({0x1A, 0x3C}), 0, kMissing, 1103},
      {P, bytes({0x12, 0x34, 0x5D}), 2, -123.45, 0}, {P, bytes({0xA3}), 0, kMissing, 1103},
      {PK, bytes({0x01, 0x23}), 0, 123, 0},         {PK, bytes({0x0F}), 0, kMissing, 1103},
      {PK, bytes({0x12, 0x34}), 1, 123.4, 0},
      {Z, "12C", 0, 123, 0},     {Z, "12L", 0, -123, 0},     {Z, "1.2C", 0, 1.23, 0},
      {Z, "123.", 2, 123, 0},    {Z, "123", 1, 12.3, 0},     {Z, " 12}", 0, -120, 0},
      {Z, "12{", 0, 120, 0},     {Z, "  5  ", 0, 5, 0},      {Z, "12X", 0, kMissing, 1109},
      {Z, ".", 0, kMissing, 1102}, {Z, "1.2.3", 0, kMissing, 1102},
      {Z, "1.2.", 0, kMissing, 1102}, {Z, "1 2", 0, kMissing, 1102},
      {Z, "   ", 0, kMissing, 0},
      {N, "0123", 0, 123, 0},    {N, "1234", 2, 12.34, 0},   {N, "12 3", 0, kMissing, 1102},
      {N, "-1", 0, kMissing, 1102}, {N, "    ", 0, kMissing, 0},
  });
}

TEST(BinaryFields, RealBinaryAsBytesAndHexadecimal) {
  const std::string one_and_half = bytes_of(1.5f);  // 00 00 C0 3F
  // Length picks the precision: up to four bytes are read as a single, more as a double, so 8
  // hexadecimal characters make a single and 16 a double. Negative zero and NaN become missing
  // with status 0, not an error.
  expect_cases({
      {RB, one_and_half, 0, 1.5, 0},
      {RB, one_and_half.substr(2), 0, 1.5, 0},  // the two high-order bytes
      {RB, bytes_of(2.25), 0, 2.25, 0},
      {RB, bytes_of(-0.0), 0, kMissing, 0},
      {RB, bytes_of(std::nan("")), 0, kMissing, 0},
      {RB, bytes_of(-0.0f), 0, kMissing, 0},
      {RBHEX, "3FF0000000000000", 0, 1.0, 0},
      {RBHEX, "3F800000", 0, 1.0, 0},
      {RBHEX, "3ff8000000000000", 0, 1.5, 0},
      {RBHEX, "3FZ00000", 0, kMissing, 1101},
      {RBHEX, "80000000", 0, kMissing, 0},
      {RBHEX, "        ", 0, kMissing, 0},
      {RBHEX, "3FF0000000000000XYZ", 0, 1.0, 0},  // only 16 characters are decoded
  });
  const Result inf = obicv(bytes_of(HUGE_VAL), RB);
  EXPECT_EQ(inf.ierr, 0);
  EXPECT_EQ(inf.value, HUGE_VAL) << "infinities pass";
}

// A real shorter than eight bytes keeps the high-order bytes, the rest zero.
TEST(BinaryFields, ShortRealKeepsTheHighOrderBytes) {
  const double x = -1e300;
  std::uint64_t bits;
  std::memcpy(&bits, &x, 8);
  // Dropping two bytes leaves six, enough for the double path, which puts them at the high end
  // over zeros; the mask below clears the same 16 low bits.
  const Result r = obicv(bytes_of(x).substr(2), RB);
  std::uint64_t got;
  std::memcpy(&got, &r.value, 8);
  EXPECT_EQ(got, bits & ~std::uint64_t{0xFFFF});
}

// The 'x' fill shows exactly which bytes a conversion wrote. Width is passed apart from the field
// so that zero and negative widths can be tried; a conversion that succeeds must fit in the four
// cells.
class TextFields : public ::testing::Test {
 protected:
  // Converts into a four-cell buffer of 'x' and returns its 32 bytes.
  std::string convert(const std::string& field, std::int32_t type, std::int32_t width) {
    std::memset(cells, 'x', sizeof cells);
    std::int32_t decimals = 0;
    ierr = -1;
    OBICV(field.data(), &type, &width, &decimals, cells, &ierr);
    return std::string(reinterpret_cast<const char*>(cells), sizeof cells);
  }
  double cells[4];
  std::int32_t ierr;
};

TEST_F(TextFields, TextIsCopiedAndItsLastCellPadded) {
  EXPECT_EQ(convert("AB", A, 2), "AB      " + std::string(24, 'x'));
  EXPECT_EQ(ierr, 0);
  // Ten characters take (10 + 7) / 8 = 2 cells. Blanking the second before the copy leaves six
  // blanks after "IJ", and the first is wholly overwritten.
  EXPECT_EQ(convert("ABCDEFGHIJ", A, 10), "ABCDEFGHIJ      " + std::string(16, 'x'));
  EXPECT_EQ(convert("", A, 0), std::string(32, 'x')) << "nothing stored";
  EXPECT_EQ(convert("", A, -4), std::string(32, 'x'));
}

TEST_F(TextFields, HexadecimalText) {
  EXPECT_EQ(convert("4142", AHEX, 4), "AB      " + std::string(24, 'x'));
  EXPECT_EQ(convert("41424", AHEX, 5), "AB      " + std::string(24, 'x')) << "odd digit dropped";
  EXPECT_EQ(convert("616263646566676869", AHEX, 18), "abcdefghi       " + std::string(16, 'x'));
  // The bad digit comes after 41 was already stored as "A"; the reader blanks the decoded bytes
  // again, so no partial text remains.
  EXPECT_EQ(convert("41G2", AHEX, 4), std::string(8, ' ') + std::string(24, 'x'));
  EXPECT_EQ(ierr, 1117);
  // One digit makes no whole byte, so the reader returns 0 before touching the value.
  EXPECT_EQ(convert("4", AHEX, 1), std::string(32, 'x'));
  EXPECT_EQ(ierr, 0);
}

TEST_F(TextFields, NoConversionAndOverwideFieldsLeaveTheValueAlone) {
  for (std::int32_t type : std::initializer_list<std::int32_t>{T, X, CB, UPIB, CCA, CCA + 4, 0, 40, -1}) {
    EXPECT_EQ(convert("12", type, 2), std::string(32, 'x')) << type;
    EXPECT_EQ(ierr, 1105) << type;
  }
  const std::string wide(300, '1');
  // The width limit holds for F and IB too, whose values take one cell, so it concerns the field
  // and not the room for the result.
  for (std::int32_t type : {A, AHEX, F, IB}) {
    EXPECT_EQ(convert(wide, type, 300), std::string(32, 'x')) << type;
    EXPECT_EQ(ierr, 1005) << type;
  }
  std::int32_t width = 300, decimals = 0, type = F;
  double value = 7;
  OBIF(wide.data(), &width, &decimals, &value, &ierr, &type);
  EXPECT_EQ(ierr, 1005);
  EXPECT_EQ(value, 7);
}

TEST(TextFields255, TheWidestTextFillsThirtyTwoCells) {
  const std::string field(255, 'q');
  // 255 characters fill (255 + 7) / 8 = 32 cells, 256 bytes with one padding blank; the 33rd cell
  // is a guard against writing past the end.
  std::vector<double> cells(33, 0.0);
  std::int32_t type = A, width = 255, decimals = 0, ierr = -1;
  OBICV(field.data(), &type, &width, &decimals, cells.data(), &ierr);
  const auto* b = reinterpret_cast<const unsigned char*>(cells.data());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 256), field + " ");
  EXPECT_EQ(cells[32], 0.0) << "the cell after the value is not written";
}

}  // namespace
}  // namespace zevo::casepass
