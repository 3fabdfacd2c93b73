// The distribution and significance routines per call against their
// counterparts in R's standalone math library (linked into this program
// only), each pair on the same grid of arguments; the counter ns_per_call is
// the cost of one call. Also Fisher's exact test of a table with n = 10^5
// against the same two sums formed from R's hypergeometric densities.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <Rmath.h>

#include "engine/casepass/distribution_routines.h"
#include "engine/casepass/probability_kernels.h"
#include "zevo/distributions.h"

namespace {

// One grid point. The calls in PAIR read it as x.a, x.b and x.c; a call with fewer parameters
// leaves the other fields unread.
struct Args {
  double a, b, c;
};

// Crosses 16 evenly spaced values of a, both ends included, with every b and every c, so kBeta
// holds 16 * 4 * 3 = 192 points. An empty bs or cs would give an empty grid, which is why an
// unused parameter is passed as {0}.
std::vector<Args> make_grid(double a0, double a1, std::vector<double> bs, std::vector<double> cs) {
  std::vector<Args> g;
  for (int i = 0; i < 16; ++i) {
    const double a = a0 + (a1 - a0) * i / 15.0;
    for (double b : bs) {
      for (double c : cs) g.push_back({a, b, c});
    }
  }
  return g;
}

const std::vector<Args> kNormal = make_grid(-4, 4, {0}, {0});
// The range of a stops short of 0 and 1, as it does in kInverse, where a is a probability and a
// quantile at either end can be infinite.
const std::vector<Args> kBeta = make_grid(0.02, 0.98, {0.5, 2, 7, 30}, {0.8, 3, 12});
const std::vector<Args> kInverse = make_grid(0.01, 0.99, {0.5, 2, 7, 30}, {0.8, 3, 12});
const std::vector<Args> kGamma = make_grid(0.1, 60, {0.5, 2, 7, 30, 200}, {0});
const std::vector<Args> kT = make_grid(0.1, 6, {1, 3, 10, 25, 40, 200}, {0});
// The b values are whole because SIGF and DSIGF take them as an integer; c may be fractional, as
// 10.5 is.
const std::vector<Args> kF = make_grid(0.1, 8, {1, 3, 6, 12}, {4, 10.5, 30});
const std::vector<Args> kChi = make_grid(0.5, 60, {1, 4, 9, 20, 30, 45}, {0});
const std::vector<Args> kGammaLog = make_grid(0.05, 200, {0}, {0});
const std::vector<Args> kNoncentral = make_grid(0.3, 6, {2, 5}, {12, 30});

// F is the lambda's own type, so the loop adds no indirect call to what is measured. One iteration
// walks the whole grid, so the plain time depends on the grid's size and only ns_per_call compares
// across grids.
template <typename F>
void run(benchmark::State& state, const std::vector<Args>& grid, F f) {
  for (auto _ : state) {
    for (const Args& x : grid) benchmark::DoNotOptimize(f(x));
  }
  // The rate is calls per second and kInvert turns it into seconds per call: 192,000 calls in 9.6
  // ms give 2e7 per second, shown as 50n.
  state.counters["ns_per_call"] = benchmark::Counter(
      static_cast<double>(state.iterations() * grid.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One pair of benchmarks: ours, then R's, on the same grid.
#define PAIR(name, grid, ours, theirs)                                                   \
  void BM_##name(benchmark::State& s) { run(s, grid, [](const Args& x) { return ours; }); } \
  void BM_##name##_R(benchmark::State& s) {                                               \
    run(s, grid, [](const Args& x) { return theirs; });                                    \
  }                                                                                        \
  BENCHMARK(BM_##name)->Unit(benchmark::kNanosecond);                                      \
  BENCHMARK(BM_##name##_R)->Unit(benchmark::kNanosecond)

// Truncates toward zero, so 10.5 becomes 10 and 0.8 becomes 0.
std::int32_t whole(double v) { return static_cast<std::int32_t>(v); }

PAIR(PRBNRM, kNormal, PRBNRM(&x.a), pnorm(x.a, 0, 1, 1, 0));
PAIR(CDFNRM, kNormal, CDFNRM(&x.a), pnorm(x.a, 0, 1, 1, 0));
// The reference is the tail beyond |a|, so -2 and 2 both give about 0.023.
PAIR(SIGNRM, kNormal, SIGNRM(&x.a), pnorm(-std::fabs(x.a), 0, 1, 1, 0));
PAIR(DSIGNR, kNormal, DSIGNR(&x.a), pnorm(-std::fabs(x.a), 0, 1, 1, 0));
PAIR(DLGAMA, kGammaLog, DLGAMA(&x.a), lgammafn(x.a));
PAIR(CDBETA, kBeta, CDBETA(&x.a, &x.b, &x.c), pbeta(x.a, x.b, x.c, 1, 0));
// The lambda called on the spot supplies a local for the status output and keeps the whole call
// one expression, as PAIR needs. The status is not read.
PAIR(CDFBET, kBeta, ([&] { std::int32_t ier; return CDFBET(&x.a, &x.b, &x.c, &ier); }()),
     pbeta(x.a, x.b, x.c, 1, 0));
PAIR(BETINV, kInverse, BETINV(&x.a, &x.b, &x.c), qbeta(x.a, x.b, x.c, 1, 0));
// Here a is the central probability: 0.95 leaves 0.025 in each tail, hence qt at 0.975. Only c
// serves as degrees of freedom, so each point recurs for all four b values.
PAIR(DTINVR, kInverse, DTINVR(&x.a, &x.c), qt(0.5 + x.a / 2, x.c, 1, 0));
PAIR(DFINVR, kInverse, DFINVR(&x.a, &x.b, &x.c), qf(x.a, x.b, x.c, 1, 0));
PAIR(CDFGAM, kGamma, ([&] { std::int32_t ier; return zevo::casepass::incomplete_gamma(x.a, x.b, ier); }()),
     pgamma(x.a, x.b, 1, 1, 0));
// Doubling the lower tail at -a gives the two-tailed value only for a >= 0, which kT keeps by
// starting at 0.1.
PAIR(SIGT, kT, SIGT(&x.a, &x.b), 2 * pt(-x.a, x.b, 1, 0));
PAIR(DSIGT, kT, DSIGT(&x.a, &x.b), 2 * pt(-x.a, x.b, 1, 0));
// Adding 1 keeps the degrees of freedom at 1 or more: c = 0.8 truncates to 0 and becomes 1. Both
// sides use the same adjusted number.
PAIR(ASIGT, kInverse, ([&] { const std::int32_t n = whole(x.c) + 1; return ASIGT(&x.a, &n); }()),
     qt(1 - x.a / 2, whole(x.c) + 1, 1, 0));
PAIR(CNPER, kInverse, CNPER(&x.a), qnorm(x.a, 0, 1, 1, 0));
PAIR(DTPER, kT, DTPER(&x.b), qt(0.975, x.b, 1, 0));
// The fourth argument of pf is 0 for the upper tail, the significance of F.
PAIR(SIGF, kF, ([&] { const std::int32_t n = whole(x.b); return SIGF(&x.a, &n, &x.c); }()),
     pf(x.a, x.b, x.c, 0, 0));
PAIR(DSIGF, kF, ([&] { const std::int32_t n = whole(x.b); return DSIGF(&x.a, &n, &x.c); }()),
     pf(x.a, x.b, x.c, 0, 0));
PAIR(DSIGFR, kF, DSIGFR(&x.a, &x.b, &x.c), pf(x.a, x.b, x.c, 0, 0));
PAIR(SIGCHI, kChi, ([&] { const std::int32_t n = whole(x.b); return SIGCHI(&x.a, &n); }()),
     pchisq(x.a, x.b, 0, 0));
PAIR(DSIGCH, kChi, ([&] { const std::int32_t n = whole(x.b); return DSIGCH(&x.a, &n); }()),
     pchisq(x.a, x.b, 0, 0));
PAIR(DSGFNE, kNoncentral,
     ([&] { std::uint8_t flag = 0; const double l = 6; return DSGFNE(&x.a, &x.b, &x.c, &l, &flag); }()),
     pnf(x.a, x.b, x.c, 6, 1, 0));
PAIR(DSGFNA, kNoncentral, ([&] { const double l = 6; return DSGFNA(&x.a, &x.b, &x.c, &l); }()),
     pnf(x.a, x.b, x.c, 6, 1, 0));

// The routines of CDF., IDF. and NCDF. (R's parameters as the tests state
// them: rates become scales, trials become failures).
namespace z = zevo::casepass;
// Declares the st that the wrapped call must name as its status argument, then yields the call's
// value; the status is dropped.
#define ROUTINE(...) ([&] { std::int32_t st; return __VA_ARGS__; }())
const std::vector<Args> kUnitShapes = make_grid(0.02, 0.98, {0.5, 2, 7}, {0.8, 3, 12});
// The step of a is 30 / 15 = 2, so every a is a whole count. With b = 10 the points from a = 12 on
// lie beyond the number of trials.
const std::vector<Args> kCounts = make_grid(0, 30, {10, 24, 60}, {0.1, 0.5, 0.9});
const std::vector<Args> kPoissonGrid = make_grid(0, 30, {0.5, 4, 20}, {0});
const std::vector<Args> kProbabilities = make_grid(0.01, 0.99, {0.5, 3, 12}, {1, 2});

PAIR(CDFNML, kNormal, ROUTINE(z::CDFNML(x.a, 0, 1, st)), pnorm(x.a, 0, 1, 1, 0));
// R takes the mean of the logarithm where the routine takes 3 itself, hence log(3).
PAIR(CDFLNR, kGamma, ROUTINE(z::CDFLNR(x.a, 3, 1, st)), plnorm(x.a, std::log(3.0), 1, 1, 0));
PAIR(CDFT, kT, ROUTINE(z::CDFT(x.a, x.b, st)), pt(x.a, x.b, 1, 0));
PAIR(CDFCHI, kChi, ROUTINE(z::CDFCHI(x.a, x.b, st)), pchisq(x.a, x.b, 1, 0));
PAIR(CDFF, kF, ROUTINE(z::CDFF(x.a, x.b, x.c, st)), pf(x.a, x.b, x.c, 1, 0));
// Adding 0.5 makes the numerator degrees of freedom fractional (1.5, 3.5, 6.5, 12.5), to time that
// case apart from the whole ones above.
PAIR(CDFF_fractional, kF, ROUTINE(z::CDFF(x.a, x.b + 0.5, x.c, st)),
     pf(x.a, x.b + 0.5, x.c, 1, 0));
PAIR(CDFGMA, kGamma, ROUTINE(z::CDFGMA(x.a, x.b, 2, st)), pgamma(x.a, x.b, 0.5, 1, 0));
// R wants the shape 1.5 before the scale 3, the reverse of the routine's order; IDFWEI below
// differs in the same way.
PAIR(CDFWEI, kGamma, ROUTINE(z::CDFWEI(x.a, 3, 1.5, st)), pweibull(x.a, 1.5, 3, 1, 0));
PAIR(CDFCAU, kNormal, ROUTINE(z::CDFCAU(x.a, 0, 1, st)), pcauchy(x.a, 0, 1, 1, 0));
PAIR(CDFLGS, kNormal, ROUTINE(z::CDFLGS(x.a, 0, 1, st)), plogis(x.a, 0, 1, 1, 0));
PAIR(CDFEXP, kGamma, ROUTINE(z::CDFEXP(x.a, 0.5, st)), pexp(x.a, 2, 1, 0));
PAIR(CDFBIN, kCounts, ROUTINE(z::CDFBIN(x.a, x.b, x.c, st)), pbinom(x.a, x.b, x.c, 1, 0));
PAIR(CDFPOI, kPoissonGrid, ROUTINE(z::CDFPOI(x.a, x.b, st)), ppois(x.a, x.b, 1, 0));
// Dividing by 3 holds the count to at most 10, the smallest sample size in b. R takes the
// population of 100 as 40 marked and 60 unmarked.
PAIR(CDFHYP, kCounts, ROUTINE(z::CDFHYP(x.a / 3, 100, x.b, 40, st)),
     phyper(x.a / 3, 40, 60, x.b, 1, 0));
// The routine counts all trials and R only the failures: a = 4 and b = 10 means 14 trials against
// 4 failures.
PAIR(CDFNBN, kCounts, ROUTINE(z::CDFNBN(x.a + x.b, x.b, x.c, st)), pnbinom(x.a, x.b, x.c, 1, 0));
// The trial that succeeds is counted here but not by R, hence a - 1; at a = 0 R is asked for -1
// and returns 0.
PAIR(CDFGEO, kCounts, ROUTINE(z::CDFGEO(x.a, x.c, st)), pgeom(x.a - 1, x.c, 1, 0));
PAIR(NCCHSQ, kChi, ROUTINE(z::NCCHSQ(x.a, x.b, 6, st)), pnchisq(x.a, x.b, 6, 1, 0));
PAIR(NCBETA, kUnitShapes, ROUTINE(z::NCBETA(x.a, x.b, x.c, 6, st)), pnbeta(x.a, x.b, x.c, 6, 1, 0));
PAIR(NCFDST, kNoncentral, ROUTINE(z::NCFDST(x.a, x.b, x.c, 6, st)), pnf(x.a, x.b, x.c, 6, 1, 0));
PAIR(NCTDST, kT, ROUTINE(z::NCTDST(x.a, x.b, 1.5, st)), pnt(x.a, x.b, 1.5, 1, 0));
PAIR(IDFNML, kProbabilities, ROUTINE(z::IDFNML(x.a, 0, 1, st)), qnorm(x.a, 0, 1, 1, 0));
PAIR(IDFLNR, kProbabilities, ROUTINE(z::IDFLNR(x.a, 3, 1, st)), qlnorm(x.a, std::log(3.0), 1, 1, 0));
PAIR(IDFCHI, kProbabilities, ROUTINE(z::IDFCHI(x.a, x.b, st)), qchisq(x.a, x.b, 1, 0));
// c is a rate, so c = 2 becomes R's scale 0.5.
PAIR(IDFGMA, kProbabilities, ROUTINE(z::IDFGMA(x.a, x.b, x.c, st)), qgamma(x.a, x.b, 1 / x.c, 1, 0));
PAIR(IDFBET, kInverse, ROUTINE(z::IDFBET(x.a, x.b, x.c, st)), qbeta(x.a, x.b, x.c, 1, 0));
PAIR(IDFT, kProbabilities, ROUTINE(z::IDFT(x.a, x.b, st)), qt(x.a, x.b, 1, 0));
PAIR(IDFF, kInverse, ROUTINE(z::IDFF(x.a, x.b, x.c, st)), qf(x.a, x.b, x.c, 1, 0));
PAIR(IDFCAU, kProbabilities, ROUTINE(z::IDFCAU(x.a, 0, 1, st)), qcauchy(x.a, 0, 1, 1, 0));
PAIR(IDFLGS, kProbabilities, ROUTINE(z::IDFLGS(x.a, 0, 1, st)), qlogis(x.a, 0, 1, 1, 0));
PAIR(IDFEXP, kProbabilities, ROUTINE(z::IDFEXP(x.a, 2, st)), qexp(x.a, 0.5, 1, 0));
PAIR(IDFWEI, kProbabilities, ROUTINE(z::IDFWEI(x.a, 3, 1.5, st)), qweibull(x.a, 1.5, 3, 1, 0));

// Fisher's exact test of the table (30 49970 / 45 49955), n = 10^5, with a
// small smallest cell, against the one- and two-tailed sums of R's
// hypergeometric densities over the same tables.
constexpr std::int32_t kN11 = 30, kN12 = 49970, kN21 = 45, kN22 = 49955;

void BM_SIGFSH_n100000(benchmark::State& state) {
  double p1 = 0, p2 = 0;
  for (auto _ : state) {
    SIGFSH(&kN11, &kN12, &kN21, &kN22, &p1, &p2);
    benchmark::DoNotOptimize(p2);
  }
}
BENCHMARK(BM_SIGFSH_n100000)->Unit(benchmark::kMicrosecond);

// The margins are 50,000 and 50,000 by 75, so a count of 37.5 is expected in the first cell. The
// observed 30 lies below that, which makes k = 0 to 30 the near tail.
void BM_SIGFSH_n100000_R_dhyper(benchmark::State& state) {
  const double row1 = kN11 + kN12, row2 = kN21 + kN22, col1 = kN11 + kN21;
  for (auto _ : state) {
    const double observed = dhyper(kN11, row1, row2, col1, 0);
    double one = 0, other = 0;
    for (int k = 0; k <= kN11; ++k) one += dhyper(k, row1, row2, col1, 0);
    // Walks inward from the far end, where densities rise toward the mode, so the first one above
    // the observed ends the sum. Stopping above kN11 keeps the near tail from being counted twice.
    for (int k = static_cast<int>(col1); k > kN11; --k) {
      const double p = dhyper(k, row1, row2, col1, 0);
      // With equal rows, k = 45 mirrors k = 30 and has the same density; the 1e-7 margin keeps
      // rounding from shutting out such a tie. The loop adds 75 down to 45 and breaks at 44.
      if (p > observed * (1 + 1e-7)) break;
      other += p;
    }
    // Using the sum of both tails keeps the compiler from dropping either loop.
    benchmark::DoNotOptimize(one + other);
  }
}
BENCHMARK(BM_SIGFSH_n100000_R_dhyper)->Unit(benchmark::kMicrosecond);

}  // namespace
