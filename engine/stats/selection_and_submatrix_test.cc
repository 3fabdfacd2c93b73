// Selection-vector compression and expansion and the sub-matrix routines
// through the exported C interface: the published cases, compress-then-
// expand round trips over every matrix code, the quick returns, and the
// mended edges (an increment below 1, selection entries other than 0 and 1,
// a zero total weight in XTRUNC).
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "zevo/linear_algebra.h"

namespace {

// The C interface takes its flags by address, so true and false have to be objects that a call
// such as CMPRVC(..., &kTrue, ...) can point at; a literal would not do.
const uint8_t kTrue = 1, kFalse = 0;

// Runs CMPRVC with both increments 1 on a fresh target of m slots. Every slot begins at start, so
// a slot the routine leaves alone still shows -1, while a filled one shows 9; the expected vectors
// in the table rely on telling the two apart.
std::vector<double> compress(const std::vector<double>& x, int32_t m, const std::vector<int32_t>& sel,
                             int32_t mode, bool fill, double start = -1.0) {
  std::vector<double> y(m, start);
  const int32_t one = 1, n = static_cast<int32_t>(x.size());
  const uint8_t f = fill ? kTrue : kFalse;
  const double value = 9.0;
  CMPRVC(x.data(), &one, &n, y.data(), &one, &m, sel.data(), &mode, &f, &value);
  return y;
}

// Expansion is the less obvious direction. With x = 1, 2, 3 and sel = 1, 0, 0 there is room for
// only two values, so slot 3 receives 2, slot 2 receives 1, slot 1 is filled and the 3 is left
// out, giving 9, 1, 2. In compression a short target cuts off the tail instead: five slots with
// two flagged keep 1, 3, 5, and m = 2 stores just 1, 3.
TEST(SelectionVectors, VectorCases) {
  struct Case {
    std::vector<double> x;
    int32_t m;
    std::vector<int32_t> sel;
    int32_t mode;
    bool fill;
    std::vector<double> expected;
  } cases[] = {
      {{1, 2, 3, 4, 5}, 4, {0, 1, 0, 1, 0}, 1, true, {1, 3, 5, 9}},
      {{1, 2, 3, 4, 5}, 4, {0, 1, 0, 1, 0}, 1, false, {1, 3, 5, -1}},
      {{1, 2, 3, 4, 5}, 2, {0, 1, 0, 1, 0}, 1, true, {1, 3}},
      {{1, 2}, 4, {0, 1, 0, 0}, 2, true, {1, 9, 2, 9}},
      {{1, 2}, 4, {0, 1, 0, 0}, 2, false, {1, -1, 2, -1}},
      {{1, 2, 3}, 3, {1, 0, 0}, 2, true, {9, 1, 2}},
      {{1, 2, 3}, 3, {1, 0, 0}, 2, false, {-1, 1, 2}},
      {{1, 2}, 4, {0, 0, 0, 0}, 1, true, {1, 2, 9, 9}},
      {{1, 2, 3, 4, 5}, 3, {0, 0, 0, 0, 0}, 2, true, {1, 2, 3}},
      // Entries other than 0 and 1 are ordinary positions.
      {{1, 2, 3, 4}, 4, {2, 1, -1, 0}, 1, true, {1, 3, 4, 9}},
      {{1, 2, 3}, 4, {7, 1, 0, 5}, 2, true, {1, 9, 2, 3}},
      // Nothing: mode 3, n = 0, m = 0.
      {{1, 2, 3}, 3, {0, 1, 0}, 3, true, {-1, -1, -1}},
      {{}, 3, {0, 1, 0}, 1, true, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compress(c.x, c.m, c.sel, c.mode, c.fill), c.expected)
        << "mode " << c.mode << " m " << c.m << " fill " << c.fill;
  }
  // A target of no slots has no storage behind it, so the call must return before it writes or
  // fills anything, even with the fill requested.
  const std::vector<double> x = {1, 2, 3};
  const std::vector<int32_t> sel = {0, 0, 0};
  EXPECT_TRUE(compress(x, 0, sel, 1, true).empty());
}

TEST(SelectionVectors, IncrementsAndSharedStorage) {
  // Strided: slots 1, 3, 5 of x into slots 1, 3 of y.
  const double x[5] = {1, -7, 2, -7, 3};
  double y[3] = {0, 0, 0};
  const int32_t two = 2, three = 3, n = 3, mode = 1;
  const int32_t sel[3] = {0, 1, 0};
  const double value = 9;
  // The second &two serves as y's increment and the third as its slot count. The kept slots 1 and
  // 3 of x lie at indices 0 and 4, and go to y[0] and y[2]; y[1] is the gap between them and must
  // keep its 0.
  CMPRVC(x, &two, &n, y, &two, &two, sel, &mode, &kFalse, &value);
  EXPECT_EQ(y[0], 1.0);
  EXPECT_EQ(y[2], 3.0);
  EXPECT_EQ(y[1], 0.0);
  // An increment below 1 writes nothing.
  for (int32_t bad : {0, -1}) {
    double z[3] = {5, 5, 5};
    // The other increment is valid here, but three slots at step 3 would reach index 6 of a
    // three-element array. Both calls therefore depend on the increment test coming before any
    // element is touched.
    CMPRVC(x, &bad, &n, z, &three, &n, sel, &mode, &kTrue, &value);
    CMPRVC(x, &three, &n, z, &bad, &n, sel, &mode, &kTrue, &value);
    for (double v : z) EXPECT_EQ(v, 5.0);
  }
  // Compression and expansion in place.
  double v[5] = {1, 2, 3, 4, 5};
  const int32_t one = 1, five = 5, drop[5] = {0, 1, 0, 1, 0};
  const int32_t compress_mode = 1, expand_mode = 2;
  // Sharing storage works because the write position never passes the read position: v becomes 1,
  // 3, 5, 4, 5, and the last two slots stay as they were since no fill is asked for.
  CMPRVC(v, &one, &five, v, &one, &three, drop, &compress_mode, &kFalse, &value);
  EXPECT_EQ(v[0], 1.0);
  EXPECT_EQ(v[1], 3.0);
  EXPECT_EQ(v[2], 5.0);
  // Expansion has to run from slot 5 down. Going upwards, the fill of slot 2 would destroy the 3
  // stored there before it had moved to slot 3.
  CMPRVC(v, &one, &three, v, &one, &five, drop, &expand_mode, &kTrue, &value);
  const double back[5] = {1, 9, 3, 9, 5};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(v[i], back[i]) << i;
}

// Each element is 10 i + j, so a misplaced value names the row and column it came from. The last
// digit of the code picks what is compressed: 1 the rows, 2 the columns, 3 both.
TEST(SelectionVectors, MatrixRoundTrips) {
  // A 4 x 3 matrix (leading dimension 5); row 2 and column 3 flagged.
  const int32_t lda = 5, nrow = 4, ncol = 3;
  std::vector<double> a(lda * ncol, -3.0);
  for (int32_t j = 1; j <= ncol; ++j)
    for (int32_t i = 1; i <= nrow; ++i) a[(j - 1) * lda + i - 1] = 10 * i + j;
  const int32_t rowsel[4] = {0, 1, 0, 0}, colsel[3] = {0, 0, 1};
  const double value = -9;
  for (int32_t part = 1; part <= 3; ++part) {
    // The compressed block loses a row unless only columns are selected, and loses a column unless
    // only rows are.
    const int32_t mrow = part == 2 ? nrow : nrow - 1, mcol = part == 1 ? ncol : ncol - 1;
    std::vector<double> b(lda * ncol, 77.0), c(lda * ncol, 55.0);
    const int32_t compress_code = 10 + part, expand_code = 20 + part;
    CMPRMX(&lda, a.data(), &nrow, &ncol, &lda, b.data(), &mrow, &mcol, rowsel, colsel,
           &compress_code, &kTrue, &value);
    for (int32_t j = 1; j <= mcol; ++j)
      for (int32_t i = 1; i <= mrow; ++i) {
        // Rows after the dropped row 2 move up by one, so target row 2 comes from source row 3:
        // b(2, 1) is 31.
        const int32_t from_i = part == 2 ? i : (i == 1 ? 1 : i + 1);
        const int32_t from_j = j;  // column 3 is the one dropped
        EXPECT_EQ(b[(j - 1) * lda + i - 1], 10 * from_i + from_j) << part << " " << i << j;
      }
    CMPRMX(&lda, b.data(), &mrow, &mcol, &lda, c.data(), &nrow, &ncol, rowsel, colsel,
           &expand_code, &kTrue, &value);
    for (int32_t j = 1; j <= ncol; ++j)
      for (int32_t i = 1; i <= nrow; ++i) {
        // A selection vector counts only when its dimension takes part. For code 21 the flag on
        // column 3 is ignored and that column comes back with its data.
        const bool dropped = (part != 2 && rowsel[i - 1] == 1) || (part != 1 && colsel[j - 1] == 1);
        EXPECT_EQ(c[(j - 1) * lda + i - 1], dropped ? value : a[(j - 1) * lda + i - 1])
            << "code " << expand_code << " (" << i << "," << j << ")";
      }
    EXPECT_EQ(c[4], 55.0);  // row 5 is outside the block
  }
  // Codes that are no operation, and a leading dimension below 1.
  for (int32_t code : {10, 14, 31, 0, 24}) {
    // The code splits into tens and units: 10 has unit 0, 14 and 24 have unit 4, and 31 and 0 have
    // tens 3 and 0, none of which is an operation.
    std::vector<double> b(lda * ncol, 77.0);
    CMPRMX(&lda, a.data(), &nrow, &ncol, &lda, b.data(), &nrow, &ncol, rowsel, colsel, &code,
           &kTrue, &value);
    for (double v : b) EXPECT_EQ(v, 77.0) << code;
  }
  // Code 11 is valid, so the target's leading dimension of 0 is the one thing that stops the call.
  const int32_t zero = 0, code = 11;
  std::vector<double> b(lda * ncol, 77.0);
  CMPRMX(&lda, a.data(), &nrow, &ncol, &zero, b.data(), &nrow, &ncol, rowsel, colsel, &code,
         &kTrue, &value);
  for (double v : b) EXPECT_EQ(v, 77.0);
}

TEST(SelectionVectors, IntegerHelpers) {
  const int32_t list[4] = {4, 0, 4, 4};
  const int32_t four = 4, zero = 0;
  struct Case {
    int32_t n, value, k, expected;
  } cases[] = {{4, 4, 2, 3}, {4, 4, 4, 0}, {4, 4, 1, 1}, {4, 0, 1, 2},
               {4, 4, 0, 0}, {0, 4, 1, 0}, {4, 4, 5, 0}, {4, 7, 1, 0}};
  // The 4s stand at positions 1, 3 and 4, so the second is at 3 and a fourth does not exist, which
  // gives 0. The same 0 answers k = 0, k beyond n, an empty list and an absent value.
  for (const Case& c : cases)
    EXPECT_EQ(POSCNT(list, &c.n, &c.value, &c.k), c.expected) << c.value << " " << c.k;
  const int32_t items[4] = {1, 2, 3, 4};
  const int32_t two = 2, one = 1, minus_two = -2;
  EXPECT_EQ(ISUM(&two, items, &two), 4);
  EXPECT_EQ(ISUM(&four, items, &one), 10);
  // A negative increment starts at the far end: with n = 2 and step -2 it reads items[2] and then
  // items[0], 3 + 1. Step 0 reads the first item twice.
  EXPECT_EQ(ISUM(&two, items, &minus_two), 4);
  EXPECT_EQ(ISUM(&two, items, &zero), 2);
  EXPECT_EQ(ISUM(&zero, items, &one), 0);
}

TEST(Submatrices, StrictPackedLayouts) {
  // Order 4: S(p, q) = 10 p + q for p < q, diagonal 100 p.
  const int32_t n = 4;
  const double diag[4] = {100, 200, 300, 400};
  // By columns the strict upper triangle runs (1,2), (1,3), (2,3), (1,4); by rows (1,4) comes
  // before (2,3). Reading with the wrong layout would therefore swap 14 and 23.
  const double column[6] = {12, 13, 23, 14, 24, 34};
  const double row[6] = {12, 13, 14, 23, 24, 34};
  const int32_t all[4] = {1, 2, 3, 4};
  for (bool row_layout : {false, true}) {
    double b[16];
    const uint8_t layout = row_layout ? kTrue : kFalse;
    EXTCSM(&n, diag, row_layout ? row : column, &n, all, &n, all, &layout, &kFalse, b);
    for (int32_t j = 1; j <= 4; ++j)
      for (int32_t i = 1; i <= 4; ++i) {
        const double expected = i == j ? 100 * i : 10 * std::min(i, j) + std::max(i, j);
        EXPECT_EQ(b[(j - 1) * 4 + i - 1], expected) << row_layout << " " << i << j;
      }
  }
  // Rows = cols = (3, 1) with a unit diagonal: both off-diagonal elements
  // from the one packed position of (1, 3).
  const int32_t two = 2, pick[2] = {3, 1};
  double b[4];
  // The result is stored by columns as (3,3), (1,3), (3,1), (1,1). With the unit diagonal flag
  // set, the 300 and 100 in diag must not appear.
  EXTCSM(&n, diag, column, &two, pick, &two, pick, &kFalse, &kTrue, b);
  EXPECT_EQ(b[0], 1.0);
  EXPECT_EQ(b[1], 13.0);
  EXPECT_EQ(b[2], 13.0);
  EXPECT_EQ(b[3], 1.0);
  // A repeated index meets the diagonal wherever rows and columns agree.
  const int32_t rows[2] = {2, 2}, cols[2] = {2, 4};
  EXTCSM(&n, diag, row, &two, rows, &two, cols, &kTrue, &kFalse, b);
  EXPECT_EQ(b[0], 200.0);
  EXPECT_EQ(b[1], 200.0);
  EXPECT_EQ(b[2], 24.0);
  EXPECT_EQ(b[3], 24.0);
  const int32_t zero = 0;
  double untouched[1] = {5};
  EXTCSM(&n, diag, row, &zero, rows, &two, cols, &kTrue, &kFalse, untouched);
  EXPECT_EQ(untouched[0], 5.0);
}

TEST(Submatrices, AboutZero) {
  // The expected element is the stored one plus x(p) x(q) / w: for (3, 1) that is 0.25 + 6 * 2 / 4
  // = 3.25. For order 3 the packed positions are the same by rows and by columns. The inputs are
  // binary fractions, so exact comparison holds.
  const double x[3] = {2, 4, 6}, diag[3] = {1, 2, 3}, packed[3] = {0.5, 0.25, 0.125};
  const int32_t one = 1, idx1[1] = {2}, ld = 2;
  const double w = 4;
  double b[4] = {-1, -1, -1, -1};
  XTRUNC(x, diag, packed, &w, &one, idx1, &ld, b);
  EXPECT_EQ(b[0], 2.0 + 16.0 / 4.0);
  // One selected index fills one element, and the second row of the leading dimension keeps its
  // start value.
  EXPECT_EQ(b[1], -1.0);
  const int32_t two = 2, idx[2] = {3, 1};
  XTRUNC(x, diag, packed, &w, &two, idx, &ld, b);
  EXPECT_EQ(b[0], 3.0 + 36.0 / 4.0);
  EXPECT_EQ(b[1], 0.25 + 12.0 / 4.0);
  EXPECT_EQ(b[2], 0.25 + 12.0 / 4.0);
  EXPECT_EQ(b[3], 1.0 + 4.0 / 4.0);
  // No total weight: every element is the system-missing value.
  const double zero_weight = 0.0;
  XTRUNC(x, diag, packed, &zero_weight, &two, idx, &ld, b);
  for (double v : b) EXPECT_EQ(v, -DBL_MAX);
}

TEST(Submatrices, BlocksAndVectors) {
  // a(i, j) = 10 i + j, 3 x 3 with leading dimension 4.
  const int32_t lda = 4;
  double a[12];
  for (int32_t j = 1; j <= 3; ++j)
    for (int32_t i = 1; i <= 4; ++i) a[(j - 1) * lda + i - 1] = 10 * i + j;
  const int32_t two = 2, ldb = 2, rows[2] = {3, 1}, cols[2] = {2, 2};
  double b[4];
  // Column 2 is picked twice, so 32 and 12 appear in both columns of the result, in the order rows
  // 3, 1.
  EXTMAT(a, &lda, b, &ldb, &two, rows, &two, cols);
  EXPECT_EQ(b[0], 32.0);
  EXPECT_EQ(b[1], 12.0);
  EXPECT_EQ(b[2], 32.0);
  const int32_t row0 = 2, col0 = 2, zero = 0;
  EXTSUB(&lda, a, &row0, &col0, &two, &two, &ldb, b);
  EXPECT_EQ(b[0], 22.0);
  EXPECT_EQ(b[1], 32.0);
  EXPECT_EQ(b[2], 23.0);
  EXPECT_EQ(b[3], 33.0);
  EXPECT_EQ(SUBSUM(&lda, a, &row0, &col0, &two, &two), 22.0 + 32 + 23 + 33);
  EXPECT_EQ(SUBSUM(&lda, a, &row0, &col0, &zero, &two), 0.0);
  double untouched[4] = {5, 5, 5, 5};
  // A starting row of 0 lies before the matrix and must leave the target alone, as must a row
  // count of 0 in the next call.
  EXTSUB(&lda, a, &zero, &col0, &two, &two, &ldb, untouched);
  EXTMAT(a, &lda, untouched, &ldb, &zero, rows, &two, cols);
  for (double v : untouched) EXPECT_EQ(v, 5.0);

  struct Reverse {
    std::vector<double> in, out;
  } reversals[] = {{{1, 2, 3}, {3, 2, 1}}, {{1, 2, 3, 4}, {4, 3, 2, 1}}, {{7}, {7}}};
  // The loop variable is a copy because the reversal works in place.
  for (Reverse r : reversals) {
    const int32_t n = static_cast<int32_t>(r.in.size());
    LRVERS(&n, r.in.data());
    EXPECT_EQ(r.in, r.out);
  }
  double v[3] = {0, 0, 8};
  const double value = 2.5;
  LRINIV(v, &two, &value);
  EXPECT_EQ(v[0], 2.5);
  EXPECT_EQ(v[1], 2.5);
  EXPECT_EQ(v[2], 8.0);
}

}  // namespace
