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

ZEVO_END_DECLS

#endif
