/* The listing display of the engine ZEVOKERN: one line to the output classes
 * of an output unit, page control and page headings, the capture of console
 * output, and two small conversions (FormatWord packing, hexadecimal text).
 *
 * Output units and classes. Units 1 to 9 map to a class through
 * CMNSYS.OUTUNT; any other unit number is itself a class. Classes: -1 no
 * output; -2 the error stream (the file of CMNSYS.ERRUNT); -3 the paged
 * listing (the file of CMNSYS.LSTUNT); -4 both. Unit 1 carries procedure
 * output, unit 2 error and restore reports, unit 3 timing lines, unit 4 the
 * echo of commands.
 *
 * Carriage counts (CC): -1 new page; 0 overprint the previous line; -2
 * continue the previous line; n >= 1 advance n lines (an advance above 999
 * counts as 999); any other value one line. They become ASA records: "1",
 * "+", "&"; for n >= 1, (n-1) div 3 records "-" (three lines each) and then
 * the line with " ", "0" or "-" for (n-1) mod 3 = 0, 1, 2.
 *
 * Page state: CMNSYS.LINLFT lines left, CMNGLB.PAGNUM, CMNGLB.LINREM (the
 * lines left as unit 1 sees them), CMNGLB.PAGLEN (9999999: not paged),
 * CMNGLB.PAGWID, CMNGLB.HEADNG, CMNGLB.LOWCAS; headings from CMAGLB. A page
 * is fresh while CMNSYS.LINLFT equals CMNGLB.PAGLEN.
 *
 * Texts: a character string is its address followed by its length in bytes
 * (an int32 by value, TEXT_SIZE); a routine never reads or writes beyond it.
 * Nothing here reports an error. */
#ifndef ZEVO_LISTING_H
#define ZEVO_LISTING_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* QDSPL: 1 when UNIT's class is CLASS_, or UNIT's class is -4 and CLASS_ is
 * -2 or -3; else 0.
 * unit    in  an output unit (1..9) or a class.
 * class_  in  a class. */
ZEVO_API int32_t QDSPL(const int32_t *unit, const int32_t *class_);

/* DSPLST: writes one line.
 * unit       in  output unit or class.
 * cc         in  carriage count (above).
 * text       in  the line; positions of LEN beyond TEXT_SIZE read as blanks.
 * len        in  characters of the line; limited to 0..255, then trailing
 *                blanks dropped, except that a blank after a last ">" is
 *                kept (prompts) when LEN reaches it.
 * Nothing is written while CMNSYS.INTRPT is set, for a unit of class -1, or
 * for CC 0 or -2 with an empty line. Unless CMNGLB.LOWCAS is set the text
 * is upper-cased. The records go to CMNSYS.ERRUNT for class -2 and then to
 * CMNSYS.LSTUNT for class -3 (both for -4) with FCPMV. A negative handle
 * receives nothing. A handle that is not a defined file receives nothing
 * either; but when a front end is attached (CMNSYS.ATTACH) and the line
 * reached no file, it is sent to the front end as console lines (IPCT_CONSOLE)
 * at once, so that lines shown before start-up defines the listing are not
 * lost. */
ZEVO_API void DSPLST(const int32_t *unit, const int32_t *cc, const char *text, int32_t text_size,
                     const int32_t *len);

/* DSPLCK: page control before N lines are written to UNIT.
 * unit  in  output unit or class; nothing unless it is of class -3 (or -4).
 * n     in  lines to come; -1 forces a new page unless the page is fresh.
 * Nothing while CMNSYS.INTRPT is set. When the page is not fresh and N is
 * -1 or more than CMNSYS.LINLFT, a page starts: CMNGLB.PAGNUM plus 1; with
 * heading mode 1 the heading line (DPHDFM kind 1, a new page; after a
 * four-line advance instead when the listing is not paged) and, when the
 * subtitle is not blank, the subtitle line; with mode 2 on a paged listing
 * a bare page eject; other modes no heading; then an empty line, and
 * CMNSYS.LINLFT := CMNGLB.PAGLEN. Then CMNSYS.LINLFT less max(N, 0), and
 * CMNGLB.LINREM := CMNSYS.LINLFT when unit 1 is of class -3 (or -4). */
ZEVO_API void DSPLCK(const int32_t *unit, const int32_t *n);

/* DSPLRM: lines remaining on the page: CMNSYS.LINLFT when UNIT is of class
 * -3, else CMNGLB.PAGLEN - 1.
 * unit  in  output unit or class. */
ZEVO_API int32_t DSPLRM(const int32_t *unit);

/* DPHDFM: formats page-heading line KIND into LINE(1..WIDTH), blanks first.
 * kind       in   1: date, title and " Page n" ending in column WIDTH-1
 *                 (refreshes CMAGLB.DATE and TIME); 2: time (or date, below
 *                 width 80) and subtitle; 4: "File:" and the active file's
 *                 label from column 11; any other: blank.
 * page       in   the page number (kind 1).
 * width      in   the line's width; at 80 or more the title and subtitle
 *                 start at column 10 + min(3, (WIDTH-78) div 2), below 80 at
 *                 column 1. Below 1: nothing is written.
 * line       out  the heading; positions beyond LINE_SIZE are not written.
 * line_size  in   the characters of LINE. */
ZEVO_API void DPHDFM(const int32_t *kind, const int32_t *page, const int32_t *width, char *line,
                     int32_t line_size);

/* XCPOPN, XCPCLS: switch the capture of console output on and off. */
ZEVO_API void XCPOPN(void);
ZEVO_API void XCPCLS(void);

/* XCPWRT: captures one piece of console output as listing lines of unit 1.
 * stream     in  not used.
 * text       in  the output; LEN limited to TEXT_SIZE.
 * len        in  its characters; 0 or less: nothing.
 * Result: LEN. With the capture off nothing else happens. Line feeds
 * advance, a form feed starts a new page, a carriage return alone makes the
 * next text an overprint; text without control characters in front
 * continues the current line, its trailing blanks carried to the next piece
 * (at most up to column 255). */
ZEVO_API int32_t XCPWRT(const int32_t *stream, const char *text, int32_t text_size,
                        const int32_t *len);

/* DIFENC: the FormatWord TYPE * 65536 + WIDTH * 256 + DECIMALS (no range
 * checks; computed modulo 2^32). */
ZEVO_API int32_t DIFENC(const int32_t *type, const int32_t *width, const int32_t *decimals);

/* AHXSTR: decodes N characters of hexadecimal digit pairs.
 * hex       in   the digits "0".."9", "A".."F", "a".."f"; N limited to
 *                HEX_SIZE.
 * n         in   characters to decode; below 2: nothing (ERR 0).
 * out       out  OUT(1 .. N div 2): one character per pair, of code
 *                16 * high + low; blank when ERR is 1117. Positions beyond
 *                OUT_SIZE are not written.
 * err       out  0; 1117 a character is not a hexadecimal digit. */
ZEVO_API void AHXSTR(const char *hex, int32_t hex_size, const int32_t *n, char *out,
                     int32_t out_size, int32_t *err);

ZEVO_END_DECLS

#endif
