// The statistics of a fitted equation, read from the correlation matrix that
// the stepwise drivers swept (dependent variable at 1, independent variable i
// at i + 1) and scaled by the moments' standard deviations: raw and
// standardized coefficients, the constant, the fit summary, standard errors
// and the statistics of a variable not in the equation.
#ifndef ZEVO_STATS_REGRESSION_FIT_H
#define ZEVO_STATS_REGRESSION_FIT_H

#include <cstdint>

namespace zevo::stats {

// Raw coefficients from standardized ones (mode 1) or back (mode 2) for the
// variables with ineq(i) = 1; returns the status (YNRBTB).
int32_t convert_coefficients(double* beta, double* b, const double* sdx, const int32_t* ineq,
                             int32_t p, double sdy, int32_t mode);

// ymean - sum b(i) xmean(i), the sum by the reference ddot (YNRCON).
double constant_term(const double* b, const double* xmean, int32_t p, double ymean);

struct FitSummary {
  double multr, adjr2, sst, ssreg, ssres, see;
};
// The fit summary from the residual proportion; returns the status, the
// summary written only when it is 0 (YNRSSQ).
int32_t summarize_fit(double resid, double sdy, double ncase, int32_t nin, bool constant,
                      FitSummary* summary);

// Standard errors of the raw coefficients; returns the status (YNRSEB).
int32_t coefficient_errors(const double* a, int32_t lda, const double* sdx, const int32_t* ineq,
                           int32_t p, double sdy, double ncase, int32_t nin, bool constant,
                           double* seb);

// Standard error of the constant with dfr residual degrees of freedom;
// returns the status (YNRSEC, YNRSEK).
int32_t constant_error(const double* a, int32_t lda, const double* sdx, const double* xmean,
                       const int32_t* list, double* z, int32_t p, double sdy, double ncase,
                       double wsum, int32_t nin, double dfr, const double* seb, double* secon);

struct VariableNotEntered {
  double betain, partial, mintol, t, sig;
};
// The statistics of variable k (2..m) not in the equation; false, with
// nothing written, when there is none (YNRVNE).
bool variable_not_entered(int32_t m, const double* a, int32_t nin, const int32_t* ineq,
                          double ncase, bool constant, int32_t k, VariableNotEntered* out);

}  // namespace zevo::stats

#endif
