// The symmetric indefinite routines step for step as LINPACK publishes them
// (dsifa, dsico, dsisl, dsidi), over either level-1 kernel set. Only the
// upper triangle is read or written; the pivot encoding of kpvt is LINPACK's,
// which procedure libraries read. Explicit instantiations at the end give
// the D and Y twins.
#include "engine/stats/symmetric_indefinite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/stats/column_major.h"
#include "engine/stats/decimal_scaling.h"
#include "engine/stats/level1.h"

namespace zevo::stats {
namespace {

// dmax1 of the published code.
double larger(double x, double y) { return x < y ? y : x; }

// The published 2x2 block solve of the two components zk1 = z(k-1), zk = z(k)
// against the block a(k-1..k, k-1..k), scaled by its off-diagonal element.
void solve_two_by_two(const ColumnMajor<const double>& m, int32_t k, double& zk1, double& zk) {
  const double ak = m(k, k) / m(k - 1, k);
  const double akm1 = m(k - 1, k - 1) / m(k - 1, k);
  const double bk = zk / m(k - 1, k);
  const double bkm1 = zk1 / m(k - 1, k);
  const double denom = ak * akm1 - 1.0;
  zk = (akm1 * bk - bkm1) / denom;
  zk1 = (ak * bkm1 - bk) / denom;
}

void exchange(double& x, double& y) {
  const double held = x;
  x = y;
  y = held;
}

// The condition estimator's sweep "solve U D w = e" or "solve U D v = y"
// (backwards from k = n), with the published growth control. grow is ek
// (the right-hand side's sign-following unit) in the first sweep; the second
// sweep passes null and accumulates its scaling into ynorm.
template <typename K>
void backward_sweep(const ColumnMajor<const double>& m, int32_t n, const int32_t* kpvt, double* z,
                    double* ek, double* ynorm) {
  int32_t k = n;
  while (k > 0) {
    const int32_t ks = kpvt[k - 1] < 0 ? 2 : 1;
    const int32_t kp = std::abs(kpvt[k - 1]);
    const int32_t kps = k + 1 - ks;
    if (ek != nullptr) {
      if (kp != kps) exchange(z[kps - 1], z[kp - 1]);
      if (z[k - 1] != 0.0) *ek = std::copysign(*ek, z[k - 1]);
      z[k - 1] = z[k - 1] + *ek;
      K::axpy(k - ks, z[k - 1], m.ptr(1, k), 1, z, 1);
      if (ks == 2) {
        if (z[k - 2] != 0.0) *ek = std::copysign(*ek, z[k - 2]);
        z[k - 2] = z[k - 2] + *ek;
        K::axpy(k - ks, z[k - 2], m.ptr(1, k - 1), 1, z, 1);
      }
    } else if (k != ks) {
      if (kp != kps) exchange(z[kps - 1], z[kp - 1]);
      K::axpy(k - ks, z[k - 1], m.ptr(1, k), 1, z, 1);
      if (ks == 2) K::axpy(k - ks, z[k - 2], m.ptr(1, k - 1), 1, z, 1);
    }
    if (ks == 1) {
      if (std::fabs(z[k - 1]) > std::fabs(m(k, k))) {
        const double s = std::fabs(m(k, k)) / std::fabs(z[k - 1]);
        K::scal(n, s, z, 1);
        if (ek != nullptr)
          *ek = s * *ek;
        else
          *ynorm = s * *ynorm;
      }
      if (m(k, k) != 0.0) z[k - 1] = z[k - 1] / m(k, k);
      if (m(k, k) == 0.0) z[k - 1] = 1.0;
    } else {
      solve_two_by_two(m, k, z[k - 2], z[k - 1]);
    }
    k -= ks;
  }
}

// The estimator's sweep "solve trans(U) y = w", forwards from k = 1.
template <typename K>
void forward_sweep(const ColumnMajor<const double>& m, int32_t n, const int32_t* kpvt, double* z) {
  int32_t k = 1;
  while (k <= n) {
    const int32_t ks = kpvt[k - 1] < 0 ? 2 : 1;
    if (k != 1) {
      z[k - 1] = z[k - 1] + K::dot(k - 1, m.ptr(1, k), 1, z, 1);
      if (ks == 2) z[k] = z[k] + K::dot(k - 1, m.ptr(1, k + 1), 1, z, 1);
      const int32_t kp = std::abs(kpvt[k - 1]);
      if (kp != k) exchange(z[k - 1], z[kp - 1]);
    }
    k += ks;
  }
}

// Scales z to unit 1-norm and returns the factor.
template <typename K>
double normalize(int32_t n, double* z) {
  const double s = 1.0 / K::asum(n, z, 1);
  K::scal(n, s, z, 1);
  return s;
}

// One column of the inverse: column k (rows 1..k-1) is replaced by its
// product with the inverse already built in columns 1..k-1, and the diagonal
// element gets the matching correction (work holds the old column).
template <typename K>
void invert_column(const ColumnMajor<double>& m, int32_t k, int32_t diagonal_column, double* work) {
  const int32_t km1 = k - 1;
  K::copy(km1, m.ptr(1, diagonal_column), 1, work, 1);
  for (int32_t j = 1; j <= km1; ++j) {
    m(j, diagonal_column) = K::dot(j, m.ptr(1, j), 1, work, 1);
    K::axpy(j - 1, work[j - 1], m.ptr(1, j), 1, m.ptr(1, diagonal_column), 1);
  }
  m(diagonal_column, diagonal_column) =
      m(diagonal_column, diagonal_column) + K::dot(km1, work, 1, m.ptr(1, diagonal_column), 1);
}

}  // namespace

template <typename K>
int32_t factor_symmetric(double* a, int32_t lda, int32_t n, int32_t* kpvt) {
  const ColumnMajor<double> m(a, lda);
  const double alpha = (1.0 + std::sqrt(17.0)) / 8.0;
  int32_t info = 0;
  int32_t k = n;
  while (k > 0) {
    if (k == 1) {
      kpvt[0] = 1;
      if (m(1, 1) == 0.0) info = 1;
      break;
    }
    // Choose the pivot block: 1x1 at k, 1x1 interchanged with imax, or 2x2.
    const int32_t km1 = k - 1;
    const double absakk = std::fabs(m(k, k));
    const int32_t imax = K::iamax(k - 1, m.ptr(1, k), 1);
    const double colmax = std::fabs(m(imax, k));
    int32_t kstep = 1;
    bool swap = false;
    if (absakk < alpha * colmax) {
      double rowmax = 0.0;
      for (int32_t j = imax + 1; j <= k; ++j) rowmax = larger(rowmax, std::fabs(m(imax, j)));
      if (imax != 1) {
        const int32_t jmax = K::iamax(imax - 1, m.ptr(1, imax), 1);
        rowmax = larger(rowmax, std::fabs(m(jmax, imax)));
      }
      if (std::fabs(m(imax, imax)) >= alpha * rowmax) {
        swap = true;
      } else if (absakk >= alpha * colmax * (colmax / rowmax)) {
        swap = false;
      } else {
        kstep = 2;
        swap = imax != km1;
      }
    }
    if (larger(absakk, colmax) == 0.0) {
      // Column k is zero: note it and go on.
      kpvt[k - 1] = k;
      info = k;
    } else if (kstep == 1) {
      if (swap) {
        K::swap(imax, m.ptr(1, imax), 1, m.ptr(1, k), 1);
        for (int32_t jj = imax; jj <= k; ++jj) {
          const int32_t j = k + imax - jj;
          exchange(m(j, k), m(imax, j));
        }
      }
      for (int32_t jj = 1; jj <= km1; ++jj) {
        const int32_t j = k - jj;
        const double mulk = -m(j, k) / m(k, k);
        K::axpy(j, mulk, m.ptr(1, k), 1, m.ptr(1, j), 1);
        m(j, k) = mulk;
      }
      kpvt[k - 1] = swap ? imax : k;
    } else {
      if (swap) {
        K::swap(imax, m.ptr(1, imax), 1, m.ptr(1, k - 1), 1);
        for (int32_t jj = imax; jj <= km1; ++jj) {
          const int32_t j = km1 + imax - jj;
          exchange(m(j, k - 1), m(imax, j));
        }
        exchange(m(k - 1, k), m(imax, k));
      }
      const int32_t km2 = k - 2;
      if (km2 != 0) {
        const double ak = m(k, k) / m(k - 1, k);
        const double akm1 = m(k - 1, k - 1) / m(k - 1, k);
        const double denom = 1.0 - ak * akm1;
        for (int32_t jj = 1; jj <= km2; ++jj) {
          const int32_t j = km1 - jj;
          const double bk = m(j, k) / m(k - 1, k);
          const double bkm1 = m(j, k - 1) / m(k - 1, k);
          const double mulk = (akm1 * bk - bkm1) / denom;
          const double mulkm1 = (ak * bkm1 - bk) / denom;
          K::axpy(j, mulk, m.ptr(1, k), 1, m.ptr(1, j), 1);
          K::axpy(j, mulkm1, m.ptr(1, k - 1), 1, m.ptr(1, j), 1);
          m(j, k) = mulk;
          m(j, k - 1) = mulkm1;
        }
      }
      kpvt[k - 1] = swap ? -imax : 1 - k;
      kpvt[k - 2] = kpvt[k - 1];
    }
    k -= kstep;
  }
  return info;
}

template <typename K>
double factor_symmetric_with_condition(double* a, int32_t lda, int32_t n, int32_t* kpvt,
                                       double* z) {
  const ColumnMajor<double> m(a, lda);
  // The 1-norm from the upper triangle: column sums plus the row parts.
  for (int32_t j = 1; j <= n; ++j) {
    z[j - 1] = K::asum(j, m.ptr(1, j), 1);
    for (int32_t i = 1; i <= j - 1; ++i) z[i - 1] = z[i - 1] + std::fabs(m(i, j));
  }
  double anorm = 0.0;
  for (int32_t j = 1; j <= n; ++j) anorm = larger(anorm, z[j - 1]);

  factor_symmetric<K>(a, lda, n, kpvt);

  const ColumnMajor<const double> f(a, lda);
  double ek = 1.0;
  for (int32_t j = 1; j <= n; ++j) z[j - 1] = 0.0;
  backward_sweep<K>(f, n, kpvt, z, &ek, nullptr);
  normalize<K>(n, z);
  forward_sweep<K>(f, n, kpvt, z);
  normalize<K>(n, z);
  double ynorm = 1.0;
  backward_sweep<K>(f, n, kpvt, z, nullptr, &ynorm);
  ynorm = normalize<K>(n, z) * ynorm;
  forward_sweep<K>(f, n, kpvt, z);
  ynorm = normalize<K>(n, z) * ynorm;
  return anorm != 0.0 ? ynorm / anorm : 0.0;
}

template <typename K>
void solve_symmetric(const double* a, int32_t lda, int32_t n, const int32_t* kpvt, double* b) {
  const ColumnMajor<const double> m(a, lda);
  // Backwards: the transformations and the inverse of D.
  int32_t k = n;
  while (k > 0) {
    if (kpvt[k - 1] >= 0) {
      if (k != 1) {
        const int32_t kp = kpvt[k - 1];
        if (kp != k) exchange(b[k - 1], b[kp - 1]);
        K::axpy(k - 1, b[k - 1], m.ptr(1, k), 1, b, 1);
      }
      b[k - 1] = b[k - 1] / m(k, k);
      k -= 1;
    } else {
      if (k != 2) {
        const int32_t kp = std::abs(kpvt[k - 1]);
        if (kp != k - 1) exchange(b[k - 2], b[kp - 1]);
        K::axpy(k - 2, b[k - 1], m.ptr(1, k), 1, b, 1);
        K::axpy(k - 2, b[k - 2], m.ptr(1, k - 1), 1, b, 1);
      }
      solve_two_by_two(m, k, b[k - 2], b[k - 1]);
      k -= 2;
    }
  }
  // Forwards: the transposed transformations.
  k = 1;
  while (k <= n) {
    if (kpvt[k - 1] >= 0) {
      if (k != 1) {
        b[k - 1] = b[k - 1] + K::dot(k - 1, m.ptr(1, k), 1, b, 1);
        const int32_t kp = kpvt[k - 1];
        if (kp != k) exchange(b[k - 1], b[kp - 1]);
      }
      k += 1;
    } else {
      if (k != 1) {
        b[k - 1] = b[k - 1] + K::dot(k - 1, m.ptr(1, k), 1, b, 1);
        b[k] = b[k] + K::dot(k - 1, m.ptr(1, k + 1), 1, b, 1);
        const int32_t kp = std::abs(kpvt[k - 1]);
        if (kp != k) exchange(b[k - 1], b[kp - 1]);
      }
      k += 2;
    }
  }
}

template <typename K>
void invert_symmetric(double* a, int32_t lda, int32_t n, const int32_t* kpvt, double* det,
                      int32_t* inert, double* work, int32_t job) {
  const ColumnMajor<double> m(a, lda);
  const bool noinv = job % 10 == 0;
  const bool nodet = job % 100 / 10 == 0;
  const bool noert = job % 1000 / 100 == 0;

  if (!nodet || !noert) {
    if (!noert) inert[0] = inert[1] = inert[2] = 0;
    if (!nodet) {
      det[0] = 1.0;
      det[1] = 0.0;
    }
    // A 2x2 block (d s; s c) enters as (d/t * c - t) and then t, t = |s|,
    // which avoids overflow; t doubles as the flag of the block's second row.
    double t = 0.0;
    for (int32_t k = 1; k <= n; ++k) {
      double d = m(k, k);
      if (kpvt[k - 1] <= 0) {
        if (t == 0.0) {
          t = std::fabs(m(k, k + 1));
          d = (d / t) * m(k + 1, k + 1) - t;
        } else {
          d = t;
          t = 0.0;
        }
      }
      if (!noert) {
        if (d > 0.0) inert[0] += 1;
        if (d < 0.0) inert[1] += 1;
        if (d == 0.0) inert[2] += 1;
      }
      if (!nodet) {
        det[0] = d * det[0];
        rescale_by_ten(det);
      }
    }
  }

  if (noinv) return;
  int32_t k = 1;
  while (k <= n) {
    const int32_t km1 = k - 1;
    int32_t kstep = 1;
    if (kpvt[k - 1] >= 0) {
      m(k, k) = 1.0 / m(k, k);
      if (km1 >= 1) invert_column<K>(m, k, k, work);
    } else {
      const double t = std::fabs(m(k, k + 1));
      const double ak = m(k, k) / t;
      const double akp1 = m(k + 1, k + 1) / t;
      const double akkp1 = m(k, k + 1) / t;
      const double d = t * (ak * akp1 - 1.0);
      m(k, k) = akp1 / d;
      m(k + 1, k + 1) = ak / d;
      m(k, k + 1) = -akkp1 / d;
      if (km1 >= 1) {
        invert_column<K>(m, k, k + 1, work);
        m(k, k + 1) = m(k, k + 1) + K::dot(km1, m.ptr(1, k), 1, m.ptr(1, k + 1), 1);
        invert_column<K>(m, k, k, work);
      }
      kstep = 2;
    }
    // Undo the interchange of this step.
    const int32_t ks = std::abs(kpvt[k - 1]);
    if (ks != k) {
      K::swap(ks, m.ptr(1, ks), 1, m.ptr(1, k), 1);
      for (int32_t jb = ks; jb <= k; ++jb) {
        const int32_t j = k + ks - jb;
        exchange(m(j, k), m(ks, j));
      }
      if (kstep != 1) exchange(m(ks, k + 1), m(k, k + 1));
    }
    k += kstep;
  }
}

void mirror_upper_triangle(double* a, int32_t lda, int32_t n) {
  const ColumnMajor<double> m(a, lda);
  for (int32_t j = 2; j <= n; ++j) ReferenceLevel1::copy(j - 1, m.ptr(1, j), 1, m.ptr(j, 1), lda);
}

template int32_t factor_symmetric<OwnLevel1>(double*, int32_t, int32_t, int32_t*);
template int32_t factor_symmetric<ReferenceLevel1>(double*, int32_t, int32_t, int32_t*);
template double factor_symmetric_with_condition<OwnLevel1>(double*, int32_t, int32_t, int32_t*,
                                                           double*);
template double factor_symmetric_with_condition<ReferenceLevel1>(double*, int32_t, int32_t,
                                                                 int32_t*, double*);
template void solve_symmetric<OwnLevel1>(const double*, int32_t, int32_t, const int32_t*, double*);
template void solve_symmetric<ReferenceLevel1>(const double*, int32_t, int32_t, const int32_t*,
                                               double*);
template void invert_symmetric<OwnLevel1>(double*, int32_t, int32_t, const int32_t*, double*,
                                          int32_t*, double*, int32_t);
template void invert_symmetric<ReferenceLevel1>(double*, int32_t, int32_t, const int32_t*, double*,
                                                int32_t*, double*, int32_t);

}  // namespace zevo::stats
