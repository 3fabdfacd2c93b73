// Moments and weighted statistics of case values that a procedure library
// has gathered (exported in statistics_exports.cc): the guarded power, sums
// of powered deviations, weighted mean and variance, a correlation from a
// covariance, the correlation matrix of a covariance matrix, the
// Durbin-Watson statistic and the fuzzy equality of a minimum and maximum.
// Undefined results are the system-missing value CMNGLB.SYSMIS.
#pragma once

#include <cstdint>

namespace zevo::stats {

struct Power {
  double value;
  std::int32_t status;  // YPOWER's status table, 0 when computed
};
// YPOWER: BASE to the POWER, VUNDEF where undefined and VOVER on overflow.
Power guarded_power(double base, double power, double vundef, double vover);

// WVMOMT: the sum of W(i) * (X(i) - CENTRE)^ORDER; system-missing as soon as
// one term is.
double weighted_moment(std::int32_t n, const double* x, const double* w, std::int32_t order,
                       double centre);
// WVMEAN: X(1) for N = 1, else YDOT(X, W) / SUMW.
double weighted_mean(std::int32_t n, const double* x, const double* w, double sumw);

struct Statistic {
  double value;
  std::int32_t status;
};
// WVVAR: the weighted variance about MEAN with divisor SUMW - 1.
Statistic weighted_variance(std::int32_t n, std::int32_t fuzz, const double* x, const double* w,
                            double sumw, double mean);
// CORREL: CXY / sqrt(VX * VY) clamped to [-1, 1]; system-missing for a
// variance <= 0 and for |r| >= 1.1, which no consistent covariances give.
double correlation(double vx, double vy, double cxy);
// COVCOR: the correlation matrix B of the covariance matrix A; the info word.
std::int32_t covariance_to_correlation(std::int32_t lda, const double* a, std::int32_t n,
                                       std::int32_t ldb, double* b);
// DURWAT: the Durbin-Watson statistic of the residuals of a linear fit.
// RSS is the caller's when GIVEN, else computed; returns the status word.
std::int32_t durbin_watson(const double* y, const double* xm, std::int32_t ldx, std::int32_t n,
                           std::int32_t p, double b0, const double* coef, bool given, double& rss,
                           double& dw);
// QMNMXC: LO and HI equal within the relative tolerance TOL.
bool min_max_equal(double lo, double hi, double tol);

}  // namespace zevo::stats
