// The character services of the ANSI code page: double-byte lead bytes,
// upper and lower case (AnsiUpper, AnsiUpperBuff, AnsiLowerBuff) and the
// locale collation lstrcmp. The code page is CP1252, a single-byte code page.
//
// Lead bytes. CP1252 has no double-byte characters: is_dbcs_lead_byte is
// false for every code.
//
// Case. The case pairs of CP1252: a-z / A-Z; 0x9A/0x8A (s/S caron),
// 0x9C/0x8C (oe/OE), 0x9E/0x8E (z/Z caron), 0xFF/0x9F (y/Y diaeresis), and
// 0xE0..0xFE / 0xC0..0xDE except 0xF7 and 0xD7 (division and multiplication
// signs). Every other code is its own upper and lower case; in particular
// sharp s (0xDF), micro sign (0xB5), f hook (0x83) and the ordinal
// indicators (0xAA, 0xBA) have no single-byte partner and stay as they are.
//
// Collation. The stand-in for the locale's lstrcmp is one fixed table that
// gives each of the 256 codes a distinct rank, so two different characters
// never collate equal. In ascending order:
//   1. NUL (0x00), which only ends a text.
//   2. The control codes 0x01..0x1F, 0x7F, and the five codes CP1252 leaves
//      undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D), in code order.
//   3. Blank, then the punctuation and symbols in code order: 0x20..0x2F,
//      0x3A..0x40, 0x5B..0x60, 0x7B..0x7E, then 0x80, 0x82, 0x84..0x89,
//      0x8B, 0x91..0x99, 0x9B, 0xA0..0xA9, 0xAB..0xB1, 0xB4, 0xB6..0xB8,
//      0xBB..0xBF, 0xD7 and 0xF7.
//   4. The digits, each superscript right after its digit:
//      0 1 (sup 1) 2 (sup 2) 3 (sup 3) 4 5 6 7 8 9.
//   5. The letters by their base letter a..z. Within a base letter the plain
//      letter comes first, then its accented forms in the code order of their
//      small letters, each small letter directly before its capital; the
//      ligatures and special letters follow their base letter's group:
//        a A (ord a) a-grave A-grave a-acute A-acute a-circ A-circ a-tilde
//        A-tilde a-uml A-uml a-ring A-ring ae AE, b B, c C c-cedil C-cedil,
//        d D eth ETH, e E e-grave E-grave e-acute E-acute e-circ E-circ e-uml
//        E-uml, f F f-hook, g G, h H, i I i-grave I-grave i-acute I-acute
//        i-circ I-circ i-uml I-uml, j J, k K, l L, m M, n N n-tilde N-tilde,
//        o O (ord o) o-grave O-grave o-acute O-acute o-circ O-circ o-tilde
//        O-tilde o-uml O-uml o-slash O-slash oe OE, p P, q Q, r R, s S
//        s-caron S-caron sharp-s, t T thorn THORN, u U u-grave U-grave
//        u-acute U-acute u-circ U-circ u-uml U-uml, v V, w W, x X, y Y
//        y-acute Y-acute y-uml Y-uml, z Z z-caron Z-caron, and last the micro
//        sign.
// So small letters come before capitals ("a" < "A" < "b"), letters after
// digits, digits after symbols, as the Windows string collation orders them.
// lstrcmp compares two texts rank by rank up to the first difference; a text
// that is a beginning of the other is the smaller. (The Windows collation
// weighs accents and case only after the base letters of the whole texts;
// the engine compares one character at a time, where the two agree.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zevo::win {

// IsDBCSLeadByte: always false, CP1252 being a single-byte code page.
bool is_dbcs_lead_byte(unsigned char code);

// Case of one code.
unsigned char ansi_upper_char(unsigned char code);
unsigned char ansi_lower_char(unsigned char code);

// AnsiUpperBuff / AnsiLowerBuff: converts LENGTH bytes in place (NUL bytes
// included) and returns LENGTH.
std::size_t ansi_upper_buff(char* buffer, std::size_t length);
std::size_t ansi_lower_buff(char* buffer, std::size_t length);

// AnsiUpper / AnsiLower of a NUL-terminated text, in place; returns TEXT.
char* ansi_upper(char* text);
char* ansi_lower(char* text);

// The codes 0..255 in ascending collation order (see above).
const std::array<unsigned char, 256>& collation_sequence();
// Rank of CODE in that order, 0..255.
int collation_rank(unsigned char code);

// lstrcmp: negative, 0 or positive as A collates before, equal to or after
// B; both NUL-terminated.
int lstrcmp(const char* a, const char* b);

}  // namespace zevo::win
