// OBOCV through the exported interface: the numeric, currency, digit,
// zoned, binary, packed, hexadecimal and text writers, the special values
// in each family, fields too narrow for the value, and the limits of the
// caller's buffer.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/casepass/conversion_test_support.h"
#include "zevo/conversion.h"

namespace zevo::casepass {
namespace {

using namespace conversion_testing;

// Checks the output writers byte for byte, mostly through tables whose rows give type, width,
// decimals, value, expected field and expected status, all handed to expect_cases. Tests that need
// text input, or a buffer length that differs from the width, call OBOCV directly. The settings
// test changes the shared blocks CMNLOC and CMASYS and has to put them back, because the other
// tables expect a point as decimal character and missing mark. The last test feeds written fields
// to OBICV to show that both directions agree.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  // Appending byte by byte keeps zero bytes, at which a string built from a literal would end.
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

// E spends seven columns on sign, digit, point and exponent, and the rest become decimals: width
// 10 gives three, width 8 one. Width 6 gives up the sign column, so 5 still fits but -1 turns to
// asterisks. PCT drops its percent sign before it gives up: 123 fills width 3, and only width 2 is
// starred.
TEST(OutputConversion, FixedExponentAndPercent) {
  expect_cases({
      {F, 8, 2, 1234.567, " 1234.57", 0},  {F, 8, 2, -1.5, "   -1.50", 0},
      {F, 3, 0, 12345, "***", 0},          {F, 8, 2, kMissing, "     .  ", 0},
      {E, 10, 0, 0, " 0.000E+00", 0},      {E, 7, 0, 0, " 0.E+00", 0},
      {E, 10, 0, 1, " 1.000E+00", 0},      {E, 10, 0, -1234.5, "-1.235E+03", 0},
      {E, 8, 0, 1234.5, " 1.2E+03", 0},    {E, 7, 0, 5, " 5.E+00", 0},
      {E, 6, 0, 5, "5.E+00", 0},           {E, 6, 0, -1, "******", 0},
      {E, 5, 0, 1, "*****", 0},            {E, 5, 0, 0, "*****", 0},
      {E, 10, 0, kMissing, "  .       ", 0}, {E, 10, 0, kInf, "       INF", 0},
      {E, 10, 0, -kInf, "      -INF", 0}, {E, 10, 0, kNan, "       NaN", 0},
      {E, 3, 0, kMissing, ".  ", 0},
      {PCT, 6, 1, 12.5, " 12.5%", 0},      {PCT, 4, 0, 5, "  5%", 0},
      {PCT, 3, 0, 123, "123", 0},          {PCT, 2, 0, 123, "**", 0},
      {PCT, 6, 1, kMissing, "   .  ", 0},  {PCT, 1, 0, 7, "7", 0},
  });
}

// Separators are sacrificed before digits: 123456 is "123,456" in seven columns, "123456" in six
// and asterisks in five. Rounding comes before grouping, so 999.5 gains a separator as "1,000". A
// negative value that rounds to zero keeps its sign, as "-.00".
TEST(OutputConversion, GroupedCurrencyForms) {
  expect_cases({
      {COMMA, 9, 2, 1234.567, " 1,234.57", 0},   {DOT, 9, 2, 1234.567, " 1.234,57", 0},
      {DOLLAR, 10, 2, -1234.5, "-$1,234.50", 0}, {DOLLAR, 10, 2, 5, "     $5.00", 0},
      {DOLLAR, 10, 2, -5, "    -$5.00", 0},    {COMMA, 5, 2, -0.001, " -.00", 0},
      {COMMA, 5, 2, 0.5, "  .50", 0},            {COMMA, 3, 0, 0, "  0", 0},
      {COMMA, 9, 0, 1234567, "1,234,567", 0},    {COMMA, 12, 0, -1234567, "  -1,234,567", 0},
      {COMMA, 10, 0, 999.5, "     1,000", 0},    {COMMA, 7, 0, 123456, "123,456", 0},
      {COMMA, 6, 0, 123456, "123456", 0},        {COMMA, 5, 0, 123456, "*****", 0},
      {DOLLAR, 7, 0, 123456, "$123456", 0},      {DOLLAR, 8, 0, 123456, "$123,456", 0},
      {DOT, 6, 1, 1234.5, "1234,5", 0},          {COMMA, 9, 2, kMissing, "      .  ", 0},
      {DOLLAR, 9, 2, kInf, "      INF", 0},      {DOT, 9, 2, kNan, "      NaN", 0},
      {CCA, 9, 2, -1234.5, "-1,234.50", 0},
  });
}

// Decimals are implied, not shown: 1.234 as N5.2 is scaled to 123 and padded to "00123". Z folds a
// minus sign into the last digit, so -123 ends in L for 3 and -10 ends in } for 0. N has no sign,
// so a negative value gives the missing mark and 1128.
TEST(OutputConversion, DigitsAndZonedDecimal) {
  expect_cases({
      {N, 4, 0, 12.6, "0013", 0},       {N, 4, 0, 0.3, "0000", 0},
      {N, 2, 0, 123, "**", 0},          {N, 4, 0, -1, "   .", 1128},
      {N, 5, 2, 1.234, "00123", 0},     {N, 4, 0, kMissing, "   .", 0},
      {N, 4, 0, 1e300, "****", 0},      {N, 2, 200, 1e300, "**", 0},
      {N, 1, 0, 9.4, "9", 0},
      {Z, 3, 0, 123, "123", 0},         {Z, 3, 0, -123, "12L", 0},
      {Z, 3, 1, -1.23, "01K", 0},       {Z, 3, 0, 0, "000", 0},
      {Z, 2, 0, 123, "**", 0},          {Z, 4, 0, -10, "001}", 0},
      {Z, 3, 0, kMissing, "  .", 0},    {Z, 3, 0, kInf, "***", 0},
  });
}

TEST(OutputConversion, BinaryAndPackedBytes) {
  // The range is tested after rounding: 255.4 fits one PIB byte as 255, while 255.5 becomes 256
  // and fails with 1125. Integers are stored low byte first, so 258 is 2, 1. A failed field is
  // zero; for P that still includes the sign half-byte F. PK has no sign, so its two bytes hold
  // four digits where P holds three.
  expect_cases({
      {IB, 2, 0, -1, bytes({0xFF, 0xFF}), 0},   {IB, 1, 0, -128, bytes({0x80}), 0},
      {IB, 1, 0, 128, bytes({0}), 1125},        {IB, 2, 1, 12.34, bytes({0x7B, 0}), 0},
      {IB, 1, 0, -129, bytes({0}), 1125},       {IB, 2, 0, 258, bytes({2, 1}), 0},
      {IB, 2, 0, kMissing, bytes({0, 0}), 1121}, {IB, 2, 0, kInf, bytes({0, 0}), 1149},
      {IB, 2, 0, kNan, bytes({0, 0}), 1154},    {IB, 4, 0, 1e300, bytes({0, 0, 0, 0}), 1125},
      {PIB, 1, 0, 255.4, bytes({0xFF}), 0},     {PIB, 1, 0, 255.5, bytes({0}), 1125},
      {PIB, 1, 0, -1, bytes({0}), 1120},        {PIB, 2, 0, kMissing, bytes({0, 0}), 1121},
      {PIB, 2, 300, 1, bytes({0, 0}), 1125},     {IB, 2, 400, 1, bytes({0, 0}), 1125},
      {P, 3, 2, -123.45, bytes({0x12, 0x34, 0x5D}), 0}, {P, 2, 0, 1000, bytes({0, 0x0F}), 1123},
      {P, 2, 0, 123, bytes({0x12, 0x3F}), 0},   {P, 1, 0, 0, bytes({0x0F}), 0},
      {P, 2, 0, kMissing, bytes({0, 0x0F}), 1124}, {P, 2, 0, kNan, bytes({0, 0x0F}), 1155},
      {P, 2, 0, -kInf, bytes({0, 0x0F}), 1156},
      {PK, 2, 0, 123, bytes({0x01, 0x23}), 0},  {PK, 2, 0, 1234, bytes({0x12, 0x34}), 0},
      {PK, 3, 0, 12, bytes({0, 0, 0x12}), 0},   {PK, 2, 0, 0, bytes({0, 0}), 0},
      {PK, 1, 0, 123, bytes({0}), 1123},        {PK, 2, 0, -1, bytes({0, 0}), 1122},
      {PK, 2, 0, kMissing, bytes({0, 0}), 1124}, {PK, 2, 1, 12.34, bytes({0x01, 0x23}), 0},
  });
  // So many decimals and digits that the scaling overflows on both sides:
  // too many digits, never a digit of no number.
  std::string wide(199, '\0');
  wide.push_back(0x0F);
  // 200 packed bytes hold 399 digits, so both 1e300 times 10^255 and the limit 10^399 exceed a
  // double. The status must still be 1123, not the 1155 or 1156 that a NaN or an infinite input
  // gives.
  expect_cases({{P, 200, 255, 1e300, wide, 1123}});
}

TEST(OutputConversion, HexadecimalAndRealBinary) {
  std::string one_double(8, '\0');
  const double one = 1.0;
  // Copies the machine's own representation of 1.0, which an RB field of width 8 must match
  // exactly.
  std::memcpy(one_double.data(), &one, 8);
  // PIBHEX rounds first, so 4095.5 is 4096, or "1000". RBHEX shows two digits a byte: 16 give the
  // double, 8 the single-precision form, 4 its leading half, and an odd last column stays blank.
  // RB writes a missing value or NaN as negative zero, only the sign bit set.
  expect_cases({
      {PIBHEX, 4, 0, 255, "00FF", 0},      {PIBHEX, 2, 0, 256, "**", 0},
      {PIBHEX, 4, 0, -1, "****", 1134},    {PIBHEX, 4, 0, 4095.5, "1000", 0},
      {PIBHEX, 4, 0, kMissing, "   .", 0}, {PIBHEX, 4, 0, 1e300, "****", 0},
      {RBHEX, 16, 0, 1.0, "3FF0000000000000", 0}, {RBHEX, 8, 0, 1.0, "3F800000", 0},
      {RBHEX, 4, 0, 1.0, "3F80", 0},       {RBHEX, 1, 0, 1.0, " ", 0},
      {RBHEX, 3, 0, 1.0, "3F ", 0},        {RBHEX, 18, 0, 1.0, "3FF000000000000000", 0},
      {RBHEX, 8, 0, kMissing, "       .", 0},
      {RB, 8, 0, 1.0, one_double, 0},      {RB, 8, 0, kMissing, bytes({0, 0, 0, 0, 0, 0, 0, 0x80}), 0},
      {RB, 4, 0, 1.5, bytes({0, 0, 0xC0, 0x3F}), 0}, {RB, 2, 0, 1.5, bytes({0xC0, 0x3F}), 0},
      {RB, 4, 0, kNan, bytes({0, 0, 0, 0x80}), 0},
  });
}

TEST(OutputConversion, TextAndHexadecimalText) {
  char value[16] = "AB";
  std::int32_t ierr = -1;
  struct TextCase {
    std::int32_t type, width;
    std::string text;
  } cases[] = {{AHEX, 4, "4142"}, {AHEX, 3, "414"}, {A, 2, "AB"}, {A, 1, "A"}};
  for (const TextCase& c : cases) {
    std::string out(static_cast<std::size_t>(c.width), '~');
    std::int32_t type = c.type, width = c.width, decimals = 0;
    // The value parameter is a double pointer for every type, so text goes in by its address. AHEX
    // of width 3 needs two bytes, the second only for its first digit.
    OBOCV(reinterpret_cast<const double*>(value), &type, &width, &decimals, out.data(), c.width, &ierr);
    EXPECT_EQ(out, c.text) << c.type << " " << c.width;
    EXPECT_EQ(ierr, 0);
  }
}

TEST(OutputConversion, TheMarkAndTheDecimalCharacterFollowTheirSettings) {
  // Both blocks are global to the process, so their old contents are kept for the end of the test.
  const blocks::CmnLoc saved = CMNLOC;
  const char saved_mark = CMASYS.DECCHR[0];
  CMNLOC = {',', '.', ';'};
  CMASYS.DECCHR[0] = ',';
  expect_cases({
      {COMMA, 9, 2, 1234.567, " 1,234.57", 0},  // COMMA keeps its own characters
      {DOT, 9, 2, 1234.567, " 1.234,57", 0},
      {E, 10, 0, 0, " 0,000E+00", 0},
      {COMMA, 9, 2, kMissing, "      ,  ", 0},
  });
  CMASYS.DECCHR[0] = ' ';  // as under WRITE
  expect_cases({{COMMA, 9, 2, kMissing, std::string(9, ' '), 0}, {N, 3, 0, kMissing, "   ", 0}});
  CMNLOC = saved;
  CMASYS.DECCHR[0] = saved_mark;
}

TEST(OutputConversion, FormatsWithoutOutputAndBadWidthsLeaveTheTextAlone) {
  for (std::int32_t type : std::initializer_list<std::int32_t>{T, X, CB, UPIB, 0, 40, -3}) {
    const Written w = obocv(1, type, 4);
    EXPECT_EQ(w.text, "~~~~") << type;
    EXPECT_EQ(w.ierr, 1105) << type;
  }
  // A width below 1 leaves no column to write and counts as success, unlike a type without a
  // writer.
  for (std::int32_t width : {0, -5}) {
    const Written w = obocv(1, F, width);
    EXPECT_EQ(w.ierr, 0) << width;
  }
  // A width beyond the caller's text, or beyond 255, is refused.
  std::string text(8, '~');
  double value = 1;
  std::int32_t type = F, width = 9, decimals = 0, ierr = -1;
  OBOCV(&value, &type, &width, &decimals, text.data(), 8, &ierr);
  EXPECT_EQ(ierr, 1005);
  EXPECT_EQ(text, std::string(8, '~'));
  std::string wide(300, '~');
  // The buffer has room for 256 columns, so only the limit of 255 can cause this refusal.
  width = 256;
  OBOCV(&value, &type, &width, &decimals, wide.data(), 300, &ierr);
  EXPECT_EQ(ierr, 1005);
  EXPECT_EQ(wide, std::string(300, '~'));
}

// Every number written in a numeric format and read back with the input
// format of the same type gives the value again, to the decimals shown.
TEST(OutputConversion, NumbersReadBackAsWritten) {
  struct RoundTrip {
    std::int32_t type, width, decimals;
  } formats[] = {{F, 12, 3},  {COMMA, 14, 2}, {DOT, 14, 2}, {DOLLAR, 15, 2}, {PCT, 10, 1},
                 {N, 8, 2},   {Z, 9, 2},      {IB, 4, 2},   {PIB, 4, 0},      {P, 6, 3},
                 {PK, 6, 2},  {PIBHEX, 8, 0}, {RB, 8, 0},   {RBHEX, 16, 0},   {E, 14, 0}};
  // No value is negative, since N, PIB, PK and PIBHEX report an error for those. The largest,
  // 123456.78, becomes 12345678 and exactly fills N8.2; a larger one would fail the status check.
  const double values[] = {0, 1, 12.5, 999.99, 4321.25, 65535, 123456.78};
  for (const RoundTrip& f : formats) {
    for (double v : values) {
      const Written w = obocv(v, f.type, f.width, f.decimals);
      ASSERT_EQ(w.ierr, 0) << f.type << " " << v;
      std::int32_t type = f.type, width = f.width;
      // The digits of N, Z, the binary and packed forms carry implied decimals.
      std::int32_t decimals = f.decimals;
      double back = 0;
      std::int32_t ierr = -1;
      OBICV(w.text.data(), &type, &width, &decimals, &back, &ierr);
      EXPECT_EQ(ierr, 0) << f.type << " " << v << " '" << w.text << "'";
      // The tolerance is half a unit of the last decimal kept: 0.05 for PCT10.1, which turns
      // 999.99 into 1000.0. E14 keeps seven decimals of the mantissa, so its error grows with the
      // value and the bound is relative; zero must come back exactly.
      const double step = f.type == E ? v * 1e-7 : f.type == PIBHEX || f.type == PIB ? 0.5 : 0.5 * std::pow(10.0, -f.decimals);
      // The small extra factor admits ties such as 12.5 in PIB, which lands a full 0.5 away, and
      // floating-point noise in the subtraction.
      EXPECT_NEAR(back, v, step * (1 + 1e-9)) << f.type << " " << v << " '" << w.text << "'";
    }
  }
}

}  // namespace
}  // namespace zevo::casepass
