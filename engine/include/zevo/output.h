/* The number encoders of the output layer, for the engine and the procedure
 * libraries: doubles and singles into fields of a given width and decimals,
 * integers into fixed, minimal, two-digit and grouped fields, the general
 * format of singles, and the print widths of a column of numbers.
 *
 * Texts. A character string TEXT comes with TEXT_LEN, the characters it
 * holds. A numeric array ARRAY is a buffer of 32-bit words whose bytes are
 * characters, addressed by 1-based byte position; ARRAY_LEN is its length in
 * bytes (four per word). Positions are 1-based. A routine writes exactly its
 * field and nothing outside it; where the field does not lie within the text
 * (a START below 1, or a field that passes TEXT_LEN), nothing is written.
 *
 * Characters. The decimal point is CMNLOC.DECPT and the digit-grouping
 * character CMNLOC.GROUP (the locale block: '.' and ',', or ',' and '.').
 * None of these routines reports an error; a value that does not fit shows as
 * asterisks. All leave their input arguments unchanged. */
#ifndef ZEVO_OUTPUT_H
#define ZEVO_OUTPUT_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ENCDCC: encodes a double right-justified into a field of a character string.
 *
 * value      in   the value. Fixed notation with the decimals asked for when
 *                 it fits; decimals are given up one at a time (and then the
 *                 point) while the integer part needs room; E notation
 *                 (d.ddd E+nn, an exponent of 100 or more as d.ddd+nnn) when no
 *                 decimals remain to give up and the field has more than 5
 *                 positions (6 for a negative value), else asterisks. A value
 *                 that rounds to zero is the zero form: blanks, the point and
 *                 DECIMALS zeros (a single 0 without decimals), never a sign.
 *                 The system-missing value CMNGLB.SYSMIS: blanks with the
 *                 decimal-point character where the point would stand.
 *                 Infinities: "INF" or "-INF"; not-a-number: "Nan" (asterisks
 *                 when the field is narrower than 4, respectively 3).
 * text       out  receives the field text(start .. start+W-1),
 *                 W = max(1, width). Every position of the field is written.
 * text_len   in   the characters of text, >= 0.
 * start      in   first position of the field, 1 <= start <= text_len-W+1.
 * width      in   the field's width; 0 or less means 1. A field wider than 255
 *                 is blank left of its last 255 positions, which hold the
 *                 number.
 * decimals   in   decimals wanted; less than 0 means 0.
 * threshold  in   a nonzero value smaller in magnitude than threshold is
 *                 shown in E notation when the field has at least 6
 *                 positions (7 for a negative value); 0 never asks for it.
 * Quick return: nothing is written when the field does not lie within text. */
ZEVO_API void ENCDCC(const double *value, char *text, const int32_t *text_len,
                     const int32_t *start, const int32_t *width, const int32_t *decimals,
                     const double *threshold);

/* ENCDCN: ENCDCC on the bytes of a numeric array; not-a-number is "NaN".
 * array      out  receives bytes start .. start+W-1.
 * array_len  in   the bytes of array, >= 0.
 * The other arguments and the quick return are those of ENCDCC. */
ZEVO_API void ENCDCN(const double *value, int32_t *array, const int32_t *array_len,
                     const int32_t *start, const int32_t *width, const int32_t *decimals,
                     const double *threshold);

/* ENCDOC: ENCDCC (arguments and effect the same). */
ZEVO_API void ENCDOC(const double *value, char *text, const int32_t *text_len,
                     const int32_t *start, const int32_t *width, const int32_t *decimals,
                     const double *threshold);

/* ENCDON: ENCDCN (arguments and effect the same). */
ZEVO_API void ENCDON(const double *value, int32_t *array, const int32_t *array_len,
                     const int32_t *start, const int32_t *width, const int32_t *decimals,
                     const double *threshold);

/* ENCDRN: ENCDCN of a single-precision VALUE and THRESHOLD, taken as doubles;
 * a VALUE equal to CMNGLB.SYSMS4 (the system-missing value as a single) is
 * shown as system-missing. Arguments otherwise as ENCDCN. */
ZEVO_API void ENCDRN(const float *value, int32_t *array, const int32_t *array_len,
                     const int32_t *start, const int32_t *width, const int32_t *decimals,
                     const float *threshold);

/* ENCDRC: ENCDCC of a single-precision VALUE and THRESHOLD, taken as
 * doubles; a VALUE equal to CMNGLB.SYSMS4 is shown as system-missing.
 * Arguments otherwise as ENCDCC. */
ZEVO_API void ENCDRC(const float *value, char *text, const int32_t *text_len,
                     const int32_t *start, const int32_t *width, const int32_t *decimals,
                     const float *threshold);

/* OBOINF: the infinity text in a field of a character string.
 * value     in   its sign chooses "INF" or "-INF".
 * text      out  receives text(start .. start+W-1), W = max(1, width): blanks
 *                and the text at the right end; W asterisks when W < 4.
 * text_len, start, width  in  as ENCDCC; the same quick return. */
ZEVO_API void OBOINF(const double *value, char *text, const int32_t *text_len,
                     const int32_t *start, const int32_t *width);

/* OBOINN: OBOINF on the bytes of a numeric array (array_len in bytes). */
ZEVO_API void OBOINN(const double *value, int32_t *array, const int32_t *array_len,
                     const int32_t *start, const int32_t *width);

/* OBONAC: the not-a-number text "Nan" in a field of a character string.
 * value     in   not looked at.
 * text      out  receives text(start .. start+W-1), W = max(1, width): blanks
 *                and "Nan" at the right end; W asterisks when W < 3.
 * text_len, start, width  in  as ENCDCC; the same quick return. */
ZEVO_API void OBONAC(const double *value, char *text, const int32_t *text_len,
                     const int32_t *start, const int32_t *width);

/* OBONAN: OBONAC on the bytes of a numeric array; the text is "NaN". */
ZEVO_API void OBONAN(const double *value, int32_t *array, const int32_t *array_len,
                     const int32_t *start, const int32_t *width);

/* ENC2IC: a two-digit field for dates and times.
 * n         in   the number; 0 to 99 is written as two digits with a leading
 *                zero, any other as "**".
 * text      out  receives text(pos .. pos+1).
 * text_len  in   the characters of text.
 * pos       in   first position, 1 <= pos <= text_len-1.
 * ovfl      out  0: written; 1: n is outside 0 to 99 ("**" written) or the
 *                field does not lie within text (nothing written). */
ZEVO_API void ENC2IC(const int32_t *n, char *text, const int32_t *text_len, const int32_t *pos,
                     uint8_t *ovfl);

/* ENC2IN: ENC2IC on the bytes of a numeric array (array_len in bytes). */
ZEVO_API void ENC2IN(const int32_t *n, int32_t *array, const int32_t *array_len,
                     const int32_t *pos, uint8_t *ovfl);

/* ENCDIC: an integer right-justified in a field of a character string.
 * value     in   the integer; a negative value keeps the field's first
 *                position for its sign.
 * text      out  receives text(pos .. pos+width-1): blanks, the sign, the
 *                digits; all asterisks when they do not fit.
 * text_len  in   the characters of text.
 * pos       in   first position, 1 <= pos <= text_len-width+1.
 * width     in   the field's width, >= 1.
 * ovfl      out  0: written; 1: the digits did not fit (asterisks written),
 *                width <= 0 or the field does not lie within text (nothing
 *                written). */
ZEVO_API void ENCDIC(const int32_t *value, char *text, const int32_t *text_len,
                     const int32_t *pos, const int32_t *width, uint8_t *ovfl);

/* ENCDIN: ENCDIC on the bytes of a numeric array (array_len in bytes); START
 * is the first byte of the field. */
ZEVO_API void ENCDIN(const int32_t *value, int32_t *array, const int32_t *array_len,
                     const int32_t *start, const int32_t *width, uint8_t *ovfl);

/* ENCODL: an integer in minimal width: '-' before a negative value, then its
 * digits (at most 11 characters).
 * value     in   the integer.
 * text      out  receives text(pos .. pos+len-1); nothing after it is touched.
 * text_len  in   the characters of text.
 * pos       in   first position, >= 1.
 * len       out  characters written; 0 when they would not lie within text
 *                (nothing written). */
ZEVO_API void ENCODL(const int32_t *value, char *text, const int32_t *text_len,
                     const int32_t *pos, int32_t *len);

/* ENCDLC: an integer left-justified with digit grouping: CMNLOC.GROUP before
 * every group of three digits after the first three, '-' before a negative
 * value (-1234567 is -1,234,567); at most 14 characters.
 * value     in   the integer.
 * text      out  receives text(start .. start+len-1); nothing is padded and
 *                nothing after the number is touched.
 * text_len  in   the characters of text.
 * start     in   first position, >= 1.
 * len       out  characters written, sign included; 0 when they would not lie
 *                within text (nothing written). */
ZEVO_API void ENCDLC(const int32_t *value, char *text, const int32_t *text_len,
                     const int32_t *start, int32_t *len);

/* DIVIDE: integer division truncating toward zero.
 * a, b      in   dividend and divisor.
 * q         out  a div b; 0 when b = 0; -2^31 for -2^31 div -1.
 * r         out  a - q*b; a when b = 0; 0 for -2^31 div -1. */
ZEVO_API void DIVIDE(const int32_t *a, const int32_t *b, int32_t *q, int32_t *r);

/* GCONVR: the general format of a single in text(1 .. width): as many
 * decimals as the field allows, a value within twice the last decimal of a
 * whole number shown as that number, trailing zeros after the point and a
 * trailing point dropped, right-justified with blanks; 0 is a single 0.
 * 3.00015 in 6 positions is "     3", 0.125 "  .125".
 * text      out  receives text(1 .. width).
 * text_len  in   the characters of text.
 * x         in   the value.
 * width     in   1 <= width <= text_len. The number takes at most 16
 *                positions; a wider field is blank to their left.
 * Quick return: nothing is written when width < 1 or width > text_len. */
ZEVO_API void GCONVR(char *text, const int32_t *text_len, const float *x, const int32_t *width);

/* INTWID: the print width (1 to 15) of a column of N integers: the
 * positions of the largest value or of the smallest value with its sign,
 * whichever is more.
 * values    in   values(1 .. n).
 * n         in   the count; n <= 0 gives width 1.
 * width     out  the print width. */
ZEVO_API void INTWID(const int32_t *values, const int32_t *n, int32_t *width);

/* RNDWID: INTWID for N singles shown rounded to whole numbers (-0.6 needs 2
 * positions, -0.4 one). */
ZEVO_API void RNDWID(const float *values, const int32_t *n, int32_t *width);

/* DTRNWD: INTWID for N doubles shown truncated to whole numbers. */
ZEVO_API void DTRNWD(const double *values, const int32_t *n, int32_t *width);

/* DRNDWD: INTWID for N doubles shown rounded to whole numbers. */
ZEVO_API void DRNDWD(const double *values, const int32_t *n, int32_t *width);

/* ==== Output lines and pages =============================================
 *
 * Every line producer calls these. A line is a text of 0 to 255 characters
 * and a carriage count: -1 new page, 0 overprint, n > 0 advance n lines.
 * A UNIT equal to the listing handle CMNGLB.LSTHDL is the listing: the line
 * goes to DSPLST (zevo/listing.h) as output unit 1, which drops trailing
 * blanks, cuts at 255, upper-cases unless CMNGLB.LOWCAS is set and skips
 * the line while unit 1 is off or an interrupt is pending. Any other UNIT
 * is a handle of the file layer (zevo/files.h) written with FCPMV, each
 * record a carriage-control character ("1" new page, "+" overprint, " "
 * single, "0" double spacing) and the text without trailing blanks; a
 * handle that is not open for text is the file layer's fatal error.
 * Texts here: a character string is its address followed by its size in
 * bytes, an int32 by value (TEXT_SIZE); a LEN beyond it reads blanks. A
 * numeric array (WORDS) is addressed alone and read for LEN bytes. The page
 * state: CMNSYS.LINLFT lines left (the master count), CMNGLB.LINREM the
 * same as procedures read it, CMNGLB.PAGLEN (a page is fresh while its
 * lines left equal it), CMNGLB.PAGWID, CMNGLB.PAGNUM. Nothing here reports
 * an error; counts of 0 or less do nothing unless stated. */

/* PRTLNC: one line.
 * unit  in  the listing handle or a text unit's handle.
 * cc    in  carriage count. Listing: positive, 0 and -1 pass, any other
 *           negative is 1. Text unit: negatives are -1; each two lines of
 *           an advance above 2 are one record "0" first (an advance above
 *           999 counts as 999).
 * text  in  the line (TEXT_SIZE characters).
 * len   in  its length. On a text unit an all-blank line writes the control
 *           character alone, or nothing for count 0. */
ZEVO_API void PRTLNC(const int32_t *unit, const int32_t *cc, const char *text, int32_t text_size,
                     const int32_t *len);
/* PRTLCC: PRTLNC; unless lower case is kept and when LEN >= 1, a copy of
 * TEXT(1:min(LEN,255)) is upper-cased first, so text units get upper case
 * too. */
ZEVO_API void PRTLCC(const int32_t *unit, const int32_t *cc, const char *text, int32_t text_size,
                     const int32_t *len);
/* PRTLNN: PRTLNC for LEN bytes of WORDS; on a text unit at most 255 bytes
 * (the significant width) are written. */
ZEVO_API void PRTLNN(const int32_t *unit, const int32_t *cc, const void *words, const int32_t *len);
/* PRTLCN: PRTLCC for LEN bytes of WORDS (at most 255 when upper-cased). */
ZEVO_API void PRTLCN(const int32_t *unit, const int32_t *cc, const void *words, const int32_t *len);
/* DSPLNS: DSPLST(UNIT, CC, the first min(LEN, 255) bytes of WORDS); LEN <= 0
 * writes an empty line (which DSPLST drops for CC 0 and -2). */
ZEVO_API void DSPLNS(const int32_t *unit, const int32_t *cc, const void *words, const int32_t *len);
/* PRTSTR: PRTLNC(CMNGLB.LSTHDL, 1, TEXT, LEN). */
ZEVO_API void PRTSTR(const char *text, int32_t text_size, const int32_t *len);
/* PRTBLK: for N >= 1 an empty listing line after advancing N lines; the
 * line is not counted. */
ZEVO_API void PRTBLK(const int32_t *n);

/* LINECT: counts N lines just printed. Nothing while CMNSYS.INTRPT is set
 * or unit 1 is not the paged listing. CMNSYS.LINLFT less N; when that is 0
 * or less, or N is 0, and the page is not fresh, DSPLCK(1, -1) starts a new
 * page (lines that overflowed are not carried). Then CMNGLB.LINREM :=
 * CMNSYS.LINLFT. */
ZEVO_API void LINECT(const int32_t *n);
/* LINECK: room before N lines: N < 0 nothing; 0: DSPLCK(1, -1); above 0:
 * DSPLCK(1, N) (a new page when N exceeds the lines left, then N counted). */
ZEVO_API void LINECK(const int32_t *n);
/* PUTCPG: for N >= 1, LINECT(0) (a new page) when N exceeds CMNGLB.LINREM. */
ZEVO_API void PUTCPG(const int32_t *n);
/* PUTSKP: for N >= 1: N below CMNGLB.LINREM: N empty listing lines and
 * LINECT(N); otherwise LINECT(0). */
ZEVO_API void PUTSKP(const int32_t *n);
/* PUTCSK: for N >= 1: when M (the lines that must follow on the same page)
 * does not exceed CMNGLB.LINREM, N empty listing lines and LINECT(N);
 * otherwise LINECT(0). */
ZEVO_API void PUTCSK(const int32_t *n, const int32_t *m);
/* PUTSTR: TEXT(1:LEN) as k listing lines cut at every w = min(LEN, page
 * width) characters (a page width outside 1..255 counts as the nearer
 * bound); LINECT(0) first when k exceeds CMNGLB.LINREM; each piece with
 * PRTLCC and count 1; then LINECT(k). LEN <= 0: nothing. */
ZEVO_API void PUTSTR(const char *text, int32_t text_size, const int32_t *len);
/* PUTNBS: PUTSTR of N blanks (N < 0 counts as 0) and TEXT(1:LEN), cut at
 * 255 characters; a length of 0 prints nothing. */
ZEVO_API void PUTNBS(const int32_t *n, const char *text, int32_t text_size, const int32_t *len);
/* PUT3S: PUTSTR of the three texts joined (a length <= 0 leaves a text
 * out), cut at 255 characters. */
ZEVO_API void PUT3S(const char *t1, int32_t s1, const int32_t *l1, const char *t2, int32_t s2,
                    const int32_t *l2, const char *t3, int32_t s3, const int32_t *l3);
/* PUT3SA: PUTSTR of a line with text k (Lk >= 1) from column Pk (Jk 0) or
 * ending in column Pk (Jk not 0; characters before column 1 dropped), in
 * the order 1, 2, 3, later ones overwriting; columns beyond 255 dropped.
 * Its length is the largest end column used, at most 255. */
ZEVO_API void PUT3SA(const char *t1, int32_t s1, const int32_t *l1, const int32_t *p1,
                     const int32_t *j1, const char *t2, int32_t s2, const int32_t *l2,
                     const int32_t *p2, const int32_t *j2, const char *t3, int32_t s3,
                     const int32_t *l3, const int32_t *p3, const int32_t *j3);
/* DPHEAD: opens a procedure's output: a new page when something is on the
 * page (CMNGLB.LINREM below CMNGLB.PAGLEN); with heading mode 1, a file
 * label that is not blank and unit 1 the paged listing, the "File:" line
 * (DPHDFM kind 4) on class -3; with split files, the split-file heading. */
ZEVO_API void DPHEAD(void);
/* RSLTNO: saves CMNSYS.OUTUNT(1), DSPLRM(1) and CMNGLB.PAGNUM in
 * CMNSYS.SVUNT1, SVLINE and SVPAGE (one level) and sets unit 1 to -1. */
ZEVO_API void RSLTNO(void);
/* RSLTRS: restores CMNSYS.OUTUNT(1); when unit 1 is then the paged listing,
 * CMNGLB.LINREM and CMNGLB.PAGNUM too. */
ZEVO_API void RSLTRS(void);

/* ==== Print-string buffer =================================================
 *
 * BUF is the caller's character variable (BUF_SIZE characters, by value)
 * and POS (in/out) the characters used. Every append writes at POS + 1
 * onward and advances POS as stated; characters that would fall outside
 * BUF are not written. Appenders marked "cased" upper-case what they wrote
 * unless CMNGLB.LOWCAS is set. Nothing here reports an error.
 *
 * PSBSET: POS := 0 and BUF(1) := blank.
 * PSBEND: the end-of-line hook; does nothing.
 * PSBPRT: PSBEND, PRTLNC(UNIT, CC, BUF, min(POS, BUF_SIZE)), PSBSET.
 * PSBA: NAME (8 characters) without trailing blanks; POS + its width.
 * PSBAN: TEXT(1:LEN) without trailing blanks; POS + its width.
 * PSBH, PSBCH: TEXT(1:LEN), cased; nothing (POS kept) when LEN <= 0.
 * PSBHO: TEXT(OFFSET : OFFSET+LEN-1), cased; nothing when LEN <= 0.
 * PSBHN: LEN bytes of WORDS, cased; POS + LEN, also when LEN <= 0.
 * PSBHR: TEXT(1:WIDTH) right-justified in WIDTH: its significant part
 *   (cased) at the right end, blanks before it; POS + WIDTH.
 * PSBX: N blanks; nothing when N <= 0.
 * PSBT: COL <= 0: POS := 0; else blanks up to column COL - 1 when POS + 1
 *   < COL, and POS := COL - 1 (also backwards).
 * PSBI: VALUE in its shortest form; POS + its characters.
 * PSBIR: VALUE right-justified in WIDTH (ENCDIC; asterisks when it does not
 *   fit); POS + WIDTH.
 * PSBR: VALUE by ENCDCC in 15 positions with DEC decimals and threshold
 *   THRESH, leading blanks removed; POS + its characters.
 * PSBRR: VALUE by ENCDCC in WIDTH; POS + WIDTH.
 * PSBSRR: PSBRR of a single VALUE and THRESH (ENCDRC). */
ZEVO_API void PSBSET(char *buf, int32_t buf_size, int32_t *pos);
ZEVO_API void PSBEND(char *buf, int32_t buf_size, int32_t *pos);
ZEVO_API void PSBPRT(char *buf, int32_t buf_size, int32_t *pos, const int32_t *unit,
                     const int32_t *cc);
ZEVO_API void PSBA(char *buf, int32_t buf_size, int32_t *pos, const char *name);
ZEVO_API void PSBAN(char *buf, int32_t buf_size, int32_t *pos, const char *text, int32_t text_size,
                    const int32_t *len);
ZEVO_API void PSBH(char *buf, int32_t buf_size, int32_t *pos, const char *text, int32_t text_size,
                   const int32_t *len);
ZEVO_API void PSBCH(char *buf, int32_t buf_size, int32_t *pos, const char *text, int32_t text_size,
                    const int32_t *len);
ZEVO_API void PSBHO(char *buf, int32_t buf_size, int32_t *pos, const char *text, int32_t text_size,
                    const int32_t *len, const int32_t *offset);
ZEVO_API void PSBHN(char *buf, int32_t buf_size, int32_t *pos, const void *words, const int32_t *len);
ZEVO_API void PSBHR(char *buf, int32_t buf_size, int32_t *pos, const char *text, int32_t text_size,
                    const int32_t *width);
ZEVO_API void PSBX(char *buf, int32_t buf_size, int32_t *pos, const int32_t *n);
ZEVO_API void PSBT(char *buf, int32_t buf_size, int32_t *pos, const int32_t *col);
ZEVO_API void PSBI(char *buf, int32_t buf_size, int32_t *pos, const int32_t *value);
ZEVO_API void PSBIR(char *buf, int32_t buf_size, int32_t *pos, const int32_t *value,
                    const int32_t *width);
ZEVO_API void PSBR(char *buf, int32_t buf_size, int32_t *pos, const double *value,
                   const int32_t *dec, const double *thresh);
ZEVO_API void PSBRR(char *buf, int32_t buf_size, int32_t *pos, const double *value,
                    const int32_t *width, const int32_t *dec, const double *thresh);
ZEVO_API void PSBSRR(char *buf, int32_t buf_size, int32_t *pos, const float *value,
                     const int32_t *width, const int32_t *dec, const float *thresh);

/* ==== Missing-value text ===================================================
 *
 * The user-missing values of the current variable (CMNDIC.MISCOD and
 * MISVAL, as DICGET filled them) as the dictionary listing shows them. Every
 * write stays within TEXT_SIZE; positions skipped keep the caller's blanks.
 * Nothing is reported. */

/* MVENCD: the missing values from POS: discrete values joined by the list
 * separator CMNLOC.LISTSP and a blank ("1.00, 2.00, 9.00", "'A', 'XYZ'"),
 * or a range "low thru high" ("Lowest" for CMNMCH.LOWEST, "highest" for
 * CMNMCH.HIGHST, compared exactly), with code -3 followed by the separator
 * (a comma for strings) and the discrete value.
 * text      in/out  the caller's blanked line.
 * pos       in/out  first position; after discrete values two past the last
 *                   one (or its closing apostrophe), after a range just past
 *                   its last character.
 * type      in      the print format's type: 1 (A) and 2 (AHEX) are strings,
 *                   every other type numeric.
 * width, decimals  in  the print format's width (at most 40) and decimals.
 * Nothing is written for a code other than 1, 2, 3, -2, -3. */
ZEVO_API void MVENCD(char *text, int32_t text_size, int32_t *pos, const int32_t *type,
                     const int32_t *width, const int32_t *decimals);

/* MVENCN: the number form of VALUE: ENCDCC in WIDTH positions (held to 1..40)
 * with DECIMALS and the threshold 1e-6; its text from the first non-blank
 * (at the latest the last position) is copied to TEXT from POS.
 * len  out  the characters of that text. */
ZEVO_API void MVENCN(const double *value, const int32_t *width, const int32_t *decimals, char *text,
                     int32_t text_size, const int32_t *pos, int32_t *len);

/* MVENCS: the quoted form of the 8-byte string VALUE: an apostrophe at POS,
 * its characters without trailing blanks, another apostrophe.
 * len  out  the characters between the apostrophes. */
ZEVO_API void MVENCS(const void *value, char *text, int32_t text_size, const int32_t *pos,
                     int32_t *len);

ZEVO_END_DECLS

#endif
