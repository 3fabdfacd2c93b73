// Character and string utilities of the kernel: the one implementation
// behind each family of exported routines (engine/include/zevo/text.h), on
// which the engine's names, labels, output lines and string values rest.
//
// A text operand is addressed by its first byte: a character string and a
// numeric array (32-bit words whose bytes hold characters) are both a byte
// buffer here, so each family is written once and the C and N forms of its
// exported names differ only in their argument types. Positions are 1-based
// byte positions and counts byte counts, int32 as the callers pass them. A
// count of 0 or less means no characters: movers and fillers do nothing,
// equality tests give true, comparisons 0, searches 0. Nothing is checked
// against the operand's length: callers keep every field inside its text.
//
// Arrays may exceed 64 KB. On segmented memory they were moved and filled in
// pieces of at most 65528 bytes in ascending order; on flat memory one
// memmove or memset gives the same bytes (also for an overlapping move whose
// destination lies before its source, the only overlap callers may use), so
// no pieces are cut.
//
// No routine reports through ERROR: bad text comes back through ERR, absent
// entries through 0 and false.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zevo::kernel {

inline constexpr unsigned char kBlank = ' ';

// --- Fill, store, fetch -----------------------------------------------------

// CHNFLC/CHNFLN: bytes POS..POS+N-1 set to the low byte of CODE.
void fill_characters(char* text, std::int32_t pos, std::int32_t n, std::int32_t code);
// CHBLKC/CHBLKN: the same with blanks.
void blank_characters(char* text, std::int32_t pos, std::int32_t n);
// CHNSTC/CHNSTN (low byte of CODE), CHSTRC/CHSTRN (the character CH).
void store_character(char* text, std::int32_t pos, std::int32_t code);
// ICNUMC/ICNUMN, CHFTC/CHFTN: the code 0..255 of the byte at POS.
std::int32_t character_code(const char* text, std::int32_t pos);

// --- Moves of text ----------------------------------------------------------

// CHMV..: N bytes from SRC(SRCPOS) to DST(DSTPOS).
void move_characters(const char* src, std::int32_t srcpos, char* dst, std::int32_t dstpos,
                     std::int32_t n);
// CHMR..: SRC(SRCPOS..+N-1) without its trailing blanks, right-justified in
// DST(DSTPOS..+N-1), blanks before it. Copies first, then blanks, so SRC and
// DST may be the same field.
void move_right_justified(const char* src, std::int32_t srcpos, char* dst, std::int32_t dstpos,
                          std::int32_t n);
// CHAL..: blanks DST(DSTPOS..+DSTLEN-1), then places SRC(SRCPOS..+SRCLEN-1)
// in it: MODE -1 left, 0 centred, other right; the excess of a longer source
// is cut on the other side (centred: half on each, the odd one on the right).
// The source is read as it was before the blanking, so the two fields may
// overlap (a field aligned within itself).
void align_characters(const char* src, std::int32_t srcpos, std::int32_t srclen, char* dst,
                      std::int32_t dstpos, std::int32_t dstlen, std::int32_t mode);

// --- Case and code translation (in place over N bytes from POS) -------------

void upper_case(char* text, std::int32_t pos, std::int32_t n);  // CHUPRC/CHUPRN
void lower_case(char* text, std::int32_t pos, std::int32_t n);  // CHLWRC/CHLWRN
// CHXLC/CHXLN: MODE 1 ASCII to EBCDIC, MODE 2 EBCDIC to ASCII (the tables of
// POSIX dd conv=ebcdic and conv=ascii), other modes nothing.
void translate_code(char* text, std::int32_t pos, std::int32_t n, std::int32_t mode);
// The two tables, each the inverse of the other.
unsigned char ascii_to_ebcdic(unsigned char code);
unsigned char ebcdic_to_ascii(unsigned char code);

// --- Field measures and reading ---------------------------------------------

// ICHWDC/ICHWDN: width of FIRST..LAST without its trailing PAD bytes; a PAD
// byte that is the trail byte of a double-byte character is kept.
std::int32_t significant_width(const char* text, std::int32_t first, std::int32_t last,
                               unsigned char pad);
// TEXT's length without its trailing blanks. Eight bytes at a time: the
// source lines it measures are mostly the blanks that pad them.
std::size_t significant_size(std::string_view text);
// LTRMC/LTRMN: N minus the leading PAD bytes of POS..POS+N-1 (N when N <= 0).
std::int32_t width_after_leading(const char* text, std::int32_t pos, std::int32_t n,
                                 unsigned char pad);
// ICHMXW: longest run of non-blank characters among the first N.
std::int32_t longest_nonblank_run(const char* text, std::int32_t n);
// QBLNKC: the N bytes from POS are all blank; true for N <= 0.
bool all_blank(const char* text, std::int32_t pos, std::int32_t n);
// ICNBTC/ICNBTN: bytes of the character at POS looking at most N bytes:
// 1, 2 (complete double-byte character), -1 (NUL byte or incomplete
// double-byte character), 0 when N <= 0.
std::int32_t character_bytes(const char* text, std::int32_t pos, std::int32_t n);
// ICNDXC/ICNDXN: position of the first CH in the N bytes from POS, counted
// from POS (1 = POS); 0 when absent.
std::int32_t find_character(const char* text, std::int32_t pos, std::int32_t n,
                            unsigned char ch);
// RMLBLK: moves the N-byte field left over its leading blanks, blanking the
// positions freed at its end.
void remove_leading_blanks(char* text, std::int32_t n);
// CHWRPC/CHWRPN: splits TEXT(START..START+LEN-1) into lines of at most WIDTH
// bytes, breaking before a blank where a word would be cut; the lines'
// first and last positions go to FIRSTS and LASTS (at least MAXLINES
// entries). Returns NLINES: 0 when WIDTH, LEN or MAXLINES is <= 0.
std::int32_t wrap_text(const char* text, std::int32_t start, std::int32_t len,
                       std::int32_t width, std::int32_t maxlines, std::int32_t* firsts,
                       std::int32_t* lasts);
// ICHV..: unsigned decimal integer in TEXT(FIRST..LAST), ended by one of
// the NDELIM bytes of DELIMS or by LAST; blanks before the first digit are
// skipped. ERR is true when no digit was read or a byte other than a blank
// (before the digits), digit or delimiter was met. No overflow test.
std::int32_t read_unsigned(const char* text, std::int32_t last, std::int32_t first,
                           std::int32_t& ndig, const char* delims, std::int32_t ndelim, bool& err);
// ICHFIN: optionally negative decimal integer filling TEXT(POS..POS+N-1)
// after its leading blanks; on bad text ERR and 0.
std::int32_t read_signed(const char* text, std::int32_t pos, std::int32_t n, bool& err);

// --- Comparisons ------------------------------------------------------------

// QCMP..: the N bytes from APOS and BPOS are identical (true for N <= 0).
bool same_bytes(const char* a, std::int32_t apos, const char* b, std::int32_t bpos,
                std::int32_t n);
// ICMP..: -1, 0 or 1 by the system collation, character by character.
std::int32_t collate(const char* a, std::int32_t apos, const char* b, std::int32_t bpos,
                     std::int32_t n);
// IOBCCP: collate over two 8-byte values.
std::int32_t collate_values(const void* a, const void* b);
// INAMCP: two 8-byte names as unsigned bytes: -1, 0, 1.
std::int32_t compare_names(const char* a, const char* b);
// ITYPCP: collate_values when ISSTR > 0, otherwise the doubles by value
// (-1 when A < B, 0 when equal, 1 otherwise).
std::int32_t compare_typed(const double* a, const double* b, std::int32_t isstr);
// QABEQL: the first three characters are equal; a text shorter than three
// reads as blank-padded, as Fortran compares texts of unequal length.
bool abbreviation_equal(std::string_view a, std::string_view b);

// --- Searches (1-based indexes, 0 not found) --------------------------------

// IABNDX: first of N 8-byte entries whose first three bytes equal WORD's.
std::int32_t find_abbreviation(std::string_view word, const char* list, std::int32_t n);
// IW8NDX/IW8NXI: first 8-byte entry equal to the 8-byte NAME.
std::int32_t find_name8(const char* name, const char* list, std::int32_t n);
// IWDNDX: first of N WLEN-byte entries, STRIDE bytes apart from position 1
// of LIST, equal to WORD(1:WLEN).
std::int32_t find_word(const char* word, const char* list, std::int32_t wlen, std::int32_t stride,
                       std::int32_t n);
// QIMTC/QSIMTC, QLRMTC: first index of VALUE in ARR(1..N) (doubles compared
// as numbers, so -0 finds +0 and NaN finds nothing).
std::int32_t find_int32(std::int32_t value, const std::int32_t* arr, std::int32_t n);
std::int32_t find_double(double value, const double* arr, std::int32_t n);
// QOBMTC: the highest index of an 8-byte value bitwise equal to VALUE.
std::int32_t find_value_last(const void* value, const void* arr, std::int32_t n);

// --- Array moves, clearing, byte order --------------------------------------

// N elements of ELEMENT_SIZE bytes; nothing when N <= 0.
void move_elements(const void* src, void* dst, std::int32_t n, std::size_t element_size);
void zero_elements(void* arr, std::int32_t n, std::size_t element_size);
void fill_int32(std::int32_t* arr, std::int32_t n, std::int32_t value);  // LIINIV
// BYTSWP: reverses the bytes of each of N items of SIZE bytes.
void swap_bytes(void* buffer, std::int32_t n, std::int32_t size);

// --- Bits -------------------------------------------------------------------

std::int32_t bit_and(std::int32_t a, std::int32_t b);  // LAND
// SHIFTR/SHIFTL: by the low byte of N; 32 or more shifts every bit out.
std::int32_t shift_right(std::int32_t a, std::int32_t n);
std::int32_t shift_left(std::int32_t a, std::int32_t n);

// --- Double-byte characters -------------------------------------------------

// The maximum character length: 1, or 2 when the code page has a lead byte
// among 128..255. The code page is fixed for the process, so the value is a
// constant of it, found on first use; set_character_max (_SETCURMAX) only
// makes that happen at start-up and keeps no state of its own.
void set_character_max();
std::int32_t character_max();
// _MBLEN: length of the character at P looking at no more than N bytes.
std::int32_t multibyte_length(const char* p, std::int32_t n);

// --- Whole-number tests -----------------------------------------------------

bool is_whole_single(float x);   // QRINT, limit CMNMCH.MXINT4
bool is_whole_double(double x);  // QDINT, limit CMNMCH.MXINT8

// TEXT as an 8-character name: its first 8 characters, blank-padded.
std::array<char, 8> eight_of(std::string_view text);

// SPLIT: an 8-character name as a root and trailing digits.
struct SplitName {
  std::array<char, 8> root;   // the first NUMPOS - 1 characters, blank-padded
  std::int32_t number = 0;    // value of the digits
  std::int32_t numpos = 1;    // position just after the root
  std::int32_t digits = 0;    // digits counted
};
SplitName split_name(std::string_view name);

}  // namespace zevo::kernel
