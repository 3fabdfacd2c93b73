/* A procedure library written in C against the installed headers: its
 * routine ONEWAY stores its command as a token stream and runs one case of
 * the parser checks per call, in the order of the job in parsers_c_test.c.
 * The checks compare what the parsers return with what the dictionary of
 * that job holds: AA 1, BB 2 (a 10-character string, continued in entry 3),
 * CC 4, TABLE 5, X 6, Y 7; later ROWTYPE_ 1, VARNAME_ 2, V1 3, V2 4. */
#include <float.h>
#include <math.h>
#include <string.h>

#include "parsers_c_test.h"
#include "zevo/parsing.h"
#include "zevo/session.h"
#include "zevo/workspace.h"

/* Runs one numbered check per call of ONEWAY: it opens the stored command, empties the message
   list, calls a parser and hands the comparison of results and messages to ctest_check. The case
   number survives between calls, so commands must arrive in the order of the switch. The parsers
   take nearly everything by address, and the list cases share the statics for variables, count and
   error, which are therefore preset before a parser reads or fills them. Token positions are kept
   with the workspace W, so successive parser calls within a case carry on along the same command. */
ZEVO_API const zevo_engine_version ONE_VERSION = {60002, 60001, 1, "parsers C test"};

/* Keeps its value from one call of ONEWAY to the next. An extra or missing command in the job
   would shift every later case onto the wrong tokens. */
static int case_number;
static int32_t messages[16];
static int message_count;

/* Looking also consumes: a second look sees only what was reported in between. This is why a case
   makes its message check once, after the parser calls it covers. */
static void take_messages(void) { message_count = ctest_take_messages(messages, 16); }

/* The messages listed since the last look are exactly EXPECTED (N of them). */
static int messages_are(const int32_t *expected, int n) {
  take_messages();
  /* The count is compared first, so the loop never reads stale entries from an earlier look, and
     EXPECTED may be NULL when N is 0. */
  if (message_count != n) return 0;
  for (int i = 0; i < n; ++i)
    if (messages[i] != expected[i]) return 0;
  return 1;
}

/* Reads N entries from both arrays, so each must be at least that long, even where the parser was
   told of a smaller capacity (case 4 compares 3 with a capacity of 2). */
static int ints_are(const int32_t *got, const int32_t *expected, int n) {
  return memcmp(got, expected, (size_t)n * sizeof *got) == 0;
}

/* The list of the current command, from its first token after ONEWAY. */
static int32_t open_command(int32_t *w) {
  int32_t s = 0;
  uint8_t listmode = 0, fail = 0;
  /* The stream made here belongs to the caller; ONEWAY deletes it with SSDELS after the switch. */
  SSTACK(w, &s, &listmode, &fail);
  ctest_check(!fail && s != 0, "the command is stored");
  SSNXT1(w, &s);
  SSNXT1(w, &s);
  return s;
}

static int32_t variables[8];
static int32_t count;
static uint8_t error;
/* Arguments passed by address need storage, hence variables for plain constants. They are shared
   by all cases and must keep their values; NONE is the length that goes with a NULL list of end
   codes. */
static uint8_t no = 0, yes = 1;
static int32_t none = 0;

/* Starts an empty list and runs PRVRLT over it. S comes by value, but the reading position is not
   in it: case 14 passes the same S twice through a similar helper and continues after the first
   stop. */
static void variable_list(int32_t *w, int32_t s, int32_t mode, int32_t capacity) {
  count = 0;
  /* Neither 0 nor 1, so a check for no error passes only if the parser itself clears the flag. */
  error = 9;
  /* Clearing the array makes an unwanted store visible: case 4 expects the third entry still to be
     0. */
  memset(variables, 0, sizeof variables);
  PRVRLT(w, &s, &no, &mode, NULL, &none, variables, &capacity, &count, &error);
}

/* Checks the two name routines, which need neither W nor a command. Names are padded with blanks
   to 8 characters and positions count from 1: in VAR007 the digits start at 4, and in ABC, without
   digits, the position is one past the last letter. */
static void split_and_to_check(void) {
  char root[8];
  int32_t number = -1, numpos = -1, digits = -1;
  SPLIT("VAR007  ", 8, root, 8, &number, &numpos, &digits);
  ctest_check(memcmp(root, "VAR     ", 8) == 0 && number == 7 && numpos == 4 && digits == 3,
              "SPLIT VAR007: VAR, 7, position 4, 3 digits");
  SPLIT("1234    ", 8, root, 8, &number, &numpos, &digits);
  ctest_check(memcmp(root, "        ", 8) == 0 && number == 1234 && numpos == 1 && digits == 4,
              "SPLIT 1234: blank root, position 1");
  SPLIT("ABC     ", 8, root, 8, &number, &numpos, &digits);
  ctest_check(number == 0 && numpos == 4 && digits == 0, "SPLIT ABC: position 4, no digits");

  /* A leading zero sets the least width: X01 to X100 passes since 100 outgrows two digits, but
     X001 to X10 gives 726 because 10 at width 3 would be 010. VARIANT changes only the number
     reported for the same fault, 721 or 722 and 723 or 724. */
  static const struct {
    const char *first, *second;
    uint8_t variant;
    int32_t result, n1, n2, numpos, digits;
  } cases[] = {
      {"X1      ", "X10     ", 0, 0, 1, 10, 2, 1},
      {"X01     ", "X10     ", 0, 0, 1, 10, 2, 2},
      {"X01     ", "X100    ", 0, 0, 1, 100, 2, 2},
      {"X1      ", "X010    ", 0, 726, 0, 0, 0, 0},
      {"X10     ", "X9      ", 0, 725, 0, 0, 0, 0},
      {"X001    ", "X10     ", 0, 726, 0, 0, 0, 0},
      {"X       ", "X10     ", 0, 721, 0, 0, 0, 0},
      {"X       ", "X10     ", 1, 722, 0, 0, 0, 0},
      {"X1      ", "Y10     ", 0, 723, 0, 0, 0, 0},
      {"X1      ", "Y10     ", 1, 724, 0, 0, 0, 0},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    int32_t result = -1, n1 = 0, n2 = 0;
    uint8_t variant = cases[i].variant;
    numpos = digits = 0;
    TOCHCK(&variant, cases[i].first, 8, cases[i].second, 8, &result, root, 8, &n1, &n2, &numpos,
           &digits);
    int ok = result == cases[i].result;
    /* On a refused pair only the result code is compared; the other outputs count only when the
       result is 0. */
    if (ok && result == 0)
      ok = memcmp(root, "X       ", 8) == 0 && n1 == cases[i].n1 && n2 == cases[i].n2 &&
           numpos == cases[i].numpos && digits == cases[i].digits;
    ctest_check(ok, cases[i].first);
  }
}

/* Runs PRKYVR on N keywords of 8 characters each, padded with blanks. COUNT is deliberately not
   reset here: the parser appends to the list, so the caller sets it first, as case 16 does with
   one entry already present. */
static void keyword_or_list(int32_t *w, int32_t s, const char *keywords, int32_t n, int32_t *keyword,
                            int32_t *result) {
  /* A list ends at "=" or "/". */
  int32_t highest = 3, capacity = 8, default_keyword = 1, stray = 4700, end_codes[] = {3, 11}, nend = 2;
  PRKYVR(w, &s, &no, &highest, end_codes, &nend, variables, &capacity, &count, &error, keywords,
         8 * n, &n, &default_keyword, keyword, result, &stray);
}

ZEVO_API void ONEWAY(int32_t *w) {
  int32_t s = open_command(w);
  ++case_number;
  /* Drops what was reported before the parser runs, including anything left over when an earlier
     check failed before its message test was reached. */
  take_messages();
  switch (case_number) {
    case 1: {
      variable_list(w, s, 3, 8);
      /* The range runs backwards in the dictionary, 4 down to 1, so the two ends are stored as
         written and nothing between them. */
      const int32_t expected[] = {4, 1}, reported[] = {703};
      ctest_check(count == 2 && ints_are(variables, expected, 2) && error,
                  "PRVRLT CC TO AA, AA first: CC, 703, AA");
      ctest_check(messages_are(reported, 1), "  and 703 reported");
      split_and_to_check();
      break;
    }
    case 2: {
      variable_list(w, s, 1, 8);
      /* Positions 1 to 4 without 3, which is only the second part of BB. BB itself is stored
         although it is reported. */
      const int32_t expected[] = {1, 2, 4}, reported[] = {705};
      ctest_check(count == 3 && ints_are(variables, expected, 3) && error,
                  "PRVRLT AA TO CC in mode 1: BB stored, its continuation skipped");
      ctest_check(messages_are(reported, 1), "  with 705 for BB");
      break;
    }
    case 3: {
      variable_list(w, s, 3, 8);
      const int32_t reported[] = {706};
      ctest_check(count == 0 && error && messages_are(reported, 1), "PRVRLT of an empty list: 706");
      break;
    }
    case 4: {
      variable_list(w, s, 3, 2);
      /* Four variables are found with room for two. COUNT can thus exceed the capacity, and a
         caller must not take it as the number of entries stored. */
      const int32_t expected[] = {1, 2, 0}, reported[] = {707};
      ctest_check(count == 4 && ints_are(variables, expected, 3) && error,
                  "PRVRLT past the capacity: the count goes on, nothing stored beyond it");
      ctest_check(messages_are(reported, 1), "  and 707 once");
      break;
    }
    case 5: {
      /* The handle starts at -1, so the 0 expected below must have been written by the parser. */
      int32_t handle = -1, mode = 3;
      error = 0;
      PRUVL(w, &s, &no, &mode, NULL, &none, &handle, &count, &error);
      const int32_t reported[] = {701};
      ctest_check(handle == 0 && count == 0 && error && messages_are(reported, 1),
                  "PRUVL with a name not found: 701, handle 0");
      break;
    }
    case 6: {
      int32_t handle = 0, mode = 3, unit = 4, elsize = 4;
      error = 9;
      PRUVL(w, &s, &no, &mode, NULL, &none, &handle, &count, &error);
      ctest_check(handle > 0 && count == 2 && !error, "PRUVL AA, Y: a block of two cells");
      if (handle > 0) {
        const int32_t expected[] = {1, 7};
        /* The handle is an index into W counted from 1, hence the -1. The cells must be read
           before FREMEM gives the block back, and FREMEM needs the count that PRUVL returned. */
        ctest_check(ints_are(w + handle - 1, expected, 2), "  holding AA and Y");
        FREMEM(&handle, &unit, &elsize, &count, w);
      }
      ctest_check(messages_are(NULL, 0), "  and nothing reported");
      break;
    }
    case 7: {
      double values[8] = {0};
      int32_t capacity = 8, end_codes[] = {11}, nend = 1;
      count = 0;
      error = 0;
      PRVALT(w, &s, &no, &yes, end_codes, &nend, values, &capacity, &count, &error);
      const int32_t reported[] = {902};
      /* Exact comparison is sound here, since 5 and 2.5 have exact binary forms. The refused
         repetition adds nothing, so the count stays at 4. */
      ctest_check(count == 4 && values[0] == 5 && values[1] == 5 && values[2] == 5 && values[3] == 2.5,
                  "PRVALT 3 * 5 gives 5, 5, 5; then 2.5");
      ctest_check(error && messages_are(reported, 1), "  and 2.5 * 1 gives 902");
      break;
    }
    case 8: {
      int32_t capacity = -1;
      count = 0;
      error = 9;
      /* With the capacity negative no array is needed and NULL is passed: 1, 2 and three times 4
         make 5. A caller can size its array this way before a second parse. */
      PRVALT(w, &s, &no, &yes, NULL, &none, NULL, &capacity, &count, &error);
      ctest_check(count == 5 && !error && messages_are(NULL, 0),
                  "PRVALT with a negative capacity counts 1 2 3 * 4 as 5 values");
      break;
    }
    case 9: {
      double low = 1, high = 1;
      int32_t result = -1, position = 11;
      UTRNGE(w, &s, &no, &no, &low, &high, &result);
      /* LO is one step above -DBL_MAX, because -DBL_MAX itself stands for system-missing, as cases
         20 and 21 show. */
      ctest_check(result == 0 && low == nextafter(-DBL_MAX, 0.0) && high == 5,
                  "UTRNGE ( LO , 5 ): the lowest value and 5");
      UTRNGE(w, &s, &no, &no, &low, &high, &result);
      /* The bounds are handed back even when they are in the wrong order, so the result must be
         looked at before they are used. */
      ctest_check(result == 2 && low == 5 && high == 1, "UTRNGE ( 5 , 1 ): result 2");
      /* With ONEWAY as token 1, the first range fills tokens 2 to 6 and the second 7 to 11.
         Setting 11 and stepping once lands on the parenthesis of the third, wherever the last call
         stopped. */
      SSETPT(w, &s, &position);
      SSNXT1(w, &s);
      UTRNGE(w, &s, &no, &no, &low, &high, &result);
      ctest_check(result == 1, "UTRNGE ( 1 THRU 5 ): result 1");
      ctest_check(messages_are(NULL, 0), "  UTRNGE reports nothing");
      break;
    }
    case 10: {
      int32_t positions[6] = {-1, -1, -1, -1, -1, -1}, base = 4700, level = 3, n = 2;
      PRKWLT(w, &s, &base, &level, &n, "TABLE   MISSING ", 16, positions);
      /* Three entries per keyword: its own token, then the first and last token of its value. TAB
         is token 2 and the 5 is token 4, so 2, 4, 4; a keyword not given has zeros. */
      const int32_t expected[] = {2, 4, 4, 0, 0, 0}, reported[] = {4700};
      ctest_check(ints_are(positions, expected, 6), "PRKWLT TAB = 5 XYZ ( 1 2 ): TABLE has the 5");
      ctest_check(messages_are(reported, 1), "  and XYZ is the base message");
      break;
    }
    case 11: {
      int32_t positions[12], base = 4700, level = -4, n = 4;
      PRKWPW(w, &s, &base, &level, &n, "OUTFILE RECORDS TABLE   NOTABLE ", 32, positions);
      /* The array is not preset, so the parser must write all 12 entries. TABLE at token 2 has no
         value and keeps zeros for its range, while OUTFILE at 3 has F at 5. */
      const int32_t expected[] = {3, 5, 5, 0, 0, 0, 2, 0, 0, 0, 0, 0};
      ctest_check(ints_are(positions, expected, 12) && messages_are(NULL, 0),
                  "PRKWPW TABLE OUTFILE = F: TABLE takes no value, OUTFILE gets F");
      break;
    }
    case 12: {
      int32_t n = 2, stop = -1, base = 4700, level = 3, stray = 0;
      /* STOP has 0 in ALLOWED, which makes it end the parse; STOP then returns its number in the
         keyword list, 2. */
      int32_t allowed[2] = {1, 0}, counts[2] = {0, 0}, number_allowed[2] = {1, 1};
      int32_t all_allowed[2] = {0, 0}, value_counts[2] = {0, 0}, default_counts[2] = {0, 0};
      int32_t offsets[2] = {0, 0}, flags[1] = {0};
      double numbers[2] = {0, 0};
      PRSBOP(w, &s, &n, &stop, &base, &level, &stray, "KEY     STOP    ", 16, allowed, counts,
             number_allowed, numbers, all_allowed, value_counts, default_counts, offsets, offsets,
             offsets, offsets, "        ", 8, flags);
      ctest_check(numbers[0] == -2, "PRSBOP KEY = - 2 stores -2");
      ctest_check(stop == 2 && counts[0] == 1 && counts[1] == 1,
                  "  and STOP, not allowed, ends the parse with its count raised");
      ctest_check(messages_are(NULL, 0), "  nothing reported");
      break;
    }
    case 13: {
      int32_t n_options = 1, n_statistics = 1;
      STATOP("NOLABELS", 8, &n_options, "MEAN    ", 8, &n_statistics, w);
      const int32_t reported[] = {2902, 2902, 2903};
      ctest_check(messages_are(reported, 3),
                  "STATOP: STATISTICS 31 and 2.5 give 2902, OPTIONS ALL 2903");
      break;
    }
    case 14: {
      int32_t keyword = -1, result = -1;
      count = 0;
      keyword_or_list(w, s, "TABLES  MISSING ", 2, &keyword, &result);
      /* Result 3 means a keyword was settled but no variables were stored, whether it was written
         out or taken by default. The list itself is left for the caller to parse. */
      ctest_check(result == 3 && keyword == 1 && count == 0,
                  "PRKYVR: a variable TABLE followed by = is the keyword TABLES");
      keyword_or_list(w, s, "TABLES  MISSING ", 2, &keyword, &result);
      ctest_check(result == 3 && keyword == 1 && count == 0,
                  "  and X after it a bare list of the default keyword");
      ctest_check(messages_are(NULL, 0), "  nothing reported");
      break;
    }
    case 15: {
      int32_t keyword = -1, result = -1;
      count = 0;
      keyword_or_list(w, s, "TABLES  MISSING ", 2, &keyword, &result);
      const int32_t expected[] = {5, 6, 7};
      ctest_check(result == 4 && keyword == 1 && count == 3 && ints_are(variables, expected, 3),
                  "PRKYVR TABLE X Y: result 4 with TABLE, X, Y appended");
      ctest_check(messages_are(NULL, 0), "  and no note: TABLE is no exact keyword");
      break;
    }
    case 16: {
      /* The note 731 the routine reports itself must not drop the list. */
      int32_t keyword = -1, result = -1;
      count = 1;
      variables[0] = 99;
      keyword_or_list(w, s, "TABLE   MISSING ", 2, &keyword, &result);
      const int32_t expected[] = {99, 5, 6, 7}, reported[] = {731};
      /* Result 4 means variables were appended. The 99 placed beforehand must survive in front of
         them. */
      ctest_check(result == 4 && count == 4 && ints_are(variables, expected, 4),
                  "PRKYVR / TABLE X Y with the keyword TABLE: the list is appended after note 731");
      ctest_check(messages_are(reported, 1), "  and note 731 is reported");
      break;
    }
    case 17: {
      int32_t keyword = -1, result = -1;
      keyword_or_list(w, s, "TABLES  MISSING ", 2, &keyword, &result);
      ctest_check(result == 0 && keyword == 0, "PRKYVR at two slashes and the end: result 0");
      break;
    }
    case 18: {
      /* Candidates X, Y, AA: Y TO AA runs over candidate positions. */
      int32_t candidates[] = {6, 7, 1}, ncand = 3, unused = 0, capacity = 8;
      count = 0;
      error = 0;
      PRVRL2(w, &s, &no, NULL, &none, candidates, &ncand, &unused, variables, &capacity, &count, &error);
      /* Results are positions in CANDIDATES, not dictionary numbers: Y is 2 and AA is 3. The order
         of candidates also decides direction, so this range is valid although the dictionary has Y
         at 7 and AA at 1. */
      const int32_t expected[] = {2, 3}, reported[] = {714};
      ctest_check(count == 2 && ints_are(variables, expected, 2) && error,
                  "PRVRL2 Y TO AA over the candidates X, Y, AA gives positions 2, 3");
      ctest_check(messages_are(reported, 1), "  and CC, no candidate, 714");
      break;
    }
    case 19: {
      int32_t candidates[] = {6, 7, 1}, ncand = 3, unused = 0, handle = 0, unit = 4, elsize = 4;
      error = 9;
      PRUVL2(w, &s, &no, NULL, &none, candidates, &ncand, &unused, &handle, &count, &error);
      const int32_t expected[] = {1, 2, 3};
      ctest_check(handle > 0 && count == 3 && !error && ints_are(w + handle - 1, expected, 3),
                  "PRUVL2 ALL: every candidate position in a block of its own");
      if (handle > 0) FREMEM(&handle, &unit, &elsize, &count, w);
      break;
    }
    case 20: {
      /* STATISTICS: MEAN STDDEV MAX, ALL allowed, two by default;
       * MISSING: INCLUDE EXCLUDE, one value only (offset 5). */
      int32_t n = 2, stop = -1, base = 4700, level = 3, stray = 1;
      int32_t allowed[2] = {1, 1}, counts[2] = {0, 0}, number_allowed[2] = {0, 0};
      int32_t all_allowed[2] = {1, 0}, value_counts[2] = {3, 2}, default_counts[2] = {2, 0};
      int32_t no_value[2] = {0, 0}, bad_value[2] = {3, 3}, repeat[2] = {0, 0}, several[2] = {0, 5};
      /* Flags of all keywords lie end to end, 3 for STATISTICS and then 2 for MISSING. The 7s show
         that the parser writes zeros too, as for EXCLUDE. */
      int32_t flags[5] = {7, 7, 7, 7, 7};
      double numbers[2] = {0, 0};
      /* Keywords are cut to 8 characters, so STATISTICS appears as STATISTI and runs straight into
         MISSING. */
      PRSBOP(w, &s, &n, &stop, &base, &level, &stray, "STATISTIMISSING ", 16, allowed, counts,
             number_allowed, numbers, all_allowed, value_counts, default_counts, no_value, bad_value,
             repeat, several, "MEAN    STDDEV  MAX     INCLUDE EXCLUDE ", 40, flags);
      const int32_t expected[] = {1, 1, 1, 1, 0}, reported[] = {4705};
      ctest_check(stop == 0 && counts[0] == 2 && counts[1] == 1 && ints_are(flags, expected, 5),
                  "PRSBOP: defaults, then ALL; INCLUDE set, a second MISSING value refused");
      ctest_check(numbers[0] == -DBL_MAX && messages_are(reported, 1),
                  "  no number is system-missing; base + 5 for the second value");
      break;
    }
    case 21: {
      int32_t n = 1, stop = -1, base = 4700, level = 3, stray = 1;
      int32_t allowed[1] = {1}, counts[1] = {0}, number_allowed[1] = {1}, all_allowed[1] = {0};
      int32_t zero[1] = {0}, bad_value[1] = {3}, flags[1] = {0};
      double numbers[1] = {0};
      PRSBOP(w, &s, &n, &stop, &base, &level, &stray, "KEY     ", 8, allowed, counts, number_allowed,
             numbers, all_allowed, zero, zero, zero, bad_value, zero, zero, "        ", 8, flags);
      /* The message is the base plus the keyword's offset for a bad value, 4700 + 3. The number
         stays system-missing. */
      const int32_t reported[] = {4703};
      ctest_check(stop == 0 && numbers[0] == -DBL_MAX && messages_are(reported, 1),
                  "PRSBOP KEY = + X: the sign before a name is a bad value");
      break;
    }
    case 22: {
      int32_t positions[6], base = 4700, level = 3, n = 2;
      PRKWLT(w, &s, &base, &level, &n, "TABLE   MISSING ", 16, positions);
      /* An empty range has its first token after its last: MISSING is token 2 with its parentheses
         at 3 and 4, giving 4, 3. A test for zero alone would not recognise it. */
      const int32_t expected[] = {8, 9, 9, 2, 4, 3};
      ctest_check(ints_are(positions, expected, 6) && messages_are(NULL, 0),
                  "PRKWLT: ( ) is an empty range, a keyword given twice keeps its later positions");
      break;
    }
    case 23: {
      variable_list(w, s, 1, 8);
      /* The dictionary is now the matrix one, where V1 and V2 are 3 and 4. Note 727 is reported
         without raising the error flag, so messages alone do not mean failure. */
      const int32_t expected[] = {3, 4}, reported[] = {727};
      ctest_check(count == 2 && ints_are(variables, expected, 2) && !error,
                  "PRVRLT ALL on a matrix file in mode 1 starts after VARNAME_");
      ctest_check(messages_are(reported, 1), "  with note 727");
      break;
    }
    case 24: {
      variable_list(w, s, 3, 8);
      const int32_t expected[] = {1, 2, 3, 4};
      ctest_check(count == 4 && ints_are(variables, expected, 4) && !error && messages_are(NULL, 0),
                  "PRVRLT ALL on a matrix file in mode 3 lists all");
      break;
    }
    /* Reached when the job issues more commands than there are cases, so the surplus counts as a
       failed check. */
    default:
      ctest_check(0, "no more cases");
  }
  /* Every case leaves the switch by break, so the stream is deleted once per call; a return inside
     a case would skip this and the report that the case is done. */
  SSDELS(w, &s);
  ctest_case_done(case_number);
}
