/* Macro definitions of the engine ZEVOKERN: DEFINE, the direct definition
 * of a parameterless macro, the release of a definition-shaped record of
 * the expansion side, and the keeping of the definition chain across a
 * workspace reset. The chain's head is CMNMAC.CHAIN; every record is a
 * workspace block of int32 cells: kind, link, size, then its own cells. */
#ifndef ZEVO_MACRO_H
#define ZEVO_MACRO_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* MCDEFN: the DEFINE command, read from the current command to its
 * !ENDDEFINE over as many commands as it spans; the definition is stored
 * in the chain when no error was reported, and listed under SET MCODE.
 * w  in/out  the workspace.
 * Every diagnostic (messages 6800 to 6885) goes through ERROR; a
 * definition with an error is read to its end and not stored. */
ZEVO_API void MCDEFN(int32_t *w);

/* MCDQND: defines the parameterless macro NAME whose body is TEXT.
 * w       in/out  the workspace.
 * name    in      the macro name, up to 8 characters (name_size); a name
 *                 beginning with "!" is a macro word, any other a name
 *                 that must be a valid variable name.
 * text    in      the body, its first LEN characters (text_size).
 * len     in      characters of the body, 0 <= LEN <= text_size.
 * status  out     0 stored; 6878 the "!" name is a macro keyword; 6879 the
 *                 "!" name is not valid; 6880 the name is not a valid
 *                 variable name; 6881 a macro of this name exists (nothing
 *                 changes); 6882 no workspace (nothing is kept).
 * Nothing is reported through ERROR. */
ZEVO_API void MCDQND(int32_t *w, const char *name, int32_t name_size, const char *text,
                     int32_t text_size, const int32_t *len, int32_t *status);

/* MCDDEF: releases a definition-shaped record built at expansion time:
 * first the parameter table of 13 x cell 7 cells at the index in its cell
 * 4, then the record with the size in its cell 3. Nothing else.
 * record  in/out  the record's workspace index; 0 afterwards. A RECORD of
 *                 0 or less returns at once.
 * w       in/out  the workspace. */
ZEVO_API void MCDDEF(int32_t *record, int32_t *w);

/* MCDSAV: writes the chain from HEAD to the macro scratch file
 * (CMNMAC.MACFIL), every block one record, links made file positions.
 * w         in   the workspace; the chain is left exactly as it was.
 * head      in   the first definition, 0 for an empty chain.
 * position  out  the position of the first definition's record; 0 for an
 *                empty chain (nothing is written). */
ZEVO_API void MCDSAV(int32_t *w, const int32_t *head, int32_t *position);

/* MCDRST: rebuilds the chain written from POSITION into new workspace
 * blocks.
 * w         in/out  the workspace.
 * position  in      what MCDSAV returned; 0 gives an empty chain.
 * head      out     the first definition, 0 for none.
 * No workspace for a block is catastrophic: 6883 for a block of a
 * definition, 6884 for a definition record. */
ZEVO_API void MCDRST(int32_t *w, const int32_t *position, int32_t *head);

/* The pending-input stack of the command reader: what is pushed is read
 * before the rest of the input, the newest first.
 * MCPBUF: parks the macro reader's current line (the part not yet read) so
 * that it is read again after what is pushed next; nothing when no line is
 * current. No arguments. */
ZEVO_API void MCPBUF(void);

/* MCPSTC: pushes one line of text; a current line is parked first.
 * text  in  the line, its first LEN characters.
 * len   in  characters to push, 0 <= LEN <= 256 (more are cut there). */
ZEVO_API void MCPSTC(const char *text, const int32_t *len);

/* MCPSTN: MCPSTC for a text held in cells: the first N bytes of BLOCK.
 * block  in  the text.
 * n      in  bytes to push, 0 <= N <= 256. */
ZEVO_API void MCPSTN(const int32_t *block, const int32_t *n);

ZEVO_END_DECLS

#endif
