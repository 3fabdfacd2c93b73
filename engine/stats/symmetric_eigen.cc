// tred2, imtql2, reduc and rebak as EISPACK publishes them (tred2's edition
// that reduces a row-wise copy of the lower triangle in z, imtql2's with
// explicit rotations), with the engine's differences: an absolute bound
// beside the relative negligibility test, the stop on a rotation of two
// zeros, eigenvalues ordered downwards, the early acceptance of TQLREX,
// and the interrupt polls. A dropped pivot (dl(i) = 0, as the tolerant
// factor leaves it) gives 0 in that component rather than a division by 0.
#include "engine/stats/symmetric_eigen.h"

#include <cmath>

#include "engine/blocks/kernel_blocks.h"
#include "engine/stats/column_major.h"
#include "zevo/session.h"

namespace zevo::stats {
namespace {

// The interrupt point of the polling variants; ATNJMP does not return when
// the user has interrupted.
void poll(int32_t* work) {
  if (work != nullptr) ATNJMP(work);
}

// x / y, and 0 for a dropped pivot y = 0.
double over_pivot(double x, double y) { return y == 0.0 ? 0.0 : x / y; }

template <typename Sum>
void tred2(int32_t nm, int32_t n, const double* a_first, double* d1, double* e1, double* z_first,
           int32_t* work) {
  const ColumnMajor<const double> a(a_first, nm);
  const ColumnMajor<double> z(z_first, nm);
  double* d = d1 - 1;
  double* e = e1 - 1;
  if (n <= 0) return;
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= i; ++j) z(i, j) = a(i, j);
  for (int32_t i = n; i >= 2; --i) {
    poll(work);
    const int32_t l = i - 1;
    double h = 0.0;
    double scale = 0.0;
    if (l >= 2)
      for (int32_t k = 1; k <= l; ++k) scale = scale + std::fabs(z(i, k));
    if (scale == 0.0) {
      e[i] = z(i, l);
    } else {
      for (int32_t k = 1; k <= l; ++k) {
        z(i, k) = z(i, k) / scale;
        h = h + z(i, k) * z(i, k);
      }
      double f = z(i, l);
      double g = -std::copysign(std::sqrt(h), f);
      e[i] = scale * g;
      h = h - f * g;
      z(i, l) = f - g;
      f = 0.0;
      for (int32_t j = 1; j <= l; ++j) {
        z(j, i) = z(i, j) / h;
        g = 0.0;
        for (int32_t k = 1; k <= j; ++k) g = g + z(j, k) * z(i, k);
        for (int32_t k = j + 1; k <= l; ++k) g = g + z(k, j) * z(i, k);
        e[j] = g / h;
        f = f + e[j] * z(i, j);
      }
      const double hh = f / (h + h);
      for (int32_t j = 1; j <= l; ++j) {
        f = z(i, j);
        g = e[j] - hh * f;
        e[j] = g;
        for (int32_t k = 1; k <= j; ++k) z(j, k) = z(j, k) - f * e[k] - g * z(i, k);
      }
    }
    d[i] = h;
  }
  d[1] = 0.0;
  e[1] = 0.0;
  for (int32_t i = 1; i <= n; ++i) {
    poll(work);
    const int32_t l = i - 1;
    if (d[i] != 0.0) {
      for (int32_t j = 1; j <= l; ++j) {
        Sum g = 0.0;
        for (int32_t k = 1; k <= l; ++k) g = g + static_cast<Sum>(z(i, k)) * z(k, j);
        const double gd = static_cast<double>(g);
        for (int32_t k = 1; k <= l; ++k) z(k, j) = z(k, j) - gd * z(k, i);
      }
    }
    d[i] = z(i, i);
    z(i, i) = 1.0;
    for (int32_t j = 1; j <= l; ++j) {
      z(i, j) = 0.0;
      z(j, i) = 0.0;
    }
  }
}

int32_t imtql2(int32_t nm, int32_t n, double* d1, double* e1, double* z_first, bool early,
               int32_t* work) {
  const ColumnMajor<double> z(z_first, nm);
  double* d = d1 - 1;
  double* e = e1 - 1;
  const double eps = CMNMCH.EPS;
  if (n <= 1) return 0;
  for (int32_t i = 2; i <= n; ++i) e[i - 1] = e[i];
  e[n] = 0.0;
  // The sum of the eigenvalues accepted so far (early acceptance only).
  double accepted = 0.0;
  for (int32_t l = 1; l <= n; ++l) {
    if (early) {
      poll(work);
      if (l < n && d[l] + accepted == accepted && d[l + 1] + accepted == accepted &&
          e[l] + accepted == accepted)
        continue;
    }
    int32_t j = 0;
    for (;;) {
      int32_t m = l;
      for (; m < n; ++m) {
        const double tst1 = std::fabs(d[m]) + std::fabs(d[m + 1]);
        const double tst2 = tst1 + std::fabs(e[m]);
        if (tst2 == tst1 || std::fabs(e[m]) <= eps) break;
      }
      double p = d[l];
      if (m == l) {
        accepted = accepted + d[l];
        break;
      }
      if (j == 30) return l;
      ++j;
      double g = (d[l + 1] - p) / (2.0 * e[l]);
      double r = std::sqrt(g * g + 1.0);
      g = d[m] - p + e[l] / (g + std::copysign(r, g));
      double s = 1.0;
      double c = 1.0;
      p = 0.0;
      for (int32_t i = m - 1; i >= l; --i) {
        const double f = s * e[i];
        const double b = c * e[i];
        if (f == 0.0 && g == 0.0) return l;
        if (std::fabs(f) >= std::fabs(g)) {
          c = g / f;
          r = std::sqrt(c * c + 1.0);
          e[i + 1] = f * r;
          s = 1.0 / r;
          c = c * s;
        } else {
          s = f / g;
          r = std::sqrt(s * s + 1.0);
          e[i + 1] = g * r;
          c = 1.0 / r;
          s = s * c;
        }
        g = d[i + 1] - p;
        r = (d[i] - g) * s + 2.0 * c * b;
        p = s * r;
        d[i + 1] = g + p;
        g = c * r - b;
        double* zi = z.ptr(1, i);
        double* zi1 = z.ptr(1, i + 1);
        for (int32_t k = 0; k < n; ++k) {
          const double held = zi1[k];
          zi1[k] = s * zi[k] + c * held;
          zi[k] = c * zi[k] - s * held;
        }
      }
      d[l] = d[l] - p;
      e[l] = g;
      e[m] = 0.0;
    }
  }
  // Decreasing order; of equal values the first keeps its place.
  for (int32_t i = 1; i <= n - 1; ++i) {
    if (early) poll(work);
    int32_t k = i;
    double p = d[i];
    for (int32_t jj = i + 1; jj <= n; ++jj) {
      if (d[jj] > p) {
        k = jj;
        p = d[jj];
      }
    }
    if (k != i) {
      d[k] = d[i];
      d[i] = p;
      double* zi = z.ptr(1, i);
      double* zk = z.ptr(1, k);
      for (int32_t r = 0; r < n; ++r) {
        const double held = zi[r];
        zi[r] = zk[r];
        zk[r] = held;
      }
    }
  }
  return 0;
}

// Row i of the Cholesky factor of b, columns i..n: the sums run k = i - 1
// down to 1 as in reduc. ON_PIVOT sees the pivot before its square root
// (and may change it); false from it ends the row and the factor.
template <typename OnPivot>
bool factor_row(const ColumnMajor<double>& b, double* dl, int32_t n, int32_t i, OnPivot on_pivot) {
  double y = 0.0;
  for (int32_t j = i; j <= n; ++j) {
    double x = b(i, j);
    for (int32_t k = i - 1; k >= 1; --k) x = x - b(i, k) * b(j, k);
    if (j == i) {
      if (!on_pivot(x)) return false;
      y = std::sqrt(x);
      dl[i - 1] = y;
    } else {
      b(j, i) = over_pivot(x, y);
    }
  }
  return true;
}

}  // namespace

void tridiagonalize(int32_t nm, int32_t n, const double* a, double* d, double* e, double* z) {
  tred2<double>(nm, n, a, d, e, z, nullptr);
}

void tridiagonalize_polling(int32_t nm, int32_t n, const double* a, double* d, double* e,
                            double* z, int32_t* work) {
  tred2<long double>(nm, n, a, d, e, z, work);
}

int32_t tridiagonal_eigen(int32_t nm, int32_t n, double* d, double* e, double* z) {
  return imtql2(nm, n, d, e, z, false, nullptr);
}

int32_t tridiagonal_eigen_polling(int32_t nm, int32_t n, double* d, double* e, double* z,
                                  int32_t* work) {
  return imtql2(nm, n, d, e, z, true, work);
}

int32_t reduce_generalized(int32_t nm, int32_t n, double* a_first, double* b_first, double* dl,
                           int32_t* work) {
  const ColumnMajor<double> a(a_first, nm);
  const ColumnMajor<double> b(b_first, nm);
  const int32_t nn = n < 0 ? -n : n;
  if (n > 0) {
    for (int32_t i = 1; i <= n; ++i) {
      poll(work);
      // Not greater than 0, a NaN included: B is not positive definite.
      if (!factor_row(b, dl, n, i, [](double x) { return x > 0.0; })) return 7 * n + 1;
    }
  }
  // The transpose of the upper triangle of inv(L) A in the lower triangle.
  for (int32_t i = 1; i <= nn; ++i) {
    poll(work);
    const double y = dl[i - 1];
    for (int32_t j = i; j <= nn; ++j) {
      double x = a(i, j);
      for (int32_t k = i - 1; k >= 1; --k) x = x - b(i, k) * a(j, k);
      a(j, i) = over_pivot(x, y);
    }
  }
  // Pre-multiplied by inv(L), in place.
  for (int32_t j = 1; j <= nn; ++j) {
    poll(work);
    for (int32_t i = j; i <= nn; ++i) {
      double x = a(i, j);
      for (int32_t k = j; k <= i - 1; ++k) x = x - a(k, j) * b(i, k);
      for (int32_t k = 1; k <= j - 1; ++k) x = x - a(j, k) * b(i, k);
      a(i, j) = over_pivot(x, dl[i - 1]);
    }
  }
  return 0;
}

int32_t factor_generalized(int32_t nm, int32_t n, double* b_first, double* dl, int32_t* work) {
  const ColumnMajor<double> b(b_first, nm);
  int32_t ierr = 0;
  for (int32_t i = 1; i <= n; ++i) {
    poll(work);
    factor_row(b, dl, n, i, [&](double& x) {
      // A pivot at or below the tolerance (a NaN too) is dropped: its
      // column of the factor becomes 0 and the factorization goes on.
      if (!(x > 1.0e-11)) {
        x = 0.0;
        ierr = 7 * n + 1;
      }
      return true;
    });
  }
  return ierr;
}

void back_transform(int32_t nm, int32_t n, const double* b_first, const double* dl, int32_t m,
                    double* z_first, int32_t* work) {
  const ColumnMajor<const double> b(b_first, nm);
  const ColumnMajor<double> z(z_first, nm);
  for (int32_t j = 1; j <= m; ++j) {
    poll(work);
    for (int32_t i = n; i >= 1; --i) {
      double x = z(i, j);
      for (int32_t k = i + 1; k <= n; ++k) x = x - b(k, i) * z(k, j);
      z(i, j) = over_pivot(x, dl[i - 1]);
    }
  }
}

}  // namespace zevo::stats
