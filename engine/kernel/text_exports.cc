// The exported names of the character and string utilities
// (engine/include/zevo/text.h): each family's C and N forms, and the names
// kept for the callers' argument types, call the one implementation in
// text_utilities.cc. A character string's length is used where a character
// of it is asked for (CH, PAD, WORD) and is otherwise unused: the routines
// trust the caller's positions and counts.
#include <cstring>
#include <string_view>

#include "engine/kernel/scanner_token.h"
#include "engine/kernel/text_utilities.h"
#include "zevo/text.h"

namespace k = zevo::kernel;

namespace {

// The N forms receive untyped storage with no length argument. This cast lets them share the char
// routines with the C forms.
inline char* bytes(void* p) { return static_cast<char*>(p); }
inline const char* bytes(const void* p) { return static_cast<const char*>(p); }

// The first character of a one-character text argument; a text of no
// characters reads as a blank, as a shorter text compares padded.
inline unsigned char first_char(const char* ch, int32_t size) {
  // The unsigned cast keeps codes above 127 positive: byte 0xE4 gives 228, where a signed char
  // would give -28.
  return size > 0 ? static_cast<unsigned char>(ch[0]) : k::kBlank;
}

inline std::string_view view(const char* text, int32_t size) {
  // A negative size becomes an empty view; converted directly to size_t it would turn into a huge
  // length.
  return {text, size > 0 ? static_cast<std::size_t>(size) : 0};
}

// Truth values leave this interface as exactly 1 or 0 in an int32_t.
inline int32_t logical(bool value) { return value ? 1 : 0; }

// CH = the character at POS, as Fortran assigns a text: first byte, blanks
// after it.
void fetch(const char* text, int32_t pos, char* ch, int32_t ch_size) {
  // With no room in ch, even the first byte must not be written.
  if (ch_size <= 0) return;
  ch[0] = static_cast<char>(k::character_code(text, pos));
  // The remainder is blanked so that nothing of the old content shows: with ch_size 4, "A" is
  // stored as A and three blanks.
  if (ch_size > 1) std::memset(ch + 1, ' ', static_cast<std::size_t>(ch_size) - 1);
}

// Common body of the four ICHV exports. The end of the field comes before its start in the
// argument list, and both are int32_t, so the compiler does not notice a swap.
int32_t read_unsigned(const char* text, const int32_t* last, const int32_t* first, int32_t* ndig,
                      const char* delims, const int32_t* ndelim, uint8_t* err) {
  // Starts as a failure, so err reports 1 unless the reading routine clears the flag.
  bool bad = true;
  int32_t value = k::read_unsigned(text, *last, *first, *ndig, delims, *ndelim, bad);
  *err = bad ? 1 : 0;
  return value;
}

// Turns an index into the pair the QxMTC-style searches return. Index 3 stores 3 and returns 1;
// index 0 means no match, and it is stored too, so the caller's variable never keeps an old hit.
int32_t found(int32_t index, int32_t* out) {
  *out = index;
  return logical(index != 0);
}

}  // namespace

extern "C" {

// ---- Fill, store, fetch -----------------------------------------------------

ZEVO_API void CHNFLC(char* str, int32_t, const int32_t* pos, const int32_t* n,
                     const int32_t* code) {
  // The unnamed int32_t is the length of str. It is not used, but it holds its place in the call:
  // a caller that leaves it out shifts the arguments after it.
  k::fill_characters(str, *pos, *n, *code);
}
// An array brings no length, so the N form has one argument fewer than its C form; the two cannot
// be exchanged at a call.
ZEVO_API void CHNFLN(void* arr, const int32_t* pos, const int32_t* n, const int32_t* code) {
  k::fill_characters(bytes(arr), *pos, *n, *code);
}

ZEVO_API void CHBLKC(char* str, int32_t, const int32_t* pos, const int32_t* n) {
  k::blank_characters(str, *pos, *n);
}
ZEVO_API void CHBLKN(void* arr, const int32_t* pos, const int32_t* n) {
  k::blank_characters(bytes(arr), *pos, *n);
}

ZEVO_API void CHNSTC(char* str, int32_t, const int32_t* pos, const int32_t* code) {
  // The character is given as a numeric code here, whereas CHSTRC takes it as a text.
  k::store_character(str, *pos, *code);
}
ZEVO_API void CHNSTN(void* arr, const int32_t* pos, const int32_t* code) {
  k::store_character(bytes(arr), *pos, *code);
}

ZEVO_API void CHSTRC(char* str, int32_t, const int32_t* pos, const char* ch, int32_t ch_size) {
  // Only the first character of ch is stored: "XY" stores X, and a text of no characters stores a
  // blank.
  k::store_character(str, *pos, first_char(ch, ch_size));
}
ZEVO_API void CHSTRN(void* arr, const int32_t* pos, const char* ch, int32_t ch_size) {
  k::store_character(bytes(arr), *pos, first_char(ch, ch_size));
}

ZEVO_API void CHFTC(const char* str, int32_t, const int32_t* pos, char* ch, int32_t ch_size) {
  // Writes the whole of ch, not just one byte: what follows the fetched character becomes blank.
  fetch(str, *pos, ch, ch_size);
}
ZEVO_API void CHFTN(const void* arr, const int32_t* pos, char* ch, int32_t ch_size) {
  fetch(bytes(arr), *pos, ch, ch_size);
}

ZEVO_API int32_t ICNUMC(const char* str, int32_t, const int32_t* pos) {
  // Gives the character as a number, the counterpart of CHNSTC, so there is no result text to pad.
  return k::character_code(str, *pos);
}
ZEVO_API int32_t ICNUMN(const void* arr, const int32_t* pos) {
  return k::character_code(bytes(arr), *pos);
}

// ---- Moves of text ------------------------------------------------------------

ZEVO_API void CHMVCC(const char* src, int32_t, const int32_t* srcpos, char* dst, int32_t,
                     const int32_t* dstpos, const int32_t* n) {
  k::move_characters(src, *srcpos, dst, *dstpos, *n);
}
// In the two-letter endings the first letter is the source and the second the destination: CN
// moves from a character string to an array. Only the string side carries a length argument.
ZEVO_API void CHMVCN(const char* src, int32_t, const int32_t* srcpos, void* dst,
                     const int32_t* dstpos, const int32_t* n) {
  k::move_characters(src, *srcpos, bytes(dst), *dstpos, *n);
}
ZEVO_API void CHMVNC(const void* src, const int32_t* srcpos, char* dst, int32_t,
                     const int32_t* dstpos, const int32_t* n) {
  k::move_characters(bytes(src), *srcpos, dst, *dstpos, *n);
}
ZEVO_API void CHMVNN(const void* src, const int32_t* srcpos, void* dst, const int32_t* dstpos,
                     const int32_t* n) {
  k::move_characters(bytes(src), *srcpos, bytes(dst), *dstpos, *n);
}

ZEVO_API void CHMRCC(const char* src, int32_t, const int32_t* srcpos, char* dst, int32_t,
                     const int32_t* dstpos, const int32_t* n) {
  // One count n serves source and destination alike, as in the CHMV moves; the CHAL family is the
  // one that takes a length for each side.
  k::move_right_justified(src, *srcpos, dst, *dstpos, *n);
}
ZEVO_API void CHMRCN(const char* src, int32_t, const int32_t* srcpos, void* dst,
                     const int32_t* dstpos, const int32_t* n) {
  k::move_right_justified(src, *srcpos, bytes(dst), *dstpos, *n);
}
ZEVO_API void CHMRNC(const void* src, const int32_t* srcpos, char* dst, int32_t,
                     const int32_t* dstpos, const int32_t* n) {
  k::move_right_justified(bytes(src), *srcpos, dst, *dstpos, *n);
}
ZEVO_API void CHMRNN(const void* src, const int32_t* srcpos, void* dst, const int32_t* dstpos,
                     const int32_t* n) {
  k::move_right_justified(bytes(src), *srcpos, bytes(dst), *dstpos, *n);
}

ZEVO_API void CHALCC(const char* src, int32_t, const int32_t* srcpos, const int32_t* srclen,
                     char* dst, int32_t, const int32_t* dstpos, const int32_t* dstlen,
                     const int32_t* mode) {
  // Source and destination have separate lengths, so a field can move into a wider or narrower
  // one. The mode is passed on unchecked.
  k::align_characters(src, *srcpos, *srclen, dst, *dstpos, *dstlen, *mode);
}
ZEVO_API void CHALCN(const char* src, int32_t, const int32_t* srcpos, const int32_t* srclen,
                     void* dst, const int32_t* dstpos, const int32_t* dstlen,
                     const int32_t* mode) {
  k::align_characters(src, *srcpos, *srclen, bytes(dst), *dstpos, *dstlen, *mode);
}
ZEVO_API void CHALNC(const void* src, const int32_t* srcpos, const int32_t* srclen, char* dst,
                     int32_t, const int32_t* dstpos, const int32_t* dstlen, const int32_t* mode) {
  k::align_characters(bytes(src), *srcpos, *srclen, dst, *dstpos, *dstlen, *mode);
}
ZEVO_API void CHALNN(const void* src, const int32_t* srcpos, const int32_t* srclen, void* dst,
                     const int32_t* dstpos, const int32_t* dstlen, const int32_t* mode) {
  k::align_characters(bytes(src), *srcpos, *srclen, bytes(dst), *dstpos, *dstlen, *mode);
}

// ---- Case and code translation -----------------------------------------------

ZEVO_API void CHUPRC(char* str, int32_t, const int32_t* pos, const int32_t* n) {
  // Changes the text in place; a caller that still needs the original spelling must copy it first.
  k::upper_case(str, *pos, *n);
}
ZEVO_API void CHUPRN(void* arr, const int32_t* pos, const int32_t* n) {
  k::upper_case(bytes(arr), *pos, *n);
}
ZEVO_API void CHLWRC(char* str, int32_t, const int32_t* pos, const int32_t* n) {
  k::lower_case(str, *pos, *n);
}
ZEVO_API void CHLWRN(void* arr, const int32_t* pos, const int32_t* n) {
  k::lower_case(bytes(arr), *pos, *n);
}

ZEVO_API void CHXLC(char* str, int32_t, const int32_t* pos, const int32_t* n,
                    const int32_t* mode) {
  // Works in place like the case routines, with the direction of the translation left to mode,
  // which is not checked here.
  k::translate_code(str, *pos, *n, *mode);
}
ZEVO_API void CHXLN(void* arr, const int32_t* pos, const int32_t* n, const int32_t* mode) {
  k::translate_code(bytes(arr), *pos, *n, *mode);
}

// ---- Field measures and reading ----------------------------------------------

ZEVO_API int32_t ICHWDC(const char* str, int32_t, const int32_t* first, const int32_t* last,
                        const char* pad, int32_t pad_size) {
  // The field is given by its first and last positions, while LTRMC takes a position and a count.
  // Both are pairs of int32_t, so mixing them up compiles and measures the wrong field.
  return k::significant_width(str, *first, *last, first_char(pad, pad_size));
}
ZEVO_API int32_t ICHWDN(const void* arr, const int32_t* first, const int32_t* last,
                        const char* pad, int32_t pad_size) {
  return k::significant_width(bytes(arr), *first, *last, first_char(pad, pad_size));
}

ZEVO_API int32_t LTRMC(const char* str, int32_t, const int32_t* pos, const int32_t* n,
                       const char* pad, int32_t pad_size) {
  // Only the first character of pad counts, and an empty pad means blanks.
  return k::width_after_leading(str, *pos, *n, first_char(pad, pad_size));
}
ZEVO_API int32_t LTRMN(const void* arr, const int32_t* pos, const int32_t* n, const char* pad,
                       int32_t pad_size) {
  return k::width_after_leading(bytes(arr), *pos, *n, first_char(pad, pad_size));
}

ZEVO_API int32_t ICHMXW(const char* str, int32_t, const int32_t* n) {
  // There is no position argument: the count applies from the start of str, so a caller cannot ask
  // for a field further in.
  return k::longest_nonblank_run(str, *n);
}

ZEVO_API int32_t QBLNKC(const char* str, int32_t, const int32_t* pos, const int32_t* n) {
  return logical(k::all_blank(str, *pos, *n));
}
ZEVO_API int32_t QBLNKN(const void* arr, const int32_t* pos, const int32_t* n) {
  // Reaches its answer by another road than QBLNKC: the field is blank when no width is left after
  // its leading blanks. A change to the blank test in one routine does not reach the other.
  return logical(k::width_after_leading(bytes(arr), *pos, *n, k::kBlank) == 0);
}

ZEVO_API int32_t ICNBTC(const char* str, int32_t, const int32_t* pos, const int32_t* n) {
  return k::character_bytes(str, *pos, *n);
}
ZEVO_API int32_t ICNBTN(const void* arr, const int32_t* pos, const int32_t* n) {
  return k::character_bytes(bytes(arr), *pos, *n);
}

ZEVO_API int32_t ICNDXC(const char* str, int32_t, const int32_t* pos, const int32_t* n,
                        const char* ch, int32_t ch_size) {
  // Returns the index itself, unlike the Q searches below, which store the index and return 1 or
  // 0.
  return k::find_character(str, *pos, *n, first_char(ch, ch_size));
}
ZEVO_API int32_t ICNDXN(const void* arr, const int32_t* pos, const int32_t* n, const char* ch,
                        int32_t ch_size) {
  return k::find_character(bytes(arr), *pos, *n, first_char(ch, ch_size));
}

// Shifts the text within str itself, and n is the only bound it is given.
ZEVO_API void RMLBLK(char* str, int32_t, const int32_t* n) { k::remove_leading_blanks(str, *n); }

// The line bounds come back in firsts and lasts, the number of lines in nlines. maxlines is the
// only limit passed along with the two arrays, so each needs room for that many entries.
ZEVO_API void CHWRPC(const char* text, int32_t, const int32_t* start, const int32_t* len,
                     const int32_t* width, const int32_t* maxlines, int32_t* firsts,
                     int32_t* lasts, int32_t* nlines) {
  *nlines = k::wrap_text(text, *start, *len, *width, *maxlines, firsts, lasts);
}
ZEVO_API void CHWRPN(const void* text, const int32_t* start, const int32_t* len,
                     const int32_t* width, const int32_t* maxlines, int32_t* firsts,
                     int32_t* lasts, int32_t* nlines) {
  *nlines = k::wrap_text(bytes(text), *start, *len, *width, *maxlines, firsts, lasts);
}

// The endings name the text first and the delimiters second. The length passed with delims is
// ignored; ndelim says how many delimiters there are.
ZEVO_API int32_t ICHVCC(const char* text, int32_t, const int32_t* last, const int32_t* first,
                        int32_t* ndig, const char* delims, int32_t, const int32_t* ndelim,
                        uint8_t* err) {
  return read_unsigned(text, last, first, ndig, delims, ndelim, err);
}
// The text has a length argument here but the delimiter array has none, so the argument lists of
// CN and NC differ in order as well as in type.
ZEVO_API int32_t ICHVCN(const char* text, int32_t, const int32_t* last, const int32_t* first,
                        int32_t* ndig, const void* delims, const int32_t* ndelim, uint8_t* err) {
  return read_unsigned(text, last, first, ndig, bytes(delims), ndelim, err);
}
ZEVO_API int32_t ICHVNC(const void* text, const int32_t* last, const int32_t* first,
                        int32_t* ndig, const char* delims, int32_t, const int32_t* ndelim,
                        uint8_t* err) {
  return read_unsigned(bytes(text), last, first, ndig, delims, ndelim, err);
}
ZEVO_API int32_t ICHVNN(const void* text, const int32_t* last, const int32_t* first,
                        int32_t* ndig, const void* delims, const int32_t* ndelim, uint8_t* err) {
  return read_unsigned(bytes(text), last, first, ndig, bytes(delims), ndelim, err);
}

// The field is a position and a count, not the last and first positions of the ICHV family, and
// there are no delimiters to pass.
ZEVO_API int32_t ICHFIN(const char* text, int32_t, const int32_t* pos, const int32_t* n,
                        uint8_t* err) {
  // As in read_unsigned, failure is assumed until the routine says otherwise. The value is
  // returned either way, so a caller must look at err before using it.
  bool bad = true;
  int32_t value = k::read_signed(text, *pos, *n, bad);
  *err = bad ? 1 : 0;
  return value;
}

// ---- Comparisons ---------------------------------------------------------------

ZEVO_API int32_t QCMPCC(const char* a, int32_t, const int32_t* apos, const char* b, int32_t,
                        const int32_t* bpos, const int32_t* n) {
  // 1 means equal and 0 different, the reverse of memcmp, where 0 stands for equality.
  return logical(k::same_bytes(a, *apos, b, *bpos, *n));
}
ZEVO_API int32_t QCMPCN(const char* a, int32_t, const int32_t* apos, const void* b,
                        const int32_t* bpos, const int32_t* n) {
  return logical(k::same_bytes(a, *apos, bytes(b), *bpos, *n));
}
ZEVO_API int32_t QCMPNC(const void* a, const int32_t* apos, const char* b, int32_t,
                        const int32_t* bpos, const int32_t* n) {
  return logical(k::same_bytes(bytes(a), *apos, b, *bpos, *n));
}
ZEVO_API int32_t QCMPNN(const void* a, const int32_t* apos, const void* b, const int32_t* bpos,
                        const int32_t* n) {
  return logical(k::same_bytes(bytes(a), *apos, bytes(b), *bpos, *n));
}

ZEVO_API int32_t ICMPCC(const char* a, int32_t, const int32_t* apos, const char* b, int32_t,
                        const int32_t* bpos, const int32_t* n) {
  // The result goes out as collate gives it and not through logical, since an order needs more
  // answers than yes and no.
  return k::collate(a, *apos, b, *bpos, *n);
}
ZEVO_API int32_t ICMPCN(const char* a, int32_t, const int32_t* apos, const void* b,
                        const int32_t* bpos, const int32_t* n) {
  return k::collate(a, *apos, bytes(b), *bpos, *n);
}
ZEVO_API int32_t ICMPNC(const void* a, const int32_t* apos, const char* b, int32_t,
                        const int32_t* bpos, const int32_t* n) {
  return k::collate(bytes(a), *apos, b, *bpos, *n);
}
ZEVO_API int32_t ICMPNN(const void* a, const int32_t* apos, const void* b, const int32_t* bpos,
                        const int32_t* n) {
  return k::collate(bytes(a), *apos, bytes(b), *bpos, *n);
}

// Both values are handed on by address, so nothing here loads them as doubles before the
// comparison.
ZEVO_API int32_t IOBCCP(const double* a, const double* b) { return k::collate_values(a, b); }

ZEVO_API int32_t INAMCP(const char* a, int32_t, const char* b, int32_t) {
  // Both lengths are dropped, so compare_names cannot tell a short name from a long one; each
  // argument must hold as many characters as it reads.
  return k::compare_names(a, b);
}

ZEVO_API int32_t ITYPCP(const double* a, const double* b, const int32_t* isstr) {
  // One flag describes both values, so a string and a number cannot be told apart within a single
  // call.
  return k::compare_typed(a, b, *isstr);
}

ZEVO_API int32_t QCHEQL(const char* a, int32_t a_size, const char* b, int32_t b_size) {
  // Compares first characters only: "AB" equals "AC", and an empty text equals one that starts
  // with a blank.
  return logical(first_char(a, a_size) == first_char(b, b_size));
}
ZEVO_API int32_t QCHNEQ(const char* a, int32_t a_size, const char* b, int32_t b_size) {
  // Exact opposite of QCHEQL for the same arguments, including the reading of an empty text as a
  // blank; the two must keep using the same first_char.
  return logical(first_char(a, a_size) != first_char(b, b_size));
}

ZEVO_API int32_t QABEQL(const char* a, int32_t a_size, const char* b, int32_t b_size) {
  // Here both lengths matter: each view ends where its argument does, and a size of zero or less
  // gives an empty word.
  return logical(k::abbreviation_equal(view(a, a_size), view(b, b_size)));
}

// Tests the current token against word, with the token as the first operand. It reads the shared
// token record, so the answer can change after set_current_token. The view is the full 255
// characters with their padding, and the token's type is not looked at: a quoted string with the
// same text is treated like a name.
ZEVO_API int32_t QEQUAL(const char* word, int32_t word_size) {
  return logical(k::abbreviation_equal(k::current_token_text(), view(word, word_size)));
}

ZEVO_API int32_t QOBEQL(const double* a, const double* b) {
  // Compares the eight bytes, not the numbers: 0.0 and -0.0 differ, while a NaN equals a copy of
  // itself. With == both answers would be the other way round.
  return logical(std::memcmp(a, b, 8) == 0);
}

ZEVO_API int32_t QOBVEQ(const double* a, const double* b, const int32_t* n) {
  // No elements count as equal. The test also keeps a negative count from turning into a huge size
  // in the cast below.
  if (*n <= 0) return 1;
  // Bytewise like QOBEQL, so the same rule holds for zeros and NaNs; three values compare 24
  // bytes.
  return logical(std::memcmp(a, b, static_cast<std::size_t>(*n) * 8) == 0);
}

// ---- Searches ------------------------------------------------------------------

ZEVO_API int32_t IABNDX(const char* word, int32_t word_size, const char* list, int32_t,
                        const int32_t* n) {
  // The word's length is used, but the list's is not: n alone says how far the list is read, so it
  // must not exceed the entries present.
  return k::find_abbreviation(view(word, word_size), list, *n);
}
ZEVO_API int32_t QABMCH(const char* word, int32_t word_size, const char* list, int32_t list_size,
                        const int32_t* n, int32_t* index) {
  // Goes through IABNDX, so both exports find the same entry; a miss stores 0 in index.
  return found(IABNDX(word, word_size, list, list_size, n), index);
}

ZEVO_API int32_t IW8NDX(const char* name, int32_t, const char* list, int32_t, const int32_t* n) {
  // Neither length is passed on, so name and list must hold the full width that find_name8 reads,
  // blanks included.
  return k::find_name8(name, list, *n);
}
ZEVO_API int32_t IW8NXI(const char* name, int32_t, const void* list, const int32_t* n) {
  return k::find_name8(name, bytes(list), *n);
}
ZEVO_API int32_t QMTCH8(const char* name, int32_t, const char* list, int32_t, const int32_t* n,
                        int32_t* index) {
  // Same search as IW8NDX, with the index stored and the result reduced to 1 or 0.
  return found(k::find_name8(name, list, *n), index);
}
ZEVO_API int32_t QMTQI8(const char* name, int32_t, const void* list, const int32_t* n,
                        int32_t* index) {
  // The list is an untyped array here, so it has no length argument; the name still has one.
  return found(k::find_name8(name, bytes(list), *n), index);
}

ZEVO_API int32_t IWDNDX(const char* word, int32_t, const char* list, int32_t, const int32_t* wlen,
                        const int32_t* stride, const int32_t* n) {
  // The lengths passed with word and list are dropped. wlen, stride and n describe the layout, and
  // all three must fit the storage the caller hands over.
  return k::find_word(word, list, *wlen, *stride, *n);
}

ZEVO_API int32_t QIMTC(const int32_t* value, const int32_t* arr, const int32_t* n,
                       int32_t* index) {
  return found(k::find_int32(*value, arr, *n), index);
}
ZEVO_API int32_t QSIMTC(const int32_t* value, const int32_t* arr, const int32_t* n,
                        int32_t* index) {
  // Same search as QIMTC: both names take int32_t arrays, so a change to find_int32 reaches both.
  return found(k::find_int32(*value, arr, *n), index);
}
ZEVO_API int32_t QLRMTC(const double* value, const double* arr, const int32_t* n,
                        int32_t* index) {
  // The value is loaded and passed as a double, unlike in QOBMTC.
  return found(k::find_double(*value, arr, *n), index);
}
ZEVO_API int32_t QOBMTC(const double* value, const double* arr, const int32_t* n,
                        int32_t* index) {
  // Passes the address of the value and uses a different search from QLRMTC, so the two exports
  // are not interchangeable although their argument lists match.
  return found(k::find_value_last(value, arr, *n), index);
}

// ---- Array elements, moves and clearing -----------------------------------------

ZEVO_API void ISTOR(const int32_t* value, int32_t* arr, const int32_t* i) { arr[*i - 1] = *value; }
// Elements count from 1: i = 1 reads arr[0], and i = 0 would read the element before the array.
// Nothing checks i.
ZEVO_API int32_t IVAL(const int32_t* arr, const int32_t* i) { return arr[*i - 1]; }
ZEVO_API int32_t SIVAL(const int32_t* arr, const int32_t* i) { return arr[*i - 1]; }
ZEVO_API void OBSTOR(const double* value, double* arr, const int32_t* i) {
  // Copies the eight bytes as they stand, so a bit pattern that is no ordinary number is kept.
  // With i = 3, bytes 16 to 23 of arr are written.
  std::memcpy(arr + (*i - 1), value, 8);
}
ZEVO_API double OBSVAL(const double* arr, const int32_t* i) {
  double value;
  // The counterpart of OBSTOR, with the same numbering from 1 and the same bytewise copy out of
  // the array.
  std::memcpy(&value, arr + (*i - 1), 8);
  return value;
}
// The count comes before the value, and both are int32_t pointers: swapped, they would fill the
// wrong number of elements without a compiler message.
ZEVO_API void LIINIV(int32_t* arr, const int32_t* n, const int32_t* value) {
  k::fill_int32(arr, *n, *value);
}

ZEVO_API void IMOVE(const int32_t* src, int32_t* dst, const int32_t* n) {
  // The last argument is the element size in bytes and has to match the pointer types of the
  // export, because move_elements is not told the type: 4 for int32_t and float, 8 for double.
  k::move_elements(src, dst, *n, 4);
}
ZEVO_API void SIMOVE(const int32_t* src, int32_t* dst, const int32_t* n) {
  k::move_elements(src, dst, *n, 4);
}
ZEVO_API void RMOVE(const float* src, float* dst, const int32_t* n) {
  k::move_elements(src, dst, *n, 4);
}
ZEVO_API void LRMOVE(const double* src, double* dst, const int32_t* n) {
  k::move_elements(src, dst, *n, 8);
}
// Same move as LRMOVE, since both kinds of value take eight bytes.
ZEVO_API void OBMOVE(const double* src, double* dst, const int32_t* n) {
  k::move_elements(src, dst, *n, 8);
}

// Bytes of zero read as 0 in an int32_t and as 0.0 in a float or double, so one routine serves all
// of these exports and needs only the element size.
ZEVO_API void IZERO(int32_t* arr, const int32_t* n) { k::zero_elements(arr, *n, 4); }
ZEVO_API void SIZERO(int32_t* arr, const int32_t* n) { k::zero_elements(arr, *n, 4); }
ZEVO_API void RZERO(float* arr, const int32_t* n) { k::zero_elements(arr, *n, 4); }
ZEVO_API void LRZERO(double* arr, const int32_t* n) { k::zero_elements(arr, *n, 8); }
ZEVO_API void OBZERO(double* arr, const int32_t* n) { k::zero_elements(arr, *n, 8); }

// The count and size are 16-bit, unlike the int32_t counts elsewhere in this interface. A caller
// must pass the address of an int16_t, and the largest count is 32767.
ZEVO_API void BYTSWP(void* buf, const int16_t* n, const int16_t* size) {
  k::swap_bytes(buf, *n, *size);
}

// ---- Bits ------------------------------------------------------------------------

ZEVO_API int32_t LAND(const int32_t* a, const int32_t* b) { return k::bit_and(*a, *b); }
// The shift count goes on unchecked. A plain C++ shift of a 32-bit value is undefined outside 0 to
// 31, so the handling of such counts rests with shift_right, and with shift_left for SHIFTL.
ZEVO_API int32_t SHIFTR(const int32_t* a, const int32_t* n) { return k::shift_right(*a, *n); }
ZEVO_API int32_t SHIFTL(const int32_t* a, const int32_t* n) { return k::shift_left(*a, *n); }

// ---- Double-byte characters ----------------------------------------------------

ZEVO_API void _SETCURMAX(void) { k::set_character_max(); }
ZEVO_API int32_t _MBLEN(const char* p, const int32_t* n) { return k::multibyte_length(p, *n); }

// ---- Whole-number tests ----------------------------------------------------------

ZEVO_API int32_t QRINT(const float* x) { return logical(k::is_whole_single(*x)); }
// Reads eight bytes at x, against four in QRINT; a caller with a single-precision value must use
// QRINT, not pass its address here.
ZEVO_API int32_t QDINT(const double* x) { return logical(k::is_whole_double(*x)); }

}  // extern "C"
