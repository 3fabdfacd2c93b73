/* Conversion of values by format: the format checks that the format-list
 * compilers apply, the input conversion of one text field into one 8-byte
 * value, and the output conversion of one value into one text field. The
 * format table itself is the constant block CMNTFR.
 *
 * A format is a type code 1..39, a width and a number of decimals; packed
 * into one int32 FormatWord it is type * 65536 + width * 256 + decimals. */
#ifndef ZEVO_CONVERSION_H
#define ZEVO_CONVERSION_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* VALFMT: checks a format for input or for print and write use.
 *
 * type      in   format type code; valid 1..39.
 * width     in   field width. For output the width less the characters the
 *                type adds (and its decimal point when decimals > 0) must
 *                reach the type's minimum width.
 * decimals  in   number of decimals.
 * input     in   1 for an input format (DATA LIST and the other input-record
 *                commands), 0 for a print or write format.
 * ierr      out  0 when the format is valid, else the first failure found:
 *   1001 type outside 1..39
 *   1016 input: the type cannot be read (CCA .. CCE)
 *   1002 T or X with a width above 0;  1003 T or X with decimals above 0
 *   1004 width below the minimum;  1005 above the maximum;
 *   1006 not a multiple of the type's width multiple
 *   1007 decimals given for a type without decimals
 *   1008 negative decimals;  1009 decimals above the type's maximum
 *   1010 decimals above the width (less what the type adds, for output)
 *   1011 binary: decimals above trunc(width * 2.40824) + 1
 *   1012 hexadecimal: decimals above trunc(width * 1.20412) + 1
 *   1013 P: decimals above 2 * width - 1;  1014 PK: above 2 * width
 *   1015 E: decimals above 0 and width below decimals + 7
 * The checks run in this order and stop at the first failure; T and X
 * (with width and decimals 0) are valid with no further check. */
ZEVO_API void VALFMT(int32_t *type, int32_t *width, int32_t *decimals, uint8_t *input,
                     int32_t *ierr);

/* ADJFMT: the print and write format for a variable read with an input
 * format that VALFMT accepted.
 *
 * type      in   input type code, 1..39. Outside that range the routine
 *                reports an assertion failure (message 91, catastrophic:
 *                the job ends) and returns 0.
 * width     in   input width.
 * decimals  in   input decimals.
 * Result: the FormatWord of the print format: the type's print type with a
 * width that holds every value the input field can give (grouping
 * characters, "$", "%", sign and decimal point included); E gets at least
 * 3 decimals and a width of decimals + 7; RB and RBHEX give F8.2. Widths and
 * decimals are held to 0..255 so that the word always unpacks. */
ZEVO_API int32_t ADJFMT(int32_t *type, int32_t *width, int32_t *decimals);

/* OBICV: converts one text field into one value by an input format.
 *
 * text      in   the field: its first WIDTH characters are read (none when
 *                WIDTH <= 0). Not null when WIDTH > 0.
 * type      in   format type code (see ierr 1105 for those without input).
 * width     in   field width; above 255 the call fails with 1005 and reads
 *                nothing.
 * decimals  in   implied decimals of the numeric types; ignored by A, AHEX,
 *                PIBHEX, RB, RBHEX and the date and time types; an explicit
 *                point or exponent in the field overrides them.
 * value     out  A: (WIDTH + 7) / 8 cells of text, the last cell blank-padded;
 *                AHEX: (WIDTH / 2 + 7) / 8 cells of the decoded bytes; every
 *                other type one double. Not null.
 * ierr      out  0 on success, else the reason; value is then the
 *                system-missing value unless said otherwise:
 *   1101 PIBHEX, RBHEX: a character that is not a hexadecimal digit
 *   1102 invalid character in a numeric field (also an exponent above 999)
 *   1103 P, PK: a digit nibble above 9
 *   1105 the type has no input conversion here (T, X, CB, UPIB, CCA .. CCE,
 *        any code outside 1..39); value untouched
 *   1005 WIDTH above 255; value untouched
 *   1106 P: a digit where the sign belongs; value holds the digits read
 *   1109 Z: the last character is not a zoned digit
 *   1111 a numeric field with no digit
 *   1114 characters after trailing blanks or "%"
 *   1117 AHEX: a bad hexadecimal character; the decoded bytes are blanks
 *   1133 a value beyond the range of a double (too small or too large)
 *   1136 ADATE, 1137 DATE, 1138 DTIME, 1139 DATETIME, 1142 JDATE,
 *   1143 MONTH, 1144 MOYR, 1145 QYR, 1146 TIME, 1147 WKDAY, 1148 WKYR,
 *   1151 EDATE, 1152 SDATE: the field is not a valid date or time of the
 *        format (a bad component, a day the month lacks, a date before
 *        15 October 1582, or text after the last component)
 * A blank numeric field gives the BLANKS value (the system-missing value
 * unless SET BLANKS chose another) with ierr 0.
 *
 * Dates and times: DATE dd-mmm-yyyy, ADATE mm/dd/yyyy, EDATE dd.mm.yyyy,
 * SDATE yyyy/mm/dd (separators "-", "/", blanks, and whichever of "." and
 * "," is not the SET DECIMAL character, which also serves; months by number
 * or name; two-digit years are 1900..1999), TIME [-]h:mm[:ss[.s]] (hours
 * unlimited), DATETIME a date and then a time, DTIME [-]days hh:mm[:ss[.s]],
 * JDATE yyddd, yyyyddd or the year and the day with a separator, MOYR month
 * and year, QYR "q Q yyyy", WKYR "ww WK yyyy" (in MOYR, QYR and WKYR years
 * 0..100 are 1900..2000). Dates give seconds from the calendar's origin,
 * 15 October 1582 being day 1 (its value is 86400); TIME and DTIME give
 * seconds; WKDAY gives 1 (Sunday) .. 7 from a day name of at least two
 * letters, MONTH 1..12. A blank field gives the system-missing value with
 * ierr 0, except for DATETIME, which needs both parts (1139). */
ZEVO_API void OBICV(const char *text, int32_t *type, int32_t *width, int32_t *decimals,
                    double *value, int32_t *ierr);

/* OBIF: the numeric reader of OBICV for F, COMMA, DOLLAR, E, PCT and DOT.
 *
 * text, width, decimals, value, ierr  as for OBICV (one double; WIDTH above
 *           255 gives 1005).
 * type      in   selects the decimal point ("," for DOT, the SET DECIMAL
 *                character for F, E and PCT, "." otherwise) and the
 *                characters allowed: grouping characters for COMMA, DOLLAR
 *                and DOT, "$" for DOLLAR, a trailing "%" for PCT.
 * Leading and trailing blanks and blanks after a leading sign are skipped.
 * An exponent starts with D, E, d or e, or with a sign right after the
 * digits ("5-3" is 0.005). "-0" gives +0. */
ZEVO_API void OBIF(const char *text, int32_t *width, int32_t *decimals, double *value,
                   int32_t *ierr, int32_t *type);

/* OBOCV: converts one value into one text field by an output format.
 *
 * value      in   A: the text of a string value, WIDTH bytes are read;
 *                 AHEX: (WIDTH + 1) / 2 bytes are read; every other type one
 *                 double. Not null when WIDTH > 0.
 * type       in   format type code; T, X, CB, UPIB and codes outside 1..39
 *                 have no output conversion (ierr 1105).
 * width      in   field width; 0 or less writes nothing (ierr 0 unless the
 *                 type fails); above 255 or above TEXT_SIZE writes nothing
 *                 (ierr 1005).
 * decimals   in   decimals shown (F, COMMA, DOLLAR, DOT, CCA .. CCE, PCT,
 *                 TIME, DTIME, DATETIME), or implied (N, Z, IB, PIB, P, PK);
 *                 E takes its decimals from the width (width - 7, at most 15).
 * text       out  the field: exactly its first WIDTH characters are written,
 * text_size  in   (by value) the characters of TEXT.
 * ierr       out  0, or the reason:
 *   1005 WIDTH above 255 or above TEXT_SIZE; 1105 no output conversion;
 *        TEXT untouched in both cases
 *   1120 PIB: negative value;  1121 IB, PIB: the system-missing value
 *   1122 PK: negative value;  1123 P, PK: too many digits for the width
 *   1124 P, PK: the system-missing value
 *   1125 IB, PIB: the value does not fit the width
 *   1128 N: negative value (blanks, the mark at the last position)
 *   1134 PIBHEX: negative value (asterisks)
 *   1140 a date type: a value before 15 October 1582, or a negative WKDAY
 *        or MONTH value;  1141 WKDAY, MONTH: neither a date nor a day or
 *        month number (both: blanks, the mark at the last position)
 *   1149 IB, PIB: infinite;  1154 IB, PIB: not-a-number
 *   1155 P, PK: not-a-number;  1156 P, PK: infinite
 *   After an error the binary and packed types write zero bytes (P a
 *   positive zero).
 * The system-missing value is written as blanks with the mark character
 * (the SET DECIMAL character; a blank under WRITE) where the decimal point
 * would stand; infinities as "INF" or "-INF" and not-a-number as "NaN".
 * A value that does not fit the field is written as asterisks, without an
 * error. COMMA, DOLLAR and DOT group the digits by three ("1,234.57",
 * "-$1,234.50", "1.234,57"); E writes one digit, the point, the decimals,
 * "E" and a signed two-digit exponent; N writes leading zeros; Z marks a
 * negative value in its last digit; IB, PIB, P, PK and RB write bytes,
 * least significant first for IB and PIB, most significant first for RB;
 * PIBHEX and RBHEX write upper-case hexadecimal digits. Dates as OBICV reads
 * them, four-digit years from widths 11 (DATE), 10 (ADATE, EDATE, SDATE,
 * WKYR), 8 (MOYR, QYR) and 7 (JDATE), two-digit years below, where only
 * 1900..1999 fit (others, and years above 9999, give asterisks). */
ZEVO_API void OBOCV(const double *value, int32_t *type, int32_t *width, int32_t *decimals,
                    char *text, int32_t text_size, int32_t *ierr);

/* ---- The readers of the formatted field reader that OBICV refuses ----
 * They serve DATA LIST and its kin only: CB fields of column-binary
 * (MULTIPUNCH) records, UPIB bit fields, and RB and RBHEX fields of MODE=360
 * files, written as hexadecimal floating point. A column-binary card column
 * is two bytes: the low 6 bits of the first hold the rows 12, 11, 0, 1, 2, 3
 * (bit values 32 .. 1), those of the second the rows 4 .. 9; rows are also
 * counted 1 (the 12 row) to 12 (the 9 row). */

/* OBICB: the punched row of a CB field.
 * record     in   the column-binary record.
 * byte       in   the record's byte (1-based) of the field's first column,
 *                 2 x column - 1.
 * first_row  in   the field's first row, 1..12; rows run on into the
 *                 following columns.
 * rows       in   the rows of the field.
 * value      out  the position (1..ROWS) of the single punched row, 0 when
 *                 none is punched.
 * ierr       out  0, or 1132 for two or more punched rows (VALUE is then the
 *                 system-missing value). */
ZEVO_API void OBICB(const unsigned char *record, int32_t *byte, int32_t *first_row, int32_t *rows,
                    double *value, int32_t *ierr);

/* OBIUPB, OBIUPR: BITS bits from FIRST_BIT of TEXT as an unsigned number,
 * bits counted from the least significant bit of byte 1 (OBIUPB, least
 * significant byte first) or from the most significant bit of byte 1
 * (OBIUPR, most significant byte first).
 * text       in   the bytes of the field.
 * first_bit  in   1-based.
 * bits       in   below 1: VALUE is the system-missing value.
 * value      out  the number.
 * ierr       out  always 0. */
ZEVO_API void OBIUPB(const unsigned char *text, int32_t *first_bit, int32_t *bits, double *value, int32_t *ierr);
ZEVO_API void OBIUPR(const unsigned char *text, int32_t *first_bit, int32_t *bits, double *value, int32_t *ierr);

/* OBIHFP: a hexadecimal floating-point field of WIDTH bytes: byte 1 holds the
 * sign (its top bit) and an excess-64 exponent of 16, bytes 2..WIDTH the
 * fraction, most significant byte first. 41 10 00 00 is 1.
 * text      in   the bytes.
 * width     in   below 2: VALUE is the system-missing value.
 * decimals  in   not used.
 * value     out  the number.
 * ierr      out  always 0.
 * OBIHFX: the same written as WIDTH hexadecimal digits (the first 16 are
 * read, in pairs, first pair first); an all-blank field gives the SET BLANKS
 * value; a bad digit gives ierr 1101 and the system-missing value. */
ZEVO_API void OBIHFP(const unsigned char *text, int32_t *width, int32_t *decimals, double *value, int32_t *ierr);
ZEVO_API void OBIHFX(const char *text, int32_t *width, int32_t *decimals, double *value, int32_t *ierr);

/* OBICBT: COLUMNS card columns of a column-binary record as characters of
 * the 128-character punched-card code (12-1 "A", 0-1 "/", 12-0-1 "a" ...).
 * record   in   the record.
 * byte     in   the byte (1-based) of the first column, 2 x column - 1.
 * columns  in   the columns to convert; TEXT holds at least that many.
 * text     out  the characters; blank after an error.
 * ierr     out  0; 1130 a column with more than one digit punch among the
 *               rows 1 to 7; 1129 a punch combination of no character. The
 *               conversion stops at the first bad column. */
ZEVO_API void OBICBT(const unsigned char *record, int32_t *byte, int32_t *columns, char *text, int32_t *ierr);

ZEVO_END_DECLS

#endif
