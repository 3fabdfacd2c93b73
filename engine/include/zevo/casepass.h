/* The transformation run time of the case pass: laying out the pass areas
 * and loading the compiled program (OBREPL, OBSVIN, OBPFRE, OBMFRE), running
 * one program section (OBEXEC), the run-time message context and warning
 * limit (QOBWRN, OBCTXC, OBCTXR), and the string descriptors and comparison
 * of string operands (OBSDSC, OBSCMP).
 *
 * Positions count from 1 within the one workspace W: a value position counts
 * 8-byte cells, a program position 32-bit cells, a text position bytes. A
 * string operand is the descriptor position * 256 + length (0..255). The
 * state these routines keep lives in CMNOBV (pass areas, section table,
 * case number, split group number, out-of-range and rejected-case flags),
 * CMNOLC (the executor) and CMNGLB.ENDDAT. */
#ifndef ZEVO_CASEPASS_H
#define ZEVO_CASEPASS_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* OBREPL: lays out the areas of a procedure's pass and loads the program.
 *
 * w   in/out  the workspace.
 * rc  out     0 success; 1 the workspace is exhausted (the areas already
 *             laid out stay until OBPFRE).
 * Area 1, the case vector (the dictionary's value slots plus CMNGLB.NEXTRA;
 * none when both are 0), becomes CMNGLB.CASVEC; area 2 holds the
 * CMNOBV.NSCRAR scratch cells; area 3 the eight system variables
 * (OBSVIN); their first slots go to CMNOBV.AREA. The stored sections are
 * read from the program's virtual record file CMNGLB.PRGHDL at their
 * CMNOBV.FILPOS (0: absent) with CMNOBV.LABCNT - 1 cells: the numeric and
 * string constants, sections 8 to 12 and 1 to 7, each made absolute and
 * given a value stack of CMNOBV.MAXSTK cells (CMNOBV.FSTBLK and CURBLK).
 * Then the format repeat-group, string work, auxiliary and lag areas, the
 * record buffers of the input slots (blank-filled; slots 2 to 10 opened),
 * the output record when PRINT or WRITE records are written, and the
 * TEMPORARY save area. The lag area and every lag buffer start as the
 * system-missing value (blanks for a string lag). Under SET CODE the
 * model program's variables are listed. A counted list whose opcode does
 * not exist is error 4002 (catastrophic). */
ZEVO_API void OBREPL(int32_t *w, int32_t *rc);

/* OBSVIN: sets the eight system-variable slots of area 3: $CASENUM 0,
 * $SYSMIS, $LENGTH (page length + 6), $WIDTH (page width), $JDATE, $TIME
 * (now) and $DATE (the 9-character date, blank-padded to 16).
 * w  in/out  the workspace. */
ZEVO_API void OBSVIN(int32_t *w);

/* OBPFRE: frees what the pass and the program hold.
 *
 * w          in/out  the workspace.
 * keepprog   in      1: free only the sections 2 to 4, 6 and 7 with their
 *                    stacks and the TEMPORARY save area; the rest of the
 *                    program and its areas stay.
 * keepareas  in      1 (with keepprog 0): the case vector, the scratch and
 *                    system-variable areas and the model-program variable
 *                    list stay. */
ZEVO_API void OBPFRE(int32_t *w, uint8_t *keepprog, uint8_t *keepareas);

/* OBMFRE: the last step of OBPFRE; nothing to free.
 * w  in  the workspace. */
ZEVO_API void OBMFRE(int32_t *w);

/* OBEXEC: runs one section of the loaded program on the current case.
 *
 * values, cells, data  in/out  the workspace, passed three times (read by
 *                      value, program and text position).
 * section  in  1 to 12; any other value is error 526.
 * Runs from the section's resume point (0: its start) with the stack it
 * saved, until its end, END, END CASE (which saves the resume point and the
 * stack), a rejected case (CMNOBV.REJECT), END FILE or the end of the input
 * (CMNGLB.ENDDAT). Section 2 with an END CASE starts over at its end;
 * section 4 sets CMNGLB.ENDDAT at its end. Run-time warnings 510 to 533 are
 * shown through QOBWRN with the case context and the case goes on; errors
 * 526 to 531 end the session (ERROR level 5). */
ZEVO_API void OBEXEC(double *values, int32_t *cells, void *data, int32_t *section);

/* OBDMPP: the SET CODE listing of one program section: a heading with
 * "Program Number:", its start, length and name, the two column heads, one
 * line per operation (position, relative position, operand count, code,
 * name, then at most five operands a line), and "End of Program".
 *
 * cells    in  the program cells, counted from 1.
 * start    in  position of the section's first cell, >= 1.
 * length   in  cells of the section, >= 0.
 * section  in  1 to 12 (its name; any other number has a blank name).
 * Operands are shown only from the cells of the section; an operation
 * whose length cell is below 1 is stepped over as one cell. */
ZEVO_API void OBDMPP(int32_t *cells, int32_t *start, int32_t *length, int32_t *section);

/* OBDMPC: the SET CODE listing of a constant pool.
 *
 * cells    in  the string constants (section 13): per constant a cell with
 *              its length L and (L + 3) / 4 cells of text; a constant too
 *              long for the line shows its first 40 characters, "..." and
 *              its last 13.
 * values   in  the numeric constants (section 15), counted from 1: a value
 *              of magnitude 1 or more, or 0, as COMMA14.2; others with 4
 *              decimals, in E notation below 0.01.
 * start    in  position of the pool's first cell (or value), >= 1.
 * length   in  cells (or values) of the pool, >= 0.
 * section  in  13 or 15; any other lists the heading "Name: Unknown" only.
 * Text is read only from the pool's cells whatever a length cell says. */
ZEVO_API void OBDMPC(int32_t *cells, double *values, int32_t *start, int32_t *length, int32_t *section);

/* OBMPRJ: moves 8-byte cells between a dense run and cells scattered over
 * another area by a projection map.
 *
 * dense      in   the dense run, read from its first cell in order.
 * scattered  out  the scattered area, addressed by the map's targets.
 * n          in   entries of MAP; 0 or less moves nothing.
 * map        in   N entries of three int32: target cell (from 1) of
 *                 SCATTERED, count of cells moved there, gap: cells of DENSE
 *                 passed over after them. A count of 0 only passes its gap.
 * The caller keeps every run inside both areas. */
ZEVO_API void OBMPRJ(double *dense, double *scattered, int32_t *n, int32_t *map);

/* MFOUB2: fills the keyed merge tables of MATCH FILES or ADD FILES with BY
 * from CMNMFL and CMNMFB; the merge area (each file's saved key and record
 * buffer) is taken at the scratch area's tail, CMNOBV.MRGTOP advanced.
 * src   in   the library's list area, positions from 1 as CMNMFB gives.
 * size  in   cells of DST; lists that do not fit write nothing: error 5133.
 * n     in   files, 1 .. 50.
 * head  out  6 header cells; recs out N records of 16 cells; dst out the
 *            lists (the key-type list first: 0 a number, else the string's
 *            width, so that string keys compare over their whole width). */
ZEVO_API void MFOUB2(int32_t *src, int32_t *size, int32_t *n, int32_t *head, int32_t *recs, int32_t *dst);
/* MFUOT2: MFOUB2 for UPDATE, with ULEN cells of SRC from UPOS appended as
 * the update type list (header cell 1 -ULEN, cell 2 its position). */
ZEVO_API void MFUOT2(int32_t *src, int32_t *size, int32_t *n, int32_t *head, int32_t *recs, int32_t *dst,
                     int32_t *upos, int32_t *ulen);
/* MFOUM2: the unkeyed tables (3 header cells, records of 12 cells); MODE 1
 * ADD FILES (files 1 to N), else MATCH FILES (files N down to 1). SIZE as
 * for MFOUB2. */
ZEVO_API void MFOUM2(int32_t *src, int32_t *n, int32_t *head, int32_t *recs, int32_t *size, int32_t *dst,
                     int32_t *mode);
/* OBMFBY, OBAFBY: one run of MATCH FILES BY, or ADD FILES BY and UPDATE.
 * eod  out  1 when no case is left.  n in  files.  area, casev in/out the
 * scratch area and the case vector (from their first cell).  head, recs
 * in/out the tables; lists in the list area.  stop out 1 after error 5130,
 * 5131, 5141 or 5143 (reported with their file and key lines). */
ZEVO_API void OBMFBY(uint8_t *eod, int32_t *n, double *area, double *casev, int32_t *head, int32_t *recs,
                     int32_t *lists, uint8_t *stop);
ZEVO_API void OBAFBY(uint8_t *eod, int32_t *n, double *area, double *casev, int32_t *head, int32_t *recs,
                     int32_t *lists, uint8_t *stop);
/* OBMFAF: one run of MATCH FILES or ADD FILES without BY. */
ZEVO_API void OBMFAF(uint8_t *eod, int32_t *n, double *casev, double *area, int32_t *head, int32_t *recs,
                     int32_t *lists);

/* OBXSAV: the XSAV operation: writes the case to an XSAVE file.
 *
 * handle   in  the XSAVE file's handle, open for writing.
 * fileno   in  its number, 1 to 16: the counter CMNXSV.NCASES(fileno).
 * wflag    in  passed to FBWRIT as its compress flag (1 or 0).
 * whole    in  1: the record is the case vector itself; other: the record
 *              is built at AREAPOS by OBMPRJ(case, record, n, map).
 * length   in  cells of the record, 0 .. (whole) CMNOBV.NVSLOT.
 * areapos  in  value position of the record area in VALUES (not whole).
 * n, map   in  the projection map (not whole): every run must lie inside
 *              the CMNOBV.NVSLOT cells of the case and the LENGTH cells of
 *              the record.
 * case_vector  in  the case, CMNOBV.NVSLOT cells.
 * values   in/out  the workspace, by value position.
 * With CMNOBV.XSVON off nothing is written or counted. A file number, map,
 * length or record area that does not fit is error 4002 (catastrophic) and
 * nothing is written; a write failure is fatal 1209 in FBWRIT. */
ZEVO_API void OBXSAV(int32_t *handle, int32_t *fileno, int32_t *wflag, int32_t *whole, int32_t *length,
                     int32_t *areapos, int32_t *n, int32_t *map, double *case_vector, double *values);

/* QOBWRN: 1 when a run-time warning may be shown. Outside the interactive
 * error mode (CMNGLB.EDMODE) always; in it the warnings of the pass are
 * counted (CMNOLC.WRNCNT) and at most CMNSYS.WRNLIM are shown: the call that
 * reaches the limit reports message 92 once, and later calls give 0. */
ZEVO_API uint8_t QOBWRN(void);

/* OBCTXC: writes ">Command line: L  Current case: C  Current splitfile
 * group: G" on output unit 2 (carriage 0) from CMNOLC.CMDLIN, CMNOBV.CASNUM
 * and CMNOBV.SPLGRP.
 * n  in  when not 0, an empty line advanced by N follows. */
ZEVO_API void OBCTXC(int32_t *n);

/* OBCTXR: writes ">Record number: R  Starting column: C  Record length: L"
 * on output unit 2, R the records read on the input slot CMNOLC.CURSLT.
 * column  in  the field's first column.
 * length  in  the record's length.
 * n       in  as for OBCTXC. */
ZEVO_API void OBCTXR(int32_t *column, int32_t *length, int32_t *n);

/* OBSDSC: splits a string descriptor.
 * x    in   the descriptor, position * 256 + length.
 * pos  out  x / 256 truncated.
 * len  out  x - pos * 256 truncated. */
ZEVO_API void OBSDSC(double *x, int32_t *pos, int32_t *len);

/* OBSCMP: compares two texts of the workspace, the shorter one counting as
 * padded with blanks to the longer one's length.
 * cw          in  the workspace.
 * pos1, len1  in  the first text's byte position (>= 1) and length (0..255).
 * pos2, len2  in  the second text's.
 * Result negative, 0 or positive as the first sorts before, equal to or
 * after the second. */
ZEVO_API int32_t OBSCMP(void *cw, int32_t *pos1, int32_t *len1, int32_t *pos2, int32_t *len2);

/* ---- The data pass ------------------------------------------------------
 *
 * A consumer of the active file calls OBINIT once per procedure, then per
 * read of the file OBPINI, OBSERV per case and OBPEND. After each OBSERV it
 * tests, in this order: CMNGLB.ENDDAT (no case: call OBPEND); CMNGLB.NEWSPL
 * (no case: a split group, or the data, just ended; the next call delivers
 * the first case of the next group or sets CMNGLB.ENDDAT); otherwise the
 * case is in the case vector CMNGLB.CASVEC with its weight in
 * CMNGLB.CASWGT. */

/* OBINIT: lays out the pass areas and loads the program (OBREPL) for a
 * procedure; CMNGLB.NEXTRA value slots beyond the dictionary are added.
 * w  in/out  the workspace.
 * Errors (kind 1): 541 no active file (level 4); 542 called again before
 * the areas were freed (level 5); 543 in-line data expected outside BEGIN
 * DATA in a session that is not interactive (4); 545 the workspace cannot
 * hold the areas (4); 554 in-line data inside a nested command source in
 * the interactive error mode, the sources abandoned (2); 556 the work
 * file's records hold more values than the dictionary's entries, as the
 * data editor's edits leave them until its cases come (-4). Nothing is laid
 * out while CMNGLB.NOPASS is set. */
ZEVO_API void OBINIT(int32_t *w);

/* OBPINI: starts a pass (again after OBPEND while the areas are kept).
 * Decides whether the pass rewrites the work file (then opens the output
 * work file and sends IPCT_LOCK 3 and IPCT_CHANGED 1), zeroes the case
 * vector, the scratch area, $CASENUM and the counters, runs "Pass Init".
 * w  in/out  the workspace.
 * Errors (kind 1, level 4): 546 pass refused or no OBINIT; 540 no active
 * file; 551 neither transformations nor a work file; 550 the
 * procedure-created area (CMNGLB.NPCRT slots) lies beyond the case vector;
 * a failure to open the output work file by its number (level -4). */
ZEVO_API void OBPINI(int32_t *w);

/* OBSERV: delivers the next case and sets the flags (see above). Cases the
 * permanent program rejects (SELECT IF) do not count in $CASENUM; cases
 * N OF CASES after TEMPORARY, the weight (zero, negative or missing, unless
 * CMNGLB.KEEPBW) and the filter reject do. CASCTR gets every case number
 * while CMNSYS.CASPRG is on, and -1 whenever a group ends. While it is on
 * (from the closing of the program) the pass polls for an interrupt once in
 * 16 cases and after each record of in-line data, and acts on one already
 * collected at the next case (ATNJMP).
 * w  in/out  the workspace.
 * Errors: 547 called after the end of data (kind 1, level 5); 548 the file
 * ended inside a case (1, 5); a read failure of the active work file or a
 * write failure of the new one (kind 2, level -4), after which the working
 * state is restored (RESTRT). */
ZEVO_API void OBSERV(int32_t *w);

/* OBPEND: ends the pass: reads the rest of the cases when the consumer
 * stopped early, runs "End Pass 1" after the transformation pass, frees the
 * pass (areas kept while CMNGLB.ANOTHR is set) and, when the pass rewrote
 * the work file, makes the new file the active input (WFSWAP) and sets
 * CMNOBV.WRKCHG.
 * w  in/out  the workspace.
 * Errors: 549 no pass in progress (kind 1, level 3); a flush failure of the
 * new work file (kind 1, level -4), after which the working state is
 * restored. */
ZEVO_API void OBPEND(int32_t *w);

/* IPCSAV: sends IPCT_CHANGED with FLAG as its payload.
 * flag  in  the int32 payload; the pass sends 1. */
ZEVO_API void IPCSAV(int32_t *flag);

/* TRENDP: the clean-up after a procedure that reads the active file: the
 * pending pass is completed (drained when the procedure stopped early; laid
 * out and run, when DUE and an active file exists, if no procedure did), the
 * pass memory freed, the procedure's new variables carried into the
 * dictionary saved before it (CMNTPM.DICCPY), in-line data nobody read
 * skipped ("n Lines of in-line data bypassed."), the end-of-procedure
 * warnings raised, the transformation state discarded.
 * w    in/out  the workspace.
 * due  in      1: a pass no procedure made is made now (the job loop's
 *              pass-due flag). The listing starts a new page first when
 *              PRINT output went to it.
 * Warnings (kind 1, level 2): 3211 a case had a bad weight; 536 a value out
 * of range was stored as missing; 3210 the command source ended before END
 * DATA; 552 the work file holds fewer values per case than the dictionary,
 * which is cut to them. Error 553 (level 5): it holds more. */
ZEVO_API void TRENDP(int32_t *w, uint8_t *due);


/* OBRDWP: reads the next record of an input file or of the in-line data.
 *
 * handle  in   a character file's handle, or -2 for the in-line data that
 *              follow BEGIN DATA in the command stream.
 * buf     out  the record, LEN bytes, blank-padded: a file record by the file
 *              layer, an in-line line as a card image of LEN columns.
 * len     in   the record length in bytes; for in-line data at most 80
 *              (above: error 213, level 5).
 * eof     out  1 at the end of the data, else 0.
 * w       in   the workspace.
 * An in-line line whose first word (ended by a blank or a period within its
 * first 8 characters, upper-cased) is _FINISH reports 1153 and ends the job
 * (FINISH); a line such as "_FIX 3" is data. An interrupt request turns the
 * in-line record into the line END DATA, so that the data end in order.
 * An in-line line (other than END DATA) with text after its first LEN
 * columns reports warning 1157 (level 2; kind 0 under SET UNDEFINED=NOWARN)
 * with its line number and the text lost, once per line read (not again
 * after OBBSP); the record holds the first LEN columns.
 * The caller tests an in-line record for END DATA itself. */
ZEVO_API void OBRDWP(int32_t *handle, void *buf, int32_t *len, uint8_t *eof, int32_t *w);

/* OBBSP: the next OBRDWP of HANDLE returns the last record again.
 * handle  in  a character file's handle (without a line read: the file
 *             layer's error 1210), or -2 for the in-line data. */
ZEVO_API void OBBSP(int32_t *handle);

/* OBSPHD: composes the split-file heading of the current group in CMNSPH.
 *
 * w      in  the workspace.
 * width  in  the columns the line may use (the pass passes CMNGLB.PAGWID).
 * group  in  the group number; below 1 the pass's group CMNOBV.SPLGRP.
 * Each split variable of CMNGLB.SPLVAR with its saved value CMNGLB.SPLVAL
 * by its print format: "NAME:  value", entries five columns apart; with one
 * split variable its value label follows three blanks after the value when
 * it fits. A variable of format type 0 is passed over, as is every
 * variable from the first one that would pass WIDTH. When the line passes
 * WIDTH, or no active file is defined, the line is "SPLIT FILE #" with the
 * group number right-justified in columns 13 to 17. */
ZEVO_API void OBSPHD(int32_t *w, int32_t *width, int32_t *group);

/* DUMP: the DUMP procedure: lists the active file case by case.
 *
 * w  in/out  the workspace.
 * Reads the rest of the command: a number sets the passes (truncated;
 * default 1); other tokens are ignored. Per pass, on a new page: the
 * variables with their print formats, then each case's numeric values
 * (four to a line) and string values (under a column ruler), "End of
 * subfile group." after each group, "End of file found." and the number of
 * cases dumped. Refusals are those of the data pass. */
ZEVO_API void DUMP(int32_t *w);

ZEVO_END_DECLS

#endif
