// The moments of a regression and its correlation matrix, built from the
// cases by the procedure library's pass: running weighted sums, corrected
// sums of squares and cross-products (strict packed, column layout), then
// means, deviations and correlations, then the square correlation matrix of
// one model's variables, ready for the sweep of stepwise_entry.h. Arrays are
// the caller's and positions count from 1 (index 0 is element 1).
#ifndef ZEVO_STATS_REGRESSION_MOMENTS_H
#define ZEVO_STATS_REGRESSION_MOMENTS_H

#include <cstdint>

namespace zevo::stats {

// Adds the case x(1..nvar) with weight w to the moments; wsum is the total
// weight before it (YNRACC).
void accumulate_case(double* sum, double* ssq, double* cp, double wsum, double* dev,
                     const double* x, int32_t nvar, double w);

// Means into sum, deviations into ssq, correlations into r (YNRTRN).
void transform_moments(double* sum, double* ssq, const double* cp, int32_t nvar, bool constant,
                       double wsum, double ncase, double* r, double rmiss, int32_t* nbad);

// The m x m correlation matrix of the listed variables with their means and
// deviations (YNRFIL); ierr is written only when m >= 1.
void fill_correlation_matrix(int32_t* ierr, int32_t m, const int32_t* list, const double* xmean,
                             const double* xsd, const double* r, double* mean, double* sd,
                             double* a);

// sqrt(sum (x(i) - centre)^2) over a strided vector, scaled as the 1978
// reference dnrm2 so that it neither overflows nor underflows (YNRMXC).
double centred_length(int32_t n, const double* x, int32_t incx, double centre);

}  // namespace zevo::stats

#endif
