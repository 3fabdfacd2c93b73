/* The transformation compiler of the engine ZEVOKERN, for the job driver,
 * the other subsystems and the procedure libraries that compile their own
 * transformations.
 *
 * The program is made of sections of op cells in the workspace; the current
 * section is CMNTPM.CURSEC, the section table is in CMNOBV, and the emit state
 * (next opcode CMNTLC.NXTOPC, next operands CMNTLC.NXTOPR(1..10), last op
 * position CMNTLC.LSTPOS and label CMNTLC.LSTLAB) in CMNTLC. W is the
 * workspace (zevo/workspace.h). */
#ifndef ZEVO_TRANSFORM_H
#define ZEVO_TRANSFORM_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ---- Command entry ------------------------------------------------------- */

/* TRNSFM: compiles the transformation command the dispatcher has read.
 *
 * w  in/out  the workspace.
 * On entry CMNSYS.TRCODE holds the command's code (1..56) and the tokenizer
 * stands after the command name. The rest of the command is stored as a
 * token stream unless the code's command reads its raw text (VARIABLE
 * LABELS, VALUE LABELS, ADD VALUE LABELS); while DO REPEAT collects, the
 * command goes to the collector; otherwise it is compiled (TRDSPT) and its
 * stream freed. Nothing is returned; errors are reported:
 * 4002 (kind 1, level 5) the code is outside 1..56; 4000 the command could
 * not be stored (no workspace); 4001 END REPEAT without DO REPEAT (kind 2,
 * level 3, and 4 without interactive error handling). */
ZEVO_API void TRNSFM(int32_t *w);

/* TRCHKE: the check before a procedure runs.
 *
 * w   in   the workspace.
 * rc  out  4095 a control structure (DO IF, LOOP, FILE TYPE) or an input
 *          program is still open; else 4096 there is no active file (no
 *          dictionary); else 4097 DO REPEAT is still collecting; else 0.
 * Nothing is reported: the caller reports a nonzero RC. */
ZEVO_API void TRCHKE(int32_t *w, int32_t *rc);

/* TREROR: reports a note, warning or error of a transformation compiler.
 *
 * number  in  the message number; 0 or less is an internal inconsistency,
 *             reported as 4002 (kind 1, level 5), except for an
 *             editor-issued command, whose report is sent as it is.
 * kind    in  the context shown (as ERROR): 1 the message alone, 2 with the
 *             command, 3 with the current token.
 * level   in  1 note, 2 warning, 3 error in the command, 4 error that puts
 *             the job into error scan, 5 fatal; -4 is 3. Without interactive
 *             error handling (CMNGLB.EDMODE off) 3 becomes 4.
 * A level of 3 or more sets the command-failed byte CMNTPM.CMDERR. The report
 * of an editor-issued command (_LOGICAL, _IF, _COMPUTE; CMNTPM.EDITOR) goes
 * to the front end as one message of type 33 and sets the error-scan flag
 * CMNGLB.NOPASS; every other report goes through ERROR. */
ZEVO_API void TREROR(int32_t *number, int32_t *kind, int32_t *level);

/* ---- Program sections ---------------------------------------------------- */

/* TRGENO: appends one op to the current section.
 *
 * w  in/out  the workspace; the op goes into the current block of the
 *            section, or into a new block of max(length + 3, 64) cells when
 *            the current one has fewer cells left than the op needs.
 * Reads CMNTLC.NXTOPC (1..210) and as many of CMNTLC.NXTOPR as the op's
 * operand count in CMNTOP: n >= 0 copies n operands; -1 (an item-list
 * header) copies P1; -2 copies P1, which is the op's whole length (at least
 * 2), and reserves that many cells.
 * On return CMNTLC.LSTPOS is the op's absolute position and CMNTLC.LSTLAB its
 * label in the section; both 0 after a failure, when nothing is written.
 * ASGN, COUN, RECD and CNVR set the data-changed byte CMNPDE.DATCHG.
 * Errors (kind 2, level 5): 4180 the opcode is outside 1..210; 4181 its count
 * is below -2 (no such op), or a counted op's P1 is below 2; 4185 no
 * workspace for a new block. */
ZEVO_API void TRGENO(int32_t *w);

/* TRGLAB: the label the next op of the current section will get; it is also
 * stored in CMNTLC.LSTLAB. Nothing is emitted.
 * Result: the label, 1 for an empty section. */
ZEVO_API int32_t TRGLAB(void);

/* ---- Program state between commands ------------------------------------- */

/* TRSNAP: takes the snapshot of the compile state (each section's current
 * block, label counter, cells left and next position; the value-stack
 * depths; the target serial; the entry counts of the three dictionary words
 * of CMNOBV.AREA and of the vector dictionary; the input-file slots in use)
 * into CMNTLC. A new snapshot overwrites the last one.
 * w  in  the workspace. Nothing is reported. */
ZEVO_API void TRSNAP(int32_t *w);

/* TRROLL: returns the compile state to the last snapshot: each section the
 * command added to is cut after the snapshot's current block (the blocks
 * after it freed), the dictionaries are truncated to their snapshot entry
 * counts, input-file slots added since are closed and cleared. The active
 * dictionary is the first dictionary word's afterwards.
 * w  in/out  the workspace. Nothing is reported. */
ZEVO_API void TRROLL(int32_t *w);

/* TRMDFR: frees the block chain of section K beginning at FIRST.
 * w      in/out  the workspace.
 * k      in      the section, 1..15 (15: 8-byte blocks).
 * first  in      the first block; nothing when it is not positive. */
ZEVO_API void TRMDFR(int32_t *w, int32_t *k, int32_t *first);

/* TRFINL: closes the program before a procedure reads the active file:
 * merges the initialisation lists of section 14 into section 5 (new numeric
 * variables set missing, new strings blanked, LEAVE variables kept), moves
 * every lag-buffer update with the load before it to the end of section 3,
 * writes each section to the program file CMNGLB.PRGHDL (CMNOBV.FILPOS; 0
 * nothing written; nothing is written in error scan) and frees its blocks,
 * and settles the section-present flags, the pass seeds, the scratch and
 * permanent variable counts and the dictionary image (CMNOBV.DICIMG, when
 * transformations changed the dictionary, which is then empty until
 * TRRDIC).
 * w  in/out  the workspace.
 * Errors: 4225 (kind 1, level 4) no workspace for the initialisation marks
 * (section 14 is not merged); 4002 (level 5) a damaged section. When a
 * command of closing failed and the job is below error level 4, the
 * listing gets "No further commands will be executed.  Error scan
 * continues." and CMNGLB.JOBERR becomes 4. */
ZEVO_API void TRFINL(int32_t *w);

/* TRRDIC: when transformations changed the dictionary (CMNSYS.TRDICH),
 * rebuilds it from the image TRFINL saved, and clears the flag.
 * w  in/out  the workspace. */
ZEVO_API void TRRDIC(int32_t *w);

/* TRINIT: the start values of a session's transformation compiler and case
 * pass: every program section empty, section 2 current, the input-file
 * table holding only slot 1 (the in-line data), the random-number seed
 * 2000000, no filter, weight or split, the case count and the N OF CASES
 * limit unknown (-1), no data defined, no restore point, no lock notice
 * sent. The front end is told the settings: IPCFLT once the filter is
 * cleared, then IPCWGT, IPCFLT and IPCSPL.
 * w  in/out  the workspace (new: nothing in it is freed). */
ZEVO_API void TRINIT(int32_t *w);

/* TRESET: discards the transformation state: every section, the control
 * structures, the DO REPEAT collection, the input program's files; the
 * closed program's file is emptied unless KEEPLABELS; the scratch and vector
 * dictionaries are emptied unless the program was closed; unless KEEPFILE
 * the active file's counts become unknown. The current weight, filter and
 * split settings become the committed ones again (IPCWGT, IPCFLT, IPCSPL
 * for each that changes). The label file is never emptied.
 * w           in/out  the workspace.
 * keepfile    in      1 keeps the active file's counts and flags.
 * keeplabels  in      1 keeps the closed program's file. */
ZEVO_API void TRESET(int32_t *w, uint8_t *keepfile, uint8_t *keeplabels);

/* TRNEWF: starts a new, empty active file: TRESET, the new-file notice
 * (IPCT_NEWFILE), TRDCAF, the change flags of CMNPDE cleared, the
 * time-series settings off.
 * w  in/out  the workspace. */
ZEVO_API void TRNEWF(int32_t *w);

/* TRNEWK: as TRNEWF for a file whose cases a later pass makes (a merge):
 * when the old active file is the engine's work file with a valid restore
 * point, the point and the dictionary image it names on CMNGLB.LABFIL stay,
 * so that a pass of the new file that is given up (an input file that
 * cannot be read) returns to the old file; otherwise as TRNEWF.
 * w  in/out  the workspace. */
ZEVO_API void TRNEWK(int32_t *w);

/* TRDCAF: empties the active dictionary (reported to the front end) and the
 * dictionary file CMNGLB.LABFIL; the restore point becomes invalid; weight
 * and filter (current and committed) become 0 (IPCFLT).
 * w  in/out  the workspace. */
ZEVO_API void TRDCAF(int32_t *w);

/* TRREFL: closes the input program's files: every slot's record buffer is
 * freed, slots 2 to 10 closed and cleared; one slot (in-line data) stays.
 * w  in/out  the workspace. */
ZEVO_API void TRREFL(int32_t *w);

/* TRFLSV: makes the current state the restore point, when return points are
 * on (CMNGLB.UNDO), the dictionary has an entry, a work file holds the cases
 * (CMNSYS.WRKFIL) and data are defined; else nothing.
 * w  in/out  the workspace. */
ZEVO_API void TRFLSV(int32_t *w);

/* TRFLRS: returns to the restore point: TRESET, the saved dictionary image,
 * the committed settings (each change notified) and counts.
 * w     in/out  the workspace.
 * done  out     1 returned; 0 there was no restore point, and the active
 *               file was emptied (TRDCAF). */
ZEVO_API void TRFLRS(int32_t *w, uint8_t *done);

/* OBNEWF: makes a file a procedure has just written the active file.
 * w           in/out  the workspace.
 * dict        in      handle of its dictionary.
 * file        in      its case file; 0 the output work file.
 * mode        in      the input-file word for the work-file swap.
 * compressed  in      1 its cases are compressed.
 * count       in      its case count; 0 sets CMNOBV.NOCASE.
 * notify      in      1 sends IPCT_NEWFILE and the dictionary report.
 * IPCT_CHANGED is always sent; the program state becomes 4. */
ZEVO_API void OBNEWF(int32_t *w, int32_t *dict, int32_t *file, int32_t *mode, uint8_t *compressed,
                     int32_t *count, uint8_t *notify);

/* EXECTL: runs EXECUTE (begindata 0) or BEGIN DATA (1): one data pass with
 * no procedure attached, after the job driver closed the program.
 * w          in/out  the workspace.
 * begindata  in      0 or 1.
 * Errors (level 3; the pass is then prepared but not run): 3220 (kind 3)
 * EXECUTE followed by anything (the rest is skipped); 3221 (kind 2) BEGIN
 * DATA while no pending data definition reads in-line data. Under EDIT
 * (CMNGLB.SYNCHK) or in error scan no pass runs. With no program section
 * held the pass is left for the job driver's end-of-procedure step. */
ZEVO_API void EXECTL(uint8_t *begindata, int32_t *w);

/* LKDICT: sends IPCT_LOCK (1 locked, 2 unlocked) when the lock state
 * changes: the dictionary is locked while a program section holds ops, a
 * USE period is in force or the current section is above 7. CMNDLK.LOCKED
 * keeps the last notice; notices alternate, the first is a lock. */
ZEVO_API void LKDICT(void);

ZEVO_END_DECLS

#endif
