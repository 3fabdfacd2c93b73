// dqrdc and dqrsl as LINPACK publishes them, step for step, over either
// level-1 kernel set; the column norms are the reference dnrm2 in both
// families. LQRDCM turns the compact form into explicit factors.
#include "engine/stats/qr_decomposition.h"

#include <algorithm>
#include <cmath>

#include "engine/stats/column_major.h"
#include "engine/stats/level1.h"

namespace zevo::stats {
namespace {

double norm2(int32_t n, const double* x) {
  const int32_t one = 1;
  return dnrm2_(&n, x, &one);
}

// Applies H(j) = I - u u'/u(j) to the vector v(j..n): qraux(j) stands in
// x(j, j) for the step and the diagonal is put back afterwards.
template <typename K>
void reflect(const ColumnMajor<double>& m, int32_t n, int32_t j, double qrauxj, double* v) {
  // The compact form needs two values for one slot: x(j, j) holds R's diagonal, while the leading
  // element of u sits in qraux. Because x is altered during the call, two applications of the same
  // factorization must not overlap. A zero qrauxj would divide by zero, so callers skip those
  // steps.
  const double diagonal = m(j, j);
  m(j, j) = qrauxj;
  const double t = -K::dot(n - j + 1, m.ptr(j, j), 1, v + (j - 1), 1) / m(j, j);
  K::axpy(n - j + 1, t, m.ptr(j, j), 1, v + (j - 1), 1);
  m(j, j) = diagonal;
}

}  // namespace

template <typename K>
void qr_factor(double* x, int32_t ldx, int32_t n, int32_t p, double* qraux, int32_t* jpvt,
               double* work, int32_t job) {
  const ColumnMajor<double> m(x, ldx);
  // The range pl..pu marks the columns free to be pivoted. It starts empty (1..0), so with job 0
  // neither jpvt nor work is touched and both may be null.
  int32_t pl = 1;
  int32_t pu = 0;
  if (job != 0) {
    // Initial columns to the front, keeping their order.
    for (int32_t j = 1; j <= p; ++j) {
      const bool swapj = jpvt[j - 1] > 0;
      const bool negj = jpvt[j - 1] < 0;
      jpvt[j - 1] = negj ? -j : j;
      if (swapj) {
        // With p = 3 and jpvt = {0, 1, 0}, column 2 is swapped into place 1 and jpvt becomes {2,
        // 1, 3}: entry j names the original column now standing at j.
        if (j != pl) K::swap(n, m.ptr(1, pl), 1, m.ptr(1, j), 1);
        jpvt[j - 1] = jpvt[pl - 1];
        jpvt[pl - 1] = j;
        ++pl;
      }
    }
    // Final columns to the back, scanning from the last.
    pu = p;
    for (int32_t j = p; j >= 1; --j) {
      if (jpvt[j - 1] < 0) {
        jpvt[j - 1] = -jpvt[j - 1];
        if (j != pu) {
          K::swap(n, m.ptr(1, pu), 1, m.ptr(1, j), 1);
          std::swap(jpvt[pu - 1], jpvt[j - 1]);
        }
        --pu;
      }
    }
  }
  // For free columns, qraux temporarily holds the running norm of the part still to be reduced,
  // and work the norm at its last full computation.
  for (int32_t j = pl; j <= pu; ++j) {
    qraux[j - 1] = norm2(n, m.ptr(1, j));
    work[j - 1] = qraux[j - 1];
  }
  const int32_t lup = std::min(n, p);
  for (int32_t l = 1; l <= lup; ++l) {
    if (l >= pl && l < pu) {
      // Only a strictly greater norm displaces the candidate: ties keep the
      // column further left.
      double maxnrm = 0.0;
      int32_t maxj = l;
      for (int32_t j = l; j <= pu; ++j) {
        if (qraux[j - 1] > maxnrm) {
          maxnrm = qraux[j - 1];
          maxj = j;
        }
      }
      if (maxj != l) {
        K::swap(n, m.ptr(1, l), 1, m.ptr(1, maxj), 1);
        // A one-way copy is enough: the norms of column l are not read again, and qraux(l) is
        // overwritten below.
        qraux[maxj - 1] = qraux[l - 1];
        work[maxj - 1] = work[l - 1];
        std::swap(jpvt[maxj - 1], jpvt[l - 1]);
      }
    }
    qraux[l - 1] = 0.0;
    // The last row has nothing beneath it to eliminate; qraux stays 0, which qr_apply reads as "no
    // reflection".
    if (l == n) continue;
    double nrmxl = norm2(n - l + 1, m.ptr(l, l));
    if (nrmxl == 0.0) continue;
    // Taking the sign of the diagonal makes the scaled element non-negative, so adding 1 cannot
    // cancel. For the column (3, 4), nrmxl is 5, u becomes (1.6, 0.8), and R's diagonal element is
    // -5.
    if (m(l, l) != 0.0) nrmxl = std::copysign(nrmxl, m(l, l));
    K::scal(n - l + 1, 1.0 / nrmxl, m.ptr(l, l), 1);
    m(l, l) = 1.0 + m(l, l);
    for (int32_t j = l + 1; j <= p; ++j) {
      const double t = -K::dot(n - l + 1, m.ptr(l, l), 1, m.ptr(l, j), 1) / m(l, l);
      K::axpy(n - l + 1, t, m.ptr(l, l), 1, m.ptr(l, j), 1);
      if (j < pl || j > pu || qraux[j - 1] == 0.0) continue;
      // Removing row l from the norm avoids a full recomputation: a norm of 5 with 3 in row l
      // gives tt = 0.64 and a new norm of 4.
      const double ratio = std::fabs(m(l, j)) / qraux[j - 1];
      const double tt = std::max(1.0 - ratio * ratio, 0.0);
      const double scaled = qraux[j - 1] / work[j - 1];
      // Cancellation has made the downdated norm unreliable: recompute it.
      if (1.0 + 0.05 * tt * scaled * scaled != 1.0) {
        qraux[j - 1] = qraux[j - 1] * std::sqrt(tt);
      } else {
        qraux[j - 1] = norm2(n - l, m.ptr(l + 1, j));
        work[j - 1] = qraux[j - 1];
      }
    }
    qraux[l - 1] = m(l, l);
    m(l, l) = -nrmxl;
  }
}

template <typename K>
int32_t qr_apply(double* x, int32_t ldx, int32_t n, int32_t k, const double* qraux, const double* y,
                 double* qy, double* qty, double* b, double* rsd, double* xb, int32_t job) {
  const ColumnMajor<double> m(x, ldx);
  int32_t info = 0;
  const bool cqy = job / 10000 != 0;
  // Any non-zero digit among the lower four forces Q'y, since b, rsd and xb all start from it. Job
  // 110, for example, needs qty as well as b and rsd.
  const bool cqty = job % 10000 != 0;
  const bool cb = (job % 1000) / 100 != 0;
  const bool cr = (job % 100) / 10 != 0;
  const bool cxb = job % 10 != 0;
  const int32_t ju = std::min(k, n - 1);
  if (ju == 0) {
    if (cqy) qy[0] = y[0];
    if (cqty) qty[0] = y[0];
    if (cxb) xb[0] = y[0];
    if (cb) {
      if (m(1, 1) == 0.0)
        info = 1;
      else
        b[0] = y[0] / m(1, 1);
    }
    if (cr) rsd[0] = 0.0;
    return info;
  }
  if (cqy) K::copy(n, y, 1, qy, 1);
  if (cqty) K::copy(n, y, 1, qty, 1);
  if (cqy) {
    // Q is the product H(1)...H(ju), so Q y applies the last reflection first; Q'y below runs in
    // the opposite order.
    for (int32_t j = ju; j >= 1; --j)
      if (qraux[j - 1] != 0.0) reflect<K>(m, n, j, qraux[j - 1], qy);
  }
  if (cqty) {
    for (int32_t j = 1; j <= ju; ++j)
      if (qraux[j - 1] != 0.0) reflect<K>(m, n, j, qraux[j - 1], qty);
  }
  if (cb) K::copy(k, qty, 1, b, 1);
  if (cxb) K::copy(k, qty, 1, xb, 1);
  if (cr && k < n) K::copy(n - k, qty + k, 1, rsd + k, 1);
  if (cxb)
    for (int32_t i = k + 1; i <= n; ++i) xb[i - 1] = 0.0;
  if (cr)
    for (int32_t i = 1; i <= k; ++i) rsd[i - 1] = 0.0;
  if (cb) {
    // Back substitution by columns: once b(j) is solved, its contribution is subtracted from the
    // elements above. A zero diagonal stops it with b only partly solved, but residuals and fitted
    // values are still formed.
    for (int32_t j = k; j >= 1; --j) {
      if (m(j, j) == 0.0) {
        info = j;
        break;
      }
      b[j - 1] = b[j - 1] / m(j, j);
      if (j != 1) K::axpy(j - 1, -b[j - 1], m.ptr(1, j), 1, b, 1);
    }
  }
  if (cr || cxb) {
    // Multiplying by Q turns the first k elements of Q'y, padded with zeros, into the fitted
    // values, and the remaining elements into the residuals.
    for (int32_t j = ju; j >= 1; --j) {
      if (qraux[j - 1] == 0.0) continue;
      if (cr) reflect<K>(m, n, j, qraux[j - 1], rsd);
      if (cxb) reflect<K>(m, n, j, qraux[j - 1], xb);
    }
  }
  return info;
}

// The template bodies live in this source file, so a further kernel set needs its own
// instantiation here to link.
template void qr_factor<OwnLevel1>(double*, int32_t, int32_t, int32_t, double*, int32_t*, double*,
                                   int32_t);
template void qr_factor<ReferenceLevel1>(double*, int32_t, int32_t, int32_t, double*, int32_t*,
                                         double*, int32_t);
template int32_t qr_apply<OwnLevel1>(double*, int32_t, int32_t, int32_t, const double*,
                                     const double*, double*, double*, double*, double*, double*,
                                     int32_t);
template int32_t qr_apply<ReferenceLevel1>(double*, int32_t, int32_t, int32_t, const double*,
                                           const double*, double*, double*, double*, double*,
                                           double*, int32_t);

int32_t explicit_qr(int32_t ldx, double* x, int32_t n, int32_t p, int32_t ldq, double* q,
                    int32_t ldr, double* r, double* work, double tol) {
  if (n < 1 || p < 1 || ldx < n || ldq < n || ldr < std::min(n, p)) return -1;
  // The caller's work must hold n + p values: the first n serve as the unit vector below, the rest
  // as qraux.
  double* qraux = work + n;
  qr_factor<OwnLevel1>(x, ldx, n, p, qraux, nullptr, nullptr, 0);
  const int32_t kk = std::min(n, p);
  const ColumnMajor<double> xm(x, ldx);
  const ColumnMajor<double> rm(r, ldr);
  const ColumnMajor<double> qm(q, ldq);
  for (int32_t j = 1; j <= p; ++j) {
    std::fill(rm.ptr(1, j), rm.ptr(1, j) + kk, 0.0);
    // Only the upper part is copied, because below the diagonal x holds the reflection vectors.
    const int32_t rows = std::min(j, kk);
    std::copy(xm.ptr(1, j), xm.ptr(1, j) + rows, rm.ptr(1, j));
  }
  // The negated comparison also counts a NaN diagonal as small.
  int32_t nsmall = 0;
  for (int32_t j = 1; j <= kk; ++j)
    if (!(std::fabs(rm(j, j)) > tol)) ++nsmall;
  for (int32_t j = 1; j <= kk; ++j) {
    // Q applied to the j-th unit vector is column j of Q. Job 10000 requests Q y alone, so the
    // null outputs are not touched.
    std::fill(work, work + n, 0.0);
    work[j - 1] = 1.0;
    qr_apply<OwnLevel1>(x, ldx, n, p, qraux, work, qm.ptr(1, j), nullptr, nullptr, nullptr,
                        nullptr, 10000);
  }
  return nsmall;
}

}  // namespace zevo::stats
