// The readers of the formatted field reader that OBICV refuses: column-binary
// fields (CB), bit fields (UPIB, either byte order), hexadecimal
// floating-point reals of MODE=360 files (RB, RBHEX), and the turning of
// column-binary card columns into characters for every other format.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::casepass {

// Messages of the readers (the caller reports them).
inline constexpr std::int32_t kBadHexDigit = 1101;
inline constexpr std::int32_t kInvalidPunches = 1129;
inline constexpr std::int32_t kSeveralDigitPunches = 1130;
inline constexpr std::int32_t kSeveralRows = 1132;

// OBICB: the position (1..ROWS) of the single punched row among ROWS rows
// from FIRST_ROW of the column-binary field whose first column starts at
// byte BYTE (1-based) of RECORD; 0 when none is punched, 1132 and
// system-missing for two or more.
std::int32_t read_card_rows(const std::byte* record, std::int32_t byte, std::int32_t first_row, std::int32_t rows,
                            double& value);

// OBIUPB (MSB_FIRST false) and OBIUPR: BITS bits from FIRST_BIT of TEXT as an
// unsigned number.
std::int32_t read_bit_field(const unsigned char* text, std::int32_t first_bit, std::int32_t bits, bool msb_first,
                            double& value);

// OBIHFP: WIDTH bytes of hexadecimal floating point (sign and excess-64
// exponent of 16 in byte 1, the fraction after it).
std::int32_t read_hex_float(const unsigned char* text, std::int32_t width, double& value);
// OBIHFX: the same written as WIDTH hexadecimal digits; all blank gives the
// BLANKS value.
std::int32_t read_hex_float_text(const char* text, std::int32_t width, double& value);

// OBICBT: COLUMNS card columns of RECORD from byte BYTE (1-based) into
// COLUMNS characters of TEXT by the 128-character punched-card code; after
// an error (1130, 1129) the characters are blank.
std::int32_t card_columns_to_text(const std::byte* record, std::int32_t byte, std::int32_t columns, char* text);

}  // namespace zevo::casepass
