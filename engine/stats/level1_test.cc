// The engine's own level-1 loops against the reference BLAS through the
// exported C interface: over random vectors and every pair of increments in
// -3..3 the two sets agree bit for bit where they must (axpy, copy, swap,
// iamax) and the dot products within the rounding of their sums.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "zevo/linear_algebra.h"

namespace {

// Room for n elements at increment inc, plus guard elements each side whose
// values must survive.
std::size_t extent(int32_t n, int32_t inc) {
  return n <= 0 ? 1 : 1 + static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(std::abs(inc));
}

std::vector<double> random_vector(std::mt19937_64& generator, std::size_t size) {
  std::uniform_real_distribution<double> uniform(-10.0, 10.0);
  std::vector<double> values(size);
  for (double& v : values) v = uniform(generator);
  return values;
}

bool same_bytes(const std::vector<double>& x, const std::vector<double>& y) {
  return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
}

TEST(Level1Sets, OwnLoopsMatchTheReferenceForEveryIncrementPair) {
  std::mt19937_64 generator(20261228);
  const int32_t counts[] = {0, 1, 2, 5, 17};
  for (int32_t n : counts) {
    for (int32_t incx = -3; incx <= 3; ++incx) {
      for (int32_t incy = -3; incy <= 3; ++incy) {
        SCOPED_TRACE(testing::Message() << "n " << n << " incx " << incx << " incy " << incy);
        const std::vector<double> x = random_vector(generator, extent(n, incx));
        const std::vector<double> y = random_vector(generator, extent(n, incy));
        const double da = 0.75;

        std::vector<double> own = y, reference = y;
        DAXPY(&n, &da, x.data(), &incx, own.data(), &incy);
        YAXPY(&n, &da, x.data(), &incx, reference.data(), &incy);
        EXPECT_TRUE(same_bytes(own, reference)) << "axpy";

        own = y;
        reference = y;
        DCOPY(&n, x.data(), &incx, own.data(), &incy);
        YCOPY(&n, x.data(), &incx, reference.data(), &incy);
        EXPECT_TRUE(same_bytes(own, reference)) << "copy";

        std::vector<double> own_x = x, own_y = y, reference_x = x, reference_y = y;
        DSWAP(&n, own_x.data(), &incx, own_y.data(), &incy);
        YSWAP(&n, reference_x.data(), &incx, reference_y.data(), &incy);
        EXPECT_TRUE(same_bytes(own_x, reference_x) && same_bytes(own_y, reference_y)) << "swap";

        EXPECT_EQ(IDAMAX(&n, x.data(), &incx), IYAMAX(&n, x.data(), &incx)) << "iamax";

        const double own_dot = DDOT(&n, x.data(), &incx, y.data(), &incy);
        const double reference_dot = YDOT(&n, x.data(), &incx, y.data(), &incy);
        double magnitudes = 0.0;
        for (int32_t i = 0; i < n; ++i) {
          const std::size_t ix =
              incx < 0 ? (n - 1 - i) * static_cast<std::size_t>(-incx) : i * incx;
          const std::size_t iy =
              incy < 0 ? (n - 1 - i) * static_cast<std::size_t>(-incy) : i * incy;
          magnitudes += std::fabs(x[ix] * y[iy]);
        }
        EXPECT_LE(std::fabs(own_dot - reference_dot), n * DBL_EPSILON * magnitudes) << "dot";
      }
    }
  }
}

TEST(Level1Sets, DotAddsItsTermsInOrder) {
  // The running sum of the terms 1..n in double, nothing regrouped: the
  // terms are chosen so that any other grouping rounds differently.
  const std::vector<double> x = {1e16, 1.0, -1e16, 1.0, 3.0, 1e-3};
  const std::vector<double> y(x.size(), 1.0);
  const int32_t n = static_cast<int32_t>(x.size()), one = 1, minus_one = -1;
  double forward = 0.0, backward = 0.0;
  for (int32_t i = 0; i < n; ++i) forward = forward + x[i] * y[i];
  for (int32_t i = n - 1; i >= 0; --i) backward = backward + x[i] * y[i];
  EXPECT_EQ(DDOT(&n, x.data(), &one, y.data(), &one), forward);
  EXPECT_EQ(DDOT(&n, x.data(), &minus_one, y.data(), &minus_one), backward);
  EXPECT_NE(forward, backward);
}

TEST(Level1Sets, IamaxTiesAndMagnitudesAgree) {
  // Ties and equal magnitudes of both signs: the first position wins in both.
  const std::vector<double> x = {2.0, -5.0, 5.0, -5.0, 1.0, 5.0};
  for (int32_t inc = 1; inc <= 2; ++inc) {
    const int32_t n = static_cast<int32_t>((x.size() - 1) / inc + 1);
    EXPECT_EQ(IDAMAX(&n, x.data(), &inc), IYAMAX(&n, x.data(), &inc));
  }
  const int32_t n = 6, one = 1;
  EXPECT_EQ(IDAMAX(&n, x.data(), &one), 2);
}

TEST(Level1Sets, ScalOtherFactorsMatchTheReference) {
  // Away from 0, -1 and 1 both sets multiply.
  std::mt19937_64 generator(7);
  const int32_t n = 9;
  for (int32_t inc = 1; inc <= 3; ++inc) {
    const std::vector<double> x = random_vector(generator, extent(n, inc));
    for (double da : {2.5, -0.125, 1e300}) {
      std::vector<double> own = x, reference = x;
      DSCAL(&n, &da, own.data(), &inc);
      YSCAL(&n, &da, reference.data(), &inc);
      EXPECT_TRUE(same_bytes(own, reference)) << da << " at increment " << inc;
    }
  }
}

TEST(Level1Sets, NormsAndRotationsAreTheReference) {
  const std::vector<double> x = {3.0, -4.0, 12.0};
  const int32_t n = 3, one = 1;
  EXPECT_NEAR(DNRM2(&n, x.data(), &one), 13.0, 13.0 * 4 * DBL_EPSILON);
  EXPECT_EQ(DNRM2(&n, x.data(), &one), YNRM2(&n, x.data(), &one));
  EXPECT_EQ(DASUM(&n, x.data(), &one), 19.0);
  EXPECT_EQ(YASUM(&n, x.data(), &one), 19.0);

  // YROT by the angle YROTG found turns (a, b) into (r, 0).
  double a = 3.0, b = -4.0, cs = 0, sn = 0, r = 0;
  YROTG1(&a, &b, &cs, &sn, &r);
  double u[1] = {3.0}, v[1] = {-4.0};
  YROT(&one, u, &one, v, &one, &cs, &sn);
  EXPECT_NEAR(std::fabs(u[0]), r, 8 * DBL_EPSILON * r);
  EXPECT_NEAR(v[0], 0.0, 8 * DBL_EPSILON * r);
  double da = 3.0, db = -4.0, c2 = 0, s2 = 0;
  YROTG(&da, &db, &c2, &s2);
  EXPECT_EQ(c2, cs);
  EXPECT_EQ(s2, sn);
  EXPECT_EQ(std::fabs(da), r);
}

}  // namespace
