/* Procedure libraries of the engine ZEVOKERN, for the libraries themselves:
 * the address of a routine of another procedure library, and the user
 * procedure library with its entry USSTUB.
 *
 * A procedure library ZEVOW<suffix>.DLL is the file libzevow<suffix>.so
 * beside the engine or in a directory of ZEVO_LIBRARY_PATH (a colon-separated
 * list; only absolute directories count). The current directory and PATH are
 * never searched. A library exports its routines under the names of the
 * routine table and its version record as <SUFFIX>_VERSION (upper case):
 * int32 current version, int32 oldest engine version it works with, int32
 * build, and the build date and time as a NUL-terminated text
 * (zevo_engine_version's layout). The engine keeps up to four libraries
 * loaded between commands and frees the least recently used one to make
 * room. */
#ifndef ZEVO_PROCEDURES_H
#define ZEVO_PROCEDURES_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* A routine's address, to be called as the routine's own prototype. */
typedef void (*zevo_routine)(void);

/* MSDLLLD: the address of a routine of the routine table, its library
 * loaded and its version checked as for a procedure.
 *
 * w     in/out  the workspace.
 * name  in      the routine's name, NUL-terminated; at most its first 7
 *               characters are read; any case. Null reads as an empty name.
 * addr  out     the routine's address, or null on failure. May be null.
 *
 * Result 0 when the address was found, 1 otherwise. Each failure skips the
 * rest of the current command and is reported (kind 2, level -4): 9103 the
 * routine is not in the table; 9100 its library is missing or cannot be
 * loaded; 9105 not enough memory to load it; 9104 the library's version does
 * not fit (a line "Bad version for ZEVOW<suffix>.DLL" or text 301 to 303 of
 * the front end explains which); 9102 the library does not export it. */
ZEVO_API int16_t MSDLLLD(int32_t *w, const char *name, zevo_routine *addr);

/* MSUSERLOAD: loads the user procedure library, freeing the one held before.
 *
 * name       in   the library's name: its first min(NAME_SIZE, 8)
 *                 characters up to a blank; any case. NAME.DLL is the file
 *                 libname.so, looked for as a procedure library is. A name
 *                 holding "/", "\" or "." is not found.
 * name_size  in   characters of NAME; 0 or less is an empty name.
 * entry      out  the address of the library's USSTUB, or null. May be null.
 * rc         out  0 success; 9242 the library does not exist; 9244 not
 *                 enough memory to load it; 9245 it cannot be loaded; 9246
 *                 it has no USSTUB (it is not kept). May be null.
 * Nothing is reported; the caller reports RC. */
ZEVO_API void MSUSERLOAD(const char *name, int32_t name_size, zevo_routine *entry, int32_t *rc);

/* MSUSERDEL: frees the user procedure library; nothing when none is held. */
ZEVO_API void MSUSERDEL(void);

/* SHOCMP: the component version table on output unit 1, for SHOW VERSION:
 * a heading, then one line per component with its version (06.00.02 for
 * 60002) at column 15 and its build date at column 25: the front-end
 * program ZEVOMAIN.EXE (only when SHOWFE), the front end's module, the
 * engine ZEVOKERN.DLL, the block library ZEVOBLOC.DLL, every loaded
 * procedure library that has a version record, and last ZEVO.ERR.
 * showfe  in  nonzero: the front-end program's line with version FEVER.
 * fever   in  the front-end program's version.
 * msgver  in  the message file's version. */
ZEVO_API void SHOCMP(const uint8_t *showfe, const int32_t *fever, const int32_t *msgver);

ZEVO_END_DECLS

#endif
