// Contrast coefficient matrices for a factor of k levels: the fixed types
// (deviation, simple, difference, Helmert, repeated, indicator) in contrast
// or basis form, either orientation, with or without a leading vector of
// ones and a reference level moved into place; and the computed types
// (orthonormal polynomials, the basis of special contrasts). a is the
// caller's, column-major with leading dimension lda.
#ifndef ZEVO_STATS_CONTRASTS_H
#define ZEVO_STATS_CONTRASTS_H

#include <cstdint>

namespace zevo::stats {

// The fixed patterns, each written with the reference at level k.
enum class ContrastFill {
  kDeviationContrast,   // CTRDVC
  kDeviationBasis,      // CTRDVB
  kDifferenceContrast,  // CTRDFC
  kDifferenceBasis,     // CTRDFB
  kHelmertContrast,     // CTRHLC
  kHelmertBasis,        // CTRHLB
  kRepeatedContrast,    // CTRREC
  kRepeatedBasis,       // CTRREB
  kIndicatorContrast,   // CTRINC
};

// Writes the k - 1 vectors of FILL from a(1, 1): a contrast fill puts them
// in rows unless trans, a basis fill in columns unless trans. Nothing when
// k < 2 or lda < 1.
void fill_contrast(ContrastFill fill, int32_t lda, double* a, int32_t k, bool trans);

// Moves row nrow (rows) or column ncol (!rows) of the nrow x ncol block to
// position ref, the ones from ref on moving one place on (CTRPMT).
void move_reference(int32_t lda, double* a, int32_t nrow, int32_t ncol, int32_t ref, bool rows);

// The fixed types as a driver writes them.
enum class ContrastType { kDeviation, kSimple, kDifference, kHelmert, kRepeated, kIndicator };

// The driver of TYPE; ref is read by the types with a reference level only,
// basis is ignored by the indicator type.
void write_contrast(ContrastType type, int32_t lda, double* a, int32_t k, int32_t ref,
                    bool trans, bool basis, bool ones);

// The orthonormal polynomials of degrees 1..k - 1 at the metric (CTROPL);
// work holds 3k doubles.
void write_polynomial_contrast(int32_t lda, double* a, int32_t k, const double* metric,
                               double* work, bool trans, bool ones, int32_t onemode);

// b := a' (a a')^-1 for k - 1 special contrasts in the rows of a, cleaned of
// rounding noise; returns 1, with b untouched, when the contrasts are
// linearly dependent (CTRSPE). work: k(k - 1) doubles, iwork: k - 1.
int32_t special_contrast_basis(int32_t lda, const double* a, int32_t k, int32_t ldb, double* b,
                               double* work, int32_t* iwork);

}  // namespace zevo::stats

#endif
