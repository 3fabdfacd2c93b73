/* Time-series services of the engine ZEVOKERN, for procedure libraries: the
 * TSET settings and their defaults, the date definition of the working file
 * (kept in the blocks of engine/blocks/timeseries_blocks.h, which libraries
 * read and set by name), the token tests for dates in commands, and the five
 * notices that tell the front end the time-series state.
 *
 * Date components are numbered 1 CYCLE_, 2 YEAR_, 3 QUARTER_, 4 MONTH_,
 * 5 WEEK_, 6 DAY_, 7 HOUR_, 8 MINUTE_, 9 SECOND_, 10 OBS_, 11 DATE_ (an
 * 8-character text variable). "Position" numbers the date variables of the
 * definition 1..CMNTIM.DATE_VAR_COUNT in component order; the first
 * CMNTIM.DATE_COMP_COUNT are numeric. W is the workspace of the dictionary
 * routines (zevo/dictionary.h). Messages are reported through ERROR.
 * Print lines 1 to 4 of the date layout are CMNPRL.LINE2 .. LINE5; the last
 * column used on each is CMNPRC.PRINT_LINE_END. */
#ifndef ZEVO_TIMESERIES_H
#define ZEVO_TIMESERIES_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ==== Settings and start-up ============================================= */

/* TGINIT: start-up of the facility; the engine's start-up driver calls it
 * once, a time-series procedure again before it reads the settings.
 * w  in/out  the workspace.
 * Applies the TSET defaults (TGINI1) unless CMNTIM.TSET_READY, copies the
 * constant tables (TGRFSH), clears the model and pass state, finds
 * CMNTGT.MAX_SUFFIX (TGSUFX), stamps CMATGT.STAMP_DATE and STAMP_TIME, and
 * reads the date definition (TGGDVR; first start when TGINI1 ran). With
 * CMXTIM.OPEN_MODEL_FILE it opens the model file " IOTSSP " (a scratch
 * file) when that handle is free or of kind 0; a handle of another kind
 * than 3 gets 15002 (kind 1, level 3) and nothing is opened. */
ZEVO_API void TGINIT(int32_t *w);

/* TGINI1: the TSET defaults, the model counters, USE, PREDICT and the date
 * definition off (their notices sent), the TSET notice (type 52 with
 * CMXTIM.MAX_NEW_VARS 60), CMNTIM.TSET_READY set, and the SYLK chart file's
 * handle into CMNTIM.CHART_FILE (0 when "ZEVO.SLK" is the file of a handle
 * of positive kind). */
ZEVO_API void TGINI1(void);

/* TGRFSH: copies the constant tables (component names, lengths and
 * sub-periods, month and day names, the nine new-series prefixes) into
 * CMNTGT, CMATGT, CMNDTV.COMP_LOWEST and CMNPCI. */
ZEVO_API void TGRFSH(void);

/* TGDFLT: restores the TSET settings (not the date definition, USE,
 * PREDICT, TSET_FLAG_2, NEXT_MODEL_LABEL, MODEL_NUMBER or the model file);
 * sends the TSET notice, and the periodicity notice with the periodicity
 * derived from the date definition as CHKDDT derives it. */
ZEVO_API void TGDFLT(void);

/* TGSUFX: the largest numeric suffix of the names that begin with one of
 * the CMNTGT.NEW_PREFIX_COUNT new-series prefixes ("FIT_" ...).
 * maxsuf  out     the suffix, 0 when no name has one.
 * w       in/out  the workspace.
 * Result: MAXSUF. */
ZEVO_API int32_t TGSUFX(int32_t *maxsuf, int32_t *w);

/* TERROR: reports time-series message NUMBER (15000 and up) by ERROR with
 * the same KIND and LEVEL; nothing else. */
ZEVO_API void TERROR(int32_t *number, int32_t *kind, int32_t *level);

/* QTGMEM: workspace with a floor.
 * index, unit, count, elsize, got, w  as GETMEM (zevo/workspace.h).
 * required  in  the fewest elements the caller can work with.
 * Result 1 when GOT >= REQUIRED and COUNT >= 0. Otherwise what was got is
 * given back, INDEX and GOT are 0, 15011 (kind 1, level 3) is reported
 * unless COUNT is negative, and the result is 0. */
ZEVO_API uint8_t QTGMEM(int32_t *index, int32_t *unit, int32_t *count, int32_t *elsize,
                        int32_t *got, int32_t *w, int32_t *required);

/* ==== The date definition ================================================ */

/* TGGDVR: reads the date definition from the dictionary (TGINIT's step).
 * first  in      1 at the program's first start: the definition is built
 *                from the names; else the one in effect is checked first.
 * w      in/out  the workspace.
 * Reports 15021 (a date variable is gone), 15022 (calendar and week
 * components mixed; once), 15036 (a numeric component is a text variable:
 * the definition is dropped), 15037 (DATE_ is numeric: left out), 15038 (the
 * TSET variable is gone), all kind 1 level 2; 15028 when one of the first
 * four cancelled USE or PREDICT; 15023 (kind 4, level 1) heads the list of
 * the date variables of a new definition. Sends 48 (and 50 with a USE
 * limit) when the definition is new or its numbers changed. */
ZEVO_API void TGGDVR(uint8_t *first, int32_t *w);

/* CHKDDT: merges the date definition with the dictionary after a command
 * that may have added, deleted or renamed variables; the engine calls it,
 * and so may a library. Silent except for 15316 (kind 1, level 2) when a
 * change of the definition cancels USE or PREDICT. A change re-derives the
 * periodicity (unless explicit), rebuilds the quarter-month relation and
 * the label layout and sends 48 (and 51 unless the periodicity is
 * explicit). Costs eleven name look-ups: no walk of the dictionary.
 * w  in/out  the workspace. */
ZEVO_API void CHKDDT(int32_t *w);

/* TGMQTR: CMNDTV.QUARTER_POS, MONTH_POS, QUARTER_AND_MONTH and POS_MAP
 * (positions counted without QUARTER_ when both are in the definition). */
ZEVO_API void TGMQTR(void);

/* TGSLAB: the 8-character date-label layout of CMNDTV and CMADTV: with no
 * numeric date variables no parts, width 6, picture "Case #"; YEAR_ first
 * and MONTH_ last "MMM YYYY" (width 8), QUARTER_ last "QQ YYYY" (7); else
 * the parts right-aligned from the last position, ":" between HOUR_,
 * MINUTE_ and SECOND_ ("HH:MM:SS"). */
ZEVO_API void TGSLAB(void);

/* TGDVIX: the position of the numeric date variable of component COMP
 * (the last match among positions 1..DATE_COMP_COUNT), 0 when none. */
ZEVO_API int32_t TGDVIX(int32_t *comp);

/* TGDVAL: the value of component COMP from the current token.
 * comp   in   component id 1..10.
 * value  out  the value; 0 on failure.
 * err    out  0; 17 not an acceptable value (a number that is not whole or
 *             longer than 8 characters, a word that is no month or day
 *             name); 18 below the component's lowest value or, for a
 *             counted component after the first, above its range; 25, 27
 *             as QTGSVL. Add 15000 to report it. */
ZEVO_API void TGDVAL(int32_t *comp, int32_t *value, int32_t *err);

/* QTGSVL: the current token as a month (COMP 4) or day (COMP 6) name,
 * matched on its first three characters.
 * value  out  month 1..12 or day 1..7 (SUNDAY 1); 0 when none.
 * ambig  out  -1; for a day matching MONDAY 0, 1 when the word begins
 *             "MONT", 2 when it begins "MOND".
 * err    out  0, 17 (another component), 25 no month, 27 no day.
 * Result 1 when ERR is 0. */
ZEVO_API uint8_t QTGSVL(int32_t *comp, int32_t *value, int32_t *ambig, int32_t *err);

/* QTGMCH: the current token names a date component 1..10: the first three
 * characters of its name, or the one-letter form (M is MONTH_), MO or MI.
 * index  out  the component id, 0 when none. Result 1 when found. */
ZEVO_API uint8_t QTGMCH(int32_t *index);

/* QTGPI2, QTGPIN: the current token is a whole number >= 0 (QTGPI2) or
 * >= 1 (QTGPIN) within the int32 range. value out: the number, 0 when the
 * result is 0. */
ZEVO_API uint8_t QTGPI2(int32_t *value);
ZEVO_API uint8_t QTGPIN(int32_t *value);

/* TGOBDV: takes old variables out of the dictionary before a procedure
 * replaces them: with SERIESNAMES the old-style series ("FIT#1" ...: one of
 * nine roots of four characters and digits), else with DATEVARS the date
 * variables (the eleven component names). Each goes through TGOBD1.
 * Refused with 561 (kind 2, level 3) while TEMPORARY (CMNOBV.TEMPON) or a
 * model program (CMNOBV.MODLON) is in force; the dictionary is unchanged. */
ZEVO_API void TGOBDV(uint8_t *seriesnames, uint8_t *datevars, int32_t *w);

/* TGOBD1: renames variable VARNO " NO NAME" (removed when the time-series
 * pass ends). Refused with 571 (kind 2, level 3) as TGOBDV. */
ZEVO_API void TGOBD1(int32_t *varno, int32_t *w);

/* ==== Notices to the front end ===========================================
 *
 * Each sender packs its record (little-endian, no padding), sends it with
 * IPCPUT (flags 0, extra -1) as message TYPE and returns IPCPUT's result,
 * or 1 when no memory is left for the record (nothing sent). Counts below
 * 0 are taken as 0.
 *
 * DATCHG (48): COUNT, STEP0, START, INEFFECT, then COUNT entries of 12
 *   bytes (number, component id, step): 13 + 12 COUNT bytes.
 * PERCHG (51): EXPLICIT, PERIODICITY: 5 bytes.
 * PRDCHG (49): COUNT, STARTSET, ENDSET, STARTCASE, ENDCASE, STARTISDATE,
 *   ENDISDATE, then COUNT entries of 16 bytes (start, end): 16 + 16 COUNT.
 * TSECHG (52): VALUE: 4 bytes.
 * USECHG (50): as PRDCHG with ONEPASS at byte 16 and entries of 24 bytes
 *   (start, end, the variable's number as a double): 17 + 24 COUNT. */
ZEVO_API int32_t DATCHG(int32_t *type, int32_t *count, int32_t *step0, int32_t *start,
                        uint8_t *ineffect, const void *entries);
ZEVO_API int32_t PERCHG(int32_t *type, uint8_t *explicit_flag, int32_t *periodicity);
ZEVO_API int32_t PRDCHG(int32_t *type, int32_t *count, uint8_t *startset, uint8_t *endset,
                        int32_t *startcase, int32_t *endcase, uint8_t *startisdate,
                        uint8_t *endisdate, const void *entries);
ZEVO_API int32_t TSECHG(int32_t *type, int32_t *value);
ZEVO_API int32_t USECHG(int32_t *type, int32_t *count, uint8_t *startset, uint8_t *endset,
                        int32_t *startcase, int32_t *endcase, uint8_t *startisdate,
                        uint8_t *endisdate, uint8_t *onepass, const void *entries);

/* TGDOFF: drops the date definition; sends 48 (no entries) and 51 (0, 1).
 * TGPOFF: drops PREDICT; sends 49. TGUOFF: drops USE (and its one-pass,
 * restart and warned flags); sends 50.
 * wasset  out  1 when a definition, respectively a limit, was in effect. */
ZEVO_API void TGDOFF(uint8_t *wasset);
ZEVO_API void TGPOFF(uint8_t *wasset);
ZEVO_API void TGUOFF(uint8_t *wasset);

/* TGAOFF: TGDOFF, TGPOFF, TGUOFF and the TSET variable off; the engine
 * calls it when a new working file starts. */
ZEVO_API void TGAOFF(void);

/* ==== USE and PREDICT periods =====================================
 *
 * The per-case flags CMNTGT.BEFORE_USE_START, IN_USE, AFTER_USE_END,
 * BEFORE_PRD_START, IN_PRD, AFTER_PRD_END and USE_RESTART describe the case
 * read last; CMNTGT.CASE_COUNTER numbers it within the pass and
 * CMNTGT.CASE_DATE (PREV_DATE: the case before) holds its date values by
 * position from element 1, DATE_'s 8 characters at position
 * CMNTIM.DATE_VAR_COUNT. The data pass runs the date step for every case
 * while a USE or PREDICT limit is set, and TGZERO at every pass start. */

/* TGWHEN: sets the period flags for the current case from CASE_COUNTER and
 * CASE_DATE. A new split group or the end of the data (CMNGLB.NEWSPL,
 * ENDDAT) puts the case after the USE end, and, without a PREDICT end,
 * after the PREDICT end; AFTER_PRD_END then holds until TGZERO. */
ZEVO_API void TGWHEN(void);

/* TGDCMP: the current case's date against LIMIT.
 * limit  in  10 dates by component id (id 1 at element 0), as the date
 *            limits of CMNTIM; a missing value on either side is skipped.
 * Result: negative, 0 or positive as the case is earlier, equal or later;
 * 0 without numeric date variables. */
ZEVO_API double TGDCMP(const double *limit);

/* TGZERO: the pass state at a pass start: CASE_COUNTER 0, the group's
 * forecast count (CMNMDF word 9) 0, CMNTGT.PASS_REALS 0, before the USE and
 * the PREDICT start, CASE_DATE and PREV_DATE missing (DATE_: blanks). */
ZEVO_API void TGZERO(void);

/* TGUNDO: takes the last date step back: CASE_COUNTER - 1, CASE_DATE =
 * PREV_DATE (DATE_ too). */
ZEVO_API void TGUNDO(void);

/* TGFNCS: the cases from date FROM to date TO.
 * from, to  in   date values by position (position 1 at element 0).
 * ncases    out  the count (negative when TO is earlier); 0 without numeric
 *                date variables, and when a counted value is missing or
 *                outside the int32 range. A QUARTER_ beside MONTH_ is not
 *                counted. */
ZEVO_API void TGFNCS(const double *from, const double *to, int32_t *ncases);

/* TGCHKS: TGFNCS from the date of case vector CASE1 to that of CASE2
 * (8-byte values, variable v at element v-1). A missing date value (only
 * the system-missing one under CMNTIM.TSET_MISSING) counts as 1 in CASE1
 * and as the component's step in CASE2.
 * w  in/out  the workspace. Result: the count. */
ZEVO_API int32_t TGCHKS(const double *case1, const double *case2, int32_t *w);

/* TGCKSF: a checking read of the whole file over the USE period, in the
 * pass the caller has started (OBINIT, OBPINI), reading with TGOBSV.
 * cases      in      the case vector.
 * w          in/out  the workspace.
 * nlist      in      the variables listed from CMNTGT.SERIES_LIST (a
 *                    workspace index of int32 cells).
 * checkmiss  in      1: a missing value of a listed variable in a USE case
 *                    sets MISSING.
 * maxuse     out     the most USE cases of one split group.
 * missing    out     a listed value was missing (the read stops).
 * empty      out     a split group had no USE case (the read stops).
 * Result: the largest group's case count; 0 with MISSING or EMPTY, and
 * when the file has no case at all (15035, kind 2, level 3). Counts the
 * groups in CMNTGT.GROUP_COUNT. */
ZEVO_API int32_t TGCKSF(double *cases, int32_t *w, int32_t *nlist, uint8_t *checkmiss, int32_t *maxuse,
                        uint8_t *missing, uint8_t *empty);

/* ==== Date values, labels and layout ===================================== */

/* TGFVAL: the date values of the case STEP cases after a case dated IN.
 * in    in   date values by position (position 1 at element 0).
 * out   out  the date values; a QUARTER_ beside MONTH_ follows the month.
 *            When a counted value of IN is missing, every value of OUT is
 *            missing.
 * step  in   cases forward (negative: back). */
ZEVO_API void TGFVAL(const double *in, double *out, int32_t *step);

/* TGFILL: the date variables and DATE_ of the current (forecast) case:
 * CASE_DATE = TGFVAL(PREV_DATE, 1), stored into the case vector at
 * CMNGLB.CASVEC, DATE_ built by TGDLAB. Nothing without numeric date
 * variables.  w  in/out  the workspace. */
ZEVO_API void TGFILL(int32_t *w);

/* TGDLAB: the date label of a case by the layout of CMNDTV and CMADTV.
 * label      out  blanked over its first 8 characters, then the parts;
 *                 without parts the case number CASE_COUNTER in columns
 *                 8 to 15 (TGDCOD part 0).
 * label_len  in   the characters of LABEL; nothing is written beyond it.
 * cases      in   the case vector (variable v at element v-1). A missing
 *                 value, or one outside the int32 range, leaves its part
 *                 blank. */
ZEVO_API void TGDLAB(char *label, int32_t label_len, const double *cases);

/* TGDCOD: the number V in part J of a label: right-justified in a
 * 16-character field, whose last CMNDTV.LABEL_PART_WIDTH[J] characters go
 * to TEXT from column LABEL_PART_START[J] (J 1..10); for J <= 0 the field's
 * characters from position 9, as many as LABEL_PART_WIDTH[0] (at most 8),
 * go to TEXT from column 8. Nothing beyond TEXT_LEN is written. */
ZEVO_API void TGDCOD(int32_t *j, int32_t *v, char *text, int32_t text_len);

/* TGPDVS: lays out a date as component names and values ("YEAR 1990,
 * MONTH MARCH") in print lines 1 to 4 (CMNPRL.LINE2 .. LINE5), a part that
 * does not fit on the next line, indented by 3 columns.
 * values    in   the date: by component id (BYCOMP 1) or by position.
 * line      in   the first print line, 1..4.
 * maxl      in   the last print line that may be used (at most 4 counts).
 * lastline  out  the last line written.
 * col1      in   the first column, 1..255.
 * coln      in   the last column, at most 255.
 * bycomp    in   VALUES is indexed by component id.
 * status    out  0 done; 1 LINE outside 1..MAXL; i the i-th part did not
 *                fit in the lines allowed (the lines so far stay).
 * CMNPRC.PRINT_LINE_END[l-1] receives the last column used on line l. A
 * missing value, or one outside the int32 range, prints ".". */
ZEVO_API void TGPDVS(const double *values, int32_t *line, int32_t *maxl, int32_t *lastline, int32_t *col1,
                     int32_t *coln, uint8_t *bycomp, int32_t *status);

/* ==== Specifications of time-series procedures ===========================
 *
 * Each parser reads from the tokenizer's current token on and advances
 * with SSNXT3 (zevo/parsing.h); a list ends at the end of the command or a
 * slash. Messages marked "returned" come back in IERR for the library to
 * report; a failure leaves the workspace as it was. */

/* TGKEYS: a keyword list with DEFAULTS and ALLDEFAULTS (first three
 * characters; tested before the table).
 * flags   out  N flags, 1 chosen.
 * n       in   entries of KEYTAB.
 * keytab  in   N keywords of 8 characters, matched on three; KEYTAB_LEN
 *              its characters (entries beyond it are never matched).
 * deflt   in   the default list: DEFLT[0] the count M, then M entries of
 *              KEYTAB; entries outside 1..N are ignored.
 * nset    out  the flags set.
 * w       in/out  the workspace.
 * An empty list sets the defaults; a word not in KEYTAB gets 15014 (kind
 * 3, level 3) and reading goes on. */
ZEVO_API void TGKEYS(int32_t *flags, int32_t *n, const char *keytab, int32_t keytab_len, const int32_t *deflt,
                     int32_t *nset, int32_t *w);

/* TGPARS: the model subcommand: a quoted model name (first 8 characters,
 * upper-cased; longer: 15007, kind 3, level 2) and the keywords VARIABLE,
 * SPECIFIC, STARTS, COEFFICI, FIT (flag 4), INITIAL (flag 3) into
 * CMNTGT.MODEL_KEY_FLAG; a keyword whose CMNTAP entry is negative: 15095
 * (kind 3, level 2), ignored; a number, another delimiter or an unknown
 * word: 15039 (kind 3, level 3). Then the model of CMNTGT.MODEL_SPEC is
 * looked up on the model file (CMNTGT.MODEL_POS, MODEL_FOUND; 15003 or
 * 15004, kind 2, level 3). Without a keyword, and when the subcommand was
 * read without error, the flags 1..4 whose CMNTAP entry is 1 are set.
 * w  in/out  the workspace. */
ZEVO_API void TGPARS(int32_t *w);

/* TGPRLI, TGPRLR: a list of up to 100 numbers (count*value repeats) into a
 * new block of the workspace, read by PRVALT.
 * w        in/out  the workspace.
 * w2       in/out  the workspace viewed as int32 (TGPRLI) or double
 *                  (TGPRLR) cells; the list is W2[INDEX-1 .. INDEX+N-2].
 * stream, live, stops, nstops  in  as PRVALT.
 * index, got, n  out  the block, its elements and the values; all 0 on
 *                failure.
 * ierr     out  0; 15011 too little workspace; 15041 (TGPRLI), 15042
 *               (TGPRLR) the list parser rejected the list (it reported
 *               why); 15043 a value is not an integer within int32. */
ZEVO_API void TGPRLI(int32_t *w, int32_t *w2, int32_t *stream, uint8_t *live, const int32_t *stops,
                     int32_t *nstops, int32_t *index, int32_t *got, int32_t *n, int32_t *ierr);
ZEVO_API void TGPRLR(int32_t *w, double *w2, int32_t *stream, uint8_t *live, const int32_t *stops,
                     int32_t *nstops, int32_t *index, int32_t *got, int32_t *n, int32_t *ierr);

/* TGRDAT: a date of component names and values ("YEAR 1990 MONTH 7",
 * equals signs allowed).
 * date     in/out  10 values by component id (id 1 at element 0): each
 *                  component given is set; a month alone sets its quarter
 *                  and a quarter alone its first month.
 * errflag  out     1 when an error was counted.
 * level    in      the level of the reports (kind 3); 0 reports nothing:
 *                  15015 no component, 15016 a component not in the
 *                  definition, 15017/15018/15025/15027 a bad value (TGDVAL;
 *                  reading stops), 15026 month and quarter disagree.
 * w        in/out  the workspace. */
ZEVO_API void TGRDAT(double *date, uint8_t *errflag, int32_t *level, int32_t *w);

/* TGFVAR: the dictionary numbers of N names (8 characters each, in NAMES).
 * A name not found gets 15012 (kind 1, level 3) and the listing line
 * "MISSING VARIABLE:" with the name in columns 20-27; after an error in the
 * command NUMS is left as it is. */
ZEVO_API void TGFVAR(int32_t *n, int32_t *nums, const void *names, int32_t *w);

/* TGSTOR: appends (KEY, VALUE) to a pair list of capacity MAX holding N.
 * ierr out: 0; 15044 full (nothing stored). */
ZEVO_API void TGSTOR(int32_t *max, int32_t *n, int32_t *keys, int32_t *values, int32_t *key, int32_t *value,
                     int32_t *ierr);

/* TGFIND: the next pair with KEY after position POS (0 from the start).
 * pos    in/out  the pair found; N when none.
 * value  out     its value; 0 when none (also when POS >= N). */
ZEVO_API void TGFIND(int32_t *n, int32_t *pos, const int32_t *keys, const int32_t *values, int32_t *key,
                     int32_t *value);

/* TGSHVE: V(1..COUNT) = the positions of the positive elements of V(1..N),
 * in order; the positive elements beyond COUNT become 0. */
ZEVO_API void TGSHVE(int32_t *v, int32_t *n, int32_t *count);

/* TGCPSL: gives the block INDEX/GOT of W2 back and copies SRC(1..N) into a
 * new one. ierr out: 0; 15011 too little workspace (INDEX = GOT = 0). */
ZEVO_API void TGCPSL(int32_t *w2, const int32_t *src, int32_t *n, int32_t *index, int32_t *got, int32_t *ierr);

/* TGLJTR: DST(1..N) = the words of SRC(1..N) left-justified, one blank
 * between words; L their length. Nothing when N < 1. SRC and DST must
 * not overlap. */
ZEVO_API void TGLJTR(const char *src, int32_t *n, char *dst, int32_t *l);

/* ==== The model file, moving averages, Fourier transforms ===============
 *
 * The model file (handle CMNTIM.MODEL_FILE, " IOTSSP ", opened by TGINIT)
 * is a virtual file of 4-byte words: each part of a stored model starts
 * with a begin record of 10 words (31 for part 1): 1 CMNTIM.LAST_PART_POS
 * before the write, 2 CMNTIM.LAST_MODEL_POS (the link of the model chain),
 * 3 LEN + TGLBEG(PART), 4 PART, 5 CMNTGT.MODEL_SPEC, 6-7 CMATGT.MODEL_NAME,
 * 8-10 CMATGT.PROC_NAME; part 1 goes on with 11 CMNTIM.TSET_INT_7, 12-16
 * CMATGT.STAMP_DATE (9), STAMP_TIME (8) and 3 blanks, 17-31
 * CMATIM.NEXT_MODEL_LABEL. Positions are 1-based bytes; 0 or less is none.
 * The procedure that completes a model sets CMNTIM.LAST_MODEL_POS to the
 * position of its head record. Lists after a begin record are prefixed by
 * their count N: N integers, N doubles, N names of 8 characters, or N
 * (key, value) pairs. A file that is not the open model file, and a read
 * past its end, are reported by the file layer. */

/* TGWBEG: appends the begin record of part PART of the current model.
 * part  in   1..10 (not checked against CMNTGT.MODEL_SPEC; see TGSPRT).
 *            Part 2 first names the model (CMATGT.MODEL_NAME); part 1
 *            blanks CMATIM.NEXT_MODEL_LABEL once written.
 * len   in   words the procedure writes after the record.
 * pos   out  the record's position, also CMNTIM.LAST_PART_POS; 0 when the
 *            file layer refused the write (nothing else changed). */
ZEVO_API void TGWBEG(int32_t *part, int32_t *len, int32_t *pos);

/* TGLBEG: words of a begin record after word 3: 28 for part 1, else 7. */
ZEVO_API int32_t TGLBEG(int32_t *part);

/* TGSPUN: words of COUNT elements of memory unit UNIT (8, 4, 1 or 0, as
 * MEMUNS): (bytes + 3) / 4 when the bytes are positive, else MEMUNS's
 * result (0, or -1 past the int32 range). */
ZEVO_API int32_t TGSPUN(int32_t *count, int32_t *unit);

/* TGSPRT: 0 when PART is a part of a model of specification SPEC.
 * 15006 SPEC outside 1..30 or PART outside 1..10; 15005 the specification
 * keeps no models; 15040 PART above its part count (4 for specifications
 * 2, 3, 8, 9, 16, 17, 23, 26; 2 for 1, 4, 6, 10, 12, 13, 14, 20, 25). */
ZEVO_API int32_t TGSPRT(int32_t *spec, int32_t *part);

/* TGRBEG: reads a begin record at the model file's position.
 * prev, link, part, spec, len  out  words 1, 2, 4, 5, 3.
 * name  out  8 characters; proc out 12 characters.
 * A part-1 record also sets CMNTGT.MODEL_TSET_INT_7, CMATGT.MODEL_DATE,
 * MODEL_TIME and MODEL_LABEL. */
ZEVO_API void TGRBEG(int32_t *prev, int32_t *link, int32_t *part, int32_t *spec, int32_t *len, char *name,
                     char *proc);

/* TGFMOD: finds a stored model by following the chain from
 * CMNTIM.LAST_MODEL_POS.
 * spec    in      specification 1..30.
 * pos     out     the head record of the model found; 0 or less when none
 *                 (unchanged when TGSPRT(SPEC, 1) fails).
 * found   out     1 found, -1 not.
 * name    in/out  8 characters: the model asked for (NEWEST false); the
 *                 name of the model found (NEWEST true).
 * newest  in      1: the newest model of SPEC; 0: the newest named NAME.
 * ierr    out     0; TGSPRT's number; 15004 no model of SPEC (NEWEST);
 *                 15003 none named NAME. A link is followed only to an
 *                 earlier record lying whole inside the file: a damaged
 *                 head or chain ends the search with 15004 or 15003.
 * Part-1 records met on the way set the model fields as TGRBEG. */
ZEVO_API void TGFMOD(int32_t *spec, int32_t *pos, int32_t *found, char *name, uint8_t *newest, int32_t *ierr);

/* TGFPTR: reads (key, position) pairs at the model file's position.
 * pos     out     the position of the first pair with KEY and a nonzero
 *                 position; 0 when none.
 * key     in      the key sought.
 * count   in/out  plus the pairs read.
 * remain  in/out  pairs left to read; less the pairs read. */
ZEVO_API void TGFPTR(int32_t *pos, int32_t *key, int32_t *count, int32_t *remain);

/* TGRDLI, TGRDLR, TGRDVN: read a count-prefixed list of integers, doubles
 * or names at the position of virtual file HANDLE into the workspace W.
 * handle  in      the file.
 * keep    in      1: the list replaces the block INDEX/GOT (given back
 *                 first); 0: the list is read past, N, INDEX, GOT kept.
 * n       out     the count read (KEEP only; with a count <= 0 INDEX and
 *                 GOT become 0).
 * index   in/out  the block's first cell: 4-byte cells for integers and
 *                 names (two cells a name), 8-byte cells for doubles.
 * got     in/out  the block's cells.
 * ierr    out     0; 15011 too little workspace (the file stands after the
 *                 count, N, INDEX, GOT kept). */
ZEVO_API void TGRDLI(int32_t *handle, uint8_t *keep, int32_t *n, int32_t *index, int32_t *got, int32_t *w,
                     int32_t *ierr);
ZEVO_API void TGRDLR(int32_t *handle, uint8_t *keep, int32_t *n, int32_t *index, int32_t *got, int32_t *w,
                     int32_t *ierr);
ZEVO_API void TGRDVN(int32_t *handle, uint8_t *keep, int32_t *n, int32_t *index, int32_t *got, int32_t *w,
                     int32_t *ierr);

/* TGRPTS: reads a pair table at the model file's position into a block of
 * keys in W1 and one of values in W2 (4-byte cells).
 * n               out     the pairs; nothing more is read when <= 0.
 * index1, got1    in/out  the keys' block, given back first (then 0).
 * index2, got2    in/out  the values' block, likewise.
 * ierr            out     0; 15011 too little workspace (all four 0). */
ZEVO_API void TGRPTS(int32_t *n, int32_t *index1, int32_t *got1, int32_t *index2, int32_t *got2, int32_t *w1,
                     int32_t *w2, int32_t *ierr);

/* TGMAUW: one moving average with equal weights.
 * x       in   X(1..N).
 * n       in   >= 1.
 * equal   in   1: (X(1) + ... + X(N)) / N; 0: centred over the even span
 *              N - 1, (X(1)/2 + X(2) + ... + X(N-1) + X(N)/2) / (N - 1),
 *              N odd. N = 1 gives X(1) either way.
 * result  out  the average; the system-missing value on an error.
 * err     out  0; 1 N < 1, or N even with EQUAL 0. */
ZEVO_API void TGMAUW(const double *x, int32_t *n, uint8_t *equal, double *result, uint8_t *err);

/* TGMAWT: one moving average with weights W(1..N).
 * normalize  in   1: divided by W(1) + ... + W(N); 0: the weighted sum.
 * result     out  the average; the system-missing value on an error.
 * status     out  0; -1 N < 1; -2 the weights sum to exactly 0. */
ZEVO_API void TGMAWT(const double *x, const double *w, int32_t *n, uint8_t *normalize, double *result,
                     int32_t *status);

/* The Fourier transforms. Angles are formed with pi = 3.141592654, so
 * results agree with exact transforms to about nine digits (relative drift
 * about 8e-10 N). Indices n, k count from 0; nothing is allocated; with any
 * error bit set nothing is computed and the arrays are unchanged.
 *
 * The chirp transform of a complex series RE/IM(1..N): forward
 * Y(k) = (1/N) sum y(n) exp(-2 pi i n k / N), reverse
 * y(n) = sum Y(k) exp(+2 pi i n k / N); the two are inverses.
 *
 * The transform of a real series X(1..N), N even, M = N / 2, with
 * F(k) = (1/N) sum x(n) exp(-2 pi i n k / N), is laid out as X(1) = F(0),
 * X(k+1) = Re F(k) and X(M+1+k) = Im F(k) for k = 1..M-1, X(M+1) = F(M);
 * X(N+1..2H) are work values. */

/* CROFFW: the weights of the chirp transform for length N and transform
 * length L.
 * wre, wim  out  L values each, for CHIRPT with the same N and L.
 * n         in   >= 3.
 * l         in   a power of two 8..2^20, >= 2N.
 * ierr      out  sum of: 1 N < 3; 2 L not such a power; 4 2N > L. */
ZEVO_API void CROFFW(double *wre, double *wim, int32_t *n, int32_t *l, int32_t *ierr);

/* CROFFT: the transform of the real series X(1..N) in the layout above.
 * x         in/out  2H = L values.
 * wre, wim  in      H values each, from CROFFW(N / 2, H) (not checked).
 * n         in      even, N / 2 >= 3.
 * l         in      a power of two 16..2^21, >= 2N.
 * h         in      L / 2.
 * ierr      out     sum of: 1 N / 2 < 3; 2 L not such a power; 4 2N > L;
 *                   16 2H is not L; 32 N odd. */
ZEVO_API void CROFFT(double *x, const double *wre, const double *wim, int32_t *n, int32_t *l, int32_t *h,
                     int32_t *ierr);

/* CROFFR: the opposite of CROFFT: X(1..N) in the layout above becomes the
 * series again. Arguments and IERR as CROFFT. */
ZEVO_API void CROFFR(double *x, const double *wre, const double *wim, int32_t *n, int32_t *l, int32_t *h,
                     int32_t *ierr);

/* CHIRPT: the chirp transform of RE/IM(1..N) in place.
 * re, im    in/out  L values each; RE/IM(N+1..L) are work values.
 * wre, wim  in      from CROFFW(N, L).
 * n, l      in      as CROFFW.
 * dir       in      > 0 forward, < 0 reverse.
 * ierr      out     as CROFFW, plus 8 when DIR is 0. */
ZEVO_API void CHIRPT(double *re, double *im, const double *wre, const double *wim, int32_t *n, int32_t *l,
                     int32_t *dir, int32_t *ierr);

/* CHIRPM: multiplies element j (from 1) of RE/IM(1..N) by
 * SCALE exp(-i pi (j-1)^2 / N) (DIR >= 0) or SCALE exp(+i pi (j-1)^2 / N)
 * (DIR < 0). Nothing when N < 1; L is not used. */
ZEVO_API void CHIRPM(double *re, double *im, double *scale, int32_t *n, int32_t *l, int32_t *dir);

/* FFTPW2: the transform of RE/IM(1..L) in place, L = 2^E with E 2..20
 * (else nothing): DIR > 0 Y(k) = (1/L) sum y(n) exp(-2 pi i n k / L);
 * DIR < 0 y(n) = sum Y(k) exp(+2 pi i n k / L); DIR 0 only the
 * bit-reversal permutation. FFTBFY then FFTREV. */
ZEVO_API void FFTPW2(double *re, double *im, int32_t *l, int32_t *dir);

/* FFTBFY: the radix-4 decimation-in-frequency butterflies of FFTPW2 (a
 * closing radix-2 stage when L is twice a power of four), with the 1/L
 * scaling (DIR > 0) or the conjugation before and after (DIR < 0); the
 * result is in bit-reversed order. Nothing when DIR is 0 or L is not a
 * power of two 4..2^20. */
ZEVO_API void FFTBFY(double *re, double *im, int32_t *l, int32_t *dir);

/* FFTREV: the bit-reversal permutation of RE/IM(1..L) over E bits.
 * Nothing unless L = 2^E with E 0..20. */
ZEVO_API void FFTREV(double *re, double *im, int32_t *l, int32_t *e);

/* ==== The case pass of procedure libraries, forecast cases, model names
 * and new series ========================================================== */

/* DATINI: prepares the pass.
 * mode     in      1 the plain pass (OBINIT), 2 the time-series pass (TGOBIN).
 * casevec  in/out  in: must be 0 (an open pass); out: CMNGLB.CASVEC.
 * nslots   out     CMNOBV.NVSLOT, the case's value slots; kept when STATUS 2.
 * w        in/out  the workspace.
 * status   out     0 done; 2 CASEVEC was not 0 (nothing done); 3 bad mode;
 *                  4 the pass was refused before (CMNGLB.NOPASS); 5 refused
 *                  during the call (its message reported). */
ZEVO_API void DATINI(int32_t *mode, int32_t *casevec, int32_t *nslots, int32_t *w, int32_t *status);
/* DATREW: starts a reading of the pass (OBPINI, or TGOBPI in mode 2).
 * rewrite   in   becomes CMNGLB.FORCRW (every pass rewrites the work file).
 * series    in   1: the time-series pass writes the cases back with their
 *                new series and takes forecast cases; mode 2 only.
 * addslots  in   becomes CMNGLB.NPCRT, the procedure-created slots.
 * nvars     out  the dictionary's entries.
 * status    out  as DATINI (no 2); 6 SERIES in mode 1 (nothing done). */
ZEVO_API void DATREW(int32_t *mode, uint8_t *rewrite, uint8_t *series, int32_t *addslots, int32_t *nvars,
                     int32_t *w, int32_t *status);
/* DATNXT: the next case into the case vector (OBSERV, or TGOBSD in mode 2).
 * skipuse   in   mode 2: cases outside the USE period are passed over (a
 *                group end and the end of the data are still returned).
 * unused    in   not read.
 * weight    out  CMNGLB.CASWGT of the case; unchanged at a group end (mode
 *                1) and at the end of the data.
 * newsplit  out  1 the call ended a split group (mode 2: the vector holds the
 *                forecast template, see TGOBAD).
 * eod       out  1 no case is left.
 * status    out  as DATREW (no 6). */
ZEVO_API void DATNXT(int32_t *mode, uint8_t *skipuse, int32_t *unused, double *weight, int32_t *w,
                     uint8_t *newsplit, uint8_t *eod, int32_t *status);
/* DATEND: ends the pass (OBPEND, or TGOBPX in mode 2). status as DATREW. */
ZEVO_API void DATEND(int32_t *mode, int32_t *w, int32_t *status);
/* DATCLS: does nothing. */
ZEVO_API void DATCLS(int32_t *a, int32_t *b, int32_t *c);

/* TGOBIN: OBINIT, and the time-series pass state cleared (CMNTGO). */
ZEVO_API void TGOBIN(int32_t *w);
/* TGOBPI: OBPINI; with the series switch or dropped variables opens the
 * output work file and lays out the saved-case buffer and the projection
 * map. Only marks the pass active when it is refused (or CMNGLB.NOTIME).
 * Errors: 562 (kind 2, level 3) series or dropped variables under TEMPORARY
 * or a model program: nothing opened, nothing changed; 572 (2, 5) started
 * twice; 563, 565 no workspace for buffer or map, 564 no variable kept
 * (kind 2, level 4). */
ZEVO_API void TGOBPI(int32_t *w);
/* TGOBSD: the next case the procedure sees: TGOBSV until a case of good
 * weight that the filter keeps, a group end or the end; then the date step
 * and, once, 15365 (kind 1, level 2) when a case comes back into USE. */
ZEVO_API void TGOBSD(int32_t *w);
/* TGOBSV: writes the current case (or puts the held first case of the new
 * group back) and reads the next; at a group end with the series switch the
 * vector becomes the forecast template. 566 (kind 2, level 5) without an
 * active pass. A record the file layer cannot write is reported and the
 * working state goes back to the last completed pass (RESTRT). */
ZEVO_API void TGOBSV(int32_t *w);
/* TGOBPX: reads to the end and ends the plain pass; with the series switch
 * or dropped variables removes the " NO NAME" variables and installs the
 * new file (OBNEWF), finding weight (569, kind 1, level 2, when lost),
 * filter and split variables (570) again by name. A refused pass installs
 * nothing and gives the marked variables their names back. 568 (kind 1,
 * level 5) without an active pass. */
ZEVO_API void TGOBPX(int32_t *w);
/* TGOBAP: writes the case vector as an added record; only with the series
 * switch at a group end, else 567 (kind 2, level 5). */
ZEVO_API void TGOBAP(int32_t *w);
/* TGOBMP: the projection map of the dictionary without its " NO NAME"
 * variables.
 * map   out     RUNS runs of three cells: first slot, output slot, slots.
 * runs  in/out  in 0: only count; out the runs. Otherwise in the runs MAP holds.
 * kept  out     with RUNS 0 on entry: the slots kept. */
ZEVO_API void TGOBMP(int32_t *w, int32_t *map, int32_t *runs, int32_t *kept);
/* TGOBWC: writes CASE through MAP (RUNS runs) as one record to HANDLE,
 * compressed when STATE is 1. Result: 0, or the file layer's status. */
ZEVO_API int32_t TGOBWC(const double *cases, const int32_t *map, int32_t *runs, int32_t *handle, int32_t *kept,
                        int32_t *state);

/* TGOBAD: adds one forecast case at a group end: the dates of the first
 * filled in (TGFILL), the case written, CASE_COUNTER and the counters of
 * CMNMDF (words 8 total, 9 this group) raised, the next dates and DATE_
 * label put in the vector. Past CMXTIM.MAX_FCST_CASES runs TGNOAD; after
 * the PREDICT end adds nothing; the last one prints TGPRAD's note. */
ZEVO_API void TGOBAD(int32_t *w);
/* TGNNEW: the cases PREDICT wants after the current one; -1 with no PREDICT
 * end at a group end; 15096 (kind 1, level 3) and 0 inside a group. */
ZEVO_API int32_t TGNNEW(int32_t *w);
/* TGNOAD: 15048 (kind 1, level 2), the two notes and PREDICT off. */
ZEVO_API void TGNOAD(int32_t *w);
/* TGPRAD: the note "n new cases have been added." */
ZEVO_API void TGPRAD(void);

/* TGMDLN: CMATGT.MODEL_NAME: NEXT_MODEL_NAME (used once) or MOD_n with
 * MODEL_NUMBER + 1; past 9999 MOD_1 and 15013 (kind 1, level 2). */
ZEVO_API void TGMDLN(void);
/* TGPMDI: "MODEL:  name." (with NEXT_MODEL_LABEL), and "Applying ... from
 * name." when flag 2, 3 or 4 of MODEL_KEY_FLAG is set. */
ZEVO_API void TGPMDI(void);
/* TGSVAR: nout out NNEW when the procedure may create NNEW new variables,
 * else 0: 15049/15052 more than MAX_NEW_VARS (CHECK), 15050/15053 under
 * TEMPORARY or a model program (the second of each pair at LEVEL >= 3),
 * 15029 a suffix past 9999; each with its listing line (kind 1, LEVEL). */
ZEVO_API void TGSVAR(int32_t *nnew, int32_t *level, int32_t *nout, uint8_t *check);
/* TGBVRL: one label of 60 characters per kind set in NEW_KIND_FLAG for
 * series NAME (8 characters); lens out their lengths. */
ZEVO_API void TGBVRL(const void *name, void *labels, int32_t *lens);
/* TGDICP: appends one numeric F11.5 variable per kind set, named by its
 * prefix (fourth character "#" when TSET_INT_5 is 2) and CUR_SUFFIX,
 * labelled from LABELS in order, without value labels; LIST 1 lists each. */
ZEVO_API void TGDICP(int32_t *unused, const void *labels, int32_t *w, uint8_t *list);

ZEVO_END_DECLS

#endif
