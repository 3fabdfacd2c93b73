/* The job loop and the command dispatcher of the engine ZEVOKERN. The
 * session entry calls MSTASK until the job status is 0; MSTASK asks MSCMND
 * for work and runs it.
 *
 * Job status (int32): 0 on the first call of a session; -1 after every task
 * and after a return to the next-command frame; 1 run the transformation
 * compiler (code in CMNSYS.TRCODE); c + 1 run the procedure of command-table
 * code c or -c (2 to 121). Program state CMNSYS.PSTATE: 1 no active file,
 * 2 inside an input program, 3 transformations pending, 4 after a procedure.
 * W is the workspace (zevo/workspace.h). */
#ifndef ZEVO_JOB_H
#define ZEVO_JOB_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* MSTASK: one step of the job loop.
 * status  in/out  the job status. At most 0: MSCMND reads commands until a
 *                 task is due; then the task runs. Out: -1.
 * w       in/out  the workspace.
 * pflag   in/out  the procedure flag: 1 while the task is a procedure that
 *                 reads the active file (set by MSCMND).
 * After a procedure that reads the active file, and after statuses 4, 45,
 * 50, 52, 54, 55, 61 and 93, the line "Preceding task required <s.ss>
 * seconds elapsed." goes to output unit 3 unless CMNGLB.NOTIME is set. */
ZEVO_API void MSTASK(int32_t *status, int32_t *w, uint8_t *pflag);

/* MSCMND: reads commands, identifies each in the command table, applies its
 * program-state transition and runs utility commands.
 * status  in/out  in: the job status (0 on the first call); out: 1 for a
 *                 transformation, |code| + 1 for a procedure, or what DLL
 *                 LOAD set. Never 0: the session ends only through the end
 *                 of job.
 * w       in/out  the workspace.
 * pflag   out     1 when the procedure reads the active file, else 0.
 * Errors (ERROR, kind 2): 1 unknown command, 22 ambiguous abbreviation,
 * 100, 101, 104, 105 not allowed in the program state, 4095 to 4097, 111
 * and 119 before a procedure that reads the active file (level 4, or 3 in
 * the interactive error mode); the errors of utility codes (1, 9, 41, 103,
 * 107, 110, 112 to 118, 3105) at level 2. The command is then skipped. */
ZEVO_API void MSCMND(int32_t *status, int32_t *w, uint8_t *pflag);

ZEVO_END_DECLS

#endif
