/* Regression by sweeping, contrasts, selection vectors and sub-matrices from
 * C against the installed headers zevo/regression.h and
 * zevo/linear_algebra.h: the headers compile as C11, and the published
 * cases hold through the C calling convention (one-byte logicals, a float
 * entry significance, every argument by pointer). */
#include <float.h>
#include <math.h> /* macros only: the test links nothing but the engine */
#include <stdio.h>

#include "zevo/linear_algebra.h"
#include "zevo/regression.h"

#include "c_checks.h"

/* The engine takes every argument by pointer, one-byte logicals included, so the two flag values
   need addresses of their own. */
static const uint8_t yes = 1, no = 0;

/* Cases are accumulated one at a time and the finished moments then go on to YNRTRN and YNRFIL,
   which read what the call before them wrote. */
static void moment_cases(void) {
  const int32_t one = 1;
  double sum = 0, ssq = 0, cp = 0, dev = 0, wsum = 0;
  const double values[3] = {3, 5, 7}, w = 1;
  for (int i = 0; i < 3; ++i) {
    /* wsum is the weight before this case and is raised only after the call. For the third value
       the deviation is 7 * 2 - (3 + 5) = 6, and the squares about the mean 5 add up to 4 + 0 + 4 =
       8. */
    YNRACC(&sum, &ssq, &cp, &wsum, &dev, &values[i], &one, &w);
    wsum += w;
  }
  check(sum == 15 && ssq == 8 && dev == 6, "YNRACC on 3, 5, 7: 15, 8, dev 6");
  const double zero_weight = 0, extra = 100;
  /* A value as large as 100 would show in both sums if a zero weight still let it in. */
  YNRACC(&sum, &ssq, &cp, &wsum, &dev, &extra, &one, &zero_weight);
  check(sum == 15 && ssq == 8, "YNRACC with weight 0 changes nothing");

  /* (y, x) = (3, 1), (5, 2), (7, 4), about the mean. */
  const int32_t two = 2;
  double sums[2] = {0, 0}, ssqs[2] = {0, 0}, cps[1] = {0}, devs[2], r[1];
  const double cases[3][2] = {{3, 1}, {5, 2}, {7, 4}};
  double total = 0;
  for (int i = 0; i < 3; ++i) {
    /* The deviations follow the same rule per variable: for the last case 7 * 2 - 8 = 6 and 4 * 2
       - 3 = 5. There is one cross product because two variables form one pair. */
    YNRACC(sums, ssqs, cps, &total, devs, cases[i], &two, &w);
    total += w;
  }
  check(near(cps[0], 6, 1e-14) && devs[0] == 6 && devs[1] == 5, "YNRACC: cp 6, dev (6, 5)");
  const double ncase = 3, rmiss = -DBL_MAX;
  /* Starts at -1 so that the 0 checked below must have been written by the call. */
  int32_t nbad = -1;
  /* Works in place: sums becomes means and ssqs becomes standard deviations. With weight 3 the
     divisor is 2, so 8 gives sqrt(8 / 2) = 2 and 14/3 gives sqrt(7/3). */
  YNRTRN(sums, ssqs, cps, &two, &yes, &total, &ncase, r, &rmiss, &nbad);
  check(nbad == 0 && near(sums[0], 5, 1e-14) && near(ssqs[0], 2, 1e-14) &&
            near(ssqs[1], sqrt(7.0 / 3.0), 1e-14),
        "YNRTRN: means and deviations");

  const int32_t list[2] = {1, 2};
  double mean[2], sd[2], a[4];
  int32_t ierr = 5;
  /* The list holds variable numbers counted from 1. The single correlation must appear on both
     sides of the diagonal of the full 2 by 2 matrix. */
  YNRFIL(&ierr, &two, list, sums, ssqs, r, mean, sd, a);
  check(ierr == 0 && a[0] == 1 && a[3] == 1 && a[1] == r[0] && a[2] == r[0], "YNRFIL");

  const double x[3] = {1e200, 1e200, 3e200}, centre = 0;
  const int32_t three = 3;
  /* Squaring 1e200 directly would overflow a double, so the norm has to be scaled: sqrt(1 + 1 + 9)
     * 1e200. The tolerance of 1e186 is about 3e-15 of that result. */
  check(near(YNRMXC(&three, x, &one, &centre), sqrt(11.0) * 1e200, 1e186),
        "YNRMXC without overflow");
}

/* The eight cases of the worked example, through the whole path. */
static void fit_cases(void) {
  /* The response is variable 1 and the predictors are variables 2 to 4. This is why the later
     calls pass element 0 of sd and mean for the response and the address of element 1 for the
     predictors. */
  const double y[8] = {3, 5, 7, 6, 9, 8, 11, 12};
  const double x2[8] = {2, 1, 4, 3, 6, 5, 8, 7};
  const double x3[8] = {0.5, 1.5, 0.7, 2.2, 1.1, 0.3, 2.9, 1.0};
  const int32_t nvar = 4, p = 3;
  /* Four variables have 4 * 3 / 2 = 6 pairs, the size of cp and r. */
  double sum[4] = {0}, ssq[4] = {0}, cp[6] = {0}, dev[4], r[6], wsum = 0;
  const double w = 1;
  for (int i = 0; i < 8; ++i) {
    const double c[4] = {y[i], i + 1.0, x2[i], x3[i]};
    YNRACC(sum, ssq, cp, &wsum, dev, c, &nvar, &w);
    wsum += w;
  }
  const double ncase = 8, rmiss = -DBL_MAX;
  int32_t nbad;
  YNRTRN(sum, ssq, cp, &nvar, &yes, &wsum, &ncase, r, &rmiss, &nbad);
  const int32_t list[4] = {1, 2, 3, 4};
  double mean[4], sd[4], a[16];
  int32_t ierr, ineq[4], nin;
  YNRFIL(&ierr, &nvar, list, sum, ssq, r, mean, sd, a);
  const double tol = 1e-4;
  /* Sweeps a in place, and the coefficient, error and sum-of-squares calls below all read the
     swept matrix. It must not be refilled before they are done. */
  YNRREG(a, ineq, &nvar, &nin, &yes, &tol, &ncase, &ierr);
  check(ierr == 0 && nin == 3, "YNRREG enters all three");
  /* Copied from the response's column of the swept matrix. They are still standardised, and YNRBTB
     uses the standard deviations to turn them into b. */
  double beta[3] = {a[1], a[2], a[3]}, b[3];
  const int32_t mode = 1;
  YNRBTB(beta, b, &sd[1], &ineq[1], &p, &sd[0], &mode, &ierr);
  check(ierr == 0 && near(b[0], 0.73531, 5e-6) && near(b[1], 0.48133, 5e-6) &&
            near(b[2], 0.07958, 5e-6),
        "YNRBTB: 0.73531, 0.48133, 0.07958");
  /* The constant is the response mean less each b times its predictor mean: 7.625 - 0.73531 * 4.5
     - 0.48133 * 4.5 - 0.07958 * 1.275 = 2.0486. */
  check(near(YNRCON(b, &mean[1], &p, &mean[0]), 2.04863, 5e-6), "YNRCON: 2.04863");
  double seb[3], z[3], secon;
  YNRSEB(a, &nvar, &sd[1], &ineq[1], &p, &sd[0], &ncase, &nin, &yes, seb, &ierr);
  check(ierr == 0 && near(seb[0], 0.34829, 5e-6) && near(seb[1], 0.34965, 5e-6) &&
            near(seb[2], 0.42592, 5e-6),
        "YNRSEB: 0.34829, 0.34965, 0.42592");
  const int32_t entered[3] = {1, 2, 3};
  YNRSEC(a, &nvar, &sd[1], &mean[1], entered, z, &p, &sd[0], &ncase, &wsum, &nin, seb, &secon,
         &ierr);
  check(ierr == 0 && near(secon, 0.83642, 5e-6), "YNRSEC: 0.83642");
  double multr, adjr2, sst, ssreg, ssres, see;
  /* The total is 529 - 61 * 61 / 8 = 63.875. The standard error follows from the residual with 8 -
     3 - 1 = 4 degrees of freedom: sqrt(3.69277 / 4) = 0.96083. */
  YNRSSQ(&a[0], &sd[0], &ncase, &nin, &yes, &multr, &adjr2, &sst, &ssreg, &ssres, &see, &ierr);
  check(ierr == 0 && near(ssres, 3.69277, 5e-6) && near(sst, 63.875, 1e-10) &&
            near(see, 0.96083, 5e-6),
        "YNRSSQ: 3.69277, 63.875, 0.96083");

  /* Forward selection with pin 0.05: x1 enters, x2 (0.18) does not. */
  YNRFIL(&ierr, &nvar, list, sum, ssq, r, mean, sd, a);
  const float pin = 0.05f;
  /* Starts from the matrix just refilled from sum, ssq and r, because the earlier sweeps had
     overwritten a. The expected ierr 5 marks the stop at pin, with x1 already swept in. */
  YNRREF(a, ineq, &nvar, &nin, &yes, &tol, &ncase, &pin, &ierr);
  check(ierr == 5 && nin == 1 && ineq[1] == 1, "YNRREF stops with ierr 5");
  const int32_t k = 3;
  double betain, partial, mintol, t, sig;
  /* Index 3 is x2, as the response counts as 1. The correlation of x1 and x2 is 0.90476, so the
     tolerance is 1 - 0.81859 = 0.18141, and t = 0.57192 * sqrt(5 / (1 - 0.32709)) = 1.559. */
  YNRVNE(&nvar, a, &nin, ineq, &ncase, &yes, &k, &betain, &partial, &mintol, &t, &sig);
  check(near(betain, 0.39531, 5e-6) && near(partial, 0.57192, 5e-6) &&
            near(mintol, 0.18141, 5e-6) && near(t, 1.559, 5e-6) && near(sig, 0.1797, 5e-5),
        "YNRVNE for x2");

  double g[9] = {4, 2, 1, 2, 5, 3, 1, 3, 6};
  const int32_t one = 1, three = 3;
  /* Pivot 4 becomes 1/4, its neighbours 2 become -2/4 and 2/4, and the rest lose a product over
     the pivot: 5 - 2 * 2 / 4 = 4 and 6 - 1 * 1 / 4 = 5.75. The opposite signs mean that the result
     is no longer symmetric. */
  YGESWP(g, &one, &three);
  check(g[0] == 0.25 && g[1] == -0.5 && g[3] == 0.5 && g[4] == 4 && g[8] == 5.75, "YGESWP");
}

/* Four categories give three contrasts, so with a leading dimension of 4 the last element of each
   column is spare. The 99 written beforehand shows whether a routine touches it. */
static void contrast_cases(void) {
  const int32_t lda = 4, k = 4;
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = 99;
  const int32_t ref1 = 1;
  /* With category 1 as reference, the first column is -1 in all three rows and the second column
     has its 1 in row one only. */
  CTRSMP(&lda, a, &k, &ref1, &no, &no, &no);
  check(a[0] == -1 && a[1] == -1 && a[2] == -1 && a[3] == 99 && a[4] == 1 && a[5] == 0,
        "CTRSMP ref 1");
  const int32_t ref0 = 0;
  for (int i = 0; i < 16; ++i) a[i] = 99;
  CTRDEV(&lda, a, &k, &ref0, &no, &no, &no);
  check(a[0] == 99 && a[15] == 99, "CTRDEV with ref 0 writes nothing");

  const double metric[4] = {1, 2, 4, 8};
  double work[12];
  const int32_t onemode = 1;
  /* The metric has mean 3.75 and deviations whose squares sum to 28.75, so the linear contrast
     starts with -2.75 / sqrt(28.75) = -0.51288. The next two elements are the quadratic and cubic
     contrasts for the same category. */
  CTROPL(&lda, a, &k, metric, work, &no, &no, &onemode);
  check(near(a[0], -0.51288, 5e-6) && near(a[1], 0.52963, 5e-6) && near(a[2], -0.45437, 5e-6),
        "CTROPL on (1, 2, 4, 8)");

  const double s[6] = {1, 0, 0, 1, -1, -1}; /* rows (1, 0, -1), (0, 1, -1) */
  const int32_t two = 2, three = 3;
  double b[6], w6[6];
  int32_t iwork[2], ierr = -1;
  /* The expected values agree with S'(SS')^-1: SS' is (2 1; 1 2) with determinant 3, which is
     where the thirds come from. */
  CTRSPE(&two, s, &three, &three, b, w6, iwork, &ierr);
  check(ierr == 0 && near(b[0], 2.0 / 3.0, 1e-15) && near(b[2], -1.0 / 3.0, 1e-15),
        "CTRSPE with k = 3");
}

static void selection_cases(void) {
  const double x[5] = {1, 2, 3, 4, 5}, fill = 9;
  double y[4] = {0, 0, 0, 0};
  const int32_t one = 1, five = 5, four = 4, two = 2, mode1 = 1, mode2 = 2;
  const int32_t drop[5] = {0, 1, 0, 1, 0};
  /* In mode 1 a nonzero flag drops the source value. Values 1, 3 and 5 move together and the one
     place left over takes the fill value 9. */
  CMPRVC(x, &one, &five, y, &one, &four, drop, &mode1, &yes, &fill);
  check(y[0] == 1 && y[1] == 3 && y[2] == 5 && y[3] == 9, "CMPRVC mode 1");
  const int32_t spread[4] = {0, 1, 0, 0};
  double z[4] = {-1, -1, -1, -1};
  /* In mode 2 a nonzero flag skips a place in the target. The two source values land in places 1
     and 3, and without fill the skipped and leftover places keep their -1. */
  CMPRVC(x, &one, &two, z, &one, &four, spread, &mode2, &no, &fill);
  check(z[0] == 1 && z[1] == -1 && z[2] == 2 && z[3] == -1, "CMPRVC mode 2 without fill");
  const int32_t list[4] = {4, 0, 4, 4}, value = 4;
  /* Looks for the n-th occurrence: the second 4 is at position 3, and there is no fourth one,
     which gives 0. */
  check(POSCNT(list, &four, &value, &two) == 3 && POSCNT(list, &four, &value, &four) == 0,
        "POSCNT");
  const int32_t items[4] = {1, 2, 3, 4};
  /* Two terms with a stride of 2: items 1 and 3. */
  check(ISUM(&two, items, &two) == 4, "ISUM");

  const int32_t n = 4, pick[2] = {3, 1};
  /* Each packed value spells its row and column, so 13 is the element of variables 1 and 3 and a
     wrong index is visible at once. */
  const double diag[4] = {1, 2, 3, 4}, packed[6] = {12, 13, 23, 14, 24, 34};
  double e[4];
  /* The diagonal asked for is ones, so the stored variances 3 and 1 of the picked variables must
     not appear. */
  EXTCSM(&n, diag, packed, &two, pick, &two, pick, &no, &yes, e);
  check(e[0] == 1 && e[1] == 13 && e[2] == 13 && e[3] == 1, "EXTCSM unit diagonal");
  double v[3] = {1, 2, 3};
  const int32_t three = 3;
  LRVERS(&three, v);
  check(v[0] == 3 && v[1] == 2 && v[2] == 1, "LRVERS");
  const int32_t idx[1] = {2};
  const double sums[4] = {1, 4, 9, 16}, weight = 8, no_weight = 0;
  double t[1];
  /* Adds the mean's share back: variable 2 has 2 + 4 * 4 / 8 = 4. The weight is a divisor, hence
     the system-missing result for weight 0 below. */
  XTRUNC(sums, diag, packed, &weight, &one, idx, &one, t);
  check(t[0] == 2 + 16.0 / 8, "XTRUNC with n = 1");
  XTRUNC(sums, diag, packed, &no_weight, &one, idx, &one, t);
  check(t[0] == -DBL_MAX, "XTRUNC with w = 0: system-missing");
}

int main(void) {
  moment_cases();
  fit_cases();
  contrast_cases();
  selection_cases();
  return check_totals();
}
