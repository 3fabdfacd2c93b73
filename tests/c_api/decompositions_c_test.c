/* The decompositions from C against the installed header
 * zevo/linear_algebra.h: the small cases whose results are fixed exactly
 * (signs of the singular vectors, the order of the eigenvalues, info and
 * ierr values), the quick returns and rejected dimensions, and the
 * components that a dropped pivot leaves 0. */
#include <math.h> /* macros only: the test links nothing but the engine */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "zevo/linear_algebra.h"

#include "c_checks.h"

static int near_all(const double *x, const double *expected, int n, double tolerance) {
  for (int i = 0; i < n; ++i)
    if (!(magnitude(x[i] - expected[i]) <= tolerance)) return 0;
  return 1;
}

static void qr_cases(void) {
  /* DQRDC with job 0 leaves jpvt and work; n = 1 changes nothing in x. */
  {
    const int32_t n = 1, p = 3, job = 0;
    double x[3] = {2, 3, 4}, qraux[3] = {9, 9, 9}, work[3] = {5, 6, 7};
    int32_t jpvt[3] = {1, -1, 0};
    const double same[3] = {2, 3, 4}, untouched[3] = {5, 6, 7};
    DQRDC(x, &n, &n, &p, qraux, jpvt, work, &job);
    check(equal(x, same, 3) && qraux[0] == 0 && equal(work, untouched, 3) && jpvt[0] == 1 &&
              jpvt[1] == -1 && jpvt[2] == 0,
          "DQRDC n = 1, job 0");
  }
  /* A zero column keeps qraux 0 and stays as it was. */
  {
    const int32_t n = 3, p = 2, job = 0;
    double x[6] = {0, 0, 0, 1, 2, 2}, qraux[2] = {9, 9};
    YQRDC(x, &n, &n, &p, qraux, NULL, NULL, &job);
    check(qraux[0] == 0 && x[0] == 0 && x[1] == 0 && x[2] == 0 && x[3] == 1,
          "YQRDC zero first column");
  }
  /* DQRSL n = 1, job 100, x(1,1) = 0: info 1, b untouched. */
  {
    const int32_t n = 1, k = 1, job = 100;
    double x = 0, qraux = 0, y = 3, b = 7, qty = 0, scratch = 0;
    int32_t info = 0;
    DQRSL(&x, &n, &n, &k, &qraux, &y, &scratch, &qty, &b, &scratch, &scratch, &job, &info);
    check(info == 1 && b == 7 && qty == 3, "DQRSL n = 1 with a zero pivot");
  }
  /* LQRDCM n = 1: q = [1], r = x's row; rejected dimensions write nothing. */
  {
    const int32_t n = 1, p = 2;
    double x[2] = {-1, 5}, q[1] = {9}, r[2] = {9, 9}, work[3] = {9, 9, 9};
    const double tol = 0.5;
    int32_t nsmall = 9;
    LQRDCM(&n, x, &n, &p, &n, q, &n, r, work, &tol, &nsmall);
    check(q[0] == 1 && r[0] == -1 && r[1] == 5 && nsmall == 0, "LQRDCM n = 1");
    const int32_t zero = 0;
    double guard[2] = {4, 4};
    nsmall = 9;
    LQRDCM(&n, guard, &zero, &p, &n, q, &n, r, work, &tol, &nsmall);
    check(nsmall == -1 && guard[0] == 4 && q[0] == 1, "LQRDCM n = 0 rejected");
  }
  /* tol < 0 counts only a NaN; tol = 0 counts exact zeros. */
  {
    struct {
      double x11, tol;
      int32_t nsmall;
    } cases[] = {{NAN, -1, 1}, {0, -1, 0}, {0, 0, 1}, {1e-300, 0, 0}};
    for (int c = 0; c < 4; ++c) {
      const int32_t n = 1, p = 2;
      double x[2] = {cases[c].x11, 1}, q[1], r[2], work[3];
      int32_t nsmall = 9;
      LQRDCM(&n, x, &n, &p, &n, q, &n, r, work, &cases[c].tol, &nsmall);
      check(nsmall == cases[c].nsmall, "LQRDCM counts against tol");
    }
  }
}

static void svd_cases(void) {
  /* The 1 x 1 (-3). */
  {
    const int32_t one = 1, job = 11;
    double x = -3, s = 0, e = 9, u = 0, v = 0, work = 0;
    int32_t info = 9;
    HSVDC(&x, &one, &one, &s, &e, &u, &v, &work, &job, &info);
    check(info == 0 && s == 3 && u == 1 && v == -1 && e == 0, "HSVDC on (-3)");
  }
  /* diag(1, -5, 2). */
  {
    const int32_t n = 3, job = 11;
    double x[9] = {1, 0, 0, 0, -5, 0, 0, 0, 2}, s[3], e[3], u[9], v[9], work[3];
    int32_t info = 9;
    /* Rows of u and v: the columns (0,-1,0), (0,0,1), (-1,0,0) and
     * (0,1,0), (0,0,1), (-1,0,0). */
    const double ss[3] = {5, 2, 1}, zeros[3] = {0, 0, 0};
    const double uu[9] = {0, 0, -1, -1, 0, 0, 0, 1, 0};
    const double vv[9] = {0, 0, -1, 1, 0, 0, 0, 1, 0};
    HSVDC(x, &n, &n, s, e, u, v, work, &job, &info);
    check(info == 0 && equal(s, ss, 3) && equal(e, zeros, 3), "HSVDC diag: s and e");
    check(near_all(u, uu, 9, 0) && near_all(v, vv, 9, 0), "HSVDC diag: u and v");
  }
  /* n = 0: info 0 and nothing written, in both storages. */
  {
    const int32_t zero = 0, two = 2, job = 11;
    double x[4] = {1, 2, 3, 4}, s[2] = {8, 8}, e[2] = {8, 8}, u[4] = {8}, v[4] = {8}, work[2] = {8};
    int32_t info = 9;
    HSVDC(x, &zero, &two, s, e, u, v, work, &job, &info);
    check(info == 0 && s[0] == 8 && e[0] == 8 && x[0] == 1 && u[0] == 8, "HSVDC n = 0");
    info = 9;
    YSVDC(x, &two, &zero, &two, s, e, u, &two, v, &two, work, &job, &info);
    check(info == 0 && s[0] == 8 && e[0] == 8 && x[0] == 1 && v[0] == 8, "YSVDC n = 0");
    info = 9;
    YSVDC(x, &two, &two, &zero, s, e, u, &two, v, &two, work, &job, &info);
    check(info == 0 && s[0] == 8 && e[0] == 8 && x[0] == 1, "YSVDC p = 0");
  }
  /* MXSVD n = 2, p = 5: u x v' is the matrix passed. */
  {
    const int32_t n = 2, p = 5;
    const double a[10] = {1, 2, 3, 4, 5, -1, 0, 2, 7, 1};
    double x[10], u[4], v[25], work[10];
    int32_t info = 9;
    memcpy(x, a, sizeof x);
    MXSVD(x, u, v, &n, &p, work, &info);
    double largest = 0;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 5; ++j) {
        double t = 0;
        for (int k = 0; k < 2; ++k)
          for (int l = 0; l < 5; ++l) t += u[i * 2 + k] * x[k * 5 + l] * v[j * 5 + l];
        if (magnitude(t - a[i * 5 + j]) > largest) largest = magnitude(t - a[i * 5 + j]);
      }
    check(info == 0 && largest <= 1e-13, "MXSVD n = 2, p = 5 reproduces the matrix");
    check(x[0] == work[0] && x[6] == work[1] && x[1] == 0 && x[5] == 0 && work[0] >= work[1],
          "MXSVD leaves the diagonal matrix and the values in work");
  }
}

static void eigen_cases(void) {
  const double r = 0.70710678118654752440; /* sqrt(1/2) */
  /* [[2, 1], [1, 2]]. */
  {
    const int32_t n = 2;
    const double a[4] = {2, 1, 1, 2};
    double d[2], e[2], z[4];
    int32_t ierr = 9;
    DTRED2(&n, &n, a, d, e, z);
    DTQLRV(&n, &n, d, e, z, &ierr);
    const double dd[2] = {3, 1};
    check(ierr == 0 && near_all(d, dd, 2, 1e-15), "DTQLRV on [[2,1],[1,2]]: d = (3, 1)");
    check(magnitude(magnitude(z[0]) - r) < 1e-15 && magnitude(z[0] - z[1]) < 1e-15 &&
              magnitude(z[2] + z[3]) < 1e-15 && magnitude(magnitude(z[2]) - r) < 1e-15,
          "DTQLRV on [[2,1],[1,2]]: vectors");
  }
  /* diag(1, 3, 2) with z = I: no iteration, columns permuted. */
  {
    const int32_t n = 3;
    double d[3] = {1, 3, 2}, e[3] = {0, 0, 0}, z[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double dd[3] = {3, 2, 1}, zz[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    int32_t ierr = 9;
    DTQLRV(&n, &n, d, e, z, &ierr);
    check(ierr == 0 && equal(d, dd, 3) && equal(z, zz, 9), "DTQLRV on diag(1, 3, 2)");
  }
  /* n = 1. */
  {
    const int32_t n = 1;
    const double a = 4;
    double d = 0, e = 9, z = 0;
    int32_t ierr = 9;
    DTRED2(&n, &n, &a, &d, &e, &z);
    check(d == 4 && e == 0 && z == 1, "DTRED2 n = 1");
    DTQLRV(&n, &n, &d, &e, &z, &ierr);
    check(ierr == 0 && d == 4 && z == 1, "DTQLRV n = 1");
    const int32_t zero = 0;
    DTRED2(&n, &zero, &a, &d, &e, &z);
    check(d == 4 && e == 0 && z == 1, "DTRED2 n = 0 writes nothing");
  }
  /* REDUC with a zero second pivot of B: ierr 7 n + 1 = 15. */
  {
    const int32_t n = 2;
    double a[4] = {1, 0, 0, 1}, b[4] = {1, 1, 1, 1}, dl[2];
    int32_t ierr = 0;
    REDUC(&n, &n, a, b, dl, &ierr, NULL);
    check(ierr == 15, "REDUC with a zero second pivot");
  }
  /* REDUCC with a first pivot 1e-12: dropped, the rest factored. */
  {
    const int32_t n = 3;
    double b[9] = {1e-12, 9, 9, 1, 4, 9, 2, 1, 9}, dl[3];
    int32_t ierr = 0;
    REDUCC(&n, &n, b, dl, &ierr, NULL);
    check(ierr == 22 && dl[0] == 0 && b[1] == 0 && b[2] == 0, "REDUCC drops a pivot of 1e-12");
    check(dl[1] == 2 && b[5] == 0.5 && magnitude(dl[2] - 2.9580398915498080213) < 1e-15 /* sqrt(8.75) */,
          "REDUCC factors the rest");
    /* The dropped direction: REBAK and REDUC with n < 0 give 0 there,
     * never Inf or NaN. */
    double z[3] = {1, 1, 1};
    const int32_t m = 1;
    REBAK(&n, &n, b, dl, &m, z, NULL);
    check(z[0] == 0 && z[1] == z[1] && z[2] == z[2] && !isinf(z[1]), "REBAK on a dropped pivot");
    double a[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const int32_t minus = -3;
    REDUC(&n, &minus, a, b, dl, &ierr, NULL);
    int finite = 1;
    for (int i = 0; i < 9; ++i) finite &= !isnan(a[i]) && !isinf(a[i]);
    check(ierr == 0 && finite && a[0] == 0, "REDUC n < 0 on a dropped pivot");
  }
  /* REBAK with m = 0 changes nothing. */
  {
    const int32_t n = 2, m = 0;
    const double b[4] = {1, 2, 3, 4}, dl[2] = {0, 0};
    double z[4] = {5, 6, 7, 8};
    const double same[4] = {5, 6, 7, 8};
    REBAK(&n, &n, b, dl, &m, z, NULL);
    check(equal(z, same, 4), "REBAK m = 0");
  }
}

static void levenberg_marquardt_cases(void) {
  {
    const int32_t n = 0;
    const double delta = 1;
    double par = 4, none = 0;
    int32_t ipvt = 0;
    LMPAR(&n, &none, &n, &ipvt, &none, &none, &delta, &par, &none, &none, &none, &none);
    check(par == 0, "LMPAR n = 0");
  }
  {
    const int32_t m = 2, n = 2, lipvt = 2;
    const uint8_t no = 0;
    double a[4] = {3, 4, 1, 0}, rdiag[2], acnorm[2], wa[2];
    int32_t ipvt[2] = {7, 7};
    QRFAC(&m, &n, a, &m, &no, ipvt, &lipvt, rdiag, acnorm, wa);
    check(ipvt[0] == 7 && ipvt[1] == 7 && acnorm[0] == 5 && acnorm[1] == 1 &&
              magnitude(rdiag[0] + 5) < 1e-15,
          "QRFAC without pivoting");
  }
}

int main(void) {
  qr_cases();
  svd_cases();
  eigen_cases();
  levenberg_marquardt_cases();
  return check_totals();
}
