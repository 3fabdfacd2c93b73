// QR, singular value and symmetric eigen decompositions through the
// exported C interface: residuals and orthogonality in multiples of
// n * eps, and agreement with LAPACK's dgeqrf, dgeqp3, dgels, dgesvd, dsyev
// and dsygv, whose ascending eigenvalues are reversed for the comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/stats/decomposition_test_support.h"
#include "engine/stats/singular_values.h"
#include "zevo/linear_algebra.h"

namespace {

// The tolerances built on this grow with the order n: for n = 50, 20 * n * kEps is 1000 * 2.2e-16,
// about 2.2e-13.
constexpr double kEps = DBL_EPSILON;

using Matrix = std::vector<double>;

// Draws run down the columns and skip the padding, so one seed gives the same rows x columns
// matrix whatever ld is. Rows past `rows` stay 0.0. ld must be at least rows, or the columns
// overlap.
Matrix random_matrix(int32_t rows, int32_t columns, int32_t ld, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  Matrix m(static_cast<std::size_t>(ld) * columns, 0.0);
  for (int32_t j = 0; j < columns; ++j)
    for (int32_t i = 0; i < rows; ++i) m[j * static_cast<std::size_t>(ld) + i] = uniform(generator);
  return m;
}

// (i, j) from 1 of a column-major matrix with leading dimension ld.
double& at(Matrix& m, int32_t ld, int32_t i, int32_t j) {
  // For ld = 52, element (2, 3) is m[2 * 52 + 2 - 1] = m[105]. Nothing checks the range: an i
  // above ld lands in the next column.
  return m[(j - 1) * static_cast<std::size_t>(ld) + i - 1];
}
// The const overload returns a copy of the element, which lets the helpers below read matrices
// they may not change.
double at(const Matrix& m, int32_t ld, int32_t i, int32_t j) {
  return m[(j - 1) * static_cast<std::size_t>(ld) + i - 1];
}

// The loops stop at rows, not ld, so padding in the array never enters the norm.
double frobenius(const Matrix& m, int32_t ld, int32_t rows, int32_t columns) {
  double sum = 0.0;
  for (int32_t j = 1; j <= columns; ++j)
    for (int32_t i = 1; i <= rows; ++i) sum += at(m, ld, i, j) * at(m, ld, i, j);
  return std::sqrt(sum);
}

// ||A B - C|| for A rows x inner (lda), B inner x columns (ldb), C (ldc).
double product_residual(const Matrix& a, int32_t lda, const Matrix& b, int32_t ldb,
                        const Matrix& c, int32_t ldc, int32_t rows, int32_t inner,
                        int32_t columns) {
  double sum = 0.0;
  for (int32_t j = 1; j <= columns; ++j)
    for (int32_t i = 1; i <= rows; ++i) {
      // The inner product is summed in long double so that, where that type is wider than double,
      // the rounding of the check itself stays below the residual it measures.
      long double t = 0.0L;
      for (int32_t k = 1; k <= inner; ++k) t += static_cast<long double>(at(a, lda, i, k)) * at(b, ldb, k, j);
      const double d = static_cast<double>(t) - at(c, ldc, i, j);
      sum += d * d;
    }
  return std::sqrt(sum);
}

// ||Q'Q - I|| over the first columns of q.
double orthogonality(const Matrix& q, int32_t ld, int32_t rows, int32_t columns) {
  // Both (i, j) and (j, i) are summed, so a pair of columns that is not orthogonal counts twice.
  // More columns than rows cannot pass, since at most `rows` vectors can be orthonormal.
  double sum = 0.0;
  for (int32_t j = 1; j <= columns; ++j)
    for (int32_t i = 1; i <= columns; ++i) {
      long double t = 0.0L;
      for (int32_t k = 1; k <= rows; ++k) t += static_cast<long double>(at(q, ld, k, i)) * at(q, ld, k, j);
      const double d = static_cast<double>(t) - (i == j ? 1.0 : 0.0);
      sum += d * d;
    }
  return std::sqrt(sum);
}

// The scale is the largest element of a, shared by the whole array, so tiny elements may differ
// completely: {2, 1e-20} against {2, 0} gives 5e-21. b must have at least as many elements as a.
double max_relative_difference(const Matrix& a, const Matrix& b) {
  double largest = 0.0;
  double scale = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    largest = std::max(largest, std::fabs(a[i] - b[i]));
    scale = std::max(scale, std::fabs(a[i]));
  }
  // An a of zeros has no scale; the absolute difference is returned instead of dividing by zero.
  return scale == 0.0 ? largest : largest / scale;
}

// ---- QR ------------------------------------------------------------------

TEST(LqrdcmTest, RandomFiftyByTwentyGivesOrthonormalQAndTriangularR) {
  // The three leading dimensions differ from one another and from the row counts, so a routine
  // that mixes up two strides fails the residual check.
  const int32_t n = 50, p = 20, ldx = 52, ldq = 51, ldr = 22;
  const Matrix original = random_matrix(n, p, ldx, 7);
  Matrix x = original;
  Matrix q(static_cast<std::size_t>(ldq) * p, 9.0);
  // The 9.0 fill means that the exact zeros expected below the diagonal must be written by LQRDCM;
  // they cannot be left over from the allocation.
  Matrix r(static_cast<std::size_t>(ldr) * p, 9.0);
  std::vector<double> work(n + p);
  const double tol = 1e-10;
  // A start value that is not the expected one proves that the call sets nsmall. The other tests
  // preset their status arguments for the same reason.
  int32_t nsmall = 5;
  LQRDCM(&ldx, x.data(), &n, &p, &ldq, q.data(), &ldr, r.data(), work.data(), &tol, &nsmall);
  EXPECT_EQ(nsmall, 0);
  const double xnorm = frobenius(original, ldx, n, p);
  // The product is compared with the saved original because LQRDCM receives x as a writable array.
  // The limit scales with the norm of the matrix, as backward error does.
  EXPECT_LE(product_residual(q, ldq, r, ldr, original, ldx, n, p, p), 20.0 * n * kEps * xnorm);
  EXPECT_LE(orthogonality(q, ldq, n, p), 20.0 * n * kEps);
  for (int32_t j = 1; j <= p; ++j)
    for (int32_t i = j + 1; i <= p; ++i) EXPECT_EQ(at(r, ldr, i, j), 0.0) << i << "," << j;
  // |R(j,j)| against dgeqrf's.
  Matrix reference = original;
  std::vector<double> tau(p), lwork_query(1);
  // The first dgeqrf_ call is a size query; lwork then takes its answer and the second call does
  // the factoring.
  int32_t info = 0, lwork = -1;
  dgeqrf_(&n, &p, reference.data(), &ldx, tau.data(), lwork_query.data(), &lwork, &info);
  lwork = static_cast<int32_t>(lwork_query[0]);
  std::vector<double> lapack_work(lwork);
  dgeqrf_(&n, &p, reference.data(), &ldx, tau.data(), lapack_work.data(), &lwork, &info);
  ASSERT_EQ(info, 0);
  for (int32_t j = 1; j <= p; ++j) {
    // R is unique only up to the sign of its rows when the columns are independent, so magnitudes
    // are compared.
    const double ours = std::fabs(at(r, ldr, j, j));
    const double theirs = std::fabs(at(reference, ldx, j, j));
    EXPECT_LE(std::fabs(ours - theirs), 1e-12 * theirs) << j;
  }
  EXPECT_EQ(work[p - 1], 1.0) << "work(1..n) ends as e(K)";
}

TEST(LqrdcmTest, ShapesRankAndRejectedDimensions) {
  // A column twice another: one small diagonal element at tol 1e-10.
  {
    const int32_t n = 6, p = 3;
    Matrix x = random_matrix(n, p, n, 11);
    // Column 3 lies in the span of column 1, so once the first two columns are eliminated R(3,3)
    // is of rounding size, far below 1e-10, while the other two diagonal elements are not.
    for (int32_t i = 1; i <= n; ++i) at(x, n, i, 3) = 2.0 * at(x, n, i, 1);
    Matrix q(n * p), r(p * p);
    std::vector<double> work(n + p);
    const double tol = 1e-10;
    int32_t nsmall = 0;
    LQRDCM(&n, x.data(), &n, &p, &n, q.data(), &p, r.data(), work.data(), &tol, &nsmall);
    EXPECT_EQ(nsmall, 1);
  }
  // p > n: an n x p trapezoid and n columns of q.
  {
    const int32_t n = 3, p = 5;
    const Matrix original = random_matrix(n, p, n, 12);
    Matrix x = original, q(n * n, 9.0), r(n * p, 9.0);
    std::vector<double> work(n + p);
    // With tol zero a diagonal element would have to be exactly zero to count, so a random matrix
    // gives nsmall 0.
    const double tol = 0.0;
    int32_t nsmall = 7;
    LQRDCM(&n, x.data(), &n, &p, &n, q.data(), &n, r.data(), work.data(), &tol, &nsmall);
    EXPECT_EQ(nsmall, 0);
    // For j of 3 and above the inner loop is empty: those columns of the 3 x 5 trapezoid have
    // nothing below the diagonal.
    for (int32_t j = 1; j <= p; ++j)
      for (int32_t i = j + 1; i <= n; ++i) EXPECT_EQ(at(r, n, i, j), 0.0);
    EXPECT_LE(product_residual(q, n, r, n, original, n, n, n, p),
              20.0 * n * kEps * frobenius(original, n, n, p));
    EXPECT_LE(orthogonality(q, n, n, n), 20.0 * n * kEps);
  }
  // n = 1: q = [1], r = x's row.
  {
    const int32_t n = 1, p = 3, ldr = 1;
    Matrix x = {-2.0, 3.0, 4.0}, q = {9.0}, r(3, 9.0);
    std::vector<double> work(n + p);
    // tol equals |-2.0| exactly, which pins the comparison as inclusive. With one row there is
    // nothing to eliminate, so the negative sign must stay in r.
    const double tol = 2.0;
    int32_t nsmall = 7;
    LQRDCM(&n, x.data(), &n, &p, &n, q.data(), &ldr, r.data(), work.data(), &tol, &nsmall);
    EXPECT_EQ(q[0], 1.0);
    EXPECT_EQ(r, (Matrix{-2.0, 3.0, 4.0}));
    EXPECT_EQ(nsmall, 1) << "|x(1,1)| = tol counts";
  }
  // Rejected dimensions: nsmall -1 and nothing else written.
  struct Case {
    const char* what;
    int32_t ldx, n, p, ldq, ldr;
  };
  // Each entry breaks one condition and keeps the others valid. In the last, ldr = 1 is below
  // min(3, 2) = 2.
  const Case cases[] = {
      {"n = 0", 3, 0, 2, 3, 2},  {"p = 0", 3, 3, 0, 3, 2},  {"ldx < n", 2, 3, 2, 3, 2},
      {"ldq < n", 3, 3, 2, 2, 2}, {"ldr < min(n, p)", 3, 3, 2, 3, 1},
  };
  for (const Case& c : cases) {
    // Nine elements cover the largest shape in the table, and each array has its own fill value,
    // so a write before the dimension check shows up in the comparisons below.
    Matrix x(9, 5.0), q(9, 6.0), r(9, 7.0), work(9, 8.0);
    const double tol = 0.0;
    int32_t nsmall = 3;
    LQRDCM(&c.ldx, x.data(), &c.n, &c.p, &c.ldq, q.data(), &c.ldr, r.data(), work.data(), &tol,
           &nsmall);
    EXPECT_EQ(nsmall, -1) << c.what;
    EXPECT_EQ(x, Matrix(9, 5.0)) << c.what;
    EXPECT_EQ(q, Matrix(9, 6.0)) << c.what;
    EXPECT_EQ(r, Matrix(9, 7.0)) << c.what;
    EXPECT_EQ(work, Matrix(9, 8.0)) << c.what;
  }
}

TEST(DqrdcTest, PivotingRules) {
  // job 0: jpvt and work untouched.
  {
    const int32_t n = 4, p = 3, job = 0;
    Matrix x = random_matrix(n, p, n, 21);
    std::vector<double> qraux(p), work = {5.0, 6.0, 7.0};
    // These marks would move columns under pivoting; with job 0 they must be ignored as well as
    // preserved.
    std::vector<int32_t> jpvt = {-1, 1, 0};
    DQRDC(x.data(), &n, &n, &p, qraux.data(), jpvt.data(), work.data(), &job);
    EXPECT_EQ(jpvt, (std::vector<int32_t>{-1, 1, 0}));
    EXPECT_EQ(work, (std::vector<double>{5.0, 6.0, 7.0}));
  }
  // Two free columns of equal largest norm: the left one comes first.
  {
    const int32_t n = 3, p = 3, job = 1;
    // Columns 2 and 3 are (1, 2, 0) and (0, 2, 1), both of squared length 5, so the tie is exact.
    // Column 1 is far shorter.
    Matrix x = {0.1, 0.1, 0.1, 1.0, 2.0, 0.0, 0.0, 2.0, 1.0};
    std::vector<double> qraux(p), work(p);
    std::vector<int32_t> jpvt(p, 0);
    DQRDC(x.data(), &n, &n, &p, qraux.data(), jpvt.data(), work.data(), &job);
    EXPECT_EQ(jpvt[0], 2);
  }
  // Initial columns in front in their order, final ones at the back.
  {
    const int32_t n = 6, p = 5, job = 1;
    Matrix x = random_matrix(n, p, n, 22);
    for (int32_t i = 1; i <= n; ++i) at(x, n, i, 3) *= 100.0;  // a large final column
    std::vector<double> qraux(p), work(p);
    // An entry of 1 marks an initial column, -1 a final one and 0 a free one. Columns 2 and 4 must
    // therefore lead and column 3 must end last, although its norm is the largest.
    std::vector<int32_t> jpvt = {0, 1, -1, 1, 0};
    DQRDC(x.data(), &n, &n, &p, qraux.data(), jpvt.data(), work.data(), &job);
    EXPECT_EQ(jpvt[0], 2);
    EXPECT_EQ(jpvt[1], 4);
    EXPECT_EQ(jpvt[4], 3);
    // The free columns 1 and 5 share the two middle places; which comes first depends on their
    // remaining norms, so both orders pass.
    EXPECT_TRUE((jpvt[2] == 1 && jpvt[3] == 5) || (jpvt[2] == 5 && jpvt[3] == 1));
  }
  // Well-separated norms: the permutation of dgeqp3.
  {
    const int32_t n = 30, p = 12, job = 1;
    Matrix x = random_matrix(n, p, n, 23);
    // The powers 0 to 11 each occur once, so neighbouring scales are a factor of 4 apart and
    // rounding cannot swap two pivots. Column 5 gets 4^11 and is the largest.
    const int32_t scale_order[p] = {5, 0, 9, 3, 11, 7, 1, 10, 2, 8, 4, 6};
    for (int32_t j = 0; j < p; ++j)
      for (int32_t i = 0; i < n; ++i) x[j * n + i] *= std::pow(4.0, scale_order[j]);
    Matrix reference = x;
    std::vector<double> qraux(p), work(p);
    std::vector<int32_t> jpvt(p, 0), lapack_jpvt(p, 0);
    DQRDC(x.data(), &n, &n, &p, qraux.data(), jpvt.data(), work.data(), &job);
    std::vector<double> tau(p), lapack_work(1000);
    // dgeqp3 needs at least 3 p + 1 = 37 here, so a fixed area replaces the size query.
    int32_t lwork = 1000, info = 0;
    dgeqp3_(&n, &p, reference.data(), &n, lapack_jpvt.data(), tau.data(), lapack_work.data(),
            &lwork, &info);
    EXPECT_EQ(jpvt, lapack_jpvt);
  }
}

TEST(DqrslTest, LeastSquaresResidualsAndDiagonal) {
  const int32_t n = 40, p = 8, ldx = 41;
  const Matrix original = random_matrix(n, p, ldx, 31);
  const Matrix y_matrix = random_matrix(n, 1, n, 32);
  Matrix x = original;
  std::vector<double> qraux(p), work(p);
  std::vector<int32_t> jpvt(p, 0);
  const int32_t job0 = 0;
  // Without pivoting the coefficients come out in the original column order and can be set beside
  // those of dgels directly.
  DQRDC(x.data(), &ldx, &n, &p, qraux.data(), jpvt.data(), work.data(), &job0);
  // job 100 against dgels.
  std::vector<double> b(p), qty(n), dummy(n), rsd(n);
  int32_t info = 5;
  // The decimal digits of the job choose the results: 100 asks for b and 10 for the residual.
  const int32_t job_b = 100, job_r = 10;
  // dummy fills the places of results that were not asked for. qty gets an array of its own
  // because the back substitution for b starts from Q'y.
  DQRSL(x.data(), &ldx, &n, &p, qraux.data(), y_matrix.data(), dummy.data(), qty.data(), b.data(),
        dummy.data(), dummy.data(), &job_b, &info);
  EXPECT_EQ(info, 0);
  // dgels overwrites its matrix and its right side, hence the copies; the p coefficients come back
  // in the first p elements of rhs.
  Matrix a = original, rhs = y_matrix;
  std::vector<double> lapack_work(1000);
  int32_t lwork = 1000, one = 1, lapack_info = 0;
  dgels_("N", &n, &p, &one, a.data(), &ldx, rhs.data(), &n, lapack_work.data(), &lwork,
         &lapack_info, 1);
  for (int32_t j = 0; j < p; ++j) EXPECT_LE(std::fabs(b[j] - rhs[j]), 1e-12 * std::fabs(rhs[j])) << j;
  // The residual is orthogonal to x's columns.
  DQRSL(x.data(), &ldx, &n, &p, qraux.data(), y_matrix.data(), dummy.data(), qty.data(),
        dummy.data(), rsd.data(), dummy.data(), &job_r, &info);
  // X'r = 0 characterises the least squares solution. The limit for column j is scaled by the
  // length of that column times the length of y, the largest value the dot product could reach.
  for (int32_t j = 1; j <= p; ++j) {
    double dot = 0.0, column = 0.0;
    for (int32_t i = 1; i <= n; ++i) {
      dot += at(original, ldx, i, j) * rsd[i - 1];
      column += at(original, ldx, i, j) * at(original, ldx, i, j);
    }
    EXPECT_LE(std::fabs(dot), 20.0 * n * kEps * std::sqrt(column) * frobenius(y_matrix, n, n, 1));
  }
  // X (and its diagonal) as it was after every job.
  const Matrix factored = x;
  // The list holds each single job, all five together (11111), and the residual with the fitted
  // values (11).
  for (int32_t job : {10000, 1000, 100, 10, 1, 11111, 11}) {
    std::vector<double> qy(n), t(n), bb(p), r(n), xb(n);
    DQRSL(x.data(), &ldx, &n, &p, qraux.data(), y_matrix.data(), qy.data(), t.data(), bb.data(),
          r.data(), xb.data(), &job, &info);
    // memcmp asks for identical bits, so even a zero that changed its sign would fail.
    EXPECT_EQ(std::memcmp(x.data(), factored.data(), x.size() * sizeof(double)), 0) << job;
  }
}

TEST(DqrslTest, ZeroDiagonalsGiveInfo) {
  // A zero second column: R(2,2) = 0 stops the back substitution at 2.
  {
    const int32_t n = 5, p = 3, job0 = 0, job = 100;
    Matrix x = random_matrix(n, p, n, 41);
    // Reflections leave a zero column exactly zero, so R(2,2) is a true 0.0 and not a rounding
    // residue that an exact test would miss.
    for (int32_t i = 1; i <= n; ++i) at(x, n, i, 2) = 0.0;
    std::vector<double> qraux(p), y = {1, 2, 3, 4, 5}, b(p, 0.0), qty(n), dummy(n);
    // Null is accepted for jpvt and work because job 0 does not touch them.
    DQRDC(x.data(), &n, &n, &p, qraux.data(), nullptr, nullptr, &job0);
    int32_t info = 0;
    DQRSL(x.data(), &n, &n, &p, qraux.data(), y.data(), dummy.data(), qty.data(), b.data(),
          dummy.data(), dummy.data(), &job, &info);
    EXPECT_EQ(info, 2);
    // Substitution runs from the last row upward. b(3) is finished, its multiple of column 3 has
    // been taken from the rows above, and the zero at row 2 stops the division there; so b(2)
    // still holds the updated right side.
    EXPECT_EQ(b[2], qty[2] / at(x, n, 3, 3));
    EXPECT_EQ(b[1], qty[1] + -b[2] * at(x, n, 2, 3)) << "b(1..j) as they stood";
  }
  // n = 1, x(1,1) = 0: info 1, b untouched.
  {
    const int32_t n = 1, k = 1, job = 100;
    double x = 0.0, qraux = 0.0, y = 3.0, b = 7.0, qty = 0.0, dummy = 0.0;
    int32_t info = 0;
    DQRSL(&x, &n, &n, &k, &qraux, &y, &dummy, &qty, &b, &dummy, &dummy, &job, &info);
    EXPECT_EQ(info, 1);
    EXPECT_EQ(b, 7.0);
  }
}

TEST(DqrdcTest, DAndYTwinsAgree) {
  const int32_t n = 60, p = 25, ldx = 60, job = 1, job_all = 11111;
  const Matrix original = random_matrix(n, p, ldx, 51);
  const Matrix y = random_matrix(n, 1, n, 52);
  Matrix xd = original, xy = original;
  std::vector<double> qd(p), qy(p), wd(p), wy(p);
  std::vector<int32_t> jd(p, 0), jy(p, 0);
  DQRDC(xd.data(), &ldx, &n, &p, qd.data(), jd.data(), wd.data(), &job);
  YQRDC(xy.data(), &ldx, &n, &p, qy.data(), jy.data(), wy.data(), &job);
  // The pivot order must match exactly, while the factors below may differ by rounding.
  EXPECT_EQ(jd, jy);
  EXPECT_LE(max_relative_difference(xd, xy), 1e-14);
  EXPECT_LE(max_relative_difference(qd, qy), 1e-14);
  // One array holds the five results in blocks of n, in argument order: qy, qty, b, residual,
  // fitted values.
  Matrix outd(5 * n), outy(5 * n);
  int32_t infod = 0, infoy = 0;
  DQRSL(xd.data(), &ldx, &n, &p, qd.data(), y.data(), &outd[0], &outd[n], &outd[2 * n],
        &outd[3 * n], &outd[4 * n], &job_all, &infod);
  YQRSL(xy.data(), &ldx, &n, &p, qy.data(), y.data(), &outy[0], &outy[n], &outy[2 * n],
        &outy[3 * n], &outy[4 * n], &job_all, &infoy);
  EXPECT_EQ(infod, infoy);
  for (int part = 0; part < 5; ++part) {
    // The third block is b, which has p elements; the remainder of that block is not a result and
    // is left out.
    const int32_t length = part == 2 ? p : n;
    Matrix a(outd.begin() + part * n, outd.begin() + part * n + length);
    Matrix b(outy.begin() + part * n, outy.begin() + part * n + length);
    EXPECT_LE(max_relative_difference(a, b), 1e-14) << part;
  }
}

// ---- Singular values -----------------------------------------------------

TEST(SvdTest, ColumnAndRowStorageAgreeAndMatchDgesvd) {
  const int32_t n = 40, p = 25, ldx = 42, ldu = 41, ldv = 26, job = 11;
  const Matrix original = random_matrix(n, p, ldx, 61);
  Matrix x = original;
  // HSVDC takes its matrix by rows without padding: element (2, 3) goes to rows[1 * 25 + 2] =
  // rows[27].
  Matrix rows(static_cast<std::size_t>(n) * p);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= p; ++j) rows[(i - 1) * p + (j - 1)] = at(original, ldx, i, j);
  std::vector<double> s(p), e(p), work(n), hs(p), he(p), hwork(n);
  Matrix u(static_cast<std::size_t>(ldu) * n), v(static_cast<std::size_t>(ldv) * p);
  Matrix hu(static_cast<std::size_t>(n) * n), hv(static_cast<std::size_t>(p) * p);
  int32_t info = 9, hinfo = 9;
  YSVDC(x.data(), &ldx, &n, &p, s.data(), e.data(), u.data(), &ldu, v.data(), &ldv, work.data(),
        &job, &info);
  HSVDC(rows.data(), &n, &p, hs.data(), he.data(), hu.data(), hv.data(), hwork.data(), &job, &hinfo);
  ASSERT_EQ(info, 0);
  ASSERT_EQ(hinfo, 0);
  EXPECT_LE(max_relative_difference(s, hs), 1e-13);
  // The vectors are compared without a sign correction, so both storage forms must take the same
  // steps and choose the same signs, which the definition of the decomposition does not force.
  double udiff = 0.0, vdiff = 0.0;
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j)
      udiff = std::max(udiff, std::fabs(at(u, ldu, i, j) - hu[(i - 1) * n + (j - 1)]));
  for (int32_t i = 1; i <= p; ++i)
    for (int32_t j = 1; j <= p; ++j)
      vdiff = std::max(vdiff, std::fabs(at(v, ldv, i, j) - hv[(i - 1) * p + (j - 1)]));
  EXPECT_LE(udiff, 1e-13);
  EXPECT_LE(vdiff, 1e-13);
  // Against dgesvd.
  Matrix a = original;
  std::vector<double> ls(p), lwork(5000);
  int32_t lw = 5000, linfo = 0, one = 1;
  double none = 0.0;
  // Only the values are wanted, so one unused double and a leading dimension of 1 stand for U and
  // V'.
  dgesvd_("N", "N", &n, &p, a.data(), &ldx, ls.data(), &none, &one, &none, &one, lwork.data(), &lw,
          &linfo, 1, 1);
  ASSERT_EQ(linfo, 0);
  // The limit is relative to the largest value s[0], so small singular values are held to an
  // absolute accuracy, not to one relative to their own size.
  for (int32_t j = 0; j < p; ++j) EXPECT_LE(std::fabs(s[j] - ls[j]), 10.0 * n * kEps * s[0]) << j;
  // U S V' reproduces the matrix.
  Matrix us(static_cast<std::size_t>(n) * p);
  // u has n columns but only the first p have a singular value, so the product uses those; the
  // full n x n matrix is checked for orthogonality further down.
  for (int32_t j = 1; j <= p; ++j)
    for (int32_t i = 1; i <= n; ++i) at(us, n, i, j) = at(u, ldu, i, j) * s[j - 1];
  Matrix vt(static_cast<std::size_t>(p) * p);
  // product_residual multiplies its arguments as they stand, so V is transposed first.
  for (int32_t j = 1; j <= p; ++j)
    for (int32_t i = 1; i <= p; ++i) at(vt, p, i, j) = at(v, ldv, j, i);
  EXPECT_LE(product_residual(us, n, vt, p, original, ldx, n, p, p),
            20.0 * n * kEps * frobenius(original, ldx, n, p));
  EXPECT_LE(orthogonality(u, ldu, n, n), 20.0 * n * kEps);
  EXPECT_LE(orthogonality(v, ldv, p, p), 20.0 * n * kEps);
  // e holds the off-diagonal elements; after convergence they must be exactly zero, not just
  // small.
  for (int32_t j = 0; j < p; ++j) EXPECT_EQ(e[j], 0.0);
}

TEST(SvdTest, RowLengthsOfUByJob) {
  // n = 2, p = 4: jobu 3 gives rows of 4 with 2 columns computed; jobu 2
  // rows of 2.
  for (int32_t job : {30, 20}) {
    const int32_t n = 2, p = 4;
    // By rows this is (1, 2, 3, 4) and (5, 6, 7, 9).
    Matrix x = {1, 2, 3, 4, 5, 6, 7, 9};
    std::vector<double> s(3), e(4), work(2), u(8, 99.0);
    // The units digit of both jobs is 0, so no right vectors are formed and a single double is
    // enough for v.
    double v = 0.0;
    int32_t info = 5;
    HSVDC(x.data(), &n, &p, s.data(), e.data(), u.data(), &v, work.data(), &job, &info);
    EXPECT_EQ(info, 0);
    // This is the distance between vertically adjacent elements of u: the first column is u[0] and
    // u[4] for job 30, but u[0] and u[2] for job 20.
    const int32_t row = job == 30 ? 4 : 2;
    // The two columns are orthonormal in either layout.
    const double c11 = u[0] * u[0] + u[row] * u[row];
    const double c12 = u[0] * u[1] + u[row] * u[row + 1];
    EXPECT_NEAR(c11, 1.0, 1e-15) << job;
    EXPECT_NEAR(c12, 0.0, 1e-15) << job;
    if (job == 30) {
      EXPECT_EQ(u[2], 99.0);
      EXPECT_EQ(u[3], 99.0);
    }
    // For job 30 this is the last element of the second row, in a column that is not computed; for
    // job 20 it lies past the 2 x 2 result.
    EXPECT_EQ(u[7], 99.0) << job;
  }
}

// The sweep limit ends the iteration with info = m, the number of values
// left; those after m are final. A limit of 30 converges the same matrix.
TEST(SvdTest, TheSweepLimitEndsTheIterationWithInfo) {
  const int32_t n = 8, p = 6;
  const Matrix original = random_matrix(n, p, n, 65);
  std::vector<int32_t> infos;
  std::vector<std::vector<double>> values;
  for (int32_t limit : {1, 30}) {
    Matrix x = original, u(n * n), v(p * p);
    std::vector<double> s(p), e(p), work(n);
    const zevo::stats::Addressed xa{x.data(), 1, n}, ua{u.data(), 1, n}, va{v.data(), 1, p};
    infos.push_back(zevo::stats::singular_value_decomposition(xa, n, p, s.data(), e.data(), ua, n,
                                                              true, va, true, work.data(), limit));
    values.push_back(s);
  }
  ASSERT_GT(infos[0], 0);
  EXPECT_EQ(infos[1], 0);
  // info is a count from 1 and j an index from 0, so j = info is the first finished value: info 4
  // would check s[4] and s[5]. The converged run supplies the reference.
  for (int32_t j = infos[0]; j < p; ++j)
    EXPECT_NEAR(values[0][j], values[1][j], 1e-13 * values[1][0]) << j;
}

// ---- Symmetric eigenproblems --------------------------------------------

Matrix random_symmetric(int32_t n, unsigned seed) {
  // The lower triangle is copied over the upper one, so the matrix is symmetric to the last bit
  // and it does not matter which triangle a routine reads.
  Matrix a = random_matrix(n, n, n, seed);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i < j; ++i) at(a, n, i, j) = at(a, n, j, i);
  return a;
}

TEST(EigenTest, RandomSymmetricOfOrderFiftyAgainstDsyev) {
  const int32_t n = 50;
  const Matrix a = random_symmetric(n, 71);
  std::vector<double> d(n), e(n), dx(n), ex(n);
  Matrix z(static_cast<std::size_t>(n) * n), zx(static_cast<std::size_t>(n) * n);
  int32_t ierr = 9, ierrx = 9;
  // DTRED2 must come first: it reduces a to the tridiagonal d and e and leaves the transformation
  // in z, from which DTQLRV goes on to the eigenvectors.
  DTRED2(&n, &n, a.data(), d.data(), e.data(), z.data());
  DTQLRV(&n, &n, d.data(), e.data(), z.data(), &ierr);
  ASSERT_EQ(ierr, 0);
  // ||A Z - Z D||, Z'Z = I.
  Matrix zd = z;
  // Multiplying column j by d(j) forms Z D, so the next residual is A Z - Z D.
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) at(zd, n, i, j) *= d[j - 1];
  const double anorm = frobenius(a, n, n, n);
  EXPECT_LE(product_residual(a, n, z, n, zd, n, n, n, n), 50.0 * n * kEps * anorm);
  EXPECT_LE(orthogonality(z, n, n, n), 50.0 * n * kEps);
  // The order must be descending; the index n - 1 - j used for the LAPACK comparison depends on
  // it.
  for (int32_t j = 1; j < n; ++j) EXPECT_GE(d[j - 1], d[j]);
  // dsyev, reversed.
  Matrix la = a;
  std::vector<double> w(n), lwork(5000);
  int32_t lw = 5000, linfo = 0;
  dsyev_("N", "L", &n, la.data(), &n, w.data(), lwork.data(), &lw, &linfo, 1, 1);
  ASSERT_EQ(linfo, 0);
  for (int32_t j = 0; j < n; ++j) EXPECT_LE(std::fabs(d[j] - w[n - 1 - j]), 10.0 * n * kEps * anorm);
  // The polling pair agrees (no work area: no poll).
  TRED2D(&n, &n, a.data(), dx.data(), ex.data(), zx.data(), nullptr);
  TQLREX(&n, &n, dx.data(), ex.data(), zx.data(), &ierrx, nullptr);
  ASSERT_EQ(ierrx, 0);
  EXPECT_LE(max_relative_difference(d, dx), 1e-13);
  double zdiff = 0.0;
  for (int32_t j = 1; j <= n; ++j) {
    // An eigenvector is determined only up to its sign. If the first components of a pair have
    // opposite signs, the second vector is flipped before the comparison.
    const double sign = at(z, n, 1, j) * at(zx, n, 1, j) < 0 ? -1.0 : 1.0;
    for (int32_t i = 1; i <= n; ++i)
      zdiff = std::max(zdiff, std::fabs(at(z, n, i, j) - sign * at(zx, n, i, j)));
  }
  EXPECT_LE(zdiff, 1e-13);
}

TEST(EigenTest, GeneralizedProblemAgainstDsygv) {
  const int32_t n = 30;
  const Matrix a = random_symmetric(n, 81);
  // B = C'C + n I, positive definite.
  const Matrix c = random_matrix(n, n, n, 82);
  Matrix b(static_cast<std::size_t>(n) * n);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) {
      // C'C has no negative eigenvalues, so adding n to the diagonal keeps the eigenvalues of B at
      // 30 or more and the factorization in REDUC cannot fail on a nearly singular matrix.
      double t = i == j ? n : 0.0;
      for (int32_t k = 1; k <= n; ++k) t += at(c, n, k, i) * at(c, n, k, j);
      at(b, n, i, j) = t;
    }
  Matrix ra = a, rb = b, z(static_cast<std::size_t>(n) * n);
  std::vector<double> dl(n), d(n), e(n);
  int32_t ierr = 9;
  // REDUC turns the problem into a standard symmetric one in ra and keeps the factor of B in rb
  // and dl. These two must stay unchanged until REBAK has used them.
  REDUC(&n, &n, ra.data(), rb.data(), dl.data(), &ierr, nullptr);
  ASSERT_EQ(ierr, 0);
  DTRED2(&n, &n, ra.data(), d.data(), e.data(), z.data());
  DTQLRV(&n, &n, d.data(), e.data(), z.data(), &ierr);
  ASSERT_EQ(ierr, 0);
  // DTQLRV's vectors belong to the reduced matrix; REBAK carries them back to A z = lambda B z.
  // The eigenvalues in d need no such step.
  REBAK(&n, &n, rb.data(), dl.data(), &n, z.data(), nullptr);
  // The strict upper triangles are kept.
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i < j; ++i) {
      EXPECT_EQ(at(ra, n, i, j), at(a, n, i, j));
      EXPECT_EQ(at(rb, n, i, j), at(b, n, i, j));
    }
  Matrix la = a, lb = b;
  std::vector<double> w(n), lwork(5000);
  int32_t itype = 1, lw = 5000, linfo = 0;
  dsygv_(&itype, "N", "U", &n, la.data(), &n, lb.data(), &n, w.data(), lwork.data(), &lw, &linfo,
         1, 1);
  ASSERT_EQ(linfo, 0);
  // w is ascending, so the eigenvalue of largest magnitude is at one of its ends.
  const double scale = std::max(std::fabs(w[0]), std::fabs(w[n - 1]));
  for (int32_t j = 0; j < n; ++j) EXPECT_LE(std::fabs(d[j] - w[n - 1 - j]), 100.0 * n * kEps * scale);
  // ||A z - lambda B z|| small beside ||A|| ||z|| + |lambda| ||B|| ||z||.
  Matrix az(static_cast<std::size_t>(n) * n), lbz(static_cast<std::size_t>(n) * n);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) {
      double ta = 0.0, tb = 0.0;
      for (int32_t k = 1; k <= n; ++k) {
        ta += at(a, n, i, k) * at(z, n, k, j);
        tb += at(b, n, i, k) * at(z, n, k, j);
      }
      at(az, n, i, j) = ta;
      at(lbz, n, i, j) = d[j - 1] * tb;
    }
  // One limit covers the n vectors together: the Frobenius norms take in whole matrices, and scale
  // stands in for the largest |lambda|.
  const double bound = 100.0 * n * kEps *
                       (frobenius(a, n, n, n) + scale * frobenius(b, n, n, n)) * frobenius(z, n, n, n);
  double residual = 0.0;
  for (std::size_t k = 0; k < az.size(); ++k) residual += (az[k] - lbz[k]) * (az[k] - lbz[k]);
  EXPECT_LE(std::sqrt(residual), bound);
}

TEST(EigenTest, TqlrexAcceptsNegligibleValuesAtOnce) {
  // d(2), d(3) and e(2) vanish beside the accepted 1e20; d(1) has no
  // coupling. DTQLRV iterates on the 2 x 2 block; TQLREX leaves it.
  const int32_t n = 3;
  // e[2] = 1 couples the last two rows. One rounding unit of 1e20 is about 2.2e4, far above the
  // values 1 and 2 and their coupling.
  std::vector<double> d = {1e20, 1.0, 2.0}, e = {0.0, 0.0, 1.0};
  Matrix z = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  int32_t ierr = 9;
  TQLREX(&n, &n, d.data(), e.data(), z.data(), &ierr, nullptr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(d, (std::vector<double>{1e20, 2.0, 1.0}));
  // The columns of z are exact unit vectors, so no rotation was applied; the last two were just
  // exchanged along with 1.0 and 2.0 to put the values in descending order.
  EXPECT_EQ(z, (Matrix{1, 0, 0, 0, 0, 1, 0, 1, 0}));
  std::vector<double> d2 = {1e20, 1.0, 2.0}, e2 = {0.0, 0.0, 1.0};
  Matrix z2 = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  DTQLRV(&n, &n, d2.data(), e2.data(), z2.data(), &ierr);
  EXPECT_EQ(ierr, 0);
  // This is the larger eigenvalue of the block (1, 1; 1, 2), 1.5 + 1.118 = 2.618, which shows that
  // DTQLRV did iterate where TQLREX accepted 2.0.
  EXPECT_NEAR(d2[1], 1.5 + std::sqrt(1.25), 1e-14);
}

TEST(EigenTest, NanInputEndsThroughIerrOrInfo) {
  const int32_t n = 4;
  Matrix a = random_symmetric(n, 91);
  // Only the lower element is replaced; its mirror at (2, 3) keeps its number. Ordered comparisons
  // with NaN are false, so the point is that the iteration still returns and reports a positive
  // ierr.
  at(a, n, 3, 2) = NAN;
  std::vector<double> d(n), e(n);
  Matrix z(n * n);
  int32_t ierr = 0;
  DTRED2(&n, &n, a.data(), d.data(), e.data(), z.data());
  DTQLRV(&n, &n, d.data(), e.data(), z.data(), &ierr);
  EXPECT_GT(ierr, 0);
  const int32_t p = 3, job = 11;
  Matrix x = random_matrix(n, p, n, 92);
  // With n = 4 rows, x[5] is element (2, 2).
  x[5] = NAN;
  std::vector<double> s(p), ee(p), work(n), u(n * n), v(p * p);
  int32_t info = 0;
  YSVDC(x.data(), &n, &n, &p, s.data(), ee.data(), u.data(), &n, v.data(), &p, work.data(), &job,
        &info);
  EXPECT_GT(info, 0);
}

}  // namespace
