// The contrast coefficient matrices through the exported C interface: the
// published k = 4 tables of every fixed type, the identity contrast x basis
// for every type, order 2..8, orientation, ones vector and reference level,
// the quick returns, the reference move, the orthonormal polynomials and
// the basis of special contrasts. Matrices sit in guard-filled arrays with
// a larger leading dimension, so a write outside the block shows.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "zevo/regression.h"

namespace {

// Compared exactly, so it has to be a value that double holds exactly and that no expected matrix
// contains.
constexpr double kGuard = -12345.0;
// The largest block written here is 8 x 8, for k = 8 with a ones vector, so at least two guard
// rows and two guard columns remain around it.
constexpr int32_t kLd = 10;

using Rows = std::vector<std::vector<double>>;

// Owns a 10 x 10 column-major array that starts out as guards throughout. The call operator takes
// positions from 1 and only reads; tests that need input write to v with the same offset formula.
struct Matrix {
  std::vector<double> v = std::vector<double>(kLd * kLd, kGuard);
  double* data() { return v.data(); }
  double operator()(int32_t i, int32_t j) const { return v[(j - 1) * kLd + i - 1]; }
};

// The block equals ROWS (to TOL) and every element outside it is the guard.
void expect_block(const Matrix& a, const Rows& rows, double tol, const std::string& what) {
  // The block's size is taken from the expected rows, so there must be at least one row, and all
  // of them must be as long as the first.
  const int32_t nr = static_cast<int32_t>(rows.size());
  const int32_t nc = static_cast<int32_t>(rows[0].size());
  for (int32_t j = 1; j <= kLd; ++j)
    for (int32_t i = 1; i <= kLd; ++i) {
      if (i <= nr && j <= nc)
        EXPECT_NEAR(a(i, j), rows[i - 1][j - 1], tol) << what << " (" << i << "," << j << ")";
      else
        EXPECT_EQ(a(i, j), kGuard) << what << " outside (" << i << "," << j << ")";
    }
}

// Named objects rather than literals, because the exported routines take their flags by address.
const uint8_t T = 1, F = 0;
const double third = 1.0 / 3.0;

enum class Type { kDeviation, kSimple, kDifference, kHelmert, kRepeated };

// The driver of TYPE; ref is passed only to the types that have one.
void driver(Type type, double* a, int32_t k, int32_t ref, bool trans, bool basis, bool ones) {
  // The exported routines take pointers, so the constant is copied to a local and the flags are
  // widened from bool to the uint8_t the interface expects.
  const int32_t lda = kLd;
  const uint8_t t = trans, b = basis, o = ones;
  switch (type) {
    case Type::kDeviation: CTRDEV(&lda, a, &k, &ref, &t, &b, &o); break;
    case Type::kSimple: CTRSMP(&lda, a, &k, &ref, &t, &b, &o); break;
    case Type::kDifference: CTRDIF(&lda, a, &k, &t, &b, &o); break;
    case Type::kHelmert: CTRHEL(&lda, a, &k, &t, &b, &o); break;
    case Type::kRepeated: CTRRPT(&lda, a, &k, &t, &b, &o); break;
  }
}

// Each case writes one matrix into a fresh guarded array and compares the whole array, so a wrong
// value, a wrong orientation and a stray write are told apart by the failing position.
TEST(Contrasts, PublishedTablesForFourLevels) {
  // The lambdas below capture these by reference, and some pass their addresses on; they must
  // outlive the loop that runs the cases.
  const int32_t lda = kLd, k = 4;
  struct Case {
    std::string what;
    std::function<void(double*)> call;
    Rows expected;
  };
  // Difference, Helmert and repeated cases pass ref 0, which driver drops. A case with an inner
  // reference is the pattern for ref 4 with its last level moved: for deviation with ref 2, the
  // row -0.25, 0.75, -0.25, -0.25 becomes -0.25, -0.25, 0.75, -0.25.
  const std::vector<Case> cases = {
      {"deviation ref 4", [&](double* a) { driver(Type::kDeviation, a, k, 4, false, false, false); },
       {{0.75, -0.25, -0.25, -0.25}, {-0.25, 0.75, -0.25, -0.25}, {-0.25, -0.25, 0.75, -0.25}}},
      {"deviation ref 2", [&](double* a) { driver(Type::kDeviation, a, k, 2, false, false, false); },
       {{0.75, -0.25, -0.25, -0.25}, {-0.25, -0.25, 0.75, -0.25}, {-0.25, -0.25, -0.25, 0.75}}},
      {"deviation basis ref 2",
       [&](double* a) { driver(Type::kDeviation, a, k, 2, false, true, false); },
       {{1, 0, 0}, {-1, -1, -1}, {0, 1, 0}, {0, 0, 1}}},
      {"deviation with ones", [&](double* a) { driver(Type::kDeviation, a, k, 4, false, false, true); },
       {{1, 1, 1, 1},
        {0.75, -0.25, -0.25, -0.25},
        {-0.25, 0.75, -0.25, -0.25},
        {-0.25, -0.25, 0.75, -0.25}}},
      {"deviation basis with ones",
       [&](double* a) { driver(Type::kDeviation, a, k, 4, false, true, true); },
       {{1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}, {1, -1, -1, -1}}},
      {"simple ref 1", [&](double* a) { driver(Type::kSimple, a, k, 1, false, false, false); },
       {{-1, 1, 0, 0}, {-1, 0, 1, 0}, {-1, 0, 0, 1}}},
      {"difference", [&](double* a) { driver(Type::kDifference, a, k, 0, false, false, false); },
       {{-1, 1, 0, 0}, {-0.5, -0.5, 1, 0}, {-third, -third, -third, 1}}},
      {"difference basis", [&](double* a) { driver(Type::kDifference, a, k, 0, false, true, false); },
       {{-0.5, -third, -0.25}, {0.5, -third, -0.25}, {0, 2 * third, -0.25}, {0, 0, 0.75}}},
      {"helmert", [&](double* a) { driver(Type::kHelmert, a, k, 0, false, false, false); },
       {{1, -third, -third, -third}, {0, 1, -0.5, -0.5}, {0, 0, 1, -1}}},
      {"helmert basis", [&](double* a) { driver(Type::kHelmert, a, k, 0, false, true, false); },
       {{0.75, 0, 0}, {-0.25, 2 * third, 0}, {-0.25, -third, 0.5}, {-0.25, -third, -0.5}}},
      {"repeated", [&](double* a) { driver(Type::kRepeated, a, k, 0, false, false, false); },
       {{1, -1, 0, 0}, {0, 1, -1, 0}, {0, 0, 1, -1}}},
      {"repeated basis", [&](double* a) { driver(Type::kRepeated, a, k, 0, false, true, false); },
       {{0.75, 0.5, 0.25}, {-0.25, 0.5, 0.25}, {-0.25, -0.5, 0.25}, {-0.25, -0.5, -0.75}}},
      {"indicator ref 2",
       [&](double* a) {
         const int32_t ref = 2;
         CTRIND(&lda, a, &k, &ref, &F, &F);
       },
       {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
      {"indicator transposed with ones",
       [&](double* a) {
         // With trans set the vectors lie in columns, the ones in column 1 and the indicators in
         // columns 2 to 4. Level 4 is the reference, so its row holds nothing but the 1 of the
         // ones column.
         const int32_t ref = 4;
         CTRIND(&lda, a, &k, &ref, &T, &T);
       },
       {{1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}, {1, 0, 0, 0}}},
      {"simple contrast fill", [&](double* a) { CTRSMC(&lda, a, &k, &F); },
       {{1, 0, 0, -1}, {0, 1, 0, -1}, {0, 0, 1, -1}}},
      {"simple basis fill", [&](double* a) { CTRSMB(&lda, a, &k, &F); },
       {{0.75, -0.25, -0.25}, {-0.25, 0.75, -0.25}, {-0.25, -0.25, 0.75}, {-0.25, -0.25, -0.25}}},
  };
  for (const Case& c : cases) {
    // Constructed anew for each case so that no earlier result can stand in for an element the
    // call failed to write.
    Matrix a;
    c.call(a.data());
    // A few rounding steps are allowed because the library and the table may form the same
    // fraction differently, for example (k - i) / rest against 2 * third.
    expect_block(a, c.expected, 4 * DBL_EPSILON, c.what);
  }
}

// The vectors of a driver's output as a (k - 1) x k contrast or k x (k - 1)
// basis in the untransposed orientation, checking the ones vector on the way.
std::vector<double> standard_form(const Matrix& a, int32_t k, bool trans, bool basis, bool ones) {
  // The same rule the driver follows: a contrast lies in rows unless transposed, a basis in
  // columns unless transposed.
  const bool in_rows = trans == basis;
  // The ones vector takes the first place, so vector i is found at position i + 1 when it is
  // present.
  const int32_t skip = ones ? 1 : 0;
  std::vector<double> out(static_cast<std::size_t>(k) * (k - 1));
  for (int32_t l = 1; l <= k; ++l) {
    if (ones) {
      // Exact comparison, since 1.0 is stored as such and moving the reference level does not
      // change a constant vector.
      EXPECT_EQ(in_rows ? a(1, l) : a(l, 1), 1.0);
    }
    for (int32_t i = 1; i < k; ++i) {
      const double v = in_rows ? a(i + skip, l) : a(l, i + skip);
      // contrast: out(i, l) with ld k - 1; basis: out(l, i) with ld k.
      if (basis)
        out[(i - 1) * k + (l - 1)] = v;
      else
        out[(l - 1) * (k - 1) + (i - 1)] = v;
    }
  }
  return out;
}

TEST(Contrasts, ContrastTimesBasisIsTheIdentity) {
  const Type types[] = {Type::kDeviation, Type::kSimple, Type::kDifference, Type::kHelmert,
                        Type::kRepeated};
  for (Type type : types)
    for (int32_t k = 2; k <= 8; ++k)
      for (bool trans : {false, true})
        for (bool ones : {false, true}) {
          // Types without a reference run once, with a ref that driver ignores; the others run
          // with the reference at each of the k levels.
          const bool with_ref = type == Type::kDeviation || type == Type::kSimple;
          for (int32_t ref = 1; ref <= (with_ref ? k : 1); ++ref) {
            Matrix contrast, basis;
            // With the same trans flag the two forms lie in opposite orientations. standard_form
            // undoes this, so the product below reads both in one fixed layout.
            driver(type, contrast.data(), k, ref, trans, false, ones);
            driver(type, basis.data(), k, ref, trans, true, ones);
            const std::vector<double> c = standard_form(contrast, k, trans, false, ones);
            const std::vector<double> b = standard_form(basis, k, trans, true, ones);
            for (int32_t i = 1; i < k; ++i)
              for (int32_t j = 1; j < k; ++j) {
                // Sums contrast i times basis vector j over the levels. For the deviation type
                // with k = 2 and ref 2 the contrast is 0.5, -0.5 and the basis 1, -1, giving 1.
                // The tolerance grows with k because k products are added.
                double s = 0.0;
                for (int32_t l = 1; l <= k; ++l)
                  s += c[(l - 1) * (k - 1) + (i - 1)] * b[(j - 1) * k + (l - 1)];
                EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 4 * k * DBL_EPSILON)
                    << static_cast<int>(type) << " k " << k << " trans " << trans << " ones "
                    << ones << " ref " << ref;
              }
          }
        }
}

TEST(Contrasts, BadArgumentsWriteNothing) {
  // One fault per case: k = 1, lda = 0, ref below 1, ref above k, and k = 0. The other arguments
  // are valid, so each guard is tried on its own.
  struct Case {
    int32_t lda, k, ref;
  } cases[] = {{kLd, 1, 1}, {0, 4, 1}, {kLd, 4, 0}, {kLd, 4, 5}, {kLd, 0, 1}};
  for (const Case& c : cases) {
    // Rebuilt for each case because the lambdas hold a reference to c. Several calls ask for the
    // ones vector, which must not be written before the arguments are checked.
    std::vector<std::function<void(double*)>> calls = {
        [&](double* a) { CTRDEV(&c.lda, a, &c.k, &c.ref, &F, &F, &T); },
        [&](double* a) { CTRSMP(&c.lda, a, &c.k, &c.ref, &T, &F, &F); },
        [&](double* a) { CTRIND(&c.lda, a, &c.k, &c.ref, &F, &T); },
    };
    if (c.ref == 1) {  // the types without a reference fail on k and lda alone
      // With ref 0 or 5 these types would see valid arguments and write their matrix, so they join
      // only when k or lda is the bad value.
      calls.push_back([&](double* a) { CTRDIF(&c.lda, a, &c.k, &F, &T, &F); });
      calls.push_back([&](double* a) { CTRHEL(&c.lda, a, &c.k, &F, &F, &F); });
      calls.push_back([&](double* a) { CTRRPT(&c.lda, a, &c.k, &T, &T, &T); });
      calls.push_back([&](double* a) { CTRDVC(&c.lda, a, &c.k, &F); });
      calls.push_back([&](double* a) { CTRREB(&c.lda, a, &c.k, &F); });
    }
    for (const auto& call : calls) {
      Matrix a;
      call(a.data());
      // ASSERT rather than EXPECT ends the test at the first changed element instead of reporting
      // up to a hundred.
      for (double v : a.v) ASSERT_EQ(v, kGuard) << c.lda << " " << c.k << " " << c.ref;
    }
  }
}

// Moves rows and columns of a 4 x 3 block. Three of the six cases expect no change: ref 0, and a
// ref that is already the last row or the last column.
TEST(Contrasts, ReferenceMove) {
  struct Case {
    uint8_t rows;
    int32_t ref;
    std::vector<int32_t> order;  // the original row or column at each position
  } cases[] = {
      {F, 2, {1, 3, 2}}, {T, 2, {1, 4, 2, 3}}, {T, 1, {4, 1, 2, 3}},
      {F, 0, {1, 2, 3}}, {T, 4, {1, 2, 3, 4}}, {F, 3, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    Matrix a;
    // The value 10 * i + j names its own origin: 42 came from row 4, column 2. With columns moved
    // to ref 2, row 1 goes from 11, 12, 13 to 11, 13, 12.
    for (int32_t j = 1; j <= 3; ++j)
      for (int32_t i = 1; i <= 4; ++i) a.v[(j - 1) * kLd + i - 1] = 10 * i + j;
    const int32_t lda = kLd, nrow = 4, ncol = 3;
    CTRPMT(&lda, a.data(), &nrow, &ncol, &c.ref, &c.rows);
    Rows expected(4, std::vector<double>(3));
    for (int32_t i = 1; i <= 4; ++i)
      for (int32_t j = 1; j <= 3; ++j)
        expected[i - 1][j - 1] =
            c.rows ? 10 * c.order[i - 1] + j : 10 * i + c.order[j - 1];
    // Zero tolerance, since a move copies values and does no arithmetic on them.
    expect_block(a, expected, 0.0, "move to " + std::to_string(c.ref));
  }
}

// Forms the dot product of each pair among count rows starting at first, including a row with
// itself, so unit length and mutual orthogonality are checked together.
void expect_orthonormal_rows(const Matrix& a, int32_t first, int32_t count, int32_t k) {
  for (int32_t p = first; p < first + count; ++p)
    for (int32_t q = first; q < first + count; ++q) {
      double s = 0.0;
      for (int32_t l = 1; l <= k; ++l) s += a(p, l) * a(q, l);
      EXPECT_NEAR(s, p == q ? 1.0 : 0.0, 8 * k * DBL_EPSILON) << p << "," << q;
    }
}

// Covers an evenly spaced, an unevenly spaced and a decreasing metric. In the tables the degree 1
// vector rises with the metric, so for 3, 2, 1 it starts positive. For 1, 2, 3, 4 it is the
// centred metric -1.5, -0.5, 0.5, 1.5 divided by the square root of 5.
TEST(Contrasts, OrthonormalPolynomials) {
  const int32_t lda = kLd;
  struct Case {
    std::vector<double> metric;
    Rows expected;
  } cases[] = {
      {{1, 2, 3, 4},
       {{-0.67082, -0.22361, 0.22361, 0.67082},
        {0.5, -0.5, -0.5, 0.5},
        {-0.22361, 0.67082, -0.67082, 0.22361}}},
      {{1, 2, 4, 8},
       {{-0.51288, -0.32638, 0.04663, 0.79263},
        {0.52963, -0.10593, -0.76796, 0.34426},
        {-0.45437, 0.79515, -0.39757, 0.05680}}},
      {{3, 2, 1}, {{0.70711, 0, -0.70711}, {0.40825, -0.81650, 0.40825}}},
  };
  for (const Case& c : cases) {
    const int32_t k = static_cast<int32_t>(c.metric.size());
    std::vector<double> work(3 * k);
    const int32_t onemode = 1;
    Matrix a;
    CTROPL(&lda, a.data(), &k, c.metric.data(), work.data(), &F, &F, &onemode);
    // The tables carry five decimals, so rounding alone accounts for up to 5e-6. The
    // orthonormality check that follows is held to rounding error of doubles.
    expect_block(a, c.expected, 5e-6, "polynomial");
    expect_orthonormal_rows(a, 1, k - 1, k);
    for (int32_t p = 1; p < k; ++p) {
      // Each polynomial of degree 1 or more is orthogonal to the constant, so its values over the
      // levels sum to zero.
      double s = 0.0;
      for (int32_t l = 1; l <= k; ++l) s += a(p, l);
      EXPECT_NEAR(s, 0.0, 16 * k * DBL_EPSILON);
    }
    // Transposed: the same vectors in columns.
    Matrix t;
    // The comparison is exact: orientation may change where a value goes but not how it is
    // computed.
    CTROPL(&lda, t.data(), &k, c.metric.data(), work.data(), &T, &F, &onemode);
    for (int32_t p = 1; p < k; ++p)
      for (int32_t l = 1; l <= k; ++l) EXPECT_EQ(t(l, p), a(p, l));
    // With ones: 1.0 kept (onemode 1) or normalized (any other value).
    for (int32_t mode : {1, 0}) {
      // The ones vector takes row 1 and moves the polynomials down to rows 2 to k with unchanged
      // values. In the normalized mode its entries are 1 / sqrt(k), which is 0.5 for k = 4.
      Matrix o;
      CTROPL(&lda, o.data(), &k, c.metric.data(), work.data(), &F, &T, &mode);
      for (int32_t l = 1; l <= k; ++l) {
        EXPECT_NEAR(o(1, l), mode == 1 ? 1.0 : 1.0 / std::sqrt(k), 4 * DBL_EPSILON);
        for (int32_t p = 1; p < k; ++p) EXPECT_EQ(o(p + 1, l), a(p, l));
      }
    }
  }
  // Shared by both quick returns, k = 1 and lda = 0. The ones vector is requested in each, so a
  // write of it ahead of the checks would show.
  Matrix untouched;
  const int32_t one = 1, zero = 0, four = 4, onemode = 1;
  const double metric[4] = {1, 2, 3, 4};
  double work[12];
  CTROPL(&lda, untouched.data(), &one, metric, work, &F, &T, &onemode);
  CTROPL(&zero, untouched.data(), &four, metric, work, &F, &T, &onemode);
  for (double v : untouched.v) EXPECT_EQ(v, kGuard);
}

// The second case can be followed by hand: its rows are mutually orthogonal with squared lengths
// 4, 2 and 2, so the columns of b are the rows divided by 4, 2 and 2. In the first, a a' is 2, 1
// over 1, 2, whose inverse brings in the thirds.
TEST(Contrasts, SpecialContrastBasis) {
  const int32_t lda = kLd, ldb = kLd;
  struct Case {
    Rows a;
    Rows b;
    // When set, the tolerance is zero, so a rounding residue left where a zero belongs fails the
    // case.
    bool exact;  // the expected values are exact (zeros, halves, quarters)
  } cases[] = {
      {{{1, 0, -1}, {0, 1, -1}},
       {{2 * third, -third}, {-third, 2 * third}, {-third, -third}},
       false},
      {{{1, 1, -1, -1}, {1, -1, 0, 0}, {0, 0, 1, -1}},
       {{0.25, 0.5, 0}, {0.25, -0.5, 0}, {-0.25, 0, 0.5}, {-0.25, 0, -0.5}},
       true},
  };
  for (const Case& c : cases) {
    // The number of levels is the row length; a then holds k - 1 contrasts.
    const int32_t k = static_cast<int32_t>(c.a[0].size());
    Matrix a, b;
    for (int32_t i = 1; i < k; ++i)
      for (int32_t l = 1; l <= k; ++l) a.v[(l - 1) * kLd + i - 1] = c.a[i - 1][l - 1];
    // A copy of the whole array, guards included, to show that the input matrix is only read.
    const Matrix a_before = a;
    std::vector<double> work(k * (k - 1));
    std::vector<int32_t> iwork(k - 1);
    // Starts at a value that is neither 0 nor 1, so the checks also prove that the call stores a
    // status.
    int32_t ierr = -1;
    CTRSPE(&lda, a.data(), &k, &ldb, b.data(), work.data(), iwork.data(), &ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(a.v, a_before.v);
    expect_block(b, c.b, c.exact ? 0.0 : 4 * DBL_EPSILON, "special");
  }
  // Dependent contrasts: ierr 1 and b as it was.
  Matrix a, b;
  // The second row is twice the first, which makes a a' equal to 6, 12 over 12, 24 with
  // determinant zero.
  const double rows[2][3] = {{1, 1, -2}, {2, 2, -4}};
  for (int32_t i = 1; i <= 2; ++i)
    for (int32_t l = 1; l <= 3; ++l) a.v[(l - 1) * kLd + i - 1] = rows[i - 1][l - 1];
  const int32_t k = 3;
  double work[6];
  int32_t iwork[2], ierr = -1;
  CTRSPE(&lda, a.data(), &k, &ldb, b.data(), work, iwork, &ierr);
  EXPECT_EQ(ierr, 1);
  for (double v : b.v) EXPECT_EQ(v, kGuard);
  // One level leaves no contrasts to invert; the call still has to replace the -1 with 0.
  const int32_t one = 1;
  ierr = -1;
  CTRSPE(&lda, a.data(), &one, &ldb, b.data(), work, iwork, &ierr);
  EXPECT_EQ(ierr, 0);
}

}  // namespace
