// SEAMS: the column-binary, bit-field and foreign floating-point readers
// that the formatted field reader calls (OBICBT, OBICB, OBIUPB and OBIUPR,
// OBIHFP and OBIHFX). A later step builds them; until then each stores the
// system-missing value (or blanks) and answers 1105, so that such a field
// is a field error and never a misread value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::casepass::seam {

// SEAM (OBICBT): COLUMNS card columns of RECORD from byte BYTE (1-based)
// into COLUMNS characters of TEXT; 0 or the message number.
std::int32_t card_columns_to_text(const std::byte* record, std::int32_t byte, std::int32_t columns, char* text);

// SEAM (OBICB): the punched row among ROWS rows from FIRST_ROW of the
// column-binary field at byte BYTE of RECORD.
std::int32_t read_card_rows(const std::byte* record, std::int32_t byte, std::int32_t first_row, std::int32_t rows,
                            double& value);

// SEAM (OBIUPB, OBIUPR): BITS bits from FIRST_BIT of TEXT as an unsigned
// number, the most significant byte first when MSB_FIRST.
std::int32_t read_bit_field(const char* text, std::int32_t first_bit, std::int32_t bits, bool msb_first,
                            double& value);

// SEAM (OBIHFP, OBIHFX): a hexadecimal floating-point field of WIDTH
// characters (HEX: written as hexadecimal digits).
std::int32_t read_foreign_real(const char* text, std::int32_t width, std::int32_t decimals, bool hex, double& value);

}  // namespace zevo::casepass::seam
