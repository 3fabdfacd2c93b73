// The factorizations and inverses through the exported C interface, checked
// by identities on random matrices of order 5, 50 and 200 for every D/Y
// pair: residuals in multiples of n * eps * norms, determinants and inertia
// against LAPACK's dsytrf, condition estimates against the exact 1-norm
// condition number. Matrices sit in arrays with a larger leading dimension
// and a guard value in every element a routine must not write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "engine/stats/lapack_test_support.h"
#include "zevo/linear_algebra.h"

namespace {

// Each test draws a plain n by n matrix from a generator with a fixed seed and keeps it unchanged
// as the reference. It copies the matrix into a Stored, on which a routine works in place, then
// expands the result with full_of to measure a residual against the original. Since the calls
// overwrite their input, every new factorization starts from a fresh Stored, and a factor must be
// used or copied before the inverse replaces it. The table at the end runs the routines on empty
// problems in small shared buffers and compares every slot with its preset value.
constexpr double kGuard = 12345.0;
constexpr int32_t kOrders[] = {5, 50, 200};

// A square matrix of order n in a caller's array with leading dimension
// n + 2, every element outside the stored part holding kGuard.
struct Stored {
  int32_t n;
  int32_t ld;
  std::vector<double> values;
  // Indices count from 1, as in Fortran, and columns are contiguous. With n = 5 and ld = 7,
  // element (2, 3) is values[2 * 7 + 1] = values[15]. The cast makes the product 64-bit where
  // std::size_t is.
  double& operator()(int32_t i, int32_t j) {
    return values[(j - 1) * static_cast<std::size_t>(ld) + i - 1];
  }
  double operator()(int32_t i, int32_t j) const {
    return values[(j - 1) * static_cast<std::size_t>(ld) + i - 1];
  }
};

enum class Part { kUpper, kLower, kFull };

// Only compares i with j, so it works for indices from 1, as in store, and from 0, as in the
// triangular test. The diagonal belongs to both triangles.
bool stored(Part part, int32_t i, int32_t j) {
  return part == Part::kFull || (part == Part::kUpper ? i <= j : i >= j);
}

// FULL has leading dimension n while the copy has n + 2, so a routine that confuses order and
// leading dimension reads or writes the wrong elements and shows up in a residual or a guard.
// Elements outside PART are dropped from the copy: a routine that reads the other triangle gets
// guards, not the mirrored values.
Stored store(const std::vector<double>& full, int32_t n, Part part) {
  Stored s{n, n + 2, std::vector<double>(static_cast<std::size_t>(n + 2) * n, kGuard)};
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i)
      if (stored(part, i, j)) s(i, j) = full[(j - 1) * static_cast<std::size_t>(n) + i - 1];
  return s;
}

// Every element outside PART still holds the guard.
bool guards_intact(const Stored& s, Part part) {
  // The row loop runs to ld, not n, to include the two padding rows below each column. With kFull
  // those padding rows are all that is checked. The comparison is exact, which works because the
  // guard is only ever copied, never computed with.
  for (int32_t j = 1; j <= s.n; ++j)
    for (int32_t i = 1; i <= s.ld; ++i)
      if ((i > s.n || !stored(part, i, j)) && s(i, j) != kGuard) return false;
  return true;
}

// The full matrix of a stored triangle: symmetric (mirrored) or triangular.
std::vector<double> full_of(const Stored& s, Part part, bool symmetric) {
  const int32_t n = s.n;
  std::vector<double> full(static_cast<std::size_t>(n) * n, 0.0);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) {
      // An element outside PART either takes its mirror image s(j, i), which lies inside PART, or
      // stays at the 0.0 of the initial fill. Guards therefore never reach the products that the
      // residuals are built from.
      double& target = full[(j - 1) * static_cast<std::size_t>(n) + i - 1];
      if (stored(part, i, j))
        target = s(i, j);
      else if (symmetric)
        target = s(j, i);
    }
  return full;
}

using zevo::stats::norm1;

// Column j of the result is built as the sum of the columns of A scaled by b(l, j), so the inner
// loop runs along contiguous memory. Indices count from 0 here and the leading dimension is n, so
// a Stored has to pass through full_of first.
std::vector<double> product(const std::vector<double>& a, const std::vector<double>& b, int32_t n) {
  std::vector<double> c(static_cast<std::size_t>(n) * n, 0.0);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t l = 0; l < n; ++l) {
      const double blj = b[j * static_cast<std::size_t>(n) + l];
      for (int32_t i = 0; i < n; ++i)
        c[j * static_cast<std::size_t>(n) + i] += a[l * static_cast<std::size_t>(n) + i] * blj;
    }
  return c;
}

// ||A X - I||_1 / (n eps ||A||_1 ||X||_1).
double inverse_ratio(const std::vector<double>& a, const std::vector<double>& x, int32_t n) {
  // Dividing by both norms makes the ratio independent of the scaling of A and takes its
  // conditioning into account, so one bound of 10 serves every order. For n = 5 and both norms
  // equal to 1, a ratio of 10 allows a residual of about 1.1e-14.
  std::vector<double> r = product(a, x, n);
  for (int32_t i = 0; i < n; ++i) r[i * static_cast<std::size_t>(n) + i] -= 1.0;
  return norm1(r, n) / (n * DBL_EPSILON * norm1(a, n) * norm1(x, n));
}

std::vector<double> random_symmetric(std::mt19937_64& generator, int32_t n, bool zero_diagonal) {
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i <= j; ++i) {
      // A zero diagonal element draws nothing from the generator, so the two settings of
      // zero_diagonal consume different amounts of the random sequence. Each value is drawn once
      // and written to both triangles, which makes the matrix exactly symmetric.
      const double v = (i == j && zero_diagonal) ? 0.0 : uniform(generator);
      a[j * static_cast<std::size_t>(n) + i] = v;
      a[i * static_cast<std::size_t>(n) + j] = v;
    }
  return a;
}

// The inertia counts the positive, negative and zero eigenvalues, in that order. The magnitude is
// held as a logarithm so that the value can be built by adding up the blocks of D without overflow
// or underflow.
struct DeterminantAndInertia {
  double log10_magnitude;
  int sign;
  int32_t inertia[3];
};

// The pair stands for det[0] * 10^det[1]. For example (-2.5, 3) is -2500 and gives a magnitude of
// log10(2.5) + 3 = 3.398 with sign -1.
DeterminantAndInertia from_pair(const double* det, const int32_t* inert) {
  return {
      std::log10(std::fabs(det[0])) + det[1], det[0] < 0 ? -1 : 1, {inert[0], inert[1], inert[2]}};
}

// Determinant and inertia from LAPACK's Bunch-Kaufman factor of the upper
// triangle: its 1x1 and 2x2 blocks of D.
DeterminantAndInertia from_lapack(const std::vector<double>& full, int32_t n) {
  // dsytrf overwrites its argument with the factor, hence the copy. The factor multiplying D is a
  // product of permutations and unit triangular matrices that appears on both sides, so D alone
  // has the determinant and, by Sylvester's law, the inertia of the matrix.
  std::vector<double> a = full;
  std::vector<int32_t> ipiv(n);
  int32_t info = 0, lwork = 64 * n;
  std::vector<double> work(lwork);
  dsytrf_("U", &n, a.data(), &n, ipiv.data(), work.data(), &lwork, &info, 1);
  EXPECT_EQ(info, 0);
  DeterminantAndInertia result{0.0, 1, {0, 0, 0}};
  auto at = [&](int32_t i, int32_t j) { return a[(j - 1) * static_cast<std::size_t>(n) + i - 1]; };
  auto count = [&](double d) {
    result.log10_magnitude += std::log10(std::fabs(d));
    if (d < 0) result.sign = -result.sign;
  };
  // For the upper triangle the blocks are read from the last column backwards. A positive pivot
  // entry marks a 1x1 block at k; a negative one marks a 2x2 block over k - 1 and k. Starting from
  // the front would meet a 2x2 block at its first column and misread its position.
  for (int32_t k = n; k >= 1;) {
    if (ipiv[k - 1] > 0) {
      const double d = at(k, k);
      count(d);
      result.inertia[d > 0 ? 0 : d < 0 ? 1 : 2] += 1;
      k -= 1;
    } else {
      const double p = at(k - 1, k - 1), q = at(k, k), s = at(k - 1, k);
      const double block = p * q - s * s;
      count(block);
      // A negative block determinant means one eigenvalue of each sign. Otherwise both share the
      // sign of the trace p + q. With p = q = 0 and s = 0.5 the determinant is -0.25: the sign
      // flips once and one positive and one negative eigenvalue are counted.
      if (block < 0) {
        result.inertia[0] += 1;
        result.inertia[1] += 1;
      } else {
        result.inertia[p + q > 0 ? 0 : 1] += 2;
      }
      k -= 2;
    }
  }
  return result;
}

void expect_same_determinant(const DeterminantAndInertia& ours,
                             const DeterminantAndInertia& lapack) {
  EXPECT_EQ(ours.sign, lapack.sign);
  // A difference of 1e-8 in the logarithm is a relative difference of about 2.3e-8 in the
  // determinant itself. Sign and inertia are integers and have to match exactly.
  EXPECT_NEAR(ours.log10_magnitude, lapack.log10_magnitude, 1e-8);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ours.inertia[i], lapack.inertia[i]) << "inertia " << i;
}

// The exact 1-norm reciprocal condition number, from LAPACK's inverse.
double exact_rcond(const std::vector<double>& full, int32_t n) {
  // The copy becomes the LU factors in dgetrf and then the inverse in dgetri, while FULL stays
  // intact for its own norm. Both triangles of FULL have to be filled, since this route makes no
  // use of symmetry.
  std::vector<double> inverse = full;
  std::vector<int32_t> ipiv(n);
  int32_t info = 0, lwork = 64 * n;
  std::vector<double> work(lwork);
  dgetrf_(&n, &n, inverse.data(), &n, ipiv.data(), &info);
  dgetri_(&n, inverse.data(), &n, ipiv.data(), work.data(), &lwork, &info);
  return 1.0 / (norm1(full, n) * norm1(inverse, n));
}

// The level-1 family a test runs on: D (own loops) or Y (reference BLAS).
enum class Family { kD, kY };
const char* name(Family family) { return family == Family::kD ? "D" : "Y"; }

// The conditional picks one of two functions before the call, so both must have the same
// signature. The same form is used for the other D/Y pairs in the tests.
void factor(Family family, Stored& s, std::vector<int32_t>& kpvt, int32_t& info) {
  (family == Family::kD ? DSIFA : YSIFA)(s.values.data(), &s.ld, &s.n, kpvt.data(), &info);
}

TEST(SymmetricIndefinite, FactorInverseDeterminantAndInertiaOnRandomMatrices) {
  std::mt19937_64 generator(51);
  for (int32_t n : kOrders) {
    // The matrix and LAPACK's answer are computed once per order and shared by both families, so
    // the factors compared after the inner loop come from identical input.
    const std::vector<double> a = random_symmetric(generator, n, true);
    const DeterminantAndInertia lapack = from_lapack(a, n);
    std::vector<double> factors[2];
    for (Family family : {Family::kD, Family::kY}) {
      SCOPED_TRACE(testing::Message() << name(family) << " family, order " << n);
      Stored s = store(a, n, Part::kUpper);
      std::vector<int32_t> kpvt(n);
      int32_t info = -1;
      factor(family, s, kpvt, info);
      // An ASSERT leaves the whole test, later orders included. Going on would hand a factor
      // reported as singular to the inverse below.
      ASSERT_EQ(info, 0);
      EXPECT_TRUE(guards_intact(s, Part::kUpper));
      // The zero diagonal forces 2x2 blocks.
      EXPECT_TRUE(std::any_of(kpvt.begin(), kpvt.end(), [](int32_t p) { return p < 0; }));
      // Taken before the inverse overwrites the factor in s. The whole array is kept, so the
      // comparison after the loop covers the padding and the lower triangle too.
      factors[family == Family::kD ? 0 : 1] = s.values;

      const int32_t job = 111;
      double det[2];
      int32_t inert[3];
      std::vector<double> work(n);
      (family == Family::kD ? DSIDI : YSIDI)(s.values.data(), &s.ld, &s.n, kpvt.data(), det, inert,
                                             work.data(), &job);
      EXPECT_TRUE(guards_intact(s, Part::kUpper));
      // The determinant pair is normalized: the first number has a magnitude in [1, 10) and the
      // power of ten is in the second. A zero determinant would fail here, but info = 0 has
      // already been required.
      EXPECT_GE(std::fabs(det[0]), 1.0);
      EXPECT_LT(std::fabs(det[0]), 10.0);
      expect_same_determinant(from_pair(det, inert), lapack);
      // By now s holds the inverse, in its upper triangle only, as the guard check has just shown.
      // It is therefore mirrored before the product with A.
      EXPECT_LE(inverse_ratio(a, full_of(s, Part::kUpper, true), n), 10.0);
    }
    // The factorization calls only axpy, swap and iamax, on which the two
    // sets agree bit for bit.
    EXPECT_EQ(factors[0], factors[1]) << "order " << n;
  }
}

TEST(SymmetricIndefinite, DriversInvertAndSolveOnRandomMatrices) {
  std::mt19937_64 generator(52);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (int32_t n : kOrders) {
    SCOPED_TRACE(testing::Message() << "order " << n);
    const std::vector<double> a = random_symmetric(generator, n, true);
    const int32_t job = 111;
    double det[2];
    int32_t inert[3];
    std::vector<int32_t> kpvt(n);
    std::vector<double> work(n);

    Stored guarded = store(a, n, Part::kUpper);
    int32_t status = -1;
    const double tol = 1e-12;
    // Unlike the separate inverse routine, this driver fills both triangles of the result. That is
    // why the guard check below uses kFull and looks only at the padding rows.
    LSINVT(guarded.values.data(), &guarded.ld, &n, &job, &tol, &status, det, inert, kpvt.data(),
           work.data());
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(guards_intact(guarded, Part::kFull));
    const std::vector<double> lsinvt = full_of(guarded, Part::kFull, false);
    // The two matrices are compared exactly, not within a tolerance: the lower triangle has to
    // equal the mirrored upper one element for element.
    EXPECT_EQ(lsinvt, full_of(guarded, Part::kUpper, true)) << "both triangles";
    EXPECT_LE(inverse_ratio(a, lsinvt, n), 10.0);

    // A fresh copy, because the previous driver has replaced its matrix by the inverse. The arrays
    // kpvt, work, det and inert are reused, since every call fills them anew.
    Stored counted = store(a, n, Part::kUpper);
    int32_t info = -1;
    YSIINV(counted.values.data(), &counted.ld, &n, &job, &info, det, inert, kpvt.data(),
           work.data());
    EXPECT_EQ(info, 0);
    EXPECT_TRUE(guards_intact(counted, Part::kFull));
    EXPECT_LE(inverse_ratio(a, full_of(counted, Part::kFull, false), n), 10.0);

    // Solves: LSISLV on the D set, YSIFA and YSISL on the Y set.
    std::vector<double> b(n);
    for (double& v : b) v = uniform(generator);
    for (Family family : {Family::kD, Family::kY}) {
      SCOPED_TRACE(name(family));
      Stored s = store(a, n, Part::kUpper);
      // The solution replaces the right-hand side in x, so b is kept unchanged for the residual.
      // Both families solve for the same b.
      std::vector<double> x = b;
      info = -1;
      if (family == Family::kD) {
        LSISLV(s.values.data(), &s.ld, &n, x.data(), kpvt.data(), nullptr, &info);
      } else {
        YSIFA(s.values.data(), &s.ld, &n, kpvt.data(), &info);
        YSISL(s.values.data(), &s.ld, &n, kpvt.data(), x.data());
      }
      ASSERT_EQ(info, 0);
      double residual = 0.0, x_norm = 0.0;
      for (int32_t i = 0; i < n; ++i) {
        // Starting from -b[i] makes r the i-th element of A x - b, computed with the original
        // matrix. The sums of magnitudes are 1-norms, which match the norm of A in the ratio.
        double r = -b[i];
        for (int32_t j = 0; j < n; ++j) r += a[j * static_cast<std::size_t>(n) + i] * x[j];
        residual += std::fabs(r);
        x_norm += std::fabs(x[i]);
      }
      EXPECT_LE(residual / (n * DBL_EPSILON * norm1(a, n) * x_norm), 10.0);
    }
  }
}

TEST(SymmetricIndefinite, ConditionEstimateBoundsTheExactValue) {
  std::mt19937_64 generator(53);
  for (int32_t n : kOrders) {
    for (bool zero_diagonal : {true, false}) {
      const std::vector<double> a = random_symmetric(generator, n, zero_diagonal);
      const double exact = exact_rcond(a, n);
      for (Family family : {Family::kD, Family::kY}) {
        SCOPED_TRACE(testing::Message() << name(family) << " order " << n);
        Stored s = store(a, n, Part::kUpper);
        std::vector<int32_t> kpvt(n);
        std::vector<double> z(n);
        // A negative start value makes the lower bound below fail if the routine never writes its
        // estimate.
        double rcond = -1;
        (family == Family::kD ? DSICO : YSICO)(s.values.data(), &s.ld, &n, kpvt.data(), &rcond,
                                               z.data());
        EXPECT_TRUE(guards_intact(s, Part::kUpper));
        // The estimator can only underestimate the norm of the inverse, so its reciprocal
        // condition number should not fall below the exact one, apart from rounding. For an exact
        // value of 0.01, estimates from 0.01 to 0.1 pass.
        EXPECT_GE(rcond / exact, 1.0 - 1e-10);
        EXPECT_LE(rcond / exact, 10.0);
      }
    }
  }
}

TEST(SymmetricIndefinite, NotANumberNeverHangsNorTraps) {
  // A NaN determinant used to rescale by ten for ever; it now stays NaN.
  const double nan = std::nan("");
  const int32_t n = 2, job = 111;
  // By columns, this is an upper triangle with NaN at (1, 1), 1 at (1, 2) and 2 at (2, 2); the 0
  // is the lower element. Order and leading dimension are both 2, so there is no padding here.
  double a[4] = {nan, 0.0, 1.0, 2.0}, det[2], work[2];
  int32_t inert[3], kpvt[2], status = -1;
  const double tol = 0.0;
  LSINVT(a, &n, &n, &job, &tol, &status, det, inert, kpvt, work);
  EXPECT_EQ(status, 0);  // the NaN estimate is not <= tol
  EXPECT_TRUE(std::isnan(det[0]));
  EXPECT_TRUE(std::isnan(a[0]));
}

TEST(PositiveDefinite, CholeskyFactorAndInverseOnRandomMatrices) {
  std::mt19937_64 generator(54);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (int32_t n : kOrders) {
    SCOPED_TRACE(testing::Message() << "order " << n);
    std::vector<double> m(static_cast<std::size_t>(n) * n);
    for (double& v : m) v = uniform(generator);
    // A = M'M / n + I.
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int32_t l = 0; l < n; ++l)
          sum += m[i * static_cast<std::size_t>(n) + l] * m[j * static_cast<std::size_t>(n) + l];
        // M'M is positive semidefinite, so adding the identity keeps every eigenvalue at 1 or
        // above, up to rounding. The factorization therefore cannot meet a non-positive pivot, and
        // info must be 0.
        a[j * static_cast<std::size_t>(n) + i] = sum / n + (i == j ? 1.0 : 0.0);
      }
    Stored s = store(a, n, Part::kUpper);
    int32_t info = -1;
    YPOFA(s.values.data(), &s.ld, &n, &info);
    ASSERT_EQ(info, 0);
    EXPECT_TRUE(guards_intact(s, Part::kUpper));
    // Expanded as a triangle, not mirrored, so the part below the diagonal is zero. The product of
    // the transpose with R must then give back A.
    const std::vector<double> r = full_of(s, Part::kUpper, false);
    std::vector<double> rt(r.size());
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i)
        rt[j * static_cast<std::size_t>(n) + i] = r[i * static_cast<std::size_t>(n) + j];
    std::vector<double> difference = product(rt, r, n);
    for (std::size_t i = 0; i < difference.size(); ++i) difference[i] -= a[i];
    EXPECT_LE(norm1(difference, n) / (n * DBL_EPSILON * norm1(a, n)), 10.0);

    std::vector<double> lapack = a;
    dpotrf_("U", &n, lapack.data(), &n, &info, 1);
    double log10_det = 0.0;
    // The determinant of A is the square of the product of the diagonal of the factor, hence the
    // 2. Squaring also removes the sign, so no absolute value is needed in the comparison below.
    for (int32_t i = 0; i < n; ++i)
      log10_det += 2 * std::log10(lapack[i * static_cast<std::size_t>(n) + i]);

    const int32_t job = 11;
    double det[2];
    // Needs the factor from YPOFA still in s, and replaces it with the upper triangle of the
    // inverse of A, not of the factor. The result is mirrored below for that reason.
    YPODI(s.values.data(), &s.ld, &n, det, &job);
    EXPECT_TRUE(guards_intact(s, Part::kUpper));
    EXPECT_NEAR(std::log10(det[0]) + det[1], log10_det, 1e-8);
    EXPECT_LE(inverse_ratio(a, full_of(s, Part::kUpper, true), n), 10.0);
  }
}

TEST(Triangular, InversesOfRandomTrianglesAgreeAcrossFamilies) {
  std::mt19937_64 generator(55);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (int32_t n : kOrders) {
    for (Part part : {Part::kUpper, Part::kLower}) {
      std::vector<double> t(static_cast<std::size_t>(n) * n, 0.0);
      double log10_det = 0.0;
      for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
          if (!stored(part, i, j)) continue;
          double& v = t[j * static_cast<std::size_t>(n) + i];
          v = uniform(generator);
          if (i == j) {
            // Moves the diagonal away from zero while keeping its sign: -0.3 becomes -1.3. No
            // diagonal element is smaller than 1 in magnitude, so the inverse exists and info must
            // be 0.
            v = std::copysign(1.0 + std::fabs(v), v);
            log10_det += std::log10(std::fabs(v));
          }
        }
      // The last digit selects the triangle, 1 for upper and 0 for lower. It has to agree with
      // PART, or the routine would work on the guards.
      const int32_t job = part == Part::kUpper ? 111 : 110;
      std::vector<double> inverses[2];
      for (Family family : {Family::kD, Family::kY}) {
        SCOPED_TRACE(testing::Message() << name(family) << " order " << n
                                        << (part == Part::kUpper ? " upper" : " lower"));
        Stored s = store(t, n, part);
        double det[2];
        int32_t info = -1;
        (family == Family::kD ? DTRDI : YTRDG)(s.values.data(), &s.ld, &n, det, &job, &info);
        EXPECT_EQ(info, 0);
        EXPECT_TRUE(guards_intact(s, part));
        // Only the magnitude is compared; log10_det was summed from absolute values and holds no
        // sign.
        EXPECT_NEAR(std::log10(std::fabs(det[0])) + det[1], log10_det, 1e-8);
        inverses[family == Family::kD ? 0 : 1] = full_of(s, part, false);
        EXPECT_LE(inverse_ratio(t, inverses[family == Family::kD ? 0 : 1], n), 10.0);
      }
      // Without zero diagonal elements the generalized inverse is the plain
      // one, and both run on scal and axpy, where the sets agree.
      EXPECT_EQ(inverses[0], inverses[1]) << "order " << n;
    }
  }
}

TEST(Triangular, DeterminantOfAnInfiniteDiagonalEnds) {
  // Job 100 asks for the determinant without the inverse, so info is not written and keeps the 7
  // it is preset to below.
  const int32_t n = 2, job = 100;
  double t[4] = {INFINITY, 0.0, 1.0, 2.0}, det[2] = {0, 0};
  int32_t info = 7;
  DTRDI(t, &n, &n, det, &job, &info);
  // Dividing infinity by ten leaves infinity, so a scaling loop that waits for a value below 10
  // would not end. Returning at all is part of what is tested.
  EXPECT_TRUE(std::isinf(det[0]));
  EXPECT_EQ(info, 7);
  YPODI(t, &n, &n, det, &job);
  EXPECT_TRUE(std::isinf(det[0]));
}

}  // namespace

namespace {

// Empty problems: an order or count of 0 or below writes nothing but what
// each routine's contract names (an info of 0, a determinant pair of (1, 0)
// and an inertia of (0, 0, 0) when asked).
struct EmptyCall {
  // The calls share one layout: ints holds pivots from 0, inertia from 4 and the info or status at
  // 8, while a holds the matrix from 0 and a second vector, workspace or result from 4. The det
  // slot also receives the condition estimate of DSICO and YSICO.
  const char* routine;
  // A plain function pointer, so the lambdas in the table may not capture anything.
  void (*call)(int32_t n, double* a, int32_t* ints, double* det);
  bool writes_info_zero;
  bool writes_unit_determinant;
  // Comes last and has a default, so that only the entry that asks for inertia needs to name it.
  bool writes_zero_inertia = false;
};

const EmptyCall kEmptyCalls[] = {
    {"DSIFA",
     [](int32_t n, double* a, int32_t* ints, double*) { DSIFA(a, &n, &n, ints, ints + 8); }, true,
     false},
    {"YSIFA",
     [](int32_t n, double* a, int32_t* ints, double*) { YSIFA(a, &n, &n, ints, ints + 8); }, true,
     false},
    {"DSICO",
     [](int32_t n, double* a, int32_t* ints, double* det) { DSICO(a, &n, &n, ints, det, a + 4); },
     false, false},
    {"YSICO",
     [](int32_t n, double* a, int32_t* ints, double* det) { YSICO(a, &n, &n, ints, det, a + 4); },
     false, false},
    {"YSISL", [](int32_t n, double* a, int32_t* ints, double*) { YSISL(a, &n, &n, ints, a + 4); },
     false, false},
    {"DSIDI",
     [](int32_t n, double* a, int32_t* ints, double* det) {
       const int32_t job = 111;
       DSIDI(a, &n, &n, ints, det, ints + 4, a + 4, &job);
     },
     false, true, true},
    {"YSIDI",
     [](int32_t n, double* a, int32_t* ints, double* det) {
       // Without the hundreds digit no inertia is asked for, so the inertia slots must keep their
       // preset values, in contrast to the DSIDI entry.
       const int32_t job = 11;
       YSIDI(a, &n, &n, ints, det, ints + 4, a + 4, &job);
     },
     false, true},
    {"LSINVT",
     [](int32_t n, double* a, int32_t* ints, double* det) {
       const int32_t job = 111;
       const double tol = 1.0;
       LSINVT(a, &n, &n, &job, &tol, ints + 8, det, ints + 4, ints, a + 4);
     },
     false, false},
    {"YSIINV",
     [](int32_t n, double* a, int32_t* ints, double* det) {
       const int32_t job = 111;
       YSIINV(a, &n, &n, &job, ints + 8, det, ints + 4, ints, a + 4);
     },
     false, false},
    {"LSISLV",
     [](int32_t n, double* a, int32_t* ints, double*) {
       LSISLV(a, &n, &n, a + 4, ints, nullptr, ints + 8);
     },
     false, false},
    {"YSIFLT", [](int32_t n, double* a, int32_t*, double*) { YSIFLT(a, &n, &n); }, false, false},
    {"YPOFA", [](int32_t n, double* a, int32_t* ints, double*) { YPOFA(a, &n, &n, ints + 8); },
     true, false},
    {"YPODI",
     [](int32_t n, double* a, int32_t*, double* det) {
       const int32_t job = 11;
       YPODI(a, &n, &n, det, &job);
     },
     false, true},
    {"DTRDI",
     [](int32_t n, double* a, int32_t* ints, double* det) {
       const int32_t job = 111;
       DTRDI(a, &n, &n, det, &job, ints + 8);
     },
     true, true},
    {"YTRDG",
     [](int32_t n, double* a, int32_t* ints, double* det) {
       const int32_t job = 110;
       YTRDG(a, &n, &n, det, &job, ints + 8);
     },
     true, true},
    {"YMULT1",
     [](int32_t n, double* a, int32_t*, double*) {
       // Only one dimension is empty and the others are 2, so a product routine has to test this
       // one as well. A result written in spite of it would land in a[4] to a[7] and break the
       // guards.
       const int32_t two = 2;
       YMULT1(a, &two, &two, &two, a, &two, &n, a + 4, &two);
     },
     false, false},
    {"YMULT2",
     [](int32_t n, double* a, int32_t*, double*) {
       const int32_t two = 2;
       YMULT2(a, &two, &n, &two, a, &two, &two, a + 4, &two);
     },
     false, false},
    {"YMMUL",
     [](int32_t n, double* a, int32_t*, double*) {
       const int32_t two = 2;
       YMMUL(a, &two, &two, &n, a, &two, &two, a + 4, &two);
     },
     false, false},
    {"YMTRAN",
     [](int32_t n, double* a, int32_t*, double*) {
       const int32_t two = 2;
       YMTRAN(a, a + 4, &two, &n);
     },
     false, false},
    {"LMATBA",
     [](int32_t n, double* a, int32_t*, double*) {
       const int32_t two = 2;
       LMATBA(&two, a, &two, &n, &two, a, &two, a + 4);
     },
     false, false},
};

TEST(EmptyProblems, WriteNothingButTheirContract) {
  for (const EmptyCall& c : kEmptyCalls) {
    for (int32_t n : {0, -1}) {
      SCOPED_TRACE(testing::Message() << c.routine << " with n = " << n);
      // Filled anew for each call, so one routine's writes cannot be blamed on the next. With the
      // order also passed as leading dimension in the factorization entries, a routine has to
      // return before it uses either to address the array.
      std::vector<double> a(8, kGuard);
      std::vector<int32_t> ints(9, 777);
      double det[2] = {kGuard, kGuard};
      c.call(n, a.data(), ints.data(), det);
      EXPECT_EQ(a, std::vector<double>(8, kGuard));
      for (int i = 0; i < 8; ++i) {
        // Slots 4 to 6 are the inertia and become 0 only when asked for; slots 0 to 3 and slot 7
        // must keep 777 for every routine.
        const bool inertia = c.writes_zero_inertia && i >= 4 && i < 7;
        EXPECT_EQ(ints[i], inertia ? 0 : 777) << "integer " << i;
      }
      EXPECT_EQ(ints[8], c.writes_info_zero ? 0 : 777) << "info";
      if (c.writes_unit_determinant) {
        EXPECT_EQ(det[0], 1.0);
        EXPECT_EQ(det[1], 0.0);
      } else {
        EXPECT_EQ(det[0], kGuard);
      }
    }
  }
}

}  // namespace
