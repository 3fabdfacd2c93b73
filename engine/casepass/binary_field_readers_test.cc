// The column-binary, bit-field and hexadecimal floating-point readers through
// their exported C interface.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "zevo/conversion.h"

namespace {

// One card column's two bytes from its punched rows (12, 11, 0 .. 9).
std::array<unsigned char, 2> column(std::initializer_list<int> rows) {
  // With no rows listed both bytes stay zero, which is an unpunched column.
  std::array<unsigned char, 2> b{};
  for (int row : rows) {
    // Rows 12 and 11 come first, so row 0 is position 3 and row 9 position 12. Row 4 is position 7
    // and becomes bit 32 of the second byte.
    const int position = row == 12 ? 1 : row == 11 ? 2 : row + 3;  // 1..12
    if (position <= 6)
      b[0] |= static_cast<unsigned char>(1 << (6 - position));
    else
      b[1] |= static_cast<unsigned char>(1 << (12 - position));
  }
  return b;
}

TEST(BinaryFieldReaders, CardRowsGiveThePositionOfTheSinglePunch) {
  struct Case {
    // Two columns in one case let the range of rows pass the twelfth row and go on in the next
    // column.
    std::vector<std::array<unsigned char, 2>> columns;
    std::int32_t first_row, rows;
    double value;
    std::int32_t ierr;
  };
  const double missing = CMNGLB.SYSMIS;
  const Case cases[] = {
      {{column({0})}, 1, 12, 3, 0},           // the 0 row is the third
      {{column({})}, 1, 12, 0, 0},            // no punch
      {{column({0, 9})}, 1, 12, missing, 1132},
      {{column({9}), column({})}, 1, 12, 12, 0},
      // Rows 11 and 12 of one column (its 8 and 9 rows), then rows 1 and 2
      // of the next (its 12 and 11 rows).
      {{column({9}), column({})}, 11, 4, 2, 0},
      {{column({}), column({11})}, 11, 4, 4, 0},
      {{column({9}), column({12})}, 11, 4, missing, 1132},
      {{column({8}), column({})}, 11, 4, 1, 0},
  };
  for (const Case& c : cases) {
    std::string record;
    for (const auto& col : c.columns) record.append(reinterpret_cast<const char*>(col.data()), 2);
    // The error code and the value start at numbers no case expects, so a reader that fails to
    // store either of them is noticed.
    std::int32_t byte = 1, first = c.first_row, rows = c.rows, ierr = -1;
    double value = -7;
    OBICB(reinterpret_cast<const unsigned char*>(record.data()), &byte, &first, &rows, &value, &ierr);
    EXPECT_EQ(value, c.value) << c.first_row << " " << c.rows;
    EXPECT_EQ(ierr, c.ierr);
  }
}

TEST(BinaryFieldReaders, BitFieldsInBothByteOrders) {
  struct Case {
    std::vector<unsigned char> bytes;
    std::int32_t first, bits;
    bool msb_first;
    double value;
  };
  // The same bytes appear with both orders where the order matters: 34 12 with the low byte first
  // and 12 34 with the high byte first both give 0x1234. The single byte 3C gives 15 either way
  // because its four set bits lie in the middle.
  const Case cases[] = {
      {{0x3C}, 3, 4, false, 15}, {{0x3C}, 3, 4, true, 15}, {{0x41}, 1, 8, false, 65},
      {{0x34, 0x12}, 1, 16, false, 0x1234}, {{0x12, 0x34}, 1, 16, true, 0x1234},
      {{0x00, 0x01}, 8, 2, false, 2},  // the top bit of byte 1 and the low bit of byte 2
      {{0xFF}, 1, 1, true, 1},
  };
  for (const Case& c : cases) {
    std::int32_t first = c.first, bits = c.bits, ierr = -1;
    double value = -7;
    (c.msb_first ? OBIUPR : OBIUPB)(c.bytes.data(), &first, &bits, &value, &ierr);
    EXPECT_EQ(value, c.value) << c.first << " " << c.bits << " " << c.msb_first;
    EXPECT_EQ(ierr, 0);
  }
  // A field of no bits has no number to give, so system-missing is expected in place of the 0
  // stored beforehand.
  std::int32_t first = 1, bits = 0, ierr = -1;
  double value = 0;
  const unsigned char byte = 1;
  OBIUPB(&byte, &first, &bits, &value, &ierr);
  EXPECT_EQ(value, CMNGLB.SYSMIS);
}

TEST(BinaryFieldReaders, HexadecimalFloatingPoint) {
  struct Case {
    std::vector<unsigned char> bytes;
    double value;
  };
  // The values are exact in binary, so they can be compared for equality. In 42 64 00 00 the
  // exponent is 2 and the fraction 0x64 / 256, and 256 times that is 100.
  const Case cases[] = {
      {{0x41, 0x10, 0x00, 0x00}, 1.0}, {{0xC1, 0x10, 0x00, 0x00}, -1.0}, {{0x42, 0x64, 0x00, 0x00}, 100.0},
      {{0x40, 0x80, 0x00, 0x00}, 0.5}, {{0x41, 0x10, 0, 0, 0, 0, 0, 0}, 1.0}, {{0x00, 0x00}, 0.0},
  };
  for (const Case& c : cases) {
    std::int32_t width = static_cast<std::int32_t>(c.bytes.size()), decimals = 0, ierr = -1;
    double value = -7;
    OBIHFP(c.bytes.data(), &width, &decimals, &value, &ierr);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(ierr, 0);
    // Written as hexadecimal digits, first pair first.
    std::string hex;
    // The high half of each byte is written first because the text reader takes the first digit of
    // a pair times 16.
    for (unsigned char b : c.bytes) {
      static const char digits[] = "0123456789ABCDEF";
      hex += digits[b >> 4];
      hex += digits[b & 15];
    }
    // The width counts digits, two for each byte, so the four-byte cases are read here with width
    // 8.
    std::int32_t hex_width = static_cast<std::int32_t>(hex.size());
    value = -7;
    OBIHFX(hex.data(), &hex_width, &decimals, &value, &ierr);
    EXPECT_EQ(value, c.value) << hex;
  }
  // The bad digit G stands in the second pair, after a good one, and must still turn the whole
  // value into system-missing.
  std::int32_t width = 4, decimals = 0, ierr = -1;
  double value = 0;
  OBIHFX("41G0", &width, &decimals, &value, &ierr);
  EXPECT_EQ(ierr, 1101);
  EXPECT_EQ(value, CMNGLB.SYSMIS);
  // One byte holds only the sign and exponent, with no fraction behind it, so the result is
  // system-missing.
  const unsigned char one = 0x41;
  width = 1;
  OBIHFP(&one, &width, &decimals, &value, &ierr);
  EXPECT_EQ(value, CMNGLB.SYSMIS);
}

TEST(BinaryFieldReaders, CardColumnsReadAsCharacters) {
  struct Case {
    std::vector<std::array<unsigned char, 2>> columns;
    std::string text;
    std::int32_t ierr;
  };
  // The cases cover plain characters, letters of joined zones, zones without a digit and a control
  // code. In the 1130 case a good A comes before the bad column, and both characters must end up
  // blank. Rows 12, 11 and 0 together have no digit punch but form a key without a character,
  // hence 1129.
  const Case cases[] = {
      {{column({12, 1}), column({0, 1}), column({}), column({7})}, "A/ 7", 0},
      {{column({12, 0, 1}), column({12, 11, 9}), column({0, 9}), column({12, 8, 4})}, "arZ<", 0},
      {{column({12}), column({11}), column({12, 11}), column({11, 0, 1})}, "&-|~", 0},
      {{column({0, 8, 3}), column({12, 7, 9})}, std::string(",") + '\x7f', 0},
      {{column({12, 1}), column({1, 2})}, "  ", 1130},
      {{column({12, 11, 0})}, " ", 1129},
  };
  for (const Case& c : cases) {
    std::string record;
    for (const auto& col : c.columns) record.append(reinterpret_cast<const char*>(col.data()), 2);
    std::int32_t byte = 1, columns = static_cast<std::int32_t>(c.columns.size()), ierr = -1;
    // Question marks fill the text first, so a blank in the result must have been written by the
    // reader.
    std::string text(c.columns.size(), '?');
    OBICBT(reinterpret_cast<const unsigned char*>(record.data()), &byte, &columns, text.data(), &ierr);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(ierr, c.ierr);
  }
}

}  // namespace
