/* Command input of the engine ZEVOKERN, for the dispatcher, the other
 * subsystems and the procedure libraries: the command source (where commands
 * begin and end), source line input with its journal, the command tokenizer
 * and stored token streams.
 *
 * The current token is the block CMNSYM (value, line, column, type, length,
 * code, position, again flag, separators) with its text in CMASYM (255
 * characters and an 8-character source tag). Token types: 1 end of command,
 * 2 name, 3 number, 4 quoted string, 5 special character, 6 macro token.
 * W is the workspace (zevo/workspace.h). Logicals are one byte, 1 or 0.
 * Warnings of the tokenizer are reported through ERROR at level 2 and the
 * command goes on. */
#ifndef ZEVO_PARSING_H
#define ZEVO_PARSING_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ---- Command source ------------------------------------------------------ */

/* SSINIT: start values of the command-source state, the current token and
 * the macro reader's state (source width 80, or 72 with sequence numbers;
 * terminator "."; flags and counts clear; line counter 0; INCLUDE depth 1);
 * then SSIN1. */
ZEVO_API void SSINIT(void);

/* SSCONC: reads the next source line and classifies it. Afterwards either
 * CMNSYS.CMDRDY is set and CMASYS.CMDWRD holds the new command's word
 * (upper case, at most 15 characters), or the line continues the current
 * command. Comment commands ("*" in column 1, COMM to COMMENT) and blank
 * lines before a command are consumed. At the end of the input the command
 * is FINISH, or _FINISH while a front end is attached.
 * w  in/out  the workspace. */
ZEVO_API void SSCONC(int32_t *w);

/* SSKIPC: skips the rest of the current command; afterwards CMNSYS.CMDRDY
 * is set. w in/out: the workspace. */
ZEVO_API void SSKIPC(int32_t *w);

/* SSIN1: an input source starts: interactive mode is taken from
 * CMNGLB.INTACT and the boundary flags are reset. */
ZEVO_API void SSIN1(void);

/* SSBSP: the next line read returns the previous line once more. */
ZEVO_API void SSBSP(void);

/* SSREDC: the next command line.
 * mode       in   reading mode: 1 new command, 2 continuation, 3 in-line
 *                 data, 4 help input, 5 user procedure text.
 * line       out  LINE_SIZE characters, blank-padded.
 * line_size  in   at most 80; more reports 213 at level 5 (the job ends)
 *                 and returns EOF.
 * eof        out  1 at the end of the input (also kept in CMNSYS.INEOF).
 * w          in/out  the workspace.
 * Each line read afresh advances the command line counter CMNSYS.LINENO by
 * one; the line that SSBSP hands over again keeps its number. A command
 * line (any mode but 3) with text after column 80 reports warning 209
 * (level 2) with the text lost: when typed, as it is read; else after the
 * line's echo, when the next line is read. In-line data lines are reported
 * by OBRDWP against their record's length. */
ZEVO_API void SSREDC(int32_t *mode, char *line, int32_t line_size, uint8_t *eof, int32_t *w);

/* ---- Source stack --------------------------------------------------------
 *
 * INCLUDE levels: CMNINC.DEPTH is 1 while only the primary source is open;
 * each push saves the interrupted source's state in the level's row of
 * CMNINC (and its 8-character source tag in CMAINC) and the end of the
 * file restores it. At most five files are open at once. Pending entries
 * (lines parked by a push, later the records of macro expansions) are read
 * before fresh lines, last in first out; those at or below CMNMCS.FLOOR
 * belong to the levels underneath. */

/* INCPSH: opens a new source level for an opened command file and reads its
 * first command (SSIN1, SSCONC).
 * w       in/out  the workspace.
 * unit    in      handle of the command file, open for reading.
 * noecho  in      1: the file's lines are not echoed (output unit 4 routes
 *                 nowhere until the outermost level is back).
 * err     out     0, or 17 when five files are already open (nothing is
 *                 changed then).
 * Outside interactive mode the current command line is parked and read
 * again when the file ends. */
ZEVO_API void INCPSH(int32_t *w, int32_t *unit, uint8_t *noecho, int32_t *err);

/* INCPOP: ends the current INCLUDE level: closes its file (FICLOS), lowers
 * the depth and restores the level below (command input unit, end-of-file
 * and interactive flags, pending-entry floor, the macro reader's line status
 * and length, the source tag; input format, source width and the echo
 * route unless the push asked for no echo and the depth is still above 1,
 * with the front end told of a changed echo route). At depth 1: error 16 at
 * level 5, nothing else. */
ZEVO_API void INCPOP(void);

/* SSSDIN: abandons nested command sources after a failed command. Quick
 * return at depth 1. When the current command had an error (CMNGLB.ERRCMD)
 * the working file returns to its saved state: note 213, or note 214 and
 * CMNSYS.PSTATE 1 when there is none. Then MCQUIT.
 * w  in/out  the workspace. */
ZEVO_API void SSSDIN(int32_t *w);

/* MCQUIT: closes every macro expansion, PRESERVE level (each restored with
 * MCRSET, the depth ends at 0) and INCLUDE level,
 * empties the pending entries and resets the macro reader and the command
 * line; then SSIN1, and a new command starts at once in interactive mode.
 * w    in/out  the workspace.
 * any  out     1 when anything was open; note 236 is then reported (and the
 *              journal flushed while a front end is attached); may be null. */
ZEVO_API void MCQUIT(int32_t *w, uint8_t *any);

/* ---- Source lines and journal -------------------------------------------- */

/* FCGMVP: reads one line of UNIT. From the front end (UNIT the command
 * input, INCLUDE depth 1, interactive input) PROMPT goes first as an
 * IPCT_STATUS message, the command name follows as another when it is not
 * blank, and "_ECHO 'text'" lines are consumed: the text goes to the
 * listing and to the front end as IPCT_ECHO.
 * unit         in   handle of a character file open for reading.
 * line         out  LINE_SIZE characters, blank-padded.
 * eof          out  1 at the end of the input.
 * prompt       in   PROMPT_SIZE characters.
 * echo_kind    in   0 never echoed, 1 always, 2 echoed unless it begins
 *                   with "_". */
ZEVO_API void FCGMVP(int32_t *unit, char *line, int32_t line_size, uint8_t *eof,
                     const char *prompt, int32_t prompt_size, int32_t *echo_kind);

/* SSJWRT: writes one journal line: with MARK, ">" and at most 79 characters
 * of TEXT, else at most 80. Nothing while no journal is written. */
ZEVO_API void SSJWRT(const char *text, int32_t text_size, uint8_t *mark);

/* PRCARD: echoes the pending raw line, then (SET MPRINT) the current command
 * line once, and clears the echo-command flag. */
ZEVO_API void PRCARD(void);

/* ---- Tokenizer ----------------------------------------------------------- */

/* SSNXT2: the next token of the live command into CMNSYM/CMASYM.
 * listmode  in  1: commas are skipped and counted (CMNSYM.NSEP), and a "+"
 *               or "-" before a number is its sign.
 * w         in/out  the workspace.
 * When CMNSYM.AGAIN is set the token stays and the flag is cleared. After a
 * type-1 token the next call reads into the next command. Warnings (level
 * 2): 202 number without digits, 203 exponent without digits, 204 number not
 * convertible, 205 text longer than 255 characters, 210 "!" token while
 * macro tokens are not allowed, 212 "!" digits not convertible (each makes
 * the token type 5, code 0); 206 character not allowed; 207 "+" after a
 * string not followed by a string; 208 string not closed on its line. */
ZEVO_API void SSNXT2(uint8_t *listmode, int32_t *w);

/* SSNXT3: SSNXT2 under the name the time-series services use. */
ZEVO_API void SSNXT3(uint8_t *listmode, int32_t *w);

/* SSNXT0: LIVE 1: SSNXT2 in list mode; LIVE 0: SSNXT1 of stream S. */
ZEVO_API void SSNXT0(int32_t *w, int32_t *s, uint8_t *live);

/* SSTCHR: appends the current character to the token text.
 * err  out  205 the first time the text would pass 255 characters; else
 *           left as it was. */
ZEVO_API void SSTCHR(int32_t *err);

/* ---- PRESERVE and RESTORE -----------------------------------------------
 * The settings stack: at most five saved copies of the run settings (every
 * SET setting but MEXPAND, the memory settings and the message counts),
 * the depth in CMNMCS.PRSDEP (0 nothing saved). */

/* MCSSET: PRESERVE: saves the current settings on a new level.
 * w       in/out  the workspace.
 * failed  out     1, and nothing saved, when five levels are saved already;
 *                 else 0. Reports nothing itself. */
ZEVO_API void MCSSET(int32_t *w, uint8_t *failed);

/* MCRSET: RESTORE: puts the settings of the newest level back and drops
 * the level; with no level saved, warning 234 (kind 1) and nothing else.
 * A changed page length keeps the lines of the current page; a changed
 * output unit table recomputes the echo of command lines. The changed
 * settings that the front end shows are announced to it (SETSND) in the
 * order BLOCK, BOX, CCA to CCE, PRINTBACK, ERRORS, MESSAGES, FORMAT,
 * HEADER, HIGHRES, HISTOGRAM, JOURNAL, LENGTH, LOWRES, WIDTH.
 * w  in/out  the workspace. */
ZEVO_API void MCRSET(int32_t *w);

/* ---- Raw-text readers ---------------------------------------------------
 * Text that is not made of tokens, read from the live command. A raw-text
 * token has type 0 and keeps the case and the blanks of the text. */

/* SSUPTC: the text from the next character that is not a blank or a line
 * end up to one of the stop characters or the end of the line, as one token
 * (a stop character is read again by the next read); type 1 when the
 * command has ended there.
 * stops   in  NSTOPS characters.
 * nstops  in  0 or more.
 * w       in/out  the workspace.
 * The token's length counts every character read. More than 255
 * characters: warning 205 (kind 3), the rest dropped. */
ZEVO_API void SSUPTC(const char *stops, int32_t *nstops, int32_t *w);

/* SSUPTN: SSUPTC with the stop characters packed as bytes in a numeric
 * array; the token's length does not count trailing blanks. */
ZEVO_API void SSUPTN(int32_t *w, const int32_t *stops, int32_t *nstops);

/* SSLABL: reads a label: blanks, commas and line ends are skipped; a quoted
 * string is read as one token (SSNXT2 in list mode, "+" joining); else the
 * raw text up to a stop character or the end of the line (SSUPTC). The
 * case of the text is kept either way.
 * stops, nstops  in  as SSUPTC.
 * len            out  the label's length (trailing blanks of raw text not
 *                     counted; 0 when the command ended); also the result.
 * w              in/out  the workspace. */
ZEVO_API int32_t SSLABL(const char *stops, int32_t *nstops, int32_t *len, int32_t *w);

/* SSLINE: reads the next source line (SSCONC) and makes it one token of
 * type 0: the line up to its significant length (a blank when it is empty).
 * A terminator in the last column is dropped unless CMNSTK.KEEPTM is set;
 * in interactive mode it ends the command after this line. When the line
 * starts the next command CMNSYS.CMDRDY is set and the token is unchanged.
 * w  in/out  the workspace. */
ZEVO_API void SSLINE(int32_t *w);

/* SSRLIN: the rest of the current line after the last character read, up
 * to its significant end, as one token of type 0; a terminator in the last
 * column and the blanks before it are dropped (in interactive mode the
 * command then ends after this line). The read position does not move.
 * Result: the token's length, 0 when nothing is left. */
ZEVO_API int32_t SSRLIN(void);

/* SSREAD: the next line for an in-line data reader: SSREDC with the
 * caller's reading MODE (3 for in-line data) and LEN characters.
 * line  out  LEN characters; len in: at most 80 (more: error 213, level 5,
 *            the job ends). eof out: 1 at the end of the input. */
ZEVO_API void SSREAD(int32_t *mode, char *line, int32_t *len, uint8_t *eof, int32_t *w);

/* SSREDN: SSREAD into the bytes of a numeric array. */
ZEVO_API void SSREDN(int32_t *mode, int32_t *line, int32_t *len, uint8_t *eof, int32_t *w);

/* SSCON2: copies the command lines that follow, 80 columns each, to FILE
 * (rewound first and after) up to a line beginning END USER; lines are read
 * with the prompt of user text (mode 5). The end of the input or an
 * interrupt first: error 13603 (at the end of the input the line becomes
 * END USER). An "_FINISH" line: error 13676 and the job ends. The rest of
 * the END USER command is then skipped.
 * w     in/out  the workspace.
 * file  in      handle of a character file open for writing. */
ZEVO_API void SSCON2(int32_t *w, int32_t *file);

/* ---- Stored token streams ------------------------------------------------
 * A stream S is the workspace index of its directory (0 none). Positions run
 * from 1 to the last; CMNSYM.POSITN tells which was last put or read. */

/* SSTART: creates an empty stream. s out: its index. fail out: 1 (S 0) when
 * the workspace cannot give the directory or any table cell; else 0. */
ZEVO_API void SSTART(int32_t *w, int32_t *s, uint8_t *fail);

/* SSPUTS: appends the current token at position last + 1. fail out: 1 when
 * the workspace runs out; the stream is then unchanged and POSITN is the old
 * last position. */
ZEVO_API void SSPUTS(int32_t *w, int32_t *s, uint8_t *fail);

/* SSENDS: ends the building: the next SSNXT1 returns token 1. */
ZEVO_API void SSENDS(int32_t *w, int32_t *s);

/* SSNXT1: the next token of stream S; past the end the last token again. */
ZEVO_API void SSNXT1(int32_t *w, int32_t *s);

/* SSDIRS: token P (held to 1..last) into the current token. With a
 * replacement stream set (CMNSTK.RPSTRM), a stored type -k stands for token
 * (k - 1) x CMNSTK.RPSTRD + CMNSTK.RPBASE of it (line, column, separators
 * and tag stay the stored token's). The again flag is not changed. */
ZEVO_API void SSDIRS(int32_t *w, int32_t *s, int32_t *p);

/* SSETPT: sets the read position to P (held to 0..last): the next SSNXT1
 * returns token P + 1. */
ZEVO_API void SSETPT(int32_t *w, int32_t *s, int32_t *p);

/* SSIZE: the last position of stream S (0 for S 0). */
ZEVO_API int32_t SSIZE(int32_t *w, int32_t *s);

/* SSREPL: overwrites the token at POSITN with the current token's value,
 * code, separators, line, column and tag, and its type unless a replacement
 * stream is set; text and length stay. */
ZEVO_API void SSREPL(int32_t *w, int32_t *s);

/* SSDELS: frees stream S and sets S to 0; nothing for S 0. */
ZEVO_API void SSDELS(int32_t *w, int32_t *s);

/* SSTACK: stores the rest of the current command as a stream: token 1 is
 * the command name (CMASYS.CMDNAM), a pushed-back token is token 2, and the
 * stream ends with the end-of-command token.
 * s         out  the stream, 0 on failure.
 * listmode  in   as SSNXT2.
 * fail      out  1 when the workspace ran out (the rest of the command is
 *                skipped and nothing is left allocated); else 0. */
ZEVO_API void SSTACK(int32_t *w, int32_t *s, uint8_t *listmode, uint8_t *fail);

/* QSTACK: SSTACK; on failure reports message 6 (kind 1, LEVEL) and the
 * workspace report. Result: 1 when the command was stored. */
ZEVO_API uint8_t QSTACK(int32_t *w, int32_t *s, uint8_t *listmode, int32_t *level);

ZEVO_END_DECLS

#endif
