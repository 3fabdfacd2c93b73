// The fit statistics of a swept correlation matrix. Everything is computed
// in the correlation metric and scaled by the standard deviations at the
// end; the statuses and their order are those of the exported routines.
#include "engine/stats/regression_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/blocks/kernel_blocks.h"
#include "engine/stats/column_major.h"
#include "engine/stats/level1.h"
#include "zevo/distributions.h"

namespace zevo::stats {

namespace {

// At or below this a residual proportion or pivot counts as zero in variable_not_entered, before
// anything is divided by it.
constexpr double kUndefinedBelow = 1e-28;

double residual_degrees(double ncase, int32_t nin, bool constant) {
  return ncase - nin - (constant ? 1.0 : 0.0);
}

}  // namespace

int32_t convert_coefficients(double* beta, double* b, const double* sdx, const int32_t* ineq,
                             int32_t p, double sdy, int32_t mode) {
  if (p <= 0) return -1;
  if (mode != 1 && mode != 2) return 1;
  if (mode == 1) {
    for (int32_t i = 0; i < p; ++i) {
      if (ineq[i] != 1) continue;
      if (sdx[i] == 0.0) return 2;
      // With sdy = 6 and sdx = 2 a beta of 0.5 gives b = 1.5; mode 2 reverses it, 1.5 * 2 / 6 =
      // 0.5.
      b[i] = beta[i] * sdy / sdx[i];
    }
    return 0;
  }
  if (sdy == 0.0) return 3;
  const double r = 1.0 / sdy;
  for (int32_t i = 0; i < p; ++i)
    if (ineq[i] == 1) beta[i] = b[i] * sdx[i] * r;
  return 0;
}

double constant_term(const double* b, const double* xmean, int32_t p, double ymean) {
  if (p <= 0) return ymean;
  return ymean - ReferenceLevel1::dot(p, b, 1, xmean, 1);
}

int32_t summarize_fit(double resid, double sdy, double ncase, int32_t nin, bool constant,
                      FitSummary* summary) {
  if (ncase <= 1.0) return 1;
  if (resid > 1.0) return 2;
  double r2 = 1.0 - resid;
  // The negated test also turns a NaN into 0.
  if (!(r2 > 0.0)) r2 = 0.0;
  FitSummary s;
  s.multr = std::sqrt(r2);
  const double dfr = residual_degrees(ncase, nin, constant);
  s.adjr2 = r2;
  // With r2 = 0.5, two variables and 10 residual degrees this gives 0.5 - 0.5 * 2 / 10 = 0.4.
  if (dfr > 0.0) s.adjr2 = r2 - (1.0 - r2) * nin / dfr;
  // This undoes the divisor that transform_moments put into sdy: ncase - 1 about the mean, ncase
  // about the origin.
  const double total = (constant ? ncase - 1.0 : ncase) * sdy * sdy;
  s.ssres = resid * total;
  s.ssreg = r2 * total;
  s.sst = s.ssreg + s.ssres;
  s.see = dfr > 0.0 ? std::sqrt(s.ssres / dfr) : 0.0;
  *summary = s;
  return 0;
}

int32_t coefficient_errors(const double* a, int32_t lda, const double* sdx, const int32_t* ineq,
                           int32_t p, double sdy, double ncase, int32_t nin, bool constant,
                           double* seb) {
  if (p <= 0) return -1;
  const double dfr = residual_degrees(ncase, nin, constant);
  if (dfr <= 0.0) return 1;
  const ColumnMajor<const double> am(a, lda);
  // The error variance and a variable's sum of squares both carry the factor ncase - 1 (or ncase
  // without a constant), so it cancels in their quotient and is left out here.
  const double q = am(1, 1) * sdy * sdy / dfr;
  std::fill(seb, seb + p, 0.0);
  for (int32_t i = 1; i <= p; ++i) {
    if (ineq[i - 1] != 1) continue;
    double u = am(i + 1, i + 1) * q / (sdx[i - 1] * sdx[i - 1]);
    if (!(u > 0.0)) u = 0.0;
    seb[i - 1] = std::sqrt(u);
  }
  return 0;
}

int32_t constant_error(const double* a, int32_t lda, const double* sdx, const double* xmean,
                       const int32_t* list, double* z, int32_t p, double sdy, double ncase,
                       double wsum, int32_t nin, double dfr, const double* seb, double* secon) {
  if (p <= 0) return -1;
  if (dfr <= 0.0) return 1;
  const ColumnMajor<const double> am(a, lda);
  const double v = am(1, 1) * sdy * sdy;
  const double t1 = ((ncase - 1.0) / wsum / dfr) * v;
  double s1 = 0.0;
  for (int32_t l = 0; l < nin; ++l) {
    const int32_t j = list[l];
    const double term = seb[j - 1] * xmean[j - 1];
    s1 += term * term;
    z[j - 1] = xmean[j - 1] / sdx[j - 1];
  }
  double s2 = 0.0;
  for (int32_t l1 = 0; l1 < nin; ++l1)
    for (int32_t l2 = l1 + 1; l2 < nin; ++l2) {
      const int32_t j = list[l1], k = list[l2];
      // Each pair is visited once; the factor 2.0 below supplies its mirror image, and s1 already
      // holds the diagonal.
      s2 += am(j + 1, k + 1) * z[k - 1] * z[j - 1];
    }
  *secon = std::sqrt(t1 + s1 + (v / dfr) * 2.0 * s2);
  return 0;
}

bool variable_not_entered(int32_t m, const double* a, int32_t nin, const int32_t* ineq,
                          double ncase, bool constant, int32_t k, VariableNotEntered* out) {
  // INEQ is read here by matrix position, so variable i has its flag at i + 1, while
  // coefficient_errors reads it at i.
  if (m <= 1 || k <= 1 || k > m || ineq[k - 1] == 1) return false;
  const ColumnMajor<const double> am(a, m);
  const double sysmis = CMNGLB.SYSMIS;
  VariableNotEntered s;
  if (am(1, 1) <= kUndefinedBelow) {
    s = {sysmis, sysmis, 0.0, sysmis, sysmis};
    *out = s;
    return true;
  }
  const double pivot = am(k, k);
  if (pivot <= kUndefinedBelow) {
    s = {1.0, 1.0, 0.0, 0.0, sysmis};
    *out = s;
    return true;
  }
  s.betain = am(1, k) / pivot;
  s.partial = am(1, k) / std::sqrt(am(1, 1) * pivot);
  s.mintol = pivot;
  // The subtraction gives the diagonal that variable i would have once k was swept in, and its
  // reciprocal is the tolerance left to i.
  for (int32_t i = 2; i <= m; ++i)
    if (ineq[i - 1] == 1)
      s.mintol = std::min(s.mintol, 1.0 / (am(i, i) - am(k, i) * am(i, k) / pivot));
  s.t = 0.0;
  s.sig = 0.0;
  // k itself costs one degree more: 20 cases, two entered variables and a constant leave 16.
  const double df = ncase - nin - 1.0 - (constant ? 1.0 : 0.0);
  const double d = pivot * am(1, 1) - am(1, k) * am(1, k);
  if (df > 0.0 && d > 0.0) {
    // With pivot 0.8, a(1,1) = 0.45 and a(1,k) = 0.36, d is 0.36 - 0.1296 = 0.2304, so 16 degrees
    // give t = 3.
    s.t = std::sqrt(df * am(1, k) * am(1, k) / d);
    s.sig = SIGT(&s.t, &df);
    // SIGT gets the unsigned root; the sign of betain goes on afterwards.
    if (s.betain <= 0.0) s.t = -s.t;
  }
  *out = s;
  return true;
}

}  // namespace zevo::stats
