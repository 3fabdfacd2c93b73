/* The dictionary of the engine ZEVOKERN, for procedure libraries: the
 * variables of the working file and of the other dictionaries, kept in the
 * workspace W and read and stored one variable at a time through the current
 * variable (CMADIC: its name; CMNDIC: its attributes and the active
 * dictionary, engine/blocks/dictionary_blocks.h). Also the check and forming
 * of variable names and the unpacking of format words.
 *
 * Layout in the workspace (cells of 4 bytes, positions 1-based, 0 none):
 * - a dictionary is named by its handle, the position of a 5-cell header
 *   (first block, extension, saved-image position, entries, variables); the
 *   header names a 10-cell extension (missing-value pool, value-label
 *   directory, document table, reference count, identity word 28086) that
 *   several headers may share;
 * - entries live in a chain of blocks of 11 * capacity + 3 cells (next block,
 *   number of the last entry held, capacity), 11 cells per entry: name (8
 *   characters), label position, value-label set, print and write format,
 *   missing-value code + 4, three pool slots, width (0 numeric, 1..255
 *   string, -1 continuation of a long string);
 * - entry numbers count 8-byte value slots: a string of width w takes
 *   (w + 7) div 8 entries, the first named and the rest continuations that
 *   the caller stores right after it.
 *
 * Errors are reported through ERROR by message number, kind 1, level 5
 * (catastrophic) unless stated; a routine never reads or writes a cell
 * outside the workspace on a damaged control block. "Damaged" means the
 * header or extension lies outside the workspace or the identity cell is not
 * exactly 28086. */
#ifndef ZEVO_DICTIONARY_H
#define ZEVO_DICTIONARY_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ---- State and counts ---------------------------------------------------- */

/* DIINIT: start-up: no active dictionary, counts 0, CMNDIC.CHGFLG 0, the
 * three missing values 0.0. */
ZEVO_API void DIINIT(void);

/* DICGNV: CMNDIC.NENTRY and CMNDIC.NVARS from the active dictionary; both 0
 * when there is none.
 * w  in  the workspace. Errors: 435 damaged. */
ZEVO_API void DICGNV(int32_t *w);

/* QDIDGT: document line N of the active dictionary.
 * n    in   line number.
 * pos  out  position of its text on the dictionary file (when found).
 * len  out  its length (when found).
 * Result 1 when the line exists; 0 for N < 1, no dictionary, N beyond the
 * lines, or a table outside the workspace. Reports nothing. */
ZEVO_API uint8_t QDIDGT(int32_t *n, int32_t *pos, int32_t *len, int32_t *w);

/* DICGSV: pos out: the saved-image position of the active dictionary, 0 when
 * there is none. Reports nothing. */
ZEVO_API void DICGSV(int32_t *pos, int32_t *w);

/* DICPOS: first cell of entry N of the active dictionary, found by walking
 * its blocks; the caller keeps 1 <= N <= entries. Result 0 when N lies in no
 * block. Reports nothing. */
ZEVO_API int32_t DICPOS(int32_t *n, int32_t *w);

/* ---- Reading ------------------------------------------------------------- */

/* DICGET: makes entry N of the active dictionary the current variable:
 * CMADIC, CMNDIC.VRLPOS, VLSNUM, PRTFMT, WRTFMT, MISCOD, WIDTH, the missing
 * values (0.0 beyond the code's count), NENTRY and NVARS.
 * n  in  1 .. entries.
 * Errors: 405 no dictionary or damaged; 411 N out of range. */
ZEVO_API void DICGET(int32_t *n, int32_t *w);

/* DICSCH: searches the active dictionary for a name.
 * num   out  the first entry named NAME (its first 8 characters,
 *            blank-padded when shorter), 0 when none or no dictionary; a
 *            found entry becomes the current variable as with DICGET, except
 *            that missing values beyond its code's count keep their values.
 * name  in   the name; name_size its length.
 * Constant time on average (the dictionary keeps an index of its names).
 * Errors: 409 damaged. */
ZEVO_API void DICSCH(int32_t *num, const char *name, int32_t name_size, int32_t *w);

/* DICSCN: DICSCH with the name in an 8-byte numeric buffer. */
ZEVO_API void DICSCN(int32_t *num, const void *name, int32_t *w);

/* DICSC4: num out: the first entry whose first four name characters equal
 * those of NAME (blank-padded); 0 when none or no dictionary. Loads nothing.
 * Errors: 409 damaged. */
ZEVO_API void DICSC4(int32_t *num, const char *name, int32_t name_size, int32_t *w);

/* VLBGDE: CMNDIC.VLSPOS, VLSCNT and VLSHSH from the value-label directory's
 * entry of set CMNDIC.VLSNUM (set 0: all three 0).
 * Errors: 413 no dictionary, damaged, or an entry outside the workspace;
 * 414 the set number is below 0 or above the sets in use. */
ZEVO_API void VLBGDE(int32_t *w);

/* DIVNML: the names of entries VARS(1..N) of the active dictionary.
 * n      in   <= 0: nothing.
 * vars   in   N entry numbers, each 1 .. entries.
 * names  out  N items of 8 characters.
 * Sets CMNDIC.NENTRY. Errors: 426 no dictionary; 427 an entry number out of
 * range. */
ZEVO_API void DIVNML(int32_t *n, const int32_t *vars, void *names, int32_t *w);

/* DICSC2: the search of variable lists written with TO, in dictionary DICT
 * (a handle, not necessarily the active one; the active one stays).
 * dict    in   <= 0: NUM 0.
 * root    in   the root; its first NUMPOS - 1 characters are compared.
 * high, low  in  the range of the number.
 * numpos  in   position of the number's first digit (root length + 1).
 * digits  in   the number's digit count as written.
 * num     out  the first entry whose name is the root followed by a number
 *              LOW..HIGH that starts at NUMPOS and has DIGITS digits, or is
 *              written in the fewest digits from DIGITS on (as JOIN forms
 *              it); 0 when none.
 * Errors: 409 damaged. */
ZEVO_API void DICSC2(int32_t *dict, const char *root, int32_t root_size, int32_t *high, int32_t *low,
                     int32_t *numpos, int32_t *digits, int32_t *num, int32_t *w);

/* ---- Storing and changing -------------------------------------------------- */

/* DICNEW: creates an empty active dictionary.
 * fail  out  1 when the workspace has no room (nothing stays allocated). */
ZEVO_API void DICNEW(int32_t *w, uint8_t *fail);

/* DICPUT: stores the current variable as entry N of the active dictionary,
 * creating the dictionary when there is none. A missing-value code whose
 * magnitude exceeds 3 is stored (and left in CMNDIC.MISCOD) as 0; equal
 * missing values share one pool slot.
 * n         in  1 .. entries (replace), entries + 1 or 0 (append).
 * expected  in  entries the caller expects in the end (0 unknown); sizes a
 *               new block: max(32, EXPECTED - entries) entries.
 * Errors: 403 no workspace (nothing stored); 404 damaged; 412 N out of
 * range. */
ZEVO_API void DICPUT(int32_t *n, int32_t *expected, int32_t *w);

/* DICPT2: DICPUT returning 403 in ERR (0 on success) instead of reporting
 * it; 404 and 412 are reported as in DICPUT. */
ZEVO_API void DICPT2(int32_t *n, int32_t *expected, int32_t *err, int32_t *w);

/* DICINS: opens a gap of K entries before entry N; the gap's entries have
 * width -1 until they are stored with DICPUT. A block without room for the
 * entries pushed out of it gets a new block of exactly that many entries.
 * n  in  1 .. entries + 1 (entries + 1: nothing, result 0).
 * k  in  >= 0 (0: nothing, result 0).
 * Result (nothing is reported): 0 done; 450 no workspace for a new
 * dictionary; 451 damaged; 452 N or K out of range; 453 no workspace for a
 * block (the dictionary is unchanged). */
ZEVO_API int32_t DICINS(int32_t *n, int32_t *k, int32_t *w);

/* DICDEL: deletes entries FSTDEL .. LSTDEL; blocks left empty are freed.
 * Errors: assertion (message 91) when damaged or unless
 * 1 <= FSTDEL <= LSTDEL <= entries. */
ZEVO_API void DICDEL(int32_t *fstdel, int32_t *lstdel, int32_t *w);

/* DICTRU: keeps the first N entries; N <= 0 discards the active dictionary
 * (its extension only when no other header shares it). Nothing when there is
 * no dictionary or N >= entries.
 * Errors: 410 damaged. */
ZEVO_API void DICTRU(int32_t *n, int32_t *w);

/* DICDSV: appends a document line whose text was written to the dictionary
 * file at POS with length LEN; creates the dictionary when there is none.
 * Errors: 428 damaged; 429 no workspace. */
ZEVO_API void DICDSV(int32_t *pos, int32_t *len, int32_t *w);

/* DICDRM: drops all document lines (their texts stay on the file).
 * report  in  1: a dictionary missing (438) or without lines (3475) is
 *             reported as a warning (kind 1, level 2); 0: silently nothing.
 * Errors: 428 damaged. */
ZEVO_API void DICDRM(int32_t *w, uint8_t *report);

/* ---- Sharing ---------------------------------------------------------------- */

/* DICSAV: pos out: the position on the dictionary virtual file
 * (CMNGLB.LABFIL) of an image equal to the active dictionary: its saved
 * position when it was rebuilt from an image and not changed since, else a
 * new image written now (control block, used entries, pool, value-label
 * directory, document table).
 * Errors: 406 no dictionary, damaged, or a pool, directory or table outside
 * the workspace; the file layer's own errors. */
ZEVO_API void DICSAV(int32_t *pos, int32_t *w);

/* DICRTV: builds a new active dictionary from the image at POS (the caller
 * discards the old one first with DICTRU 0); its blocks are as large as the
 * workspace allows, the pool, directory and table exactly as large as used.
 * pos  in  position DICSAV gave.
 * Errors: 408 the image's identity word or counts are wrong; 407 not enough
 * workspace (everything taken is given back and there is then no active
 * dictionary). */
ZEVO_API void DICRTV(int32_t *pos, int32_t *w);

/* DICRDI: h out: a new empty header sharing the active dictionary's
 * extension; 0 when the workspace has no room (nothing reported).
 * Errors: 430 no dictionary or damaged. */
ZEVO_API void DICRDI(int32_t *h, int32_t *w);

/* DICRDA: appends copies of active entries VEC(1..N) (entries <= 0 are
 * skipped) to the end of dictionary TARGET, which shares the active
 * dictionary's extension; the active dictionary is unchanged.
 * expected  in   sizes new blocks: max(EXPECTED - entries, 32).
 * err       out  0; 1 the workspace ran out (the entries copied stay).
 * Errors: 431 TARGET < 1 or outside the workspace; 427 an entry beyond the
 * active dictionary; 432 TARGET would pass 2147483647 entries. */
ZEVO_API void DICRDA(int32_t *n, const int32_t *vec, int32_t *expected, int32_t *target, int32_t *err,
                     int32_t *w);

/* DICRDC: combines the active dictionary H1 with H2 (sharing H1's
 * extension): both non-empty: H2's entries are appended to H1 and H2 is
 * discarded; otherwise the non-empty one stays (H2 when H1 is empty) and the
 * empty one is discarded. h2 in/out: set to 0. Errors: 403 no workspace. */
ZEVO_API void DICRDC(int32_t *h2, int32_t *w);

/* DICTRL: makes H2 share H1's extension: H1's reference count grows by one;
 * H2's own extension loses one reference and is freed (pool, value-label
 * directory, documents) only when no header shares it any more.
 * Errors: assertion (message 91) when either is damaged (counts unchanged). */
ZEVO_API void DICTRL(int32_t *h1, int32_t *h2, int32_t *w);

/* ---- Front end ---------------------------------------------------------------- */

/* DICSND: sends the four dictionaries to the front end again: the rest of
 * the current request is consumed; for each dictionary k = 1 (working file),
 * 2 (scratch variables), 3 (vectors), 4 (the seven system variables) a void
 * report, its entry count into cell k of CMNSYS.DICN1 and, when it has
 * entries, a report of entries 1..count added. The working file's dictionary
 * stays active with its counts refreshed.
 * Errors: 435 a dictionary is damaged. */
ZEVO_API void DICSND(int32_t *w);

/* ---- Names and formats -------------------------------------------------------- */

/* DIFDEC: unpacks a FormatWord (packing: DIFENC, zevo/listing.h).
 * fw in; type = FW div 65536; width = FW div 256 - TYPE * 256;
 * decimals = FW - (FW div 256) * 256 (division truncating toward zero). */
ZEVO_API void DIFDEC(const int32_t *fw, int32_t *type, int32_t *width, int32_t *decimals);

/* DIFMTC: the text of a FormatWord ("F8.2"; "A20" without decimals): the
 * type's name as far as it is significant, the width, and "." and the
 * decimals when there are any; at most 15 characters.
 * text  out  written from position POS; nothing else of it changes.
 * len   out  characters written; 0 (nothing written) when the type is not a
 *            format code or the text has no room for them from POS. */
ZEVO_API void DIFMTC(const int32_t *fw, char *text, int32_t text_size, const int32_t *pos, int32_t *len);

/* DIVART: class of the proposed name NAME(1:LEN) (trailing blanks ignored):
 * 0 valid, 1 scratch ("#" first), 2 system ("$" first), 3 length not 1..8,
 * 4 a character not allowed after the first, 5 reserved word (ALL AND BY EQ
 * GE GT LE LT NE NOT OR TO WITH), 6 a character that may not begin a name.
 * len   in  characters looked at; more than name_size reads as blanks.
 * name  in  the name; name_size its length. */
ZEVO_API int32_t DIVART(const int32_t *len, const char *name, int32_t name_size);

/* SVNAME: an eight-character name of ROOT(1:ROOTLEN), N1 when N1 > 0, then
 * "_" and N2 when N2 >= 0, the root cut short as far as needed.
 * root     in   root_size its length; ROOTLEN beyond it (or 8) is cut.
 * rootlen  in   characters of the root, 0..8.
 * name     out  8 characters (at most name_size written).
 * flag     out  0 done; 1 N1 does not fit; 2 the "_" part does not fit (NAME
 *               then holds the last attempt). */
ZEVO_API void SVNAME(const char *root, int32_t root_size, const int32_t *rootlen, const int32_t *n1,
                     const int32_t *n2, char *name, int32_t name_size, int32_t *flag);

/* NVNAME: SVNAME with ROOT and NAME in numeric buffers, N1 appended when
 * N1 >= 0, and no shortening: fail out 1 when the pieces do not fit in eight
 * characters or ROOTLEN > 8 (or < 0). */
ZEVO_API void NVNAME(const void *root, const int32_t *rootlen, const int32_t *n1, const int32_t *n2,
                     void *name, uint8_t *fail);

/* SVAUNM: replaces NAMES(1..N) by new names formed from their first three
 * characters with SVNAME (root, K, S): one suffix S = 1, 2 ... serves the
 * whole list; a root that occurs more than once in the list (or every root,
 * with NUMBER1) is numbered K = 1, 2 ... through the list. The names clash
 * with no entry of the dictionaries DICTS(1..NDICT) (handles; 0 is skipped),
 * with none of OTHERS(1..NOTHER) and with each other; on a clash the whole
 * list is formed again with the next suffix.
 * n       in      names; <= 0: nothing, ERR untouched.
 * names   in/out  N items of 8 characters.
 * err     out     0; 1 or 2 a name cannot be formed (SVNAME's flag; names
 *                 before it are replaced); 3 no workspace (NAMES unchanged).
 * The active dictionary is the same on return; the current variable and
 * CMNDIC's counts are left as the searches set them.
 * Errors: 409 a dictionary is damaged. */
ZEVO_API void SVAUNM(int32_t *n, void *names, int32_t *ndict, const int32_t *dicts, int32_t *nother,
                     const void *others, int32_t *w, uint8_t *number1, int32_t *err);

/* NVLIST: drops string variables from an analysis list.
 * n      in   entries in the lists; <= 0: nothing (NKEEP 0).
 * vars   in   first cell of N entry numbers of the active dictionary.
 * nkeep  out  the numeric ones' count.
 * out    in   first cell of N cells apart from VARS: out(i) = vars(i) for a
 *             numeric variable, -1 for a string.
 * msgno  in   warning reported (kind 2, level 2) when strings were found;
 *             then a heading line and the strings' names, in columns 10, 20
 *             ... up to the page width, go to the listing.
 * Errors: 411 a list outside the workspace or an entry number out of range;
 * 405 no dictionary. */
ZEVO_API void NVLIST(int32_t *w, int32_t *n, int32_t *vars, int32_t *nkeep, int32_t *out, int32_t *msgno);

/* ---- Variable and value labels -------------------------------------------
 * Labels live on the dictionary virtual file (CMNGLB.LABFIL), not in the
 * workspace; an entry keeps a variable label's position (cell 3, 0 none) and
 * a value-label set's number (cell 4, 0 none).
 * - A variable label is an int32 length n (1..1024) followed by its
 *   characters in (n + 3) div 4 words of 4 bytes.
 * - A value label pair is an 8-byte value (a double, or a string variable's
 *   first 8 characters), a length byte L, the L label characters and padding
 *   to a multiple of 8 bytes: 1 + (L + 8) div 8 units of 8 bytes. Callers
 *   hold pairs in arrays with a stride of UNITS units (9 units hold labels
 *   of up to 63 characters); a length byte claiming more than the stride
 *   holds is taken as the most it holds (8 * UNITS - 9).
 * - A set is its pairs back to back on the file. The value-label directory
 *   of the dictionary lists each set's position, pair count and hash (SYSHSH
 *   over each pair's full extent); identical sets share one number. A set is
 *   never changed once stored: other labels for a variable are a new set, so
 *   the variables sharing the old one keep it.
 * Storing a set: CMNDIC.VLSCNT := 0; VLBPTL once with all pairs or several
 * times with consecutive pieces; VLBPDE; then the set number CMNDIC.VLSNUM
 * goes into the entry through DICPUT, or into many entries through VLBPVL.
 * Reading one: DICGET; VLBGDE; FVPNT(CMNGLB.LABFIL, CMNDIC.VLSPOS); then
 * CMNDIC.VLSCNT calls of VLBGNN or VLBGNC with no other use of the file in
 * between. VLBLNG, VLBINT and VLBLST do this themselves.
 * Every store sets CMNPDE.DICCHG. Label texts handed out are upper-cased
 * unless CMNGLB.LOWCAS is set (VRLABN, VRLABG, VARLAB, VARLBN, VLBINT,
 * VLBLST). Errors kind 1, level 5; the file layer's errors are its own. */

/* VRLBLD: stores a variable label from a numeric buffer.
 * text  in   the characters, read as (n + 3) div 4 whole words (the padding
 *            after the n-th character is stored as it stands).
 * len   in   characters; n = min(LEN, 1024) (longer texts are cut silently).
 * pos   out  position of the label record; 0 when LEN <= 0 (nothing
 *            stored). */
ZEVO_API void VRLBLD(const void *text, int32_t *len, int32_t *pos);

/* VRLBLC: VRLBLD for a character text (text_size its length; LEN beyond it
 * is taken as text_size); the padding is blanks. */
ZEVO_API void VRLBLC(const char *text, int32_t text_size, int32_t *len, int32_t *pos);

/* VRLABN: the current variable's label (CMNDIC.VRLPOS) into a numeric
 * buffer.
 * maxlen  in   characters wanted; <= 0: none.
 * buf     out  BUF(1..m), m = min(LEN, MAXLEN), upper-cased unless
 *              CMNGLB.LOWCAS; blanks from m + 1 to MAXLEN.
 * len     out  the stored length (it may exceed MAXLEN); -1 when the
 *              variable has no label (BUF all blank).
 * Errors: 436 a stored length below 0 or above 1024. */
ZEVO_API void VRLABN(int32_t *maxlen, void *buf, int32_t *len);

/* VRLABG: VRLABN into a character buffer (buf_size its length; MAXLEN
 * beyond it is taken as buf_size). */
ZEVO_API void VRLABG(int32_t *maxlen, char *buf, int32_t buf_size, int32_t *len);

/* VARLAB: VRLABG without the length. VARLBN: VRLABN without the length. */
ZEVO_API void VARLAB(int32_t *maxlen, char *buf, int32_t buf_size);
ZEVO_API void VARLBN(int32_t *maxlen, void *buf);

/* VLBPTL: adds pairs to the set being stored for the current variable.
 * w       in/out  the workspace.
 * total   in      pairs of the whole set.
 * n       in      pairs in this call; <= 0: nothing stored.
 * units   in      stride of PAIRS in units of 8 bytes; < 1: nothing stored.
 * pairs   in      N pairs, element i at byte (i - 1) * UNITS * 8.
 * newset  in      1: store without looking for an equal set.
 * On the first call (CMNDIC.VLSCNT 0) CMNDIC.VLSHSH and VLSPOS are cleared.
 * CMNDIC.VLSCNT grows by N and VLSHSH takes in each pair. A whole set
 * (TOTAL = N), NEWSET 0, with an active dictionary: a stored set of the same
 * count and hash whose pairs equal these (value as a double, length, label
 * characters; padding ignored) gives its position to CMNDIC.VLSPOS and
 * nothing is written. Otherwise the pairs are appended and VLSPOS is the
 * position of the set's first pair (pieces stored by successive calls form
 * one set).
 * Errors: 415 a damaged control block or directory. */
ZEVO_API void VLBPTL(int32_t *w, int32_t *total, int32_t *n, int32_t *units, const void *pairs,
                     uint8_t *newset);

/* VLBPDE: enters the set just stored in the directory of the active
 * dictionary (created when there is none): CMNDIC.VLSNUM := the number of
 * the set at CMNDIC.VLSPOS when there is one (a shared set), else of a new
 * entry (VLSPOS, VLSCNT, VLSHSH). The directory grows by 32 entries at a
 * time.
 * Errors: 402 no dictionary could be created; 416 damaged; 417 the
 * workspace has no room for a larger directory; 421 the directory holds
 * 2147483647 sets. */
ZEVO_API void VLBPDE(int32_t *w);

/* VLBPVL: gives each listed entry the set number CMNDIC.VLSNUM.
 * list  in  N entry numbers in any order; numbers outside 1..entries are
 *           ignored.
 * n     in  <= 0: nothing.
 * Errors: 418 no dictionary or damaged. */
ZEVO_API void VLBPVL(const int32_t *list, int32_t *n, int32_t *w);

/* VLBSRT: sorts N pairs of UNITS units each (any UNITS >= 1) in ascending
 * order of their first 8 bytes read as a double (also for string values);
 * whole elements move; equal values keep no particular order. N <= 1:
 * nothing. */
ZEVO_API void VLBSRT(void *pairs, int32_t *n, int32_t *units);

/* VLBGNN: reads the next pair at the label file's read position.
 * value  out  its 8-byte value.
 * label  out  min(L, N) of its characters from position START on (neither
 *             blank-filled nor upper-cased); the rest of LABEL is untouched.
 * start  in   first position of LABEL written; < 1: nothing written.
 * n      in   most characters written; <= 0: none.
 * len    out  its length L, 0..255.
 * The file then stands at the next pair. */
ZEVO_API void VLBGNN(double *value, void *label, int32_t *start, int32_t *n, int32_t *len);

/* VLBGNC: VLBGNN into a character buffer; nothing is written beyond
 * label_size. */
ZEVO_API void VLBGNC(double *value, char *label, int32_t label_size, int32_t *start, int32_t *n,
                     int32_t *len);

/* VLBLNG: result: the length of the longest value label of entry N (made
 * the current variable, as DICGET); 0 when it has none.
 * Errors: those of DICGET and VLBGDE. */
ZEVO_API int32_t VLBLNG(int32_t *n, int32_t *w);

/* VLBINT: the current variable's labels of the whole values BASE, BASE + 1,
 * ... into slots.
 * nslots  in   slots; <= 0: TABLE untouched.
 * base    in   value of slot 0.
 * table   out  slot k at byte k * stride, stride = ((WIDTH + 7) div 8) * 8,
 *              all NSLOTS * stride bytes blank-filled first; a pair whose
 *              value is whole (QDINT) goes to slot k = value - BASE
 *              truncated toward zero when 0 <= k < NSLOTS: min(L, WIDTH)
 *              characters from the slot's start, upper-cased unless
 *              CMNGLB.LOWCAS.
 * width   in   characters per slot; <= 0: TABLE untouched.
 * Errors: those of VLBGDE. */
ZEVO_API void VLBINT(int32_t *nslots, double *base, void *table, int32_t *width, int32_t *w);

/* VLBLST: VLBINT for the NVALS values VALUES: a pair goes to the slot of the
 * first j with VALUES(j) = value (as doubles), so a value listed twice is
 * labelled in its first slot only. NVALS <= 0: TABLE untouched. */
ZEVO_API void VLBLST(int32_t *nvals, const double *values, void *table, int32_t *width, int32_t *w);

/* SYSHSH: folds N * SIZE bytes of DATA into HASH: for each 4-byte word w (in
 * the host's byte order; a last partial word completed with zero bytes)
 * h := (rotate-left(h, 11) xor w) and 0x7FFFFFFF. N * SIZE <= 0 leaves
 * HASH unchanged; otherwise the result is below 2**31. */
ZEVO_API void SYSHSH(int32_t *hash, const void *data, int32_t *n, int32_t *size);

/* ---- Missing values -------------------------------------------------------
 * A value is missing when it equals CMNGLB.SYSMIS bit for bit, or when it is
 * one of the user-missing values of its variable. The entry's missing-value
 * code (cell 7 holds code + 4) and its pool slots (cells 8 to 10) give them:
 *   0       none;
 *   1, 2, 3 that many discrete values V1 .. Vcode;
 *   -2      the range V1 to V2, both ends included;
 *   -3      the range V1 to V2 and the discrete value V3;
 *   -1      every value that is not system-missing.
 * Numeric values compare as doubles (-0 equals 0); a string variable's
 * values are its first eight characters, equal only when all eight bytes are
 * ("A" is not "a"), and within a range by IOBCCP.
 * During a data pass (MSINIT .. MSTERM) the tests read a private copy of the
 * active control block taken by MSINIT; the position and count of the
 * missing-value pool are read again on every call, so a pool that grows
 * during the pass stays readable. Outside a pass every call takes a new copy.
 * Errors are reported through ERROR kind 2, level 5 (catastrophic):
 *   422 no active dictionary, or a damaged control block or entry;
 *   423 an entry number outside the dictionary.
 * CASE and OUT are arrays of 8-byte values, element v for entry v; LIST
 * holds entry numbers. */

/* QAMISS: VALUE is missing for entry N.
 * value    in  the 8-byte value.
 * n        in  entry number (not looked at for the system-missing value, nor
 *              when the dictionary has no user-missing values).
 * sysonly  in  1: only the system-missing value counts.
 * Result 1 when missing; 0 otherwise and after an error (422, 423). */
ZEVO_API uint8_t QAMISS(double *value, int32_t *n, uint8_t *sysonly, int32_t *w);

/* QLMISS: at least one of CASE(LIST(1)) .. CASE(LIST(N)) is missing.
 * cases    in  the values of the case.
 * n        in  length of LIST; 0 or less: result 0.
 * list     in  entry numbers; a list in ascending order walks the blocks once.
 * sysonly  in  1: only the system-missing value counts.
 * Result 1 at the first missing value; 0 when none, or after an error (the
 * walk stops at a number outside the dictionary, 423). */
ZEVO_API uint8_t QLMISS(double *cases, int32_t *n, int32_t *list, uint8_t *sysonly, int32_t *w);

/* INMISS: how many of CASE(LIST(1)) .. CASE(LIST(N)) are missing; arguments
 * as QLMISS. Result 0 for N <= 0; after an error the count so far. */
ZEVO_API int32_t INMISS(double *cases, int32_t *n, int32_t *list, uint8_t *sysonly, int32_t *w);

/* MSCOPY: copies the listed values, the missing ones as CMNGLB.SYSMIS.
 * cases    in   the values of the case.
 * out      out  OUT(i) = CASE(LIST(i)), or the system-missing value when that
 *               value is missing; from a number outside the dictionary on
 *               nothing is written (423).
 * n, list, sysonly  as QLMISS.
 * nmiss    out  the number of missing values written; 0 for N <= 0 or when
 *               no copy could be taken (422). */
ZEVO_API void MSCOPY(double *cases, double *out, int32_t *n, int32_t *list, uint8_t *sysonly, int32_t *nmiss,
                     int32_t *w);

/* MSINIT: start of a data pass: takes the private copy of the active
 * control block and marks it valid. Errors: 422 (the copy is then invalid). */
ZEVO_API void MSINIT(int32_t *w);

/* MSTERM: end of a data pass: marks the private copy invalid. */
ZEVO_API void MSTERM(void);

/* MSSETP: fills the private copy from the active dictionary without
 * changing whether it is valid.
 * err  out  0; 422 no active dictionary or a damaged control block.
 * Reports nothing. */
ZEVO_API void MSSETP(int32_t *w, int32_t *err);

/* PCINMS: the system-missing value CMNGLB.SYSMIS. */
ZEVO_API double PCINMS(void);

/* ---- Case work files ----------------------------------------------------
 *
 * The active file's cases are in one of two engine work files (CMNSYS.SPRHDL
 * names the one that is the input after the last swap, CMNSYS.OUTHDL the one
 * the next rewriting pass writes) or in an outside file whose first case is
 * at CMNSYS.EXTPOS. */

/* WFSWAP: makes HANDLE, with its first case at POS, the active input.
 * handle  in  a file handle; 0: the output work file just written becomes
 *             the input and the old input work file the next output.
 * pos     in  the position of the first case (FBNOTE), 0 for a work file.
 * With a front end attached it is synchronised first (IPCSYN). An outside
 * input is closed, the data editor's pseudo file rewound; CMNSYS.PCFILE is
 * cleared. */
ZEVO_API void WFSWAP(int32_t *handle, int32_t *pos);

/* WFIREW: positions the active input at its first case: a work file is
 * rewound, an outside file positioned at CMNSYS.EXTPOS. */
ZEVO_API void WFIREW(void);

/* IPCSYN: sends IPCT_SYNC and waits for IPCT_SYNCACK, polling for
 * interrupts (ATNCHK) between the requests. The wait is bounded: a front
 * end that does not answer within a few seconds is reported as error 555
 * (kind 1, level 2) and the engine goes on.
 * Result: 0 answered, 555 no answer. */
ZEVO_API int32_t IPCSYN(void);

ZEVO_END_DECLS

#endif
