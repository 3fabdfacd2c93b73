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

#include "engine/casepass/distribution_routines.h"
#include "engine/casepass/probability_kernels.h"
#include "zevo/distributions.h"

namespace zevo::casepass {
namespace {

// A point of a grid: up to four arguments.
struct Point {
  // Members a routine does not use are 0, so the same Point can be handed to both functions of a
  // row, however many arguments they read.
  double a, b, c, d;
};

// Both functions get the same Point, and each lambda does its own mapping to a library's argument
// order and parameterisation. A new row must therefore convert in the lambdas, not in the grid.
struct Row {
  const char* what;
  std::vector<Point> grid;
  std::function<double(const Point&)> ours;
  std::function<double(const Point&)> reference;
  double bound;     // the largest error allowed ...
  bool relative;    // ... relative to |reference| rather than absolute
  // A part of the bound that depends on the point (the Poisson mass that
  // the noncentral series leave out); none when empty.
  std::function<double(const Point&)> extra = {};
};

// Both ends are included. The logarithmic form multiplies by a constant ratio and needs lo and hi
// above 0: spread(0.02, 40, 40, true) grows by 2000^(1/39), about 1.215 a step. The linear form
// adds a constant: spread(-6, 6, 49, false) steps by 12/48 = 0.25.
std::vector<double> spread(double lo, double hi, int n, bool logarithmic) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) {
    // A single point would otherwise divide 0 by 0; with f = 0 it is lo.
    const double f = n == 1 ? 0.0 : static_cast<double>(i) / (n - 1);
    v.push_back(logarithmic ? lo * std::pow(hi / lo, f) : lo + (hi - lo) * f);
  }
  return v;
}

// Every a is paired with every b. A function of one argument passes {0} for b, since an empty list
// would give an empty grid and its row would check nothing.
std::vector<Point> grid2(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<Point> g;
  for (double x : a) {
    for (double y : b) g.push_back({x, y, 0, false});
  }
  return g;
}
// The size is the product of the three list lengths, so a value added to one list adds a whole
// layer of calls: 40 x 5 x 4 points become 40 x 6 x 4.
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

// Used directly as beta shapes; the DSIGFR row doubles them into degrees of freedom, 0.5 to 1 and
// 90 to 180.
const std::vector<double> kShapes = {0.5, 1.0, 1.7, 3.0, 8.0, 25.0, 90.0};
// Stays clear of 0 and 1, where a distribution function is exactly 0 or 1 and a comparison would
// show nothing.
const std::vector<double> kUnit = spread(0.01, 0.99, 25, false);
// Symmetric about 0.5, so that both tails of a quantile routine are tried equally far out.
const std::vector<double> kProbabilities = {0.001, 0.01, 0.05, 0.2, 0.5, 0.8, 0.95, 0.99, 0.999};

// The routines of CDF., IDF. and NCDF. (R's parameters: GAMMA's second is
// a rate, LNORMAL's first the median, WEIBULL is (scale, shape), NEGBIN and
// GEOM count trials, so x - r and x - 1 failures).
template <auto F>
std::function<double(const Point&)> ours2() {
  // The status is dropped. A call that fails shows only through the system-missing value it
  // returns, which is compared with the reference like any other result. F has to take its doubles
  // by value; the routines that take addresses need a lambda of their own.
  return [](const Point& p) { std::int32_t s; return F(p.a, p.b, s); };
}
template <auto F>
std::function<double(const Point&)> ours3() {
  return [](const Point& p) { std::int32_t s; return F(p.a, p.b, p.c, s); };
}
template <auto F>
std::function<double(const Point&)> ours4() {
  return [](const Point& p) { std::int32_t s; return F(p.a, p.b, p.c, p.d, s); };
}
// Built on grid3, whose zero fourth member is replaced by each value of d in turn.
std::vector<Point> grid4(const std::vector<double>& a, const std::vector<double>& b,
                         const std::vector<double>& c, const std::vector<double>& d) {
  std::vector<Point> g;
  for (const Point& p : grid3(a, b, c)) {
    for (double w : d) g.push_back({p.a, p.b, p.c, w});
  }
  return g;
}
// The Poisson(h) mass the noncentral series leave out: below their first
// index x0 = trunc(max(h - 6 sqrt(h), 0)), and beyond x0 + TERMS where the
// term limit stops the sum unreported.
double left_out(double h, double terms = 500) {
  // For a noncentrality of 150, h is 75 and h - 6 sqrt(h) is about 23.04, so x0 is 23. For 40, h
  // is 20, the difference is negative and x0 is 0: nothing is left out below.
  const double x0 = std::trunc(std::fmax(h - 6 * std::sqrt(h), 0.0));
  // The first term is P(X <= x0 - 1). The second asks ppois for the upper tail, P(X > x0 + terms),
  // directly, which keeps its digits where 1 minus the lower tail would round to 0.
  return (x0 > 0 ? ppois(x0 - 1, h, 1, 0) : 0.0) + ppois(x0 + terms, h, 0, 0);
}

// Adds the rows of the routines that take their arguments by value; rows() calls it last, which
// affects only the order of the printed lines.
void append_distribution_rows(std::vector<Row>& r) {
  const auto xs = spread(-6, 6, 49, false);
  const auto pos = spread(0.02, 40, 40, true);
  r.push_back({"CDFNML / pnorm", grid3(xs, {-1, 0, 2}, {0.5, 1, 3}), ours3<CDFNML>(),
               [](const Point& p) { return pnorm(p.a, p.b, p.c, 1, 0); }, 6e-11, false});
  // plnorm wants the mean of ln x, which is the logarithm of the median: a median of 1 becomes 0,
  // one of 4 about 1.386.
  r.push_back({"CDFLNR / plnorm", grid3(pos, {0.5, 1, 4}, {0.3, 1, 2}), ours3<CDFLNR>(),
               [](const Point& p) { return plnorm(p.a, std::log(p.b), p.c, 1, 0); }, 6e-11, false});
  // The bound is half the 3e-7 that the DSIGT row above 30 df allows, because DSIGT gives the
  // probability of both tails and this is one of them.
  r.push_back({"CDFT / pt (through DSIGT)", grid2(xs, {1, 2.5, 7, 30, 45, 200}), ours2<CDFT>(),
               [](const Point& p) { return pt(p.a, p.b, 1, 0); }, 1.5e-7, false});
  r.push_back({"CDFCHI / pchisq", grid2(pos, {0.3, 1, 2.5, 7, 30, 200}), ours2<CDFCHI>(),
               [](const Point& p) { return pchisq(p.a, p.b, 1, 0); }, 2e-11, false});
  // With df1 at most 15, half of it is at most 7.5, which keeps DSIGF on its finite sum. A pair
  // with both degrees of freedom at 20 or more would reach the normal approximation, whose own row
  // needs 4e-5.
  r.push_back({"CDFF / pf (whole df1: DSIGF's finite sum)",
               grid3(pos, {1, 2, 3, 7, 15}, {1.5, 4, 7, 19}), ours3<CDFF>(),
               [](const Point& p) { return pf(p.a, p.b, p.c, 1, 0); }, 3e-10, false});
  r.push_back({"CDFF / pf (fractional df1: CDFBET)", grid3(pos, {0.7, 2.5, 6.5}, {1.5, 4, 7, 30}),
               ours3<CDFF>(), [](const Point& p) { return pf(p.a, p.b, p.c, 1, 0); }, 1e-10, false});
  // pgamma takes a scale where CDFGMA takes a rate, hence the reciprocal: a rate of 4 is a scale
  // of 0.25.
  r.push_back({"CDFGMA / pgamma (rate)", grid3(pos, {0.5, 1, 2.5, 9}, {0.3, 1, 4}),
               ours3<CDFGMA>(),
               [](const Point& p) { return pgamma(p.a, p.b, 1 / p.c, 1, 0); }, 2e-11, false});
  // pweibull expects the shape before the scale, so the last two members change places.
  r.push_back({"CDFWEI / pweibull (scale, shape)", grid3(pos, {0.5, 2, 7}, {0.5, 1, 3}),
               ours3<CDFWEI>(),
               [](const Point& p) { return pweibull(p.a, p.c, p.b, 1, 0); }, 1e-14, false});
  r.push_back({"CDFCAU / pcauchy", grid3(xs, {-1, 2}, {0.5, 3}), ours3<CDFCAU>(),
               [](const Point& p) { return pcauchy(p.a, p.b, p.c, 1, 0); }, 1e-14, false});
  r.push_back({"CDFLGS / plogis", grid3(xs, {-1, 2}, {0.5, 3}), ours3<CDFLGS>(),
               [](const Point& p) { return plogis(p.a, p.b, p.c, 1, 0); }, 1e-14, false});
  r.push_back({"CDFEXP / pexp (rate)", grid2(pos, {0.2, 1, 5}), ours2<CDFEXP>(),
               [](const Point& p) { return pexp(p.a, 1 / p.b, 1, 0); }, 1e-14, false});
  const auto counts = spread(0, 60, 61, false);
  // 25 and 26 trials stand on either side of the switch between the two methods. Counts above the
  // number of trials are in the grid too and must give 1.
  r.push_back({"CDFBIN / pbinom (direct sum to 25 trials, CDBETA above)",
               grid3(counts, {1, 7, 25, 26, 60}, {0.001, 0.1, 0.5, 0.77, 0.999}), ours3<CDFBIN>(),
               [](const Point& p) { return pbinom(p.a, p.b, p.c, 1, 0); }, 1e-10, false});
  r.push_back({"CDFPOI / ppois", grid2(counts, {0.1, 1, 4.5, 20, 45}), ours2<CDFPOI>(),
               [](const Point& p) { return ppois(p.a, p.b, 1, 0); }, 2e-11, false});
  // The members are x, total, sample and hits, while phyper takes x, hits, misses and sample. A
  // total of 50, a sample of 10 and 5 hits become phyper(x, 5, 45, 10).
  r.push_back({"CDFHYP / phyper (exact products to 600 items)",
               grid4(spread(0, 40, 41, false), {50, 400}, {10, 40}, {5, 25}), ours4<CDFHYP>(),
               [](const Point& p) { return phyper(p.a, p.d, p.b - p.d, p.c, 1, 0); }, 1e-12,
               false});
  r.push_back({"CDFHYP / phyper (log factorials above 600 items)",
               grid4(spread(0, 400, 41, false), {1000, 100000}, {60, 400}, {300, 700}),
               ours4<CDFHYP>(),
               [](const Point& p) { return phyper(p.a, p.d, p.b - p.d, p.c, 1, 0); }, 5e-9, false});
  // With r = 3, success on trial 5 means 2 failures. A trial number below r gives a negative count
  // of failures, for which the probability is 0.
  r.push_back({"CDFNBN / pnbinom (x - r failures)", grid3(counts, {1, 3, 10}, {0.1, 0.4, 0.9}),
               ours3<CDFNBN>(),
               [](const Point& p) { return pnbinom(p.a - p.b, p.b, p.c, 1, 0); }, 1e-10, false});
  r.push_back({"CDFGEO / pgeom (x - 1 failures)", grid2(counts, {0.01, 0.2, 0.7}), ours2<CDFGEO>(),
               [](const Point& p) { return pgeom(p.a - 1, p.b, 1, 0); }, 1e-14, false});
  // The noncentral series stop when the remaining Poisson weight times the
  // central term is below 1e-8 (5e-8 for the t), and omit the mass below x0.
  const auto ncs = std::vector<double>{0.5, 3, 12, 40, 150};
  // left_out takes half the noncentrality, the Poisson mean h, and here its default limit of 500
  // terms; the other noncentral rows pass 100.
  r.push_back({"NCCHSQ / pnchisq", grid3(spread(0.1, 250, 30, true), {1, 4, 15}, ncs),
               ours3<NCCHSQ>(), [](const Point& p) { return pnchisq(p.a, p.b, p.c, 1, 0); },
               2e-8, false, [](const Point& p) { return left_out(p.c / 2); }});
  r.push_back({"NCBETA / pnbeta", grid4(kUnit, {0.5, 2, 8}, {1, 5}, ncs), ours4<NCBETA>(),
               [](const Point& p) { return pnbeta(p.a, p.b, p.c, p.d, 1, 0); }, 2e-8, false,
               [](const Point& p) { return left_out(p.d / 2, 100); }});
  r.push_back({"NCFDST / pnf", grid4(spread(0.05, 30, 20, true), {1, 4, 10}, {3, 12, 40}, ncs),
               ours4<NCFDST>(), [](const Point& p) { return pnf(p.a, p.b, p.c, p.d, 1, 0); },
               2e-8, false, [](const Point& p) { return left_out(p.d / 2, 100); }});
  // The Poisson mean of the t is delta^2 / 2, at most 8 here. Since 8 - 6 sqrt(8) is negative, x0
  // is 0 at every point and only the mass beyond 100 terms can add to the bound.
  r.push_back({"NCTDST / pnt", grid3(spread(-5, 12, 35, false), {2, 6, 25}, {-2, 0.5, 1.5, 4}),
               ours3<NCTDST>(), [](const Point& p) { return pnt(p.a, p.b, p.c, 1, 0); }, 1e-7,
               false, [](const Point& p) { return left_out(p.c * p.c / 2, 100); }});
  // Quantiles. The normal family rests on PROBIT, good to about 1e-7 in
  // probability: its bound in x is that over the density.
  const auto ps = kProbabilities;
  // The fixed bound is 0; the whole allowance comes from the last lambda.
  r.push_back({"IDFNML / qnorm", grid3(ps, {0, 3}, {1, 2}), ours3<IDFNML>(),
               [](const Point& p) { return qnorm(p.a, p.b, p.c, 1, 0); }, 0, false,
               [](const Point& p) {
                 // An error dp in probability moves the standard quantile by dp / density, and the
                 // standard deviation p.c stretches that. For p.c = 1 this allows about 2.5e-7 at
                 // probability 0.5, but about 3e-5 at 0.001, where the density is only 0.0034.
                 return 1e-7 * p.c / dnorm(qnorm(p.a, 0, 1, 1, 0), 0, 1, 0);
               }});
  // The quantile is median * exp(sigma z), so an error dz in z is a relative error of about sigma
  // dz. That is why the formula of the normal row serves here with a relative bound.
  r.push_back({"IDFLNR / qlnorm", grid3(ps, {0.5, 3}, {0.5, 1}), ours3<IDFLNR>(),
               [](const Point& p) { return qlnorm(p.a, std::log(p.b), p.c, 1, 0); }, 0, true,
               [](const Point& p) {
                 return 1e-7 * p.c / dnorm(qnorm(p.a, 0, 1, 1, 0), 0, 1, 0);
               }});
  // The df values 0.1 and 0.3 are there for the small-df iteration, which covers df up to 0.32.
  r.push_back({"IDFCHI / qchisq (AS 91, relative step 5e-7)",
               grid2(ps, {0.1, 0.3, 1, 2.5, 7, 30, 200}), ours2<IDFCHI>(),
               [](const Point& p) { return qchisq(p.a, p.b, 1, 0); }, 1e-6, true});
  // The bound has to be relative: for shape 0.2, rate 0.5 and probability 0.001 the quantile is
  // about 1.3e-15, and an absolute bound of 1e-6 would accept 0.
  r.push_back({"IDFGMA / qgamma (rate)", grid3(ps, {0.2, 1.5, 9}, {0.5, 3}), ours3<IDFGMA>(),
               [](const Point& p) { return qgamma(p.a, p.b, 1 / p.c, 1, 0); }, 1e-6, true});
  r.push_back({"IDFBET / qbeta", grid3(ps, kShapes, kShapes), ours3<IDFBET>(),
               [](const Point& p) { return qbeta(p.a, p.b, p.c, 1, 0); }, 2e-10, false});
  r.push_back({"IDFT / qt (inverse beta below df 1e5)", grid2(ps, {1, 2, 5, 10, 30, 1000}),
               ours2<IDFT>(), [](const Point& p) { return qt(p.a, p.b, 1, 0); }, 5e-8, true});
  // For df1 = 1, df2 = 100 and probability 0.001 the beta point is near 1.6e-8, so a last step of
  // 1e-10 is about 0.6 percent of it. Such points make the bound this wide.
  r.push_back({"IDFF / qf", grid3(ps, {1, 2.5, 5, 30}, {2, 5, 30, 100}), ours3<IDFF>(),
               [](const Point& p) { return qf(p.a, p.b, p.c, 1, 0); }, 4e-3, true});
  r.push_back({"IDFCAU / qcauchy", grid3(ps, {0, 2}, {0.5, 3}), ours3<IDFCAU>(),
               [](const Point& p) { return qcauchy(p.a, p.b, p.c, 1, 0); }, 1e-12, true});
  r.push_back({"IDFLGS / qlogis", grid3(ps, {0, 2}, {0.5, 3}), ours3<IDFLGS>(),
               [](const Point& p) { return qlogis(p.a, p.b, p.c, 1, 0); }, 1e-12, false});
  r.push_back({"IDFEXP / qexp (rate)", grid2(ps, {0.2, 1, 5}), ours2<IDFEXP>(),
               [](const Point& p) { return qexp(p.a, 1 / p.b, 1, 0); }, 1e-14, true});
  r.push_back({"IDFWEI / qweibull (scale, shape)", grid3(ps, {0.5, 2}, {0.5, 3}),
               ours3<IDFWEI>(),
               [](const Point& p) { return qweibull(p.a, p.c, p.b, 1, 0); }, 1e-13, true});
}

// Starts with the kernels, which mostly take their arguments by address, hence the lambdas with
// &p.a.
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
  // SIGNRM gives the tail beyond |x|, the same for x and -x, so the reference takes the lower tail
  // at -|x|: 1.96 and -1.96 both give about 0.025.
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
  // DSIGT is the two-sided probability, twice the lower tail at -t: 1 at t = 0, and 0.05 at t =
  // 2.228 with 10 df.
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
  // With n1 at most 19 its half stays below 10, so the finite sum is used even for a df2 of 27.5.
  // The reference is the upper tail.
  r.push_back({"DSIGF / pf (finite sum)",
               grid3(spread(0.05, 30, 30, true), {1, 2, 3, 5, 12, 19}, {1.5, 3, 7, 10.5, 19, 27.5}),
               [](const Point& p) {
                 // The kernel reads an int32 through a pointer, so the value needs a variable of
                 // that type. The grid must hold whole numbers here, because the reference uses
                 // p.b untruncated.
                 const std::int32_t n1 = static_cast<std::int32_t>(p.b);
                 return DSIGF(&p.a, &n1, &p.c);
               },
               [](const Point& p) { return pf(p.a, p.b, p.c, 0, 0); }, 3e-10, false});
  // 20 is the smallest df whose half reaches 10, so every pair of this grid takes the
  // approximation.
  r.push_back({"DSIGF / pf (normal approximation, both half-df >= 10)",
               grid3(spread(0.3, 12, 30, true), {20, 30, 60, 200}, {20, 30, 60, 200}),
               [](const Point& p) {
                 const std::int32_t n1 = static_cast<std::int32_t>(p.b);
                 return DSIGF(&p.a, &n1, &p.c);
               },
               [](const Point& p) { return pf(p.a, p.b, p.c, 0, 0); }, 4e-5, false});
  r.push_back({"DSIGFR / pf", grid3(spread(0.05, 30, 30, true), kShapes, kShapes),
               [](const Point& p) {
                 // The shapes act as half degrees of freedom, and the reference has to double them
                 // in the same way.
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
  // ASIGT takes a two-sided significance level: 0.05 with 10 df asks for the 0.975 quantile,
  // 2.228.
  r.push_back({"ASIGT / qt (Hill's approximation)",
               grid2(kProbabilities, {1, 2, 3, 4, 5, 8, 15, 30, 100, 1000}),
               [](const Point& p) {
                 const std::int32_t n = static_cast<std::int32_t>(p.b);
                 return ASIGT(&p.a, &n);
               },
               [](const Point& p) { return qt(1 - p.a / 2, p.b, 1, 0); }, 4e-3, true});
  // The ends stay 1e-6 away from 0 and 1, where the normal quantile is infinite.
  r.push_back({"CNPER / qnorm", grid2(spread(1e-6, 1 - 1e-6, 999, false), {0}),
               [](const Point& p) { return static_cast<double>(CNPER(&p.a)); },
               [](const Point& p) { return qnorm(p.a, 0, 1, 1, 0); }, 5e-7, false});
  // The probability here is the central one, between -t and t: 0.95 asks for the 0.975 quantile,
  // where ASIGT would be given 0.05.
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
                 // Held in a local because the kernel wants an address. The reference repeats the
                 // 8 as a literal, so the two must change together.
                 const double lambda = 8;
                 return DSGFNE(&p.a, &p.b, &p.c, &lambda, &flag);
               },
               [](const Point& p) { return pnf(p.a, p.b, p.c, 8, 1, 0); }, 2e-6, false});
  r.push_back({"DSGFNA / pnf (approximation)",
               grid3(spread(0.5, 20, 15, true), {2, 4, 10}, {10, 20, 60}),
               [](const Point& p) {
                 // The same pairing holds here: this value and the 12 in the reference must stay
                 // equal.
                 const double lambda = 12;
                 return DSGFNA(&p.a, &p.b, &p.c, &lambda);
               },
               [](const Point& p) { return pnf(p.a, p.b, p.c, 12, 1, 0); }, 2e-3, false});
  append_distribution_rows(r);
  return r;
}

TEST(DistributionAccuracy, AgainstTheOutsideLibraryOverGrids) {
  for (const Row& row : rows()) {
    double worst = 0.0;
    Point at{};
    for (const Point& p : row.grid) {
      const double want = row.reference(p);
      const double got = row.ours(p);
      // A relative row falls back to the absolute error where the reference is 0, as for the t
      // quantile at probability 0.5; dividing by 0 would give infinity or NaN.
      const double scale = row.relative && want != 0.0 ? std::fabs(want) : 1.0;
      const double error = std::fabs(got - want) / scale;
      // An empty std::function tests false; calling it would throw.
      const double bound = row.bound + (row.extra ? row.extra(p) : 0.0);
      // EXPECT rather than ASSERT, so that a point out of bounds does not stop the remaining
      // points and rows. A NaN result fails too, since no comparison with NaN holds.
      EXPECT_LE(error, bound) << row.what << " at " << p.a << " " << p.b << " " << p.c << " " << p.d
                                  << ": " << got << " vs " << want;
      // Negated so that a NaN error also enters the branch, which error > worst would skip. Of
      // equal errors the first point is kept.
      if (!(error <= worst)) {
        worst = error;
        at = p;
      }
    }
    // Only the fixed part of the bound is printed, so the normal quantile rows show 0 followed by
    // the note that a part per point is added.
    std::printf("%-54s %s error %.2e (bound %.0e%s) at (%g, %g, %g)\n", row.what,
                row.relative ? "relative" : "absolute", worst, row.bound,
                row.extra ? " + per point" : "", at.a, at.b, at.c);
  }
}

}  // namespace
}  // namespace zevo::casepass
