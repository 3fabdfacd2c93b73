// Accuracy of the distribution routines over grids against R's standalone
// math library, which only the tests link. Each row states its bound: the
// method's own where it is exact up to rounding (limited by DLGAMA's 2e-11
// and the routines' stopping rules), the measured worst error where the
// method is an approximation. Each row prints its measured worst error.
// The quantiles DTINVR and DFINVR inherit BETINV's stopping rule (a step
// below 1e-10 in x), which is coarse in relative terms where x is tiny.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include <Rmath.h>

#include "engine/casepass/probability_kernels.h"
#include "zevo/distributions.h"

namespace zevo::casepass {
namespace {

// A point of a grid: up to four arguments.
struct Point {
  double a, b, c, d;
};

struct Row {
  const char* what;
  std::vector<Point> grid;
  std::function<double(const Point&)> ours;
  std::function<double(const Point&)> reference;
  double bound;     // the largest error allowed ...
  bool relative;    // ... relative to |reference| rather than absolute
};

std::vector<double> spread(double lo, double hi, int n, bool logarithmic) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) {
    const double f = n == 1 ? 0.0 : static_cast<double>(i) / (n - 1);
    v.push_back(logarithmic ? lo * std::pow(hi / lo, f) : lo + (hi - lo) * f);
  }
  return v;
}

std::vector<Point> grid2(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<Point> g;
  for (double x : a) {
    for (double y : b) g.push_back({x, y, 0, false});
  }
  return g;
}
std::vector<Point> grid3(const std::vector<double>& a, const std::vector<double>& b,
                         const std::vector<double>& c) {
  std::vector<Point> g;
  for (double x : a) {
    for (double y : b) {
      for (double z : c) g.push_back({x, y, z, 0});
    }
  }
  return g;
}

const std::vector<double> kShapes = {0.5, 1.0, 1.7, 3.0, 8.0, 25.0, 90.0};
const std::vector<double> kUnit = spread(0.01, 0.99, 25, false);
const std::vector<double> kProbabilities = {0.001, 0.01, 0.05, 0.2, 0.5, 0.8, 0.95, 0.99, 0.999};

std::vector<Row> rows() {
  std::vector<Row> r;
  r.push_back({"DLGAMA / lgammafn", grid2(spread(0.01, 1000, 80, true), {0}),
               [](const Point& p) { return DLGAMA(&p.a); },
               [](const Point& p) { return lgammafn(p.a); }, 2.5e-11, false});
  r.push_back({"PRBNRM / pnorm", grid2(spread(-7, 7, 1401, false), {0}),
               [](const Point& p) { return PRBNRM(&p.a); },
               [](const Point& p) { return pnorm(p.a, 0, 1, 1, 0); }, 6e-11, false});
  r.push_back({"CDFNRM / pnorm (rational form)", grid2(spread(-8, 8, 1601, false), {0}),
               [](const Point& p) { return CDFNRM(&p.a); },
               [](const Point& p) { return pnorm(p.a, 0, 1, 1, 0); }, 1.5e-7, false});
  r.push_back({"SIGNRM / pnorm (float)", grid2(spread(-8, 8, 1601, false), {0}),
               [](const Point& p) { return static_cast<double>(SIGNRM(&p.a)); },
               [](const Point& p) { return pnorm(-std::fabs(p.a), 0, 1, 1, 0); }, 1.5e-7, false});
  r.push_back({"CDBETA / pbeta", grid3(kUnit, kShapes, kShapes),
               [](const Point& p) { return CDBETA(&p.a, &p.b, &p.c); },
               [](const Point& p) { return pbeta(p.a, p.b, p.c, 1, 0); }, 1e-10, false});
  r.push_back({"CDFBET / pbeta", grid3(kUnit, kShapes, kShapes),
               [](const Point& p) {
                 std::int32_t ier;
                 return CDFBET(&p.a, &p.b, &p.c, &ier);
               },
               [](const Point& p) { return pbeta(p.a, p.b, p.c, 1, 0); }, 1e-10, false});
  r.push_back({"BETINV / qbeta", grid3(kProbabilities, kShapes, kShapes),
               [](const Point& p) { return BETINV(&p.a, &p.b, &p.c); },
               [](const Point& p) { return qbeta(p.a, p.b, p.c, 1, 0); }, 2e-10, false});
  r.push_back({"CDFGAM / pgamma", grid2(spread(0.05, 900, 40, true), spread(0.1, 1000, 30, true)),
               [](const Point& p) {
                 std::int32_t ier;
                 return incomplete_gamma(p.a, p.b, ier);
               },
               [](const Point& p) { return pgamma(p.a, p.b, 1, 1, 0); }, 2e-11, false});
  r.push_back({"DSIGT / pt (whole df to 30: finite series)",
               grid2(spread(0, 12, 49, false), spread(1, 30, 30, false)),
               [](const Point& p) { return DSIGT(&p.a, &p.b); },
               [](const Point& p) { return 2 * pt(-p.a, p.b, 1, 0); }, 3e-10, false});
  r.push_back({"DSIGT / pt (fractional df: through DSIGF)",
               grid2(spread(0, 12, 49, false), {1.5, 2.25, 4.5, 10.5, 20.5, 30.5}),
               [](const Point& p) { return DSIGT(&p.a, &p.b); },
               [](const Point& p) { return 2 * pt(-p.a, p.b, 1, 0); }, 1e-10, false});
  r.push_back({"DSIGT / pt (df above 30: asymptotic series)",
               grid2(spread(0, 10, 41, false), {31, 40, 60, 100, 1000, 1e5}),
               [](const Point& p) { return DSIGT(&p.a, &p.b); },
               [](const Point& p) { return 2 * pt(-p.a, p.b, 1, 0); }, 3e-7, false});
  r.push_back({"DSIGF / pf (finite sum)",
               grid3(spread(0.05, 30, 30, true), {1, 2, 3, 5, 12, 19}, {1.5, 3, 7, 10.5, 19, 27.5}),
               [](const Point& p) {
                 const std::int32_t n1 = static_cast<std::int32_t>(p.b);
                 return DSIGF(&p.a, &n1, &p.c);
               },
               [](const Point& p) { return pf(p.a, p.b, p.c, 0, 0); }, 3e-10, false});
  r.push_back({"DSIGF / pf (normal approximation, both half-df >= 10)",
               grid3(spread(0.3, 12, 30, true), {20, 30, 60, 200}, {20, 30, 60, 200}),
               [](const Point& p) {
                 const std::int32_t n1 = static_cast<std::int32_t>(p.b);
                 return DSIGF(&p.a, &n1, &p.c);
               },
               [](const Point& p) { return pf(p.a, p.b, p.c, 0, 0); }, 4e-5, false});
  r.push_back({"DSIGFR / pf", grid3(spread(0.05, 30, 30, true), kShapes, kShapes),
               [](const Point& p) {
                 const double d1 = 2 * p.b, d2 = 2 * p.c;
                 return DSIGFR(&p.a, &d1, &d2);
               },
               [](const Point& p) { return pf(p.a, 2 * p.b, 2 * p.c, 0, 0); }, 1e-10, false});
  r.push_back({"DSIGCH / pchisq (N to 30: closed forms)",
               grid2(spread(0.01, 149, 60, true), spread(1, 30, 30, false)),
               [](const Point& p) {
                 const std::int32_t n = static_cast<std::int32_t>(p.b);
                 return DSIGCH(&p.a, &n);
               },
               [](const Point& p) { return pchisq(p.a, p.b, 0, 0); }, 1.5e-10, false});
  r.push_back({"DSIGCH / pchisq (N above 30: normal approximation)",
               grid2(spread(5, 400, 60, true), {31, 45, 80, 150, 300}),
               [](const Point& p) {
                 const std::int32_t n = static_cast<std::int32_t>(p.b);
                 return DSIGCH(&p.a, &n);
               },
               [](const Point& p) { return pchisq(p.a, p.b, 0, 0); }, 1e-5, false});
  r.push_back({"ASIGT / qt (Hill's approximation)",
               grid2(kProbabilities, {1, 2, 3, 4, 5, 8, 15, 30, 100, 1000}),
               [](const Point& p) {
                 const std::int32_t n = static_cast<std::int32_t>(p.b);
                 return ASIGT(&p.a, &n);
               },
               [](const Point& p) { return qt(1 - p.a / 2, p.b, 1, 0); }, 4e-3, true});
  r.push_back({"CNPER / qnorm", grid2(spread(1e-6, 1 - 1e-6, 999, false), {0}),
               [](const Point& p) { return static_cast<double>(CNPER(&p.a)); },
               [](const Point& p) { return qnorm(p.a, 0, 1, 1, 0); }, 5e-7, false});
  r.push_back({"DTINVR / qt", grid2(kProbabilities, {1, 2, 5, 10, 30, 100}),
               [](const Point& p) { return DTINVR(&p.a, &p.b); },
               [](const Point& p) { return qt(0.5 + p.a / 2, p.b, 1, 0); }, 2e-3, true});
  r.push_back({"DFINVR / qf", grid3(kProbabilities, {1, 2, 5, 30}, {2, 5, 30, 100}),
               [](const Point& p) { return DFINVR(&p.a, &p.b, &p.c); },
               [](const Point& p) { return qf(p.a, p.b, p.c, 1, 0); }, 4e-3, true});
  r.push_back({"DSGFNE / pnf (series)",
               grid3(spread(0.2, 20, 15, true), {1, 4, 10}, {5, 20, 60}),
               [](const Point& p) {
                 std::uint8_t flag = 0;
                 const double lambda = 8;
                 return DSGFNE(&p.a, &p.b, &p.c, &lambda, &flag);
               },
               [](const Point& p) { return pnf(p.a, p.b, p.c, 8, 1, 0); }, 2e-6, false});
  r.push_back({"DSGFNA / pnf (approximation)",
               grid3(spread(0.5, 20, 15, true), {2, 4, 10}, {10, 20, 60}),
               [](const Point& p) {
                 const double lambda = 12;
                 return DSGFNA(&p.a, &p.b, &p.c, &lambda);
               },
               [](const Point& p) { return pnf(p.a, p.b, p.c, 12, 1, 0); }, 2e-3, false});
  return r;
}

TEST(DistributionAccuracy, AgainstTheOutsideLibraryOverGrids) {
  for (const Row& row : rows()) {
    double worst = 0.0;
    Point at{};
    for (const Point& p : row.grid) {
      const double want = row.reference(p);
      const double got = row.ours(p);
      const double error = std::fabs(got - want) / (row.relative ? std::fabs(want) : 1.0);
      EXPECT_LE(error, row.bound) << row.what << " at " << p.a << " " << p.b << " " << p.c
                                  << ": " << got << " vs " << want;
      if (!(error <= worst)) {
        worst = error;
        at = p;
      }
    }
    std::printf("%-54s %s error %.2e (bound %.0e) at (%g, %g, %g)\n", row.what,
                row.relative ? "relative" : "absolute", worst, row.bound, at.a, at.b, at.c);
  }
}

}  // namespace
}  // namespace zevo::casepass
