/* System files of the engine ZEVOKERN, for the procedure libraries that save
 * and read the working file: the dictionary writer and reader, the case
 * count of the header, the variable-set store and the value-label records.
 * The cases between the end record and the end of the file are read and
 * written with FBREAD and FBWRTR (zevo/files.h).
 *
 * A system file is a header of 176 bytes ("$FL2", the product text, layout
 * code 2, entries, compression flag, weight index, case count, bias 100,
 * date, time, file label), one type-2 record per dictionary entry, the
 * value-label records (3 and 4), the documents (6), the general records
 * (7: release, machine values, variable sets, date definition) and the end
 * record (999, 0). Numbers are in the writing machine's byte order
 * (little-endian here); the reader reverses every number, never a text,
 * of a file written in the other order.
 *
 * Arguments by pointer; logicals one byte (0 false); W is the workspace. */
#ifndef ZEVO_SYSTEM_FILES_H
#define ZEVO_SYSTEM_FILES_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ---- Writing --------------------------------------------------------------- */

/* SVDICR: writes the summary lines ("Time stamp on saved file:  " ...,
 * "File contains N variables, B bytes per case" [" before compression"]) on
 * output unit 3, then the header and every dictionary record of the active
 * dictionary to HANDLE, which the caller opened for binary writing.
 * handle    in   an open binary file.
 * compress  in   1: the header announces compressed cases (the caller
 *                writes them so).
 * nodocs    in   1: no document record.
 * varsets   in   1: the variable-set store is copied (subtype 5); a failure
 *                is a warning (kind 2, level 2).
 * daterec   in   1: the date definition is written (subtype 6) when one is
 *                in effect; a failure is a warning.
 * rc        out  0; the file layer's 1209 after a failed write (the records
 *                before it stay in the file); 5321 a failed write of a
 *                value label.
 * A variable label longer than 120 characters is written as its first 120
 * with warning 5317; a value label longer than 60 as its first 60 with
 * warning 5318 (both kind 2, level 2). The header's case count is -1. */
ZEVO_API void SVDICR(int32_t *handle, uint8_t *compress, uint8_t *nodocs, uint8_t *varsets,
                     uint8_t *daterec, int32_t *rc, int32_t *w);

/* SVDIC: SVDICR with DATEREC 0; a nonzero RC is reported as an error of
 * the command (ERROR(RC, 2, -4)): the session and working file stay. */
ZEVO_API void SVDIC(int32_t *handle, uint8_t *compress, uint8_t *nodocs, uint8_t *varsets,
                    int32_t *w);

/* VLBSAV: the type 3 and 4 records of every value-label set of the active
 * dictionary that some entry uses, in set order.
 * handle    in   the open system file.
 * buf       in   unused (the records are assembled inside).
 * bufwords  in   entry numbers per write of a type-4 record, 1 or more
 *                (100 from SVDICR).
 * rc        out  0, 1209 or 5321 as SVDICR. */
ZEVO_API void VLBSAV(int32_t *handle, void *buf, int32_t *bufwords, int32_t *rc, int32_t *w);

/* SVNCAS: puts NCASES into the case count (bytes 80 to 83) of the header of
 * the system file of HANDLE, after its cases are written. A file still open
 * for writing is flushed, given the count and closed, which puts it in
 * place of the file of its name; a closed one is reopened and rewritten in
 * place. W is not used. Nothing is reported when the file cannot be
 * reopened. */
ZEVO_API void SVNCAS(int32_t *w, int32_t *handle, int32_t *ncases);

/* SFOPRD: opens HANDLE for binary reading.
 * issys  out  1 when the first four bytes are "$FL2".
 * rc     out  0 (the file open at its start); 5257 undefined handle; 5258
 *             already open; 5259 no such file; the open failure (reported
 *             with FIOER1); 5260 shorter than 4 bytes (the file closed). */
ZEVO_API void SFOPRD(int32_t *handle, uint8_t *issys, int32_t *rc);

/* FILINI: start values of CMNFIL and CMAFIL (counts 0, flags false, the
 * texts blank); CMNFIL.LIST5 is kept. */
ZEVO_API void FILINI(void);

/* ---- Reading ------------------------------------------------------------- */

/* SFDICR: reads the header and dictionary records of the open binary file
 * HANDLE from its start up to the end record, leaving it at the first case.
 * store   in   1: the entries, labels, value labels and documents go into
 *              the active dictionary (entries appended); 0: read through.
 * newset  in   1: every value-label set is stored as a new set.
 * spare   in   not used.
 * issys   out  0 (RC 0) when the file does not begin with "$FL2".
 * hdr     out  7 int32: variables, cases, weight index, compression flag,
 *              entries, type-5 count, type-5 flag.
 * texts   out  84 characters: date, time, file label, 3 padding bytes.
 * rc      out  0; 5203 the file ends before the end record (also a case of
 *              a count or length larger than the file); 5204 a record of an
 *              unexpected type; 5206 empty file; 5208 no memory for the
 *              entry types; 5209 the type map failed; 5254 a negative or
 *              impossible label length, width, missing-value code, entry
 *              number, weight or count; 5256 a layout other than 1 or 2, or
 *              a general record of the wrong size.
 * Every count and length of the file is checked against what is left of
 * it; nothing is read out of bounds, and a bad file changes no file. */
ZEVO_API void SFDICR(int32_t *handle, uint8_t *store, uint8_t *newset, int32_t *spare,
                     uint8_t *issys, int32_t *hdr, char *texts, int32_t *rc, int32_t *w);

/* FIDIC: lists "File " and the file's name on UNIT, reads the open file
 * CMNFIL.HANDLE with SFDICR into the active dictionary, copies the header
 * into CMNFIL, CMNDIC and CMAFIL and lists its label and the line
 * "   Created:  " date time " - N variables and M cases".
 * failed  out  1 after an error (reported with ERROR(RC, 2, -4)). */
ZEVO_API void FIDIC(uint8_t *newset, int32_t *spare, int32_t *unit, uint8_t *issys,
                    uint8_t *failed, int32_t *w);

/* FILPC: reads the open file CMNFIL.HANDLE, from its start, as a data file
 * (first bytes 01 00 "PC") or a version-2 or version-3 system file (first
 * words 2 or 3, 0, 0, 0) of the earlier personal-computer product: its
 * dictionary into the active dictionary, its header into CMNFIL, CMAFIL and
 * CMNGLB.WGTVAR; lists the file's description and the names it renames on
 * unit 3; gives the length map to FPCSTP and leaves the file at its first
 * case for FPCRD. A system file's data-entry block (24 bytes or more) gives
 * its int32 4 and 6 to CMNPDE.DEW4 and DEW6; with CMNPDE.DEREQ set, the
 * header record goes to CMNPDE.DEHDR and the whole block into the label
 * file (CMNPDE.DEPOS, CMNPDE.DELEN), and the change flags are cleared.
 * failed  out     1 after an error, reported with ERROR(number, 3, -4), the
 *                 handle then closed and CMNFIL.HANDLE 0; else 0.
 * w       in/out  the workspace.
 * Errors: 5201 no such file or one too short; data files 9510 header cut
 * short, 9511 not a data file (or fewer than 3 values per case, or a weight
 * outside them), 9512 label record cut short, 9513 label record of another
 * type, 9515 labels cut short or a label position or length outside them,
 * 9516 variable records cut short, 9517 a variable record of another type;
 * system files 9500 directory, 9501 header cut short, 9502 not a system
 * file (as 9511), 9504 labels (as 9515), 9505 variable records cut short or
 * a position beyond the end of the file; 5211 (kind 2) no SYS name left.
 * At level 2, the file read on without its data-entry information (the
 * CMNPDE fields 0): 9507 the block or its header cut short, 9508 a header
 * record of another type. */
ZEVO_API void FILPC(uint8_t *failed, int32_t *w);

/* FIVISF: opens the file of the command's current token (FILREF, reading),
 * reads its dictionary with FIDIC and leaves CMNFIL.HANDLE open at the
 * first case. A file that is not a system file goes to the earlier
 * product's reader. failed out: 1 when nothing was read (the handle closed,
 * CMNFIL.HANDLE 0). */
ZEVO_API void FIVISF(int32_t *w, uint8_t *newset, int32_t *spare, uint8_t *issys,
                     uint8_t *failed);

/* ---- Variable sets ------------------------------------------------------- */

/* VSSOPN: names the variable-set store file (NAME, LEN characters, kept as
 * given) and creates it empty when it does not exist. Result 0 or 5450. */
ZEVO_API int32_t VSSOPN(int32_t *len, const char *name);
/* VSSDEL: removes the store file when VSSOPN created it; result 0 or the
 * platform's error of the removal. */
ZEVO_API int32_t VSSDEL(void);
/* VSSNEW: the sets of the next system file read are kept. */
ZEVO_API void VSSNEW(void);
/* VSSFRE: drops every loaded text and clears the flags; result 0. */
ZEVO_API int32_t VSSFRE(void);
/* VSSLLF: loads the store file's text; result 0, 5454 (not read whole, or
 * 65536 bytes or more), 5455 cannot be opened, 5456, 5457. */
ZEVO_API int32_t VSSLLF(void);
/* VSSLLS: loads LEN bytes of set text from the system file FILE at its
 * position (the bytes are consumed in every case); result 0, 5459 or 5460.
 * Without VSSNEW the text is dropped again at once. */
ZEVO_API int32_t VSSLLS(int32_t *file, int32_t *len);
/* VSSPUT: merges the loaded texts (a name already used with another list
 * gets a number: TESTS1, TESTS2 ...), rewrites the store in name order and
 * sends IPCT_VARSETS; result 0, 5451, 5452 (the store unchanged), 5453 (the
 * store unchanged) or 5461 (that set left out). */
ZEVO_API int32_t VSSPUT(void);
/* VSSAVE: writes the store's text into the system file FILE as the general
 * record (7, 5, 1, L); an empty store writes nothing. Result 0, 5455, 5456
 * or FBWRTR's. */
ZEVO_API int32_t VSSAVE(int32_t *file);

ZEVO_END_DECLS

#endif
