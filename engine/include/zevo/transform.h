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
