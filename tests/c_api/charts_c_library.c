/* A procedure library written in C against the installed headers: its
 * routine GRAPH runs one case of the output checks per call, in the order of
 * the job in charts_c_test.c (page width 80, 80, 132, then 80): table
 * panels, statistics output, the footnote of a correlation matrix at width
 * 132, a chart file, an abandoned chart, character plots and scales, and a
 * SYLK file. It reads back only the files it made itself. */
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "charts_c_test.h"
#include "zevo/casepass.h"
#include "zevo/charts.h"
#include "zevo/files.h"
#include "zevo/panels.h"
#include "zevo/parsing.h"
#include "zevo/session.h"

/* Each call of GRAPH advances a counter and runs the next case, so the cases share one session:
   chart object numbers go on rising, and listing, message numbers and charts wait in the front end
   until a case takes them. A case typically empties the listing, calls engine routines with their
   arguments by address, takes the listing again and compares it, or reads a written file back.
   Results go to ctest_check, and GRAPH reports the case number once the case has returned. */
ZEVO_API const zevo_engine_version GRA_VERSION = {60002, 60001, 1, "charts C test"};

/* The system-missing value, used both as input and as the result expected where nothing can be
   computed. */
static const double sysmis = -DBL_MAX;
/* Flags are passed by address as single bytes, so the two constants need storage of their own. */
static uint8_t no = 0, yes = 1;
static int case_number;

/* The listing since the last look: the console line in hand goes to the
 * front end first. */
static const char *take_listing(void) {
  /* The file name is padded with blanks to 8 characters. The flush is skipped when FINFO leaves no
     positive handle. */
  int32_t handle = 0;
  FINFO(&handle, "stdout  ");
  if (handle > 0) FCFLSH(&handle);
  return ctest_take_listing();
}

/* The search resumes one character after each match, so overlapping matches count: ";;" is found
   twice in ";;;". WHAT must not be empty. */
static int count_of(const char *text, const char *what) {
  int n = 0;
  for (const char *p = strstr(text, what); p; p = strstr(p + 1, what)) ++n;
  return n;
}

static int line_count(const char *text) { return count_of(text, "\n"); }

/* Lines with text; the blank lines of carriage counts above 1 are left out. */
static int text_lines(const char *text) {
  /* Each line has to end in a newline, because the scan steps from one newline to the next. "a\n
     \nb\n" gives 2. */
  int n = 0;
  for (const char *l = text; *l;) {
    const char *e = strchr(l, '\n');
    for (const char *c = l; c < e; ++c)
      if (*c != ' ') {
        ++n;
        break;
      }
    l = e + 1;
  }
  return n;
}

/* Labels of 8 characters into words. */
static void words_of(int32_t *words, const char *text, size_t n) { memcpy(words, text, n); }

static void table_cases(void) {
  /* N says how many of the three values count; the others are fillers. */
  static const struct {
    double values[3];
    int32_t n, width, decimals;
  } formats[] = {
      {{12.5, 3.25, 0}, 2, 9, 6},
      {{-0.5, 0.0123, 1}, 3, 10, 7},
      {{0, 0, 0}, 1, 9, 7},
  };
  for (size_t k = 0; k < sizeof formats / sizeof formats[0]; ++k) {
    /* Starting at -1 makes an output that PUTFMT leaves untouched fail the comparison. */
    int32_t width = -1, decimals = -1;
    PUTFMT(formats[k].values, &formats[k].n, &width, &decimals);
    char what[64];
    /* The name carries the width and decimals received, so a failing check shows them. */
    snprintf(what, sizeof what, "PUTFMT case %zu: width %d decimals %d", k + 1, (int)width, (int)decimals);
    ctest_check(width == formats[k].width && decimals == formats[k].decimals, what);
  }
  take_listing();

  /* 3 x 20 at width 80: panels of 6 columns (row labels 5 wide, columns 12). */
  int32_t rows[6], columns[40], colwid[20], coldec[20];
  /* Stored column by column: row i of column j is at 3 * j + i. The value 1234.5 + i + j equals
     1234.5 only for i = j = 0, which is why it may be looked for exactly once below. */
  double matrix[60];
  words_of(rows, "ROW1    ROW2    ROW3    ", 24);
  for (int j = 0; j < 20; ++j) {
    char label[9];
    /* "C" and a number left-justified in 7 places make the 8 characters of a label; the ninth byte
       holds the terminator and is not copied into the words. */
    snprintf(label, sizeof label, "C%-7d", j + 1);
    memcpy(columns + 2 * j, label, 8);
    for (int i = 0; i < 3; ++i) matrix[3 * j + i] = 1234.5 + i + j;
  }
  int32_t title_len = 6, two = 2, zero = 0, nrows = 3, ncols = 20;
  PUTTAB(&yes, "PANELS", 6, &title_len, &yes, rows, &two, &zero, &yes, columns, &two, &no, &no, colwid,
         coldec, matrix, &nrows, &ncols, &no);
  const char *t = take_listing();
  ctest_check(count_of(t, "PANELS") == 1, "3 x 20: the title once");
  /* Of 80 columns the labels take 5, and 75 / 12 leaves room for 6 columns, so 20 columns fall
     into panels of 6, 6, 6 and 2. */
  ctest_check(count_of(t, "ROW1") == 4 && count_of(t, "ROW3") == 4, "3 x 20: four panels, each with the row labels");
  /* The blank after C1 keeps C10 to C19 from matching. C20 needs none, as no other label begins
     with it. */
  ctest_check(count_of(t, " C1 ") == 1 && count_of(t, " C7 ") == 1 && count_of(t, " C20") == 1,
              "3 x 20: each column label in its panel");
  ctest_check(colwid[0] == 12 && coldec[0] == 4, "3 x 20: columns 12 wide with 4 decimals");
  ctest_check(count_of(t, "1234.5000") == 1, "3 x 20: the first value with its decimals");

  /* An overwide column beside row labels 70 wide sits alone, one page wide. */
  double wide[2] = {123456789.5, 7};
  int32_t rlw = 70, one = 1;
  ncols = 2;
  nrows = 1;
  PUTTAB(&no, "", 0, &zero, &yes, rows, &two, &rlw, &no, columns, &two, &no, &no, colwid, coldec, wide, &nrows,
         &ncols, &no);
  t = take_listing();
  /* 80 less 70 for the row labels leaves 10 for data. Two columns of 10 cannot share a panel, so
     ROW1 has to be printed twice. */
  ctest_check(colwid[0] == 10 && colwid[1] == 10, "overwide columns narrowed to the page width less the labels");
  ctest_check(line_count(t) >= 2 && count_of(t, "ROW1") == 2, "overwide columns each in a panel of their own");

  /* A column of nothing but missing values: width 1 + 3, the missing mark. */
  double missing[2] = {sysmis, sysmis};
  /* Two rows by one column, so the missing mark is expected twice. */
  nrows = 2;
  PUTTAB(&no, "", 0, &zero, &no, rows, &two, &zero, &no, columns, &two, &no, &no, colwid, coldec, missing, &nrows,
         &one, &no);
  t = take_listing();
  ctest_check(colwid[0] == 4 && coldec[0] == 0, "an all-missing column is 1 + 3 wide");
  ctest_check(count_of(t, "   .") == 2 || count_of(t, "  .") == 2, "  and shows the missing mark in each cell");

  double l1 = 0.05, l2 = 0.01;
  int32_t tails = 2, cc = 1;
  CORMSG(&yes, &tails, &cc, &l1, &l2, &no);
  t = take_listing();
  ctest_check(line_count(t) == 2 && strstr(t, "* - Signif. LE .05     ** - Signif. LE .01     (2-tailed)\n"),
              "CORMSG at width 80: the levels, then the note on a line of its own");
}

static void statistics_cases(int32_t *w) {
  take_listing();
  int32_t dfreg = 2;
  /* The residual degrees of freedom are a fraction on purpose: they are shown rounded as 18, but
     the mean square must use 17.6, since 35.2 / 18 would give about 1.96 and not 2. */
  double dfres = 17.6, ssreg = 10, ssres = 35.2;
  PUTSSQ(&dfreg, &dfres, &ssreg, &ssres);
  const char *t = take_listing();
  ctest_check(strstr(t, "Analysis of Variance:") != NULL, "PUTSSQ: its title");
  ctest_check(strstr(t, "Residuals") && strstr(t, " 18 ") && strstr(t, "2.0000000\n"),
              "PUTSSQ: DF 18 shown, mean square 35.2 / 17.6 = 2");

  /* With a count of 0 the order array names no variable in the equation, which leaves the constant
     as the only row. */
  int32_t order[1] = {1}, none = 0, status = -1;
  double b = 3, se = 0, beta = 1, bconst = 1.5, seconst = 0.5, df = 10;
  PUTVIE("X       ", &b, &se, &beta, order, &none, &yes, &bconst, &seconst, &df, (double *)w, w, &status);
  t = take_listing();
  ctest_check(status == 0 && count_of(t, "CONSTANT") == 1 && strstr(t, "Variables in the Equation:"),
              "PUTVIE with only the constant: one CONSTANT row");
  double table[5];
  int32_t nrows = 1, one = 1;
  PUTVFT(&b, &se, &beta, order, &one, &no, &bconst, &seconst, &df, table, &nrows);
  /* T would be 3 / 0 here. The coefficient and its standard error still come through as they are
     in the first two places. */
  ctest_check(table[0] == 3 && table[1] == 0 && table[3] == sysmis && table[4] == sysmis,
              "a zero standard error leaves T and SIG T missing");

  int32_t len = 4, maxdec = 4;
  double v = 2.5;
  PUT2SR("X = ", 4, &len, &yes, &v, "", 0, &none, &no, &v);
  PUT2SD("X = ", 4, &len, &yes, &v, &maxdec, "", 0, &none, &no, &v, &maxdec);
  t = take_listing();
  ctest_check(strcmp(t, "X = 2.5\nX = 2.5000\n") == 0, "PUT2SR 2.5 where PUT2SD with 4 decimals gives 2.5000");

  char field[20], line[40];
  /* PUTEEC writes into this field at POS, so it starts out blank. */
  memset(line, ' ', sizeof line);
  int32_t width = 10, decimals = 4, limit = 40, pos = 1;
  double ten = 10, fifteen = 0.15, zero = 0;
  PUTEEC(&ten, field, 20, &width, &decimals, &zero, &yes, line, 40, &limit, &pos);
  /* POS counts from 1 and ends just after the text: seven characters take it from 1 to 8. */
  ctest_check(pos == 8 && memcmp(line, "10.0000", 7) == 0, "PUTEEC keeps 10.0000");
  decimals = 7;
  pos = 1;
  PUTEEC(&fifteen, field, 20, &width, &decimals, &zero, &yes, line, 40, &limit, &pos);
  /* Three characters take POS from 1 to 4. Comparing 8 bytes also shows that the rest of the
     earlier 10.0000 was blanked. */
  ctest_check(pos == 4 && memcmp(line, ".15     ", 8) == 0, "PUTEEC trims 0.15 to .15");

  uint8_t undefined = 1;
  PUTFTS(&ssreg, &ssres, &dfreg, &dfres, &undefined);
  t = take_listing();
  ctest_check(strstr(t, "F is undefined\n") != NULL, "PUTFTS undefined: F is undefined");
}

static void wide_page_case(void) {
  take_listing();
  double l1 = 0.05, l2 = 0.01;
  int32_t tails = 2, cc = 1;
  /* The same arguments as the call in table_cases, which takes two lines. Only the page width
     differs, so this case depends on the job having set 132 before the third call. */
  CORMSG(&yes, &tails, &cc, &l1, &l2, &no);
  const char *t = take_listing();
  ctest_check(line_count(t) == 1 && strstr(t, "(2-tailed)          \" . \" is printed if a coefficient cannot be computed"),
              "CORMSG at width 132: one line");
}

/* Writes the low byte first on any machine and moves the caller's pointer on by 4; 520 becomes the
   bytes 8, 2, 0, 0. The unsigned copy keeps the shifts well defined for negative values. */
static void put32(unsigned char **p, int32_t v) {
  uint32_t u = (uint32_t)v;
  for (int i = 0; i < 4; ++i) *(*p)++ = (unsigned char)(u >> (8 * i));
}

/* Twelve bytes: element code, object number and payload length. The caller must add exactly LEN
   bytes of payload, or every later element is out of place. */
static void put_header(unsigned char **p, int32_t code, int32_t id, int32_t len) {
  put32(p, code);
  put32(p, id);
  put32(p, len);
}

/* Gives -1 when the file cannot be opened. A file longer than SIZE is cut there, so a buffer
   larger than the expected length is needed to notice surplus bytes. */
static long read_file(const char *name, unsigned char *buf, size_t size) {
  FILE *f = fopen(name, "rb");
  if (!f) return -1;
  long n = (long)fread(buf, 1, size, f);
  fclose(f);
  return n;
}

static void chart_case(int32_t *w) {
  take_listing();
  int count = 0;
  /* Takes any chart still waiting, so that the count after XYENDF speaks of this case alone. */
  ctest_take_chart(&count);
  int32_t five = 5, id = 0, a = 7, b = 8, kind = 1, len = 16, zero = 0;
  uint8_t ok = 0;
  XYBEG(w, &five, &ok);
  XYIDNW(&id, &a, &b, &kind, w);
  XYFLOM(&id, "SCATTERPLOT OF X", 16, &len, w);
  int32_t state = XYENDC(&id, w);
  XYPROM(&id, &zero, &zero, w);
  XYENDF(w);
  ctest_check(ok == 1 && id == 1 && state == 1, "XYBEG, XYIDNW and XYENDC: object 1 in good state");
  const char *name = ctest_take_chart(&count);
  ctest_check(count == 1 && name[0] == '/', "IPCT_CHART once, with the chart file's full name");
  const char *t = take_listing();
  /* The title went in as capitals and comes back in mixed case, with the object number in front. */
  ctest_check(strcmp(t, "Hi-Res Chart  # 1:Scatterplot of x\n") == 0, "XYPROM lists the chart's title line");

  /* The total adds up as 16 for the file head, 12 for element 10, 20 for 520, four times 16 for
     450, 420, 20 and 340, 31 for 130, 12 for 190 and 16 for 220: 171. */
  unsigned char expected[171], *p = expected;
  /* Four integers open the file. The readers further down therefore start looking for elements at
     offset 16. */
  put32(&p, 30000), put32(&p, 3), put32(&p, 2), put32(&p, 0);
  put_header(&p, 10, 1, 0);
  put_header(&p, 520, 1, 8);
  memcpy(p, &sysmis, 8), p += 8;
  put_header(&p, 450, 1, 4), put32(&p, 7);
  put_header(&p, 420, 1, 4), put32(&p, 8);
  put_header(&p, 20, 1, 4), put32(&p, 1);
  put_header(&p, 340, 1, 4), put32(&p, 0);
  put_header(&p, 130, 1, 19);
  /* The text has 18 characters; the nineteenth byte is the terminator, which belongs to the
     payload. */
  memcpy(p, "1:Scatterplot of x", 19), p += 19;
  put_header(&p, 190, 1, 0);
  put_header(&p, 220, 0, 4), put32(&p, 1);
  /* Well above 171 bytes, so a file that is too long shows up as a wrong count. */
  unsigned char got[512];
  long n = read_file(name, got, sizeof got);
  ctest_check(p - expected == 171 && n == 171 && memcmp(got, expected, 171) == 0,
              "the chart file holds its 171 bytes");
  remove(name);
}

static void abandoned_chart_case(int32_t *w) {
  int count = 0;
  ctest_take_chart(&count);
  int32_t numbers[8];
  /* Drops the numbers of earlier messages, so that the count below covers this chart only. */
  ctest_take_messages(numbers, 8);
  int32_t five = 5, id = 0, a = 0, b = 0, kind = 1, code = 999;
  uint8_t ok = 0;
  double big = INFINITY, x = 1;
  XYBEG(w, &five, &ok);
  XYIDNW(&id, &a, &b, &kind, w);
  /* The infinite value is given twice so that a report for each bad value would show as two
     messages; only one is expected. */
  XYBORI(&id, &big, &code);
  XYBORI(&id, &big, &code);
  XYSCAT(&id, &a, &x, &x);
  XYENDC(&id, w);
  XYENDF(w);
  ctest_take_chart(&count);
  const int n = ctest_take_messages(numbers, 8);
  /* The abandoned chart still uses up object number 2, which is why the title of the later PLOT
     chart begins with 3. */
  ctest_check(ok == 1 && id == 2 && count == 0, "+infinity abandons the chart: no chart sent");
  ctest_check(n == 1 && numbers[0] == 19192, "  and 19192 is reported once, at XYENDF");
  take_listing();
}

static void plot_cases(int32_t *w) {
  double lo = 0, hi = 7, low = -1, step = -1, high = -1;
  double nice[11] = {1, 1.2, 1.6, 2, 2.5, 3, 4, 5, 6, 8, 10};
  int32_t eight = 8, five = 5, eleven = 11, err = -1;
  GENSCL(&lo, &hi, &eight, nice, &eleven, &low, &step, &high, &err);
  ctest_check(err == 0 && low == 0 && step == 1 && high == 7, "GENSCL [0, 7] N 8: 0, 1, 7");
  /* A range of no width, which GENSCL has to widen before it can lay a scale over it. */
  lo = hi = 3;
  GENSCL(&lo, &hi, &five, nice, &eleven, &low, &step, &high, &err);
  ctest_check(err == 0 && low <= 1.5 && high >= 4.5, "GENSCL [3, 3] N 5 widens to at least [1.5, 4.5]");
  lo = 0;
  hi = INFINITY;
  /* Set back to -1, because the calls before have filled them; otherwise untouched outputs could
     not be told from old results. */
  low = step = high = -1;
  GENSCL(&lo, &hi, &five, nice, &eleven, &low, &step, &high, &err);
  ctest_check(err == 1 && low == -1 && step == -1, "GENSCL on an infinite range: ERR 1, outputs unset");
  lo = NAN;
  hi = 1;
  GENSCL(&lo, &hi, &five, nice, &eleven, &low, &step, &high, &err);
  ctest_check(err == 1, "GENSCL on NaN: ERR 1");

  /* Direction 1 goes down to a multiple of the step and 2 goes up: with step 0.5, -1.25 gives -1.5
     or -1.0. A value already on a multiple, such as 2.0, stays. */
  static const struct {
    double step, x;
    int32_t dir;
    double bound;
  } bounds[] = {{0.5, -1.25, 1, -1.5}, {0.5, -1.25, 2, -1.0}, {0.5, 2.0, 2, 2.0}};
  for (size_t k = 0; k < 3; ++k) {
    double s = bounds[k].step, x = bounds[k].x, bound = 99;
    int32_t dir = bounds[k].dir;
    FBOUND(&s, &x, &dir, &err, &bound);
    ctest_check(err == 0 && bound == bounds[k].bound, "FBOUND table case");
  }

  /* 51 positions have 50 gaps between them, so the range of 100 gives a step of 100 / 50 = 2. */
  int32_t fifty_one = 51, div = 0;
  lo = 0;
  hi = 100;
  LCHSCL(&lo, &hi, &fifty_one, &low, &div, &step, &high, &yes, &yes);
  ctest_check(step == 2 && div == 8 && low == 0 && high == 100, "LCHSCL [0, 100] both fixed N 51: STEP 2, DIV 8");

  /* A plot of 4 points, one far off the axes. */
  double xa = 10, x0 = 0, y0 = 10, yb = 0, xstep = 0.5, ystep = 1;
  int32_t xdiv = 5, ydiv = 5, ncols = 60, nrows = 11, code = 1;
  int32_t p = LCHNEW(w, &xa, &x0, &y0, &yb, &xdiv, &ydiv, &xstep, &ystep, &ncols, &nrows);
  ctest_check(p > 0, "LCHNEW gives a plot");
  /* The fifth point lies far outside both axes, so five points go in and only four stars may show
     in the printed plot. */
  const double xs[5] = {1, 2, 3, 4, 1e9}, ys[5] = {2, 4, 6, 8, -1e9};
  for (int k = 0; k < 5; ++k) {
    double x = xs[k], y = ys[k];
    LCHPNT(w, &p, &code, &x, &y, "*", 1, "+", 1);
  }
  take_listing();
  int32_t tlen = 10, nt = 1, xlen = 1, ylen = 1;
  LCHPRT(w, &p, "PLOT TITLE", 10, &tlen, &nt, "X", 1, &xlen, "Y", 1, &ylen);
  const char *t = take_listing();
  ctest_check(count_of(t, "*") == 4 && count_of(t, "PLOT TITLE") == 1, "LCHPRT: the four points inside, the title");
  int too_long = 0;
  for (const char *l = t; *l;) {
    const char *e = strchr(l, '\n');
    /* The difference leaves the newline out, so a line of exactly 80 characters passes. */
    if (e - l > 80) too_long = 1;
    l = e + 1;
  }
  ctest_check(!too_long, "  no line passes the page width");
  LCHDEL(w, &p);
  ctest_check(p == 0, "LCHDEL: the handle becomes 0");
}

/* Returns 0 at the end of the file. The newline is cut off, and a last line without one stays
   whole because strcspn then stops at the terminator. A record that does not fit in SIZE would
   come back in pieces. */
static int next_record(FILE *f, char *line, size_t size) {
  if (!fgets(line, (int)size, f)) return 0;
  line[strcspn(line, "\n")] = '\0';
  return 1;
}

static void sylk_cases(int32_t *w) {
  take_listing();
  int32_t file = 0, row = 2, col = 1, n = 2, v = 5, tlen = 5, len = 3;
  TSMSOF(&file, w);
  ctest_check(file > 0, "TSMSOF opens the SYLK file");
  double half = 0.5;
  /* The same cell is written twice, first as a value and then flagged as missing. Row 2 and column
     1 appear in the file as Y2 and X1. */
  TSMSEV(&half, &no, &row, &col, &file);
  TSMSEV(&half, &yes, &row, &col, &file);
  TSMSES("A;B", 3, &len, &row, &col, &file);
  int32_t three = 3, nlen = 3, l1len = 2, l2len = 2;
  TSMSSH(&three, "SER", 3, &nlen, "L1", 2, &l1len, "L2", 2, &l2len, &yes, &no, &file);
  /* Records longer than their line: 80 semicolons doubled, 300 characters. */
  char semis[80], wide[300];
  memset(semis, ';', sizeof semis);
  memset(wide, 'x', sizeof wide);
  int32_t eighty = 80, three_hundred = 300;
  /* Doubling turns the 80 semicolons into 160 characters, twice what the line holds. */
  TSMSES(semis, 80, &eighty, &row, &col, &file);
  TSMSWB(&file, wide, 300, &three_hundred);
  TSMSLC(&file, &n, "TITLE", 5, &tlen, &no, &no, &no, &v);
  TSMSCF(&file, &yes);
  const char *t = take_listing();
  ctest_check(text_lines(t) == 2 && strstr(t, "Graphics data and commands were written to\n"),
              "TSMSCF with a valid file lists two lines");
  FILE *f = fopen("ZEVO.SLK", "r");
  ctest_check(f != NULL, "the SYLK file is ZEVO.SLK");
  if (f) {
    /* The longest record expected has 256 characters, so 400 lets each one be read in a single
       call. */
    char line[400], records[100][400];
    int k = 0;
    while (k < 100 && next_record(f, line, sizeof line)) {
      snprintf(records[k], sizeof records[k], "%s", line);
      ++k;
    }
    fclose(f);
    ctest_check(k >= 6 && strcmp(records[0], "ID;PMC") == 0, "ID;PMC first");
    ctest_check(strcmp(records[1], "C;X1;Y2;K0.500000") == 0, "TSMSEV 0.5: K0.500000");
    ctest_check(strcmp(records[2], "* C;X1;Y2;K*") == 0, "TSMSEV missing: * and K*");
    /* A semicolon separates fields in SYLK, so one inside a text has to be doubled. */
    ctest_check(strcmp(records[3], "C;X1;Y2;K\"A;;B\"") == 0, "TSMSES A;B: A;;B");
    /* The third series lands in columns 5 and 6, which fits two columns to a series. Its heading
       cell sits in row 1, with the semicolons doubled there too. */
    ctest_check(strcmp(records[4], "C;X5;Y1;K\"MC;;M9;;TA;;NSER\"") == 0 &&
                    strcmp(records[5], "C;X5;Y2;K\"SER.L1\"") == 0 && strcmp(records[6], "C;X6;Y2;K\"SER.L2\"") == 0,
                "TSMSSH for series 3 writes columns 5 and 6");
    char cut[300];
    /* The prefix up to the quote has 10 characters, which leaves 70 semicolons in a line of 80.
       The cut also takes away the closing quote. */
    snprintf(cut, sizeof cut, "C;X1;Y2;K\"%.70s", ";;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;");
    ctest_check(strcmp(records[7], cut) == 0, "a text cell past its 80-character line is cut there");
    ctest_check(strlen(records[8]) == 256 && strspn(records[8], "x") == 256, "a 300-character record is cut at 256");
    /* These are counted back from the last record, so the number of records in between does not
       matter. The test on k keeps k - 5 from going below 0. */
    ctest_check(k >= 6 && strcmp(records[k - 5], "GZ;I1") == 0 && strcmp(records[k - 4], "GZ;I2") == 0 &&
                    strcmp(records[k - 3], "GE;M0;F0011000") == 0 && strcmp(records[k - 2], "GN;W1;F11") == 0 &&
                    strcmp(records[k - 1], "E") == 0,
                "TSMSLC N 2: GZ;I1 and GZ;I2 before the last two records, then E");
  }
  /* A second file is opened only to be closed with the flag for not valid, which adds a line of
     warning to the listing. */
  TSMSOF(&file, w);
  TSMSCF(&file, &no);
  t = take_listing();
  ctest_check(text_lines(t) == 3 && strstr(t, "The SYLK file which was created is not valid. It should not be used.\n"),
              "TSMSCF with a file that is not valid lists three lines");
  /* A handle of 0 stands for no file. */
  file = 0;
  TSMSCF(&file, &yes);
  ctest_check(line_count(take_listing()) == 0, "TSMSCF without a file lists nothing");
}

/* The reverse of put32: the bytes 48, 117, 0, 0 give 30000. Shifting unsigned values lets the top
   byte be 128 or more without overflowing a signed integer. */
static int32_t get32(const unsigned char *p) {
  return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

/* The chart file of the stand-in PLOT over (1, 2) (2, 4) (3, 6) (4, 8): the
 * third chart object of the session. */
static void plot_chart_case(void) {
  int count = 0;
  /* Nothing is drawn here. The chart must already have been sent by PLOT between the seventh and
     eighth calls of GRAPH, so the job's order matters. */
  const char *name = ctest_take_chart(&count);
  ctest_check(count == 1, "PLOT sent one chart");
  unsigned char file[4096];
  long n = read_file(name, file, sizeof file);
  static const int32_t codes[] = {10, 520, 450, 420, 20, 340, 130, 60, 180, 180, 180, 180, 190, 220};
  /* Needing more than 16 bytes also rules out the -1 of a file that could not be read. */
  int k = 0, ok = n > 16 && get32(file) == 30000;
  for (long at = 16; ok && at + 12 <= n; ++k) {
    const int32_t code = get32(file + at), len = get32(file + at + 8);
    const unsigned char *payload = file + at + 12;
    /* An element beyond the table fails here; a file that stops too early is caught by the final
       test that k is 14. */
    if (k >= (int)(sizeof codes / sizeof codes[0]) || code != codes[k]) ok = 0;
    if (code == 130 && (len != 19 || memcmp(payload, "3:Plot of y with x", 19) != 0)) ok = 0;
    if (code == 60 && get32(payload) != 4) ok = 0;
    if (code == 180) {
      double x, y;
      /* The two reals follow a 4-byte integer and so may not be aligned for a double, hence the
         copies. All values are small whole numbers, so y can be compared with 2 * x exactly. */
      memcpy(&x, payload + 4, 8);
      memcpy(&y, payload + 12, 8);
      if (y != 2 * x) ok = 0;
    }
    if (code == 220 && get32(payload) != 1) ok = 0;
    /* On to the next header: after element 10 at offset 16, with no payload, comes offset 28. */
    at += 12 + len;
  }
  ctest_check(ok && k == 14, "PLOT's chart file: 10, 520, 450, 420, 20, 340, 130, 60 (4), four 180, 190, 220 (1)");
  remove(name);
}

/* XYIDN2 flags its object with 1 in element 340; reals strictly inside the
 * band of tiny values are written as 0, others as they are. */
static void flagged_chart_case(int32_t *w) {
  int count = 0;
  ctest_take_chart(&count);
  int32_t five = 5, id = 0, a = 7, b = 8, kind = 1, one = 1, len = 4;
  uint8_t ok = 0;
  /* 1e-300 is an ordinary double far above DBL_MIN, so a zero in the file comes from the engine's
     own band and not from underflow. */
  static const double values[] = {1e-300, -1e-300, 0.5, -DBL_MIN};
  static const double written[] = {0, 0, 0.5, 0};
  XYBEG(w, &five, &ok);
  /* Differs from chart_case in this call, where XYIDNW leaves element 340 at 0. */
  XYIDN2(&id, &a, &b, &kind, w);
  for (int k = 0; k < 4; ++k) {
    double v = values[k];
    XYLBXN(&id, &one, &v);
  }
  XYFLOM(&id, "TINY", 4, &len, w);
  XYENDC(&id, w);
  XYENDF(w);
  const char *name = ctest_take_chart(&count);
  unsigned char file[4096];
  /* Without exactly one chart the length is -1 and the loop is skipped; the flag of -1 and the
     count of 0 then fail both checks. */
  long n = count == 1 ? read_file(name, file, sizeof file) : -1;
  int flag = -1, reals = 0, reals_ok = 1;
  for (long at = 16; at + 12 <= n;) {
    const int32_t code = get32(file + at), plen = get32(file + at + 8);
    if (code == 340) flag = get32(file + at + 12);
    if (code == 140 && reals < 4) {
      double v;
      /* The real stands behind the 12-byte header and a 4-byte integer, hence offset 16. */
      memcpy(&v, file + at + 16, 8);
      /* Compared byte by byte, because -0 equals 0 as a number but must not be written for
         -1e-300. */
      if (memcmp(&v, &written[reals], 8) != 0) reals_ok = 0;
      ++reals;
    }
    at += 12 + plen;
  }
  ctest_check(flag == 1, "XYIDN2: element 340 holds 1");
  ctest_check(reals == 4 && reals_ok, "tiny reals are written as +0, 0.5 as it is");
  if (count == 1) remove(name);
  take_listing();
}

/* Chart texts over the dictionary X Y LONGNAME ABC FIVEL L S (A20), X with
 * the value label 1 "one". */
static void chart_text_cases(int32_t *w) {
  /* LABELS chooses "one" over the formatted 1.00, and without TRIM the value keeps the blanks of
     its 8 places. MAXLEN cuts the missing text: of 6 places "X: " takes 3, which leaves "mis". */
  static const struct {
    int32_t var, maxlen;
    double value;
    uint8_t labels, trim;
    const char *text;
  } values[] = {
      {3, 10, 1, 0, 1, ""},             /* 8 + 3 > 10 */
      {3, 11, 1, 0, 1, "LONGNAME: 1"},  /* one place left for the value */
      {1, 20, 1, 1, 1, "X: one"},
      {1, 20, 1, 0, 1, "X: 1.00"},
      {1, 20, 1, 0, 0, "X:     1.00"},
      {1, 20, -DBL_MAX, 0, 1, "X: missing"},
      {1, 6, -DBL_MAX, 0, 1, "X: mis"},
  };
  for (size_t k = 0; k < sizeof values / sizeof values[0]; ++k) {
    char text[64];
    /* The first case expects an empty text, so LEN starts at -1 to prove that XYVLBN sets it to 0. */
    int32_t var = values[k].var, maxlen = values[k].maxlen, len = -1;
    double v = values[k].value;
    uint8_t labels = values[k].labels, trim = values[k].trim;
    XYVLBN(&var, &v, &maxlen, text, (int32_t)sizeof text, &len, &yes, w, &labels, &trim);
    char what[96];
    snprintf(what, sizeof what, "XYVLBN case %zu: \"%s\"", k + 1, values[k].text);
    ctest_check(len == (int32_t)strlen(values[k].text) && memcmp(text, values[k].text, (size_t)len) == 0, what);
  }

  /* A string of width 20: all of it with FULLSTR, 8 without; missing as text. */
  double s[3];
  /* A string of width 20 fills three places of 8 bytes. U to X lie beyond the width and must not
     appear, so the whole text ends in T. */
  memcpy(s, "ABCDEFGHIJKLMNOPQRSTUVWX", 24);
  static const struct {
    uint8_t full;
    const char *text;
  } strings[] = {{1, "S: ABCDEFGHIJKLMNOPQRST"}, {0, "S: ABCDEFGH"}};
  for (size_t k = 0; k < 2; ++k) {
    char text[64];
    int32_t var = 7, maxlen = 60, len = -1;
    uint8_t full = strings[k].full;
    XYVLBN(&var, s, &maxlen, text, (int32_t)sizeof text, &len, &full, w, &no, &yes);
    ctest_check(len == (int32_t)strlen(strings[k].text) && memcmp(text, strings[k].text, (size_t)len) == 0,
                strings[k].full ? "XYVLBN: a string of width 20 whole with FULLSTR" : "  and 8 bytes without");
  }
  {
    char text[64];
    int32_t var = 7, maxlen = 60, len = -1;
    double missing = sysmis;
    XYVLBN(&var, &missing, &maxlen, text, (int32_t)sizeof text, &len, &yes, w, &no, &yes);
    ctest_check(len == 10 && memcmp(text, "S: missing", 10) == 0, "XYVLBN: the system-missing value of a string");
    /* NaN equals nothing, not even the system-missing value, so a plain comparison would not
       recognise it as missing. */
    double nan_value = NAN;
    var = 1;
    XYVLLB(&var, &nan_value, &maxlen, text, (int32_t)sizeof text, &len, &yes, w);
    ctest_check(len == 7 && memcmp(text, "missing", 7) == 0, "XYVLLB: a value that does not compare is missing");
  }

  /* LONGNAME takes 8 of the 10 places. ABC would need 8 + 1 + 3 = 12 and is left out, while L ends
     exactly at 10. The second row also shows that FIVEL, which does not fit, does not stop L from
     being added. */
  static const struct {
    int32_t vars[3];
    const char *text;
  } names[] = {{{3, 4, 5}, "longname"}, {{3, 5, 6}, "longname l"}};
  for (size_t k = 0; k < 2; ++k) {
    char text[10];
    memset(text, ' ', sizeof text); /* XYWNAM writes into the caller's field */
    int32_t n = 3, maxlen = 10, pos = 1, len = -1, vars[3];
    memcpy(vars, names[k].vars, sizeof vars);
    XYWNAM(w, &n, vars, &maxlen, text, 10, &pos, &len);
    ctest_check(pos == 1 && len == (int32_t)strlen(names[k].text) && memcmp(text, names[k].text, (size_t)len) == 0,
                k == 0 ? "XYWNAM 8/3/5 in 10: the first name only" : "XYWNAM 8/5/1 in 10: the third at position 10");
  }

  {
    char text[20];
    memset(text, ' ', sizeof text);
    memcpy(text, "abc", 3);
    int32_t maxlen = 20, pos = 5, len = -1;
    XYWGTV(w, &maxlen, text, 20, &pos, &len, &yes);
    /* LEN is 3, the length of the text already in the field, although POS pointed to place 5. */
    ctest_check(len == 3 && memcmp(text, "abc ", 4) == 0, "XYWGTV without a weight: the field as it was");
  }

  char text1[255], text2[255];
  /* Filled with x so that the blanks found afterwards can only come from XYTMSG. */
  memset(text2, 'x', sizeof text2);
  int32_t zero = 0, len1 = -1, len2 = -1;
  XYTMSG(&no, &zero, &zero, &zero, &len1, text1, 255, &len2, text2, 255);
  int blank = 1;
  for (int k = 0; k < 255; ++k) blank &= text2[k] == ' ';
  ctest_check(len1 > 0 && memcmp(text1, "Model:", 6) == 0, "XYTMSG: the model line is always composed");
  ctest_check(len2 == 0 && blank, "XYTMSG with nothing to say: LEN2 0, TEXT2 blank");
  take_listing();
}

/* The split-file text of the first group: one split variable with a
 * labelled value, two with formatted values, and a system-missing value
 * beside a string of width 20 (three split places, one variable). */
static void split_text_case(int32_t *w, int which) {
  static const char *const texts[] = {"X: one", "X: 1.00; Y: 2.00", "ABC: missing; S: ABCDEFGHIJKLMNOPQRST"};
  /* XYSPHS is called between OBSERV and OBPEND, while the pass over the cases is under way. */
  OBINIT(w);
  OBPINI(w);
  OBSERV(w);
  char line[80];
  /* The filler makes any place that XYSPHS did not blank stand out. */
  memset(line, '#', sizeof line);
  int32_t linelen = 80, start = 1, end = -1;
  XYSPHS(w, &linelen, line, 80, &start, &end);
  OBPEND(w);
  char what[96];
  snprintf(what, sizeof what, "XYSPHS: \"%s\"", texts[which]);
  int blank = 1;
  /* END counts from 1, so as an index it is the first place after the text: "X: one" gives 6, and
     line[6] must be blank. */
  for (int k = end; k < 80; ++k) blank &= line[k] == ' ';
  ctest_check(end == (int32_t)strlen(texts[which]) && memcmp(line, texts[which], (size_t)end) == 0 && blank, what);
  take_listing();
}

/* The number is raised before the switch, so the first call runs case 1. Cases rely on what the
   job does between calls, such as the page width, PLOT before case 8 and the split files of 11 to
   13; moving one means changing the job as well. A call after the thirteenth fails a check. */
ZEVO_API void GRAPH(int32_t *w) {
  SSKIPC(NULL);
  switch (++case_number) {
    case 1: table_cases(); break;
    case 2: statistics_cases(w); break;
    case 3: wide_page_case(); break;
    case 4: chart_case(w); break;
    case 5: abandoned_chart_case(w); break;
    case 6: plot_cases(w); break;
    case 7: sylk_cases(w); break;
    case 8: plot_chart_case(); break;
    case 9: flagged_chart_case(w); break;
    case 10: chart_text_cases(w); break;
    case 11: split_text_case(w, 0); break;
    case 12: split_text_case(w, 1); break;
    case 13: split_text_case(w, 2); break;
    default: ctest_check(0, "no more cases"); break;
  }
  /* Reported after the case returns, so a session that ends in the middle of one leaves the
     earlier number standing. */
  ctest_case_done(case_number);
}
