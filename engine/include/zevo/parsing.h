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

/* CFSPRS: parses a custom currency format specification: a negative prefix,
 * a prefix, a suffix and a negative suffix separated by three commas or
 * three periods ("-,$,," is "-" before negative values and "$" before
 * every value, with "," grouping the digits and "." the decimal point).
 * record  out  five int32, written only when ERR is 0: the separator pair
 *              (the separator used, the other one of comma and period, two
 *              blanks, as four bytes in storage order) and the lengths of
 *              the negative prefix, prefix, suffix and negative suffix.
 * len     in   the characters of TEXT to parse, >= 0.
 * text    in   the specification.
 * err     out  0; 24 not exactly three separators; 23 LEN above 16
 *              (tested in that order). */
ZEVO_API void CFSPRS(int32_t *record, const int32_t *len, const char *text, int32_t *err);

/* ---- Keyword, variable and value list parsers ----------------------------
 *
 * For procedure libraries. Every reader takes the current token as its
 * first (the caller has read it) and leaves the token that ended its list
 * current. A logical argument may be the address of a 32-bit cell: only its
 * low-order byte is tested or set; logical arrays are such cells. Keyword
 * lists are N entries of 8 upper-case characters, blank-padded, followed by
 * the text's size; a token matches an entry when their first three
 * characters agree (a one- or two-letter word matches no entry of three or
 * more), the first match winning. Delimiter codes: "=" 3 (also EQ), "+" 8,
 * "-" 9, "*" 10, "/" 11, "(" 13, ")" 14, "," 15; the reserved words TO 30
 * and ALL 35 are name tokens. Messages go through ERROR; kind 3 shows the
 * current token. None of these readers throws or keeps state between calls.
 * END_CODES (with END_COUNT, <= 0 none): codes that end a list, tested
 * before every other class, so that even "," or TO can end it.
 * LIVE 1 reads the live command input (SSNXT2 in list mode), 0 the stored
 * stream S with SSNXT1. */

/* PRKWLT: indexes a run of keywords in stream S.
 * base       in   message numbers base (name that is no keyword), base + 1
 *                 (a second "(" inside a value, or no ")" before the end),
 *                 base + 2 (a token where a keyword must stand); kind 3.
 * level      in   level of those messages (-4: ERROR's default).
 * n          in   keywords; cut to the entries KEYWORDS holds.
 * positions  out  3 x N cells, per keyword: the stream positions of the
 *                 keyword, its first and its last value token; all 0 for a
 *                 keyword not given; last < first for "( )". A keyword given
 *                 twice keeps its later positions.
 * A value is the one token after the keyword or after its "=", or all
 * between "(" and the matching ")". After an error the tokens up to the
 * next keyword are skipped. Returns at "/" or the end of the command. */
ZEVO_API void PRKWLT(int32_t *w, int32_t *s, int32_t *base, int32_t *level, int32_t *n,
                     const char *keywords, int32_t keywords_size, int32_t *positions);

/* PRKWPW: PRKWLT for keywords whose value is one token and never a
 * parenthesised list; keywords 3 and 4 take no value, and a name after any
 * other keyword is its value (the PRINT and WRITE list OUTFILE, RECORDS,
 * TABLE, NOTABLE). "(" or ")" is message base + 2. */
ZEVO_API void PRKWPW(int32_t *w, int32_t *s, int32_t *base, int32_t *level, int32_t *n,
                     const char *keywords, int32_t keywords_size, int32_t *positions);

/* PRKYVR: reads the next subcommand of a procedure whose subcommands may be
 * bare variable lists ("/" tokens before it are skipped).
 * highest_kind     in   variables a list may hold: 1 numeric, 2 also short
 *                       strings, 3 or more all.
 * vars, capacity   in/out  the caller's vector; COUNT cells are used.
 * count            in/out  a list is appended after the used cells.
 * list_error       out  the list had an error (reported by PRVRLT).
 * keywords, n      in   the subcommand keywords.
 * default_keyword  in   the keyword a bare variable list belongs to.
 * keyword          out  the keyword found, or DEFAULT_KEYWORD.
 * result           out  0 the end of the command (also in error scan, when
 *                       a list is checked but not stored); 3 KEYWORD starts
 *                       here: the token after it and its "=" is current, or
 *                       for a bare list its first name; 4 a list was
 *                       appended (the token after it is current).
 * stray_message    in   message for a word that is neither a keyword nor a
 *                       variable (kind 3, level 3).
 * A word that is a keyword and a variable is read as a list: followed by
 * "=" a one-name list is the keyword (439 for more names). Otherwise it is a
 * list; a list with an error or a word equal to a keyword gets note 731
 * (with a line saying where the word stands), 732 for a word that
 * abbreviates OPTIONS, 733 for STATISTICS. Kinds above HIGHEST_KIND: 704 to
 * 706 once and a listing line per variable; 707 no room in VARS; 730 no
 * workspace for the list (kind 1, level 3). A failed subcommand is skipped to
 * its "/" and the next one is read. */
ZEVO_API void PRKYVR(int32_t *w, int32_t *s, uint8_t *live, int32_t *highest_kind,
                     const int32_t *end_codes, int32_t *end_count, int32_t *vars, int32_t *capacity,
                     int32_t *count, uint8_t *list_error, const char *keywords, int32_t keywords_size,
                     int32_t *n, int32_t *default_keyword, int32_t *keyword, int32_t *result,
                     int32_t *stray_message);

/* PRSBOP: reads a series of subcommands "/ keyword [=] values" of stream S
 * into per-keyword arrays (N entries each, in keyword order).
 * stop_keyword      out  0, or the keyword that ended the parse because it
 *                        is not ALLOWED here (its count already raised; it
 *                        stays the current token).
 * base, level       in   every message is BASE + an offset, kind 3, LEVEL.
 * stray_offset      in   offset for a word in keyword position that is no
 *                        keyword, or a token misplaced there.
 * allowed           in   logical: the keyword belongs to this parse.
 * counts            in/out  occurrences, raised by one for each.
 * number_allowed    in   logical: the keyword takes a number ("-" or "+"
 *                        directly before it is its sign).
 * numbers           out  the keyword's number; system-missing without one.
 * all_allowed       in   logical: ALL sets all of the keyword's value flags.
 * value_counts      in   the keyword's value keywords in VALUE_KEYWORDS.
 * default_counts    in   value flags set, from its first, when the keyword
 *                        comes without a value.
 * no_value_offsets  in   message for a keyword without a value (0: allowed).
 * bad_value_offsets in   message for a value the keyword does not take.
 * repeat_offsets    in   message for a keyword given twice (0: allowed).
 * several_offsets   in   message for a second value (0: allowed).
 * value_keywords    in   those of keyword 1, then of keyword 2 ...
 * value_flags       out  logical, one per value keyword: given.
 * After an error the parse skips to the next keyword. Returns at the end of
 * the command or at STOP_KEYWORD. */
ZEVO_API void PRSBOP(int32_t *w, int32_t *s, int32_t *n, int32_t *stop_keyword, int32_t *base,
                     int32_t *level, int32_t *stray_offset, const char *keywords, int32_t keywords_size,
                     const int32_t *allowed, int32_t *counts, const int32_t *number_allowed,
                     double *numbers, const int32_t *all_allowed, const int32_t *value_counts,
                     const int32_t *default_counts, const int32_t *no_value_offsets,
                     const int32_t *bad_value_offsets, const int32_t *repeat_offsets,
                     const int32_t *several_offsets, const char *value_keywords,
                     int32_t value_keywords_size, int32_t *value_flags);

/* STATOP: reads the OPTIONS, STATISTICS and STATS commands that follow the
 * caller's command (which it has read to its end) into the 30 statistics
 * flags CMNGLB.STATFL and the 30 option flags CMNGLB.OPTFL, both cleared
 * first. Entry k of OPTIONS (STATISTICS) is the name of option (statistic) k.
 * Numbers 1 to 30 set flags of the command's own kind; names of either list
 * set their own kind's flag; ALL under STATISTICS sets every statistics
 * flag. "=" is skipped. Messages (kind 3, level 3, the token skipped): 2901 a
 * token or name of neither list, 2902 a number that is not a whole 1..30,
 * 2903 ALL under OPTIONS. Returns at the first command that is none of the
 * three. */
ZEVO_API void STATOP(const char *options, int32_t options_size, int32_t *option_count,
                     const char *statistics, int32_t statistics_size, int32_t *statistic_count,
                     int32_t *w);

/* PRVRLT: reads a variable list (names, name TO name, ALL) against the
 * active dictionary. Continuation entries of long strings are never listed.
 * mode      in   1 numeric variables (strings: error 705, still stored), 2
 *                numeric and short strings (long strings: warning 704), 3
 *                all. With mode 1 or less ALL on a matrix file (ROWTYPE_
 *                with VARNAME_ after it) starts after VARNAME_ (note 727).
 * vars      out  variable numbers at positions COUNT + 1 ... while they fit.
 * capacity  in   cells of VARS (negative: 0).
 * count     in/out  goes on past CAPACITY, so that the caller learns the
 *                need (error 707 once, when the first number does not fit).
 * error     out  1 when 701 (name not found), 702 (token that cannot be in
 *                a list), 703 (misplaced TO, backwards range: the range is
 *                cut to its last name), 705, 706 (empty list) or 707 was
 *                reported; warning 708 is a name over 8 characters. The list
 *                is read to its end after an error. */
ZEVO_API void PRVRLT(int32_t *w, int32_t *s, uint8_t *live, int32_t *mode, const int32_t *end_codes,
                     int32_t *end_count, int32_t *vars, int32_t *capacity, int32_t *count,
                     uint8_t *error);

/* PRUVL: PRVRLT into a workspace block of its own.
 * handle  out  cell index of a block of COUNT 4-byte cells that the caller
 *              frees (FREMEM, unit 4, element size 4); 0 when the list has
 *              an error (COUNT 0 then) or no workspace was free. */
ZEVO_API void PRUVL(int32_t *w, int32_t *s, uint8_t *live, int32_t *mode, const int32_t *end_codes,
                    int32_t *end_count, int32_t *handle, int32_t *count, uint8_t *error);

/* PRVRL2: PRVRLT against a list of candidates: what is stored is a name's
 * position (1-based) in CANDIDATES (CANDIDATE_COUNT variable numbers); a
 * range runs over candidate positions; ALL is 1 to CANDIDATE_COUNT; no kind
 * check. The eighth argument is not used. Messages: 711 not found, 712 bad
 * token, 713 misplaced TO or backwards, 714 not a candidate, 716 empty, 717
 * too many, 718 name over 8 characters (warning). */
ZEVO_API void PRVRL2(int32_t *w, int32_t *s, uint8_t *live, const int32_t *end_codes,
                     int32_t *end_count, const int32_t *candidates, int32_t *candidate_count,
                     int32_t *unused, int32_t *positions, int32_t *capacity, int32_t *count,
                     uint8_t *error);

/* PRUVL2: PRVRL2 into a workspace block of its own, as PRUVL. */
ZEVO_API void PRUVL2(int32_t *w, int32_t *s, uint8_t *live, const int32_t *end_codes,
                     int32_t *end_count, const int32_t *candidates, int32_t *candidate_count,
                     int32_t *unused, int32_t *handle, int32_t *count, uint8_t *error);

/* PRVALT: reads numbers with repetition (3 * 5 is 5, 5, 5) up to "/", the
 * end of the command or an end code.
 * list_mode  in   the list-mode flag of SSNXT2 when LIVE.
 * values     out  at positions COUNT + 1 ...
 * capacity   in   cells of VALUES; negative: values are only counted.
 * count      in/out  values so far.
 * error      out  901 a token that is no number, 902 a repetition count
 *                 that is not whole and at least 1 (or "*" without one),
 *                 903 more values than CAPACITY (nothing more is stored);
 *                 kind 3, level 3. */
ZEVO_API void PRVALT(int32_t *w, int32_t *s, uint8_t *live, uint8_t *list_mode,
                     const int32_t *end_codes, int32_t *end_count, double *values, int32_t *capacity,
                     int32_t *count, uint8_t *error);

/* UTRNGE: reads a range "( low [,] high )"; LO or LOWEST stands for the
 * lowest storable value, HI or HIGHEST for the highest. Reports nothing.
 * low, high  out  the bounds (0 until read).
 * result     out  0 read (the token after ")" is current); 1 syntax (the
 *                 offending token is current); 2 high below low. */
ZEVO_API void UTRNGE(int32_t *w, int32_t *s, uint8_t *live, uint8_t *list_mode, double *low,
                     double *high, int32_t *result);

/* SPLIT: an 8-character name as root and number (blanks are skipped).
 * root    out  the name's characters before its trailing digits,
 *              blank-padded; blank when the name is all digits.
 * number  out  the value of the digits, 0 for none.
 * numpos  out  the position after the root (1 for all digits).
 * digits  out  the digits counted. */
ZEVO_API void SPLIT(const char *name, int32_t name_size, char *root, int32_t root_size,
                    int32_t *number, int32_t *numpos, int32_t *digits);

/* TOCHCK: checks FIRST TO SECOND as new names: a root with a number, and
 * the same root with a higher number.
 * variant  in   1: 722 and 724 in place of 721 and 723.
 * result   out  0 fine; 721 the first name has no number; 723 the roots
 *               differ; 725 the numbers do not ascend; 726 the first has
 *               more digits, or fewer while the second has leading zeros.
 * root, n1, n2, numpos, digits  out (only when RESULT is 0): the root, the
 *               two numbers, the first name's number position and digits. */
ZEVO_API void TOCHCK(uint8_t *variant, const char *first, int32_t first_size, const char *second,
                     int32_t second_size, int32_t *result, char *root, int32_t root_size,
                     int32_t *n1, int32_t *n2, int32_t *numpos, int32_t *digits);

/* CCDIUT: one line of a dictionary listing (DISPLAY's, or a procedure's):
 * room for ADVANCE lines (DSPLCK); on a page still empty the procedure
 * heading (DPHEAD) and an empty line; then the first 80 characters of TEXT
 * (blank beyond TEXT_SIZE) on output unit 1 with carriage control ADVANCE
 * (DSPLST, which drops trailing blanks). */
ZEVO_API void CCDIUT(const char *text, int32_t text_size, int32_t *advance);

ZEVO_END_DECLS

#endif
