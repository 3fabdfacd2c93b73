// Column-binary, bit-field and hexadecimal floating-point readers; see
// binary_field_readers.h. A column-binary card column is two bytes: the low
// six bits of the first hold the rows 12, 11, 0, 1, 2, 3 (values 32 .. 1),
// those of the second the rows 4 .. 9.
#include "engine/casepass/binary_field_readers.h"

#include <array>
#include <cmath>
#include <cstring>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/input_conversion.h"
#include "engine/casepass/numeric_field_reader.h"

namespace zevo::casepass {
namespace {

// Positions count from 1, so position 1 is record[0] and callers must not pass 0.
unsigned byte_at(const std::byte* record, std::int64_t position) {
  return static_cast<unsigned>(std::to_integer<unsigned char>(record[position - 1]));
}

// A punch combination as a key: the zone rows 12, 11, 0, 8, 9 as bits 128,
// 64, 32, 16, 8 plus the digit row 1..7 of a single punch (0 none).
constexpr int key(int zone, int digit) { return zone | digit; }
// The low three bits stay free for the digit 1..7, so joining zone and digit with OR never mixes
// them, and the largest possible key, 255, still fits the 256 entries of the table.
constexpr int kRow12 = 128, kRow11 = 64, kRow0 = 32, kRow8 = 16, kRow9 = 8;

struct CardCode {
  int punches;
  char ch;
};

// The card code table: punched rows to characters; every other key is
// invalid. Digit rows 8 and 9 alone are zone bits here, so "8" and "9" are
// their zone keys.
constexpr std::array<int, 256> make_card_codes() {
  std::array<int, 256> t{};
  // Zero is itself a character code in this table, so an entry without a character has to be
  // negative.
  for (auto& e : t) e = -1;
  auto set = [&t](int k, int c) { t[static_cast<std::size_t>(k)] = c; };
  set(0, ' ');
  set(kRow0, '0');
  for (int d = 1; d <= 7; ++d) set(d, '0' + d);
  set(kRow8, '8');
  set(kRow9, '9');
  // Letters: a zone with the digits 1 .. 9 (8 and 9 as zone bits).
  auto letters = [&](int zone, int first_digit, const char* text) {
    int i = 0;
    // The text index runs apart from the digit because two of the zones begin at row 2: with kRow0
    // the letter S belongs to digit 2, key 34, while key 33 is left for the slash below. H has
    // digit 8 and so takes the zone bit, 128 + 16 = 144.
    for (int d = first_digit; d <= 9; ++d, ++i) {
      const int k = d <= 7 ? key(zone, d) : zone | (d == 8 ? kRow8 : kRow9);
      set(k, text[i]);
    }
  };
  letters(kRow12, 1, "ABCDEFGHI");
  letters(kRow11, 1, "JKLMNOPQR");
  letters(kRow0, 2, "STUVWXYZ");
  letters(kRow12 | kRow0, 1, "abcdefghi");
  letters(kRow12 | kRow11, 1, "jklmnopqr");
  letters(kRow11 | kRow0, 2, "stuvwxyz");
  const CardCode specials[] = {
      {kRow12, '&'}, {kRow11, '-'}, {key(kRow0, 1), '/'}, {key(kRow8, 1), '`'}, {key(kRow8, 2), ':'},
      {key(kRow8, 3), '#'}, {key(kRow8, 4), '@'}, {key(kRow8, 5), '\''}, {key(kRow8, 6), '='},
      {key(kRow8, 7), '"'}, {key(kRow12 | kRow8, 2), '['}, {key(kRow12 | kRow8, 3), '.'},
      {key(kRow12 | kRow8, 4), '<'}, {key(kRow12 | kRow8, 5), '('}, {key(kRow12 | kRow8, 6), '+'},
      {key(kRow12 | kRow8, 7), '!'}, {key(kRow11 | kRow8, 2), ']'}, {key(kRow11 | kRow8, 3), '$'},
      {key(kRow11 | kRow8, 4), '*'}, {key(kRow11 | kRow8, 5), ')'}, {key(kRow11 | kRow8, 6), ';'},
      {key(kRow11 | kRow8, 7), '^'}, {key(kRow0 | kRow8, 2), '\\'}, {key(kRow0 | kRow8, 3), ','},
      {key(kRow0 | kRow8, 4), '%'}, {key(kRow0 | kRow8, 5), '_'}, {key(kRow0 | kRow8, 6), '>'},
      {key(kRow0 | kRow8, 7), '?'}, {kRow12 | kRow0, '{'}, {kRow11 | kRow0, '}'},
      {key(kRow11 | kRow0, 1), '~'}, {kRow12 | kRow11, '|'},
      // Control codes.
      {key(kRow12 | kRow0 | kRow8 | kRow9, 1), 0}, {key(kRow12 | kRow9, 1), 1}, {key(kRow12 | kRow9, 2), 2},
      {key(kRow12 | kRow9, 3), 3}, {key(kRow9, 7), 4}, {key(kRow0 | kRow8 | kRow9, 5), 5},
      {key(kRow0 | kRow8 | kRow9, 6), 6}, {key(kRow0 | kRow8 | kRow9, 7), 7}, {key(kRow11 | kRow9, 6), 8},
      {key(kRow12 | kRow9, 6), 9}, {key(kRow0 | kRow9, 5), 10}, {key(kRow12 | kRow8 | kRow9, 3), 11},
      {key(kRow12 | kRow8 | kRow9, 4), 12}, {key(kRow12 | kRow8 | kRow9, 5), 13},
      {key(kRow12 | kRow8 | kRow9, 6), 14}, {key(kRow12 | kRow8 | kRow9, 7), 15},
      {key(kRow12 | kRow11 | kRow8 | kRow9, 1), 16}, {key(kRow11 | kRow9, 1), 17}, {key(kRow11 | kRow9, 2), 18},
      {key(kRow11 | kRow9, 3), 19}, {key(kRow8 | kRow9, 4), 20}, {key(kRow8 | kRow9, 5), 21},
      {key(kRow9, 2), 22}, {key(kRow0 | kRow9, 6), 23}, {kRow11 | kRow8 | kRow9, 24},
      {key(kRow11 | kRow8 | kRow9, 1), 25}, {key(kRow8 | kRow9, 7), 26}, {key(kRow0 | kRow9, 7), 27},
      {key(kRow11 | kRow8 | kRow9, 4), 28}, {key(kRow11 | kRow8 | kRow9, 5), 29},
      {key(kRow11 | kRow8 | kRow9, 6), 30}, {key(kRow11 | kRow8 | kRow9, 7), 31}, {key(kRow12 | kRow9, 7), 127},
  };
  // No code is above 127, so each stays non-negative where char is signed and cannot pass for the
  // -1 of an invalid key.
  for (const CardCode& c : specials) set(c.punches, c.ch);
  return t;
}

constexpr std::array<int, 256> kCardCodes = make_card_codes();

// The digit row (1..7) of the single punch among the rows 1 to 7 (bits 64 ..
// 1), 0 for none, -1 for more than one.
constexpr int digit_of(int bits) {
  // Zero doubles as the mark that no punch has been met, since rows count from 1. The bits 96 hold
  // rows 1 and 2, and the second of them ends the scan with -1.
  int digit = 0;
  for (int row = 1; row <= 7; ++row) {
    if ((bits & (64 >> (row - 1))) == 0) continue;
    if (digit != 0) return -1;
    digit = row;
  }
  return digit;
}

}  // namespace

std::int32_t read_card_rows(const std::byte* record, std::int32_t byte, std::int32_t first_row, std::int32_t rows,
                            double& value) {
  value = 0;
  // Six rows go to a byte. With first_row 11 the scan starts in the second byte at position 4, and
  // the increment at the head of the loop makes that 5, the 8 row.
  std::int64_t at = byte + (first_row - 1) / 6;
  int position = (first_row - 1) % 6;
  for (std::int32_t i = 1; i <= rows; ++i) {
    // After the second byte of a card column comes the 12 row of the next one, so a range of rows
    // may run across columns.
    if (++position > 6) {
      position = 1;
      ++at;
    }
    if ((byte_at(record, at) & (1u << (6 - position))) == 0) continue;
    // The stored position is at least 1, so a nonzero value means an earlier punch in the range;
    // the second punch replaces it with system-missing.
    if (value != 0) {
      value = CMNGLB.SYSMIS;
      return kSeveralRows;
    }
    value = i;
  }
  return 0;
}

std::int32_t read_bit_field(const unsigned char* text, std::int32_t first_bit, std::int32_t bits, bool msb_first,
                            double& value) {
  if (bits < 1) {
    value = CMNGLB.SYSMIS;
    return 0;
  }
  // Here s and last are the zero-based first and last bits, r is the place of the last bit in its
  // byte, and n is the number of bytes read from text[0] on. Two bits from bit 8 give s = 7, last
  // = 8, r = 0 and n = 2.
  const std::int32_t s = first_bit - 1, last = s + bits - 1, r = last % 8, n = last / 8 + 1;
  double v = 0;
  if (!msb_first) {
    // The last byte is the most significant, so it is taken first and loses its bits above the
    // field. The division then drops the s bits below it: bytes 00 01, two bits from bit 8, sum to
    // 256, and 256 / 128 = 2.
    for (std::int32_t k = n - 1; k >= 0; --k) {
      unsigned b = text[k];
      if (k == n - 1 && r < 7) b &= (1u << (r + 1)) - 1;
      v = v * 256 + b;
    }
    if (s > 0) v = std::trunc(v / std::ldexp(1.0, s));
  } else {
    // The first byte is the most significant, and masking its leading s bits relies on first_bit
    // lying in that byte. The 7 - r bits after the field are divided away: 3C, four bits from bit
    // 3, gives 60 / 4 = 15.
    for (std::int32_t k = 0; k < n; ++k) {
      unsigned b = text[k];
      if (k == 0) b &= (1u << (8 - s)) - 1;
      v = v * 256 + b;
    }
    if (r < 7) v = std::trunc(v / std::ldexp(1.0, 7 - r));
  }
  value = v;
  return 0;
}

std::int32_t read_hex_float(const unsigned char* text, std::int32_t width, double& value) {
  if (width < 2) {
    value = CMNGLB.SYSMIS;
    return 0;
  }
  double fraction = 0;
  for (std::int32_t k = 1; k < width; ++k) fraction = fraction * 256 + text[k];
  // The fraction was summed as a whole number, so two hexadecimal places for each of its bytes
  // come off the exponent. For 41 10 00 00 the sum is 2^20 and the exponent 65 - 64 - 6 = -5,
  // which gives 1.
  const int exponent = static_cast<int>(text[0] & 0x7Fu) - 64 - 2 * (width - 1);
  // 16^K is exact as a power of two.
  value = std::ldexp(fraction, 4 * exponent);
  if ((text[0] & 0x80u) != 0) value = -value;
  return 0;
}

std::int32_t read_hex_float_text(const char* text, std::int32_t width, double& value) {
  if (width < 2) {
    value = CMNGLB.SYSMIS;
    return 0;
  }
  bool blank = true;
  // Only a wholly blank field takes the BLANKS value; a partly blank one goes on to the digit
  // check.
  for (std::int32_t k = 0; k < width; ++k) blank = blank && text[k] == ' ';
  if (blank) {
    value = current_reader_settings().blanks;
    return 0;
  }
  // Digits past the sixteenth are ignored, and so is an odd last one: width 5 gives two bytes.
  const std::int32_t digits = std::min(width, 16);
  std::array<unsigned char, 8> bytes{};
  for (std::int32_t k = 0; k + 1 < digits; k += 2) {
    const int high = hex_digit(static_cast<unsigned char>(text[k]));
    const int low = hex_digit(static_cast<unsigned char>(text[k + 1]));
    if (high < 0 || low < 0) {
      value = CMNGLB.SYSMIS;
      return kBadHexDigit;
    }
    bytes[static_cast<std::size_t>(k / 2)] = static_cast<unsigned char>(high * 16 + low);
  }
  return read_hex_float(bytes.data(), std::min(width / 2, 8), value);
}

std::int32_t card_columns_to_text(const std::byte* record, std::int32_t byte, std::int32_t columns, char* text) {
  for (std::int32_t i = 0; i < columns; ++i) {
    const unsigned b1 = byte_at(record, byte + 2 * i), b2 = byte_at(record, byte + 2 * i + 1);
    // Rows 1 to 3 sit in the low bits of the first byte and rows 4 to 7 above the low two of the
    // second; they are packed into seven bits with row 1 highest, as digit_of expects.
    const int digit = digit_of(static_cast<int>((b1 & 7u) * 16 + (b2 & 60u) / 4));
    std::int32_t error = 0;
    int ch = -1;
    if (digit < 0) {
      error = kSeveralDigitPunches;
    } else {
      // Multiplying by 4 and by 8 moves the punches to their zone bits. Rows 12 and 1 make b1 =
      // 36, so the key is 32 * 4 + 1 = 129, the letter A.
      ch = kCardCodes[static_cast<std::size_t>(((b1 & 56u) * 4 + (b2 & 3u) * 8) + static_cast<unsigned>(digit))];
      if (ch < 0) error = kInvalidPunches;
    }
    if (error != 0) {
      // The whole field is blanked, including characters already converted from earlier columns.
      if (columns > 0) std::memset(text, ' ', static_cast<std::size_t>(columns));
      return error;
    }
    text[i] = static_cast<char>(ch);
  }
  return 0;
}

}  // namespace zevo::casepass
