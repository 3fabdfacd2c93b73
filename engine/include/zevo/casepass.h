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
 * CMNOBV.NSCRCL scratch variables; area 3 the eight system variables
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

ZEVO_END_DECLS

#endif
