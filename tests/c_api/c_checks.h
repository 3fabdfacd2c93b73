/* The check harness of the C-interface test programs: counts the checks,
 * names each failing one on standard error, and ends with the totals. A
 * program includes this once; everything is static to it. */
#ifndef C_CHECKS_H
#define C_CHECKS_H

#include <stdio.h>
#include <string.h>

static int failures;
static int checks;

/* Counts one check and returns whether it held. */
static inline int check_counted(int ok) {
  ++checks;
  if (!ok) ++failures;
  return ok;
}

static inline void check(int ok, const char *what) {
  if (!check_counted(ok)) fprintf(stderr, "FAILED: %s\n", what);
}

/* A check whose failure shows a number beside its name. */
static inline void check_detail(int ok, const char *what, long detail) {
  if (!check_counted(ok)) fprintf(stderr, "FAILED: %s (%ld)\n", what, detail);
}

/* Prints the totals; the exit status is 0 when every check held. */
static inline int check_totals(void) {
  printf("%d checks, %d failed\n", checks, failures);
  return failures == 0 ? 0 : 1;
}

static inline double magnitude(double x) { return x < 0 ? -x : x; }

static inline int near(double x, double y, double tolerance) { return magnitude(x - y) <= tolerance; }

/* Every element of x equals the expected value (exactly). */
static inline int equal(const double *x, const double *expected, int n) {
  for (int i = 0; i < n; ++i)
    if (!(x[i] == expected[i])) return 0;
  return 1;
}

#endif
