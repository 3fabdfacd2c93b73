// dsvdc step for step: Householder bidiagonalization, generation of U and
// V, then the implicit-shift QR iteration on the bidiagonal matrix with
// negligibility tests that need no machine constant. The addressing is the
// caller's choice, so the column-major and the row-major routines do the
// same floating-point operations in the same order.
#include "engine/stats/singular_values.h"

#include <algorithm>
#include <cmath>

#include "engine/stats/level1.h"

namespace zevo::stats {
namespace {

// The reference kernels on columns of an addressed matrix (increment
// row_step) and on plain vectors (increment 1).
struct Columns {
  static int32_t inc(const Addressed& a) { return static_cast<int32_t>(a.row_step); }
  static double nrm2(int32_t n, const double* x, int32_t incx) { return dnrm2_(&n, x, &incx); }
  static double dot(int32_t n, const double* x, int32_t incx, const double* y, int32_t incy) {
    return ddot_(&n, x, &incx, y, &incy);
  }
  static void axpy(int32_t n, double a, const double* x, int32_t incx, double* y, int32_t incy) {
    daxpy_(&n, &a, x, &incx, y, &incy);
  }
  static void scal(int32_t n, double a, double* x, int32_t incx) { dscal_(&n, &a, x, &incx); }
  static void swap(int32_t n, double* x, int32_t incx, double* y, int32_t incy) {
    dswap_(&n, x, &incx, y, &incy);
  }
  static void rot(int32_t n, double* x, int32_t incx, double* y, int32_t incy, double c, double s) {
    drot_(&n, x, &incx, y, &incy, &c, &s);
  }
};

}  // namespace

int32_t singular_value_decomposition(const Addressed& x, int32_t n, int32_t p, double* s1,
                                     double* e1, const Addressed& u, int32_t ncu, bool wantu,
                                     const Addressed& v, bool wantv, double* work1,
                                     int32_t max_sweeps) {
  using K = Columns;
  const int32_t ix = K::inc(x);
  const int32_t iu = K::inc(u);
  const int32_t iv = K::inc(v);
  // Positions from 1, as the published steps have them.
  double* s = s1 - 1;
  double* e = e1 - 1;
  double* work = work1 - 1;

  const int32_t nct = std::min(n - 1, p);
  const int32_t nrt = std::max(0, std::min(p - 2, n));
  const int32_t lu = std::max(nct, nrt);
  for (int32_t l = 1; l <= lu; ++l) {
    const int32_t lp1 = l + 1;
    if (l <= nct) {
      // The transformation of column l, its norm signed like x(l, l).
      s[l] = K::nrm2(n - l + 1, x.ptr(l, l), ix);
      if (s[l] != 0.0) {
        if (x(l, l) != 0.0) s[l] = std::copysign(s[l], x(l, l));
        K::scal(n - l + 1, 1.0 / s[l], x.ptr(l, l), ix);
        x(l, l) = 1.0 + x(l, l);
      }
      s[l] = -s[l];
    }
    for (int32_t j = lp1; j <= p; ++j) {
      if (l <= nct && s[l] != 0.0) {
        const double t = -K::dot(n - l + 1, x.ptr(l, l), ix, x.ptr(l, j), ix) / x(l, l);
        K::axpy(n - l + 1, t, x.ptr(l, l), ix, x.ptr(l, j), ix);
      }
      // The row of the next row transformation.
      e[j] = x(l, j);
    }
    if (wantu && l <= nct)
      for (int32_t i = l; i <= n; ++i) u(i, l) = x(i, l);
    if (l <= nrt) {
      e[l] = K::nrm2(p - l, &e[lp1], 1);
      if (e[l] != 0.0) {
        if (e[lp1] != 0.0) e[l] = std::copysign(e[l], e[lp1]);
        K::scal(p - l, 1.0 / e[l], &e[lp1], 1);
        e[lp1] = 1.0 + e[lp1];
      }
      e[l] = -e[l];
      if (lp1 <= n && e[l] != 0.0) {
        for (int32_t i = lp1; i <= n; ++i) work[i] = 0.0;
        for (int32_t j = lp1; j <= p; ++j) K::axpy(n - l, e[j], x.ptr(lp1, j), ix, &work[lp1], 1);
        for (int32_t j = lp1; j <= p; ++j)
          K::axpy(n - l, -e[j] / e[lp1], &work[lp1], 1, x.ptr(lp1, j), ix);
      }
      if (wantv)
        for (int32_t i = lp1; i <= p; ++i) v(i, l) = e[i];
    }
  }

  // The bidiagonal matrix of order m.
  int32_t m = std::min(p, n + 1);
  const int32_t nctp1 = nct + 1;
  const int32_t nrtp1 = nrt + 1;
  if (nct < p) s[nctp1] = x(nctp1, nctp1);
  if (n < m) s[m] = 0.0;
  if (nrtp1 < m) e[nrtp1] = x(nrtp1, m);
  e[m] = 0.0;

  if (wantu) {
    for (int32_t j = nctp1; j <= ncu; ++j) {
      for (int32_t i = 1; i <= n; ++i) u(i, j) = 0.0;
      u(j, j) = 1.0;
    }
    for (int32_t l = nct; l >= 1; --l) {
      if (s[l] != 0.0) {
        for (int32_t j = l + 1; j <= ncu; ++j) {
          const double t = -K::dot(n - l + 1, u.ptr(l, l), iu, u.ptr(l, j), iu) / u(l, l);
          K::axpy(n - l + 1, t, u.ptr(l, l), iu, u.ptr(l, j), iu);
        }
        K::scal(n - l + 1, -1.0, u.ptr(l, l), iu);
        u(l, l) = 1.0 + u(l, l);
        for (int32_t i = 1; i <= l - 1; ++i) u(i, l) = 0.0;
      } else {
        for (int32_t i = 1; i <= n; ++i) u(i, l) = 0.0;
        u(l, l) = 1.0;
      }
    }
  }
  if (wantv) {
    for (int32_t l = p; l >= 1; --l) {
      const int32_t lp1 = l + 1;
      if (l <= nrt && e[l] != 0.0) {
        for (int32_t j = lp1; j <= p; ++j) {
          const double t = -K::dot(p - l, v.ptr(lp1, l), iv, v.ptr(lp1, j), iv) / v(lp1, l);
          K::axpy(p - l, t, v.ptr(lp1, l), iv, v.ptr(lp1, j), iv);
        }
      }
      for (int32_t i = 1; i <= p; ++i) v(i, l) = 0.0;
      v(l, l) = 1.0;
    }
  }

  const int32_t mm = m;
  int32_t iter = 0;
  while (m > 0) {
    // The sweep that reaches the limit ends the iteration.
    if (iter >= max_sweeps) return m;
    // A negligible e(l), scanning down from m - 1.
    int32_t l = m - 1;
    for (; l >= 1; --l) {
      const double test = std::fabs(s[l]) + std::fabs(s[l + 1]);
      const double ztest = test + std::fabs(e[l]);
      if (ztest == test) {
        e[l] = 0.0;
        break;
      }
    }
    int kase;
    if (l == m - 1) {
      kase = 4;
    } else {
      int32_t ls = m;
      for (; ls > l; --ls) {
        double test = 0.0;
        if (ls != m) test = test + std::fabs(e[ls]);
        if (ls != l + 1) test = test + std::fabs(e[ls - 1]);
        const double ztest = test + std::fabs(s[ls]);
        if (ztest == test) {
          s[ls] = 0.0;
          break;
        }
      }
      if (ls == l) {
        kase = 3;
      } else if (ls == m) {
        kase = 1;
      } else {
        kase = 2;
        l = ls;
      }
    }
    l = l + 1;
    switch (kase) {
      case 1: {  // Deflate a negligible s(m).
        const int32_t mm1 = m - 1;
        double f = e[m - 1];
        e[m - 1] = 0.0;
        for (int32_t k = mm1; k >= l; --k) {
          double t1 = s[k];
          double cs = 0.0;
          double sn = 0.0;
          drotg_(&t1, &f, &cs, &sn);
          s[k] = t1;
          if (k != l) {
            f = -sn * e[k - 1];
            e[k - 1] = cs * e[k - 1];
          }
          if (wantv) K::rot(p, v.ptr(1, k), iv, v.ptr(1, m), iv, cs, sn);
        }
        break;
      }
      case 2: {  // Split at a negligible s(l - 1).
        double f = e[l - 1];
        e[l - 1] = 0.0;
        for (int32_t k = l; k <= m; ++k) {
          double t1 = s[k];
          double cs = 0.0;
          double sn = 0.0;
          drotg_(&t1, &f, &cs, &sn);
          s[k] = t1;
          f = -sn * e[k];
          e[k] = cs * e[k];
          if (wantu) K::rot(n, u.ptr(1, k), iu, u.ptr(1, l - 1), iu, cs, sn);
        }
        break;
      }
      case 3: {  // One QR sweep with the shift from the trailing 2 x 2.
        const double scale =
            std::max({std::fabs(s[m]), std::fabs(s[m - 1]), std::fabs(e[m - 1]), std::fabs(s[l]),
                      std::fabs(e[l])});
        const double sm = s[m] / scale;
        const double smm1 = s[m - 1] / scale;
        const double emm1 = e[m - 1] / scale;
        const double sl = s[l] / scale;
        const double el = e[l] / scale;
        const double b = ((smm1 + sm) * (smm1 - sm) + emm1 * emm1) / 2.0;
        const double c = (sm * emm1) * (sm * emm1);
        double shift = 0.0;
        if (!(b == 0.0 && c == 0.0)) {
          shift = std::sqrt(b * b + c);
          if (b < 0.0) shift = -shift;
          shift = c / (b + shift);
        }
        double f = (sl + sm) * (sl - sm) + shift;
        double g = sl * el;
        for (int32_t k = l; k <= m - 1; ++k) {
          double cs = 0.0;
          double sn = 0.0;
          drotg_(&f, &g, &cs, &sn);
          if (k != l) e[k - 1] = f;
          f = cs * s[k] + sn * e[k];
          e[k] = cs * e[k] - sn * s[k];
          g = sn * s[k + 1];
          s[k + 1] = cs * s[k + 1];
          if (wantv) K::rot(p, v.ptr(1, k), iv, v.ptr(1, k + 1), iv, cs, sn);
          drotg_(&f, &g, &cs, &sn);
          s[k] = f;
          f = cs * e[k] + sn * s[k + 1];
          s[k + 1] = -sn * e[k] + cs * s[k + 1];
          g = sn * e[k + 1];
          e[k + 1] = cs * e[k + 1];
          if (wantu && k < n) K::rot(n, u.ptr(1, k), iu, u.ptr(1, k + 1), iu, cs, sn);
        }
        e[m - 1] = f;
        ++iter;
        break;
      }
      default: {  // s(l) has converged: make it positive and move it into order.
        // Written as the published comparisons, so that a NaN still walks
        // down to the end of the order and the iteration ends.
        if (!(s[l] >= 0.0)) {
          s[l] = -s[l];
          if (wantv) K::scal(p, -1.0, v.ptr(1, l), iv);
        }
        while (l != mm && !(s[l] >= s[l + 1])) {
          std::swap(s[l], s[l + 1]);
          if (wantv && l < p) K::swap(p, v.ptr(1, l), iv, v.ptr(1, l + 1), iv);
          if (wantu && l < n) K::swap(n, u.ptr(1, l), iu, u.ptr(1, l + 1), iu);
          ++l;
        }
        iter = 0;
        --m;
        break;
      }
    }
  }
  return 0;
}

}  // namespace zevo::stats
