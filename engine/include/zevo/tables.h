/* Keyed cell tables of the engine ZEVOKERN, for procedure libraries that
 * build tables of statistics in one pass over the cases: the table store,
 * the lookup of cells by key, the catalogue of statistic codes 101..136,
 * specification runs and their entries, cell specifications, the
 * accumulation of cases, and after the pass the sorting of cells, their
 * results and saved tables.
 *
 * W is the workspace (zevo/workspace.h) as 32-bit cells from 1; D is the
 * same memory as 8-byte elements from 1 (D(k) covers W(2k - 1) and W(2k)).
 * Pass the workspace for both. Keys and values live in D, everything else
 * in W. A table is named by its handle (a W index), a run and an entry by
 * theirs. CMNTMO (engine/blocks/table_blocks.h) counts the cells and
 * elements the tables, record blocks, pointer arrays and accumulator nodes
 * hold; runs and entries are not counted.
 *
 * Errors are catastrophic (ERROR kind 1, level 5: the job ends): 13901 key
 * length below 0; 13902 values per cell below 0; 13903 an invalid table
 * handle (not positive, outside the workspace, validity word not 32706, a
 * header that names blocks outside the workspace) or run or entry outside
 * the workspace; 13906 a damaged, negative or empty accumulator list (one
 * that comes back to a node it passed included);
 * 13907 a key or operand position outside the value buffer; 13908 a
 * negative operand; 13909 an operation outside 0..11 or one that runs past
 * the value words; 13911 an exclusion mode other than 0 or 1; 13913 a
 * pointer array that TMPOIN did not make, or elements outside it; 13914
 * a sort-key count below 1 or above the cell's words; 13915 a sort
 * direction outside 1..4; 13916 a sort position outside the cell's words;
 * 13918 no key and no values; 13919 more than 100 sort keys; 13920 a key
 * of more than 100 words. Nothing is written after an error.
 * A shortage of workspace is never an error: it is a status or a 0 result,
 * and leaves the structures as they were. */
#ifndef ZEVO_TABLES_H
#define ZEVO_TABLES_H

#include "zevo/export.h"

ZEVO_BEGIN_DECLS

/* ---- Opening, closing and errors ---------------------------------------- */

/* TMOPEN: before the first table of a procedure: both counters of CMNTMO
 * become 0. */
ZEVO_API void TMOPEN(void);

/* TMCLOS: after the last table, pointer array and node list are released:
 * when either counter of CMNTMO is not 0, warning 13904 (level 2) and
 * return; otherwise nothing. */
ZEVO_API void TMCLOS(void);

/* TMERRO: reports NUMBER through ERROR, kind 1, level 5 (the job ends). */
ZEVO_API void TMERRO(const int32_t *number);

/* TMVPTR (the table comes first): 0 for a live table, 13903 otherwise.
 * Reports nothing. A freed table's header has its validity word cleared. */
ZEVO_API int32_t TMVPTR(const int32_t *table, int32_t *w);

/* ---- The store ---------------------------------------------------------- */

/* TMNEWT: a new empty table with one bucket.
 * key_length  in  KL, 8-byte key words per cell, >= 0 (13901).
 * values      in  NV, 8-byte value words per cell, >= 0 (13902);
 *                 KL + NV >= 1 (13918).
 * Result: the handle; 0 when the workspace is short (nothing kept). Adds 13
 * to the cell counter. D is not read. */
ZEVO_API int32_t TMNEWT(int32_t *w, int32_t *d, const int32_t *key_length, const int32_t *values);

/* TMKEYL, TMVALL, TMSIZE: KL, NV and the cell count of TABLE (13903). */
ZEVO_API int32_t TMKEYL(int32_t *w, const int32_t *table);
ZEVO_API int32_t TMVALL(int32_t *w, const int32_t *table);
ZEVO_API int32_t TMSIZE(int32_t *w, const int32_t *table);

/* TMSTRP: removes every cell of TABLE (13903); its record and data blocks
 * go back to the workspace and off the counters; the bucket count stays. */
ZEVO_API void TMSTRP(int32_t *w, int32_t *d, const int32_t *table);

/* TMFREE: removes TABLE (13903) with its cells, buckets and header; TABLE
 * becomes 0. */
ZEVO_API void TMFREE(int32_t *w, int32_t *d, int32_t *table);

/* ---- Lookup ------------------------------------------------------------- */

/* TMGETV: finds or makes the cell of a key.
 * table    in   a live table (13903).
 * key      in   KL 8-byte words, compared byte for byte.
 * created  out  1 when this call made the cell (also when it could not for
 *               want of workspace), else 0.
 * Result: the D index of the cell's first value word (its key is the KL
 * words before it); 0 when a new cell found no workspace (the table is
 * unchanged). A new cell's value words are not set. The buckets are
 * rebuilt when lookups since the last rebuild took more than 1.5 probes on
 * average and the table has more cells than buckets: to the prime BIGPRM
 * (3 x cells) gives. Record blocks (32 cells) and data blocks (10 x (KL +
 * NV) elements) come ten cells at a time. */
ZEVO_API int32_t TMGETV(int32_t *w, int32_t *d, const int32_t *table, const double *key, uint8_t *created);

/* TMCGET: TMGETV without making a cell; 0 when the key has none. */
ZEVO_API int32_t TMCGET(int32_t *w, int32_t *d, const int32_t *table, const double *key);

/* TMCELL (the table first): the next free cell record of TABLE, counted in
 * its cell count but linked nowhere; 0 when short. The handle is trusted. */
ZEVO_API int32_t TMCELL(const int32_t *table, int32_t *w, int32_t *d);

/* TMRORG: rebuilds the buckets of TABLE for its size (trusted handle); when
 * short it keeps its buckets and postpones the next attempt. */
ZEVO_API void TMRORG(const int32_t *table, int32_t *w);

/* TMPOIN: a pointer array of TABLE (13903): W(p .. p + n - 1) hold the key
 * index (in D) of each of its n cells, bucket by bucket, each chain newest
 * first; W(p - 1) holds n. Result: p; -1 for an empty table; 0 when short.
 * Adds n + 1 to the cell counter. */
ZEVO_API int32_t TMPOIN(int32_t *w, const int32_t *table);

/* TMDSCP: releases a pointer array of TABLE (13903; 13913 when ARRAY is not
 * one TMPOIN made); ARRAY becomes 0. Result: the array's length n; 0 (and
 * nothing done) for ARRAY 0. */
ZEVO_API int32_t TMDSCP(int32_t *w, const int32_t *table, int32_t *array);

/* ---- The statistic code catalogue --------------------------------------- */
/* Each query reads the constant catalogue of codes 101..136; VARIABLE is a
 * dictionary entry number of the active dictionary. Slots: 1 for a numeric
 * variable, (width + 7) div 8 for a string. */

/* TMNARG: 1 when CODE takes a variable, 0 when it counts cases; -1 outside
 * 101..136. */
ZEVO_API int32_t TMNARG(const int32_t *code);

/* TMNOBS: the slots of VARIABLE; -1 outside 1..entries. */
ZEVO_API int32_t TMNOBS(int32_t *w, const int32_t *variable);

/* TMNSLT: value words CODE needs per cell for VARIABLE: -2 for an unknown
 * code; a code without a variable: its words; else -1 for an invalid
 * variable, or words x slots (x 1 for a comparison). */
ZEVO_API int32_t TMNSLT(int32_t *w, const int32_t *variable, const int32_t *code);

/* TMNCVW: argument values CODE stores for VARIABLE: -2 for an unknown code;
 * the code's argument count when it has none or is no comparison; else that
 * count x slots (-1 for an invalid variable). */
ZEVO_API int32_t TMNCVW(int32_t *w, const int32_t *variable, const int32_t *code);

/* TMNRES: result values of CODE: -2 for an unknown code; 1; the slots (-1
 * for an invalid variable) for the values themselves; ARGUMENT - 1 for the
 * cut points (code 118) when ARGUMENT is whole and >= 2.0, else -3. */
ZEVO_API int32_t TMNRES(int32_t *w, const int32_t *variable, const int32_t *code, const double *argument);

/* QTMADK: 1 when CODE is counted in an auxiliary entry keyed by the break
 * variables and the statistic's variable (110, 113, 118, 124); 0 otherwise
 * and outside 101..136. */
ZEVO_API uint8_t QTMADK(const int32_t *code);

/* ---- Specification runs and entries ------------------------------------- */

/* TMGOPB: makes a run.
 * positions  in   capacity of the PositionList, >= 1 (status 2). Positions
 *                 1 and 2 are the two counting values; 2 are in use.
 * records    in   argument records wanted (at least 1 is made).
 * values     in   argument values wanted (at least 1 is made).
 * run        out  the run; 0 unless status is 0.
 * status     out  0 made; 1 workspace short (nothing kept); 2 POSITIONS < 1. */
ZEVO_API void TMGOPB(int32_t *w, int32_t *d, const int32_t *positions, const int32_t *records,
                     const int32_t *values, int32_t *run, int32_t *status);

/* TMGTPB: appends an entry with its table to RUN.
 * key_variables  in  break variables of the entry's key (its identity).
 * key_slots      in  KL of the table (13901 below 0).
 * values         in  NV of the table (13902 below 0; 13918 both 0).
 * entry          out the entry; 0 unless status is 0.
 * status         out 0; 1 workspace short (nothing kept). */
ZEVO_API void TMGTPB(int32_t *w, const int32_t *key_variables, const int32_t *key_slots, const int32_t *values,
                     const int32_t *run, int32_t *entry, int32_t *status);

/* TMSTKY: adds break VARIABLE to ENTRY's key: its slots take the next key
 * words, and positions found or appended in the run's PositionList.
 * status  out  0 added; 1 no room in the key variables, the key words or
 *              the PositionList (nothing changed); 2 VARIABLE below 1 or
 *              beyond the dictionary. */
ZEVO_API void TMSTKY(int32_t *w, const int32_t *variable, const int32_t *run, const int32_t *entry,
                     int32_t *status);

/* TMFKEY: the entry of RUN whose key variables are exactly the COUNT
 * numbers of KEY_VARIABLES; 0 when none. */
ZEVO_API int32_t TMFKEY(int32_t *w, const int32_t *run, const int32_t *key_variables, const int32_t *count);

/* TMFTAB: ENTRY := TMFKEY of the list; AUXILIARY := ENTRY, or for a code
 * that QTMADK names (and a run with entries) the entry keyed by the list
 * followed by VARIABLE: 0 when none, -1 when the workspace is short. */
ZEVO_API void TMFTAB(int32_t *w, const int32_t *run, const int32_t *key_variables, const int32_t *count,
                     const int32_t *code, const int32_t *variable, int32_t *entry, int32_t *auxiliary);

/* TMCEL1: for the entry of the key list, its sorted pointer array (entry
 * cell 19); CELLS := its table's cell count. 0 and CELLS 0 when there is no
 * such entry. */
ZEVO_API int32_t TMCEL1(int32_t *w, const int32_t *run, const int32_t *key_variables, const int32_t *count,
                        int32_t *cells);

/* TMDSLL: releases an accumulator node list (13906 for a head <= 0 or a
 * damaged node). */
ZEVO_API void TMDSLL(int32_t *w, const int32_t *head);

/* TMDETM: releases RUN with its entries, their tables, its node list, value
 * buffer, argument records and store; RUN becomes 0. A run TMANL2 did not
 * finish is released as well. RUN <= 0: nothing. The third argument is not
 * read. The result lists of the result routines are the caller's. */
ZEVO_API void TMDETM(int32_t *w, int32_t *d, const int32_t *ignored, int32_t *run);

/* ---- Cell specifications ------------------------------------------------- */

/* TMSPEC: adds statistic CODE of VARIABLE to the cells of ENTRY: its value
 * words go after those laid out so far, each an operation and an operand
 * (a PositionList position; the flag position is 1 when FLAG is nonzero,
 * else 2). A comparison (114..117, 119..122) gets a position of its own
 * for its 0/1 indicator and an argument record.
 * variable   in  a dictionary entry; not read for 101, 102, 103, 123.
 * arguments  in  TMNCVW values: the bounds, percentile or group count; a
 *                string bound in slots 8-byte chunks, the lower first.
 * status     out 0 added; 1 variable invalid (out of range, or wider than
 *                the code allows) or the PositionList full; 2 the words do
 *                not fit the table's values per cell; 3 no room for an
 *                argument record; 4 no room in the argument store; 5 code
 *                outside 101..136. Status 2 and above change no value word
 *                (positions placed stay placed). */
ZEVO_API void TMSPEC(int32_t *w, const int32_t *variable, const int32_t *code, const uint8_t *flag,
                     const double *arguments, const int32_t *run, const int32_t *entry, int32_t *status);

/* TMASPC: adds COUNT specifications VARIABLES(i), CODES(i) with flag set and
 * the arguments ARGUMENTS(i, 1), ARGUMENTS(i, 2) (column-major, leading
 * dimension LD), each into the entry keyed by the first KEY_VARIABLE_COUNT
 * key variables of ENTRY, or into its auxiliary entry (TMFTAB).
 * status  in/out  nothing is done unless it is 0; stops at the first
 *                 status other than 0: TMSPEC's, 6 when the statistic has
 *                 no entry to go to (or no workspace to find it), 1 for a
 *                 comparison on a string variable (its bounds need TMSPEC). */
ZEVO_API void TMASPC(int32_t *w, const int32_t *key_variable_count, const int32_t *count,
                     const int32_t *variables, const int32_t *codes, const int32_t *ld, const double *arguments,
                     const int32_t *run, const int32_t *entry, int32_t *status);

/* ---- Accumulation --------------------------------------------------------- */

/* TMANL2: finishes RUN: its PositionList NUMBERS (the caller passes its
 * first element) is made positive and shrunk to its count, a value buffer
 * of that many doubles is made (run cell 2) and the entries' node list
 * (run cell 13).
 * status  out  0; 1 no workspace for the value buffer; -1 none for a node.
 *              After 1 or -1 the run holds no nodes and no buffer. */
ZEVO_API void TMANL2(int32_t *w, int32_t *d, int32_t *numbers, const int32_t *run, int32_t *status);

/* TMANLL: appends the accumulator node of TABLE to the list HEAD (0 starts
 * a list, which HEAD then names): KL key positions, NV operands, NV
 * operations 0..11 (10 takes two words, 11 three). Errors 13903, 13920,
 * 13906, 13907, 13908, 13909. status out 0, or -1 short (list unchanged). */
ZEVO_API void TMANLL(int32_t *w, int32_t *head, const int32_t *table, const int32_t *key_positions,
                     const int32_t *operands, const int32_t *operations, int32_t *status);

/* TMREPV: the indicators of the comparison statistics for one case: for
 * each of COUNT argument records (RECORD_WIDTH cells each, 6: flag
 * position, position p, variable v, code, string width, first argument a)
 * whose value-buffer element p is not system-missing, it becomes 1.0 when
 * the case's value of v (CASE_VALUES indexed by variable) passes the code's
 * test against STORE(a) and the upper bound after it, else 0.0. Strings
 * compare their width in bytes by the system collation (ICMPNN). */
ZEVO_API void TMREPV(const int32_t *record_width, const int32_t *records, const int32_t *count, const double *store,
                     double *value_buffer, const double *case_values);

/* TMAPUL: adds one case to every table of the node list HEAD (0: none).
 * marker     in  the missing marker (system-missing): not accumulated; new
 *                cells start with it in every value word.
 * mode       in  0 every case; 1 a case whose key holds the marker is left
 *                out of that table (13911 otherwise).
 * value_buffer in the case's values by position; positions in: their count.
 * status     out 0; -1 a new cell found no workspace (later tables miss the
 *                case). The key is built in CMNTMK. Every node, table and key
 *                position is checked before any table gets the case, so a
 *                damaged list (13903, 13906, 13907) adds it nowhere. */
ZEVO_API void TMAPUL(int32_t *w, int32_t *d, const int32_t *head, const double *marker, const int32_t *mode,
                     const double *value_buffer, const int32_t *positions, int32_t *status);

/* ---- Sorting the cells of a table ----------------------------------------- */
/* A cell is read as KL + NV 8-byte words, key words first; a sort position
 * names one (1..KL + NV). Directions: 1 ascending text, 2 descending text,
 * 3 ascending numeric, 4 descending numeric; consecutive positions of one
 * text direction compare as one text (by the system collation, ICMPNN).
 * The sort-key list is built in CMNTMK. Equal cells keep no order. */

/* TMSORT: sorts the pointer array ARRAY (TMPOIN's, for TABLE) by COUNT
 * keys: POSITIONS(k), DIRECTIONS(k). All its elements are sorted: the
 * length it was made with (W(ARRAY - 1)), even when the table grew since.
 * Errors in this order: 13903 TABLE; 13913 ARRAY <= 0 or not TMPOIN's;
 * 13914 COUNT < 1 or > KL + NV; 13919 COUNT > 100; 13916 a position
 * outside 1..KL + NV; 13915 a direction outside 1..4. */
ZEVO_API void TMSORT(int32_t *w, int32_t *d, const int32_t *table, const int32_t *array, const int32_t *positions,
                     const int32_t *directions, const int32_t *count);

/* TMSBSR: TMSORT of elements FIRST..LAST of ARRAY, sorted as an array of
 * their own (the others do not move). LAST < FIRST: nothing; FIRST < 1 or
 * LAST beyond the array's length: 13913. */
ZEVO_API void TMSBSR(int32_t *w, int32_t *d, const int32_t *table, const int32_t *array, const int32_t *positions,
                     const int32_t *directions, const int32_t *count, const int32_t *first, const int32_t *last);

/* TMSRT2: for every entry of RUN whose table has cells: a pointer array
 * (replacing one made before) in entry cell 19, sorted by the whole key in
 * key order with the entry's key types (3 numeric, 1 text) as directions.
 * Entries of empty tables keep their cell 19.
 * status  out  0; 1 no workspace for the key positions (nothing sorted); 2
 *              no workspace for some pointer array (its entry's cell 19 is
 *              0; the others are sorted). */
ZEVO_API void TMSRT2(int32_t *w, const int32_t *run, int32_t *status);

/* ---- Results -------------------------------------------------------------- */
/* After TMSRT2: TMGRWK; TMCALC for each cell of a table in sorted order and
 * each of its specifications in the order they were added; TMDRWK. Result
 * values that cannot be formed are the system-missing value (CMNGLB). */

/* TMGRWK: the totals of COUNT specifications CODES(i) of VARIABLES(i).
 * offsets       out  W index of COUNT cells: offsets(i) is the D index of
 *                    specification i's first total (the catalogue's
 *                    totals column gives how many; 103 has a running
 *                    percentage after its grand total); 0 for COUNT < 1.
 * totals        out  D index of the totals (at least one), all 0 except
 *                    the grand totals (103, 123): the sum over the cells
 *                    of the run's first entry (its sorted array) of the
 *                    statistic's last value word, missing values left out.
 * totals_count  out  their number.
 * status        out  0; 1 workspace short (nothing kept, indexes 0).
 * D and D2 are not read (the workspace serves). */
ZEVO_API void TMGRWK(int32_t *w, int32_t *d, int32_t *d2, const int32_t *run, const int32_t *codes,
                     const int32_t *variables, const int32_t *count, int32_t *offsets, int32_t *totals,
                     int32_t *totals_count, int32_t *status);

/* TMCALC: the results of one specification of one cell.
 * results   out     RESULTS(OUT + 1 ..): one value; the variable's slots for
 *                   105, 107, 108, 111 (a string never set gives blanks);
 *                   ARGUMENT - 1 cut points for 118.
 * totals    in/out  the specification's totals (the address of D(offset)).
 * argument  in      the specification's argument (118, 124).
 * run       in      the run (the auxiliary entry of 110, 113, 118, 124).
 * slot      in/out  offset from CELL of the specification's first value
 *                   word (KL for the first); advances by the words its
 *                   layout gave it (none for 106, 126, 128, 129 and the
 *                   statistics of the auxiliary entry).
 * out       in/out  index of the last result written.
 * cell      in      D index of the cell's first key word (an element of
 *                   its sorted pointer array; a cell of the run's first
 *                   entry for 110, 113, 118, 124).
 * status    out     110, 113, 118, 124 only: 0, or 1 when the auxiliary
 *                   entry is missing (results system-missing).
 * The ninth argument is not read. Means and percentages of a weight sum 0
 * are system-missing. 13903 when the cell's words lie outside the
 * workspace. */
ZEVO_API void TMCALC(int32_t *w, int32_t *d, double *results, double *totals, const int32_t *code,
                     const int32_t *variable, const double *argument, const int32_t *run, const int32_t *ignored,
                     int32_t *slot, int32_t *out, const int32_t *cell, int32_t *status);

/* TMGRES: result areas for every entry of RUN with cells: N x width values
 * (width = KL + the sum and the largest of the specifications' TMNRES
 * counts, ARGUMENTS(i, 1) their arguments, leading dimension LD) in entry
 * cells 13..15 (index, size, width; cell 16 := 0) and a list of N cells
 * (COUNT when KL is 0) in cells 20 and 21; a list as long as the longest
 * in run cells 14 and 15. All cleared; the caller releases them.
 * status  out  1 when the workspace is short (that entry's cells 0; later
 *              entries still get theirs); otherwise left as it was. */
ZEVO_API void TMGRES(int32_t *w, int32_t *d, const int32_t *run, const int32_t *count, const int32_t *variables,
                     const int32_t *codes, const int32_t *ld, const double *arguments, int32_t *status);

/* TMDRWK: releases TMGRWK's offsets (OFFSETS_COUNT cells) and totals
 * (TOTALS_COUNT values) when their indexes are above 0 (they become 0),
 * and every entry's sorted pointer array (entry cell 19 becomes 0, so a
 * second TMDRWK frees nothing twice). */
ZEVO_API void TMDRWK(int32_t *w, int32_t *d, const int32_t *run, const int32_t *offsets_count, int32_t *offsets,
                     int32_t *totals, const int32_t *totals_count);

/* ---- Saved tables ---------------------------------------------------------- */
/* A saved table is consecutive binary records (FBWRIT, raw) of a file the
 * caller opened and positioned: record 1 the cell count N, KL and NV as
 * three 4-byte integers; then N records of KL + NV 8-byte values, key words
 * first, in pointer-array order. */

/* TMBSAV: writes TABLE (13903) to FILE.
 * status  out  0; -1 no workspace for the pointer array (nothing written). */
ZEVO_API void TMBSAV(int32_t *w, int32_t *d, int32_t *file, const int32_t *table, int32_t *status);

/* TMBRTV: reads a saved table from FILE's current record into a new table.
 * table   out  the table; 0 unless status is 0.
 * status  out  0; -1 workspace short, an end of file before (or inside)
 *              any of its records, or a record 1 with N, KL or NV below 0
 *              or KL + NV 0: no table is left and reading stops at the
 *              first missing record. */
ZEVO_API void TMBRTV(int32_t *w, int32_t *d, int32_t *file, int32_t *table, int32_t *status);

ZEVO_END_DECLS

#endif
