/* Message lines built piece by piece, and generated names, for the engine
 * and the procedure libraries.
 *
 * A counted line buffer is the caller's character variable LINE of
 * LINE_LEN characters: LINE(1) holds, as a byte, the number n of characters
 * in use (0 .. 255), LINE(2 .. n+1) the text. The capacity is
 * min(LINE_LEN - 1, 255) characters; characters after LINE(n+1) have no
 * meaning. Every append stops at the capacity and n never passes it; a count
 * byte beyond the capacity (a buffer never cleared) counts as a full buffer.
 * Characters of LINE beyond LINE(256) are never touched. Texts come with
 * their lengths; a numeric array is a buffer of 32-bit words whose bytes are
 * characters, addressed by 1-based byte position, its length in bytes.
 * Nothing here reports an error. */
#ifndef ZEVO_MESSAGE_LINES_H
#define ZEVO_MESSAGE_LINES_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* LBFCLR: empties the buffer (n = 0).
 * line      in/out  the buffer; only LINE(1) is written.
 * line_len  in      its declared length; nothing is done when < 1. */
ZEVO_API void LBFCLR(char *line, const int32_t *line_len);

/* LBFADD: appends the whole of TEXT, blanks included, cut at the capacity;
 * the rest of the buffer after it becomes blank.
 * line      in/out  the buffer.
 * line_len  in      its declared length.
 * text      in      the text.
 * text_len  in      its length; 0 or less appends nothing. */
ZEVO_API void LBFADD(char *line, const int32_t *line_len, const char *text,
                     const int32_t *text_len);

/* LBFMVN: appends N bytes of a numeric array, cut at the capacity.
 * line       in/out  the buffer.
 * line_len   in      its declared length.
 * array      in      the numeric array.
 * array_len  in      its length in bytes.
 * pos        in      first byte to append, >= 1.
 * n          in      bytes to append; 0 or less appends nothing.
 * Quick return: nothing is appended when the bytes that would be taken,
 * array(pos .. pos+k-1), do not lie within the array. */
ZEVO_API void LBFMVN(char *line, const int32_t *line_len, const int32_t *array,
                     const int32_t *array_len, const int32_t *pos, const int32_t *n);

/* LBFTAB: appends N characters made of FILL repeated, the last copy cut;
 * blanks when FILL is blank (or empty). Cut at the capacity.
 * line      in/out  the buffer.
 * line_len  in      its declared length.
 * n         in      characters to append; 0 or less appends nothing.
 * fill      in      the fill text.
 * fill_len  in      its length. */
ZEVO_API void LBFTAB(char *line, const int32_t *line_len, const int32_t *n, const char *fill,
                     const int32_t *fill_len);

/* LBFINT: appends an integer.
 * line      in/out  the buffer.
 * line_len  in      its declared length.
 * value     in      the integer.
 * width     in      > 0: right-justified in min(width, 50) positions
 *                   (asterisks when it does not fit); <= 0: minimal width,
 *                   '-' before a negative value. */
ZEVO_API void LBFINT(char *line, const int32_t *line_len, const int32_t *value,
                     const int32_t *width);

/* LBFDBL: appends a double, encoded as ENCDCC does (zevo/output.h).
 * line       in/out  the buffer.
 * line_len   in      its declared length.
 * value      in      the value.
 * width      in      > 0: the field of min(width, 25) positions with its
 *                    leading blanks; <= 0: the compact form: at most DECIMALS
 *                    significant places (E notation below THRESHOLD), without
 *                    leading blanks, trailing zeros or a trailing point, an
 *                    exponent kept whole (0.05 as .05, 0.00001 as 1E-05 with
 *                    DECIMALS 10 and THRESHOLD 0.0001; 2.0 as 2).
 * decimals   in      decimals wanted.
 * threshold  in      E-notation threshold as for ENCDCC. */
ZEVO_API void LBFDBL(char *line, const int32_t *line_len, const double *value,
                     const int32_t *width, const int32_t *decimals, const double *threshold);

/* LBFPRT: prints the buffer's n characters as one listing line.
 * unit      in  output unit (1 to 9, or a class).
 * cc        in  carriage count: -1 new page, 0 overprint, -2 continue the
 *               previous line, n >= 1 advance n lines.
 * line      in  the buffer.
 * line_len  in  its declared length. */
ZEVO_API void LBFPRT(const int32_t *unit, const int32_t *cc, const char *line,
                     const int32_t *line_len);

/* JOIN: forms an 8-character name from a root and a number ("SYS" and 7 in
 * 3 digits give "SYS007").
 * name      out  8 characters: root(1 .. numpos-1), blank-filled, then the
 *                digits of |number| with leading zeros from position numpos.
 *                With numpos beyond 8, the first 8 characters of root.
 * root      in   the root.
 * root_len  in   its length; characters beyond it count as blanks.
 * number    in   the number; its sign is dropped.
 * numpos    in   position of the first digit; less than 1 means 1.
 * digits    in/out  in: the digit positions wanted, at least 1; more than
 *                remain (9 - numpos) means all that remain. Out: the digit
 *                positions used: the fewest, from those wanted, that hold
 *                the number. A number that does not fit keeps its lowest
 *                9 - numpos digits and digits becomes 10 - numpos.
 * Result: digits. */
ZEVO_API int32_t JOIN(char *name, const char *root, const int32_t *root_len,
                      const int32_t *number, const int32_t *numpos, int32_t *digits);

ZEVO_END_DECLS

#endif
