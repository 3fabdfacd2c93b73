/* Charts for procedure libraries: the high-resolution chart file (its
 * writer, chart objects, element writers and the chart-info table), the
 * character plots and axis scales, the SYLK chart file and the chart texts.
 *
 * Conventions. Every argument by pointer; integers int32, reals double;
 * logicals one byte (0 false) and logical results uint8_t. A character
 * argument TEXT is its address followed by its size by value (TEXT_SIZE)
 * and, where the routine takes one, a pointer to its length LEN (cut to
 * TEXT_SIZE). W is the workspace. ID is an object id 1..999.
 *
 * The chart file: a header of four int32 (30000, 3, CMNHIR.HDRW3,
 * CMNHIR.HDRW4), then element records of int32 code, int32 object id,
 * int32 payload length n and n payload bytes, all little-endian; reals are
 * IEEE binary64; a text is its significant characters (trailing blanks
 * dropped), cut to the element's limit, and one zero byte. The last record
 * is 220, id 0, length 4, the count of object ids given out. Every routine
 * that touches the file does nothing while CMNXY.FILEON is unset, every
 * element writer nothing while CMNXY.ELEMON is unset, and records of an id
 * outside 1..999 are dropped. A real above CMNMCH.CHRTHI or below
 * CMNMCH.CHRTLO abandons the whole chart (file deleted; message 19192 at
 * XYENDF); the system-missing value and not-a-number are written as they
 * are; a value between CMNMCH.TINYLO and TINYHI is written as 0. */
#ifndef ZEVO_CHARTS_H
#define ZEVO_CHARTS_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ==== Chart file ========================================================= */

/* XYINIT: the start values of CMNHIR and CMNXY (the start-up driver calls
 * it once). w: not used. */
ZEVO_API void XYINIT(int32_t *w);

/* XYBEG: starts a chart file with a chart-info table of N entries.
 * w   in/out  the workspace.
 * n   in      entries, >= 0 (negative: no table).
 * ok  out     1; 0 when the table cannot be had (message 19151, level 2) or
 *             the file cannot be defined or opened (19182). With SET
 *             HIGHRES off, or 999 objects given out in the session, OK is 1
 *             and no file is made. A pending CMNHIR.NOTICE reports 19181.
 * A file an earlier XYBEG left unfinished is deleted first. */
ZEVO_API void XYBEG(int32_t *w, int32_t *n, uint8_t *ok);

/* XYENDF: finishes the chart file: frees its tables, writes the end-of-file
 * record, closes it and sends IPCT_CHART with its full name when an object
 * ended in good state, else deletes it. Reports 19192 when a value
 * abandoned the chart. Writing is off afterwards. */
ZEVO_API void XYENDF(int32_t *w);

/* XYBWRI: appends COUNT bytes (COUNT 0 flushes the buffer; negative:
 * nothing). A write failure reports the file layer's status (kind 1, level
 * 2) and 19182 (kind 4, level 1), deletes the file and turns writing off. */
ZEVO_API void XYBWRI(const void *bytes, int32_t *count);
/* XYWLIN, XYWINT, XYWLR: one int32, int16 or real (value rules above). */
ZEVO_API void XYWLIN(int32_t *value);
ZEVO_API void XYWINT(int16_t *value);
ZEVO_API void XYWLR(double *value);
/* XYSTR: TEXT(1..LEN) and one zero byte; nothing while ELEMON is unset. */
ZEVO_API void XYSTR(const char *text, int32_t text_size, int32_t *len);
/* XYELHD: an element header CODE, ID, LEN. */
ZEVO_API void XYELHD(int32_t *code, int32_t *id, int32_t *len);
/* XYKILP: abandons the chart: the file is deleted and writing is off; with
 * SHOW set message 19150 - REASON (kind 1, level 2). */
ZEVO_API void XYKILP(int32_t *reason, uint8_t *show);
/* XYIDQU: CMNXY.CURID in ID and as the result. */
ZEVO_API int32_t XYIDQU(int32_t *id);
/* QXYLOW: character charts are wanted: LOWRES YES, or AUTO without a chart
 * file being written. */
ZEVO_API uint8_t QXYLOW(void);

/* ==== Chart objects ====================================================== */

/* XYIDNW: the next object id in ID (0 without a file) and its opening
 * records 10, 520 (CMNGLB.SYSMIS), 450 (A), 420 (B), 20 (KIND, also entry
 * word 4) and 340 (0). Past 999 ids, 19191 once per file (level
 * CMNXY.OVFLVL) and an id of 1000 whose records are dropped. */
ZEVO_API void XYIDNW(int32_t *id, int32_t *a, int32_t *b, int32_t *kind, int32_t *w);
/* XYIDN2: XYIDNW with 1 in element 340. */
ZEVO_API void XYIDN2(int32_t *id, int32_t *a, int32_t *b, int32_t *kind, int32_t *w);
/* XYENDC: ends object ID (element 190) and checks it against the limit
 * rows. Result: its state: 1 good, -1 no entry or no file, <= -2 given up
 * (reason -j for entry word j over its limit, message 19150 + j). */
ZEVO_API int32_t XYENDC(int32_t *id, int32_t *w);
/* XYKILC: gives object ID up: element 210 with REASON (once), entry state
 * REASON; with SHOW set message 19150 - REASON and the listing line
 * ">Chart not produced:  " with its title. */
ZEVO_API void XYKILC(int32_t *id, int32_t *reason, uint8_t *show, int32_t *w);
/* XYFLOM: the title line (element 130): the id, ":", TEXT (significant, at
 * most CMNXY.TXTLIM), with split files "; " and the group's text, lower-
 * cased from the title's second character when 3 or more follow the colon;
 * at most 80 characters; kept in the object's entry. */
ZEVO_API void XYFLOM(int32_t *id, const char *text, int32_t text_size, int32_t *len, int32_t *w);
/* XYPROM: the listing line "Hi-Res Chart  # " and the title, after
 * max(BEFORE, 0) blank lines and followed by max(AFTER, 0). */
ZEVO_API void XYPROM(int32_t *id, int32_t *before, int32_t *after, int32_t *w);
/* XYWHIC: the ">Chart not produced:" line of object ID. */
ZEVO_API void XYWHIC(int32_t *id, int32_t *w);
/* QXYLOR: a character version of object ID must be printed. status out: -1
 * without a file, else XYOKHI's answer. True with LOWRES YES, or AUTO and
 * STATUS < 0; never for STATUS -30; without a file, LOWRES >= 1. */
ZEVO_API uint8_t QXYLOR(int32_t *id, int32_t *status, int32_t *w);
/* QXYSHI: STATE = word 2 of the object's entry (-1 none); true when >= 0. */
ZEVO_API uint8_t QXYSHI(int32_t *id, int32_t *state, int32_t *w);

/* ---- The chart-info table: N entries of 40 words after a count word. --- */

/* XYGCIB: a cleared table of N entries. fail out: 1 no memory. */
ZEVO_API void XYGCIB(int32_t *w, int32_t *n, uint8_t *fail);
/* XYICIB: clears every entry and turns element writing on. */
ZEVO_API void XYICIB(int32_t *w);
/* XYNCIB: ID into the first free entry. full out: 1 when there is none. */
ZEVO_API void XYNCIB(int32_t *id, int32_t *w, uint8_t *full);
/* XYZCIB: the base b of ID's entry (word j is W(b + j)); 0 none. */
ZEVO_API int32_t XYZCIB(int32_t *id, int32_t *w);
/* XYQCIB: VALUE = word J (1..40); NOTFOUND 1 (VALUE 0) without an entry. */
ZEVO_API void XYQCIB(int32_t *id, int32_t *j, int32_t *value, uint8_t *notfound, int32_t *w);
/* XYSCIB: word J = VALUE. XYMCIB: word J = max(word J, VALUE). */
ZEVO_API void XYSCIB(int32_t *id, int32_t *j, int32_t *value, int32_t *w);
ZEVO_API void XYMCIB(int32_t *id, int32_t *j, int32_t *value, int32_t *w);
/* XYUCIB: VALUE set into or added to the entry word that element CODE maps
 * to (20->4, 30->5, 50->6, 60->9, 70->7, 80->10, 190/210/220->3, 230->16,
 * 240->17, 250->15, 300->13, 310->14, 320->16, 0->20). */
ZEVO_API void XYUCIB(int32_t *id, int32_t *code, int32_t *value, int32_t *w);
/* XYPCIB: the table at workspace index INDEX becomes current. fail out: 1
 * without a file, INDEX <= 0 or a count word <= 0. */
ZEVO_API void XYPCIB(int32_t *index, int32_t *w, uint8_t *fail);
/* XYKCIB: the current table holds NEWN entries (its entries kept, a grown
 * table moved to a new block and the old one freed; its count word and the
 * file's name of it follow). ok out: 0 no memory (nothing changed) or NEWN
 * negative. */
ZEVO_API void XYKCIB(int32_t *w, int32_t *newn, uint8_t *ok);

/* ---- Limits --------------------------------------------------------------
 * Limit rows (profile, kind, word-5 value, word, limit, mode), the profile
 * matched against CMNHIR.HDRW3: (1,0,0,6,8,3) (1,1,0,6,1,3) (1,0,0,19,60,3)
 * (1,1,0,19,12,3) (1,4,0,19,240,3). */

/* XYRDLF: ROW (6 int32) = limit row K + 1, K raised; INVALID 1 (ROW zeros)
 * when there is none or SET HIGHRES is off (K then unchanged). */
ZEVO_API void XYRDLF(int32_t *row, int32_t *k, uint8_t *invalid);
/* XYGMIB: the limits of entry words 1..20 for an object of KIND and word-5
 * value V5: LIM, FLAG (1: not checked) and MODE, 20 each. STATE3 <= 0 (still
 * open): words 9 and 11 take the limits of 19 and 18. */
ZEVO_API void XYGMIB(int32_t *kind, int32_t *v5, int32_t *state3, int32_t *lim, uint8_t *flag,
                     int32_t *mode, int32_t *w);
/* XYLIMV: LIMIT and MODE of word J for an ended object (0 for J outside
 * 1..20). */
ZEVO_API void XYLIMV(int32_t *kind, int32_t *v5, int32_t *j, int32_t *limit, int32_t *mode,
                     int32_t *w);
/* XYOKHI: checks object ID against its limits (giving it up on a breach);
 * returns its state word 2, -1 without a file or entry. */
ZEVO_API int32_t XYOKHI(int32_t *id, int32_t *w);

/* ---- Element writers ------------------------------------------------------
 * Generic writers take the element CODE last and write their payload in
 * argument order. */
ZEVO_API void XYSINS(int32_t *id, int32_t *i, int32_t *code);
ZEVO_API void XY1LIN(int32_t *id, int32_t *i1, int32_t *i2, int32_t *code);
ZEVO_API void XYPOIN(int32_t *id, int32_t *i1, int32_t *i2, int32_t *i3, int32_t *i4, int32_t *code);
/* XYSINA: N int32 of I (N < 0 counts as 0). */
ZEVO_API void XYSINA(int32_t *id, int32_t *n, int32_t *i, int32_t *code);
ZEVO_API void XYBORI(int32_t *id, double *r, int32_t *code);
ZEVO_API void XY28(int32_t *id, int32_t *i, double *r, int32_t *code);
ZEVO_API void XYIVAL(int32_t *id, int32_t *i1, int32_t *i2, double *r, int32_t *code);
ZEVO_API void XY2VAL(int32_t *id, int32_t *i, double *r1, double *r2, int32_t *code);
ZEVO_API void XYIIYY(int32_t *id, int32_t *i1, int32_t *i2, double *r1, double *r2, int32_t *code);
ZEVO_API void XYCONS(int32_t *id, int32_t *i1, int32_t *i2, int32_t *i3, double *r, int32_t *code);
/* XYVECT: I1, I2 and N reals of R (N itself not written). */
ZEVO_API void XYVECT(int32_t *id, int32_t *i1, int32_t *i2, int32_t *n, double *r, int32_t *code);
/* XY2STR: I and the text, cut to CMNXY.SHTLIM for codes 160 and 161. */
ZEVO_API void XY2STR(int32_t *id, int32_t *i, const char *text, int32_t text_size, int32_t *len,
                     int32_t *code);
/* XY222S: I1, I2 and the text, at most CMNXY.TXTLIM. */
ZEVO_API void XY222S(int32_t *id, int32_t *i1, int32_t *i2, const char *text, int32_t text_size,
                     int32_t *len, int32_t *code);
/* XYTITL: the text, at most CMNXY.TXTLIM (half CMNXY.SHTLIM for code 510). */
ZEVO_API void XYTITL(int32_t *id, const char *text, int32_t text_size, int32_t *len, int32_t *code);

/* Fixed-code writers. */
ZEVO_API void XYLBXN(int32_t *id, int32_t *i, double *r);  /* 140 */
/* XYLBXA: 150: I and the text without outer blanks, at most 20; entry
 * word 18 raised to I. */
ZEVO_API void XYLBXA(int32_t *id, int32_t *i, const char *text, int32_t text_size, int32_t *len,
                     int32_t *w);
ZEVO_API void XYLGND(int32_t *id, int32_t *i, const char *text, int32_t text_size, int32_t *len); /* 160 */
/* XYSCAT: 180, a point I, X, Y (counted in CMNXY.NPTS). */
ZEVO_API void XYSCAT(int32_t *id, int32_t *i, double *x, double *y);
/* XYSCLB: 200, a labelled point, the text not cut (counted in NPTS). */
ZEVO_API void XYSCLB(int32_t *id, int32_t *i, double *x, double *y, const char *text,
                     int32_t text_size, int32_t *len);
ZEVO_API void XYSRTY(int32_t *id, int32_t *i1, int32_t *i2, int32_t *i3, int32_t *i4); /* 430 */
/* XYOUTC: 480: I1, I2, I3, R, the text length and the text (not cut). */
ZEVO_API void XYOUTC(int32_t *id, int32_t *i1, int32_t *i2, int32_t *i3, double *r, const char *text,
                     int32_t text_size, int32_t *len);
/* XYY: 570, I1, I2, R (counted in CMNXY.NYY). */
ZEVO_API void XYY(int32_t *id, int32_t *i1, int32_t *i2, double *r);
ZEVO_API void XYATTR(int32_t *id, int32_t *a1, int32_t *a2, int32_t *a3, int32_t *a4, int32_t *a5); /* 535 */
/* XYSPHD: 40, the split-file heading line CMNSPH (significant within the
 * page width, at most TXTLIM) while split files are in force. */
ZEVO_API void XYSPHD(int32_t *id);
/* XYCHJN: 260: N, LIST(1..N), the text length and the text (at most
 * TXTLIM); the object id is LIST(1). */
ZEVO_API void XYCHJN(int32_t *n, int32_t *list, const char *text, int32_t text_size, int32_t *len);
/* XYNSER (50), XYNCAS (60), XYMSER (70), XYMCAS (80): COUNT, also stored in
 * entry word 6, 9, 7 or 10. */
ZEVO_API void XYNSER(int32_t *id, int32_t *count, int32_t *w);
ZEVO_API void XYNCAS(int32_t *id, int32_t *count, int32_t *w);
ZEVO_API void XYMSER(int32_t *id, int32_t *count, int32_t *w);
ZEVO_API void XYMCAS(int32_t *id, int32_t *count, int32_t *w);

/* ==== Character plots and axis scales ==================================== */

/* LCHNEW: a plot area of NROWS grid rows for a plot NCOLS wide. X0 and Y0
 * are the values of the left column and top row, XA and YB the other ends;
 * XDIV, YDIV grid cells per tick; XSTEP, YSTEP units per cell. Result: the
 * plot handle, 0 when the workspace has no room (nothing kept). */
ZEVO_API int32_t LCHNEW(int32_t *w, double *xa, double *x0, double *y0, double *yb, int32_t *xdiv,
                        int32_t *ydiv, double *xstep, double *ystep, int32_t *ncols, int32_t *nrows);
/* LCHPNT: marks the point (X, Y) with SYM1 and, when CODE is that of the
 * previous point, joins them (SYM2 at the corner). Only cells inside the
 * grid are written; a join is cut at the grid's edge; a first point never
 * joins. Nothing when a step is 0. */
ZEVO_API void LCHPNT(int32_t *w, int32_t *p, int32_t *code, double *x, double *y, const char *sym1,
                     int32_t sym1_size, const char *sym2, int32_t sym2_size);
/* LCHPRT: prints the plot: NT centred title pieces of TLEN characters each,
 * the framed grid with ticks and tick labels, the y label down column 1
 * and the x label centred below. Lines never pass 255 characters. */
ZEVO_API void LCHPRT(int32_t *w, int32_t *p, const char *titles, int32_t titles_size, int32_t *tlen,
                     int32_t *nt, const char *xlabel, int32_t xlabel_size, int32_t *xlen,
                     const char *ylabel, int32_t ylabel_size, int32_t *ylen);
/* LCHDEL: frees plot P; P becomes 0. */
ZEVO_API void LCHDEL(int32_t *w, int32_t *p);
/* LCHSCL: an axis of N cells over [XMIN, XMAX] with a tick every DIV (5..8)
 * cells; FIXLOW and FIXHIGH keep XMIN or XMAX as the end. Without any scale
 * (a range that is not finite, N <= 1, XMAX < XMIN) STEP is 1.79e308 and
 * LOW, DIV, HIGH are left unchanged. */
ZEVO_API void LCHSCL(double *xmin, double *xmax, int32_t *n, double *low, int32_t *div, double *step,
                     double *high, uint8_t *fixlow, uint8_t *fixhigh);
/* GENSCL: a nice scale of N tick points from STEPS(1..NSTEPS) times powers
 * of ten. err out: 0; 1 (outputs unset) for NSTEPS <= 0, N <= 1,
 * XMAX < XMIN, a range or step that is not finite, or a step <= 0. */
ZEVO_API void GENSCL(double *xmin, double *xmax, int32_t *n, double *steps, int32_t *nsteps,
                     double *low, double *step, double *high, int32_t *err);
/* GENONE: GENSCL keeping XMIN (FIXLOW) or XMAX (FIXHIGH) as the end. */
ZEVO_API void GENONE(double *xmin, double *xmax, int32_t *n, double *steps, int32_t *nsteps,
                     double *low, double *step, double *high, int32_t *err, uint8_t *fixlow,
                     uint8_t *fixhigh);
/* GENTWO: both ends kept: STEP = (XMAX - XMIN) / (N - 1). */
ZEVO_API void GENTWO(double *xmin, double *xmax, int32_t *n, double *low, double *step, double *high,
                     int32_t *err);
/* NELSCL: GENSCL on singles with the steps 1 1.2 1.6 2 2.5 3 4 5 6 8 10. */
ZEVO_API void NELSCL(float *xmin, float *xmax, int32_t *n, float *low, float *step, float *high,
                     int32_t *err);
/* FBOUND: X rounded down (DIR 1) or up (DIR 2) to a multiple of STEP.
 * err out: 0; 1 STEP <= 0 (or not finite); 2 DIR neither 1 nor 2. */
ZEVO_API void FBOUND(double *step, double *x, int32_t *dir, int32_t *err, double *bound);

/* ==== SYLK chart file ==================================================== */

/* TSMSOF: opens the SYLK file CMNTIM.CHART_FILE and writes "ID;PMC". file out:
 * its handle; 0 with error 15055 (kind 2, level 2) when there is no
 * handle, it is undefined, or the open fails (after the file layer's
 * status). */
ZEVO_API void TSMSOF(int32_t *file, int32_t *w);
/* TSMSSH: the three header cells of series N (columns 2N-1 and 2N). */
ZEVO_API void TSMSSH(int32_t *n, const char *name, int32_t name_size, int32_t *nlen,
                     const char *label1, int32_t label1_size, int32_t *l1len, const char *label2,
                     int32_t label2_size, int32_t *l2len, uint8_t *flag1, uint8_t *flag2,
                     int32_t *file);
/* TSMSES: a text cell "C;X<col>;Y<row>;K\"text\"", ";" written ";;"; the
 * text at most 80 characters, the record cut at 80. */
ZEVO_API void TSMSES(const char *text, int32_t text_size, int32_t *len, int32_t *row, int32_t *col,
                     int32_t *file);
/* TSMSEV: a number cell with 6 decimals (0.5 is K0.500000); MISSING gives
 * "* C;X<col>;Y<row>;K*". */
ZEVO_API void TSMSEV(double *value, uint8_t *missing, int32_t *row, int32_t *col, int32_t *file);
/* TSMSLC: the chart-description records for N series with TITLE and V. */
ZEVO_API void TSMSLC(int32_t *file, int32_t *n, const char *title, int32_t title_size, int32_t *tlen,
                     uint8_t *flagc, uint8_t *flagb, uint8_t *flaga, int32_t *v);
/* TSMSCF: writes "E", closes the file and lists where it went (two lines;
 * a third when VALID is unset). Nothing for FILE 0. */
ZEVO_API void TSMSCF(int32_t *file, uint8_t *valid);
/* TSMSWB: TEXT(1..LEN) as one record when FILE is not 0 (cut at 256). */
ZEVO_API void TSMSWB(int32_t *file, const char *text, int32_t text_size, int32_t *len);

/* ==== Chart texts ========================================================
 * Each makes its variable current (DICGET). TEXT(1..MAXLEN) (MAXLEN cut to
 * TEXT_SIZE); LEN out is the significant length. */

/* XYSPHS: the split-file text of the current group into LINE(START..
 * LINELEN); END out: the significant length of LINE(1..LINELEN). A string
 * split variable wider than 8 shows its whole value once (the places of
 * its continuation entries are not separate variables). */
ZEVO_API void XYSPHS(int32_t *w, int32_t *linelen, char *line, int32_t line_size, int32_t *start,
                     int32_t *end);
/* XYVLBN: "NAME: " and the value's label (LABELS set, at most 60), else
 * its formatted value (leading blanks dropped with TRIM), a string's bytes
 * (up to its width with FULLSTR, else 8; read from VALUE on), or message
 * 61217 for the system-missing value. LEN 0 when MAXLEN < name + 3. */
ZEVO_API void XYVLBN(int32_t *var, double *value, int32_t *maxlen, char *text, int32_t text_size,
                     int32_t *len, uint8_t *fullstr, int32_t *w, uint8_t *labels, uint8_t *trim);
/* XYVLLB: XYVLBN without the name, the label always tried first. */
ZEVO_API void XYVLLB(int32_t *var, double *value, int32_t *maxlen, char *text, int32_t text_size,
                     int32_t *len, uint8_t *fullstr, int32_t *w);
/* XYVTTL: the variable's label, or its name. */
ZEVO_API void XYVTTL(int32_t *var, int32_t *maxlen, char *text, int32_t text_size, int32_t *len,
                     int32_t *w);
/* XYWNAM: the lower-case names of VARS(1..N) from POS, one blank apart; a
 * name that does not fit before MAXLEN is left out, later ones tried. */
ZEVO_API void XYWNAM(int32_t *w, int32_t *n, int32_t *vars, int32_t *maxlen, char *text,
                     int32_t text_size, int32_t *pos, int32_t *len);
/* XYWGTV: the weight note (61214 with FLAG, else 61215; 61216 when that
 * does not fit) from POS when a weight variable is in force. */
ZEVO_API void XYWGTV(int32_t *w, int32_t *maxlen, char *text, int32_t text_size, int32_t *pos,
                     int32_t *len, uint8_t *flag);
/* XYTMSG: the model line TEXT1 and the note line TEXT2 (255 characters
 * each) of a time-series chart; LEN2 0 and TEXT2 blank when there is no
 * note (FLAG unset, A and B not positive). */
ZEVO_API void XYTMSG(uint8_t *flag, int32_t *a, int32_t *b, int32_t *c, int32_t *len1, char *text1,
                     int32_t text1_size, int32_t *len2, char *text2, int32_t text2_size);

ZEVO_END_DECLS

#endif
