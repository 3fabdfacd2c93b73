/* A procedure library written in C against the installed headers: its
 * routine REPORT runs one case of the cell-table checks per call, in the
 * order of the job in tables_c_test.c: the statistic catalogue against the
 * job's variables, specification runs and cell specifications, a run
 * that accumulates cases and reads its cells back, and the results of the
 * cells after the pass (sorted cells, totals, quantiles and the mode). Every case opens and
 * closes the service and leaves no message behind. */
#include <float.h>
#include <stdio.h>
#include <string.h>

#include "tables_c_test.h"
#include "zevo/dictionary.h"
#include "zevo/parsing.h"
#include "zevo/session.h"
#include "zevo/tables.h"

/* Each REPORT call looks up the job's variables again, advances a counter and runs the one case
   function that the counter selects, so the cases depend on the order of the calls. The variable
   numbers are shared through file statics, and everything else lives in the workspace w, addressed
   from 1 both as 32-bit words and as doubles laid over pairs of words. A run must be opened, given
   entries, then keys and specifications, and finished by TMANL2 before cases are added. Sorting
   comes after the last case and before results are taken from the sorted cells, and TMDETM comes
   before TMCLOS. */
ZEVO_API const zevo_engine_version REP_VERSION = {60002, 60001, 1, "tables C test"};

/* TMAPUL receives this value as its missing marker and the checks compare results with it exactly,
   so input and expectation must use the same number. */
static const double sysmis = -DBL_MAX;
static int case_number;
static int32_t x, s8, s9, s20, g;

/* DICSCH is given a fixed length of 8, so the name is padded with blanks: "S8" becomes two
   characters and six blanks. A name may have at most 8 characters, the size of the buffer. */
static int32_t variable(int32_t *w, const char *name) {
  int32_t number = 0;
  char padded[8];
  memset(padded, ' ', 8);
  memcpy(padded, name, strlen(name));
  DICSCH(&number, padded, 8, w);
  return number;
}

/* Word i counts from 1, so cell(w, 1) is w[0]. Many words hold the index of another block, which
   is why calls are nested: cell(w, cell(w, e2 + 1)) follows such an index to the word it names. */
static int32_t cell(const int32_t *w, int32_t i) { return w[i - 1]; }
/* Double k covers words 2k-1 and 2k: k = 3 reads w[4] and w[5]. The copy through memcpy reads the
   words as a double without breaking the aliasing rules. */
static double element(const int32_t *w, int32_t k) {
  double v;
  memcpy(&v, w + 2 * k - 2, sizeof v);
  return v;
}
/* Strings travel through the value buffers as the bytes of a double. At most 8 characters are
   copied, the rest stays blank and no terminator is kept, so "ALPHA" is five letters and three
   blanks. The number itself has no meaning; it serves only for copying and for tests of equality. */
static double text8(const char *s) {
  char chunk[8];
  double v;
  memset(chunk, ' ', 8);
  memcpy(chunk, s, strlen(s) < 8 ? strlen(s) : 8);
  memcpy(&v, chunk, 8);
  return v;
}

/* Taking the messages also removes them, so each case starts with an empty list. When there are
   none, numbers[0] was never written, and the line prints 0 in its place. */
static void no_messages(const char *what) {
  int32_t numbers[4];
  char line[96];
  const int n = ctest_take_messages(numbers, 4);
  snprintf(line, sizeof line, "%s: no message (got %d, first %d)", what, n, n ? (int)numbers[0] : 0);
  ctest_check(n == 0, line);
}

static void catalogue_case(int32_t *w) {
  /* The rows hold addresses of the variable numbers because a static initialiser needs constants,
     and the numbers are known only once REPORT has looked them up. */
  static const struct {
    int32_t *var, code, words, values;
  } rows[] = {
      {&x, 109, 2, 0}, {&s20, 114, 2, 3}, {&s20, 105, 3, 0}, {&s20, 115, 2, 6}, {&x, 124, 1, 1},
  };
  for (size_t k = 0; k < sizeof rows / sizeof rows[0]; ++k) {
    char what[80];
    /* Argument values grow with the width of the variable: S20 takes three 8-byte slots, so 114
       with one operand needs 3 values and 115 with two bounds needs 6. */
    const int32_t words = TMNSLT(w, rows[k].var, &rows[k].code), values = TMNCVW(w, rows[k].var, &rows[k].code);
    snprintf(what, sizeof what, "code %d: %d value words, %d argument values", (int)rows[k].code, (int)words,
             (int)values);
    ctest_check(words == rows[k].words && values == rows[k].values, what);
  }
  int32_t code = 118, c108 = 108;
  double four = 4.0, four_half = 4.5, one = 1.0;
  /* The argument 4.0 asks for four groups and so for three cut points. An argument of 4.5 is not
     whole and 1.0 would leave no cut point, so both are refused with -3. */
  ctest_check(TMNRES(w, &x, &code, &four) == 3, "TMNRES 118 with 4.0 gives 3");
  ctest_check(TMNRES(w, &x, &code, &four_half) == -3 && TMNRES(w, &x, &code, &one) == -3,
              "TMNRES 118 with 4.5 or 1.0 gives -3");
  ctest_check(TMNRES(w, &s9, &c108, &four) == 2, "TMNRES 108 on an A9 gives 2 results");
  int32_t c124 = 124;
  ctest_check(TMNCVW(w, &s20, &c124) == 1, "TMNCVW 124 on a string: its one argument");
  /* The step of 37 makes the loop visit just 100 and 137; the next value, 174, ends it. */
  for (int32_t bad = 100; bad <= 137; bad += 37) {
    ctest_check(TMNARG(&bad) == -1 && TMNSLT(w, &x, &bad) == -2 && TMNCVW(w, &x, &bad) == -2 &&
                    TMNRES(w, &x, &bad, &four) == -2 && QTMADK(&bad) == 0,
                bad == 100 ? "code 100 is outside the catalogue" : "code 137 is outside the catalogue");
  }
  /* Despite its name, nine holds 999, a number beyond the eight dictionary entries of the job, so
     TMNOBS has to answer -1. */
  int32_t c113 = 113, c109 = 109, nine = 999;
  ctest_check(QTMADK(&c113) == 1 && QTMADK(&c109) == 0, "QTMADK: 113 is auxiliary, 109 is not");
  ctest_check(TMNOBS(w, &x) == 1 && TMNOBS(w, &s9) == 2 && TMNOBS(w, &s20) == 3 && TMNOBS(w, &nine) == -1,
              "TMNOBS: slots of X, S9, S20 and of no variable");
}

/* The run comes back as a word index into w, and callers read its fields at fixed offsets from it.
   Status starts at -1, so a call that never sets it fails the check. */
static int32_t new_run(int32_t *w, int32_t positions, int32_t records, int32_t values) {
  int32_t run = 0, status = -1;
  TMGOPB(w, w, &positions, &records, &values, &run, &status);
  ctest_check(status == 0 && run > 0, "TMGOPB makes a run");
  return run;
}

/* The room of an entry is fixed here: key variables, key slots and value words. The first entry of
   runs_case has 3 variables but 4 slots, since X and S8 take one slot each and S9 takes two. */
static int32_t new_entry(int32_t *w, int32_t run, int32_t keys, int32_t slots, int32_t values) {
  int32_t entry = 0, status = -1;
  TMGTPB(w, &keys, &slots, &values, &run, &entry, &status);
  ctest_check(status == 0 && entry > 0, "TMGTPB makes an entry");
  return entry;
}

/* The status is returned and not checked here, because the cases also test refusals. */
static int32_t key(int32_t *w, int32_t run, int32_t entry, int32_t var) {
  int32_t status = -1;
  TMSTKY(w, &var, &run, &entry, &status);
  return status;
}

/* Without arguments TMSPEC still gets a valid pointer, to a single zero. The flag of 1 is the one
   that later shows up as the first word of an argument record. */
static int32_t spec(int32_t *w, int32_t run, int32_t entry, int32_t var, int32_t code, const double *args) {
  int32_t status = -1;
  uint8_t flag = 1;
  double none[1] = {0};
  TMSPEC(w, &var, &code, &flag, args ? args : none, &run, &entry, &status);
  return status;
}

/* No case is ever added to these runs; the checks look at the layout alone. Each step relies on
   the room that the steps before it have used up, so moving or adding a key or specification
   changes the statuses expected further down. */
static void runs_case(int32_t *w) {
  TMOPEN();
  int32_t run = new_run(w, 20, 4, 10);
  const int32_t e1 = new_entry(w, run, 3, 4, 3);
  ctest_check(key(w, run, e1, x) == 0 && key(w, run, e1, s8) == 0 && key(w, run, e1, s9) == 0,
              "TMSTKY: X, S8 and S9 go into a key of four words");
  /* Two positions are taken by the counts at the front; X and S8 add one each and S9 adds two,
     which makes 6. */
  ctest_check(cell(w, run + 3) == 6, "X, S8 and S9 put 6 positions in use");
  const int32_t e2 = new_entry(w, run, 1, 1, 2);
  /* A variable that already has a position is shared and not added again: the count stays at 6,
     and the position list of e2 points to 3, the first place after the two counts. */
  ctest_check(key(w, run, e2, x) == 0 && cell(w, run + 3) == 6 && cell(w, cell(w, e2 + 1)) == 3,
              "X in a second entry is found at position 3");
  ctest_check(key(w, run, e2, 0) == 2, "TMSTKY with variable 0 gives 2");
  ctest_check(key(w, run, e2, s8) == 1, "TMSTKY past the entry's key variables gives 1");

  /* The 3-word table of e1. */
  ctest_check(spec(w, run, e1, x, 109, NULL) == 0 && cell(w, e1 + 11) == 2, "109 lays out 2 of 3 words");
  /* One of the three words is left, too few for 130. The used count at e1 + 11 must still be 2,
     since a refused specification may not take any room. */
  ctest_check(spec(w, run, e1, x, 130, NULL) == 2 && cell(w, e1 + 11) == 2, "130 next does not fit: status 2");
  ctest_check(spec(w, run, e1, x, 137, NULL) == 5, "code 137 gives 5");
  ctest_check(spec(w, run, e1, s8, 109, NULL) == 1, "109 on a string gives 1");
  /* Both calls meet the same single free word. The A9 still gives 1 and not 2, so an unsuitable
     variable is reported ahead of missing room. */
  ctest_check(spec(w, run, e1, s9, 112, NULL) == 1 && spec(w, run, e1, s8, 112, NULL) == 2,
              "112 refuses an A9 (1) and takes an A8 (here out of words, 2)");

  /* A comparison on X gets a position of its own and an argument record. */
  const int32_t list = cell(w, run);
  double ten = 10.0;
  ctest_check(spec(w, run, e2, x, 114, &ten) == 0, "114 with 10.0 is added");
  ctest_check(cell(w, run + 3) == 7 && cell(w, list + 6) == -x, "114: its own negated position 7");
  /* The word at run + 4 leads to the argument records and run + 6 counts them. The store of
     argument values is addressed in doubles through run + 7, with the number of values in use at
     run + 9. */
  const int32_t record = cell(w, run + 4);
  ctest_check(cell(w, run + 6) == 1 && cell(w, record) == 1 && cell(w, record + 1) == 7 && cell(w, record + 2) == x &&
                  cell(w, record + 3) == 114 && cell(w, record + 4) == 0 && cell(w, record + 5) == 1,
              "114: the argument record (flag 1, position 7, X, 114, width 0, argument 1)");
  ctest_check(element(w, cell(w, run + 7)) == 10.0 && cell(w, run + 9) == 1, "114: 10.0 in the store");
  const int32_t e3 = new_entry(w, run, 0, 0, 2);
  /* S9 takes two slots, so each bound is passed as two 8-byte pieces, the second one blank. Four
     values join the 10.0 already stored, and the count goes from 1 to 5. */
  double bounds[4] = {text8("A"), text8(" "), text8("M"), text8(" ")};
  ctest_check(spec(w, run, e3, s9, 115, bounds) == 0 && cell(w, run + 9) == 5,
              "115 on an A9 stores 4 argument values");

  /* Entries by key. */
  int32_t keys[3] = {x, s8, s9}, two = 2, three = 3, one = 1, c113 = 113, c109 = 109, main = -1, aux = -1;
  /* The whole key must match. This check has to come before e4 is made, because e4 is keyed by
     exactly X and S8 and would then be found. */
  ctest_check(TMFKEY(w, &run, keys, &two) == 0 && TMFKEY(w, &run, keys, &three) == e1,
              "TMFKEY of 2 variables misses the 3-variable entry");
  /* The key of e4 is the key of e2 followed by S8. That makes it the auxiliary entry for a
     statistic of S8 asked for by X. */
  const int32_t e4 = new_entry(w, run, 2, 2, 1);
  key(w, run, e4, x);
  key(w, run, e4, s8);
  TMFTAB(w, &run, keys, &one, &c113, &s8, &main, &aux);
  ctest_check(main == e2 && aux == e4, "TMFTAB for 113 finds the auxiliary entry (X, S8)");
  TMFTAB(w, &run, keys, &one, &c109, &s8, &main, &aux);
  ctest_check(main == e2 && aux == e2, "TMFTAB for 109 gives the main entry twice");

  /* TMASPC: a statistic without its auxiliary entry, a comparison on a string. */
  int32_t status = 0, vars[2] = {x, x}, codes[2] = {110, 109}, ld = 2;
  double args[4] = {0, 0, 0, 0};
  /* The entry e2 was made with room for two words, and its used count must still be 2 after the
     call that fails with status 6. */
  TMASPC(w, &one, &two, vars, codes, &ld, args, &run, &e2, &status);
  ctest_check(status == 6 && cell(w, e2 + 11) == 2, "TMASPC: 110 without its auxiliary entry gives 6");
  status = 0;
  vars[0] = s8;
  codes[0] = 114;
  TMASPC(w, &one, &one, vars, codes, &ld, args, &run, &e2, &status);
  ctest_check(status == 1, "TMASPC: a comparison on a string gives 1");
  status = 0;
  vars[0] = s8;
  codes[0] = 113;
  /* The main entry named here is e2, yet the word is counted in e4: TMASPC itself finds the entry
     keyed by X and S8 for an auxiliary statistic. */
  TMASPC(w, &one, &one, vars, codes, &ld, args, &run, &e2, &status);
  ctest_check(status == 0 && cell(w, e4 + 11) == 1, "TMASPC: 113 goes into the auxiliary entry");

  int32_t ignored = 0;
  /* TMDETM takes the run by address and sets it to 0, here for a run that TMANL2 never finished. */
  TMDETM(w, w, &ignored, &run);
  TMCLOS();
  ctest_check(run == 0, "TMDETM of an unfinished run");

  /* A PositionList with room for S20's three slots only: a second entry
   * keyed by S20 finds them; X, which would need a fourth, is refused. */
  TMOPEN();
  /* Five positions are the two counts and the three slots of S20, at 3, 4 and 5, so nothing is
     left for another variable. */
  run = new_run(w, 5, 1, 1);
  const int32_t first = new_entry(w, run, 1, 3, 1), again = new_entry(w, run, 2, 4, 1);
  ctest_check(key(w, run, first, s20) == 0 && cell(w, run + 3) == 5, "S20 fills the PositionList");
  ctest_check(key(w, run, again, s20) == 0 && cell(w, run + 3) == 5 && cell(w, cell(w, again + 1)) == 3 &&
                  cell(w, cell(w, again + 1) + 2) == 5,
              "S20 in a second entry is found at positions 3 to 5");
  /* This entry still has room for a second key variable and a fourth slot, so the refusal comes
     from the position list alone. The number of key variables at again + 7 has to stay 1. */
  ctest_check(key(w, run, again, x) == 1 && cell(w, run + 3) == 5 && cell(w, again + 7) == 1,
              "X past the PositionList's room gives 1 and changes nothing");
  TMDETM(w, w, &ignored, &run);
  TMCLOS();
  no_messages("runs");
}

/* One entry keyed by X with 101, 109 and 130 of X; a keyless one with
 * the string minimum (111) of S8 and 101. */
static void accumulation_case(int32_t *w) {
  TMOPEN();
  int32_t run = new_run(w, 10, 1, 1);
  /* Six words hold one for 101, two for 109 and three for 130. The keyless entry needs one each
     for 111 and 101. */
  const int32_t by_x = new_entry(w, run, 1, 1, 6), all = new_entry(w, run, 0, 0, 2);
  ctest_check(key(w, run, by_x, x) == 0, "X is the key");
  ctest_check(spec(w, run, by_x, x, 101, NULL) == 0 && spec(w, run, by_x, x, 109, NULL) == 0 &&
                  spec(w, run, by_x, x, 130, NULL) == 0,
              "101, 109 and 130 of X");
  ctest_check(spec(w, run, all, s8, 111, NULL) == 0 && spec(w, run, all, s8, 101, NULL) == 0, "111 of S8 and 101");
  int32_t status = -1;
  /* TMANL2 must come before the first case, and the list head and the number of positions that
     TMAPUL needs are read only after it. */
  TMANL2(w, w, w + cell(w, run) - 1, &run, &status);
  ctest_check(status == 0, "TMANL2 finishes the run");
  const int32_t positions = cell(w, run + 3), list = cell(w, run), head = cell(w, run + 12);
  ctest_check(positions == 4 && cell(w, list + 2) == x && cell(w, list + 3) == s8, "positions: 2 counts, X, S8");
  static const struct {
    double x;
    const char *s;
  } cases[] = {{1, "BETA"}, {2, "ALPHA"}, {1, "ALPHABET"}, {1, "GAMMA"}, {-DBL_MAX, "DELTA"}};
  for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
    /* The buffer has one value per position, in the order of the position list: the two counts, X,
       then the text of S8. A change in the order of keys or specifications would change this
       layout. */
    double buffer[4] = {1.0, 1.0, cases[k].x, text8(cases[k].s)};
    int32_t mode = 1;
    TMAPUL(w, w, &head, &sysmis, &mode, buffer, &positions, &status);
    ctest_check(status == 0, "TMAPUL adds the case");
  }
  const int32_t table = cell(w, by_x + 16), other = cell(w, all + 16);
  /* The fifth case has a missing X, so it makes no cell here, but it still counts in the keyless
     entry. */
  ctest_check(TMSIZE(w, &table) == 2, "two cells: X = 1 and X = 2 (the missing break left out)");
  double one = 1.0;
  /* TMCGET returns the index of the cell's first double. Cases 1, 3 and 4 have X = 1, which gives
     a count of 3 and a sum of 3; the last moment is 0 because the values do not differ. */
  const int32_t v = TMCGET(w, w, &table, &one);
  ctest_check(v > 0 && element(w, v) == 3 && element(w, v + 1) == 3 && element(w, v + 2) == 3 &&
                  element(w, v + 3) == 3 && element(w, v + 4) == 3 && element(w, v + 5) == 0,
              "X = 1: count 3; weights and sums 3, 3; moments 3, 3, 0");
  /* A keyless entry has a single cell, so no key value is passed. "ALPHA" is below "ALPHABET"
     because its blank padding sorts before the letter B. */
  const int32_t k = TMCGET(w, w, &other, NULL);
  ctest_check(k > 0 && element(w, k) == text8("ALPHA") && element(w, k + 1) == 5,
              "the keyless cell: minimum ALPHA over all five cases");
  int32_t ignored = 0;
  TMDETM(w, w, &ignored, &run);
  TMCLOS();
  no_messages("accumulation");
}

/* Given to TMDRWK in place of a run, so that the sorted arrays stay for the next cell. */
static const int32_t zero_run = 0;

/* The pointer counterpart of element, for TMCALC, which takes the address of the totals. Index 1
   is the start of w. */
static double *at_element(int32_t *w, int32_t k) { return (double *)(void *)(w + 2 * k - 2); }

/* A run of an entry keyed by G (NV words) and, when AUX_WORDS > 0, its
 * auxiliary entry keyed by G and X. */
struct two_entries {
  /* All three are word indices into w; aux is 0 when the run has no auxiliary entry. */
  int32_t run, by_g, aux;
};
static struct two_entries grouped_run(int32_t *w, int32_t nv, int32_t aux_words) {
  struct two_entries r;
  r.run = new_run(w, 10, 1, 1);
  r.by_g = new_entry(w, r.run, 1, 1, nv);
  r.aux = aux_words > 0 ? new_entry(w, r.run, 2, 2, aux_words) : 0;
  /* G is keyed first and X second, which puts them at positions 3 and 4, the order that add_cases
     fills and checks. */
  key(w, r.run, r.by_g, g);
  if (r.aux) {
    key(w, r.run, r.aux, g);
    key(w, r.run, r.aux, x);
  }
  return r;
}

/* Finishes the run and adds the cases (G, X, weight): the value buffer
 * holds the weight, the constant 1, G and X. */
static void add_cases(int32_t *w, int32_t run, const double (*cases)[3], int n) {
  int32_t status = -1;
  TMANL2(w, w, w + cell(w, run) - 1, &run, &status);
  ctest_check(status == 0, "TMANL2 finishes the run");
  const int32_t positions = cell(w, run + 3), list = cell(w, run), head = cell(w, run + 12);
  ctest_check(cell(w, list + 2) == g && (positions < 4 || cell(w, list + 3) == x), "positions: 2 counts, G, X");
  for (int k = 0; k < n; ++k) {
    /* The caller's triple is reordered to match the positions: {1, 7, 3} becomes weight 3,
       constant 1, G = 1, X = 7. */
    double buffer[4] = {cases[k][2], 1.0, cases[k][0], cases[k][1]};
    int32_t mode = 1;
    TMAPUL(w, w, &head, &sysmis, &mode, buffer, &positions, &status);
  }
  /* Sorting has to follow the last case, because cell_results picks its cell by place in the
     sorted array. */
  TMSRT2(w, &run, &status);
  ctest_check(status == 0, "TMSRT2 sorts the tables");
}

/* The results of N specifications CODES (of X, argument ARG) for the
 * sorted cell K of the entry keyed by G, into RESULTS; the status of the
 * last and the slot reached. The work areas (and the sorted arrays) are
 * released after the LAST cell asked for. */
static int32_t cell_results(int32_t *w, struct two_entries r, int32_t k, const int32_t *codes, int32_t n, double arg,
                            double *results, int32_t *slot_out, int last) {
  /* The array vars limits n to 8 codes per call. */
  int32_t offsets = 0, totals = 0, ntotals = 0, status = -1, vars[8];
  for (int i = 0; i < n; ++i) vars[i] = codes[i] == 105 ? s8 : x;
  TMGRWK(w, w, w, &r.run, codes, vars, &n, &offsets, &totals, &ntotals, &status);
  ctest_check(status == 0, "TMGRWK makes the totals");
  /* The word at by_g + 18 leads to the sorted array. With k counted from 0, k = 0 is the cell of
     the smallest G. */
  const int32_t array = cell(w, r.by_g + 18);
  /* TMCALC moves slot and out forward from call to call, so codes kept in the main entry must be
     asked for in the order in which they were laid out. The status of 9 is only a start value;
     each call replaces it, and the last one is returned. */
  int32_t c = cell(w, array + k), slot = 1, out = 0, ignored = 0;
  status = 9;
  for (int i = 0; i < n; ++i)
    TMCALC(w, w, results, at_element(w, cell(w, offsets + i)), &codes[i], &vars[i], &arg, &r.run, &ignored, &slot,
           &out, &c, &status);
  if (last) TMDRWK(w, w, &r.run, &n, &offsets, &totals, &ntotals);
  else TMDRWK(w, w, &zero_run, &n, &offsets, &totals, &ntotals); /* the totals alone */
  if (slot_out) *slot_out = slot;
  return status;
}

static void end_run(int32_t *w, int32_t run, const char *what) {
  int32_t ignored = 0;
  /* Messages are checked after both closing calls, so that any from the release of the run count
     too. */
  TMDETM(w, w, &ignored, &run);
  TMCLOS();
  no_messages(what);
}

/* Exact comparison works here because the expected values are whole numbers or quarters, which a
   double holds without rounding. */
static int same(const double *a, const double *b, int n) {
  for (int k = 0; k < n; ++k)
    if (a[k] != b[k]) return 0;
  return 1;
}

/* 101, 109, 133, 111 and 108 of X by G, and the median (110) from the
 * auxiliary entry (G, X), over (1,2), (1,4), (1,9), (2,5), (2,7). */
static void results_case(int32_t *w) {
  TMOPEN();
  struct two_entries r = grouped_run(w, 8, 1);
  static const int32_t codes[6] = {101, 109, 133, 111, 108, 110};
  /* The loop stops before the sixth code: 110 needs the auxiliary entry and is added through
     TMASPC. */
  for (int i = 0; i < 5; ++i) ctest_check(spec(w, r.run, r.by_g, x, codes[i], NULL) == 0, "a statistic of X by G");
  int32_t status = 0, one = 1, ld = 1, c110 = 110;
  double none[2] = {0, 0};
  TMASPC(w, &one, &one, &x, &c110, &ld, none, &r.run, &r.by_g, &status);
  ctest_check(status == 0 && cell(w, r.aux + 11) == 1, "110 goes into the entry (G, X)");
  static const double cases[5][3] = {{1, 2, 1}, {1, 4, 1}, {1, 9, 1}, {2, 5, 1}, {2, 7, 1}};
  add_cases(w, r.run, cases, 5);
  double results[6];
  /* For G = 1 the values 2, 4, 9 give 15 / 3 = 5 and (9 + 1 + 16) / 2 = 13. For G = 2 the values 5
     and 7 give 12 / 2 = 6, then (1 + 1) / 1 = 2 and the median 6. */
  static const double first[6] = {3, 5, 13, 2, 9, 4}, second[6] = {2, 6, 2, 5, 7, 6};
  /* The first cell must not be marked as the last, or the sorted arrays would be gone before the
     second is read. */
  status = cell_results(w, r, 0, codes, 6, 0, results, NULL, 0);
  ctest_check(status == 0 && same(results, first, 6), "G = 1: 3, 5, 13, 2, 9 and the median 4");
  status = cell_results(w, r, 1, codes, 6, 0, results, NULL, 1);
  ctest_check(status == 0 && same(results, second, 6), "G = 2: 2, 6, 2, 5, 7 and the median 6");
  end_run(w, r.run, "results");
}

/* One group of values X with weights: the result of CODE with ARG. */
static int32_t one_group(int32_t *w, int32_t code, double arg, const double (*cases)[3], int n, double *results) {
  TMOPEN();
  struct two_entries r = grouped_run(w, 1, 1);
  int32_t status = 0, one = 1, ld = 1, c101 = 101;
  double args[2] = {arg, 0};
  ctest_check(spec(w, r.run, r.by_g, x, c101, NULL) == 0, "101 by G");
  TMASPC(w, &one, &one, &x, &code, &ld, args, &r.run, &r.by_g, &status);
  ctest_check(status == 0, "the statistic goes into the entry (G, X)");
  add_cases(w, r.run, cases, n);
  /* Only sorted cell 0 is read, so all the cases passed in must share one value of G. */
  status = cell_results(w, r, 0, &code, 1, arg, results, NULL, 1);
  end_run(w, r.run, "a statistic of one group");
  return status;
}

static void quantiles_case(int32_t *w) {
  double results[8];
  static const double four[4][3] = {{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}};
  /* With an even count the two middle values are averaged, (2 + 3) / 2 = 2.5. The next check
     passes n = 3 and so uses only the first three rows. */
  ctest_check(one_group(w, 110, 0, four, 4, results) == 0 && results[0] == 2.5, "the median of 1..4 is 2.5");
  ctest_check(one_group(w, 110, 0, four, 3, results) == 0 && results[0] == 2, "the median of 1..3 is 2");
  static const double eight[8][3] = {{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1},
                                     {1, 5, 1}, {1, 6, 1}, {1, 7, 1}, {1, 8, 1}};
  /* The cuts lie at (8 + 1) * i / 4 for i = 1 to 3. Since the values are 1 to 8, each place equals
     its interpolated value: 2.25, 4.5 and 6.75. */
  static const double cuts[3] = {2.25, 4.5, 6.75};
  ctest_check(one_group(w, 118, 4, eight, 8, results) == 0 && same(results, cuts, 3),
              "118 with 4 over 1..8: 2.25, 4.5, 6.75");
  /* The weights make 7 and 9 tie at 3, and the expected mode is the smaller of the two. */
  static const double counted[3][3] = {{1, 5, 2}, {1, 7, 3}, {1, 9, 3}};
  ctest_check(one_group(w, 113, 0, counted, 3, results) == 0 && results[0] == 7,
              "the mode of 5, 7, 9 counted 2, 3, 3 is 7");

  /* No auxiliary entry: status 1 and the system-missing value. */
  TMOPEN();
  /* The two value words are just enough for 109, so 106 can be accepted only because it takes
     none. */
  struct two_entries r = grouped_run(w, 2, 0);
  ctest_check(spec(w, r.run, r.by_g, x, 106, NULL) == 0 && spec(w, r.run, r.by_g, x, 109, NULL) == 0,
              "106 and 109 by G");
  static const double cases[2][3] = {{1, 4, 1}, {1, 6, 1}};
  add_cases(w, r.run, cases, 2);
  int32_t codes[3] = {106, 109, 110}, slot = 0;
  const int32_t status = cell_results(w, r, 0, codes, 3, 0, results, &slot, 1);
  ctest_check(results[0] == sysmis && results[1] == 5, "106 gives nothing and takes no word: 109 reads its own");
  /* From slot 1, 106 adds 0 and 109 adds 2, which gives 3; the failing 110 adds nothing. It stands
     last in codes because only the last status is returned. */
  ctest_check(slot == 3, "the slot advances by the words laid out: 0 and 2");
  ctest_check(status == 1 && results[2] == sysmis, "110 without its auxiliary entry: status 1, system-missing");
  end_run(w, r.run, "no auxiliary entry");

  /* 105 of S8 never set: blanks. */
  TMOPEN();
  r = grouped_run(w, 1, 0);
  ctest_check(spec(w, r.run, r.by_g, s8, 105, NULL) == 0, "105 of S8 by G");
  {
    int32_t st = -1;
    TMANL2(w, w, w + cell(w, r.run) - 1, &r.run, &st);
    const int32_t positions = cell(w, r.run + 3), head = cell(w, r.run + 12);
    /* S8 is at the fourth position here, where add_cases insists on X, so the pass is written out.
       The missing value for S8 leaves the string unset while G = 1 still makes the cell. */
    double buffer[4] = {1.0, 1.0, 1.0, sysmis};
    int32_t mode = 1;
    TMAPUL(w, w, &head, &sysmis, &mode, buffer, &positions, &st);
    TMSRT2(w, &r.run, &st);
  }
  int32_t c105 = 105;
  cell_results(w, r, 0, &c105, 1, 0, results, NULL, 1);
  ctest_check(results[0] == text8(" "), "105 of a string never set gives blanks");
  end_run(w, r.run, "a string never set");
}

ZEVO_API void REPORT(int32_t *w) {
  SSKIPC(NULL);
  x = variable(w, "X");
  s8 = variable(w, "S8");
  s9 = variable(w, "S9");
  s20 = variable(w, "S20");
  g = variable(w, "G");
  /* These are dictionary entry numbers, not a running count of variables: S9 takes entries 3 and
     4, so S20 starts at 5. */
  ctest_check(x == 1 && s8 == 2 && s9 == 3 && s20 == 5, "the job's variables X, S8, S9, S20");
  /* The counter starts at 0 and is raised first, so the first REPORT runs case 1. A new case needs
     a label here, another REPORT in the job and a higher CTEST_CASES. */
  switch (++case_number) {
    case 1: catalogue_case(w); break;
    case 2: runs_case(w); break;
    case 3: accumulation_case(w); break;
    case 4: results_case(w); break;
    case 5: quantiles_case(w); break;
    default: ctest_check(0, "no more cases"); break;
  }
  ctest_case_done(case_number);
}
