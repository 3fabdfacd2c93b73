// Exported entry points of the case pass's distribution routines
// (zevo/distributions.h): thin wrappers over the internal implementations.
#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/beta_functions.h"
#include "engine/casepass/distribution_routines.h"
#include "engine/casepass/fisher_exact.h"
#include "engine/casepass/inverse_normal.h"
#include "engine/casepass/log_gamma.h"
#include "engine/casepass/noncentral_f.h"
#include "engine/casepass/prime_and_dot.h"
#include "engine/casepass/probability_kernels.h"
#include "engine/casepass/significance.h"
#include "zevo/distributions.h"

namespace c = zevo::casepass;
using c::Precision;

extern "C" {

// Arguments arrive by address and are read without a null check, here and in the wrappers below,
// so each pointer must be valid. The system-missing value is read from CMNGLB on every call.
ZEVO_API double PROBIT(const double* p) {
  return zevo::casepass::inverse_normal(*p, CMNGLB.SYSMIS);
}

ZEVO_API double PRBNRM(const double* z) { return c::normal_cdf(*z); }

// The routine's return code goes out through ier. OBCDFN calls the same routine and maps its codes
// 1 and 2 to warnings 5000 and 5001.
ZEVO_API double CDFBET(const double* x, const double* a, const double* b, int32_t* ier) {
  return c::incomplete_beta(*x, *a, *b, *ier);
}

ZEVO_API double CDFF(const double* x, const double* df1, const double* df2, int32_t* ier) {
  // The c:: is required: inside this function a plain CDFF would name the exported function
  // itself, which takes pointers.
  return c::CDFF(*x, *df1, *df2, *ier);
}
ZEVO_API double IDFT(const double* p, const double* df, int32_t* ier) {
  return c::IDFT(*p, *df, *ier);
}

// This uses a different kernel from PRBNRM, so the two need not agree to the last digit and should
// not be merged.
ZEVO_API double CDFNRM(const double* z) { return c::rational_normal_cdf(*z); }
// Single precision is asked of the kernel as well as applied to the result, so this is not simply
// DSIGNR rounded to float.
ZEVO_API float SIGNRM(const double* z) {
  return static_cast<float>(c::normal_tail(*z, Precision::kSingle));
}
ZEVO_API double DSIGNR(const double* z) { return c::normal_tail(*z, Precision::kDouble); }

ZEVO_API float SIGT(const double* t, const double* df) {
  return static_cast<float>(c::t_significance(*t, *df, Precision::kSingle));
}
ZEVO_API double DSIGT(const double* t, const double* df) {
  return c::t_significance(*t, *df, Precision::kDouble);
}
ZEVO_API double ASIGT(const double* p, const int32_t* n) { return c::t_for_significance(*p, *n); }
ZEVO_API float CNPER(const double* p) { return c::normal_percentage_point(*p); }
ZEVO_API double DTPER(const double* df) { return c::t_critical_95(*df); }

ZEVO_API double DLGAMA(const double* x) { return c::log_gamma(*x); }
// There is no status argument: a result of -1.0 means the kernel failed, which is how CDFBIN and
// CDFNBN test it. Callers must check for it before using the value.
ZEVO_API double CDBETA(const double* x, const double* a, const double* b) {
  return c::incomplete_beta_fraction(*x, *a, *b);
}
ZEVO_API double BETINV(const double* p, const double* a, const double* b) {
  return c::inverse_beta(*p, *a, *b);
}
ZEVO_API double DTINVR(const double* p, const double* df) { return c::inverse_t(*p, *df); }
ZEVO_API double DFINVR(const double* p, const double* df1, const double* df2) {
  return c::inverse_f(*p, *df1, *df2);
}

// The numerator degrees of freedom are a whole number here and in DSIGF; fractional ones need
// DSIGFR.
ZEVO_API float SIGF(const double* f, const int32_t* n1, const double* df2) {
  return static_cast<float>(c::f_significance(*f, *n1, *df2, Precision::kSingle));
}
ZEVO_API double DSIGF(const double* f, const int32_t* n1, const double* df2) {
  return c::f_significance(*f, *n1, *df2, Precision::kDouble);
}
ZEVO_API double DSIGFR(const double* f, const double* df1, const double* df2) {
  return c::f_significance_real(*f, *df1, *df2);
}
ZEVO_API float SIGCHI(const double* x, const int32_t* n) {
  return static_cast<float>(c::chi_square_significance(*x, *n, Precision::kSingle));
}
ZEVO_API double DSIGCH(const double* x, const int32_t* n) {
  return c::chi_square_significance(*x, *n, Precision::kDouble);
}

// The flag is only ever set, never cleared, so the caller must zero it first. One flag can then
// cover a series of calls: if the first approximates and the second does not, it still reads 1.
ZEVO_API double DSGFNE(const double* f, const double* df1, const double* df2,
                       const double* lambda, uint8_t* flag) {
  bool approximated = false;
  const double p = c::noncentral_f_cdf(*f, *df1, *df2, *lambda, approximated);
  if (approximated) *flag = 1;
  return p;
}
// This goes straight to the approximation, so there is no flag to report it.
ZEVO_API double DSGFNA(const double* f, const double* df1, const double* df2,
                       const double* lambda) {
  return c::noncentral_f_cdf_approximation(*f, *df1, *df2, *lambda);
}

// Both probabilities are written on every call, so p1 and p2 must both be valid even if only one
// is wanted.
ZEVO_API void SIGFSH(const int32_t* n11, const int32_t* n12, const int32_t* n21,
                     const int32_t* n22, double* p1, double* p2) {
  const c::FisherProbabilities r = c::fisher_exact(*n11, *n12, *n21, *n22);
  *p1 = r.one_tailed;
  *p2 = r.two_tailed;
}

ZEVO_API int32_t BIGPRM(const int32_t* n) { return c::prime_not_above(*n); }
// The vectors x and y are passed on as addresses, while s, the strides and the count are read
// here. The single count n serves both vectors, so each must hold n elements at its own stride.
ZEVO_API double DOTP(const double* s, const double* x, const int32_t* incx, const int32_t* n,
                     const double* y, const int32_t* incy) {
  return c::strided_dot(*s, x, *incx, *n, y, *incy);
}

}  // extern "C"
