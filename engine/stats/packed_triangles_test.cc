// The packed-triangle routines, the sweep, the full-storage solves and the
// row updates through the exported C interface, on random matrices against
// LAPACK's packed Cholesky routines and the packed level-2 BLAS: residuals
// and differences in multiples of n * eps (times the condition number where
// an inverse enters). The assertions of the packed sweep are checked with
// ERROR hooked; their listing and the interrupt polls in whole sessions
// (sweep_session_test.cc).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/kernel/error_report.h"
#include "engine/stats/lapack_test_support.h"
#include "engine/stats/packed_lapack_test_support.h"
#include "zevo/linear_algebra.h"

namespace {

using Vector = std::vector<double>;

// The cast comes before the multiplication, so the product is formed in 64 bits where std::size_t
// has them. Order 50 gives 50 * 51 / 2 = 1275 elements.
std::size_t packed_size(int32_t n) { return static_cast<std::size_t>(n) * (n + 1) / 2; }
// Callers must keep i <= j, because a swapped pair lands on another element without notice. at(3,
// 6) is 15 + 2 = 17, but at(3, 2) is 1 + 2 = 3, which is the place of (1, 3).
std::size_t at(int32_t i, int32_t j) {  // (i, j), i <= j, from 0
  return static_cast<std::size_t>(j) * (j - 1) / 2 + static_cast<std::size_t>(i - 1);
}

// A random symmetric positive definite matrix, packed: X'X / rows plus a
// small ridge, so its condition grows with the order but stays moderate.
Vector positive_definite(int32_t n, uint64_t seed) {
  // The seed alone fixes the matrix, so a failure repeats with the same numbers.
  std::mt19937_64 generator(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  const int32_t rows = 2 * n;
  std::vector<Vector> x(rows, Vector(n));
  for (auto& row : x)
    for (double& v : row) v = uniform(generator);
  Vector a(packed_size(n));
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= j; ++i) {
      // The ridge is added before the division, so the diagonal rises by 0.1 / rows: 0.01 for n =
      // 5 and 0.001 for n = 50.
      double sum = i == j ? 0.1 : 0.0;
      for (const auto& row : x) sum += row[i - 1] * row[j - 1];
      a[at(i, j)] = sum / rows;
    }
  return a;
}

// The full symmetric matrix of a packed triangle, column-major.
Vector full_of(const Vector& a, int32_t n) {
  Vector f(static_cast<std::size_t>(n) * n);
  // Walking i <= j reads each stored element once and writes it to both mirror places. On the
  // diagonal both places are the same one.
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= j; ++i)
      f[(j - 1) * static_cast<std::size_t>(n) + i - 1] = f[(i - 1) * static_cast<std::size_t>(n) + j - 1] =
          a[at(i, j)];
  return f;
}

// Serves as the scale of the tolerances below. An empty vector gives 0.
double max_abs(const Vector& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

// The length of x rules the walk, so y must have at least as many elements.
double max_difference(const Vector& x, const Vector& y) {
  double m = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) m = std::max(m, std::fabs(x[i] - y[i]));
  return m;
}

// The diagonal of the packed triangle A of order n.
Vector diagonal_of(const Vector& a, int32_t n) {
  Vector d(n);
  for (int32_t i = 1; i <= n; ++i) d[i - 1] = a[at(i, i)];
  return d;
}

// dpptrf + dpptri: the packed inverse LAPACK computes.
Vector lapack_inverse(Vector a, int32_t n) {
  // The matrix is taken by value and both calls work in place on that copy: dpptri needs the
  // factor that dpptrf leaves. The checks are EXPECT because gtest's ASSERT macros cannot be used
  // in a function that returns a value. The trailing 1 of each call is the hidden length of the
  // character argument.
  int32_t info = 0;
  dpptrf_("U", &n, a.data(), &info, 1);
  EXPECT_EQ(info, 0);
  dpptri_("U", &n, a.data(), &info, 1);
  EXPECT_EQ(info, 0);
  return a;
}

// A column sum needs the elements on both sides of the diagonal, so the triangle is mirrored to
// full storage first. The tests multiply the norms of a matrix and of its inverse to get the
// condition number.
double norm1_packed(const Vector& a, int32_t n) { return zevo::stats::norm1(full_of(a, n), n); }

std::vector<int32_t> empty_set(int32_t n) {
  // One word for the size plus n / 32 rounded up for the bits: n = 32 takes 2 words in all, n = 33
  // takes 3.
  std::vector<int32_t> set(1 + static_cast<std::size_t>(n + 31) / 32, 0);
  set[0] = n;
  return set;
}

// Unlike is_member this has no range check, so k must lie in 1..size. The cast to unsigned keeps
// the shift free of sign bits when member 32 of a word is set.
bool member(const std::vector<int32_t>& set, int32_t k) {
  return (static_cast<uint32_t>(set[1 + (k - 1) / 32]) >> ((k - 1) % 32) & 1u) != 0;
}

// LTRSWP works as a toggle here: the set records which pivots are swept, the first round enters
// each of them and the second takes each out again. The triangle and its set therefore have to
// travel together through both rounds.
TEST(PackedSweep, SweepingEveryPivotGivesTheInverseAndSweepingAgainTheMatrix) {
  for (int32_t n : {5, 50}) {
    const Vector a = positive_definite(n, 17 + n);
    const Vector inverse = lapack_inverse(a, n);
    const double cond = norm1_packed(a, n) * norm1_packed(inverse, n);
    Vector s = a;
    std::vector<int32_t> set = empty_set(n);
    for (int32_t k = 1; k <= n; ++k) LTRSWP(&n, s.data(), &k, set.data());
    for (int32_t k = 1; k <= n; ++k) EXPECT_TRUE(member(set, k)) << k;
    // With every pivot swept all signs agree: the triangle is the inverse.
    EXPECT_LE(max_difference(s, inverse), 20.0 * n * DBL_EPSILON * cond * max_abs(inverse))
        << "n = " << n << ", cond " << cond;
    // The same calls in the same order now undo the sweeps, since the set left by the first round
    // holds every pivot.
    for (int32_t k = 1; k <= n; ++k) LTRSWP(&n, s.data(), &k, set.data());
    for (int32_t k = 1; k <= n; ++k) EXPECT_FALSE(member(set, k)) << k;
    EXPECT_LE(max_difference(s, a), 20.0 * n * DBL_EPSILON * cond * max_abs(a)) << "n = " << n;
  }
}

TEST(PackedSweep, AgreesWithTheFullStorageSweepOnTheRepresentedMatrix) {
  // Sweep a few pivots both ways; the packed triangle holds M(j, i) at
  // (i, j), and the mirror is the stored element times s(i) s(j).
  const int32_t n = 7;
  const Vector a = positive_definite(n, 5);
  Vector packed = a;
  Vector full = full_of(a, n);
  std::vector<int32_t> set = empty_set(n);
  // Pivot 3 comes twice, so its second sweep undoes the first with two others in between. At the
  // end pivots 1 and 6 are swept.
  for (int32_t k : {3, 6, 1, 3}) {
    LTRSWP(&n, packed.data(), &k, set.data());
    // Starts at -1 so that the 0 asserted below must have been written by the call.
    int32_t ier = -1;
    LSWEEP(&n, full.data(), &n, &n, &k, &ier);
    ASSERT_EQ(ier, 0);
  }
  // A swept pivot carries the sign -1. With 1 and 6 swept, the mirror of (1, 6) equals the stored
  // element, while the mirror of (1, 3) is its negative.
  auto sign = [&](int32_t t) { return member(set, t) ? -1.0 : 1.0; };
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= j; ++i) {
      const double stored = packed[at(i, j)];
      const double lower = full[(i - 1) * static_cast<std::size_t>(n) + j - 1];  // M(j, i)
      const double upper = full[(j - 1) * static_cast<std::size_t>(n) + i - 1];  // M(i, j)
      // The tolerance is relative for elements above 1 in size and absolute below, so an element
      // near zero is not held to an error it cannot meet.
      const double scale = 64 * DBL_EPSILON * std::max(1.0, std::fabs(stored));
      EXPECT_NEAR(stored, lower, scale) << i << "," << j;
      EXPECT_NEAR(sign(i) * sign(j) * stored, upper, scale) << i << "," << j;
    }
}

TEST(PackedSweep, BadIndicesEndTheJobByAssertionWithNothingChanged) {
  const int32_t n = 2;
  struct Case {
    int32_t k;
    bool swept_zero_pivot;
    const char* what;
  };
  const Case cases[] = {
      {0, false, "k = 0"},
      {3, false, "k = n + 1"},
      {1, true, "a swept zero pivot"},
  };
  for (const Case& c : cases) {
    // Packed order is (1, 1), (1, 2), (2, 2), so only the pivot of k = 1 differs between the
    // cases.
    Vector a = {c.swept_zero_pivot ? 0.0 : 4.0, 2.0, 3.0};
    const Vector before = a;
    std::vector<int32_t> set = empty_set(n);
    // Bit 0 of the first data word is member 1. This enters pivot 1 as swept although its diagonal
    // element is 0.
    if (c.swept_zero_pivot) set[1] = 1;
    const std::vector<int32_t> set_before = set;
    // A capture for each case, so that the one error counted below belongs to this call alone.
    zevo::kernel::ErrorCapture capture;
    LTRSWP(&n, a.data(), &c.k, set.data());
    ASSERT_EQ(capture.errors.size(), 1u) << c.what;
    EXPECT_EQ(capture.errors[0], (zevo::kernel::ReportedError{91, 1, 5})) << c.what;
    // The comparison is by bytes: even a zero that changed its sign would count as a change.
    EXPECT_EQ(std::memcmp(a.data(), before.data(), sizeof(double) * a.size()), 0) << c.what;
    EXPECT_EQ(set, set_before) << c.what;
  }
  // LTRTOL: k = 0, k beyond the set, and a swept k.
  const Vector a = {0.25, -0.5, 2};
  const Vector d = {4, 3};
  std::vector<int32_t> set = empty_set(n);
  // Pivot 1 is entered as swept, which makes k = 1 the third bad index; 0 and 3 fall outside the
  // set of size 2.
  set[1] = 1;
  for (int32_t k : {0, 3, 1}) {
    zevo::kernel::ErrorCapture capture;
    EXPECT_EQ(LTRTOL(a.data(), d.data(), set.data(), &k), 0.0);
    ASSERT_EQ(capture.errors.size(), 1u) << k;
    EXPECT_EQ(capture.errors[0].number, 91) << k;
  }
}

// DSSWP is given its direction as a number, +1 forward and -1 backward, and works on the lower
// triangle only. The forward result is minus the inverse, the opposite sign of what LTRSWP leaves
// after all pivots.
TEST(SymmetricSweep, ForwardOverEveryPivotGivesMinusTheInverseAndBackwardRestores) {
  const int32_t n = 20;
  const Vector a = positive_definite(n, 3);
  const Vector inverse = lapack_inverse(a, n);
  const double cond = norm1_packed(a, n) * norm1_packed(inverse, n);
  // The lower triangle in full storage; the upper holds a marker.
  constexpr double kMarker = 12345.0;
  Vector f(static_cast<std::size_t>(n) * n, kMarker);
  // The lower element (i, j) is read from the packed upper triangle as (j, i), which symmetry
  // allows and which keeps the smaller index first for at().
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = j; i <= n; ++i) f[(j - 1) * static_cast<std::size_t>(n) + i - 1] = a[at(j, i)];
  const Vector original = f;
  std::vector<int32_t> work(16, 0);
  const float forward = 1.0f, backward = -1.0f;
  for (int32_t k = 1; k <= n; ++k) DSSWP(f.data(), &n, &k, &forward, work.data());
  double worst = 0.0;
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) {
      const double v = f[(j - 1) * static_cast<std::size_t>(n) + i - 1];
      if (i < j) {
        EXPECT_EQ(v, kMarker) << "the upper triangle was written at " << i << "," << j;
      } else {
        // The swept triangle is minus the inverse, so the sum of the two is the error.
        worst = std::max(worst, std::fabs(v + inverse[at(j, i)]));
      }
    }
  EXPECT_LE(worst, 20.0 * n * DBL_EPSILON * cond * max_abs(inverse));
  // The pivots are undone last first, the reverse of the forward pass.
  for (int32_t k = n; k >= 1; --k) DSSWP(f.data(), &n, &k, &backward, work.data());
  // The bound scales with max_abs(a) and not with that of the original array, whose markers of
  // 12345 would make it far too wide. The marker places are compared as well, so they must have
  // survived both passes.
  EXPECT_LE(max_difference(f, original), 20.0 * n * DBL_EPSILON * cond * max_abs(a));
}

TEST(PackedCholesky, FactorAgreesWithDpptrf) {
  for (int32_t n : {1, 5, 50}) {
    const Vector a = positive_definite(n, 11 + n);
    Vector reference = a;
    int32_t info = -1;
    dpptrf_("U", &n, reference.data(), &info, 1);
    ASSERT_EQ(info, 0);
    // LTRCHD takes the reference diagonal as an argument of its own, whereas LTRCHL below is given
    // only the matrix. With d copied from the diagonal of a the two must agree to the last bit.
    const Vector d = diagonal_of(a, n);
    const double tol = 1e-8;
    Vector r = a;
    // A starting value of -1 shows that the 0 was written by the call.
    int32_t ndef = -1;
    LTRCHD(&n, r.data(), d.data(), &tol, &ndef);
    EXPECT_EQ(ndef, 0);
    EXPECT_LE(max_difference(r, reference), 8.0 * n * DBL_EPSILON * max_abs(reference)) << n;
    Vector own = a;
    LTRCHL(&n, own.data(), &tol, &ndef);
    EXPECT_EQ(ndef, 0);
    EXPECT_EQ(std::memcmp(own.data(), r.data(), sizeof(double) * r.size()), 0)
        << "the same references give the same factor";
  }
}

// Column 3 is column 1 minus twice column 2, and column 6 is half of column 4 plus column 5. Each
// depends only on columns before it, so the elimination meets the zero pivots exactly at 3 and 6.
TEST(PackedCholesky, DropsDependentPivotsWhereDpptrfStops) {
  // Columns 3 and 6 repeat earlier combinations: rank 6 of order 8.
  const int32_t n = 8, rows = 20;
  std::mt19937_64 generator(99);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<Vector> x(rows, Vector(n));
  for (auto& row : x) {
    for (double& v : row) v = uniform(generator);
    row[2] = row[0] - 2 * row[1];
    row[5] = 0.5 * row[3] + row[4];
  }
  Vector a(packed_size(n));
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= j; ++i) {
      // No ridge is added here, unlike in positive_definite: it would lift the matrix to full rank
      // and leave no pivot to drop.
      double sum = 0.0;
      for (const auto& row : x) sum += row[i - 1] * row[j - 1];
      a[at(i, j)] = sum;
    }
  Vector reference = a;
  int32_t info = 0;
  dpptrf_("U", &n, reference.data(), &info, 1);
  EXPECT_GT(info, 0) << "dpptrf goes past a dependent pivot";
  const Vector d = diagonal_of(a, n);
  // Rounding leaves the dependent pivots at a tiny value rather than at zero. The tolerance has to
  // lie above that residue and below the pivots of the independent columns for ndef to be 2.
  const double tol = 1e-10;
  Vector r = a;
  int32_t ndef = -1;
  LTRCHD(&n, r.data(), d.data(), &tol, &ndef);
  EXPECT_EQ(ndef, 2);
  EXPECT_EQ(r[at(3, 3)], 0.0);
  EXPECT_EQ(r[at(6, 6)], 0.0);
  for (int32_t j = 4; j <= n; ++j) EXPECT_EQ(r[at(3, j)], 0.0) << "row 3 is zero";
  // R'R reproduces A: the factor went on past the dropped pivots.
  double worst = 0.0;
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= j; ++i) {
      double sum = 0.0;
      // R is upper triangular, so the product at (i, j) with i <= j has terms only for k up to i.
      for (int32_t k = 1; k <= i; ++k) sum += r[at(k, i)] * r[at(k, j)];
      worst = std::max(worst, std::fabs(sum - a[at(i, j)]));
    }
  EXPECT_LE(worst, 1e-10 * max_abs(a));
}

TEST(PackedCholesky, FactorInverseAndProductSolveLikeLapack) {
  for (int32_t n : {3, 50}) {
    const Vector a = positive_definite(n, 23 + n);
    std::mt19937_64 generator(n);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    Vector x(n);
    for (double& v : x) v = uniform(generator);
    // LAPACK: dpptrf + dpptri, then dspmv.
    const Vector inverse = lapack_inverse(a, n);
    const double cond = norm1_packed(a, n) * norm1_packed(inverse, n);
    Vector expected(n, 0.0);
    const double one = 1.0, zero = 0.0;
    const int32_t inc = 1;
    dspmv_("U", &n, &one, inverse.data(), x.data(), &inc, &zero, expected.data(), &inc, 1);
    // The engine: LTRCHD + LTRDGI + LTRTLV.
    Vector r = a;
    const Vector d = diagonal_of(a, n);
    const double tol = 1e-8;
    int32_t ndef = -1, info = -1;
    // The three calls depend on their order. LTRCHD puts the factor R in r, LTRDGI overwrites it
    // with its inverse T, and LTRTLV forms T T'x, which is inverse(A) x because A = R'R.
    LTRCHD(&n, r.data(), d.data(), &tol, &ndef);
    ASSERT_EQ(ndef, 0);
    Vector det = {0, 0};
    const int32_t job = 11;
    LTRDGI(&n, r.data(), det.data(), &job, &info);
    EXPECT_EQ(info, 0);
    Vector y(n, 0.0);
    LTRTLV(&n, r.data(), x.data(), y.data());
    EXPECT_LE(max_difference(y, expected), 20.0 * n * DBL_EPSILON * cond * max_abs(expected)) << n;
    // The determinant pair is the square root of det(A) = product of
    // dpptrf's pivots squared.
    Vector f = a;
    dpptrf_("U", &n, f.data(), &info, 1);
    double log10_det = 0.0;
    for (int32_t i = 1; i <= n; ++i) log10_det += std::log10(f[at(i, i)]);
    // The pair stands for det[0] * 10^det[1], so {2.5, 3} would mean 2500. Comparing logarithms
    // keeps the product of 50 pivots from leaving the range of a double.
    EXPECT_NEAR(std::log10(det[0]) + det[1], log10_det, 1e-12 * n);
    // LTRSV against dspmv on A itself, LTRVSV against x'(Ax).
    Vector ax(n), reference_ax(n, 0.0);
    LTRSV(&n, a.data(), x.data(), ax.data());
    dspmv_("U", &n, &one, a.data(), x.data(), &inc, &zero, reference_ax.data(), &inc, 1);
    EXPECT_LE(max_difference(ax, reference_ax), 4.0 * n * DBL_EPSILON * norm1_packed(a, n));
    double quadratic = 0.0;
    for (int32_t i = 0; i < n; ++i) quadratic += x[i] * reference_ax[i];
    // The elements of x are at most 1 in size, so each of the n products x(i) (Ax)(i) is at most
    // the 1-norm of A. That is where the second factor n of the tolerance comes from.
    EXPECT_NEAR(LTRVSV(&n, x.data(), a.data()), quadratic, 8.0 * n * DBL_EPSILON * n * norm1_packed(a, n));
  }
}

// The product and the inverse of the factor run their loops in an order of
// their own for speed; every element must still come out bit for bit as
// the plain loops over the walkers give it.
Vector plain_triangle_product(int32_t n, const Vector& a, const Vector& x) {
  // For the upper triangle T in a this forms y = T T'x without storing T T'. Its element (i, j), i
  // <= j, is the dot product of rows i and j from column j on, since row j is zero before that.
  // Each such t serves both (i, j) and (j, i).
  Vector y(n, 0.0);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = i; j <= n; ++j) {
      const int32_t count = n - j + 1;
      // The stride starts at j for both rows because both walks begin in column j, whatever the
      // row.
      const double t = IIDOT(&count, &a[at(j, j)], &j, &a[at(i, j)], &j);
      y[j - 1] = y[j - 1] + x[i - 1] * t;
      // The diagonal element has no mirror and must count once. For n = 2 the loops give y(1) =
      // x(1) t11 + x(2) t12 and y(2) = x(1) t12 + x(2) t22.
      if (j != i) y[i - 1] = y[i - 1] + x[j - 1] * t;
    }
  return y;
}

// Inverts the upper triangle in place from the last pivot to the first. Row k has by then gathered
// its sums over the finished rows below, so one scaling completes it. For R with rows (2, 1) and
// (0, 4), k = 2 gives a22 = 0.25 and a12 = 1 * 0.25; k = 1 then gives a11 = 0.5 and a12 = -0.5 *
// 0.25 = -0.125.
void plain_triangular_inverse(int32_t n, Vector& a, int32_t& info) {
  info = 0;
  const int32_t one = 1;
  for (int32_t k = n; k >= 1; --k) {
    double& akk = a[at(k, k)];
    // row counts the elements of row k with the diagonal, rest those after it.
    const int32_t rest = n - k, row = n - k + 1, next = k + 1;
    // A zero pivot is counted in info and its row and column are cleared instead of dividing by
    // it. Clearing multiplies by 0, so a negative element becomes -0.0, and the comparison by
    // bytes sees that sign. The row needs the growing stride, the column is contiguous and takes
    // stride 1.
    if (akk == 0.0) {
      ++info;
      const double zero = 0.0;
      IISCAL(&row, &zero, &akk, &k);
      YSCAL(&k, &zero, &a[at(1, k)], &one);
      continue;
    }
    akk = 1.0 / akk;
    const double factor = -akk;
    // For k = n there is nothing to the right, and at(n, n + 1) would index past the end of the
    // triangle. The stride is k + 1 because the walk starts in column k + 1.
    if (rest > 0) IISCAL(&rest, &factor, &a[at(k, k + 1)], &next);
    for (int32_t j = 1; j < k; ++j) {
      // The element is saved and zeroed before the update, since the update starts in column k
      // itself: the place must end up as t * akk, not as t + t * akk.
      const double t = a[at(j, k)];
      a[at(j, k)] = 0.0;
      IIAXPY(&row, &t, &akk, &k, &a[at(j, k)], &k);
    }
  }
}

TEST(PackedCholesky, ProductAndInverseGiveThePlainLoopsBitForBit) {
  // The small orders and the odd ones are there for the ends of loops that may take several rows
  // or columns at once.
  for (int32_t n : {1, 2, 3, 4, 5, 7, 9, 37}) {
    Vector r = positive_definite(n, 40 + n);
    int32_t info = -1;
    dpptrf_("U", &n, r.data(), &info, 1);
    ASSERT_EQ(info, 0);
    // Zero diagonal elements and signed zeros take the rarer paths.
    if (n >= 5) {
      r[at(3, 3)] = 0.0;
      r[at(1, 2)] = -0.0;
    }
    std::mt19937_64 generator(n);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    Vector x(n);
    for (double& v : x) v = uniform(generator);
    // Filled with 7 so that a product added to old contents of y would show.
    Vector y(n, 7.0);
    LTRTLV(&n, r.data(), x.data(), y.data());
    const Vector plain_y = plain_triangle_product(n, r, x);
    EXPECT_EQ(std::memcmp(y.data(), plain_y.data(), sizeof(double) * n), 0) << "LTRTLV, n = " << n;
    Vector inverse = r, plain = r;
    Vector det = {0, 0};
    // The determinant pair is passed along but not looked at here; the test with job 11 checks it.
    const int32_t job = 10;
    int32_t plain_info = -1;
    LTRDGI(&n, inverse.data(), det.data(), &job, &info);
    plain_triangular_inverse(n, plain, plain_info);
    EXPECT_EQ(info, plain_info);
    // Comparing bytes is stricter than comparing values, for which 0.0 and -0.0 are equal.
    EXPECT_EQ(std::memcmp(inverse.data(), plain.data(), sizeof(double) * plain.size()), 0)
        << "LTRDGI, n = " << n;
  }
}

TEST(PackedCholesky, TriangularInverseAgreesWithDtptri) {
  const int32_t n = 30;
  const Vector a = positive_definite(n, 8);
  Vector r = a;
  int32_t info = -1;
  dpptrf_("U", &n, r.data(), &info, 1);
  ASSERT_EQ(info, 0);
  // Both inverses start from the same factor in r, so errors of the factorization do not enter the
  // comparison.
  Vector reference = r;
  dtptri_("U", "N", &n, reference.data(), &info, 1, 1);
  ASSERT_EQ(info, 0);
  Vector inverse = r;
  Vector det = {0, 0};
  const int32_t job = 10;
  LTRDGI(&n, inverse.data(), det.data(), &job, &info);
  EXPECT_EQ(info, 0);
  EXPECT_LE(max_difference(inverse, reference), 100.0 * n * DBL_EPSILON * max_abs(reference));
}

TEST(TrailingBlock, InverseChangesOnlyTheBlockAndInvertsIt) {
  for (int32_t n : {4, 12}) {
    const int32_t m = 2;
    const Vector a = positive_definite(n, 31 + n);
    Vector b = a;
    // Neither 0 nor 1, so the flag checked below must have been set by the call.
    uint8_t flag = 9;
    ANVINV(b.data(), &m, &n, &flag);
    EXPECT_EQ(flag, 0);
    for (int32_t j = 1; j <= n; ++j)
      for (int32_t i = 1; i <= j; ++i)
        if (i < m) {
          EXPECT_EQ(b[at(i, j)], a[at(i, j)]) << "outside the block: " << i << "," << j;
        }
    // The block, extracted by LTRXTC, inverted by LAPACK.
    const int32_t order = n - m + 1;
    Vector block(packed_size(order)), result(packed_size(order));
    // The block to invert comes from the untouched a, the result from b. For n = 4 and m = 2 both
    // are triangles of order 3 with 6 elements.
    LTRXTC(a.data(), &m, &n, block.data());
    LTRXTC(b.data(), &m, &n, result.data());
    const Vector inverse = lapack_inverse(block, order);
    const double cond = norm1_packed(block, order) * norm1_packed(inverse, order);
    EXPECT_LE(max_difference(result, inverse), 20.0 * order * DBL_EPSILON * cond * max_abs(inverse));
  }
}

TEST(TrailingBlock, AFailedPivotFlagsAndStops) {
  // Pivot 3 of the block 2..3 is 1e-9 of its diagonal after elimination.
  const int32_t m = 2, n = 3;
  // In packed order the block of rows 2..3 is 1, 1, 1 + 1e-9. Eliminating with pivot 2 leaves (1 +
  // 1e-9) - 1 * 1 = 1e-9 for pivot 3.
  Vector a = {5, 1, 1, 2, 1, 1 + 1e-9};
  const Vector before = a;
  uint8_t flag = 0;
  ANVINV(a.data(), &m, &n, &flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(a[at(3, 3)], 0.0) << "the failed pivot is zeroed";
  EXPECT_EQ(a[at(1, 2)], before[at(1, 2)]);
  EXPECT_EQ(a[at(1, 3)], before[at(1, 3)]);
}

TEST(Walkers, ExtractionByASetAgreesWithTheTrailingTriangle) {
  const int32_t n = 40;
  const Vector a = positive_definite(n, 2);
  // With two words of bits, 17 starts inside the first word and runs into the second, 33 starts at
  // the first bit of the second, and 40 leaves a single element.
  for (int32_t k : {1, 17, 33, 40}) {
    std::vector<int32_t> set = empty_set(n);
    for (int32_t i = k; i <= n; ++i) set[1 + (i - 1) / 32] |= static_cast<int32_t>(1u << ((i - 1) % 32));
    // Both results start as zeros at full size and are compared whole, so a write past the
    // sub-triangle in only one of them shows too. For k = 33 the order is 8, and 36 of the 820
    // elements are filled.
    Vector trailing(packed_size(n)), selected(packed_size(n));
    LTRXTC(a.data(), &k, &n, trailing.data());
    int32_t m = -1;
    const int32_t first = 1;
    LTRXTR(a.data(), set.data(), &first, &n, &m, selected.data());
    EXPECT_EQ(m, n - k + 1);
    EXPECT_EQ(trailing, selected) << k;
  }
}

TEST(Walkers, RowWalksMatchThePackingFormula) {
  const int32_t n = 30;
  const Vector a = positive_definite(n, 4);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = i; j <= n; j += 7) {
      // Rows i and j from column j.
      const int32_t count = n - j + 1;
      double expected = 0.0;
      // Terms are added in increasing k, as the walkers do. The comparison below is exact, and
      // floating-point addition gives other last bits in another order.
      for (int32_t k = j; k <= n; ++k) expected = expected + a[at(j, k)] * a[at(i, k)];
      EXPECT_EQ(IIDOT(&count, &a[at(j, j)], &j, &a[at(i, j)], &j), expected) << i << "," << j;
    }
}

TEST(FullStorage, LowerInverseAgreesWithDtrtri) {
  const int32_t n = 30, lda = 32;
  std::mt19937_64 generator(12);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  constexpr double kMarker = 12345.0;
  // The diagonal goes to d and its places in a keep the marker. With lda = 32 and n = 30 each
  // column also ends in two marker rows, which show whether the leading dimension is respected.
  Vector a(static_cast<std::size_t>(lda) * n, kMarker), d(n), full(static_cast<std::size_t>(n) * n, 0.0);
  for (int32_t j = 1; j <= n; ++j) {
    d[j - 1] = 1.0 + std::fabs(uniform(generator));
    full[(j - 1) * static_cast<std::size_t>(n) + j - 1] = d[j - 1];
    for (int32_t i = j + 1; i <= n; ++i) {
      // Dividing by n keeps the off-diagonal sum of a row below 1, while the diagonal is at least
      // 1. The triangle stays well conditioned and the tolerance can be narrow.
      const double v = uniform(generator) / n;
      a[(j - 1) * static_cast<std::size_t>(lda) + i - 1] = v;
      full[(j - 1) * static_cast<std::size_t>(n) + i - 1] = v;
    }
  }
  int32_t info = -1;
  dtrtri_("L", "N", &n, full.data(), &n, &info, 1, 1);
  ASSERT_EQ(info, 0);
  std::vector<int32_t> work(16, 0);
  DSLINV(&lda, &n, a.data(), d.data(), work.data());
  double worst = 0.0, largest = 0.0;
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= lda; ++i) {
      const double v = a[(j - 1) * static_cast<std::size_t>(lda) + i - 1];
      if (i <= j || i > n) {
        EXPECT_EQ(v, kMarker) << "written outside the strict lower part: " << i << "," << j;
        continue;
      }
      // The reference has leading dimension n and not lda, so the two arrays are indexed with
      // different strides.
      const double expected = full[(j - 1) * static_cast<std::size_t>(n) + i - 1];
      worst = std::max(worst, std::fabs(v - expected));
      largest = std::max(largest, std::fabs(expected));
    }
  for (int32_t i = 1; i <= n; ++i)
    EXPECT_DOUBLE_EQ(d[i - 1], full[(i - 1) * static_cast<std::size_t>(n) + i - 1]);
  EXPECT_LE(worst, 20.0 * n * DBL_EPSILON * std::max(1.0, largest));
}

TEST(FullStorage, TripleDotAgreesWithAnExtendedSumForEveryStridePattern) {
  std::mt19937_64 generator(6);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  Vector x(64), y(64), z(64);
  for (std::size_t i = 0; i < 64; ++i) {
    x[i] = uniform(generator);
    y[i] = uniform(generator);
    z[i] = uniform(generator);
  }
  struct Case {
    int32_t n, incx, incy;
  };
  // A negative stride walks from the far end: with n = 9 and stride -2 the positions run 16, 14,
  // ..., 0. Stride 0 takes the same element at each step. No case goes beyond position 27, well
  // inside the 64 elements.
  for (const Case c : {Case{13, 1, 1}, Case{4, 1, 1}, Case{10, 3, 3}, Case{9, -2, 3}, Case{12, 2, -1},
                       Case{5, 0, 0}}) {
    long double expected = 0.0L, magnitude = 0.0L;
    const int32_t n = c.n;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t px = c.incx >= 0 ? i * c.incx : (i - n + 1) * c.incx;
      const int32_t py = c.incy >= 0 ? i * c.incy : (i - n + 1) * c.incy;
      const double term = x[px] * y[py] * z[py];
      expected += term;
      // The bound rests on the sum of the absolute terms, because the sum itself may cancel to
      // nearly nothing.
      magnitude += std::fabs(term);
    }
    const double got = DDOT2(&c.n, x.data(), &c.incx, y.data(), z.data(), &c.incy);
    EXPECT_LE(std::fabs(got - static_cast<double>(expected)), n * DBL_EPSILON * static_cast<double>(magnitude))
        << c.n << " " << c.incx << " " << c.incy;
  }
}

// The least-squares factor of many weighted cases against the normal
// equations (the cross products accumulated by dspr): R'R = X'WX and
// R'b = X'Wy, and the coefficients of the last
// column (the dependent as column n) solve them.
TEST(RowUpdates, FactorOfWeightedCasesReproducesTheCrossProducts) {
  const int32_t p = 6, n = p + 1, m = 1, cases = 200;
  std::mt19937_64 generator(21);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  Vector d(n, 0.0), t(packed_size(n), 0.0), rr(static_cast<std::size_t>(n) * m, 0.0);
  Vector cross(packed_size(n), 0.0), cross_y(n, 0.0);
  for (int32_t c = 0; c < cases; ++c) {
    Vector x(n), y(m);
    for (int32_t i = 0; i < p; ++i) x[i] = uniform(generator);
    // Column n is almost 2 x(1) - x(4), which is what the coefficients checked at the end must
    // find: 2 in b[0] and -1 in b[3]. The noise keeps the column from being exactly dependent.
    x[p] = 2 * x[0] - x[3] + 0.1 * uniform(generator);  // the dependent as column n
    y[0] = uniform(generator);
    // Weights from 1e-15 to 10: the small ones pass through the rescaling.
    const double wt = c % 17 == 0 ? 1e-15 : 0.5 + 5 * (1 + uniform(generator));
    const int32_t inc = 1;
    // The reference products are taken from x and y before MNVGVI gets them, so they do not depend
    // on what it leaves in those arrays.
    dspr_("U", &n, &wt, x.data(), &inc, cross.data(), 1);
    for (int32_t j = 1; j <= n; ++j) cross_y[j - 1] += wt * x[j - 1] * y[0];
    MNVGVI(&n, &wt, x.data(), y.data(), &m, d.data(), t.data(), rr.data());
  }
  // Until this call d holds the row scales apart from the rows in t and rr. The products below
  // need the scales worked into the rows, so it has to come after the last case and before the
  // checks.
  MNVGRS(&n, &m, d.data(), t.data(), rr.data());
  double worst = 0.0, worst_y = 0.0;
  for (int32_t j = 1; j <= n; ++j) {
    EXPECT_GE(t[at(j, j)], 0.0);
    for (int32_t i = 1; i <= j; ++i) {
      double sum = 0.0;
      for (int32_t k = 1; k <= i; ++k) sum += t[at(k, i)] * t[at(k, j)];
      worst = std::max(worst, std::fabs(sum - cross[at(i, j)]));
    }
    double sum_y = 0.0;
    // R'b at j runs only over k <= j, again because R is upper triangular. With m = 1, rr is a
    // single column and k - 1 addresses it directly.
    for (int32_t k = 1; k <= j; ++k) sum_y += t[at(k, j)] * rr[k - 1];
    worst_y = std::max(worst_y, std::fabs(sum_y - cross_y[j - 1]));
  }
  EXPECT_LE(worst, 100.0 * cases * DBL_EPSILON * max_abs(cross));
  EXPECT_LE(worst_y, 100.0 * cases * DBL_EPSILON * max_abs(cross));
  // Coefficients of column n on columns 1..p: solve the normal equations
  // with LAPACK on the leading block of the cross products.
  Vector b(n, 9.0);
  MNVFCC(t.data(), b.data(), &n, &m);
  EXPECT_EQ(b[p], -1.0);
  Vector block(packed_size(p)), rhs(p);
  for (int32_t j = 1; j <= p; ++j) {
    for (int32_t i = 1; i <= j; ++i) block[at(i, j)] = cross[at(i, j)];
    // Column n of the cross products above its diagonal is the right-hand side, and the leading
    // block of order p is the matrix of the normal equations.
    rhs[j - 1] = cross[at(j, n)];
  }
  const Vector inverse = lapack_inverse(block, p);
  Vector expected(p, 0.0);
  const double one = 1.0, zero = 0.0;
  const int32_t inc = 1, order = p;
  dspmv_("U", &order, &one, inverse.data(), rhs.data(), &inc, &zero, expected.data(), &inc, 1);
  for (int32_t i = 0; i < p; ++i) EXPECT_NEAR(b[i], expected[i], 1e-10) << i;
  EXPECT_NEAR(b[0], 2.0, 0.05);
  EXPECT_NEAR(b[3], -1.0, 0.05);
}

TEST(RowUpdates, ASmallRowScaleIsBroughtUpWithoutChangingTheFactor) {
  // d(1) = 2^-40 stands for the row 2^-20 (1, 1); it is scaled to 2^-4
  // while its row shrinks by 2^-18, and the case (1, 0) is then added.
  const int32_t n = 2, m = 1;
  // The scale goes up by 2^36, from 2^-40 to 2^-4, and the row down by its root 2^18, so the scale
  // times the square of the row is unchanged.
  Vector d = {std::ldexp(1.0, -40), 0.0}, t = {1.0, 1.0, 0.0}, rr = {1.0, 0.0};
  Vector x = {1.0, 0.0}, y = {3.0};
  const double wt = 1.0;
  MNVGVI(&n, &wt, x.data(), y.data(), &m, d.data(), t.data(), rr.data());
  MNVGRS(&n, &m, d.data(), t.data(), rr.data());
  const double e = std::ldexp(1.0, -40);
  const Vector cross = {1 + e, e, e};        // X'X of the two rows
  const Vector cross_y = {e * 1.0 + 3.0, e};  // X'y with y = (2^-20, 3)
  EXPECT_NEAR(t[0] * t[0], cross[0], 4 * DBL_EPSILON);
  // The expected value is itself e = 2^-40, so the tolerance carries the factor e. A plain 4 *
  // DBL_EPSILON = 2^-50 would let a relative error of 2^-10 pass.
  EXPECT_NEAR(t[0] * t[1], cross[1], 4 * DBL_EPSILON * e);
  EXPECT_NEAR(t[1] * t[1] + t[2] * t[2], cross[2], 4 * DBL_EPSILON * e);
  EXPECT_NEAR(t[0] * rr[0], cross_y[0], 8 * DBL_EPSILON);
  EXPECT_NEAR(t[1] * rr[0] + t[2] * rr[1], cross_y[1], 8 * DBL_EPSILON * e);
}

TEST(RowUpdates, ANegativeWeightTakesACaseOutAndEnds) {
  // A negative weight never reaches the rescaling threshold; it must not
  // loop there, and it downdates the factor.
  const int32_t n = 2, m = 0;
  const Vector rows[] = {{1, 2}, {1, 4}, {1, 3}};
  Vector d(n, 0.0), t(3, 0.0);
  for (const Vector& row : rows) {
    Vector x = row;
    const double wt = 1.0;
    MNVGVI(&n, &wt, x.data(), nullptr, &m, d.data(), t.data(), nullptr);
  }
  Vector x = rows[2];
  const double minus = -1.0, tiny = -1e-20;
  MNVGVI(&n, &minus, x.data(), nullptr, &m, d.data(), t.data(), nullptr);
  // MNVGRS gets a copy of t, so the last call of the test still finds the rows in their unscaled
  // form.
  Vector scaled = t;
  MNVGRS(&n, &m, d.data(), scaled.data(), nullptr);
  const double s2 = std::sqrt(2.0);
  // The cases (1, 2) and (1, 4) remain, with cross products 2, 6 and 20. The factor is sqrt(2), 6
  // / sqrt(2) = 3 sqrt(2) and sqrt(20 - 18) = sqrt(2).
  EXPECT_NEAR(scaled[0], s2, 1e-14);
  EXPECT_NEAR(scaled[1], 3 * s2, 1e-14);
  EXPECT_NEAR(scaled[2], s2, 1e-14);
  Vector y = {1, 1};
  // Nothing is compared after this call: the test is that it returns for a weight that is both
  // negative and tiny.
  MNVGVI(&n, &tiny, y.data(), nullptr, &m, d.data(), t.data(), nullptr);
}

}  // namespace
