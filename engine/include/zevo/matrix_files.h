/* Matrix files of the engine ZEVOKERN: system files whose dictionary is the
 * split variables, ROWTYPE_ (A8), the factor variables, VARNAME_ (A8) and
 * the continuous variables (F10.7), one row of statistics per case. The
 * routines build that dictionary (CMNMTX.DICT, sharing the working file's
 * labels), assemble and write rows, write the dictionary to a file or make
 * the rows the working file, and read rows back (CMNMTI), with the checks
 * of split groups and factor values against CMNMTI.SAVED (8 values).
 *
 * Arguments by pointer; logicals one byte (0 false); W is the workspace.
 * Errors are reported with kind 1 and level 3 (the caller sees ERR or the
 * stopped pass) unless said otherwise. */
#ifndef ZEVO_MATRIX_FILES_H
#define ZEVO_MATRIX_FILES_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* MTXINI: no matrix input or output: the handles, dictionaries, buffers and
 * counts of CMNMTX and CMNMTI 0, CMNMTI.ACTIVE and CMNMTX.TOWORK false.
 * CMNMTI.SAVED is kept. */
ZEVO_API void MTXINI(void);

/* ---- Output: the dictionary --------------------------------------------- */

/* MTXMRD: begins a standard matrix dictionary: the split variables, ROWTYPE_,
 * the NFAC working-file variables FACLIST, VARNAME_; NCONT continuous
 * variables follow with MTXVAR. Rows of NCONT + NFAC + NSPLIT + 2 values.
 * No workspace for the row: 10627 (kind 2, level ERRLEVEL), CMNMTX.ROWBUF 0. */
ZEVO_API void MTXMRD(int32_t *ncont, int32_t *w, int32_t *nfac, const int32_t *faclist,
                     int32_t *errlevel);
/* MTXFAC: a factor matrix: split variables, ROWTYPE_, FACTOR_ (F8.0); rows
 * of NCONT + NSPLIT + 2 values; 10627 at level 4. */
ZEVO_API void MTXFAC(int32_t *ncont, int32_t *w);
/* MTXMPD: a proximity matrix: split variables, ROWTYPE_, the identifier,
 * VARNAME_. genericid 1: "ID" (A8); else IDVAR > 0: that variable as a
 * string of IDWIDTH characters (its name, labels and missing values kept);
 * else none. */
ZEVO_API void MTXMPD(int32_t *ncont, int32_t *w, int32_t *idwidth, int32_t *idvar,
                     int32_t *errlevel, uint8_t *genericid);
/* MTXVAR: appends working-file variable N as a continuous variable (F10.7,
 * its label kept, no missing values or value labels). exists out: 1 and
 * nothing appended when the matrix dictionary has a variable of that name. */
ZEVO_API void MTXVAR(int32_t *n, uint8_t *exists, int32_t *w);

/* ---- Output: rows ------------------------------------------------------- */

/* Each begins a row: the split values of the current group (CMNGLB.SPLVAL),
 * the row type, the NFAC factor values FACVALS, then VARNAME_.
 * MTXCNT ("COUNT") and MTXNOC ("N"): with HASVAR VARNAME_ is the name of
 * continuous variable VARIDX; outside the dictionary 5272, ERR 1 and the
 * place left unfilled. Without it, blanks. */
ZEVO_API void MTXCNT(int32_t *varidx, uint8_t *hasvar, uint8_t *err, int32_t *w, int32_t *nfac,
                     const double *facvals);
ZEVO_API void MTXNOC(int32_t *varidx, uint8_t *hasvar, uint8_t *err, int32_t *w, int32_t *nfac,
                     const double *facvals);
/* MTXMEA ("MEAN"), MTXSTD ("STDDEV"): VARNAME_ blank. */
ZEVO_API void MTXMEA(int32_t *w, int32_t *nfac, const double *facvals);
ZEVO_API void MTXSTD(int32_t *w, int32_t *nfac, const double *facvals);
/* MTXCRR: the 8-character ROWTYPE; VARNAME_ the name of continuous
 * variable VARIDX (outside the dictionary: 5272, blanks). */
ZEVO_API void MTXCRR(int32_t *varidx, const char *rowtype, int32_t *w, int32_t *nfac,
                     const double *facvals);
/* MTXREC: the caller's 8-character VARNAME and ROWTYPE. */
ZEVO_API void MTXREC(const char *varname, const char *rowtype, int32_t *w, int32_t *nfac,
                     const double *facvals);
/* MTXFTR: a factor-matrix row: ROWTYPE, FACTOR_ = FACTORNO. */
ZEVO_API void MTXFTR(int32_t *factorno, const char *rowtype, int32_t *w);
/* MTXVOB: places VALUE as the next value of the row; a row that is full
 * (or no row buffer) refuses it with 5274. */
ZEVO_API void MTXVOB(double *value, int32_t *w);
/* MTXWRT: writes the row to CMNMTX.HANDLE (compressed when CMNMTX.COMPRS)
 * and counts it in CMNMTX.NROWS. A failed write is an error of the command
 * (its number, kind 2, level 3); the row is not counted. */
ZEVO_API void MTXWRT(int32_t *w);

/* ---- Output: the file --------------------------------------------------- */

/* MTXDIC, MTXDI2: open CMNMTX.HANDLE for binary writing and write the
 * matrix dictionary as its header and dictionary: label "MATRIX FILE"
 * (MTXDI2: "MATRIX FILE " and the 52 characters TEXT), no documents, no
 * variable sets, no weight, case count -1. The working file's label, date,
 * time, count, compression and weight are as they were afterwards. */
ZEVO_API void MTXDIC(int32_t *w);
ZEVO_API void MTXDI2(int32_t *w, const char *text);
/* MTXNDI, MTXND2: the rows written to the engine's output work file and the
 * matrix dictionary become the working file; the committed split variables
 * are its first variables; no weight; label as MTXDIC, MTXDI2. */
ZEVO_API void MTXNDI(int32_t *w);
ZEVO_API void MTXND2(int32_t *w, const char *text);
/* MTXCLS: ends matrix output: the row buffer freed; unless CMNMTX.TOWORK,
 * the file closed and the matrix dictionary emptied. */
ZEVO_API void MTXCLS(int32_t *w);

/* ---- Input -------------------------------------------------------------- */

/* MTXOPN: takes the row and map buffers (CMNMTI.NVALS each) and fetches the
 * first row: from CMNMTI.HANDLE, or, when CMNMTI.ACTIVE, from a data pass
 * of the working file. err out: 1 after 5270 (no matrix input), 5271 (no
 * workspace) or a pass that cannot run. */
ZEVO_API void MTXOPN(int32_t *w, uint8_t *err);
/* MTXOBV: OUT(1..N) := values FIRST .. FIRST+N-1 of the current row; with
 * ADVANCE the next row is fetched (CMNGLB.MTXEOF at the end). err out: 1
 * after 5270, 5273 (beyond the end of the row) or 5276 (FIRST below 1). */
ZEVO_API void MTXOBV(int32_t *w, int32_t *first, int32_t *n, double *out, uint8_t *advance,
                     uint8_t *err);
/* MTXMAP: map out: a workspace vector (8-byte index, N int32) of the matrix
 * input's numbers of working-file variables ARR(FIRST .. FIRST+N-1); got
 * out: its elements. No workspace: NOMEMMSG; a variable missing from the
 * input: MISSINGMSG (both kind 2, level 3). */
ZEVO_API void MTXMAP(const int32_t *arr, int32_t *first, int32_t *n, int32_t *map, int32_t *got,
                     int32_t *w, int32_t *nomemmsg, int32_t *missingmsg);
/* MTXDIJ: the number in dictionary DICT of the variable named like
 * working-file variable VAR; 0 when VAR is out of range or the name absent. */
ZEVO_API int32_t MTXDIJ(int32_t *var, int32_t *dict, int32_t *w);
/* MTXMCH: the position (1..N) of the first active variable LIST(i) named
 * NAME (8 characters); 0 none. */
ZEVO_API int32_t MTXMCH(const char *name, int32_t *n, const int32_t *list, int32_t *w);
/* MTXCKV: 0 when the N variables LIST of the matrix input may be
 * statistics; 1 one at or before MINPOS (MINPOS <= 0: ROWTYPE_); 2 a
 * string. */
ZEVO_API int32_t MTXCKV(int32_t *n, const int32_t *list, int32_t *minpos, int32_t *w);
/* QMXSSF: 1 when the current row is of the saved split group; else the
 * row's split values are saved and 0. */
ZEVO_API uint8_t QMXSSF(int32_t *w);
/* QMXSGR: 1 when the row's NFAC factor values are the saved ones; else
 * they are saved and 0. Split and factor values beyond the 8 saved:
 * 5275 and 0. */
ZEVO_API uint8_t QMXSGR(int32_t *w, int32_t *nfac);
/* QMXSVM: 1 when the matrix input's split variables are the working file's. */
ZEVO_API uint8_t QMXSVM(int32_t *w);
/* MTXCLI: ends matrix input: the file closed and its dictionary emptied
 * (unless it is the working file), the buffers freed. */
ZEVO_API void MTXCLI(int32_t *w);

ZEVO_END_DECLS

#endif
