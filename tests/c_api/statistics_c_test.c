/* The statistics and list routines from C against the installed headers
 * zevo/statistics.h and zevo/lists.h: the headers compile as C11, and the
 * cases procedure libraries rely on hold, from the guarded power's status
 * table and the percentile definitions to the list utilities' edges and the
 * table interpolation's flags. */
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "zevo/dictionary.h"
#include "zevo/lists.h"
#include "zevo/statistics.h"
#include "zevo/workspace.h"

#include "c_checks.h"

/* Compares bytes, which for int32_t amounts to comparing values, as the type has no padding. n
   must not be negative, since the cast to size_t would turn it into a huge length; n = 0 counts as
   equal. */
static int equal_ints(const int32_t *x, const int32_t *y, int n) {
  return memcmp(x, y, sizeof(int32_t) * (size_t)n) == 0;
}

/* Covers powers, weighted moments, correlations and residual statistics. Inputs are mostly small
   integers or binary fractions, so results can be compared with == and only the variance check
   goes through near. */
static void moment_cases(void) {
  /* Missing results are compared with m by ==, so this marker has to be an ordinary number; a NaN
     would fail those checks. */
  const double m = PCINMS();
  /* Each row pairs a result with its status. In the result column, -7 and -9 stand for the vundef
     and vover arguments set below, so changing either constant means changing the rows too. */
  struct {
    double base, power, result;
    int32_t status;
    const char *what;
  } powers[] = {
      {-2, 3, -8, -1, "YPOWER(-2, 3)"},
      {-2, 2.5, -7, 3, "YPOWER(-2, 2.5) undefined"},
      {0, 0, -7, 1, "YPOWER(0, 0) undefined"},
      {-3, 0, 1, -4, "YPOWER(-3, 0)"},
      {10, 400, -9, 5, "YPOWER(10, 400) overflows"},
      {10, -400, 0, 0, "YPOWER(10, -400) underflows"},
      {0, 2, 0, -3, "YPOWER(0, 2)"},
      {0, -1, -7, 2, "YPOWER(0, -1) undefined"},
      {-2, -0.5, -7, 4, "YPOWER(-2, -0.5) undefined"},
      {-2, -2, 0.25, -2, "YPOWER(-2, -2)"},
      {2, 10, 1024, 0, "YPOWER(2, 10) by pow"},
      {3, 5, 243, 0, "YPOWER(3, 5) by products"},
      /* Whole powers beyond 32 bits keep their parity. */
      {-1, 3000000001.0, -1, -1, "YPOWER(-1, 3000000001)"},
      {-1, 3000000000.0, 1, -1, "YPOWER(-1, 3000000000)"},
      {-1, -3000000001.0, -1, -2, "YPOWER(-1, -3000000001)"},
  };
  /* These two replacement values are chosen so that no row has them as a true power: -8, 243 or
     0.25 cannot be mistaken for them. */
  const double vundef = -7, vover = -9;
  for (size_t i = 0; i < sizeof powers / sizeof powers[0]; ++i) {
    /* Starting both outputs at 99, which no row expects, makes a call that leaves one unwritten
       fail its check. */
    double result = 99;
    int32_t status = 99;
    YPOWER(&powers[i].base, &powers[i].power, &result, &status, &vundef, &vover);
    check(result == powers[i].result && status == powers[i].status, powers[i].what);
  }

  /* With centre 2 the squared deviations are 1, 0 and 4, so the weights 1, 1, 2 give 1 + 0 + 8 =
     9, a sum not divided by the total weight. The weighted mean is (1 + 2 + 8) / 4 = 2.75. */
  const double x[] = {1, 2, 4}, w[] = {1, 1, 2};
  const int32_t zero = 0, one = 1, three = 3, two = 2, fuzz = 1;
  const double centre = 2, sumw3 = 3, sumw1 = 1, mean = 5;
  check(WVMOMT(&zero, x, w, &two, &centre) == 0, "WVMOMT with n = 0 is 0");
  check(WVMOMT(&three, x, w, &two, &centre) == 1 + 0 + 8, "WVMOMT weighted squares");
  /* The second x equals the centre, so order -1 would raise zero to a negative power; the whole
     moment is expected to be missing rather than infinite. */
  const int32_t minus_one = -1;
  check(WVMOMT(&three, x, w, &minus_one, &centre) == m, "WVMOMT: x = centre, negative order");
  check(WVMEAN(&one, x, w, &sumw1) == 1, "WVMEAN with n = 1 is x(1)");
  const double sumw4 = 4;
  check(WVMEAN(&three, x, w, &sumw4) == 11.0 / 4, "WVMEAN");
  int32_t status = 99;
  /* The single value 1 is far from the given mean 5, yet 0 is expected: with n = 1 the variance
     does not come from the data. Status -1 marks this as a result with a warning, unlike the
     positive codes below, which come with a missing value. */
  double v = WVVAR(&one, &fuzz, x, w, &sumw3, &mean, &status);
  check(v == 0 && status == -1, "WVVAR n = 1, sumw 3: 0 with status -1");
  /* Here the total weight 1 less the fuzz of 1 leaves a divisor of zero, so the n = 1 shortcut
     must not hide the missing result. */
  v = WVVAR(&one, &fuzz, x, w, &sumw1, &mean, &status);
  check(v == m && status == 2, "WVVAR n = 1, sumw 1: status 2");
  v = WVVAR(&zero, &fuzz, x, w, &sumw3, &mean, &status);
  check(v == m && status == 1, "WVVAR n = 0: status 1");
  const double mean3 = 11.0 / 4;
  v = WVVAR(&three, &fuzz, x, w, &sumw4, &mean3, &status);
  /* The squares about 2.75 are 3.0625 + 0.5625 + 2 * 1.5625 = 6.75. The divisor 3 is the total
     weight 4 less the fuzz 1, which gives 2.25. */
  check(status == 0 && near(v, WVMOMT(&three, x, w, &two, &mean3) / 3, 1e-15), "WVVAR");

  /* The expected r is cxy / (sqrt(vx) * sqrt(vy)), for instance 6 / (2 * 3) = 1. In the third row
     vx * vy would be 4e308, beyond the range of a double, so a single root of the product would
     give 0 instead of 0.5. Results slightly outside -1..1 are clamped, while 1.5 becomes missing. */
  struct {
    double vx, vy, cxy, r;
    const char *what;
  } correlations[] = {
      {4, 9, 6, 1, "CORREL(4, 9, 6)"},
      {0, 9, 1, m, "CORREL(0, 9, 1)"},
      {2e154, 2e154, 1e154, 0.5, "CORREL with separate square roots"},
      {1, 1, 1.5, m, "CORREL beyond 1.1 is missing, not an assertion"},
      {1, 1, -1.05, -1, "CORREL clamps below 1.1"},
      {4, 1, 1, 0.5, "CORREL(4, 1, 1)"},
  };
  for (size_t i = 0; i < sizeof correlations / sizeof correlations[0]; ++i) {
    check(CORREL(&correlations[i].vx, &correlations[i].vy, &correlations[i].cxy) ==
              correlations[i].r,
          correlations[i].what);
  }

  /* COVCOR */
  {
    /* The input variance is zero, which would be an error for a larger matrix. Expecting 1 with
       info 0 shows that n = 1 is settled before the matrix is examined. */
    double a[1] = {0}, b[1] = {7};
    int32_t info = 9;
    COVCOR(&one, a, &one, &one, b, &info);
    check(b[0] == 1 && info == 0, "COVCOR n = 1 writes 1 without reading a");
    /* Read by columns, this holds an upper triangle with variances 4, 0 and 9. The second variance
       is zero and info counts from 1, hence info 2. */
    double c[9] = {4, 0, 0, 2, 0, 0, 1, 3, 9}, d[9];
    for (int i = 0; i < 9; ++i) d[i] = -5;
    COVCOR(&three, c, &three, &three, d, &info);
    /* The fill value -5 cannot be a correlation, so comparing all nine cells also catches a
       routine that writes some columns before it meets the zero variance. */
    double none[9];
    for (int i = 0; i < 9; ++i) none[i] = -5;
    check(info == 2 && equal(d, none, 9), "COVCOR zero variance: info 2, nothing written");
    /* Input and output are the same array, so variances must not be overwritten while still
       needed. The correlations are 2 / (2 * 1) = 1, 3 / (2 * 3) = 0.5 and 1.5 / (1 * 3) = 0.5. The
       zeros below the diagonal are not read as covariances: the result is filled in symmetrically. */
    double e[9] = {4, 0, 0, 2, 1, 0, 3, 1.5, 9};
    COVCOR(&three, e, &three, &three, e, &info);
    const double expected[9] = {1, 1, 0.5, 1, 1, 0.5, 0.5, 0.5, 1};
    check(info == 0 && equal(e, expected, 9), "COVCOR in place");
  }

  /* DURWAT */
  {
    /* With intercept 0 and slope 1 the prediction is xm itself. The residuals 0, 1, -1, 1 have
       squares summing to 3, and their successive differences 1, -2, 2 have squares summing to 9,
       so dw is 3. */
    const double y[] = {1, 3, 2, 5}, xm[] = {1, 2, 3, 4}, b0 = 0, coef[] = {1};
    const int32_t four = 4;
    const uint8_t given = 0;
    double rss = 0, dw = 7;
    DURWAT(y, xm, &four, &one, &one, &b0, coef, &given, &rss, &dw, &status);
    check(status == 0 && dw == 0, "DURWAT n = 1: status 0, dw 0");
    /* Passing xm as the response too makes each residual zero, so the statistic would be 0 / 0;
       status 5 and dw 0 are expected instead. */
    DURWAT(xm, xm, &four, &four, &one, &b0, coef, &given, &rss, &dw, &status);
    check(status == 5 && dw == 0, "DURWAT zero residuals: status 5");
    DURWAT(y, xm, &four, &four, &one, &b0, coef, &given, &rss, &dw, &status);
    /* residuals 0, 1, -1, 1 */
    check(status == 0 && rss == 3 && dw == (1.0 + 4 + 4) / 3, "DURWAT");
    /* The previous call left 3 in dw. A fresh 7 shows that a rejected argument leaves the output
       alone, whereas the n = 1 and zero residual cases do write 0. */
    dw = 7;
    DURWAT(y, xm, &zero, &four, &one, &b0, coef, &given, &rss, &dw, &status);
    check(status == 1 && dw == 7, "DURWAT ldx 0: status 1, dw untouched");
  }

  /* A maximum below the minimum, as in (5, 3), counts as equal. In the last row 1.1 - 1 comes out
     slightly above 0.1 in double arithmetic, so a plain test of hi - lo <= tol would fail it. */
  struct {
    double lo, hi, tol;
    int32_t equal;
  } minmax[] = {{0, 0, 0, 1}, {5, 3, 0, 1}, {1, 1.1, 0.05, 0}, {1, 1.1, 0.1, 1}};
  for (size_t i = 0; i < sizeof minmax / sizeof minmax[0]; ++i) {
    check(QMNMXC(&minmax[i].lo, &minmax[i].hi, &minmax[i].tol) == minmax[i].equal, "QMNMXC");
  }
}

static void percentile_cases(void) {
  const double m = PCINMS();
  const double x[] = {1, 2, 3, 4}, w[] = {1, 1, 1, 1}, sumw = 4;
  const int32_t four = 4, one = 1;
  /* At 62.5 percent, method 1 looks for weight 2.5 of 4 and interpolates to 2.5. Method 4 works
     from n + 1: 90 percent of 5 is 4.5, past the fourth value, so the result is missing. The row
     with method 9 fixes the order of tests: percentage 100 is answered before the method is
     validated. */
  struct {
    double pct;
    int32_t method;
    double value;
    int32_t status;
    const char *what;
  } cases[] = {
      {50, 1, 2, 0, "PTILE 50 method 1"},     {50, 2, 2, 0, "PTILE 50 method 2"},
      {50, 3, 2, 0, "PTILE 50 method 3"},     {50, 4, 2.5, 0, "PTILE 50 method 4"},
      {50, 5, 2.5, 0, "PTILE 50 method 5"},   {100, 1, 4, -1, "PTILE 100 method 1"},
      {100, 4, 4, -1, "PTILE 100 method 4"},  {100, 9, 4, -1, "PTILE 100 before the method"},
      {0, 2, 1, -1, "PTILE 0"},               {101, 1, m, 2, "PTILE 101"},
      {-1, 1, m, 2, "PTILE -1"},              {50, 6, m, 1, "PTILE method 6"},
      {90, 4, m, -3, "PTILE method 4 beyond the data"},
      {62.5, 1, 2.5, 0, "PTILE 62.5 method 1 interpolates"},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    int32_t status = 99;
    const double v = PTILE(&four, x, w, &sumw, &cases[i].pct, &cases[i].method, &status);
    check(v == cases[i].value && status == cases[i].status, cases[i].what);
  }
  {
    int32_t status = 99;
    const double pct = 50;
    const int32_t method = 1, zero = 0;
    /* A single value is returned whatever the percentage, with its own warning code -2, while an
       empty sample is an error with a missing result. */
    check(PTILE(&one, x, w, &sumw, &pct, &method, &status) == 1 && status == -2, "PTILE n = 1");
    check(PTILE(&zero, x, w, &sumw, &pct, &method, &status) == m && status == 3, "PTILE n = 0");
    /* A NaN compares false with both 0 and 100, so a test for "below 0 or above 100" alone would
       let it through. */
    const double nan_pct = NAN;
    check(PTILE(&four, x, w, &sumw, &nan_pct, &method, &status) == m && status == 2,
          "PTILE NaN pct: status 2");
  }

  double nine[10], unit[10];
  for (int i = 0; i < 10; ++i) {
    nine[i] = i + 1;
    unit[i] = 1;
  }
  /* The last value becomes an outlier. Calls with n = 9 still see the plain 1..9, so both samples
     share one array. */
  nine[9] = 100;
  {
    const int32_t n = 9;
    const double s = 9;
    double h[3];
    int32_t status = 99;
    TUKYCF(&n, nine, unit, &s, h, &status);
    /* The median 5 belongs to both halves: the hinges are the medians of 1..5 and 5..9, namely 3
       and 7. */
    const double expected[3] = {3, 5, 7};
    check(status == 0 && equal(h, expected, 3), "TUKYCF on 1..9");
  }
  {
    const int32_t n = 10;
    const double s = 10;
    double box[12];
    int32_t status = 99;
    BOXCFS(&n, nine, unit, &s, box, &status);
    /* The hinges 8 and 3 are 5 apart. Going three spreads out gives the last two entries, 8 + 15 =
       23 and 3 - 15 = -12. The limits at one and a half spreads are 15.5 and -4.5, so 9 and 1 are
       the furthest values inside them, and their difference is the 8 that follows. */
    const double expected[12] = {1, 100, 99, 5.5, 8, 3, 5, 9, 1, 8, 23, -12};
    check(status == 0 && equal(box, expected, 12), "BOXCFS on 1..9 and 100");
    BOXCFS(&one, nine, unit, &s, box, &status);
    /* One value makes the spreads 0, but the two outer limits are expected to be missing rather
       than equal to the value. */
    const double single[12] = {1, 1, 0, 1, 1, 1, 0, 1, 1, 0, m, m};
    check(status == -1 && equal(box, single, 12), "BOXCFS n = 1");
  }
  {
    const double f[] = {2, 1, 3};
    const int32_t three = 3;
    /* Frequencies 2, 1, 3 occupy ranks 1-2, 3 and 4-6. The four methods take the lowest rank of
       each group, the highest, the mean, and the plain group number; row method - 1 holds the
       expected ranks. */
    const double expected[4][3] = {{1, 3, 4}, {2, 3, 6}, {1.5, 3, 5}, {1, 2, 3}};
    for (int32_t method = 1; method <= 4; ++method) {
      double r[3];
      int32_t status = 99;
      ORDRNK(&three, f, &method, r, &status);
      check(status == 0 && equal(r, expected[method - 1], 3), "ORDRNK on (2, 1, 3)");
    }
    const int32_t bad = 5, minus = -1, method = 1;
    double r[3] = {7, 7, 7};
    int32_t status = 99;
    ORDRNK(&three, f, &bad, r, &status);
    check(status == 1 && r[0] == 7, "ORDRNK bad method");
    ORDRNK(&minus, f, &method, r, &status);
    check(status == 2, "ORDRNK n < 0");
  }
  {
    /* Width 10 for a range of 100 takes 11 bins because the first starts at or below the minimum:
       from -5 they reach 105, from -15 they reach 95. A single value gets one bin of width 1
       around the nearest integer, so 3.7 starts at 3.5 and -2.7 at -3.5. In the last row xmax -
       xmin overflows. */
    struct {
      int32_t n;
      double xmin, xmax;
      int32_t maxbin, nbin;
      double width, start;
      int32_t status;
      const char *what;
    } bins[] = {
        {100, 0, 100, 20, 11, 10, -5, 0, "HSTBIN 0..100"},
        {100, -13, 87, 20, 11, 10, -15, 0, "HSTBIN -13..87 starts below the data"},
        {100, 0, 100, 10, -1, -1, -1, 1, "HSTBIN maxbin 10"},
        {1, 3.7, 3.7, 20, 1, 1, 3.5, -1, "HSTBIN one value"},
        {5, -2.7, -2.7, 20, 1, 1, -3.5, -1, "HSTBIN one negative value"},
        {0, 0, 1, 20, -1, -1, -1, 1, "HSTBIN n = 0"},
        {10, 2, 1, 20, -1, -1, -1, 1, "HSTBIN xmin > xmax"},
        {10, -1.7e308, 1.7e308, 20, -1, -1, -1, 1, "HSTBIN infinite range"},
    };
    for (size_t i = 0; i < sizeof bins / sizeof bins[0]; ++i) {
      /* Rows with status 1 expect -1 in the three outputs, which is this starting value, so they
         also check that a refused request writes none of them. */
      int32_t nbin = -1, status = 99;
      double width = -1, start = -1;
      HSTBIN(&bins[i].n, &bins[i].xmin, &bins[i].xmax, &bins[i].maxbin, &nbin, &width, &start,
             &status);
      check(nbin == bins[i].nbin && width == bins[i].width && start == bins[i].start &&
                status == bins[i].status,
            bins[i].what);
    }
  }
  {
    /* Width 2 around 5 and 7 gives classes 4..6 and 6..8. A quarter of the total 20 is 5, half of
       the first class, so the result is 4 + 1 = 5. */
    const double v[] = {5, 7}, f[] = {10, 10}, wb = 2, pct = 25;
    const int32_t two = 2, flag = 1;
    double result = 0;
    int32_t status = 99;
    GPTILE(&two, &pct, v, f, &wb, &flag, &result, &status);
    check(result == 5 && status == 0, "GPTILE mode 2");
    GPTILE(&one, &pct, v, f, &wb, &flag, &result, &status);
    check(result == m && status == -1, "GPTILE n = 1");
    /* Mode 3: boundaries 0, 10 and an open class above 10 with no value. */
    const double bounds[] = {0, 10}, values[] = {4, 10}, high = 90;
    GPTILE(&two, &high, values, f, bounds, &two, &result, &status);
    check(result == m && status == 2, "GPTILE mode 3 with no value above the last boundary");
    /* Mode 3 with values 5 (in [0, 10)) and 15 (open class [10, 20)). */
    const double values3[] = {5, 15}, quarter = 25, three_quarters = 75;
    GPTILE(&two, &quarter, values3, f, bounds, &two, &result, &status);
    check(result == 5 && status == 0, "GPTILE mode 3 first class");
    /* Three quarters of 20 is 15, which is 5 into the open class. Its upper end 20 is the last
       boundary mirrored about the value 15, so halfway gives 10 + 5 = 15. */
    GPTILE(&two, &three_quarters, values3, f, bounds, &two, &result, &status);
    check(result == 15 && status == 0, "GPTILE mode 3 open class");
    /* Mode 1: values as points at the middles of their classes. */
    const int32_t flag0 = 0;
    /* As midpoints, the values 5 and 7 sit at cumulative frequencies 5 and 15. Fifty percent is
       10, halfway between them, giving 6; ten percent is 2, before the first point, so there is
       nothing to interpolate from. */
    const double fifty = 50, low = 10;
    GPTILE(&two, &fifty, v, f, &wb, &flag0, &result, &status);
    check(result == 6 && status == 0, "GPTILE mode 1 between the points");
    GPTILE(&two, &low, v, f, &wb, &flag0, &result, &status);
    check(result == m && status == 1, "GPTILE mode 1 below the first class");
  }
}

static void test_statistic_cases(void) {
  /* Fractional degrees of freedom are cut down to an integer, not rounded: 3.9 gives 3.1824, the
     value for 3. Below 1 there is no entry and 0 is expected. */
  struct {
    double df, value;
  } t95[] = {{1, 12.7062}, {4, 2.7764}, {0.5, 0}, {5, 2.5705}, {30, 2.0423}, {3.9, 3.1824}};
  for (size_t i = 0; i < sizeof t95 / sizeof t95[0]; ++i) {
    check(near(IAT95(&t95[i].df), t95[i].value, 1e-4), "IAT95");
  }
  {
    const double x = 3.841459, one = 1, two = 2, ten = 10, five = 5, big = 200, zero = 0;
    check(near(PRBCHI(&x, &one), 0.95, 1e-6), "PRBCHI(3.841459, 1)");
    check(PRBCHI(&big, &ten) == 1, "PRBCHI(200, 10)");
    check(PRBCHI(&zero, &five) == 0, "PRBCHI(0, 5)");
    /* With two degrees of freedom the distribution function has the closed form 1 - exp(-y / 2),
       which gives an independent reference over a range of arguments. */
    for (double y = 0.5; y < 40; y += 1.7) {
      check(near(PRBCHI(&y, &two), 1 - exp(-y / 2), 1e-15), "PRBCHI(x, 2)");
    }
  }
  {
    const double one = 1, two = 2, zero = 0, thousand = 1000;
    for (double x = 0.25; x < 30; x += 1.3) {
      check(near(GAMANC(&one, &x), 1 - exp(-x), 1e-12), "GAMANC(1, x)");
    }
    check(GAMANC(&two, &zero) == 0, "GAMANC(2, 0)");
    /* A probability cannot be negative, so -1 and -2 can serve as error codes in the return value
       itself. The second call is refused for its large argument even though the limit there is 1. */
    check(GAMANC(&zero, &one) == -1, "GAMANC(0, 1)");
    check(GAMANC(&one, &thousand) == -2, "GAMANC(1, 1000)");
  }
  {
    /* The quotient 0.3 / 0.1 falls just short of 3 in double arithmetic, so truncating it would
       lose the fourth pass. Near 1e20 adding 1 changes nothing, so passes must be computed and not
       found by stepping; the count is capped at the largest int32_t. At 1e16 the same holds, but 8
       / 1 + 1 = 9 fits. */
    struct {
      double a, b, step;
      int32_t passes;
      const char *what;
    } loops[] = {
        {0, 0.3, 0.1, 4, "NMLOOP(0, 0.3, 0.1)"},
        {1, 0, 1, 0, "NMLOOP(1, 0, 1)"},
        {0, 1, 0.5, 3, "NMLOOP(0, 1, 0.5)"},
        {0, 1, 0, 0, "NMLOOP step 0"},
        {1e20, 2e20, 1, 2147483647, "NMLOOP step below the spacing"},
        {1e16, 1e16 + 8, 1, 9, "NMLOOP step below the spacing, few passes"},
        {0, NAN, 1, 0, "NMLOOP NaN bound"},
        {0, INFINITY, 1, 2147483647, "NMLOOP infinite bound"},
    };
    for (size_t i = 0; i < sizeof loops / sizeof loops[0]; ++i) {
      check(NMLOOP(&loops[i].a, &loops[i].b, &loops[i].step) == loops[i].passes, loops[i].what);
    }
  }
  {
    /* 22/7 misses the target by about 0.00126, so it is accepted with tolerance 0.002 and refused
       with 0.001, where no denominator up to 10 does better. Failure is signalled by den = 0 with
       x itself in num. The sign is carried by the numerator. */
    struct {
      double x, tol, dmax, num, den;
      const char *what;
    } fractions[] = {
        {0.333333, 1e-5, 100, 1, 3, "RATAPP 1/3"},
        {-2.5, 1e-9, 10, -5, 2, "RATAPP -5/2"},
        {3.14159265, 0.002, 10, 22, 7, "RATAPP 22/7"},
        {3.14159265, 0.001, 10, 3.14159265, 0, "RATAPP fails with tol 0.001"},
        {-3.14159265, 0.001, 10, -3.14159265, 0, "RATAPP failure keeps the sign"},
        {0, 1e-9, 10, 0, 1, "RATAPP 0"},
        {0.75, 1e-9, 100, 3, 4, "RATAPP 3/4"},
    };
    for (size_t i = 0; i < sizeof fractions / sizeof fractions[0]; ++i) {
      double num = 99, den = 99;
      RATAPP(&fractions[i].x, &fractions[i].tol, &fractions[i].dmax, &num, &den);
      check(num == fractions[i].num && den == fractions[i].den, fractions[i].what);
    }
  }
  {
    /* Two groups of equal mean absolute deviation with some spread. */
    const double z[] = {2, 2}, w[] = {5, 5}, ss[] = {3, 4};
    const int32_t two = 2, one = 1;
    double fval = 9, sig = 9, df2 = 9;
    int32_t df1 = 9, status = 9;
    LEVENE(&two, z, w, ss, &fval, &sig, &df1, &df2, &status);
    /* Equal means give F = 0 and significance 1. The degrees of freedom are 2 - 1 groups and 5 + 5
       - 2 = 8 observations. */
    check(status == 0 && fval == 0 && sig == 1 && df1 == 1 && df2 == 8, "LEVENE equal groups");
    fval = 9;
    LEVENE(&one, z, w, ss, &fval, &sig, &df1, &df2, &status);
    check(status == 1 && fval == 9, "LEVENE one group");
  }
}

/* No seed is set here, so the checks rest on properties that any random sequence must have, such
   as the sorted full draw or the range, and not on particular numbers. */
static void random_cases(void) {
  const int32_t five = 5, six = 6;
  int32_t first[10], second[10];
  const int32_t lo = 1, hi = 10, k = 10;
  const uint8_t no = 0, yes = 1;
  check(IRAND(&five, &five) == 5, "IRAND(5, 5)");
  check(IRAND(&six, &five) == 0, "IRAND(6, 5)");
  IVRAND(&lo, &hi, &k, first, &no, &yes);
  const int32_t ascending[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  check(equal_ints(first, ascending, 10), "IVRAND(1, 10, 10) sorted is 1..10");
  const int32_t three = 3;
  int32_t small[5] = {9, 9, 9, 9, 9};
  IVRAND(&lo, &three, &five, small, &no, &yes);
  /* Only three distinct values exist between 1 and 3, so drawing five without repeats fills the
     remaining cells with 0. */
  const int32_t expected_small[5] = {1, 2, 3, 0, 0};
  check(equal_ints(small, expected_small, 5), "IVRAND(1, 3, 5): 1, 2, 3, 0, 0");
  IVRAND(&lo, &hi, &k, second, &no, &no);
  int seen[11] = {0};
  int permutation = 1;
  for (int i = 0; i < 10; ++i) {
    /* The range tests come first because they guard the index into seen. The increment after
       reading makes a second appearance of a value fail; ten values in 1..10 without repeats are a
       permutation. */
    if (second[i] < 1 || second[i] > 10 || seen[second[i]]++) permutation = 0;
  }
  check(permutation, "IVRAND(1, 10, 10) unsorted is a permutation");
  /* The span 4294967294 does not fit in an int32_t, so computing it in 32 bits would overflow.
     Only the lower bound needs testing, as no int32_t exceeds highest. */
  const int32_t lowest = -2147483647, highest = 2147483647;
  int in_range = 1;
  for (int i = 0; i < 1000; ++i) {
    const int32_t r = IRAND(&lowest, &highest);
    if (r < lowest) in_range = 0;
  }
  check(in_range, "IRAND(-2147483647, 2147483647) stays in range");

  /* IDRAND with too little workspace holds nothing afterwards. */
  static int32_t w[64];
  int32_t cells = 64;
  INMEM(&cells, w);
  /* A snapshot taken right after INMEM sets up the area is the reference for the first two cells,
     both after the failed request and once the area has been freed. */
  int32_t before[64];
  memcpy(before, w, sizeof w);
  const int32_t many = 1000, spare = 0;
  int32_t index = 7, got = 7, status = 7;
  IDRAND(&lo, &hi, &many, &spare, &spare, &index, &got, w, &status);
  check(status == 1 && index == 0 && got == 0, "IDRAND without room: status 1, index 0, got 0");
  check(w[0] == before[0] && w[1] == before[1], "IDRAND without room leaves the free list whole");
  /* This request uses the same workspace as the failed one, so it also shows that the failure left
     the area usable. */
  IDRAND(&lo, &hi, &k, &spare, &spare, &index, &got, w, &status);
  check(status == 0 && index > 0 && got >= 10, "IDRAND with room");
  /* The index may be used as a position only after success. It counts from 1, hence the index - 1
     below. */
  if (status == 0) {
    int seen2[11] = {0}, whole = 1;
    for (int i = 0; i < 10; ++i) {
      const int32_t v = w[index - 1 + i];
      if (v < 1 || v > 10 || seen2[v]++) whole = 0;
    }
    check(whole, "IDRAND gives a permutation of 1..10 in the workspace");
    int32_t unit = 4, size = 4;
    /* got is passed back rather than k because the area handed out may be larger than the ten
       values asked for. */
    FREMEM(&index, &unit, &size, &got, w);
    check(index == 0 && w[1] == before[1], "the caller frees IDRAND's area");
  }
}

static void list_cases(void) {
  const int32_t a[] = {1, 2, 2}, b[] = {2, 1}, one_item[] = {1};
  const int32_t zero = 0, one = 1, two = 2, three = 3, six = 6;
  /* The lists are compared as sets: order and the repeated 2 do not matter. The counts follow both
     lists, so passing zero makes a list empty whatever its array holds. */
  check(QSTIEQ(a, b, &three, &two) == 1, "QSTIEQ (1,2,2)/(2,1)");
  check(QSTIEQ(a, one_item, &zero, &one) == 0, "QSTIEQ empty/(1)");
  check(QSTIEQ(a, b, &zero, &zero) == 1, "QSTIEQ both empty");
  check(QSTISB(a, b, &zero, &zero) == 1 && QSTISB(a, b, &one, &zero) == 0, "QSTISB empty lists");
  const int32_t c[] = {1, 1, 2}, d[] = {1, 2, 3};
  /* Both 1s and the 2 are found in the second list, giving 3; the intersection as a set would have
     only two members. */
  check(STINII(c, &three, d, &three) == 3, "STINII counts repeats");
  {
    /* The first occurrence of each value stays in its place in the order, so 3, 1, 3, 3, 2, 1
       becomes 3, 1, 2. STSDDP updates the count it is given, while CHKSIL returns it separately. */
    int32_t list[] = {3, 1, 3, 3, 2, 1};
    int32_t n = 6;
    STSDDP(list, &n);
    const int32_t expected[] = {3, 1, 2};
    check(n == 3 && equal_ints(list, expected, 3), "STSDDP");
    int32_t list2[] = {3, 1, 3, 3, 2, 1};
    int32_t nout = 0;
    CHKSIL(list2, &six, &nout);
    check(nout == 3 && six == 6 && equal_ints(list2, expected, 3), "CHKSIL");
  }
  {
    int32_t list[4] = {5, 0, 0, 0}, n = 1;
    int32_t src[] = {5, 6, 7, 6};
    const int32_t four = 4;
    /* The limit of two leaves room for one addition. 5 is found at position 1, 6 is added at 2, 7
       finds no room and becomes 0, and the second 6 is found at 2. The source is overwritten by
       these positions, so the next case needs its own copy. */
    ADDINR(list, &n, &two, src, &four);
    const int32_t expected_list[] = {5, 6}, expected_src[] = {1, 2, 0, 2};
    check(n == 2 && equal_ints(list, expected_list, 2) && equal_ints(src, expected_src, 4),
          "ADDINR");
    int32_t list2[4] = {5, 0, 0, 0}, n2 = 1;
    const int32_t src2[] = {5, 6, 7, 6};
    ADDINL(list2, &n2, &two, src2, &four);
    check(n2 == 2 && equal_ints(list2, expected_list, 2), "ADDINL stops at a full list");
    int32_t list3[2] = {0, 0}, n3 = 0;
    const int32_t src3[] = {4, 4};
    ADDINL(list3, &n3, &two, src3, &two);
    check(n3 == 1 && list3[0] == 4, "ADDINL into an empty list");
  }
  {
    int32_t list[2] = {0, 0}, nlist = 0, vector[3] = {9, 9, 9}, status = 9;
    const int32_t mode1 = 1, mode2 = 2;
    SETLTB(list, &nlist, vector, &three, &mode1, &status);
    const int32_t zeros[3] = {0, 0, 0};
    check(status == 4 && equal_ints(vector, zeros, 3), "SETLTB mode 1, nlist 0: status 4");
    /* The invalid entry 0 raises the status, but the valid 3 must still set its flag. */
    int32_t positions[2] = {3, 0};
    nlist = 2;
    SETLTB(positions, &nlist, vector, &three, &mode1, &status);
    const int32_t third[3] = {0, 0, 1};
    check(status == 4 && equal_ints(vector, third, 3), "SETLTB entry below 1: status 4");
    int32_t back[3] = {0, 0, 0};
    /* This converts the flags left by the call above back to a list, so the two calls must stay in
       this order. nlist goes in as 2 and comes out as 1. */
    SETLTB(back, &nlist, vector, &three, &mode2, &status);
    check(status == 0 && nlist == 1 && back[0] == 3, "SETLTB mode 2");
  }
  {
    /* Rows of one 8-byte item: A, B, A, A. */
    double rows[4];
    /* Items are eight bytes of text held in a double, padded with blanks and copied without a
       terminator. They are compared as bytes, not as numbers. */
    memcpy(&rows[0], "A       ", 8);
    memcpy(&rows[1], "B       ", 8);
    rows[2] = rows[0];
    rows[3] = rows[0];
    int32_t flags[4] = {9, 9, 9, 9};
    const int32_t four = 4;
    SVODRV(&one, rows, &four, flags);
    const int32_t expected[4] = {0, 0, 1, 1};
    check(equal_ints(flags, expected, 4), "SVODRV on (A, B, A, A)");
  }
  {
    /* The minimum is written as a difference because 2147483648 does not fit an int. The expected
       maximum, -2147483647, is above the only entry: the search has a floor there, as TGMXLI has
       one at 0. */
    const int32_t lowest[] = {-2147483647 - 1}, negatives[] = {-5, -3};
    int32_t max = 0;
    STIMAX(lowest, &one, &max);
    check(max == -2147483647, "STIMAX on (-2147483648)");
    check(TGMXLI(negatives, &two) == 0, "TGMXLI on (-5, -3)");
  }
  {
    int32_t list[] = {7, 1, 7}, n = 3;
    const int32_t seven = 7;
    STIDEL(&seven, list, &n);
    check(n == 2 && list[0] == 1 && list[1] == 7, "STIDEL removes the first 7");
    /* The interval to drop includes both ends: 2, 5 and 8 go, leaving 1 and 9. */
    const int32_t sorted[] = {1, 2, 5, 8, 9}, lo = 2, hi = 8, five = 5;
    int32_t out[5], nout = 0;
    IVREDU(&five, sorted, &lo, &hi, &nout, out);
    check(nout == 2 && out[0] == 1 && out[1] == 9, "IVREDU");
    const int32_t have[] = {2, 4}, from = 1;
    STIMMC(have, &two, &from, &five, out, &nout);
    check(nout == 3 && out[0] == 1 && out[1] == 3 && out[2] == 5, "STIMMC");
    /* A negative source increment walks from the far end, as in the BLAS, so the copy is reversed. */
    const int32_t x[] = {1, 2, 3}, minus = -1;
    int32_t y[3];
    SICOPY(&three, x, &minus, y, &one);
    check(y[0] == 3 && y[1] == 2 && y[2] == 1, "SICOPY backwards");
    /* Each flag occupies one byte of a four-byte cell. The first value has its other bytes set to
       show that they are preserved. */
    int32_t flags[2] = {0x01010101, 0x7f};
    LFALSE(flags, &two);
    check(flags[0] == 0x01010100 && flags[1] == 0, "LFALSE clears the low byte only");
  }
}

/* The remaining routines, one or two cases each, the edges the lists share. */
static void more_list_cases(void) {
  const int32_t zero = 0, one = 1, two = 2, three = 3;
  const int32_t rows[] = {1, 2, 3, 4}, row[] = {3, 4}, other[] = {3, 5};
  check(QSVSIN(&two, row, rows, &two) == 1 && QSVSIN(&two, other, rows, &two) == 0, "QSVSIN");
  /* With width 0 any two rows agree, so the answer depends only on whether the table has a row at
     all. */
  check(QSVSIN(&zero, row, rows, &one) == 1 && QSVSIN(&zero, row, rows, &zero) == 0,
        "QSVSIN width 0");
  double names[3], name;
  memcpy(&names[0], "AGE     ", 8);
  memcpy(&names[1], "SEX     ", 8);
  memcpy(&names[2], "AGE     ", 8);
  memcpy(&name, "SEX     ", 8);
  check(QSTOIN(&name, names, &three) == 1 && QSTOIN(&name, names, &one) == 0, "QSTOIN");
  /* The pointer offsets select overlapping pieces of one array: (AGE, SEX, AGE) differs from
     (SEX), while (AGE, SEX) and (SEX, AGE) are the same set. */
  check(QSTOEQ(names, names + 1, &three, &one) == 0 && QSTOEQ(names, names + 1, &two, &two) == 1,
        "QSTOEQ");
  check(QSTOSB(names + 2, names, &one, &one) == 1, "QSTOSB");
  check(QSVOIN(&one, &name, names, &three) == 1, "QSVOIN");
  const int32_t p[] = {1, 2, 3}, q[] = {4, 5}, r[] = {3, 4}, dup[] = {1, 2, 1}, neg[] = {1, 0};
  check(QTGDIS(p, &three, q, &two) == 1 && QTGDIS(p, &three, r, &two) == 0, "QTGDIS");
  check(QTGDIS(p, &zero, r, &two) == 1, "QTGDIS empty");
  check(QTGDUP(dup, &three) == 1 && QTGDUP(p, &three) == 0 && QTGDUP(dup, &one) == 0, "QTGDUP");
  check(QTGPOS(p, &three) == 1 && QTGPOS(neg, &two) == 0 && QTGPOS(neg, &zero) == 1, "QTGPOS");
  check(QSTIIN(&three, p, &three) == 1 && QSTSIN(&three, p, &two) == 0, "QSTIIN, QSTSIN");
  {
    int32_t out[3], nout = 9;
    CHKINL(dup, &three, p, &two, out, &nout);
    check(nout == 3 && out[0] == 1 && out[1] == 2 && out[2] == 1, "CHKINL keeps repeats");
    CHKINL(dup, &zero, p, &two, out, &nout);
    check(nout == 0, "CHKINL empty");
  }
  {
    const int32_t index[] = {2, 1};
    int32_t dst[4];
    SVSXSS(&two, rows, index, dst, &two);
    check(dst[0] == 3 && dst[1] == 4 && dst[2] == 1 && dst[3] == 2, "SVSXSS");
  }
  {
    int32_t flags[3] = {9, 9, 9};
    SVODIN(&one, names, &three, &name, &one, flags);
    check(flags[0] == 0 && flags[1] == 1 && flags[2] == 0, "SVODIN");
  }
  {
    double table[3];
    memcpy(table, names, sizeof table);
    int32_t n = 3;
    /* These deletions build on each other through n. Row 0 does not exist and changes nothing;
       deleting the last row moves no data, so all three rows still match; deleting row 1 of the
       remaining two shifts SEX to the front. */
    const int32_t k = 3, none = 0;
    SVODEL(&one, &none, table, &n);
    check(n == 3, "SVODEL k = 0 changes nothing");
    SVODEL(&one, &k, table, &n);
    check(n == 2 && memcmp(table, names, sizeof table) == 0, "SVODEL k = n only counts down");
    SVODEL(&one, &one, table, &n);
    check(n == 1 && memcmp(table, names + 1, 8) == 0, "SVODEL first row");
  }
  {
    int32_t a[3] = {1, 2, 3}, b[3] = {0, 0, 0};
    const uint8_t to_b = 1, to_a = 0;
    MVSINT(a, b, &three, &to_b);
    check(equal_ints(a, b, 3), "MVSINT to b");
    /* After the first copy both arrays agree, so one must change for the reverse copy to have a
       visible effect. */
    b[1] = 7;
    MVSINT(a, b, &three, &to_a);
    check(a[1] == 7, "MVSINT to a");
  }
  {
    /* The empty vector must overwrite the 9 in nlist with 0. The list is not read in mode 2, only
       written. */
    int32_t list[1] = {5}, nlist = 9, vector[1] = {1}, status = 9;
    const int32_t mode2 = 2, bad = 3, minus = -1;
    SETLTB(list, &nlist, vector, &zero, &mode2, &status);
    check(status == 0 && nlist == 0, "SETLTB mode 2, n = 0");
    SETLTB(list, &nlist, vector, &one, &bad, &status);
    check(status == 2 && vector[0] == 1, "SETLTB bad mode");
    SETLTB(list, &nlist, vector, &minus, &mode2, &status);
    check(status == 1, "SETLTB n < 0");
  }
}

static void table_cases(void) {
  /* 2 rows (xr 1, 2) by 3 columns (xc 10, 20, 30), column-major. */
  const int32_t nr = 2, nc = 3;
  const double xr[] = {1, 2}, xc[] = {10, 20, 30};
  /* By columns, row 1 holds 1, 3, 7 and row 2 holds 2, 5, 11. Reading the array by rows would
     break the corner at (1, 30), which expects 7. */
  const double t[] = {1, 2, 3, 5, 7, 11};
  double wcol[3], wrow[2];
  int32_t flag = 9, status = 9;
  const int32_t mode1 = 1, mode2 = 2, mode0 = 0, mode4 = 4;
  const double corners[4][3] = {{1, 10, 1}, {1, 30, 7}, {2, 10, 2}, {2, 30, 11}};
  for (int i = 0; i < 4; ++i) {
    double result = 0;
    INTTAB(&nr, &nc, xr, xc, t, &mode1, &corners[i][0], &corners[i][1], &result, wcol, wrow, &flag,
           &status);
    check(result == corners[i][2] && status == 0 && flag == 0, "INTTAB corners exact");
  }
  {
    double result = 42;
    /* This is the smallest double above 30, so the range test is held to have no tolerance at the
       edge. The starting 42 shows that result is left alone. */
    const double u = 1, v = nextafter(30, 31);
    INTTAB(&nr, &nc, xr, xc, t, &mode1, &u, &v, &result, wcol, wrow, &flag, &status);
    check(status == 2 && result == 42 && flag == 0, "INTTAB just above xc(nc): status 2");
    /* Both coordinates lie midway, so the result is the mean of the four surrounding entries: (1 +
       2 + 3 + 5) / 4 = 2.75. */
    const double u2 = 1.5, v2 = 15;
    INTTAB(&nr, &nc, xr, xc, t, &mode1, &u2, &v2, &result, wcol, wrow, &flag, &status);
    check(status == 0 && result == 2.75, "INTTAB inside");
    INTTAB(&nr, &nc, xr, xc, t, &mode0, &u2, &v2, &result, wcol, wrow, &flag, &status);
    check(status == 1, "INTTAB mode 0");
    INTTAB(&nr, &nc, xr, xc, t, &mode4, &u2, &v2, &result, wcol, wrow, &flag, &status);
    check(status == 1, "INTTAB mode 4");
    const double nan_u = NAN;
    result = 42;
    INTTAB(&nr, &nc, xr, xc, t, &mode1, &nan_u, &v2, &result, wcol, wrow, &flag, &status);
    check(status == 2 && result == 42, "INTTAB NaN coordinate");
  }
  {
    /* Row u = 1 takes 1, 3, 7: increasing. */
    const double u = 1, below = 0, above = 8, inside = 5;
    double result = 0;
    INTTAB(&nr, &nc, xr, xc, t, &mode2, &u, &below, &result, wcol, wrow, &flag, &status);
    check(result == 10 && flag == 2 && status == 0, "INTTAB mode 2 below all");
    INTTAB(&nr, &nc, xr, xc, t, &mode2, &u, &above, &result, wcol, wrow, &flag, &status);
    check(result == 30 && flag == 1 && status == 0, "INTTAB mode 2 above all");
    INTTAB(&nr, &nc, xr, xc, t, &mode2, &u, &inside, &result, wcol, wrow, &flag, &status);
    check(result == 25 && flag == 0, "INTTAB mode 2 inside");
  }
}

/* The groups pass no data to each other, so a new one needs only a call before check_totals, whose
   return value becomes the exit status. */
int main(void) {
  moment_cases();
  percentile_cases();
  test_statistic_cases();
  random_cases();
  list_cases();
  more_list_cases();
  table_cases();
  return check_totals();
}
