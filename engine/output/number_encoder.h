// The number encoder: every number the engine shows (listing lines, table
// cells, plot labels, messages, SYLK cells) becomes text here. It chooses by
// itself between fixed notation, E notation, asterisks, the zero form, the
// system-missing mark and the texts of infinities and not-a-number. The
// exported ENCDCC/ENCDCN and their wrappers are in number_encoding_exports.cc.
#pragma once

#include <cstdint>
#include <span>

namespace zevo::output {

// The two spellings of not-a-number: the character-string encoder writes
// "Nan", the numeric-array encoder "NaN". Callers rely on each.
enum class NanSpelling { kMixedCase, kUpperCase };

// Writes VALUE right-justified into every position of FIELD (at least one)
// with DECIMALS decimals (negative counts as 0). A VALUE below THRESHOLD in
// magnitude goes to E notation when the field allows it; 0 never asks for it.
// Reads the decimal point from CMNLOC, the system-missing value from CMNGLB
// and the rounding limit from CMNMCH.
void encode_number(double value, std::span<char> field, std::int32_t decimals, double threshold,
                   NanSpelling nan_spelling);

// "INF" or "-INF" right-justified; asterisks when FIELD is narrower than 4.
void write_infinity(double value, std::span<char> field);

// "Nan" or "NaN" right-justified; asterisks when FIELD is narrower than 3.
void write_not_a_number(std::span<char> field, NanSpelling nan_spelling);

// The widest field that is encoded as a whole. The positions of a wider field
// to the left of its last kWidestField are blank: beyond this width the
// scaled value of a full field of digits would pass the range of a double.
inline constexpr std::size_t kWidestField = 255;

}  // namespace zevo::output
