// Exported entry points of the regression and contrast routines
// (zevo/regression.h). Each turns its pointers into values, calls the
// routines of regression_moments, stepwise_entry, regression_fit and
// contrasts, and writes the outputs and status words back.
#include "engine/stats/contrasts.h"
#include "engine/stats/regression_fit.h"
#include "engine/stats/regression_moments.h"
#include "engine/stats/stepwise_entry.h"
#include "zevo/regression.h"

namespace stats = zevo::stats;
using stats::ContrastFill;
using stats::ContrastType;

namespace {

// Flags arrive as bytes by address; any nonzero byte counts as true.
bool logical(const uint8_t* flag) { return *flag != 0; }

// NIN and IERR are both written whatever the status, and the value NIN had on entry is not read.
void write_entry(stats::EntryResult result, int32_t* nin, int32_t* ierr) {
  *nin = result.entered;
  *ierr = result.status;
}

}  // namespace

extern "C" {

// Moments and the correlation matrix.

ZEVO_API void YNRACC(double* sum, double* ssq, double* cp, const double* wsum, double* dev,
                     const double* x, const int32_t* nvar, const double* w) {
  // WSUM is the total weight before this case and is not updated here: the caller adds W after the
  // call. For x = 2 and then 4 with weights 1, the second call has f = (1 / 1) / (1 + 1) = 0.5 and
  // d = 4 * 1 - 2 = 2, so SSQ grows by 0.5 * 2 * 2 = 2, the sum of squares about the mean 3. A
  // weight that is not positive changes nothing.
  stats::accumulate_case(sum, ssq, cp, *wsum, dev, x, *nvar, *w);
}

// Runs once after the last case, because it overwrites SUM with the means and SSQ with the
// standard deviations; a second call would divide them again. Without a constant the moments are
// first moved from the mean to the origin, and the divisor is NCASE instead of NCASE - 1. NBAD
// counts the pairs set to RMISS plus the variables with zero deviation. With a zero WSUM or NCASE,
// or fewer than two variables, no output is written, NBAD included.
ZEVO_API void YNRTRN(double* sum, double* ssq, const double* cp, const int32_t* nvar,
                     const uint8_t* constant, const double* wsum, const double* ncase, double* r,
                     const double* rmiss, int32_t* nbad) {
  stats::transform_moments(sum, ssq, cp, *nvar, logical(constant), *wsum, *ncase, r, *rmiss,
                           nbad);
}

// LIST picks the variables of the model, the dependent one first. For LIST = 3, 1, 2 the element
// a(1,2) comes from the stored pair (1,3), since R holds each pair once with the smaller number
// first. IERR becomes -1 when a correlation exceeds 1 in size by more than CMNMCH.EPS; a smaller
// excess is cut to 1. For M <= 0 nothing is written, not even IERR.
ZEVO_API void YNRFIL(int32_t* ierr, const int32_t* m, const int32_t* list, const double* xmean,
                     const double* xsd, const double* r, double* mean, double* sd, double* a) {
  stats::fill_correlation_matrix(ierr, *m, list, xmean, xsd, r, mean, sd, a);
}

// The root of the sum of (x - centre)^2: values 4 and 5 about 1 give 5. A negative INCX starts
// from the far end of the vector, and N <= 0 gives 0.
ZEVO_API double YNRMXC(const int32_t* n, const double* x, const int32_t* incx,
                       const double* centre) {
  return stats::centred_length(*n, x, *incx, *centre);
}

// Sweep and stepwise entry.

ZEVO_API void YGESWP(double* a, const int32_t* k, const int32_t* n) {
  stats::sweep_square(a, *k, *n);
}

ZEVO_API void YNRREB(double* a, int32_t* ineq, const int32_t* m, int32_t* nin,
                     const uint8_t* constant, const double* tol, const double* ncase,
                     int32_t* ierr) {
  write_entry(stats::enter_variables(stats::EntryRule::kLargestReduction, a, ineq, *m,
                                     logical(constant), *tol, *ncase, 0.0f),
              nin, ierr);
}

ZEVO_API void YNRREF(double* a, int32_t* ineq, const int32_t* m, int32_t* nin,
                     const uint8_t* constant, const double* tol, const double* ncase,
                     const float* pin, int32_t* ierr) {
  write_entry(stats::enter_variables(stats::EntryRule::kForward, a, ineq, *m, logical(constant),
                                     *tol, *ncase, *pin),
              nin, ierr);
}

ZEVO_API void YNRREG(double* a, int32_t* ineq, const int32_t* m, int32_t* nin,
                     const uint8_t* constant, const double* tol, const double* ncase,
                     int32_t* ierr) {
  write_entry(stats::enter_variables(stats::EntryRule::kAll, a, ineq, *m, logical(constant), *tol,
                                     *ncase, 0.0f),
              nin, ierr);
}

ZEVO_API void YNRREI(double* a, int32_t* ineq, const int32_t* m, int32_t* nin, const double* tol,
                     int32_t* ierr) {
  write_entry(stats::enter_all_pivots(a, ineq, *m, *tol), nin, ierr);
}

// Coefficients and fit statistics.

ZEVO_API void YNRBTB(double* beta, double* b, const double* sdx, const int32_t* ineq,
                     const int32_t* p, const double* sdy, const int32_t* mode, int32_t* ierr) {
  *ierr = stats::convert_coefficients(beta, b, sdx, ineq, *p, *sdy, *mode);
}

// With P <= 0 the result is YMEAN itself. The sum runs over all P coefficients without looking at
// INEQ, so B must hold 0 for a variable outside the equation.
ZEVO_API double YNRCON(const double* b, const double* xmean, const int32_t* p,
                       const double* ymean) {
  return stats::constant_term(b, xmean, *p, *ymean);
}

ZEVO_API void YNRSSQ(const double* resid, const double* sdy, const double* ncase,
                     const int32_t* nin, const uint8_t* constant, double* multr, double* adjr2,
                     double* sst, double* ssreg, double* ssres, double* see, int32_t* ierr) {
  stats::FitSummary summary;
  *ierr = stats::summarize_fit(*resid, *sdy, *ncase, *nin, logical(constant), &summary);
  // On status 1 (NCASE <= 1) or 2 (RESID > 1) the summary was not filled, so the outputs keep
  // their old values.
  if (*ierr != 0) return;
  *multr = summary.multr;
  *adjr2 = summary.adjr2;
  *sst = summary.sst;
  *ssreg = summary.ssreg;
  *ssres = summary.ssres;
  *see = summary.see;
}

// SEB is zeroed for all P variables before those with INEQ = 1 are filled; status -1 (P <= 0) or 1
// (no residual degrees) returns before that and leaves it alone.
ZEVO_API void YNRSEB(const double* a, const int32_t* lda, const double* sdx, const int32_t* ineq,
                     const int32_t* p, const double* sdy, const double* ncase, const int32_t* nin,
                     const uint8_t* constant, double* seb, int32_t* ierr) {
  *ierr = stats::coefficient_errors(a, *lda, sdx, ineq, *p, *sdy, *ncase, *nin,
                                    logical(constant), seb);
}

// SEB must already hold the errors from YNRSEB, since they are squared into the result. Z is work
// space, written at the variable numbers found in LIST, so it needs P cells rather than NIN. On a
// nonzero status SECON is not written.
ZEVO_API void YNRSEC(const double* a, const int32_t* lda, const double* sdx, const double* xmean,
                     const int32_t* list, double* z, const int32_t* p, const double* sdy,
                     const double* ncase, const double* wsum, const int32_t* nin,
                     const double* seb, double* secon, int32_t* ierr) {
  // The 1 is the constant's own degree: 20 cases and 3 variables leave 16.
  const double dfr = *ncase - *nin - 1.0;
  *ierr = stats::constant_error(a, *lda, sdx, xmean, list, z, *p, *sdy, *ncase, *wsum, *nin, dfr,
                                seb, secon);
}

// The same computation with the residual degrees left to the caller; NCASE still enters through
// the factor (NCASE - 1) / WSUM.
ZEVO_API void YNRSEK(const double* a, const int32_t* lda, const double* sdx, const double* xmean,
                     const int32_t* list, double* z, const int32_t* p, const double* sdy,
                     const double* ncase, const double* wsum, const int32_t* nin,
                     const double* dfr, const double* seb, double* secon, int32_t* ierr) {
  *ierr = stats::constant_error(a, *lda, sdx, xmean, list, z, *p, *sdy, *ncase, *wsum, *nin, *dfr,
                                seb, secon);
}

ZEVO_API void YNRVNE(const int32_t* m, const double* a, const int32_t* nin, const int32_t* ineq,
                     const double* ncase, const uint8_t* constant, const int32_t* k,
                     double* betain, double* partial, double* mintol, double* t, double* sig) {
  stats::VariableNotEntered s;
  // There is no status word: when M or K is out of range or K is already in the equation, the five
  // outputs keep their old values, so a caller must preset them to notice.
  if (!stats::variable_not_entered(*m, a, *nin, ineq, *ncase, logical(constant), *k, &s)) return;
  *betain = s.betain;
  *partial = s.partial;
  *mintol = s.mintol;
  *t = s.t;
  *sig = s.sig;
}

// Contrast coefficient matrices: the drivers.

ZEVO_API void CTRDEV(const int32_t* lda, double* a, const int32_t* k, const int32_t* ref,
                     const uint8_t* trans, const uint8_t* basis, const uint8_t* ones) {
  stats::write_contrast(ContrastType::kDeviation, *lda, a, *k, *ref, logical(trans),
                        logical(basis), logical(ones));
}

ZEVO_API void CTRSMP(const int32_t* lda, double* a, const int32_t* k, const int32_t* ref,
                     const uint8_t* trans, const uint8_t* basis, const uint8_t* ones) {
  stats::write_contrast(ContrastType::kSimple, *lda, a, *k, *ref, logical(trans), logical(basis),
                        logical(ones));
}

ZEVO_API void CTRDIF(const int32_t* lda, double* a, const int32_t* k, const uint8_t* trans,
                     const uint8_t* basis, const uint8_t* ones) {
  // This contrast has no REF argument, so 0 is passed; the same holds for Helmert and repeated.
  stats::write_contrast(ContrastType::kDifference, *lda, a, *k, 0, logical(trans), logical(basis),
                        logical(ones));
}

ZEVO_API void CTRHEL(const int32_t* lda, double* a, const int32_t* k, const uint8_t* trans,
                     const uint8_t* basis, const uint8_t* ones) {
  stats::write_contrast(ContrastType::kHelmert, *lda, a, *k, 0, logical(trans), logical(basis),
                        logical(ones));
}

ZEVO_API void CTRRPT(const int32_t* lda, double* a, const int32_t* k, const uint8_t* trans,
                     const uint8_t* basis, const uint8_t* ones) {
  stats::write_contrast(ContrastType::kRepeated, *lda, a, *k, 0, logical(trans), logical(basis),
                        logical(ones));
}

ZEVO_API void CTRIND(const int32_t* lda, double* a, const int32_t* k, const int32_t* ref,
                     const uint8_t* trans, const uint8_t* ones) {
  stats::write_contrast(ContrastType::kIndicator, *lda, a, *k, *ref, logical(trans), false,
                        logical(ones));
}

// The fill routines.

ZEVO_API void CTRDVC(const int32_t* lda, double* a, const int32_t* k, const uint8_t* trans) {
  stats::fill_contrast(ContrastFill::kDeviationContrast, *lda, a, *k, logical(trans));
}

ZEVO_API void CTRDVB(const int32_t* lda, double* a, const int32_t* k, const uint8_t* trans) {
  stats::fill_contrast(ContrastFill::kDeviationBasis, *lda, a, *k, logical(trans));
}

ZEVO_API void CTRSMC(const int32_t* lda, double* a, const int32_t* k, const uint8_t* trans) {
  // The simple contrast is the transpose of the deviation basis, so the same fill serves with
  // TRANS negated: a zero TRANS passes true.
  stats::fill_contrast(ContrastFill::kDeviationBasis, *lda, a, *k, !logical(trans));
}

ZEVO_API void CTRSMB(const int32_t* lda, double* a, const int32_t* k, const uint8_t* trans) {
  // The mirror case: the simple basis is the deviation contrast transposed.
  stats::fill_contrast(ContrastFill::kDeviationContrast, *lda, a, *k, !logical(trans));
}

ZEVO_API void CTRDFC(const int32_t* lda, double* a, const int32_t* k, const uint8_t* trans) {
  stats::fill_contrast(ContrastFill::kDifferenceContrast, *lda, a, *k, logical(trans));
}

ZEVO_API void CTRDFB(const int32_t* lda, double* a, const int32_t* k, const uint8_t* trans) {
  stats::fill_contrast(ContrastFill::kDifferenceBasis, *lda, a, *k, logical(trans));
}

ZEVO_API void CTRHLC(const int32_t* lda, double* a, const int32_t* k, const uint8_t* trans) {
  stats::fill_contrast(ContrastFill::kHelmertContrast, *lda, a, *k, logical(trans));
}

ZEVO_API void CTRHLB(const int32_t* lda, double* a, const int32_t* k, const uint8_t* trans) {
  stats::fill_contrast(ContrastFill::kHelmertBasis, *lda, a, *k, logical(trans));
}

ZEVO_API void CTRREC(const int32_t* lda, double* a, const int32_t* k, const uint8_t* trans) {
  stats::fill_contrast(ContrastFill::kRepeatedContrast, *lda, a, *k, logical(trans));
}

ZEVO_API void CTRREB(const int32_t* lda, double* a, const int32_t* k, const uint8_t* trans) {
  stats::fill_contrast(ContrastFill::kRepeatedBasis, *lda, a, *k, logical(trans));
}

ZEVO_API void CTRINC(const int32_t* lda, double* a, const int32_t* k, const uint8_t* trans) {
  stats::fill_contrast(ContrastFill::kIndicatorContrast, *lda, a, *k, logical(trans));
}

ZEVO_API void CTRPMT(const int32_t* lda, double* a, const int32_t* nrow, const int32_t* ncol,
                     const int32_t* ref, const uint8_t* rows) {
  stats::move_reference(*lda, a, *nrow, *ncol, *ref, logical(rows));
}

// The computed contrasts.

ZEVO_API void CTROPL(const int32_t* lda, double* a, const int32_t* k, const double* metric,
                     double* work, const uint8_t* trans, const uint8_t* ones,
                     const int32_t* onemode) {
  // ONEMODE is passed on as a number, not through logical(), so its value arrives unchanged.
  stats::write_polynomial_contrast(*lda, a, *k, metric, work, logical(trans), logical(ones),
                                   *onemode);
}

// A is only read and B has its own leading dimension; the caller supplies both work arrays.
ZEVO_API void CTRSPE(const int32_t* lda, const double* a, const int32_t* k, const int32_t* ldb,
                     double* b, double* work, int32_t* iwork, int32_t* ierr) {
  *ierr = stats::special_contrast_basis(*lda, a, *k, *ldb, b, work, iwork);
}

}  // extern "C"
