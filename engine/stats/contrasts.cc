// The fixed contrast patterns and their drivers. Every pattern is written as
// vector i (1..k - 1) over level l (1..k) with the reference at level k;
// the orientation only decides whether (i, l) lands at a(i, l) or a(l, i).
// Each vector's fractions are formed once and reused along its levels.
#include "engine/stats/contrasts.h"

#include "engine/stats/column_major.h"

namespace zevo::stats {

namespace {

// Where vector i, level l goes: a(i, l) when the vectors lie in rows.
struct Placement {
  // The view is built with the caller's lda, so consecutive levels are lda elements apart in
  // memory when the vectors lie in rows and adjacent when they lie in columns.
  ColumnMajor<double> am;
  bool in_rows;
  void put(int32_t i, int32_t l, double v) const {
    if (in_rows)
      am(i, l) = v;
    else
      am(l, i) = v;
  }
};

// The five fills not listed, the indicator among them, count as contrasts. The answer sets the
// default orientation in fill_contrast, so a new basis fill left out here would come out
// transposed.
bool is_basis(ContrastFill fill) {
  switch (fill) {
    case ContrastFill::kDeviationBasis:
    case ContrastFill::kDifferenceBasis:
    case ContrastFill::kHelmertBasis:
    case ContrastFill::kRepeatedBasis:
      return true;
    default:
      return false;
  }
}

}  // namespace

void fill_contrast(ContrastFill fill, int32_t lda, double* a, int32_t k, bool trans) {
  if (k < 2 || lda < 1) return;
  // For a basis in_rows equals trans, for a contrast it equals !trans. write_contrast computes the
  // same thing as trans == basis when it places the ones vector and moves the reference, so the
  // two rules must change together.
  const Placement at{ColumnMajor<double>(a, lda), is_basis(fill) ? trans : !trans};
  // Held as a double so that the quotients below are not integer divisions: (k - i) / levels with
  // k = 4 and i = 1 is 0.75, where 3 / 4 in integers would be 0.
  const double levels = k;
  for (int32_t i = 1; i < k; ++i) {
    switch (fill) {
      case ContrastFill::kDeviationContrast: {
        const double share = 1.0 / levels;
        for (int32_t l = 1; l <= k; ++l) at.put(i, l, l == i ? 1.0 - share : -share);
        break;
      }
      case ContrastFill::kDeviationBasis:
        for (int32_t l = 1; l <= k; ++l) at.put(i, l, l == i ? 1.0 : (l == k ? -1.0 : 0.0));
        break;
      case ContrastFill::kDifferenceContrast: {
        // For i = 3 the vector is -1/3 at levels 1 to 3 and 1 at level 4: a level against the mean
        // of those before it.
        const double before = -1.0 / i;
        for (int32_t l = 1; l <= k; ++l)
          at.put(i, l, l <= i ? before : (l == i + 1 ? 1.0 : 0.0));
        break;
      }
      case ContrastFill::kDifferenceBasis: {
        // The 1.0 makes both quotients floating. For i = 3 they are -0.25 and 0.75.
        const double before = -1.0 / (i + 1.0), at_next = i / (i + 1.0);
        for (int32_t l = 1; l <= k; ++l)
          at.put(i, l, l <= i ? before : (l == i + 1 ? at_next : 0.0));
        break;
      }
      case ContrastFill::kHelmertContrast: {
        // The loop stops at i = k - 1, so the divisor is at least 1; there the value is -1.
        const double after = -1.0 / (k - i);
        for (int32_t l = 1; l <= k; ++l) at.put(i, l, l < i ? 0.0 : (l == i ? 1.0 : after));
        break;
      }
      case ContrastFill::kHelmertBasis: {
        // With k = 4 and i = 1, rest is 4, own 0.75 and after -0.25, so the vector sums to zero.
        const double rest = k - i + 1.0;
        const double own = (k - i) / rest, after = -1.0 / rest;
        for (int32_t l = 1; l <= k; ++l) at.put(i, l, l < i ? 0.0 : (l == i ? own : after));
        break;
      }
      case ContrastFill::kRepeatedContrast:
        for (int32_t l = 1; l <= k; ++l) at.put(i, l, l == i ? 1.0 : (l == i + 1 ? -1.0 : 0.0));
        break;
      case ContrastFill::kRepeatedBasis: {
        // With k = 4 and i = 1 the first level gets 0.75 and the other three -0.25.
        const double up_to = (k - i) / levels, beyond = -i / levels;
        for (int32_t l = 1; l <= k; ++l) at.put(i, l, l <= i ? up_to : beyond);
        break;
      }
      case ContrastFill::kIndicatorContrast:
        for (int32_t l = 1; l <= k; ++l) at.put(i, l, l == i ? 1.0 : 0.0);
        break;
    }
  }
}

void move_reference(int32_t lda, double* a, int32_t nrow, int32_t ncol, int32_t ref, bool rows) {
  if (nrow <= 0 || ncol <= 0 || nrow > lda || ref <= 0) return;
  const int32_t n = rows ? nrow : ncol;
  // A reference at or past the last position needs no move.
  if (ref >= n || n == 1) return;
  const ColumnMajor<double> am(a, lda);
  if (rows) {
    for (int32_t j = 1; j <= ncol; ++j) {
      // The last element is saved first because the shift overwrites it. Running i downwards reads
      // each element before it is replaced: with nrow = 4 and ref = 2, the order 1, 2, 3, 4
      // becomes 1, 4, 2, 3.
      const double last = am(nrow, j);
      for (int32_t i = nrow; i > ref; --i) am(i, j) = am(i - 1, j);
      am(ref, j) = last;
    }
  } else {
    for (int32_t i = 1; i <= nrow; ++i) {
      const double last = am(i, ncol);
      for (int32_t j = ncol; j > ref; --j) am(i, j) = am(i, j - 1);
      am(i, ref) = last;
    }
  }
}

void write_contrast(ContrastType type, int32_t lda, double* a, int32_t k, int32_t ref,
                    bool trans, bool basis, bool ones) {
  const bool has_reference = type == ContrastType::kDeviation || type == ContrastType::kSimple ||
                             type == ContrastType::kIndicator;
  if (k < 2 || lda < 1) return;
  if (has_reference && (ref < 1 || ref > k)) return;
  // The simple type's contrast form is the deviation basis transposed and
  // its basis form the deviation contrast transposed; negating both flags
  // leaves the ones vector where the deviation type puts it.
  if (type == ContrastType::kSimple) {
    type = ContrastType::kDeviation;
    trans = !trans;
    basis = !basis;
  }
  // The indicator type has no basis fill; clearing the flag also makes in_rows below depend on
  // trans alone.
  if (type == ContrastType::kIndicator) basis = false;
  const bool in_rows = trans == basis;
  const ColumnMajor<double> am(a, lda);
  double* start = a;
  if (ones) {
    for (int32_t l = 1; l <= k; ++l) {
      if (in_rows)
        am(1, l) = 1.0;
      else
        am(l, 1) = 1.0;
    }
    // The ones take the first row or column, so the fill starts one vector further on with the
    // same lda.
    start = in_rows ? am.ptr(2, 1) : am.ptr(1, 2);
  }
  ContrastFill fill = ContrastFill::kIndicatorContrast;
  switch (type) {
    case ContrastType::kDeviation:
    case ContrastType::kSimple:
      fill = basis ? ContrastFill::kDeviationBasis : ContrastFill::kDeviationContrast;
      break;
    case ContrastType::kDifference:
      fill = basis ? ContrastFill::kDifferenceBasis : ContrastFill::kDifferenceContrast;
      break;
    case ContrastType::kHelmert:
      fill = basis ? ContrastFill::kHelmertBasis : ContrastFill::kHelmertContrast;
      break;
    case ContrastType::kRepeated:
      fill = basis ? ContrastFill::kRepeatedBasis : ContrastFill::kRepeatedContrast;
      break;
    case ContrastType::kIndicator:
      break;
  }
  fill_contrast(fill, lda, start, k, trans);
  if (!has_reference) return;
  // The ones vector may be included in the move because its k entries are equal. Levels run across
  // the vectors, so columns move when the vectors lie in rows: the indicator row 0, 1, 0, 0 with
  // ref = 2 becomes 0, 0, 1, 0.
  const int32_t vectors = ones ? k : k - 1;
  if (in_rows)
    move_reference(lda, a, vectors, k, ref, false);
  else
    move_reference(lda, a, k, vectors, ref, true);
}

}  // namespace zevo::stats
