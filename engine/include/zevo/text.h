/* Character and string utilities of the engine ZEVOKERN: character fields,
 * moves, case and code translation, reading integers from text, comparisons
 * and searches of names, keywords and values, array elements and moves, bit
 * operations and double-byte awareness, for the engine and the procedure
 * libraries.
 *
 * Text operands come in two kinds:
 * - a character string ("C" in a routine's name) is passed as its address
 *   followed by its length in bytes, an int32 by value (NAME_size below);
 *   it carries no terminator;
 * - a numeric array ("N") is a buffer of 32-bit words whose bytes hold
 *   characters, passed by address alone (void *).
 * A routine with one text operand ends in C or N after its stem; one with
 * two ends in two such letters, first operand first (CHMVCN copies from a
 * character string into a numeric array). The forms of a family behave
 * alike: their arguments are documented once, for the family.
 *
 * Common rules:
 * - Positions are 1-based byte positions, counts byte counts; all int32 and
 *   passed by pointer. A count of 0 or less means no characters: movers and
 *   fillers do nothing, equality tests give 1, comparisons 0, searches 0.
 * - Nothing is checked against an operand's length: the caller keeps every
 *   field inside its string or array. A character string's length is used
 *   only where a character of it is taken (CH, PAD, WORD: a text shorter
 *   than the characters taken reads as blank-padded).
 * - Logical results are 1 or 0 in an int32; logical out-arguments are one
 *   byte (1 or 0). No routine reports through ERROR.
 * - Blank is code 32. Characters are unsigned bytes 0..255 of the ANSI code
 *   page CP1252, a single-byte code page: no byte is a double-byte lead
 *   byte. Arrays may exceed 64 KB. */
#ifndef ZEVO_TEXT_H
#define ZEVO_TEXT_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ==== Fill, store, fetch ==================================================
 *
 * CHNFLC, CHNFLN: bytes POS..POS+N-1 set to one character.
 *   str/arr  in/out  the text.
 *   pos      in      first position, >= 1 when N > 0.
 *   n        in      bytes to set; <= 0: nothing.
 *   code     in      the character's code: its low byte is used.
 * CHBLKC, CHBLKN: the same with blanks (no CODE).
 * CHNSTC, CHNSTN: byte POS set to the low byte of CODE.
 * CHSTRC, CHSTRN: byte POS set to the first character of the text CH.
 * CHFTC, CHFTN: the character at POS into CH, as a text assignment: CH's
 *   first byte, blanks in the rest of CH (nothing when CH_SIZE <= 0).
 * ICNUMC, ICNUMN: result: the code 0..255 of the byte at POS. */
ZEVO_API void CHNFLC(char *str, int32_t str_size, const int32_t *pos, const int32_t *n,
                     const int32_t *code);
ZEVO_API void CHNFLN(void *arr, const int32_t *pos, const int32_t *n, const int32_t *code);
ZEVO_API void CHBLKC(char *str, int32_t str_size, const int32_t *pos, const int32_t *n);
ZEVO_API void CHBLKN(void *arr, const int32_t *pos, const int32_t *n);
ZEVO_API void CHNSTC(char *str, int32_t str_size, const int32_t *pos, const int32_t *code);
ZEVO_API void CHNSTN(void *arr, const int32_t *pos, const int32_t *code);
ZEVO_API void CHSTRC(char *str, int32_t str_size, const int32_t *pos, const char *ch,
                     int32_t ch_size);
ZEVO_API void CHSTRN(void *arr, const int32_t *pos, const char *ch, int32_t ch_size);
ZEVO_API void CHFTC(const char *str, int32_t str_size, const int32_t *pos, char *ch,
                    int32_t ch_size);
ZEVO_API void CHFTN(const void *arr, const int32_t *pos, char *ch, int32_t ch_size);
ZEVO_API int32_t ICNUMC(const char *str, int32_t str_size, const int32_t *pos);
ZEVO_API int32_t ICNUMN(const void *arr, const int32_t *pos);

/* ==== Moves of text: the first letter is the source's kind, the second
 * the destination's ========================================================
 *
 * CHMVCC, CHMVCN, CHMVNC, CHMVNN: copy N bytes.
 *   src     in   the source text.
 *   srcpos  in   first source position.
 *   dst     out  the destination text.
 *   dstpos  in   first destination position.
 *   n       in   bytes; <= 0: nothing. The fields must not overlap with the
 *                destination after the source.
 *
 * CHMRCC, CHMRCN, CHMRNC, CHMRNN: right-justified copy of an N-byte field.
 *   Arguments as for CHMV. DST(DSTPOS..DSTPOS+N-1) receives
 *   SRC(SRCPOS..SRCPOS+N-1) without its trailing blanks at its right end,
 *   blanks before it; leading and inner blanks are kept ("A B   " gives
 *   "   A B"). The fields may be the same. N <= 0: nothing.
 *
 * CHALCC, CHALCN, CHALNC, CHALNN: place a field into another.
 *   src     in   the source text.
 *   srcpos  in   first source position.
 *   srclen  in   source bytes; <= 0: the destination is only blanked.
 *   dst     out  the destination text.
 *   dstpos  in   first destination position.
 *   dstlen  in   destination bytes; <= 0: nothing.
 *   mode    in   -1 left, 0 centred, any other value right.
 *   The destination field is blanked and the source placed in it. With
 *   EXCESS = SRCLEN - DSTLEN, a shorter source starts at DSTPOS (left),
 *   DSTPOS - EXCESS/2 (centred) or DSTPOS - EXCESS (right); of a longer
 *   source the first DSTLEN bytes (left), those from SRCPOS + EXCESS/2
 *   (centred) or the last DSTLEN bytes (right) are placed. EXCESS/2
 *   truncates toward zero, so an odd spare blank or an odd dropped
 *   character falls on the right. "ABC" into 6 gives "ABC   ", " ABC  ",
 *   "   ABC"; "ABCDEFG" into 4 gives "ABCD", "BCDE", "DEFG". The two fields
 *   may overlap: the source is taken as it was before the blanking. */
ZEVO_API void CHMVCC(const char *src, int32_t src_size, const int32_t *srcpos, char *dst,
                     int32_t dst_size, const int32_t *dstpos, const int32_t *n);
ZEVO_API void CHMVCN(const char *src, int32_t src_size, const int32_t *srcpos, void *dst,
                     const int32_t *dstpos, const int32_t *n);
ZEVO_API void CHMVNC(const void *src, const int32_t *srcpos, char *dst, int32_t dst_size,
                     const int32_t *dstpos, const int32_t *n);
ZEVO_API void CHMVNN(const void *src, const int32_t *srcpos, void *dst, const int32_t *dstpos,
                     const int32_t *n);
ZEVO_API void CHMRCC(const char *src, int32_t src_size, const int32_t *srcpos, char *dst,
                     int32_t dst_size, const int32_t *dstpos, const int32_t *n);
ZEVO_API void CHMRCN(const char *src, int32_t src_size, const int32_t *srcpos, void *dst,
                     const int32_t *dstpos, const int32_t *n);
ZEVO_API void CHMRNC(const void *src, const int32_t *srcpos, char *dst, int32_t dst_size,
                     const int32_t *dstpos, const int32_t *n);
ZEVO_API void CHMRNN(const void *src, const int32_t *srcpos, void *dst, const int32_t *dstpos,
                     const int32_t *n);
ZEVO_API void CHALCC(const char *src, int32_t src_size, const int32_t *srcpos,
                     const int32_t *srclen, char *dst, int32_t dst_size, const int32_t *dstpos,
                     const int32_t *dstlen, const int32_t *mode);
ZEVO_API void CHALCN(const char *src, int32_t src_size, const int32_t *srcpos,
                     const int32_t *srclen, void *dst, const int32_t *dstpos,
                     const int32_t *dstlen, const int32_t *mode);
ZEVO_API void CHALNC(const void *src, const int32_t *srcpos, const int32_t *srclen, char *dst,
                     int32_t dst_size, const int32_t *dstpos, const int32_t *dstlen,
                     const int32_t *mode);
ZEVO_API void CHALNN(const void *src, const int32_t *srcpos, const int32_t *srclen, void *dst,
                     const int32_t *dstpos, const int32_t *dstlen, const int32_t *mode);

/* ==== Case and code translation, in place ================================
 *
 * CHUPRC, CHUPRN: upper case; CHLWRC, CHLWRN: lower case (CP1252's case
 * pairs, as AnsiUpperBuff and AnsiLowerBuff convert them).
 *   str/arr  in/out  the text.
 *   pos      in      first position.
 *   n        in      bytes; <= 0: nothing.
 * CHXLC, CHXLN: code translation, arguments as above and
 *   mode     in      1: ASCII to EBCDIC, 2: EBCDIC to ASCII (the tables of
 *                    POSIX dd conv=ebcdic and conv=ascii, each the inverse
 *                    of the other); any other value: nothing. */
ZEVO_API void CHUPRC(char *str, int32_t str_size, const int32_t *pos, const int32_t *n);
ZEVO_API void CHUPRN(void *arr, const int32_t *pos, const int32_t *n);
ZEVO_API void CHLWRC(char *str, int32_t str_size, const int32_t *pos, const int32_t *n);
ZEVO_API void CHLWRN(void *arr, const int32_t *pos, const int32_t *n);
ZEVO_API void CHXLC(char *str, int32_t str_size, const int32_t *pos, const int32_t *n,
                    const int32_t *mode);
ZEVO_API void CHXLN(void *arr, const int32_t *pos, const int32_t *n, const int32_t *mode);

/* ==== Field measures ======================================================
 *
 * ICHWDC, ICHWDN: significant width of a field.
 *   str/arr  in  the text.
 *   first    in  first position of the field.
 *   last     in  last position; LAST < FIRST is an empty field.
 *   pad      in  the pad character (first character of the text).
 *   Result: the field's width once its trailing PAD characters are
 *   dropped; 0 when all are PAD. A PAD byte that is the trail byte of a
 *   double-byte character counts.
 *
 * LTRMC, LTRMN: (STR/ARR, POS, N, PAD): N minus the number of leading PAD
 *   characters of POS..POS+N-1; 0 when all are PAD; N itself when N <= 0.
 *
 * ICHMXW (STR, N): length of the longest run of non-blank characters among
 *   the first N; 0 when N <= 0.
 *
 * QBLNKC (STR, POS, N): 1 when the N characters from POS are all blank; 1
 *   for N <= 0.
 * QBLNKN (ARR, POS, N): 1 when LTRMN with blank PAD gives 0: all blank or
 *   N = 0. A negative N gives 0 (LTRMN answers N), unlike QBLNKC.
 *
 * ICNBTC, ICNBTN (STR/ARR, POS, N): bytes of the character at POS, looking
 *   at most N bytes: 1; 2 for a complete double-byte character; -1 for a
 *   NUL byte or an incomplete double-byte character; 0 when N <= 0.
 *
 * ICNDXC, ICNDXN (STR/ARR, POS, N, CH): position of the first character CH
 *   (first character of the text) within the N bytes from POS, counted from
 *   POS (1 = POS); 0 when absent or N <= 0.
 *
 * RMLBLK: removes the leading blanks of a field.
 *   str  in/out  the text; the field is STR(1..N).
 *   n    in      the field's length; < 2: nothing.
 *   The characters from the first non-blank move to position 1 and the
 *   positions freed at the end are blanked ("   AB" gives "AB   "); an
 *   all-blank field stays blank. */
ZEVO_API int32_t ICHWDC(const char *str, int32_t str_size, const int32_t *first,
                        const int32_t *last, const char *pad, int32_t pad_size);
ZEVO_API int32_t ICHWDN(const void *arr, const int32_t *first, const int32_t *last,
                        const char *pad, int32_t pad_size);
ZEVO_API int32_t LTRMC(const char *str, int32_t str_size, const int32_t *pos, const int32_t *n,
                       const char *pad, int32_t pad_size);
ZEVO_API int32_t LTRMN(const void *arr, const int32_t *pos, const int32_t *n, const char *pad,
                       int32_t pad_size);
ZEVO_API int32_t ICHMXW(const char *str, int32_t str_size, const int32_t *n);
ZEVO_API int32_t QBLNKC(const char *str, int32_t str_size, const int32_t *pos, const int32_t *n);
ZEVO_API int32_t QBLNKN(const void *arr, const int32_t *pos, const int32_t *n);
ZEVO_API int32_t ICNBTC(const char *str, int32_t str_size, const int32_t *pos, const int32_t *n);
ZEVO_API int32_t ICNBTN(const void *arr, const int32_t *pos, const int32_t *n);
ZEVO_API int32_t ICNDXC(const char *str, int32_t str_size, const int32_t *pos, const int32_t *n,
                        const char *ch, int32_t ch_size);
ZEVO_API int32_t ICNDXN(const void *arr, const int32_t *pos, const int32_t *n, const char *ch,
                        int32_t ch_size);
ZEVO_API void RMLBLK(char *str, int32_t str_size, const int32_t *n);

/* ==== Text wrapping =======================================================
 *
 * CHWRPC, CHWRPN: split a text into lines.
 *   text      in   the text.
 *   start     in   first position of the text to split.
 *   len       in   its length; <= 0: no lines.
 *   width     in   the longest line; <= 0: no lines.
 *   maxlines  in   the most lines to make (FIRSTS and LASTS hold at least
 *                  this many); <= 0: no lines.
 *   firsts    out  FIRSTS(k): first position of line k (positions of TEXT).
 *   lasts     out  LASTS(k): last position of line k.
 *   nlines    out  the number of lines made.
 *   Blanks before a line are skipped, so trailing blanks make no line. A
 *   full line that would cut a word (its next character is not a blank)
 *   ends before the last blank within it, the next line starting at that
 *   blank; a line holding no blank cuts the word at WIDTH. With WIDTH 1
 *   every character, blanks included, is a line of its own. "THE QUICK
 *   BROWN FOX" at WIDTH 10 gives 1..9 and 11..19. */
ZEVO_API void CHWRPC(const char *text, int32_t text_size, const int32_t *start,
                     const int32_t *len, const int32_t *width, const int32_t *maxlines,
                     int32_t *firsts, int32_t *lasts, int32_t *nlines);
ZEVO_API void CHWRPN(const void *text, const int32_t *start, const int32_t *len,
                     const int32_t *width, const int32_t *maxlines, int32_t *firsts,
                     int32_t *lasts, int32_t *nlines);

/* ==== Reading integers ====================================================
 *
 * ICHVCC, ICHVCN, ICHVNC, ICHVNN: an unsigned decimal integer ended by a
 * delimiter. The second letter is TEXT's kind, the third DELIMS'.
 *   text    in   the text.
 *   last    in   last position of the field (note: before FIRST).
 *   first   in   first position; FIRST > LAST: no digit (ERR 1).
 *   ndig    out  digits read.
 *   delims  in   the delimiter characters.
 *   ndelim  in   how many of them; <= 0: none.
 *   err     out  0: a number was read; 1: no digit was read, or a character
 *                other than a digit, a delimiter or a blank before the
 *                first digit was met (the result is then not meaningful).
 *   Result: the value. Blanks before the first digit are skipped; the
 *   number ends at LAST or at the first delimiter. A blank after a digit
 *   ends the number only when it is a delimiter. No overflow test: the
 *   text must hold a number within the int32 range. "  42,7" with ","
 *   gives 42, NDIG 2, ERR 0.
 *
 * ICHFIN: an optionally negative decimal integer filling a field.
 *   text  in   the text.
 *   pos   in   first position of the field.
 *   n     in   its length; <= 0: an empty field.
 *   err   out  0: a number was read; 1: the field was empty or blank, or a
 *              character after the leading blanks and an optional '-' was
 *              not a digit ('+' and trailing blanks included).
 *   Result: the value, negative after a '-'; 0 when ERR is 1. A lone '-'
 *   gives 0 with ERR 0. "  -17" gives -17; "17 " gives ERR 1. */
ZEVO_API int32_t ICHVCC(const char *text, int32_t text_size, const int32_t *last,
                        const int32_t *first, int32_t *ndig, const char *delims,
                        int32_t delims_size, const int32_t *ndelim, uint8_t *err);
ZEVO_API int32_t ICHVCN(const char *text, int32_t text_size, const int32_t *last,
                        const int32_t *first, int32_t *ndig, const void *delims,
                        const int32_t *ndelim, uint8_t *err);
ZEVO_API int32_t ICHVNC(const void *text, const int32_t *last, const int32_t *first,
                        int32_t *ndig, const char *delims, int32_t delims_size,
                        const int32_t *ndelim, uint8_t *err);
ZEVO_API int32_t ICHVNN(const void *text, const int32_t *last, const int32_t *first,
                        int32_t *ndig, const void *delims, const int32_t *ndelim, uint8_t *err);
ZEVO_API int32_t ICHFIN(const char *text, int32_t text_size, const int32_t *pos,
                        const int32_t *n, uint8_t *err);

/* ==== Comparisons =========================================================
 *
 * QCMPCC, QCMPCN, QCMPNC, QCMPNN: byte equality of two fields.
 *   a, apos  in  the first text and the field's first position.
 *   b, bpos  in  the second text and the field's first position.
 *   n        in  bytes compared; <= 0: equal.
 *   Result: 1 when the N bytes are identical, else 0.
 *
 * ICMPCC, ICMPCN, ICMPNC, ICMPNN: order of two fields, arguments as for
 *   QCMP. Result: -1, 0 or 1 as field A collates before, equal to or after
 *   field B; 0 for N <= 0. Characters are compared one at a time by the
 *   system collation (lstrcmp of platform/win/character_set.h: control
 *   codes, then blank and the symbols, the digits, the letters with each
 *   small letter before its capital and accented letters after their base
 *   letter), the first difference deciding; a NUL byte on either side is
 *   compared by code.
 *
 * IOBCCP (A, B): ICMPNN over two 8-byte values (string values of the data).
 * INAMCP (A, B): two 8-character names compared as unsigned bytes: -1 when
 *   A < B, 0 when equal, 1 when A > B.
 * ITYPCP (A, B, ISSTR): IOBCCP (A, B) when ISSTR > 0; otherwise A and B as
 *   doubles: -1 when A < B, 0 when equal (-0 equals +0), 1 otherwise (also
 *   when either is a NaN).
 * QCHEQL, QCHNEQ (A, B): 1 when the first characters of A and B are equal,
 *   respectively differ.
 * QABEQL (A, B): 1 when the first three characters of A and B are equal (the
 *   keyword-abbreviation test).
 * QEQUAL (WORD): 1 when the first three characters of the current token's
 *   text equal those of WORD.
 * QOBEQL (A, B): 1 when two 8-byte values are bitwise equal.
 * QOBVEQ (A, B, N): 1 when N 8-byte values of two arrays are bitwise equal;
 *   1 for N <= 0. */
ZEVO_API int32_t QCMPCC(const char *a, int32_t a_size, const int32_t *apos, const char *b,
                        int32_t b_size, const int32_t *bpos, const int32_t *n);
ZEVO_API int32_t QCMPCN(const char *a, int32_t a_size, const int32_t *apos, const void *b,
                        const int32_t *bpos, const int32_t *n);
ZEVO_API int32_t QCMPNC(const void *a, const int32_t *apos, const char *b, int32_t b_size,
                        const int32_t *bpos, const int32_t *n);
ZEVO_API int32_t QCMPNN(const void *a, const int32_t *apos, const void *b, const int32_t *bpos,
                        const int32_t *n);
ZEVO_API int32_t ICMPCC(const char *a, int32_t a_size, const int32_t *apos, const char *b,
                        int32_t b_size, const int32_t *bpos, const int32_t *n);
ZEVO_API int32_t ICMPCN(const char *a, int32_t a_size, const int32_t *apos, const void *b,
                        const int32_t *bpos, const int32_t *n);
ZEVO_API int32_t ICMPNC(const void *a, const int32_t *apos, const char *b, int32_t b_size,
                        const int32_t *bpos, const int32_t *n);
ZEVO_API int32_t ICMPNN(const void *a, const int32_t *apos, const void *b, const int32_t *bpos,
                        const int32_t *n);
ZEVO_API int32_t IOBCCP(const double *a, const double *b);
ZEVO_API int32_t INAMCP(const char *a, int32_t a_size, const char *b, int32_t b_size);
ZEVO_API int32_t ITYPCP(const double *a, const double *b, const int32_t *isstr);
ZEVO_API int32_t QCHEQL(const char *a, int32_t a_size, const char *b, int32_t b_size);
ZEVO_API int32_t QCHNEQ(const char *a, int32_t a_size, const char *b, int32_t b_size);
ZEVO_API int32_t QABEQL(const char *a, int32_t a_size, const char *b, int32_t b_size);
ZEVO_API int32_t QEQUAL(const char *word, int32_t word_size);
ZEVO_API int32_t QOBEQL(const double *a, const double *b);
ZEVO_API int32_t QOBVEQ(const double *a, const double *b, const int32_t *n);

/* ==== Searches ============================================================
 *
 * Indexes are 1-based, 0 means not found. Every search runs from the first
 * entry upward and stops at the first match, except QOBMTC, which runs from
 * entry N down and finds the highest match. N <= 0: not found. Names and
 * keywords are compared exactly, as unsigned bytes.
 *
 * IABNDX (WORD, LIST, N): the first of N 8-character entries of LIST whose
 *   first three characters equal those of WORD. LIST is a character array
 *   of 8-character entries; LIST_SIZE (the entries' length) is not used.
 * QABMCH (WORD, LIST, N, INDEX out): INDEX = IABNDX (WORD, LIST, N); result
 *   1 when INDEX is not 0.
 * IW8NDX (NAME, LIST, N): the first of N 8-character entries equal to the
 *   8-character NAME. IW8NXI: the same with LIST in a numeric array.
 * QMTCH8, QMTQI8 (NAME, LIST, N, INDEX out): INDEX = IW8NDX, respectively
 *   IW8NXI; result 1 when INDEX is not 0.
 * IWDNDX (WORD, LIST, WLEN, STRIDE, N): the first of N entries of WLEN
 *   characters, lying STRIDE characters apart from position 1 of LIST,
 *   equal to WORD(1:WLEN); WLEN <= 0 makes every entry equal.
 * QIMTC, QSIMTC (VALUE, ARR, N, INDEX out): result 1 when the int32 VALUE
 *   occurs in ARR(1..N), INDEX its first position; else 0 and INDEX 0.
 * QLRMTC (VALUE, ARR, N, INDEX out): the same for a double VALUE in a
 *   double array, compared as numbers (-0 finds +0, a NaN finds nothing).
 * QOBMTC (VALUE, ARR, N, INDEX out): searches the 8-byte values ARR(N),
 *   ARR(N-1) .. ARR(1) for one bitwise equal to VALUE; INDEX the highest
 *   matching index, 0 when none; result 1 when found. */
ZEVO_API int32_t IABNDX(const char *word, int32_t word_size, const char *list, int32_t list_size,
                        const int32_t *n);
ZEVO_API int32_t QABMCH(const char *word, int32_t word_size, const char *list, int32_t list_size,
                        const int32_t *n, int32_t *index);
ZEVO_API int32_t IW8NDX(const char *name, int32_t name_size, const char *list, int32_t list_size,
                        const int32_t *n);
ZEVO_API int32_t IW8NXI(const char *name, int32_t name_size, const void *list, const int32_t *n);
ZEVO_API int32_t QMTCH8(const char *name, int32_t name_size, const char *list, int32_t list_size,
                        const int32_t *n, int32_t *index);
ZEVO_API int32_t QMTQI8(const char *name, int32_t name_size, const void *list, const int32_t *n,
                        int32_t *index);
ZEVO_API int32_t IWDNDX(const char *word, int32_t word_size, const char *list, int32_t list_size,
                        const int32_t *wlen, const int32_t *stride, const int32_t *n);
ZEVO_API int32_t QIMTC(const int32_t *value, const int32_t *arr, const int32_t *n,
                       int32_t *index);
ZEVO_API int32_t QSIMTC(const int32_t *value, const int32_t *arr, const int32_t *n,
                        int32_t *index);
ZEVO_API int32_t QLRMTC(const double *value, const double *arr, const int32_t *n,
                        int32_t *index);
ZEVO_API int32_t QOBMTC(const double *value, const double *arr, const int32_t *n,
                        int32_t *index);

/* ==== Array elements, moves and clearing ==================================
 *
 * Element I is 1-based. The names of a row are one operation, kept for the
 * callers' argument types (integers, reals, case values).
 *
 * ISTOR (VALUE, ARR, I): ARR(I) = VALUE, 4-byte elements.
 * IVAL, SIVAL (ARR, I): result: the 4-byte element ARR(I).
 * OBSTOR (VALUE, ARR, I): ARR(I) = VALUE, 8-byte elements, bit for bit.
 * OBSVAL (ARR, I): result: the 8-byte element ARR(I).
 * LIINIV (ARR, N, VALUE): the first N int32 elements set to VALUE.
 * IMOVE, SIMOVE, RMOVE (SRC, DST, N): copy N 4-byte elements.
 * LRMOVE, OBMOVE (SRC, DST, N): copy N 8-byte elements.
 *   The two arrays must not overlap with DST after SRC.
 * IZERO, SIZERO, RZERO (ARR, N): N 4-byte elements set to zero bytes.
 * LRZERO, OBZERO (ARR, N): N 8-byte elements set to zero bytes.
 *   N <= 0: nothing, for every routine with an N.
 * BYTSWP (BUF, N, SIZE): reverses the byte order within each of N
 *   consecutive items of SIZE bytes (16-bit counts); nothing when N <= 0 or
 *   SIZE <= 1. */
ZEVO_API void ISTOR(const int32_t *value, int32_t *arr, const int32_t *i);
ZEVO_API int32_t IVAL(const int32_t *arr, const int32_t *i);
ZEVO_API int32_t SIVAL(const int32_t *arr, const int32_t *i);
ZEVO_API void OBSTOR(const double *value, double *arr, const int32_t *i);
ZEVO_API double OBSVAL(const double *arr, const int32_t *i);
ZEVO_API void LIINIV(int32_t *arr, const int32_t *n, const int32_t *value);
ZEVO_API void IMOVE(const int32_t *src, int32_t *dst, const int32_t *n);
ZEVO_API void SIMOVE(const int32_t *src, int32_t *dst, const int32_t *n);
ZEVO_API void RMOVE(const float *src, float *dst, const int32_t *n);
ZEVO_API void LRMOVE(const double *src, double *dst, const int32_t *n);
ZEVO_API void OBMOVE(const double *src, double *dst, const int32_t *n);
ZEVO_API void IZERO(int32_t *arr, const int32_t *n);
ZEVO_API void SIZERO(int32_t *arr, const int32_t *n);
ZEVO_API void RZERO(float *arr, const int32_t *n);
ZEVO_API void LRZERO(double *arr, const int32_t *n);
ZEVO_API void OBZERO(double *arr, const int32_t *n);
ZEVO_API void BYTSWP(void *buf, const int16_t *n, const int16_t *size);

/* ==== Bits ================================================================
 *
 * LAND (A, B): A AND B.
 * SHIFTR (A, N): the int32 A shifted right by N bits, zeros coming in.
 * SHIFTL (A, N): A shifted left by N bits.
 *   N is taken from the low byte of its argument (0..255); 0 leaves A as it
 *   is, 32 or more shifts every bit out (result 0). */
ZEVO_API int32_t LAND(const int32_t *a, const int32_t *b);
ZEVO_API int32_t SHIFTR(const int32_t *a, const int32_t *n);
ZEVO_API int32_t SHIFTL(const int32_t *a, const int32_t *n);

/* ==== Double-byte characters ==============================================
 *
 * _SETCURMAX (): sets the maximum character length: 1, or 2 when any code
 *   128..255 is a lead byte (never, in CP1252). WINBASEM calls it once.
 * _MBLEN (P, N): the length of the character at P, looking at no more than
 *   N bytes: 0 when P is null or points at a NUL byte; else -1 when
 *   N <= 0; 1 for a byte that is not a lead byte; 2 for a lead byte
 *   followed by a non-NUL byte when N >= 2; -1 for a lead byte otherwise. */
ZEVO_API void _SETCURMAX(void);
ZEVO_API int32_t _MBLEN(const char *p, const int32_t *n);

/* ==== Whole-number tests ==================================================
 *
 * QRINT (X), a single; QDINT (X), a double: 1 when -LIMIT <= X <= LIMIT and
 *   X equals its integer part, LIMIT being CMNMCH.MXINT4 for QRINT and
 *   CMNMCH.MXINT8 for QDINT (the largest whole numbers the two hold
 *   exactly); 0 for infinities and NaNs. */
ZEVO_API int32_t QRINT(const float *x);
ZEVO_API int32_t QDINT(const double *x);

ZEVO_END_DECLS

#endif
