/* Table panels and the shared statistics output, for procedure libraries:
 * labelled matrices of doubles printed in panels that fit the page width,
 * the footnotes of a correlation matrix, and the line and table writers
 * that model-fitting procedures share (regression summary, F test,
 * analysis of variance, variables in the equation, label/value lines, rows
 * of numbers at given columns).
 *
 * Conventions. Every argument is passed by pointer; counts are int32;
 * FLAGS are one-byte logicals (0 false). A character string TEXT is its
 * address followed by its size in bytes by value (TEXT_SIZE), then a
 * pointer to its length LEN; characters beyond TEXT_SIZE read as blanks.
 * Label texts held in 32-bit words (WORDS) are addressed alone: row i's
 * label starts at word 1 + (i-1)*NWRL and holds 4*NWRL characters; column
 * j's label on label line L starts at word 1 + (j-1)*NWCL + (L-1)*S.
 * A matrix has NROWS x NCOLS doubles by columns. Values equal to
 * CMNGLB.SYSMIS print as the system-missing mark and are left out when
 * formats are chosen. COLWID and COLDEC hold NCOLS int32 (entry 1 only
 * with the one-format flag); a column's width includes the gap to its left
 * neighbour. Lines go through PUTSTR, PUTCSK and PUTSKP (zevo/output.h)
 * and are at most 255 characters: a panel line that would pass 255 is not
 * printed. None of these routines reports an error. */
#ifndef ZEVO_PANELS_H
#define ZEVO_PANELS_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* PUTFMT: width and decimals for N doubles.
 * values    in   values(1..n).
 * n         in   their count; <= 0 gives width 0, decimals 0.
 * width     out  1..15: the digits before the point (at least 0, plus one
 *                for a sign when a value is negative), the point and the
 *                decimals; 1 when every value is system-missing.
 * decimals  out  0..8: at least 8 digit positions in all where the integer
 *                part allows ({12.5, 3.25}: 9 and 6; {0}: 9 and 7). */
ZEVO_API void PUTFMT(const double *values, const int32_t *n, int32_t *width, int32_t *decimals);

/* PUTTAB: prints a matrix in panels.
 * has_title     in  title flag; TITLE(1..title_len) is printed once, cut
 *                   into page-width lines, after PUTCSK(1, NEED) (NEED =
 *                   min(NROWS,10) + 4, + 1 with column labels) and followed
 *                   by one blank line.
 * has_rowlab    in  row-label flag; ROWLAB the row labels (NWRL words each).
 * rlw           in  the row-label width; <= 0: the widest significant row
 *                   label plus 1 (not written back). 0 without row labels.
 * has_collab    in  column-label flag; COLLAB the labels (NWCL words each).
 * given         in  1: COLWID and COLDEC are used as they are; 0: they are
 *                   chosen (PUTFMT per column, or over the whole matrix
 *                   with ONE_FORMAT) plus a gap of 3, at least the label's
 *                   significant width + 3 (with ONE_FORMAT 4*NWCL + 3).
 * one_format    in  1: entry 1 of COLWID and COLDEC serves every column.
 * colwid, coldec in/out  the column formats. A column too wide to fit the
 *                   page beside the row labels is printed alone and its
 *                   width entry becomes CMNGLB.PAGWID - RLW.
 * matrix        in  NROWS x NCOLS doubles by columns.
 * nrows, ncols  in  <= 0: nothing is printed.
 * small         in  1: a nonzero value below the last shown decimal is shown
 *                   in E notation.
 * Panels after the first follow PUTCSK(2, 2), or (2, 4) with labels; each
 * repeats the row labels and the column labels, then a blank line. */
ZEVO_API void PUTTAB(const uint8_t *has_title, const char *title, int32_t title_size,
                     const int32_t *title_len, const uint8_t *has_rowlab, const int32_t *rowlab,
                     const int32_t *nwrl, const int32_t *rlw, const uint8_t *has_collab,
                     const int32_t *collab, const int32_t *nwcl, const uint8_t *given,
                     const uint8_t *one_format, int32_t *colwid, int32_t *coldec,
                     const double *matrix, const int32_t *nrows, const int32_t *ncols,
                     const uint8_t *small);

/* PUTTB3: PUTTAB with a word-wrapped title and NLAB column-label lines.
 * title_cont  in  the column where the title's second line starts (the
 *                 title is wrapped at blanks into at most 2 lines of the
 *                 page width; text needing a third is not printed).
 * s           in  the word stride between label lines.
 * nlab        in  label lines, >= 1.
 * Starts with PUTCSK(2, NROWS + 2 + title lines + 1 + NLAB); a blank line
 * follows the title; none between labels and rows; later panels follow
 * PUTCSK(2, NROWS + 2), or NROWS + NLAB + 3 with labels; never the small
 * value form. Other arguments as PUTTAB. */
ZEVO_API void PUTTB3(const uint8_t *has_title, const char *title, int32_t title_size,
                     const int32_t *title_len, const int32_t *title_cont,
                     const uint8_t *has_rowlab, const int32_t *rowlab, const int32_t *nwrl,
                     const int32_t *rlw, const uint8_t *has_collab, const int32_t *collab,
                     const int32_t *s, const int32_t *nwcl, const int32_t *nlab,
                     const uint8_t *given, const uint8_t *one_format, int32_t *colwid,
                     int32_t *coldec, const double *matrix, const int32_t *nrows,
                     const int32_t *ncols);

/* PUTTB4: PUTTB3 with a subtitle (word-wrapped like the title, its second
 * line from SUB_CONT) and a CORNER text (corner_len characters, <= 0 none)
 * that starts the last label line; the row-label width is at least
 * corner_len. One blank line follows title and subtitle together; later
 * panels follow PUTCSK(2, 2), or NLAB + 3 with labels.
 * unused  in  not read. */
ZEVO_API void PUTTB4(const uint8_t *has_title, const char *title, int32_t title_size,
                     const int32_t *title_len, const int32_t *title_cont,
                     const uint8_t *has_sub, const char *sub, int32_t sub_size,
                     const int32_t *sub_len, const int32_t *sub_cont, const uint8_t *has_rowlab,
                     const int32_t *rowlab, const int32_t *nwrl, const int32_t *rlw,
                     const int32_t *unused, const char *corner, int32_t corner_size,
                     const int32_t *corner_len, const uint8_t *has_collab, const int32_t *collab,
                     const int32_t *s, const int32_t *nwcl, const int32_t *nlab,
                     const uint8_t *given, const uint8_t *one_format, int32_t *colwid,
                     int32_t *coldec, const double *matrix, const int32_t *nrows,
                     const int32_t *ncols);

/* PUTTB5: PUTTB4 with one blank line between title and subtitle (when the
 * title is printed) and none after the subtitle. */
ZEVO_API void PUTTB5(const uint8_t *has_title, const char *title, int32_t title_size,
                     const int32_t *title_len, const int32_t *title_cont,
                     const uint8_t *has_sub, const char *sub, int32_t sub_size,
                     const int32_t *sub_len, const int32_t *sub_cont, const uint8_t *has_rowlab,
                     const int32_t *rowlab, const int32_t *nwrl, const int32_t *rlw,
                     const int32_t *unused, const char *corner, int32_t corner_size,
                     const int32_t *corner_len, const uint8_t *has_collab, const int32_t *collab,
                     const int32_t *s, const int32_t *nwcl, const int32_t *nlab,
                     const uint8_t *given, const uint8_t *one_format, int32_t *colwid,
                     int32_t *coldec, const double *matrix, const int32_t *nrows,
                     const int32_t *ncols);

/* PUTLAB: the NLAB column-label lines of the panel FIRST..LAST.
 * labels  in  the column labels; s, nwcl, nlab as PUTTB3.
 * rlw     in  the row-label width (the labels start after it).
 * one_format, colwid  in  the column widths.
 * first, last  in  LAST < FIRST prints nothing.
 * Each label is right-justified at its column's right edge; a line whose
 * columns pass 255 ends the routine unprinted. */
ZEVO_API void PUTLAB(const int32_t *labels, const int32_t *s, const int32_t *nwcl,
                     const int32_t *nlab, const int32_t *rlw, const uint8_t *one_format,
                     const int32_t *colwid, const int32_t *first, const int32_t *last);

/* PUTLB4: PUTLAB; CORNER(1..min(corner_len, 255)) starts the last line. */
ZEVO_API void PUTLB4(const int32_t *labels, const int32_t *s, const int32_t *nwcl,
                     const int32_t *nlab, const int32_t *rlw, const char *corner,
                     int32_t corner_size, const int32_t *corner_len, const uint8_t *one_format,
                     const int32_t *colwid, const int32_t *first, const int32_t *last);

/* PUTRIT: right-justifies a label in a line.
 * words  in      the label, LEN characters in words.
 * len    in      its length; <= 0 or all blank: nothing.
 * line   in/out  the line (LINE_SIZE characters).
 * end    in      the column where its significant part ends; characters
 *                that fall outside the line are not written. */
ZEVO_API void PUTRIT(const int32_t *words, const int32_t *len, char *line, int32_t line_size,
                     const int32_t *end);

/* PUTSEG: the NROWS rows of the panel FIRST..LAST: the row label (its first
 * min(4*NWRL, RLW) characters), then each number right-justified at its
 * column's right edge in min(width, 15) positions (one less when that is 8
 * or more) with the column's decimals. Nothing when NROWS <= 0, LAST <
 * FIRST, or the panel is wider than 255. Arguments as PUTTAB. */
ZEVO_API void PUTSEG(const int32_t *rowlab, const int32_t *nwrl, const int32_t *rlw,
                     const double *matrix, const uint8_t *one_format, const int32_t *colwid,
                     const int32_t *coldec, const int32_t *nrows, const int32_t *first,
                     const int32_t *last, const uint8_t *small);

/* CORMSG: the footnote of a correlation matrix, on output unit 1 with
 * carriage count CC, not counted on the page.
 * levels  in  1: "* - Signif. LE " LEVEL1 "     ** - Signif. LE " LEVEL2
 *             "     (" TAILS "-tailed)"; 0: "(Coefficient / (Cases) / "
 *             (CASES 1) or "(Coefficient / (D.F.) / ", TAILS and
 *             "-tailed Significance)".
 * The note on the cannot-be-computed mark follows 10 blanks later on the
 * same line when CMNGLB.PAGWID >= 120, else on a second line. */
ZEVO_API void CORMSG(const uint8_t *levels, const int32_t *tails, const int32_t *cc,
                     const double *level1, const double *level2, const uint8_t *cases);

/* ==== Shared statistics output ============================================
 *
 * Label/value lines are composed in a 255-character work line, each part
 * right after the previous one (labels carry their own spacing), and
 * printed with PUTSTR up to the last character placed; a line with nothing
 * in it prints nothing. */

/* PUTEEC: appends a double in its shortest form.
 * value      in      the value.
 * field      out     the caller's scratch (FIELD_SIZE characters); the number
 *                    is written right-justified into FIELD(1..WIDTH).
 * width      in      1..FIELD_SIZE (larger counts as FIELD_SIZE); <= 0:
 *                    nothing.
 * decimals   in      >= 0; < 0: nothing.
 * threshold  in      as ENCDCC.
 * trim       in      1: trailing zeros after the decimal point are taken
 *                    back, unless every digit after it is 0 (10.0000 stays)
 *                    or the number is in E notation.
 * line       in/out  the line (LINE_SIZE characters).
 * limit      in      the last column that may be written (at most
 *                    LINE_SIZE).
 * pos        in/out  the column where the number starts; advances past it.
 *                    POS > LIMIT: nothing. */
ZEVO_API void PUTEEC(const double *value, char *field, int32_t field_size, const int32_t *width,
                     const int32_t *decimals, const double *threshold, const uint8_t *trim,
                     char *line, int32_t line_size, const int32_t *limit, int32_t *pos);

/* PUT2SD: LABEL1, VALUE1 (when SHOW1), LABEL2, VALUE2 (when SHOW2) on one
 * line; a label of length <= 0 is left out. Each value has the decimals
 * PUTFMT chooses for it alone, at most MAXDEC (a negative MAXDEC leaves the
 * value out), in a field of 20, trailing zeros kept (2.5 with MAXDEC 4 is
 * 2.5000). */
ZEVO_API void PUT2SD(const char *label1, int32_t label1_size, const int32_t *len1,
                     const uint8_t *show1, const double *value1, const int32_t *maxdec1,
                     const char *label2, int32_t label2_size, const int32_t *len2,
                     const uint8_t *show2, const double *value2, const int32_t *maxdec2);
/* PUT2SE: as PUT2SD with the decimals PUTFMT chooses, in a field of
 * min(WIDTH, 20) (<= 0 leaves the value out), E notation below
 * 10^(1 - that field), trailing zeros taken back. */
ZEVO_API void PUT2SE(const char *label1, int32_t label1_size, const int32_t *len1,
                     const uint8_t *show1, const double *value1, const int32_t *width1,
                     const char *label2, int32_t label2_size, const int32_t *len2,
                     const uint8_t *show2, const double *value2, const int32_t *width2);
/* PUT2SR: as PUT2SD with the decimals PUTFMT chooses, trailing zeros
 * taken back (2.5 is 2.5). */
ZEVO_API void PUT2SR(const char *label1, int32_t label1_size, const int32_t *len1,
                     const uint8_t *show1, const double *value1, const char *label2,
                     int32_t label2_size, const int32_t *len2, const uint8_t *show2,
                     const double *value2);
/* PUT2SI: as PUT2SD with int32 values in minimal width. */
ZEVO_API void PUT2SI(const char *label1, int32_t label1_size, const int32_t *len1,
                     const uint8_t *show1, const int32_t *value1, const char *label2,
                     int32_t label2_size, const int32_t *len2, const uint8_t *show2,
                     const int32_t *value2);

/* PUTMLR: the regression summary: after PUTCPG(5), "Multiple R", "R Square",
 * "Adjusted R Square" and "Standard Error", each value with 5 decimals
 * ending in column 27, one blank line before; LINECT(5). Composed in
 * CMNPRL.LINE1. */
ZEVO_API void PUTMLR(const double *r, const double *rsquare, const double *adjrsquare,
                     const double *stderr_);

/* PUTFTS: the F-test line after PUTCPG(2) and one blank line: "F =" with
 * F = (SSREG/SSRES) * DFRES/DFREG (columns 4-17, 5 decimals) and
 * "Signif F =" with SIGF(F, DFREG, DFRES) (columns 35-41, 4 decimals);
 * with UNDEFINED set only "F is undefined". LINECT(2) in both cases. */
ZEVO_API void PUTFTS(const double *ssreg, const double *ssres, const int32_t *dfreg,
                     const double *dfres, const uint8_t *undefined);

/* PUTSSQ: the analysis-of-variance table through PUTTAB: rows "Regression"
 * and "Residuals", columns DF (DFREG and DFRES rounded, no decimals), "Sum
 * of Squares" and "Mean Square" (SS/DF with the unrounded DF; missing for
 * DF <= 0). */
ZEVO_API void PUTSSQ(const int32_t *dfreg, const double *dfres, const double *ssreg,
                     const double *ssres);

/* PUTVIE: the table of variables in the equation through PUTTAB.
 * names     in   8 characters per entry.
 * b, seb, beta  in  doubles per entry.
 * order     in   order(i), i = 1..NVAR: the entry shown in row i (1-based,
 *                within the arrays).
 * nvar      in   rows of variables; <= 0 with the constant: only its row.
 * constant  in   1: a last row "CONSTANT" with BCONST and SECONST (BETA
 *                missing).
 * df        in   residual degrees of freedom for SIGT.
 * ws8, ws4  in/out  the workspace as doubles and as cells (the same block).
 * status    out  0; 1 the work memory (NROWS*5 doubles and NROWS*2 cells)
 *                could not be had: nothing printed.
 * T = B/SE and SIG T only when SE > 0 and the ratio cannot overflow, else
 * missing; a significance below 1e-7 shows as 0. */
ZEVO_API void PUTVIE(const char *names, const double *b, const double *seb, const double *beta,
                     const int32_t *order, const int32_t *nvar, const uint8_t *constant,
                     const double *bconst, const double *seconst, const double *df, double *ws8,
                     int32_t *ws4, int32_t *status);
/* PUTVFN: the row labels of PUTVIE into ROWLABELS (8 characters a row). */
ZEVO_API void PUTVFN(const char *names, const int32_t *order, const int32_t *nvar,
                     const uint8_t *constant, char *rowlabels);
/* PUTVFT: the NROWS x 5 table of PUTVIE (B, SEB, BETA, T, SIG T by columns)
 * into TABLE; NROWS >= NVAR (+1 with the constant). */
ZEVO_API void PUTVFT(const double *b, const double *seb, const double *beta, const int32_t *order,
                     const int32_t *nvar, const uint8_t *constant, const double *bconst,
                     const double *seconst, const double *df, double *table,
                     const int32_t *nrows);

/* PUTIRS: a row of numbers at given columns.
 * line       out  the caller's line; LINE(1..min(LEN, LINE_SIZE)) is
 *                 blanked, filled and printed with PUTSTR.
 * label      in   LABLEN characters in words, placed from column LABPOS
 *                 (LABLEN <= 0: none).
 * n          in   values; value k right-justified in WIDTHS(k) positions
 *                 ending in column ENDS(k) - 1, DECS(k) decimals; a field
 *                 outside the line is left out.
 * small      in   N 32-bit logicals (low byte tested): 1 shows a nonzero
 *                 value below the last decimal in E notation. */
ZEVO_API void PUTIRS(char *line, int32_t line_size, const int32_t *len, const int32_t *label,
                     const int32_t *lablen, const int32_t *labpos, const int32_t *n,
                     const double *values, const int32_t *widths, const int32_t *decs,
                     const int32_t *ends, const int32_t *small);
/* PUTIRW: PUTIRS with one one-byte flag SMALL for every value. */
ZEVO_API void PUTIRW(char *line, int32_t line_size, const int32_t *len, const int32_t *label,
                     const int32_t *lablen, const int32_t *labpos, const int32_t *n,
                     const double *values, const int32_t *widths, const int32_t *decs,
                     const int32_t *ends, const uint8_t *small);
/* PUTQRQ: PUTIRW with two character labels: LABEL1 placed before the
 * numbers, LABEL2 after them (over numbers where they overlap). */
ZEVO_API void PUTQRQ(char *line, int32_t line_size, const int32_t *len, const char *label1,
                     int32_t label1_size, const int32_t *len1, const int32_t *pos1,
                     const char *label2, int32_t label2_size, const int32_t *len2,
                     const int32_t *pos2, const int32_t *n, const double *values,
                     const int32_t *widths, const int32_t *decs, const int32_t *ends,
                     const uint8_t *small);
/* PUTQRW: PUTQRQ with one character label (placed before the numbers). */
ZEVO_API void PUTQRW(char *line, int32_t line_size, const int32_t *len, const char *label,
                     int32_t label_size, const int32_t *lablen, const int32_t *labpos,
                     const int32_t *n, const double *values, const int32_t *widths,
                     const int32_t *decs, const int32_t *ends, const uint8_t *small);

ZEVO_END_DECLS

#endif
