/* The moving averages and the Fourier transforms of series from C against
 * the installed header zevo/timeseries.h, with FFTW (built into this test
 * only) and long-double direct sums as the references: error words, the
 * weights, the real transform's layout and its inverse, the chirp
 * transform of lengths that are no power of two, and the stages of the
 * power-of-two transform. */
#include <float.h>
#include <fftw3.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zevo/timeseries.h"

/* Raised by check and turned into the exit status at the end of main. */
static int failures;

/* Reports a failed check and carries on, so one run lists every failure. */
static void check(int ok, const char *what) {
  if (!ok) {
    ++failures;
    fprintf(stderr, "FAILED: %s\n", what);
  }
}

/* The constant of the transforms' contract. */
static const long double kPi = 3.141592654L;

/* Returns zeroed memory that the caller frees. The zeros matter: the transforms get arrays longer
   than their series, and the tail must start as zero. n must be positive, since calloc may return
   null for size 0 and that would abort. */
static double *doubles(int n) {
  double *p = calloc((size_t)n, sizeof(double));
  if (!p) abort();
  return p;
}

/* A reproducible series in [-1, 1). */
static void fill_random(double *x, int n, unsigned seed) {
  for (int i = 0; i < n; ++i) {
    /* Unsigned arithmetic wraps, which makes the sequence repeatable for a given seed. Bits 8 to
       31 are used because the low bits of such a generator repeat quickly. The 24-bit value over
       2^23 lies in [0, 2), and less 1 in [-1, 1). */
    seed = seed * 1103515245u + 12345u;
    x[i] = (double)((seed >> 8) & 0xFFFFFF) / 8388608.0 - 1.0;
  }
}

/* || a - b || / || b || over complex series. */
static double relative_distance(const double *ar, const double *ai, const double *br, const double *bi, int n) {
  /* The reference is the second pair, and its norm is the divisor. If it were all zeros the result
     would not be a finite number, so it must have some nonzero value. */
  long double d = 0, s = 0;
  for (int i = 0; i < n; ++i) {
    long double er = (long double)ar[i] - br[i], ei = (long double)ai[i] - bi[i];
    d += er * er + ei * ei;
    s += (long double)br[i] * br[i] + (long double)bi[i] * bi[i];
  }
  return (double)sqrtl(d / s);
}

/* ---- Moving averages ------------------------------------------------------ */

static void moving_averages(void) {
  const double x[5] = {1, 2, 3, 4, 5};
  double result = 0;
  uint8_t err = 0, no = 0, yes = 1;
  int32_t n = 5;
  /* With the flag off the average is centred on a middle value, which only an odd N has: 15 / 5 =
     3 for N 5, and an error for N 4 below. */
  TGMAUW(x, &n, &no, &result, &err);
  check(err == 0 && result == 3.0, "TGMAUW 1..5 centred gives 3.0");
  n = 4;
  TGMAUW(x, &n, &no, &result, &err);
  check(err == 1 && result == -DBL_MAX, "TGMAUW N 4 centred gives ERR and system-missing");
  n = 4;
  TGMAUW(x, &n, &yes, &result, &err);
  check(err == 0 && result == 2.5, "TGMAUW N 4 plain gives the mean");
  n = 1;
  /* A single value is its own average, so the flag must make no difference. */
  for (int equal = 0; equal <= 1; ++equal) {
    uint8_t e = (uint8_t)equal;
    TGMAUW(x, &n, &e, &result, &err);
    check(err == 0 && result == 1.0, "TGMAUW N 1 gives X(1)");
  }
  n = 0;
  TGMAUW(x, &n, &yes, &result, &err);
  check(err == 1 && result == -DBL_MAX, "TGMAUW N 0 gives ERR");

  const double w121[3] = {1, 2, 1}, w11[2] = {1, -1};
  int32_t status = 9;
  n = 3;
  /* The weighted sum is 1 * 1 + 2 * 2 + 3 * 1 = 8, and dividing by the weight total 4 gives 2. */
  TGMAWT(x, w121, &n, &yes, &result, &status);
  check(status == 0 && result == 2.0, "TGMAWT (1, 2, 1) normalised gives the weighted mean");
  TGMAWT(x, w121, &n, &no, &result, &status);
  check(status == 0 && result == 8.0, "TGMAWT (1, 2, 1) not normalised gives the weighted sum");
  n = 2;
  /* The weights add up to 0, so normalising would divide by zero. Without normalising the same
     weights are valid and give 1 - 2 = -1. */
  TGMAWT(x, w11, &n, &yes, &result, &status);
  check(status == -2 && result == -DBL_MAX, "TGMAWT (1, -1) normalised gives STATUS -2");
  TGMAWT(x, w11, &n, &no, &result, &status);
  check(status == 0 && result == -1.0, "TGMAWT (1, -1) not normalised gives the sum");
  n = 0;
  TGMAWT(x, w11, &n, &yes, &result, &status);
  check(status == -1 && result == -DBL_MAX, "TGMAWT N 0 gives STATUS -1");
}

/* ---- Error words ------------------------------------------------------------ */

static void error_words(void) {
  /* The error words are sums of separate values, so a call with two faults must report both. Each
     refused call is also checked for leaving its arrays as they were. */
  static const struct {
    int32_t n, l, expected;
  } weights[] = {{5, 16, 0}, {5, 12, 2}, {9, 16, 4}, {2, 12, 3}, {3, 8, 0}, {4, 8, 0},
                 {5, 8, 4},  {3, 4, 6},  {3, 1 << 21, 2}, {-1, 0, 3}};
  /* The rows show three parts: 1 for N below 3, 2 for an L that is not an accepted power of two,
     and 4 when 2N is greater than L. For example, N 3 with L 4 gives 4 + 2 because 6 > 4 and 4 is
     too short, while N 2 with L 12 gives 1 + 2. */
  for (size_t c = 0; c < sizeof weights / sizeof weights[0]; ++c) {
    double wre[16], wim[16];
    /* An arbitrary mark that a refused call must leave in place. */
    for (int i = 0; i < 16; ++i) wre[i] = wim[i] = 7.0;
    int32_t n = weights[c].n, l = weights[c].l, ierr = -1;
    /* Arrays of 16 serve every length here: a failed check touches none. */
    if (l > 16 && weights[c].expected == 0) continue;
    CROFFW(wre, wim, &n, &l, &ierr);
    char what[80];
    snprintf(what, sizeof what, "CROFFW (%d, %d) gives %d (got %d)", n, l, weights[c].expected, ierr);
    check(ierr == weights[c].expected, what);
    if (ierr != 0) check(wre[0] == 7.0 && wim[15] == 7.0, "a refused CROFFW leaves the weights");
  }

  static const struct {
    int32_t n, l, h, expected;
  } reals[] = {{7, 16, 8, 32}, {4, 16, 8, 1}, {6, 16, 4, 16}, {6, 16, 8, 0},  {6, 8, 4, 6},
               {10, 16, 8, 4}, {5, 16, 8, 33}, {6, 1 << 22, 8, 18}, {18, 32, 16, 4}};
  /* Here 1 stands for N below 6, 2 for an unusable L, 4 for 2N above L, 16 for an H that is not
     half of L, and 32 for an odd N. So N 5 gives 1 + 32 = 33, and N 6 with L 8 and H 4 gives 2 + 4
     = 6. */
  for (size_t c = 0; c < sizeof reals / sizeof reals[0]; ++c) {
    double x[16], w[8] = {0};
    for (int i = 0; i < 16; ++i) x[i] = i + 1;
    int32_t n = reals[c].n, l = reals[c].l, h = reals[c].h, ierr = -1;
    /* Only the valid row needs real weights. They are made for half the series length, since
       CROFFT takes weights for N / 2 with length H. The refused rows pass zeros. */
    if (reals[c].expected == 0) {
      int32_t m = n / 2, wl = 8, werr = 0;
      double wre[8], wim[8];
      CROFFW(wre, wim, &m, &wl, &werr);
      CROFFT(x, wre, wim, &n, &l, &h, &ierr);
    } else {
      CROFFT(x, w, w, &n, &l, &h, &ierr);
      int same = 1;
      /* Exact comparison is right here, because small whole numbers are held exactly and nothing
         may have been written. */
      for (int i = 0; i < 16; ++i) same &= x[i] == i + 1;
      check(same, "a refused CROFFT leaves X");
      int32_t rerr = -1;
      CROFFR(x, w, w, &n, &l, &h, &rerr);
      check(rerr == reals[c].expected, "CROFFR checks as CROFFT");
    }
    char what[80];
    snprintf(what, sizeof what, "CROFFT N %d L %d H %d gives %d (got %d)", n, l, h, reals[c].expected, ierr);
    check(ierr == reals[c].expected, what);
  }

  double re[16] = {1, 2, 3}, im[16] = {0}, wre[16], wim[16];
  int32_t n = 5, l = 16, dir = 0, ierr = -1;
  CROFFW(wre, wim, &n, &l, &ierr);
  CHIRPT(re, im, wre, wim, &n, &l, &dir, &ierr);
  check(ierr == 8 && re[0] == 1 && re[2] == 3, "CHIRPT with direction 0 gives 8 and changes nothing");
  n = 9;
  /* The direction is made valid again so that the expected 4 is not joined by the 8 for a bad
     direction. The weights are still those of N 5, which does not matter for a call that is
     refused. */
  dir = 1;
  CHIRPT(re, im, wre, wim, &n, &l, &dir, &ierr);
  check(ierr == 4, "CHIRPT with 2N > L gives 4");
}

/* ---- The chirp weights ----------------------------------------------------- */

static void weights_of_five(void) {
  /* The wrapped chirp b(0..15) of steps 2-4, then its transform / 16. */
  const int n = 5, l = 16;
  long double br[16] = {0}, bi[16] = {0};
  for (int j = 0; j < n; ++j) {
    long double a = kPi * j * j / n;
    /* The chirp is exp(i pi j^2 / n), the factor that turns a transform of any length into a
       convolution. */
    br[j] = cosl(a);
    bi[j] = sinl(a);
  }
  /* The convolution also needs lags -4 to -1, which wrap round to the end of the array: b(15) =
     b(1) down to b(12) = b(4). Indices 5 to 11 stay zero. The two halves do not overlap because 2N
     is at most L. */
  for (int j = l - n + 1; j < l; ++j) {
    br[j] = br[l - j];
    bi[j] = bi[l - j];
  }
  double wre[16], wim[16];
  int32_t nn = n, ll = l, ierr = -1;
  CROFFW(wre, wim, &nn, &ll, &ierr);
  double worst = 0;
  for (int k = 0; k < l; ++k) {
    long double sr = 0, si = 0;
    for (int m = 0; m < l; ++m) {
      /* Takes pi to full long double precision here, unlike the chirp above, which uses kPi. */
      long double a = -2 * acosl(-1.0L) * m * k / l;
      /* The real and imaginary parts of the complex product b(m) * exp(ia), added up over m. */
      sr += br[m] * cosl(a) - bi[m] * sinl(a);
      si += br[m] * sinl(a) + bi[m] * cosl(a);
    }
    worst = fmax(worst, fabs((double)(sr / l) - wre[k]) + fabs((double)(si / l) - wim[k]));
  }
  /* The chirp is made with the contract's constant, its transform (whose
   * quarter turns are exact) checked against the exact one: agreement to
   * the constant's nine digits. */
  char what[96];
  snprintf(what, sizeof what, "CROFFW (5, 16) is the transform of the wrapped chirp / 16 (%.3g)", worst);
  check(ierr == 0 && worst < 1e-9, what);
}

/* ---- The real transform ---------------------------------------------------- */

static void real_series_of_six(void) {
  /* Six values in an array of 16: the transform works in place over L elements, so x has to be
     longer than the series. */
  double x[16] = {1, 2, 3, 4, 5, 6}, wre[8], wim[8];
  int32_t m = 3, h = 8, n = 6, l = 16, ierr = -1;
  /* The weights are for the half length 3, as the real transform of N values runs on a complex
     series of N / 2. */
  CROFFW(wre, wim, &m, &h, &ierr);
  check(ierr == 0, "CROFFW (3, 8) gives 0");
  CROFFT(x, wre, wim, &n, &l, &h, &ierr);
  check(ierr == 0, "CROFFT of 1 .. 6 gives 0");
  /* The forward transform divides by N, so the first element is 21 / 6 = 3.5. The fourth is (1 - 2
     + 3 - 4 + 5 - 6) / 6 = -0.5. */
  check(fabs(x[0] - 3.5) < 1e-9, "X(1) is the mean 3.5");
  check(fabs(x[3] + 0.5) < 1e-9, "X(4) is the alternating mean -0.5");

  double in[6] = {1, 2, 3, 4, 5, 6};
  fftw_complex out[4];
  fftw_plan plan = fftw_plan_dft_r2c_1d(6, in, out, FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  /* Real parts of frequencies 0 to 3 come first, then the imaginary parts of 1 and 2. The
     imaginary parts of 0 and 3 are zero for a real series, so six numbers are enough: 3.5, -0.5,
     -0.5, -0.5, 0.866 and 0.289. */
  double layout[6] = {out[0][0] / 6, out[1][0] / 6, out[2][0] / 6, out[3][0] / 6, out[1][1] / 6, out[2][1] / 6};
  double worst = 0;
  for (int i = 0; i < 6; ++i) worst = fmax(worst, fabs(x[i] - layout[i]));
  check(worst <= 2e-9, "CROFFT of 1 .. 6 is FFTW's r2c / 6 in the layout");

  /* Takes the layout just checked and the same weights back to the series. No further scaling is
     needed, as the forward step has already divided by N. */
  CROFFR(x, wre, wim, &n, &l, &h, &ierr);
  worst = 0;
  for (int i = 0; i < 6; ++i) worst = fmax(worst, fabs(x[i] - (i + 1)));
  check(ierr == 0 && worst <= 1e-8, "CROFFR gives 1 .. 6 back");
}

/* Longer real series, odd and even halves, against FFTW's r2c. */
static void real_series_against_fftw(void) {
  /* The halves 5, 7 and 999 are odd, the others even, and 4096 has a half that is itself a power
     of two. */
  static const int32_t lengths[] = {8, 10, 14, 200, 1998, 4096};
  for (size_t c = 0; c < sizeof lengths / sizeof lengths[0]; ++c) {
    int32_t n = lengths[c], m = n / 2, h = 8, ierr = -1;
    while (h < n) h *= 2;
    /* H is the first power of two from 8 that is not below N, and L is twice that. For N 200 this
       gives H 256 and L 512, which meets both 2 * (N / 2) <= H and 2N <= L. */
    int32_t l = 2 * h;
    double *x = doubles(l), *orig = doubles(n), *wre = doubles(h), *wim = doubles(h);
    fill_random(orig, n, 17u + (unsigned)n);
    memcpy(x, orig, sizeof(double) * (size_t)n);
    CROFFW(wre, wim, &m, &h, &ierr);
    CROFFT(x, wre, wim, &n, &l, &h, &ierr);
    fftw_complex *out = fftw_malloc(sizeof(fftw_complex) * (size_t)(m + 1));
    double *in = doubles(n);
    memcpy(in, orig, sizeof(double) * (size_t)n);
    /* FFTW_ESTIMATE does not touch the arrays while planning, so the input can be filled
       beforehand. Other planning flags may overwrite it. */
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    long double d = 0, s = 0;
    for (int k = 0; k <= m; ++k) {
      double fr = out[k][0] / n, fi = out[k][1] / n;
      /* x[0] to x[m] hold the real parts, so the imaginary part of frequency k is at m + k, from m
         + 1 up to n - 1. Frequencies 0 and m have none stored; without the condition, k = 0 would
         read the real part at x[m]. */
      double gr = x[k], gi = (k == 0 || k == m) ? 0 : x[m + k];
      d += (fr - gr) * (fr - gr) + (fi - gi) * (fi - gi);
      s += fr * fr + fi * fi;
    }
    char what[80];
    snprintf(what, sizeof what, "CROFFT of %d random values is FFTW's r2c / N", n);
    /* The bound grows with the length because kPi is about 4.1e-10 above pi and the resulting
       phase error builds up with the index. For N 4096 it is about 2.1e-6. */
    check(ierr == 0 && sqrtl(d / s) <= 1e-9 * m + 1e-8, what);
    CROFFR(x, wre, wim, &n, &l, &h, &ierr);
    double worst = 0;
    for (int i = 0; i < n; ++i) worst = fmax(worst, fabs(x[i] - orig[i]));
    snprintf(what, sizeof what, "CROFFR gives the %d values back", n);
    check(ierr == 0 && worst <= 1e-9 * m + 1e-8, what);
    /* Memory from fftw_malloc must go back through fftw_free, while the arrays from doubles go to
       free. */
    fftw_free(out);
    free(in);
    free(x);
    free(orig);
    free(wre);
    free(wim);
  }
}

/* ---- The chirp transform --------------------------------------------------- */

static void constant_series(void) {
  /* A constant series has only frequency 0, and the division by N in the forward direction leaves
     the constant itself there. */
  double re[16] = {2.5, 2.5, 2.5, 2.5, 2.5}, im[16] = {0}, wre[16], wim[16];
  int32_t n = 5, l = 16, dir = 1, ierr = -1;
  CROFFW(wre, wim, &n, &l, &ierr);
  CHIRPT(re, im, wre, wim, &n, &l, &dir, &ierr);
  double rest = 0;
  for (int k = 1; k < 5; ++k) rest = fmax(rest, fabs(re[k]) + fabs(im[k]));
  check(ierr == 0 && fabs(re[0] - 2.5) < 1e-9 && fabs(im[0]) < 1e-9 && rest < 1e-8,
        "CHIRPT of a constant series gives the constant at 0, zero elsewhere");
  dir = -1;
  /* The same weights serve both directions, so nothing is computed again before going back. */
  CHIRPT(re, im, wre, wim, &n, &l, &dir, &ierr);
  double worst = 0;
  for (int k = 0; k < 5; ++k) worst = fmax(worst, fabs(re[k] - 2.5) + fabs(im[k]));
  check(ierr == 0 && worst < 1e-8, "forward then reverse restores the constant series");
}

static void chirp_against_references(void) {
  /* The lengths are a prime, a composite number and one more than 2^12, and none is a power of
     two. */
  static const int32_t lengths[] = {97, 1000, 4097};
  for (size_t c = 0; c < sizeof lengths / sizeof lengths[0]; ++c) {
    /* L grows to the first power of two that is at least 2N: 97 gives 256, and 4097 needs 16384
       because 8192 is just below 8194. */
    int32_t n = lengths[c], l = 8, ierr = -1, dir = 1;
    while (l < 2 * n) l *= 2;
    /* re and im have length L although only N values are filled; the zeros behind them are the
       padding of the convolution. */
    double *re = doubles(l), *im = doubles(l), *wre = doubles(l), *wim = doubles(l);
    double *yr = doubles(n), *yi = doubles(n), *dr = doubles(n), *di = doubles(n);
    fill_random(re, n, 3u + (unsigned)n);
    fill_random(im, n, 5u + (unsigned)n);
    double *xr = doubles(n), *xi = doubles(n);
    /* CHIRPT overwrites its input, so the series is kept for both references and for the check of
       the way back. */
    memcpy(xr, re, sizeof(double) * (size_t)n);
    memcpy(xi, im, sizeof(double) * (size_t)n);
    CROFFW(wre, wim, &n, &l, &ierr);
    CHIRPT(re, im, wre, wim, &n, &l, &dir, &ierr);

    fftw_complex *in = fftw_malloc(sizeof(fftw_complex) * (size_t)n);
    fftw_complex *out = fftw_malloc(sizeof(fftw_complex) * (size_t)n);
    /* The plan is made before the input is filled, an order that suits every FFTW planning flag. */
    fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    for (int i = 0; i < n; ++i) {
      in[i][0] = xr[i];
      in[i][1] = xi[i];
    }
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    for (int k = 0; k < n; ++k) {
      yr[k] = out[k][0] / n;
      yi[k] = out[k][1] / n;
    }
    /* The direct sum with the same constant, in long double. */
    for (int k = 0; k < n; ++k) {
      long double sr = 0, si = 0;
      for (int j = 0; j < n; ++j) {
        /* The product j * k is formed in long long so that it would not overflow an int at greater
           lengths. The sum takes N * N steps, nearly 17 million for N 4097, which limits how long
           a series can be tested here. */
        long double a = -2 * kPi * (long double)((long long)j * k) / n;
        long double cs = cosl(a), sn = sinl(a);
        sr += xr[j] * cs - xi[j] * sn;
        si += xr[j] * sn + xi[j] * cs;
      }
      dr[k] = (double)(sr / n);
      di[k] = (double)(si / n);
    }
    /* The looser bound is for FFTW, which uses pi to full precision, and it grows with N: about
       1.07e-7 for 97 values. The direct sum uses the same constant as the transform, so a fixed
       1e-8 is enough there. */
    const double bound = 1e-9 * n + 1e-8;
    char what[96];
    const double to_fftw = relative_distance(re, im, yr, yi, n);
    snprintf(what, sizeof what, "CHIRPT N %d within %.2g of FFTW / N (%.3g)", n, bound, to_fftw);
    check(ierr == 0 && to_fftw <= bound, what);
    const double to_direct = relative_distance(re, im, dr, di, n);
    snprintf(what, sizeof what, "CHIRPT N %d within 1e-8 of the direct sum (%.3g)", n, to_direct);
    check(to_direct <= 1e-8, what);
    dir = -1;
    CHIRPT(re, im, wre, wim, &n, &l, &dir, &ierr);
    const double back = relative_distance(re, im, xr, xi, n);
    snprintf(what, sizeof what, "CHIRPT N %d forward then reverse (%.3g)", n, back);
    check(ierr == 0 && back <= bound, what);
    fftw_free(in);
    fftw_free(out);
    free(re), free(im), free(wre), free(wim), free(yr), free(yi), free(dr), free(di), free(xr), free(xi);
  }
}

/* ---- The power-of-two transform -------------------------------------------- */

static void power_of_two_against_fftw(void) {
  /* 4, 16 and 1024 are powers of four; 8, 32 and 2048 are twice one and so need the extra radix-2
     stage as well. */
  static const int32_t lengths[] = {4, 8, 16, 32, 1024, 2048};
  for (size_t c = 0; c < sizeof lengths / sizeof lengths[0]; ++c) {
    int32_t l = lengths[c], dir = 1;
    double *re = doubles(l), *im = doubles(l), *yr = doubles(l), *yi = doubles(l);
    fill_random(re, l, 11u);
    fill_random(im, l, 13u);
    fftw_complex *in = fftw_malloc(sizeof(fftw_complex) * (size_t)l);
    fftw_complex *out = fftw_malloc(sizeof(fftw_complex) * (size_t)l);
    for (int i = 0; i < l; ++i) {
      in[i][0] = re[i];
      in[i][1] = im[i];
    }
    /* The plan may follow the filling of its input only because FFTW_ESTIMATE leaves the arrays
       alone. */
    fftw_plan plan = fftw_plan_dft_1d(l, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    for (int k = 0; k < l; ++k) {
      yr[k] = out[k][0] / l;
      yi[k] = out[k][1] / l;
    }
    FFTPW2(re, im, &l, &dir);
    char what[80];
    snprintf(what, sizeof what, "FFTPW2 L %d is FFTW's transform / L", l);
    check(relative_distance(re, im, yr, yi, l) <= 1e-9, what);
    dir = -1;
    FFTPW2(re, im, &l, &dir);
    double worst = 0;
    /* in still holds the original series, since a complex FFTW transform with separate output
       keeps its input. It serves here as the copy to compare with. */
    for (int i = 0; i < l; ++i) worst = fmax(worst, fabs(re[i] - in[i][0]) + fabs(im[i] - in[i][1]));
    snprintf(what, sizeof what, "FFTPW2 L %d reverse undoes forward", l);
    check(worst <= 1e-9, what);
    fftw_free(in);
    fftw_free(out);
    free(re), free(im), free(yr), free(yi);
  }
  /* Beyond 2^20 nothing happens. */
  int32_t big = 1 << 21, dir = 1;
  double *re = doubles(big), *im = doubles(big);
  fill_random(re, big, 7u);
  double first = re[0], last = re[big - 1];
  FFTPW2(re, im, &big, &dir);
  int untouched = re[0] == first && re[big - 1] == last;
  /* im came zeroed from doubles and must still be zero throughout; the loop stops at the first
     change. */
  for (int i = 0; i < big && untouched; ++i) untouched = im[i] == 0;
  check(untouched, "FFTPW2 of 2^21 changes nothing");
  free(re), free(im);
}

/* The butterflies as stages: radix-4 stages of span Q = L/4, L/16, ...
 * with exact twiddles, and a radix-2 stage when L is twice a power of
 * four. Counts the stages it ran. */
static void transcribed_stages(double *re, double *im, int l, int *radix4, int *radix2) {
  *radix4 = *radix2 = 0;
  /* l must be a power of two and at least 4. Each pass divides q by 4: 32 gives q 8 and 2 and then
     the radix-2 stage, while 64 gives 16, 4 and 1 and ends there. */
  int q = l / 4;
  for (;;) {
    ++*radix4;
    for (int t = 0; t < q; ++t) {
      /* The twiddle angle for position t in a block of 4q elements; the second and third powers
         are computed directly and not by repeated multiplication, to keep them exact. */
      long double b = -2 * kPi * t / (4 * q);
      long double w1r = cosl(b), w1i = sinl(b), w2r = cosl(2 * b), w2i = sinl(2 * b);
      long double w3r = cosl(3 * b), w3i = sinl(3 * b);
      /* Every block of 4q elements uses the same twiddles for a given t, so the blocks form the
         inner loop. */
      for (int g = 0; g < l; g += 4 * q) {
        int j = g + t;
        long double x0r = re[j], x0i = im[j], x1r = re[j + q], x1i = im[j + q];
        long double x2r = re[j + 2 * q], x2i = im[j + 2 * q], x3r = re[j + 3 * q], x3i = im[j + 3 * q];
        long double sar = x0r + x2r, sai = x0i + x2i, dar = x0r - x2r, dai = x0i - x2i;
        long double sbr = x1r + x3r, sbi = x1i + x3i, dbr = x1r - x3r, dbi = x1i - x3i;
        re[j] = (double)(sar + sbr);
        im[j] = (double)(sai + sbi);
        long double ar = sar - sbr, ai = sai - sbi;
        /* The second quarter gets the double angle and the third the single one. This leaves the
           results in bit-reversed order, and swapping the two would give a different order. */
        re[j + q] = (double)(ar * w2r - ai * w2i);
        im[j + q] = (double)(ar * w2i + ai * w2r);
        /* This is da - i * db, the forward direction; the last quarter below takes da + i * db. */
        ar = dar + dbi, ai = dai - dbr;
        re[j + 2 * q] = (double)(ar * w1r - ai * w1i);
        im[j + 2 * q] = (double)(ar * w1i + ai * w1r);
        ar = dar - dbi, ai = dai + dbr;
        re[j + 3 * q] = (double)(ar * w3r - ai * w3i);
        im[j + 3 * q] = (double)(ar * w3i + ai * w3r);
      }
    }
    /* q is 1 after the last stage when l is a power of four. Otherwise q was 2, and the division
       gives 0, which leaves pairs to combine. */
    if (q <= 1) break;
    q /= 4;
    if (q == 0) {
      ++*radix2;
      for (int j = 0; j < l; j += 2) {
        /* The first element is saved because it is overwritten before the difference is formed
           from it. */
        double ar = re[j], ai = im[j];
        re[j] = ar + re[j + 1], im[j] = ai + im[j + 1];
        re[j + 1] = ar - re[j + 1], im[j + 1] = ai - im[j + 1];
      }
      break;
    }
  }
  /* Applies the forward scaling by 1 / L once, after all stages. */
  for (int i = 0; i < l; ++i) re[i] /= l, im[i] /= l;
}

static void butterfly_stages(void) {
  static const struct {
    int32_t l;
    int radix4, radix2;
  } cases[] = {{8, 1, 1}, {16, 2, 0}, {32, 2, 1}, {64, 3, 0}};
  for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
    int32_t l = cases[c].l, dir = 1;
    /* Sized for the longest case, 64; a longer row in the table needs larger arrays. */
    double re[64], im[64], tr[64], ti[64];
    fill_random(re, l, 23u);
    fill_random(im, l, 29u);
    memcpy(tr, re, sizeof re);
    memcpy(ti, im, sizeof im);
    int r4 = 0, r2 = 0;
    transcribed_stages(tr, ti, l, &r4, &r2);
    /* Both results are compared as they stand, in bit-reversed order, so no reordering step can
       hide a difference in the stages. */
    FFTBFY(re, im, &l, &dir);
    double worst = 0;
    for (int i = 0; i < l; ++i) worst = fmax(worst, fabs(re[i] - tr[i]) + fabs(im[i] - ti[i]));
    char what[96];
    snprintf(what, sizeof what, "FFTBFY L %d runs %d radix-4 and %d radix-2 stages", l, cases[c].radix4,
             cases[c].radix2);
    check(r4 == cases[c].radix4 && r2 == cases[c].radix2 && worst <= 1e-9, what);
  }
}

static void bit_reversal(void) {
  double re[8], im[8];
  /* The imaginary part is the negative index, which shows whether both arrays are moved alike. */
  for (int i = 0; i < 8; ++i) re[i] = i, im[i] = -i;
  int32_t l = 8, e = 3;
  FFTREV(re, im, &l, &e);
  /* Index 1 is 001 and becomes 100 = 4, and 3 is 011 and becomes 110 = 6, while 0, 2, 5 and 7 read
     the same both ways. */
  static const double expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int ok = 1;
  for (int i = 0; i < 8; ++i) ok &= re[i] == expected[i] && im[i] == -expected[i];
  check(ok, "FFTREV L 8 reverses the three index bits");
  e = 2;
  /* 2^2 is not 8, so the call must do nothing. A second reversal would put the natural order back
     and fail the comparison with the reversed one. */
  FFTREV(re, im, &l, &e);
  for (int i = 0; i < 8; ++i) ok &= re[i] == expected[i];
  check(ok, "FFTREV with L not 2^E does nothing");
}

int main(void) {
  moving_averages();
  error_words();
  weights_of_five();
  real_series_of_six();
  real_series_against_fftw();
  constant_series();
  chirp_against_references();
  power_of_two_against_fftw();
  butterfly_stages();
  bit_reversal();
  /* Releases what FFTW keeps between plans. It has to come after the last plan is destroyed,
     because existing plans become undefined. */
  fftw_cleanup();
  if (failures) {
    fprintf(stderr, "%d check(s) failed\n", failures);
    return 1;
  }
  return 0;
}
