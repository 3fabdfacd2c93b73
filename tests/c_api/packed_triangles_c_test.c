/* The packed-triangle routines, the sweep, the full-storage triangular
 * solves and the row updates of a factor from C against the installed
 * header zevo/linear_algebra.h: the header compiles as C11, and the small
 * cases that procedure libraries rely on hold exactly (or to a few ulps
 * where a square root enters). */
#include <float.h>
#include <math.h> /* sqrt, ldexp and the macros: libm comes with the engine */
#include <stdio.h>
#include <string.h>

#include "zevo/linear_algebra.h"

#include "c_checks.h"

/* Within a few ulps of the expected values. */
static int close_to(const double *x, const double *expected, int n) {
  for (int i = 0; i < n; ++i) {
    /* The tolerance is relative above 1 and absolute below it, so an expected 0 still allows a
       little rounding. The negated <= makes a NaN in x fail. */
    const double scale = fabs(expected[i]) > 1.0 ? fabs(expected[i]) : 1.0;
    if (!(fabs(x[i] - expected[i]) <= 4.0 * DBL_EPSILON * scale)) return 0;
  }
  return 1;
}

/* A bit set of size n with the members listed (0 ends the list). */
static void make_set(int32_t *set, int32_t n, const int32_t *members) {
  /* Word 0 holds n, and member k is bit (k - 1) % 32 of word 1 + (k - 1) / 32. The set {2, 4} of
     size 4 is therefore the words 4 and 2 + 8 = 10. The caller's array needs 1 + (n + 31) / 32
     words, and the members must lie in 1..n, which is not checked. */
  set[0] = n;
  for (int32_t w = 1; w <= (n + 31) / 32; ++w) set[w] = 0;
  /* The shift is done on an unsigned 1 because member 32 uses the top bit, which a signed int
     could not take. */
  for (; *members; ++members) set[1 + (*members - 1) / 32] |= (int32_t)(1u << ((*members - 1) % 32));
}

static int member(const int32_t *set, int32_t k) {
  /* The cast keeps the sign bit from being smeared over the word when it is shifted right; k is
     not compared with the size in word 0. */
  return ((uint32_t)set[1 + (k - 1) / 32] >> ((k - 1) % 32) & 1u) != 0;
}

/* The order-4 triangle a(p) = p, positions 1..10. */
static void order_four(double *a) {
  /* The upper triangle is packed by columns, so element (i, j) with i <= j sits at position j(j -
     1)/2 + i. With values equal to positions, a result shows directly which elements were read:
     a(2,4) is position 6 + 2 = 8. */
  for (int p = 0; p < 10; ++p) a[p] = p + 1;
}

static void walker_cases(void) {
  double a[10];
  order_four(a);
  const int32_t three = 3, two = 2, one = 1, zero = 0;
  /* Walking along a row of the packed triangle, the step grows by 1 each time. Starting at
     position 3 with step 2 visits 3, 5, 8; starting at position 2 visits 2, 4, 7. The sum is 6 +
     20 + 56 = 82. */
  check(IIDOT(&three, a + 2, &two, a + 1, &two) == 3 * 2 + 5 * 4 + 8 * 7,
        "IIDOT along row 2 and row 1 of the order-4 triangle gives 82");
  check(IIDOT(&zero, a, &one, a, &one) == 0.0, "IIDOT with n = 0 gives 0");
  {
    double v[10];
    order_four(v);
    const double value = -1.0;
    /* A fixed stride of 2 would write position 7 instead of 8, which the marker values around it
       would show. */
    IIINIT(&three, &value, v + 2, &two);
    const double expected[10] = {1, 2, -1, 4, -1, 6, 7, -1, 9, 10};
    check(equal(v, expected, 10), "IIINIT writes positions 3, 5 and 8 only");
  }
  {
    /* n = 1 writes one element, whatever the stride. */
    const struct {
      /* The increment is only the first step, taken after the first element. With n = 1 no step is
         taken, so an increment of 7 on an array of four does no harm. */
      int32_t n, inc;
      double expected[4];
      const char *what;
    } cases[] = {
        {1, 7, {2, 2, 3, 4}, "IISCAL with n = 1 writes one element"},
        {0, 1, {1, 2, 3, 4}, "IISCAL with n = 0 writes nothing"},
        {2, 2, {2, 2, 6, 4}, "IISCAL with n = 2, inc = 2 writes positions 1 and 3"},
    };
    for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
      double v[4] = {1, 2, 3, 4};
      const double da = 2.0;
      IISCAL(&cases[c].n, &da, v, &cases[c].inc);
      check(equal(v, cases[c].expected, 4), cases[c].what);
    }
  }
  {
    double y[10] = {0};
    const double da = 10.0;
    /* Source and target each have their own growing step. With a fixed stride of 1 the third
       product would land in y(3) instead of y(4). */
    IIAXPY(&three, &da, a + 2, &two, y, &one);
    /* y positions 1, 2, 4 (steps 1, 2) gain 10 times positions 3, 5, 8. */
    const double expected[10] = {30, 50, 0, 80, 0, 0, 0, 0, 0, 0};
    check(equal(y, expected, 10), "IIAXPY walks both vectors with growing strides");
  }
}

static void extraction_cases(void) {
  double a[10];
  order_four(a);
  {
    /* The block is packed again from its own first element: (2,2), (2,3), (3,3), (2,4), (3,4),
       (4,4) are positions 3, 5, 6, 8, 9, 10. The column count says how many elements of b to
       expect. */
    const struct {
      int32_t k, n, count;
      double expected[6];
      const char *what;
    } cases[] = {
        {2, 4, 6, {3, 5, 6, 8, 9, 10}, "LTRXTC rows and columns 2..4"},
        {3, 3, 1, {6}, "LTRXTC with n = k gives (k, k)"},
        {4, 3, 0, {0}, "LTRXTC with n < k writes nothing"},
    };
    for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
      /* b is one element longer than the largest result, so the marker just behind the expected
         count can be tested in every row, including the row that writes nothing. */
      double b[7] = {-7, -7, -7, -7, -7, -7, -7};
      LTRXTC(a, &cases[c].k, &cases[c].n, b);
      check(equal(b, cases[c].expected, cases[c].count) && b[cases[c].count] == -7, cases[c].what);
    }
  }
  {
    int32_t set[2];
    const int32_t members[] = {2, 4, 0};
    make_set(set, 4, members);
    const int32_t first = 1, last = 4;
    int32_t m = -1;
    double b[4] = {-7, -7, -7, -7};
    LTRXTR(a, set, &first, &last, &m, b);
    /* Only pairs of members are taken: (2,2), (2,4) and (4,4) are positions 3, 8 and 10. */
    const double expected[4] = {3, 8, 10, -7};
    check(m == 2 && equal(b, expected, 4), "LTRXTR on {2, 4} gives (3, 8, 10)");
    /* The range 3..3 holds no member of {2, 4}. m is still written, while b keeps the result of
       the first call. */
    const int32_t later = 3;
    LTRXTR(a, set, &later, &later, &m, b);
    check(m == 0 && equal(b, expected, 4), "LTRXTR on an empty range: m = 0, b untouched");
  }
  {
    int32_t set[2];
    const int32_t members[] = {1, 3, 4, 0};
    make_set(set, 4, members);
    const double x[10] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    /* Member 1 lies before the range, and the range runs past the set's size of 4. The scan has to
       end at that size, since bits beyond it do not stand for members. */
    const int32_t first = 2, last = 10;
    int32_t m = -1;
    double y[3] = {-7, -7, -7};
    VCTXTR(x, set, &first, &last, &m, y);
    const double expected[3] = {13, 14, -7};
    check(m == 2 && equal(y, expected, 3), "VCTXTR from 2 to 10 on a set of 4 gives (x3, x4)");
  }
}

static void sweep_cases(void) {
  const int32_t two = 2, one = 1;
  {
    /* Packed (4, 2, 3) is ((4, 2), (2, 3)). Sweeping pivot 1 gives 1 / 4, -2 / 4 and 3 - 2 * 2 / 4
       = 2. The routine records the sweep by flipping the pivot's bit in the set. */
    double a[3] = {4, 2, 3};
    int32_t set[2];
    const int32_t none[] = {0};
    make_set(set, 2, none);
    LTRSWP(&two, a, &one, set);
    const double swept[3] = {0.25, -0.5, 2};
    check(equal(a, swept, 3) && member(set, 1) && !member(set, 2),
          "LTRSWP of pivot 1 of (4, 2, 3): (0.25, -0.5, 2) and {1}");
    /* d holds the original diagonal. What is left of variable 2 after the sweep is 2 of its
       original 3, hence the tolerance 2/3. */
    const double d[2] = {4, 3};
    const double tolerance = LTRTOL(a, d, set, &two);
    check(fabs(tolerance - 2.0 / 3.0) <= DBL_EPSILON, "LTRTOL of pivot 2 after the sweep: 2/3");
    /* No direction is passed: the same call undoes the sweep and clears the bit, which is why the
       set must stay paired with its matrix from call to call. */
    LTRSWP(&two, a, &one, set);
    const double original[3] = {4, 2, 3};
    check(equal(a, original, 3) && !member(set, 1), "LTRSWP again restores (4, 2, 3) and {}");
    const double negative[2] = {4, -3};
    check(LTRTOL(a, negative, set, &two) == 0.0, "LTRTOL with d(k) <= 0 gives 0");
  }
  {
    /* A zero pivot not swept: its column down to the diagonal and its row
     * from it become 0, the set stays empty, nothing else changes. */
    double a[6] = {4, 2, 0, 1, 7, 5};
    int32_t set[2];
    const int32_t none[] = {0};
    make_set(set, 3, none);
    const int32_t three = 3;
    LTRSWP(&three, a, &two, set);
    const double expected[6] = {4, 0, 0, 1, 0, 5};
    check(equal(a, expected, 6) && set[1] == 0, "LTRSWP on a zero pivot drops the variable");
  }
  {
    /* In full storage both off-diagonal elements are kept, and their signs differ afterwards: the
       pivot column is divided by -4, giving a(2,1) = -0.5, and the pivot row by 4, giving a(1,2) =
       0.5. The rest is 3 - 2 * 2 / 4 = 2. */
    double a[4] = {4, 2, 2, 3}; /* ((4, 2), (2, 3)) by columns */
    int32_t ier = -1;
    LSWEEP(&two, a, &two, &two, &one, &ier);
    const double expected[4] = {0.25, -0.5, 0.5, 2};
    check(ier == 0 && equal(a, expected, 4), "LSWEEP of pivot 1 of ((4,2),(2,3))");
    const int32_t zero = 0, three = 3;
    /* Six elements serve both rejected calls: ier 1 reports bad dimensions, ier 2 a pivot index
       beyond the rows or columns, here row 3 of a matrix with two columns. */
    double b[6] = {1, 2, 3, 4, 5, 6};
    const double kept[6] = {1, 2, 3, 4, 5, 6};
    LSWEEP(&two, b, &zero, &two, &one, &ier);
    check(ier == 1 && equal(b, kept, 6), "LSWEEP with m = 0: ier 1, nothing changed");
    LSWEEP(&three, b, &three, &two, &three, &ier);
    check(ier == 2 && equal(b, kept, 6), "LSWEEP with k = 3 on 3 x 2: ier 2, nothing changed");
  }
  {
    /* The lower triangle (4; 2, 3) of a 2 x 2 matrix; the upper element
     * holds a marker that must survive. */
    double a[4] = {4, 2, 99, 3};
    int32_t work[4] = {0};
    /* The direction is passed as a float, 1 for the sweep and -1 for its reversal. The signs are
       the opposite of LTRSWP's: the pivot becomes -1 / 4 and the off-diagonal element 2 / 4. */
    const float forward = 1.0f, backward = -1.0f;
    DSSWP(a, &two, &one, &forward, work);
    const double swept[4] = {-0.25, 0.5, 99, 2};
    check(equal(a, swept, 4), "DSSWP forward: (-0.25; 0.5, 2)");
    DSSWP(a, &two, &one, &backward, work);
    const double restored[4] = {4, 2, 99, 3};
    check(equal(a, restored, 4), "DSSWP backward restores (4; 2, 3), the upper never touched");
    const int32_t zero = 0, three = 3;
    DSSWP(a, &two, &zero, &forward, work);
    DSSWP(a, &two, &three, &forward, work);
    check(equal(a, restored, 4), "DSSWP with k outside 1..n changes nothing");
    /* A zero pivot is left as it is here, unlike in LTRSWP, which clears the variable's row and
       column. */
    double singular[4] = {0, 2, 99, 3};
    const double same[4] = {0, 2, 99, 3};
    DSSWP(singular, &two, &one, &forward, work);
    check(equal(singular, same, 4), "DSSWP on a zero pivot changes nothing");
  }
}

static void packed_factor_cases(void) {
  const int32_t two = 2, zero = 0;
  const double s2 = sqrt(2.0);
  {
    /* Both routines multiply and solve nothing: LTRSV forms Ax, with 4 + 2 = 6 and 2 + 3 = 5, and
       LTRVSV forms x'Ax, 6 + 5 = 11. */
    const double a[3] = {4, 2, 3}, x[2] = {1, 1};
    double y[2] = {0, 0};
    LTRSV(&two, a, x, y);
    check(y[0] == 6 && y[1] == 5, "LTRSV on (4, 2, 3) and (1, 1) gives (6, 5)");
    check(LTRVSV(&two, x, a) == 11, "LTRVSV gives 11");
    double untouched[1] = {7};
    LTRSV(&zero, a, x, untouched);
    check(untouched[0] == 7 && LTRVSV(&zero, x, a) == 0, "LTRSV and LTRVSV with n = 0");
  }
  {
    /* Each pivot's residual is judged against its element of d times tol. The factor is 2, then 2
       / 2 = 1, then sqrt(3 - 1 * 1). */
    double a[3] = {4, 2, 3};
    const double d[2] = {4, 3}, tol = 1e-8;
    int32_t ndef = -1;
    LTRCHD(&two, a, d, &tol, &ndef);
    const double factor[3] = {2, 1, s2};
    check(ndef == 0 && close_to(a, factor, 3), "LTRCHD on (4, 2, 3): (2, 1, sqrt 2)");
    double det[2] = {0, 0};
    const int32_t job = 11;
    int32_t info = -1;
    /* a holds the Cholesky factor at this point, so det is the determinant of the factor, 2 * sqrt
       2, and not the 8 of the matrix. The factor's inverse then replaces it. */
    LTRDGI(&two, a, det, &job, &info);
    const double inverse[3] = {0.5, -1 / (2 * s2), 1 / s2};
    const double determinant[2] = {2 * s2, 0};
    check(info == 0 && close_to(a, inverse, 3) && close_to(det, determinant, 2),
          "LTRDGI job 11: det (2 sqrt 2, 0), the inverse factor, info 0");
    /* LTRTLV expects the inverse factor left by LTRDGI, so it must come after it. Multiplying by
       that factor and its transpose applies the inverse of ((4, 2), (2, 3)), which is ((3, -2),
       (-2, 4)) / 8; x = (1, 0) picks its first column. */
    const double x[2] = {1, 0};
    double y[2] = {0, 0};
    LTRTLV(&two, a, x, y);
    const double column[2] = {0.375, -0.25};
    check(close_to(y, column, 2), "LTRTLV gives (0.375, -0.25), the first column of the inverse");
  }
  {
    /* The residual of pivot 2 is 1 - 1 * 1 = 0, below the tolerance, so the diagonal is set to 0
       and counted in ndef. */
    double a[3] = {1, 1, 1};
    const double d[2] = {1, 1}, tol = 1e-8;
    int32_t ndef = -1;
    LTRCHD(&two, a, d, &tol, &ndef);
    const double factor[3] = {1, 1, 0};
    check(ndef == 1 && equal(a, factor, 3), "LTRCHD on the singular (1, 1, 1): ndef 1");
    /* LTRCHL takes no vector d, but must arrive at the same factor and the same count. */
    double b[3] = {1, 1, 1};
    LTRCHL(&two, b, &tol, &ndef);
    check(ndef == 1 && equal(b, factor, 3), "LTRCHL on the singular (1, 1, 1): ndef 1");
    /* A negative reference lets no negative residual reach the root. */
    double c[3] = {1, 2, 1}; /* the residual of pivot 2 is 1 - 4 = -3 > -10 */
    const double negative = -10.0;
    LTRCHL(&two, c, &negative, &ndef);
    check(ndef == 1 && c[2] == 0.0, "LTRCHL with a negative tolerance drops the negative residual");
  }
  {
    /* Job digits: 1 determinant only (a unchanged), 10 inverse only (det
     * unchanged); a zero diagonal element zeroes its row and column. */
    const int32_t determinant_only = 1, inverse_only = 10;
    /* The diagonal 2 * 4 gives the determinant 8. info reports on the inversion, so a
       determinant-only call leaves its -1. */
    double a[3] = {2, 1, 4};
    double det[2] = {-5, -5};
    int32_t info = -1;
    LTRDGI(&two, a, det, &determinant_only, &info);
    const double same[3] = {2, 1, 4};
    check(equal(a, same, 3) && det[0] == 8 && det[1] == 0 && info == -1, "LTRDGI job 1");
    /* Only the first variable is inverted: 1 / 2 = 0.5, and the 1 at (1,2) is cleared with the
       zero pivot. det still holds 8 from the call before. */
    double b[3] = {2, 1, 0};
    LTRDGI(&two, b, det, &inverse_only, &info);
    const double generalized[3] = {0.5, 0, 0};
    check(info == 1 && equal(b, generalized, 3) && det[0] == 8, "LTRDGI job 10, zero pivot");
    /* The product over no diagonal elements is 1. det and info are written even for n = 0, but b
       is not examined afterwards. */
    double e[2] = {9, 9};
    int32_t empty_info = -1;
    const int32_t both = 11;
    LTRDGI(&zero, b, e, &both, &empty_info);
    check(e[0] == 1 && e[1] == 0 && empty_info == 0, "LTRDGI with n = 0: det (1, 0), info 0");
  }
  {
    /* The guard: with a(1,1) = 1 the second row's off-diagonal sum has the
     * single term x y, x = a(1,3), y = a(1,2) = 1e-37. x = 0.5 is skipped,
     * x = 2 is added. */
    const int32_t one = 1, three = 3;
    const double tol = 1e-8;
    const struct {
      double x, expected;
      const char *what;
    } cases[] = {
        {0.5, 1e-37, "the guard skips x = 0.5, y = 1e-37"},
        {2.0, 1e-37 - 2.0 * 1e-37, "the guard adds x = 2"},
    };
    for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
      /* a[4] is element (2,3). A skipped product leaves it at 1e-37; for x = 2 it becomes 1e-37 -
         2e-37. Although 0.5 * 1e-37 would still be representable, the guard drops it, so the
         comparison is exact. */
      double a[6] = {1, 1e-37, 1, cases[c].x, 1e-37, 10};
      uint8_t flag = 9;
      ANVSKY(a, &one, &three, &flag, &tol);
      check(flag == 0 && a[4] == cases[c].expected, cases[c].what);
    }
    /* A pivot at or below 1e-8 of its diagonal fails. */
    double singular[3] = {1, 1, 1};
    uint8_t flag = 0;
    ANVINV(singular, &one, &two, &flag);
    check(flag == 1, "ANVINV on a singular block: flag true");
  }
}

static void full_storage_cases(void) {
  const int32_t two = 2, one = 1;
  {
    /* Rows ((2, 0.5), (1, 3)) by columns. */
    double a[4] = {2, 1, 0.5, 3}, b[2] = {4, 7}, x[2] = {0, 0};
    uint8_t flag = 9;
    ACDBWS(b, x, a, &two, &flag);
    const double forward[2] = {2, 5.0 / 3.0}, solution[2] = {7.0 / 6.0, 5.0 / 3.0};
    check(flag == 0 && close_to(b, forward, 2) && close_to(x, solution, 2),
          "ACDBWS: b = (2, 5/3), x = (7/6, 5/3)");
    /* The zero is met in the second forward step, after b(1) was already overwritten by 4 / 2. A
       caller that needs b after a failure must keep a copy, while x is only written by the
       backward pass. */
    a[3] = 0;
    double c[2] = {4, 7}, y[2] = {-7, -7};
    ACDBWS(c, y, a, &two, &flag);
    check(flag == 1 && c[0] == 2 && c[1] == 7 && y[0] == -7 && y[1] == -7,
          "ACDBWS with a(2,2) = 0: flag, x untouched");
  }
  {
    int32_t work[4] = {0};
    /* The diagonal lives in d, and only the elements of a below the diagonal are used, so the 99
       at a(1,1) and a(2,2) must stay. a(2,1) becomes -1 / (2 * 4) = -0.125. */
    double a[4] = {99, 1, 99, 99}, d[2] = {2, 4};
    DSLINV(&two, &two, a, d, work);
    check(d[0] == 0.5 && d[1] == 0.25 && a[1] == -0.125 && a[0] == 99 && a[2] == 99 && a[3] == 99,
          "DSLINV of ((2, 0), (1, 4))");
    /* A zero diagonal element stays 0 instead of becoming infinite. The element below it is the
       negated product with that 0, hence -0, which an == test alone would not distinguish from +0. */
    double b[4] = {99, 1, 99, 99}, e[2] = {0, 4};
    DSLINV(&two, &two, b, e, work);
    check(e[0] == 0 && e[1] == 0.25 && b[1] == 0 && signbit(b[1]), "DSLINV with d(1) = 0: -0");
  }
  {
    const int32_t five = 5, seven = 7, minus_one = -1;
    /* In double precision 1 + 2^-60 rounds to 1 and the sum would be 0. Extended precision has 64
       significant bits, enough for the 61 needed, so the small term survives the cancellation. */
    const double x[5] = {1, ldexp(1.0, -60), -1, 0, 0}, ones[7] = {1, 1, 1, 1, 1, 1, 1};
    check(DDOT2(&five, x, &one, ones, ones, &one) == ldexp(1.0, -60),
          "DDOT2 sums a group of five in extended precision: 2^-60");
    const double u[7] = {1, 2, 3, 4, 5, 6, 7}, v[7] = {7, 6, 5, 4, 3, 2, 1};
    check(DDOT2(&seven, u, &one, v, ones, &one) == DDOT(&seven, u, &one, v, &one),
          "DDOT2 with n = 7 and z = 1 equals DDOT");
    /* Backwards, u runs 7, 6, ..., 1 and meets v running the same way, so the sum is 140; forward
       pairing would give 84. */
    check(DDOT2(&seven, u, &minus_one, v, ones, &one) == 7 * 7 + 6 * 6 + 5 * 5 + 16 + 9 + 4 + 1,
          "DDOT2 with incx = -1 pairs x(n) with y(1)");
  }
  {
    const int32_t three = 3, zero = 0;
    /* k counts diagonal elements that are not greater than 0. The NaN row fails if the test is
       written as <= 0, because that is false for a NaN, and the n = 0 row has a -1 that must not
       be counted. */
    const struct {
      double diagonal[3];
      int32_t n, k;
      const char *what;
    } cases[] = {
        {{1, 0, -1}, 3, 2, "CHKCOV on (1, 0, -1): 2"},
        {{1, 2, 3}, 3, 0, "CHKCOV on (1, 2, 3): 0"},
        {{-1, 2, 3}, 0, 0, "CHKCOV with n = 0: 0"},
        {{1, 2, NAN}, 3, 3, "CHKCOV counts a NaN as not positive"},
    };
    for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
      double a[9] = {0};
      /* In a 3 x 3 matrix stored by columns the diagonal lies at 0, 4 and 8. */
      for (int i = 0; i < 3; ++i) a[i * 4] = cases[c].diagonal[i];
      int32_t k = -1;
      CHKCOV(&three, a, &cases[c].n, &k);
      check(k == cases[c].k, cases[c].what);
    }
    (void)zero;
  }
}

static void row_update_cases(void) {
  const int32_t two = 2, zero = 0, one = 1;
  const double s2 = sqrt(2.0), unit = 1.0;
  {
    /* d holds a weight for each row and t the packed rows without their weights. The first
       observation goes in unchanged, with its weight 1 in d(1). */
    double d[2] = {0, 0}, t[3] = {0, 0, 0};
    double x1[2] = {1, 2}, x2[2] = {1, 4};
    MNVGVI(&two, &unit, x1, NULL, &zero, d, t, NULL);
    check(d[0] == 1 && d[1] == 0 && t[0] == 1 && t[1] == 2 && t[2] == 0,
          "MNVGVI on an empty factor installs (1, 2) as row 1");
    MNVGVI(&two, &unit, x2, NULL, &zero, d, t, NULL);
    /* MNVGRS multiplies each row by the square root of its weight, giving the ordinary factor. The
       cross products of both rows are ((2, 6), (6, 20)), so the factor is sqrt 2, 6 / sqrt 2 = 3
       sqrt 2 and sqrt(20 - 18). */
    MNVGRS(&two, &zero, d, t, NULL);
    const double factor[3] = {s2, 3 * s2, s2};
    check(close_to(t, factor, 3), "MNVGVI of (1, 2), (1, 4) then MNVGRS: (sqrt 2, 3 sqrt 2, sqrt 2)");
    double coefficients[2] = {9, 9};
    /* MNVFCC needs the scaled factor. The second column acts as the dependent variable: 3 sqrt 2 /
       sqrt 2 = 3 is the coefficient, and the dependent variable itself gets -1. */
    MNVFCC(t, coefficients, &two, &one);
    const double expected[2] = {3, -1};
    check(close_to(coefficients, expected, 2), "MNVFCC gives the coefficient 3");
  }
  {
    /* x is included in the check because a row is otherwise rescaled in place, as the next case
       shows for a very small weight. */
    double d[2] = {1, 2}, t[3] = {3, 4, 5}, x[2] = {6, 7};
    const double no_weight = 0.0;
    MNVGVI(&two, &no_weight, x, NULL, &zero, d, t, NULL);
    check(d[0] == 1 && d[1] == 2 && t[0] == 3 && t[1] == 4 && t[2] == 5 && x[0] == 6 && x[1] == 7,
          "MNVGVI with wt = 0 changes nothing");
  }
  {
    double d[2] = {0, 0}, t[3] = {0, 0, 0}, x[2] = {1, 2};
    /* Scaling keeps the weighted square the same: 2^-4 * (2^-18)^2 = 2^-40. After MNVGRS the row
       is multiplied by sqrt(2^-4) = 2^-2, and 2^-2 * 2^-18 = 2^-20 is the square root of the
       original weight. */
    const double small = ldexp(1.0, -40);
    MNVGVI(&two, &small, x, NULL, &zero, d, t, NULL);
    check(t[0] == ldexp(1.0, -18) && t[1] == ldexp(2.0, -18) && d[0] == ldexp(1.0, -4),
          "MNVGVI with wt = 2^-40: x scaled by 2^-18, the weight by 2^36");
    MNVGRS(&two, &zero, d, t, NULL);
    check(t[0] == ldexp(1.0, -20) && t[1] == ldexp(2.0, -20), "then MNVGRS gives 2^-20 (1, 2)");
  }
  {
    /* The factor is NULL, so n has to be tested before the factor is read. */
    int32_t n = 0;
    double x[1] = {7};
    MNVFCC(NULL, x, &n, &one);
    check(x[0] == 7, "MNVFCC with n = 0 writes nothing");
  }
}

/* Counts of 0 or below: every routine returns at once and writes nothing
 * but its count, flag or result. */
static void quick_return_cases(void) {
  const int32_t counts[] = {0, -3};
  for (size_t c = 0; c < sizeof counts / sizeof counts[0]; ++c) {
    const int32_t n = counts[c], one = 1, two = 2;
    double buffer[8], keep[8];
    /* Each element has its own value, so a copy within the buffer would show as well as a store of
       a constant. keep remains the reference for the single comparison at the end of the pass. */
    for (int i = 0; i < 8; ++i) buffer[i] = keep[i] = 100 + i;
    double other[8];
    memcpy(other, keep, sizeof other);
    const double da = 3.0, tol = 1e-8;
    int32_t work[4] = {0};
    int32_t count = -1;
    uint8_t flag = 9;
    const float s = 1.0f;
    IIAXPY(&n, &da, other, &one, buffer, &one);
    IIINIT(&n, &da, buffer, &one);
    LTRTLV(&n, other, other, buffer);
    LTRCHD(&n, buffer, other, &tol, &count);
    check(count == 0, "LTRCHD with n <= 0: ndef 0");
    count = -1;
    LTRCHL(&n, buffer, &tol, &count);
    check(count == 0, "LTRCHL with n <= 0: ndef 0");
    DSSWP(buffer, &n, &one, &s, work);
    /* Several arguments point into the same buffer. This is possible because none of these calls
       may write to it, and that one comparison then covers them all. */
    ACDBWS(buffer, buffer + 4, other, &n, &flag);
    check(flag == 0, "ACDBWS with n <= 0: flag false");
    DSLINV(&two, &n, buffer, buffer + 4, work);
    check(DDOT2(&n, other, &one, other, other, &one) == 0.0, "DDOT2 with n <= 0: 0");
    MNVGVI(&n, &da, buffer, buffer + 2, &one, buffer + 4, buffer + 5, buffer + 6);
    MNVGRS(&n, &one, other, buffer, buffer + 4);
    flag = 9;
    /* The block from row 2 to row 1 is empty, which counts as success, so flag must change from 9
       to 0. A start below row 1 is treated as an error instead, as tested further down. */
    ANVSKY(buffer, &two, &one, &flag, &tol);
    check(flag == 0, "ANVSKY with m > n: flag false");
    flag = 9;
    ANVINV(buffer, &two, &one, &flag);
    check(flag == 0, "ANVINV with m > n: flag false");
    /* 15 sets bits 0 to 3, making all of 1..4 members, so the count of 0 can only come from the
       empty range 2..1. */
    int32_t set[2] = {4, 15};
    VCTXTR(other, set, &two, &one, &count, buffer);
    check(count == 0, "VCTXTR with first > last: m = 0");
    check(memcmp(buffer, keep, sizeof keep) == 0, "nothing written by a routine with a count <= 0");
  }
  {
    /* Dimensions and starting indices that would address elements outside
     * the caller's matrix: nothing is read or written but the status. */
    const int32_t one = 1, two = 2, three = 3, zero = 0;
    double a[9], keep[9];
    for (int i = 0; i < 9; ++i) a[i] = keep[i] = 1 + i;
    int32_t ier = -1, k = -1, work[4] = {0};
    /* flag starts at 0 here and is reset before ANVINV, since the expected answer to a bad
       starting row is 1. */
    uint8_t flag = 0;
    const double tol = 1e-8;
    LSWEEP(&two, a, &three, &three, &one, &ier);
    check(ier == 1, "LSWEEP with lda < m: ier 1");
    CHKCOV(&two, a, &three, &k);
    check(k == 0, "CHKCOV with lda < n: 0");
    double d[3] = {1, 2, 3};
    DSLINV(&two, &three, a, d, work);
    check(d[0] == 1 && d[1] == 2 && d[2] == 3, "DSLINV with lda < n: nothing");
    ANVSKY(a, &zero, &two, &flag, &tol);
    check(flag == 1, "ANVSKY with m < 1: flag, nothing done");
    flag = 0;
    ANVINV(a, &zero, &two, &flag);
    check(flag == 1, "ANVINV with m < 1: flag, nothing done");
    double b[4] = {-7, -7, -7, -7};
    LTRXTC(a, &zero, &two, b);
    check(b[0] == -7, "LTRXTC with k < 1 writes nothing");
    /* The word 7 makes 1, 2 and 3 members. The range -2..2 is cut to 1..2, whose triangle is
       positions 1 to 3 of a; working on bit -3 would read outside the set. */
    int32_t set[2] = {3, 7};
    int32_t m = -1;
    const int32_t before_one = -2;
    LTRXTR(a, set, &before_one, &two, &m, b);
    check(m == 2 && b[0] == 1 && b[1] == 2 && b[2] == 3, "LTRXTR from a first below 1 starts at 1");
    check(memcmp(a, keep, sizeof keep) == 0, "the matrix of the rejected calls is unchanged");
  }
  {
    /* A negative reference lets no negative residual reach the root in
     * LTRCHD either. */
    const int32_t two = 2;
    /* The limit for pivot 2 is -10 * 1, and its residual 1 - 2 * 2 = -3 lies above that, so the
       comparison alone would accept it and take the root of a negative number. Pivot 1 passes
       normally, 1 against 0.5. */
    double a[3] = {1, 2, 1};
    const double d[2] = {0.5, -10}, tol = 1.0;
    int32_t ndef = -1;
    LTRCHD(&two, a, d, &tol, &ndef);
    check(ndef == 1 && a[2] == 0.0 && !isnan(a[2]), "LTRCHD with a negative reference drops the pivot");
  }
}

int main(void) {
  quick_return_cases();
  walker_cases();
  extraction_cases();
  sweep_cases();
  packed_factor_cases();
  full_storage_cases();
  row_update_cases();
  return check_totals();
}
