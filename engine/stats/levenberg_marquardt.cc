// qrfac, qrsolv and lmpar step for step, with MINPACK's constants, loop
// orders and tests. Two things differ from the published routines: the
// norms are the reference dnrm2 in place of enorm, and the machine
// precision is the engine's (CMNMCH.EPS); the smallest positive magnitude
// is DBL_MIN.
#include "engine/stats/levenberg_marquardt.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/blocks/kernel_blocks.h"
#include "engine/stats/column_major.h"
#include "engine/stats/level1.h"

namespace zevo::stats {
namespace {

// Tolerances of lm_parameter and lm_qr_factor. kP1 accepts a step whose scaled length is within a
// tenth of the radius, so delta 0.2 allows an error of 0.02. kP001 picks a restart value for a par
// of zero. kP05 decides when a downdated column norm is recomputed.
constexpr double kP1 = 0.1;
constexpr double kP001 = 0.001;
constexpr double kP05 = 0.05;

double norm2(int32_t n, const double* x) {
  const int32_t one = 1;
  return dnrm2_(&n, x, &one);
}

}  // namespace

// On return the strict upper triangle of a holds R without its diagonal, which is in rdiag. The
// rest of a holds the Householder vectors. acnorm keeps the norms of the incoming columns in their
// original order, and ipvt is written only when pivot is set.
void lm_qr_factor(int32_t m, int32_t n, double* a_first, int32_t lda, bool pivot, int32_t* ipvt1,
                  double* rdiag1, double* acnorm1, double* wa1) {
  const ColumnMajor<double> a(a_first, lda);
  int32_t* ipvt = ipvt1 - 1;
  double* rdiag = rdiag1 - 1;
  double* acnorm = acnorm1 - 1;
  double* wa = wa1 - 1;
  const double epsmch = CMNMCH.EPS;
  for (int32_t j = 1; j <= n; ++j) {
    acnorm[j] = norm2(m, a.ptr(1, j));
    rdiag[j] = acnorm[j];
    wa[j] = rdiag[j];
    if (pivot) ipvt[j] = j;
  }
  const int32_t minmn = std::min(m, n);
  for (int32_t j = 1; j <= minmn; ++j) {
    if (pivot) {
      int32_t kmax = j;
      // The strict comparison keeps the earlier of equal norms: with norms 1, 1, 5, 5 column 3 is
      // chosen.
      for (int32_t k = j; k <= n; ++k)
        if (rdiag[k] > rdiag[kmax]) kmax = k;
      if (kmax != j) {
        std::swap_ranges(a.ptr(1, j), a.ptr(1, j) + m, a.ptr(1, kmax));
        // A one-way copy is enough, since rdiag[j] is rewritten at the end of this step and wa[j]
        // is not read again.
        rdiag[kmax] = rdiag[j];
        wa[kmax] = wa[j];
        std::swap(ipvt[j], ipvt[kmax]);
      }
    }
    double ajnorm = norm2(m - j + 1, a.ptr(j, j));
    if (ajnorm != 0.0) {
      // Giving ajnorm the sign of a(j, j) makes the scaled diagonal non-negative, so adding 1
      // cannot cancel and the later division by a(j, j) is by at least 1. Column (3, 4) has norm
      // 5, becomes the vector (1.6, 0.8) and leaves rdiag -5.
      if (a(j, j) < 0.0) ajnorm = -ajnorm;
      for (int32_t i = j; i <= m; ++i) a(i, j) = a(i, j) / ajnorm;
      a(j, j) = a(j, j) + 1.0;
      for (int32_t k = j + 1; k <= n; ++k) {
        double sum = 0.0;
        for (int32_t i = j; i <= m; ++i) sum = sum + a(i, j) * a(i, k);
        const double temp = sum / a(j, j);
        for (int32_t i = j; i <= m; ++i) a(i, k) = a(i, k) - temp * a(i, j);
        if (!pivot || rdiag[k] == 0.0) continue;
        const double ratio = a(j, k) / rdiag[k];
        // Removes row j's share from the remaining norm without a pass over the column: norm 5
        // with a(j, k) = 3 leaves 4. The max keeps rounding from sending a negative value to sqrt.
        rdiag[k] = rdiag[k] * std::sqrt(std::max(0.0, 1.0 - ratio * ratio));
        const double scaled = rdiag[k] / wa[k];
        // Repeated downdates lose digits. Once the norm has shrunk to around sqrt(epsmch) of the
        // last one computed in full, which wa holds, it is computed afresh.
        if (kP05 * (scaled * scaled) > epsmch) continue;
        rdiag[k] = norm2(m - j, a.ptr(j + 1, k));
        wa[k] = rdiag[k];
      }
    }
    rdiag[j] = -ajnorm;
  }
}

// Solves the system of R stacked on the diagonal D in the least-squares sense. The upper triangle
// of r comes back unchanged, while the strict lower triangle holds the transposed factor S and
// sdiag its diagonal. lm_parameter depends on both: it reuses R for each solve and S for its
// correction.
void lm_qr_solve(int32_t n, double* r_first, int32_t ldr, const int32_t* ipvt1, const double* diag1,
                 const double* qtb1, double* x1, double* sdiag1, double* wa1) {
  const ColumnMajor<double> r(r_first, ldr);
  const int32_t* ipvt = ipvt1 - 1;
  const double* diag = diag1 - 1;
  const double* qtb = qtb1 - 1;
  double* x = x1 - 1;
  double* sdiag = sdiag1 - 1;
  double* wa = wa1 - 1;
  // R' in the lower triangle, its diagonal saved in x.
  for (int32_t j = 1; j <= n; ++j) {
    for (int32_t i = j; i <= n; ++i) r(i, j) = r(j, i);
    x[j] = r(j, j);
    wa[j] = qtb[j];
  }
  // The rows of D eliminated by Givens rotations.
  for (int32_t j = 1; j <= n; ++j) {
    // diag is in the original column order, R in the pivoted one.
    const int32_t l = ipvt[j];
    if (diag[l] != 0.0) {
      for (int32_t k = j; k <= n; ++k) sdiag[k] = 0.0;
      sdiag[j] = diag[l];
      // The right-hand side belonging to the rows of D starts at zero. This carries the element
      // that the rotations fill in.
      double qtbpj = 0.0;
      for (int32_t k = j; k <= n; ++k) {
        if (sdiag[k] == 0.0) continue;
        double sin;
        double cos;
        // Dividing by the larger magnitude keeps the ratio at most 1 and never divides by a zero
        // r(k, k). For r = 3 and sdiag = 4, cotan is 0.75, sin 0.8 and cos 0.6, and the new
        // diagonal is 5.
        if (std::fabs(r(k, k)) < std::fabs(sdiag[k])) {
          const double cotan = r(k, k) / sdiag[k];
          sin = 0.5 / std::sqrt(0.25 + 0.25 * (cotan * cotan));
          cos = sin * cotan;
        } else {
          const double tan = sdiag[k] / r(k, k);
          cos = 0.5 / std::sqrt(0.25 + 0.25 * (tan * tan));
          sin = cos * tan;
        }
        r(k, k) = cos * r(k, k) + sin * sdiag[k];
        const double temp = cos * wa[k] + sin * qtbpj;
        qtbpj = -sin * wa[k] + cos * qtbpj;
        wa[k] = temp;
        for (int32_t i = k + 1; i <= n; ++i) {
          const double t = cos * r(i, k) + sin * sdiag[i];
          sdiag[i] = -sin * r(i, k) + cos * sdiag[i];
          r(i, k) = t;
        }
      }
    }
    // Later rows of D touch only columns after j, so this element of S is final and R's diagonal
    // can be put back.
    sdiag[j] = r(j, j);
    r(j, j) = x[j];
  }
  // Solved up to the first zero diagonal element of S.
  int32_t nsing = n;
  for (int32_t j = 1; j <= n; ++j) {
    // The test on nsing records only the first zero. From there on wa is cleared, so those
    // components of the solution are 0.
    if (sdiag[j] == 0.0 && nsing == n) nsing = j - 1;
    if (nsing < n) wa[j] = 0.0;
  }
  for (int32_t j = nsing; j >= 1; --j) {
    double sum = 0.0;
    for (int32_t i = j + 1; i <= nsing; ++i) sum = sum + r(i, j) * wa[i];
    wa[j] = (wa[j] - sum) / sdiag[j];
  }
  for (int32_t j = 1; j <= n; ++j) x[ipvt[j]] = wa[j];
}

// Finds par so that the scaled step length matches delta within a tenth, and leaves the step in x.
// The incoming par is only a starting guess. solves is incremented, not reset, and sdiag stays
// unwritten when the Gauss-Newton step is accepted.
double lm_parameter(int32_t n, double* r_first, int32_t ldr, const int32_t* ipvt1,
                    const double* diag1, const double* qtb1, double delta, double par, double* x1,
                    double* sdiag1, double* wa1_first, double* wa2_first, int32_t* solves) {
  const ColumnMajor<double> r(r_first, ldr);
  const int32_t* ipvt = ipvt1 - 1;
  const double* diag = diag1 - 1;
  const double* qtb = qtb1 - 1;
  double* x = x1 - 1;
  double* wa1 = wa1_first - 1;
  double* wa2 = wa2_first - 1;
  const double dwarf = DBL_MIN;

  // The Gauss-Newton direction, up to the first zero diagonal element of R.
  int32_t nsing = n;
  for (int32_t j = 1; j <= n; ++j) {
    wa1[j] = qtb[j];
    if (r(j, j) == 0.0 && nsing == n) nsing = j - 1;
    if (nsing < n) wa1[j] = 0.0;
  }
  for (int32_t j = nsing; j >= 1; --j) {
    wa1[j] = wa1[j] / r(j, j);
    const double temp = wa1[j];
    for (int32_t i = 1; i <= j - 1; ++i) wa1[i] = wa1[i] - r(i, j) * temp;
  }
  for (int32_t j = 1; j <= n; ++j) x[ipvt[j]] = wa1[j];

  int32_t iter = 0;
  for (int32_t j = 1; j <= n; ++j) wa2[j] = diag[j] * x[j];
  double dxnorm = norm2(n, wa2_first);
  double fp = dxnorm - delta;
  // Written as a negation so that a NaN radius enters the iteration, which the count of ten then
  // ends.
  if (!(fp <= kP1 * delta)) {
    // The lower bound: the Newton step's when R has full rank.
    double parl = 0.0;
    if (nsing >= n) {
      for (int32_t j = 1; j <= n; ++j) {
        const int32_t l = ipvt[j];
        wa1[j] = diag[l] * (wa2[l] / dxnorm);
      }
      for (int32_t j = 1; j <= n; ++j) {
        double sum = 0.0;
        for (int32_t i = 1; i <= j - 1; ++i) sum = sum + r(i, j) * wa1[i];
        wa1[j] = (wa1[j] - sum) / r(j, j);
      }
      const double temp = norm2(n, wa1_first);
      // Dividing twice avoids squaring temp. With R = diag(1, 2), D = I, Q'b = (1, 1) and delta
      // 0.2, fp is 0.918 and temp squared 0.85, giving 5.4002.
      parl = ((fp / delta) / temp) / temp;
    }
    for (int32_t j = 1; j <= n; ++j) {
      double sum = 0.0;
      for (int32_t i = 1; i <= j; ++i) sum = sum + r(i, j) * qtb[i];
      // The upper bound comes from the scaled gradient, so the elements of diag must be nonzero.
      wa1[j] = sum / diag[ipvt[j]];
    }
    const double gnorm = norm2(n, wa1_first);
    double paru = gnorm / delta;
    if (paru == 0.0) paru = dwarf / std::min(delta, kP1);
    par = std::max(par, parl);
    par = std::min(par, paru);
    if (par == 0.0) par = gnorm / dxnorm;
    for (;;) {
      ++iter;
      if (par == 0.0) par = std::max(dwarf, kP001 * paru);
      const double temp = std::sqrt(par);
      // Appending sqrt(par) * D as rows adds par * D * D to the normal equations.
      for (int32_t j = 1; j <= n; ++j) wa1[j] = temp * diag[j];
      lm_qr_solve(n, r_first, ldr, ipvt1, wa1_first, qtb1, x1, sdiag1, wa2_first);
      if (solves != nullptr) ++*solves;
      for (int32_t j = 1; j <= n; ++j) wa2[j] = diag[j] * x[j];
      dxnorm = norm2(n, wa2_first);
      const double previous = fp;
      fp = dxnorm - delta;
      // The middle test stops when there is no positive lower bound and the step, already too
      // short, did not grow.
      if (std::fabs(fp) <= kP1 * delta || (parl == 0.0 && fp <= previous && previous < 0.0) ||
          iter == 10)
        break;
      // The Newton correction, scaled by the radius as the lower bound is.
      double* sdiag = sdiag1 - 1;
      for (int32_t j = 1; j <= n; ++j) {
        const int32_t l = ipvt[j];
        wa1[j] = diag[l] * (wa2[l] / dxnorm);
      }
      for (int32_t j = 1; j <= n; ++j) {
        wa1[j] = wa1[j] / sdiag[j];
        const double t = wa1[j];
        // Forward substitution with S, read from the lower triangle that lm_qr_solve left in r.
        for (int32_t i = j + 1; i <= n; ++i) wa1[i] = wa1[i] - r(i, j) * t;
      }
      const double tn = norm2(n, wa1_first);
      const double parc = ((fp / delta) / tn) / tn;
      // The step shortens as par grows, so a step that is too long raises the lower bound and one
      // that is too short reduces the upper.
      if (fp > 0.0) parl = std::max(parl, par);
      if (fp < 0.0) paru = std::min(paru, par);
      par = std::max(parl, par + parc);
    }
  }
  if (iter == 0) par = 0.0;
  return par;
}

}  // namespace zevo::stats
