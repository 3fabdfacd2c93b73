/* The linear algebra from C against the installed header
 * zevo/linear_algebra.h: the header compiles as C11, and the cases that
 * procedure libraries rely on hold, from the level-1 sets' special factors
 * and ties to the factorizations' pivots, info values and quick returns. */
#include <float.h>
#include <math.h> /* macros only: the test links nothing but the engine */
#include <stdio.h>
#include <string.h>

#include "zevo/linear_algebra.h"

#include "c_checks.h"

/* Compares bit patterns, not values: a NaN matches itself here although == would call it unequal,
   and -0 differs from +0 although == would call them equal. */
static int same_bytes(const double *x, const double *y, int n) {
  return memcmp(x, y, sizeof(double) * (size_t)n) == 0;
}

static void level1_cases(void) {
  const int32_t one = 1, three = 3, zero = 0, minus_one = -1;
  const double nan_value = NAN;

  /* The special factors of DSCAL beside the reference dscal. */
  {
    /* DSCAL stores 0 outright, while YSCAL really multiplies: -3 * 0 is -0 and INFINITY * 0 is
       NaN. Both arrays start with the same values, so the routine alone makes the difference. */
    const double da = 0.0;
    double own[3] = {-3.0, INFINITY, nan_value};
    double reference[3] = {-3.0, INFINITY, nan_value};
    DSCAL(&three, &da, own, &one);
    YSCAL(&three, &da, reference, &one);
    int plus_zeros = 1;
    /* -0 == 0.0 holds, so it takes the signbit test to tell a stored +0 from the -0 of a
       multiplication. */
    for (int i = 0; i < 3; ++i) plus_zeros &= own[i] == 0.0 && !signbit(own[i]);
    check(plus_zeros, "DSCAL(0) gives three +0");
    check(
        reference[0] == 0.0 && signbit(reference[0]) && isnan(reference[1]) && isnan(reference[2]),
        "YSCAL(0) gives -0, NaN, NaN");
  }
  {
    /* A true product turns +0 into -0; computing 0 - x instead would give +0 and fail the signbit
       test. */
    const double da = -1.0;
    const int32_t two = 2;
    double x[2] = {0.0, -2.0};
    DSCAL(&two, &da, x, &one);
    check(x[0] == 0.0 && signbit(x[0]) && x[1] == 2.0, "DSCAL(-1) on (0, -2) gives (-0, 2)");
  }
  {
    const double da = 1.0;
    double x[3];
    const uint64_t payload = 0x7ff4000000abcdefULL; /* a signalling NaN with a payload */
    /* The pattern goes in as bytes because floating-point arithmetic on a signalling NaN sets its
       quiet bit (0x7ff4... becomes 0x7ffc...). A DSCAL that multiplied by 1 would be caught by
       that changed bit. */
    memcpy(&x[0], &payload, 8);
    x[1] = -0.0;
    x[2] = 5.0;
    double before[3];
    memcpy(before, x, sizeof x);
    DSCAL(&three, &da, x, &one);
    check(same_bytes(x, before, 3), "DSCAL(1) leaves every byte");
  }
  {
    /* DSCAL and IDAMAX need an increment of 1 or more: below that nothing. */
    double x[2] = {4.0, 5.0};
    const double da = 2.0;
    const int32_t two = 2;
    DSCAL(&two, &da, x, &zero);
    DSCAL(&two, &da, x, &minus_one);
    check(x[0] == 4.0 && x[1] == 5.0, "DSCAL with incx <= 0 writes nothing");
    check(IDAMAX(&two, x, &zero) == 0, "IDAMAX with incx = 0 gives 0");
  }

  /* DAXPY: da = 0 never reads NaNs into dy; a negative increment walks from
   * the far end. */
  {
    /* 0 * NaN and 0 * INFINITY are both NaN, so forming the products at all would spoil dy(1) to
       dy(3). */
    const double da = 0.0;
    double dx[3] = {nan_value, INFINITY, nan_value};
    double dy[3] = {1.0, 2.0, 3.0};
    DAXPY(&three, &da, dx, &one, dy, &one);
    const double expected[3] = {1.0, 2.0, 3.0};
    check(equal(dy, expected, 3), "DAXPY with da = 0 leaves dy beside NaNs");
  }
  {
    const double da = 2.0;
    /* With n = 3 the walk starts at dx(3): 2 * 100 + 0.5 = 200.5 lands in dy(1), then 20.5 and
       2.5. */
    const double dx[3] = {1.0, 10.0, 100.0};
    double dy[3] = {0.5, 0.5, 0.5};
    DAXPY(&three, &da, dx, &minus_one, dy, &one);
    const double expected[3] = {200.5, 20.5, 2.5};
    check(equal(dy, expected, 3), "DAXPY with incx = -1 adds da*dx(3), da*dx(2), da*dx(1)");
  }
  {
    /* One element is enough: increment 0 rereads dx(1) for each of the three copies, and a step of
       any other size would leave the array. */
    const double dx[1] = {7.0};
    double dy[3] = {0.0, 0.0, 0.0};
    DCOPY(&three, dx, &zero, dy, &one);
    const double expected[3] = {7.0, 7.0, 7.0};
    check(equal(dy, expected, 3), "DCOPY with incx = 0 fills");
  }
  {
    const double x[3] = {1.0, 10.0, 100.0};
    const double y[3] = {2.0, 3.0, 4.0};
    check(DDOT(&zero, x, &one, y, &one) == 0.0, "DDOT with n = 0 gives 0");
    /* Two negative increments pair the same elements as two positive ones: 100 * 4 + 10 * 3 + 1 *
       2 = 432. Reversing x alone would give 100 * 2 + 10 * 3 + 1 * 4 = 234. */
    check(DDOT(&three, x, &minus_one, y, &minus_one) == 432.0, "DDOT from the far ends");
  }

  /* IDAMAX: ties keep the first, n = 0 gives 0, n = 1 reads nothing, a NaN
   * first stays the result. */
  {
    /* Magnitudes 1, 3, 3: the result is a 1-based index, and a later element must be strictly
       larger to replace the current one, so 2 stays. */
    const double x[3] = {1.0, -3.0, 3.0};
    /* Comparisons with a NaN are false, so neither 5 nor 7 replaces the first element. */
    const double with_nan[3] = {nan_value, 5.0, -7.0};
    check(IDAMAX(&three, x, &one) == 2, "IDAMAX(1, -3, 3) = 2");
    check(IDAMAX(&zero, x, &one) == 0, "IDAMAX with n = 0 gives 0");
    check(IDAMAX(&one, NULL, &one) == 1, "IDAMAX with n = 1 gives 1 without reading");
    check(IDAMAX(&three, with_nan, &one) == 1, "IDAMAX with a NaN first gives 1");
  }

  /* YROTG1: cosine, sine and length; a and b stay. */
  {
    /* In the first two rows the sine is positive and the cosine takes its sign from the product a
       * b: (3, -4) gives -0.6 and 0.8. r is the plain length, so -0.6 * 3 + 0.8 * -4 = -5 matches
       it only up to sign. The row of zeros must give the identity rotation instead of 0/0. */
    struct {
      double a, b, cs, sn, r;
    } cases[] = {
        {3.0, -4.0, -0.6, 0.8, 5.0},
        {-5.0, 5.0, -0.70710678118654752, 0.70710678118654752, 7.0710678118654752},
        {0.0, 0.0, 1.0, 0.0, 0.0},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
      /* The results start at 9 so that one left unwritten fails, and a and b are copies, which
         lets the check compare them with the table afterwards. */
      double a = cases[i].a, b = cases[i].b, cs = 9, sn = 9, r = 9;
      YROTG1(&a, &b, &cs, &sn, &r);
      char what[80];
      snprintf(what, sizeof what, "YROTG1(%g, %g)", cases[i].a, cases[i].b);
      /* The tolerance for r grows with its size, 48 epsilons at r = 5, because a rounding error in
         a length is relative to that length. */
      check(near(cs, cases[i].cs, 4 * DBL_EPSILON) && near(sn, cases[i].sn, 4 * DBL_EPSILON) &&
                near(r, cases[i].r, 8 * DBL_EPSILON * (1 + cases[i].r)) && a == cases[i].a &&
                b == cases[i].b,
            what);
    }
  }
}

static void symmetric_indefinite_cases(void) {
  const int32_t two = 2, three = 3, zero = 0;
  {
    /* Matrices are stored by columns, so a(1,2) is a[2]. Both diagonal elements are 0 and no 1x1
       pivot exists; the equal negative kpvt entries mark rows 1 and 2 as one block. The system x2
       = 1, x1 = 2 gives b = (2, 1). */
    double a[4] = {0.0, 99.0, 1.0, 0.0}; /* a(2,1) is never read */
    double b[2] = {1.0, 2.0};
    int32_t kpvt[2] = {0, 0}, info = 77;
    LSISLV(a, &two, &two, b, kpvt, NULL, &info);
    check(kpvt[0] == -1 && kpvt[1] == -1 && info == 0 && b[0] == 2.0 && b[1] == 1.0,
          "LSISLV on [[0,1],[1,0]]: a 2x2 pivot, b (2, 1)");
  }
  {
    double a[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double b[3] = {1, 2, 3};
    /* 77 and 5 are markers: the dimension test has to come before the first write, even that of
       info. */
    int32_t kpvt[3] = {5, 5, 5}, info = 77;
    LSISLV(a, &two, &three, b, kpvt, NULL, &info);
    check(info == 77 && kpvt[0] == 5 && b[0] == 1, "LSISLV with n = 3 > lda = 2 writes nothing");
  }
  {
    /* A zero pivot does not stop the factorization: both steps record their own index in kpvt, and
       info ends as 1, the index of a zero pivot. */
    double a[4] = {0.0, 0.0, 0.0, 0.0};
    int32_t kpvt[2] = {0, 0}, info = 77;
    YSIFA(a, &two, &two, kpvt, &info);
    check(kpvt[0] == 1 && kpvt[1] == 2 && info == 1, "YSIFA on the 2x2 zero matrix");
  }
  {
    /* Job 111 asks for inertia, determinant and inverse together. The determinant is a mantissa
       and a power of ten, 2 * -4 = -8 * 10^0, and the inertia counts positive, negative and zero
       eigenvalues: 1, 1, 0. */
    const int32_t job = 111;
    const double tol = 1e-10;
    double a[4] = {2.0, 5.0, 0.0, -4.0}; /* lower triangle 5 is overwritten by the mirror */
    double det[2] = {9, 9}, work[2];
    int32_t inert[3] = {9, 9, 9}, kpvt[2], status = 9;
    LSINVT(a, &two, &two, &job, &tol, &status, det, inert, kpvt, work);
    const double inverse[4] = {0.5, 0.0, 0.0, -0.25};
    check(status == 0 && det[0] == -8.0 && det[1] == 0.0 && inert[0] == 1 && inert[1] == 1 &&
              inert[2] == 0 && equal(a, inverse, 4),
          "LSINVT on diag(2, -4)");
  }
  {
    const int32_t job = 111;
    const double tol = 0.0;
    /* Compare the case above: when the matrix is singular the mirroring of the upper triangle does
       not happen, so the 7s below the diagonal must still be there. All three eigenvalues count as
       zero. */
    double a[9] = {0, 7, 7, 0, 0, 7, 0, 0, 0}; /* lower triangle 7 */
    double det[2] = {9, 9}, work[3];
    int32_t inert[3] = {9, 9, 9}, kpvt[3], status = 9;
    LSINVT(a, &three, &three, &job, &tol, &status, det, inert, kpvt, work);
    const double expected[9] = {0, 7, 7, 0, 0, 7, 0, 0, 0};
    check(status == 1 && det[0] == 0.0 && det[1] == 0.0 && inert[0] == 0 && inert[1] == 0 &&
              inert[2] == 3 && equal(a, expected, 9),
          "LSINVT on the 3x3 zero matrix");
  }
  {
    const int32_t job = 111;
    const double tol = 0.0;
    double a[1] = {3}, det[2] = {9, 9}, work[1];
    /* status keeps 42 through both calls, so the caller cannot read a quick return as success or
       failure from it; it has to check n and lda beforehand. */
    int32_t inert[3] = {9, 9, 9}, kpvt[1] = {9}, status = 42;
    LSINVT(a, &three, &zero, &job, &tol, &status, det, inert, kpvt, work);
    check(status == 42 && a[0] == 3 && det[0] == 9 && kpvt[0] == 9, "LSINVT with n = 0");
    LSINVT(a, &zero, &three, &job, &tol, &status, det, inert, kpvt, work);
    check(status == 42 && a[0] == 3, "LSINVT with lda = 0");
  }
  {
    /* Singular: YSIINV computes det and inertia, skips the inverse. */
    const int32_t job = 111;
    /* The upper triangle describes [[1,1],[1,1]], whose second pivot is 1 - 1 * 1 = 0. The 7 at
       a(2,1) lies below the diagonal and would change if the triangle were mirrored. */
    double a[4] = {1.0, 7.0, 1.0, 1.0};
    double det[2], work[2];
    int32_t inert[3], kpvt[2], info = 9;
    YSIINV(a, &two, &two, &job, &info, det, inert, kpvt, work);
    check(info != 0 && det[0] == 0.0 && inert[2] == 1 && a[1] == 7.0,
          "YSIINV on a singular matrix keeps the factor");
  }
  {
    double rcond = 5, z[1] = {5}, a[1] = {1};
    int32_t kpvt[1] = {5};
    DSICO(a, &two, &zero, kpvt, &rcond, z);
    check(rcond == 5 && z[0] == 5 && kpvt[0] == 5, "DSICO with n = 0 writes nothing");
  }
  {
    /* By columns this is (1,0,0), (2,4,0), (3,5,6): an upper triangle whose elements are copied
       across the diagonal, for example a(1,3) = 3 to a(3,1). */
    double a[9] = {1, 0, 0, 2, 4, 0, 3, 5, 6};
    YSIFLT(a, &three, &three);
    const double expected[9] = {1, 2, 3, 2, 4, 5, 3, 5, 6};
    check(equal(a, expected, 9), "YSIFLT of order 3");
    double b[1] = {8};
    const int32_t one = 1;
    YSIFLT(b, &one, &one);
    check(b[0] == 8, "YSIFLT of order 1");
  }
}

static void positive_definite_cases(void) {
  const int32_t two = 2, three = 3;
  {
    /* The factor R with R'R = A overwrites the upper triangle: sqrt(4) = 2, 2 / 2 = 1, sqrt(5 - 1
       * 1) = 2. The 99 marks the lower element, which must survive this call and the next. */
    double a[4] = {4.0, 99.0, 2.0, 5.0};
    int32_t info = 9;
    YPOFA(a, &two, &two, &info);
    const double r[4] = {2.0, 99.0, 1.0, 2.0};
    check(info == 0 && equal(a, r, 4), "YPOFA on [[4,2],[2,5]]");
    /* YPODI works on the factor that YPOFA has just left in a, so the order of the two calls
       matters. The determinant is that of the original matrix, 4 * 5 - 2 * 2 = 16, returned as 1.6
       * 10^1. */
    const int32_t job = 11;
    double det[2];
    YPODI(a, &two, &two, det, &job);
    const double inverse[4] = {0.3125, 99.0, -0.125, 0.25};
    check(det[0] == 1.6 && det[1] == 1.0 && equal(a, inverse, 4), "YPODI job 11");
  }
  {
    /* The second pivot is 1 - 2 * 2 = -3, so info names column 2. Column 1 is already factored,
       but sqrt(1) = 1 and 2 / 1 = 2 leave the same numbers, and the failed pivot is not stored. */
    double a[4] = {1.0, 2.0, 2.0, 1.0};
    int32_t info = 9;
    YPOFA(a, &two, &two, &info);
    const double same[4] = {1.0, 2.0, 2.0, 1.0};
    check(info == 2 && equal(a, same, 4), "YPOFA on [[1,2],[2,1]]");
  }
  {
    /* A test written as pivot <= 0 would let a NaN through, since that comparison is false. */
    double a[4] = {1.0, 0.0, 0.0, NAN};
    int32_t info = 9;
    YPOFA(a, &two, &two, &info);
    check(info == 2, "YPOFA with a NaN pivot gives info = j");
  }
  {
    const int32_t job = 11;
    /* DTRDI stops at the zero in position 2 after finishing step 1, so t(1,2) is left half done as
       1 * 0.5. The job has no hundreds digit, so det keeps its marker. */
    double t[4] = {2.0, 99.0, 1.0, 0.0}, det[2] = {9, 9};
    int32_t info = 9;
    DTRDI(t, &two, &two, det, &job, &info);
    check(info == 2 && t[0] == 0.5 && t[2] == 0.5 && t[1] == 99.0 && det[0] == 9,
          "DTRDI job 11 on [[2,1],[0,0]]");
    /* On the same matrix YTRDG goes on: it clears the row and column of the zero pivot and returns
       info 1 although that pivot stands at position 2. */
    double g[4] = {2.0, 99.0, 1.0, 0.0};
    info = 9;
    YTRDG(g, &two, &two, det, &job, &info);
    check(info == 1 && g[0] == 0.5 && g[2] == 0.0 && g[3] == 0.0 && g[1] == 99.0,
          "YTRDG job 11 on [[2,1],[0,0]]");
  }
  {
    /* The generalized inverse spreads the inverse of [[u, w], [0, y]] over
     * rows and columns 1 and 3. */
    const double u = 2.0, v = 3.0, w = 5.0, x = 7.0, y = 4.0;
    const int32_t job = 11;
    /* Columns (2,0,0), (3,0,0), (5,7,4): v and x belong to the zero pivot and vanish, while a(1,3)
       becomes -5 / (2 * 4) = -0.625. */
    double t[9] = {u, 0, 0, v, 0, 0, w, x, y}, det[2];
    int32_t info = 9;
    YTRDG(t, &three, &three, det, &job, &info);
    const double expected[9] = {1 / u, 0, 0, 0, 0, 0, -w / (u * y), 0, 1 / y};
    check(info == 1 && equal(t, expected, 9), "YTRDG on a 3x3 with a zero in the middle");
    /* The same for the transposed, lower triangle (job 10). */
    const int32_t lower = 10;
    double l[9] = {u, v, w, 0, 0, x, 0, 0, y};
    info = 9;
    YTRDG(l, &three, &three, det, &lower, &info);
    const double expected_lower[9] = {1 / u, 0, -w / (u * y), 0, 0, 0, 0, 0, 1 / y};
    check(info == 1 && equal(l, expected_lower, 9),
          "YTRDG on a lower 3x3 with a zero in the middle");
  }
  {
    /* Lower triangle; determinant only leaves info as passed. */
    const int32_t job = 110;
    /* The tens digit asks for the determinant's partner, the inverse, and a units digit of 0
       selects the lower triangle: a(2,1) becomes -1 / (2 * 4) = -0.125 while the 99 above the
       diagonal stays. */
    double t[4] = {2.0, 1.0, 99.0, 4.0}, det[2];
    int32_t info = 9;
    DTRDI(t, &two, &two, det, &job, &info);
    const double inverse[4] = {0.5, -0.125, 99.0, 0.25};
    check(info == 0 && equal(t, inverse, 4) && det[0] == 8.0 && det[1] == 0.0,
          "DTRDI job 110 on a lower triangle");
    /* t now holds the inverse from the call before, so the determinant is 0.5 * 0.25 = 0.125,
       normalized to 1.25 * 10^-1. */
    const int32_t determinant_only = 100;
    info = 9;
    DTRDI(t, &two, &two, det, &determinant_only, &info);
    check(info == 9 && det[0] == 1.25 && det[1] == -1.0, "DTRDI job 100 leaves info");
    YTRDG(t, &two, &two, det, &determinant_only, &info);
    check(info == 9, "YTRDG job 100 leaves info");
  }
}

static void product_cases(void) {
  const int32_t zero = 0, one = 1, two = 2, three = 3;
  {
    const double a[4] = {1, 3, 2, 4}, b[2] = {5, 6};
    double p[2] = {9, 9};
    YMMUL(a, &two, &two, &two, b, &two, &one, p, &two);
    check(p[0] == 17 && p[1] == 39, "YMMUL [[1,2],[3,4]] (5,6)");
    double q[2] = {9, 8};
    /* An empty inner dimension would mathematically give a product of zeros; the routine returns
       early instead, so callers have to clear p themselves. */
    YMMUL(a, &two, &two, &zero, b, &two, &one, q, &two);
    check(q[0] == 9 && q[1] == 8, "YMMUL with k = 0 keeps p");
  }
  {
    const double a[6] = {1, 4, 2, 5, 3, 6};
    double b[6] = {0};
    YMTRAN(a, b, &two, &three);
    const double expected[6] = {1, 2, 3, 4, 5, 6};
    check(equal(b, expected, 6), "YMTRAN of [[1,2,3],[4,5,6]]");
  }
  {
    /* With a = (1, 1) the product a'ba adds up all elements of b: 1 + 3 + 2 + 4 = 10. */
    const double a[2] = {1, 1}, b[4] = {1, 3, 2, 4};
    double p[1] = {9};
    LMATBA(&two, a, &two, &one, &two, b, &one, p);
    check(p[0] == 10, "LMATBA gives the sum of b");
    p[0] = 9;
    LMATBA(&two, a, &three, &one, &two, b, &one, p);
    check(p[0] == 9, "LMATBA with n = 3 > lda = 2 writes nothing");
  }
  {
    /* YMULT1 transposes its first factor: (1,2) times the columns (1,2) and (3,4) gives 5 and 11. */
    const double a1[2] = {1, 2}, b1[4] = {1, 2, 3, 4};
    double p[2] = {0, 0};
    YMULT1(a1, &two, &two, &one, b1, &two, &two, p, &one);
    check(p[0] == 5 && p[1] == 11, "YMULT1 gives (5, 11)");
    /* YMULT2 transposes its second factor, so b2 holds the same numbers in the other order: (1,2)
       meets the rows (1,2) and (3,4). */
    const double a2[2] = {1, 2}, b2[4] = {1, 3, 2, 4};
    double q[2] = {0, 0};
    YMULT2(a2, &one, &one, &two, b2, &two, &two, q, &one);
    check(q[0] == 5 && q[1] == 11, "YMULT2 gives (5, 11)");
    double r[2] = {7, 7};
    YMULT2(a2, &one, &one, &two, b2, &two, &zero, r, &one);
    check(r[0] == 7 && r[1] == 7, "YMULT2 with n = 0 writes nothing");
  }
  {
    /* The fit is 2 * x = (2, 4, 6), the residuals are (0, 1, 0), and s2 is 1 / (3 - 1) = 0.5. */
    const double x[3] = {1, 2, 3}, b[1] = {2}, y[3] = {2, 5, 6};
    double yhat[3] = {0, 0, 0}, s2 = 9;
    SIGMA(&three, &three, &one, y, b, x, &s2, yhat);
    check(yhat[0] == 2 && yhat[1] == 4 && yhat[2] == 6 && s2 == 0.5, "SIGMA: yhat and s2");
    /* One observation and one parameter leave no degrees of freedom: s2 becomes the missing value
       instead of a division by 0, but the fitted value 1 * 2 is still delivered. */
    const double x1[1] = {1}, y1[1] = {3};
    double yhat1[1] = {0};
    SIGMA(&one, &one, &one, y1, b, x1, &s2, yhat1);
    check(s2 == -DBL_MAX && yhat1[0] == 2, "SIGMA with n = np: s2 system-missing");
  }
}

int main(void) {
  level1_cases();
  symmetric_indefinite_cases();
  positive_definite_cases();
  product_cases();
  return check_totals();
}
