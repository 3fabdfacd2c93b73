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

ZEVO_END_DECLS

#endif
