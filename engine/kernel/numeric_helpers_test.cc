// The numeric helpers: the IEEE classes by bit pattern, and the exported
// routines by tables of cases, by identities (day numbers against the C++
// calendar, the gamma recurrence) and against the C library's gamma.
#include "engine/kernel/numeric_helpers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/blocks/kernel_blocks.h"
#include "zevo/numeric.h"

namespace zevo::kernel {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = DBL_EPSILON;

TEST(FloatClass, DoublesBySignExponentAndFraction) {
  struct Case {
    std::uint64_t bits;
    FloatClass expected;
  };
  const Case cases[] = {
      {0x0000000000000000, FloatClass::kOrdinary},       // +0
      {0x8000000000000000, FloatClass::kNegativeZero},   // -0
      {0x0000000000000001, FloatClass::kOrdinary},       // smallest denormal
      {0x8000000000000001, FloatClass::kOrdinary},       // its negative
      {0x3FF0000000000000, FloatClass::kOrdinary},       // 1
      {0xFFEFFFFFFFFFFFFF, FloatClass::kOrdinary},       // -DBL_MAX, the missing value
      {0x7FF0000000000000, FloatClass::kPlusInfinity},
      {0xFFF0000000000000, FloatClass::kMinusInfinity},
      {0x7FF8000000000000, FloatClass::kNanPositive},    // the quiet not-a-number
      {0x7FF0000000000001, FloatClass::kNanPositive},    // a signalling one
      {0xFFF8000000000000, FloatClass::kIndefinite},
      {0xFFF0000000000001, FloatClass::kNanNegative},
      {0xFFF8000000000001, FloatClass::kNanNegative},
  };
  for (const Case& c : cases) {
    double x = std::bit_cast<double>(c.bits);
    SCOPED_TRACE(std::to_string(c.bits));
    EXPECT_EQ(float_class(x), c.expected);
    int code = static_cast<int>(c.expected);
    EXPECT_EQ(is_negative_zero_or_nan(x), code == 1 || code >= 4);
  }
  EXPECT_EQ(float_class(-0.0), FloatClass::kNegativeZero);
  EXPECT_EQ(float_class(std::numeric_limits<double>::quiet_NaN()), FloatClass::kNanPositive);
}

TEST(FloatClass, SinglesBySignExponentAndFraction) {
  struct Case {
    std::uint32_t bits;
    FloatClass expected;
  };
  const Case cases[] = {
      {0x00000000, FloatClass::kOrdinary},     {0x80000000, FloatClass::kNegativeZero},
      {0x00000001, FloatClass::kOrdinary},     {0x7F800000, FloatClass::kPlusInfinity},
      {0xFF800000, FloatClass::kMinusInfinity}, {0x7FC00000, FloatClass::kNanPositive},
      {0xFFC00000, FloatClass::kIndefinite},   {0xFF800001, FloatClass::kNanNegative},
      {0xFFC00001, FloatClass::kNanNegative},
  };
  for (const Case& c : cases) {
    float x = std::bit_cast<float>(c.bits);
    SCOPED_TRACE(std::to_string(c.bits));
    EXPECT_EQ(float_class(x), c.expected);
    int code = static_cast<int>(c.expected);
    EXPECT_EQ(is_negative_zero_or_nan(x), code == 1 || code >= 4);
  }
}

double lpwr10(std::int32_t n) { return LPWR10(&n); }

TEST(PowersOfTen, TableAndSquaring) {
  struct Case {
    std::int32_t n;
    double expected;
  };
  const Case cases[] = {
      {0, 1},     {3, 1000},  {-2, 0.01},  {16, 1e16}, {17, 1e17},
      {20, 1e20}, {22, 1e22}, {309, kInf}, {-309, 0},
      // All bits of N count: 65537 is not taken as 1.
      {65537, kInf}, {INT_MAX, kInf}, {-65537, 0}, {INT_MIN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(lpwr10(c.n), c.expected) << c.n;
  double x = 1.5;
  std::int32_t n = 3;
  EXPECT_EQ(LSCL10(&x, &n), 1500.0);
  x = -2;
  n = -1;
  EXPECT_EQ(LSCL10(&x, &n), -0.2);
}

TEST(PowersOfTen, SquaringStaysWithinItsRoundingBound) {
  // Up to 10^22 every step is exact; above, each of at most 18 products
  // rounds once.
  for (std::int32_t n = -308; n <= 308; ++n) {
    double reference = std::strtod(("1e" + std::to_string(n)).c_str(), nullptr);
    double tolerance = std::abs(n) <= 22 ? 0.0 : 20 * kEps * reference;
    EXPECT_NEAR(lpwr10(n), reference, tolerance) << n;
  }
}

std::int32_t ilog10(double x) { return ILOG10(&x); }

TEST(DecimalExponent, Cases) {
  struct Case {
    double x;
    std::int32_t expected;
  };
  const Case cases[] = {
      {1, 0},        {999.5, 2},     {1000, 3},       {0.05, -2},   {0, 0},
      {-5, 0},       {1e16, 16},     {9.5e15, 15},    {DBL_MIN, -308},
      {DBL_MAX, 308}, {DBL_MIN / 2, 0}, {kInf, 0},    {-kInf, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ilog10(c.x), c.expected) << c.x;
}

TEST(DecimalExponent, IsTheFloorOfTheLogarithmAwayFromPowersOfTen) {
  for (int k = -307; k <= 307; ++k) {
    for (const char* digits : {"1.5", "3", "7.25", "9.5"}) {
      double x = std::strtod((std::string(digits) + "e" + std::to_string(k)).c_str(), nullptr);
      EXPECT_EQ(ilog10(x), k) << x;
    }
    // At a power of ten itself the scaling may round the exponent down.
    double power = std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
    EXPECT_LE(std::abs(ilog10(power) - k), 1) << power;
  }
}

struct Date {
  double year, month, day;
};

double yrmoda(Date d, std::int32_t& status) {
  status = -7;  // must be overwritten
  return YRMODA(&d.year, &d.month, &d.day, &status);
}

TEST(DayNumber, PublishedValues) {
  struct Case {
    Date date;
    double expected;
  };
  const Case cases[] = {
      {{1582, 10, 15}, 1},       {{1900, 1, 1}, 115861},   {{1993, 1, 1}, 149829},
      {{2000, 2, 29}, 152444},   {{2000, 3, 1}, 152445},   {{1999, 13, 1}, 152385},
      {{2000, 1, 1}, 152385},    {{1999, 12, 0}, 152353},  {{1999, 11, 30}, 152353},
      {{99, 12, 31}, 152384},    {{1999, 12, 31}, 152384}, {{0, 1, 1}, 115861},
  };
  for (const Case& c : cases) {
    std::int32_t status;
    EXPECT_EQ(yrmoda(c.date, status), c.expected) << c.date.year << "-" << c.date.month;
    EXPECT_EQ(status, 0);
  }
  std::int32_t s1, s2;
  EXPECT_EQ(yrmoda({1999, 2, 31}, s1), yrmoda({1999, 3, 3}, s2)) << "days run on";
  EXPECT_GT(yrmoda({5867441, 13, 31}, s1), 2.1e9) << "the last year stays within int32";
  EXPECT_EQ(s1, 0);
}

TEST(DayNumber, AgreesWithTheCalendar) {
  using namespace std::chrono;
  const sys_days day_one = 1582y / October / 15d;
  for (int y = 1582; y <= 2800; ++y) {
    for (unsigned m = 1; m <= 12; ++m) {
      for (unsigned d : {1u, 28u}) {
        sys_days date = year(y) / month(m) / day(d);
        if (date < day_one) continue;
        std::int32_t status;
        double got = yrmoda({double(y), double(m), double(d)}, status);
        ASSERT_EQ(got, (date - day_one).count() + 1) << y << "-" << m << "-" << d;
        // Day 0 is the day before the 1st; month 13 is January of the next year.
        if (d == 1 && date > day_one) {
          ASSERT_EQ(yrmoda({double(y), double(m), 0}, status), got - 1) << y << "-" << m;
        }
        if (m == 1) {
          ASSERT_EQ(yrmoda({double(y - 1), 13, double(d)}, status), got) << y;
        }
      }
    }
  }
}

TEST(DayNumber, InvalidDatesGiveStatus608AndTheMissingValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Date cases[] = {
      {1582, 10, 14},  // day 0 of the count
      {100, 1, 1},     // before 1582
      {1581, 12, 31},  {-1, 1, 1},      {2.5, 1, 1},     {5867442, 1, 1}, {kInf, 1, 1},
      {nan, 1, 1},     {1999, 14, 1},   {1999, 0, 1},    {1999, 1.5, 1},  {1999, nan, 1},
      {1999, 1, 32},   {1999, 1, -1},   {1999, 1, 0.5},  {1999, 1, kInf},
  };
  for (const Date& d : cases) {
    std::int32_t status;
    EXPECT_EQ(yrmoda(d, status), CMNGLB.SYSMIS) << d.year << " " << d.month << " " << d.day;
    EXPECT_EQ(status, 608);
  }
}

TEST(DayNumber, MissingArgumentGivesTheMissingValueWithStatus0) {
  const double m = CMNGLB.SYSMIS;
  for (Date d : {Date{m, 1, 1}, Date{1999, m, 1}, Date{1999, 1, m}, Date{m, 99, -5}}) {
    std::int32_t status;
    EXPECT_EQ(yrmoda(d, status), m);
    EXPECT_EQ(status, 0);
  }
}

bool qzrdif(double a, double b, double f) { return QZRDIF(&a, &b, &f) != 0; }
bool qlrint(double x, double f) { return QLRINT(&x, &f) != 0; }

TEST(Tolerance, RelativeEquality) {
  ASSERT_EQ(CMNMCH.EPS, kEps);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double a, b, f;
    bool expected;
  };
  const Case cases[] = {
      {1, 1, 0, true},            {1, 1, -5, true},         {0, 0, 0, true},
      {1, 1.0000001, 1, false},   {1, 1 + kEps, 1, true},   {1, 1 + 2 * kEps, 1, false},
      {1, 1 + 2 * kEps, 2, true}, {1e300, std::nextafter(1e300, kInf), 1, true},
      {1e-300, 0, 1e6, false},    {-3, 3, 1e15, false},     {nan, nan, 1e9, false},
      // Infinities are equal only to themselves: the difference from a finite
      // value is infinite, and so would be the tolerance.
      {kInf, kInf, 1, true},      {-kInf, -kInf, 0, true},  {-kInf, kInf, 1, false},
      {1, kInf, 1e300, false},    {1, -kInf, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qzrdif(c.a, c.b, c.f), c.expected) << c.a << " " << c.b << " " << c.f;
    EXPECT_EQ(qzrdif(c.b, c.a, c.f), c.expected) << "symmetric";
  }
}

TEST(Tolerance, WholeNumbers) {
  struct Case {
    double x, f;
    bool expected;
  };
  const Case cases[] = {
      {3, 0, true},
      {-3, 0, true},
      {0, 0, true},
      {2.5, 1, false},  // compared with 3
      {-2.5, 1, false},
      {-2.0000000000000004, 1e3, true},
      {2.0000000000000004, 1, true},
      {0.49999999999999994, 1e6, false},
      {1e300, 0, true},
      // An odd whole number from 2^52 on: adding one half before truncating
      // would round to the next even number.
      {4503599627370497.0, 0, true},
      {std::numeric_limits<double>::quiet_NaN(), 1e9, false},
      {kInf, 1, false},
      {-kInf, 1e9, false},
  };
  for (const Case& c : cases) EXPECT_EQ(qlrint(c.x, c.f), c.expected) << c.x << " " << c.f;
}

std::int32_t fstdgt(double x) { return FSTDGT(&x); }

TEST(FirstDigit, Cases) {
  struct Case {
    double x;
    std::int32_t expected;
  };
  const Case cases[] = {
      {0, 0},       {-0.0, 0},        {123.4, 1},  {-0.0456, 4},   {7, 7},
      {DBL_MAX, 1}, {DBL_MIN, 2},     {4.9e-324, 4}, {-3.5e-310, 3},  {kInf, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(fstdgt(c.x), c.expected) << c.x;
}

// The first digit of the double's exact decimal expansion, which the C
// library prints exactly.
std::int32_t exact_first_digit(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.40e", std::fabs(x));
  return text[0] - '0';
}

TEST(FirstDigit, EveryDigitInEveryDecade) {
  // The division by the power of ten rounds, so within an ulp of a digit
  // boundary d * 10^k (the double nearest it, 7e-301 being 6.99...e-301, and
  // its neighbours) the answer may be the digit on either side; inside a
  // band it is the digit of the exact expansion.
  auto other_side = [](std::int32_t digit) { return digit == 9 ? 1 : digit + 1; };
  for (int k = -307; k <= 307; ++k) {
    for (int d = 1; d <= 9; ++d) {
      std::string exponent = "e" + std::to_string(k);
      double boundary = std::strtod((std::to_string(d) + exponent).c_str(), nullptr);
      double inside = std::strtod((std::to_string(d) + ".5" + exponent).c_str(), nullptr);
      ASSERT_EQ(fstdgt(inside), d) << inside;
      ASSERT_EQ(fstdgt(-inside), d) << -inside;
      for (double v : {boundary, std::nextafter(boundary, 0.0), std::nextafter(boundary, kInf)}) {
        std::int32_t exact = exact_first_digit(v);
        std::int32_t got = fstdgt(v);
        ASSERT_TRUE(got == exact || got == other_side(exact) || exact == other_side(got)) << v;
      }
    }
  }
}

double gamaf(double x, std::int32_t mode) { return GAMAF(&x, &mode); }

TEST(Gamma, PublishedValuesAndConventions) {
  EXPECT_NEAR(gamaf(5, 0), 24.0, 24 * 1e-13);
  EXPECT_NEAR(gamaf(0.5, 0), 1.7724538509, 5e-11);
  EXPECT_NEAR(gamaf(0.5, 0), std::sqrt(M_PI), 3e-13 * std::sqrt(M_PI));
  EXPECT_NEAR(gamaf(1, 1), 0.0, 1e-13);
  EXPECT_NEAR(gamaf(2, 7), 0.0, 1e-13) << "any mode but 0 is the logarithm";
  EXPECT_EQ(gamaf(0, 0), -1.0);
  EXPECT_EQ(gamaf(0, 1), -1.0);
  EXPECT_EQ(gamaf(-3, 1), -1.0);
  EXPECT_EQ(gamaf(-0.5, 0), -1.0);
  EXPECT_EQ(gamaf(100, 0), std::exp(88.0)) << "above 88 the value is capped";
  EXPECT_EQ(gamaf(kInf, 0), std::exp(88.0));
  EXPECT_NEAR(gamaf(88, 0), std::tgamma(88.0), 3e-13 * std::tgamma(88.0)) << "88 is not capped";
  EXPECT_NEAR(gamaf(100, 1), std::lgamma(100.0), 3e-13 * std::lgamma(100.0));
}

TEST(Gamma, AgreesWithTheLibraryWithinTheSeriesError) {
  for (double x = 0.01; x <= 88; x += 0.0937) {
    double value = gamaf(x, 0);
    double reference = std::tgamma(x);
    ASSERT_NEAR(value, reference, 3e-13 * reference) << x;
    double log_reference = std::lgamma(x);
    ASSERT_NEAR(gamaf(x, 1), log_reference, 3e-13 * std::fmax(1.0, std::fabs(log_reference)))
        << x;
  }
  for (double x : {1e-300, 1e3, 1e10, 1e300}) {
    double log_reference = std::lgamma(x);
    EXPECT_NEAR(gamaf(x, 1), log_reference, 4 * kEps * std::fabs(log_reference)) << x;
  }
}

TEST(Gamma, Recurrence) {
  // Below 7 both sides raise the argument to the same point of the series,
  // so x gamma(x) = gamma(x + 1) holds to the rounding of the products and
  // of exp.
  for (double x = 0.03125; x < 7; x += 0.03125) {
    double lhs = gamaf(x + 1, 0);
    double rhs = x * gamaf(x, 0);
    ASSERT_NEAR(lhs, rhs, 16 * kEps * lhs) << x;
  }
}

}  // namespace
}  // namespace zevo::kernel
