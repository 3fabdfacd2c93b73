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
 * routines (zevo/dictionary.h). Messages are reported through ERROR. */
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

ZEVO_END_DECLS

#endif
