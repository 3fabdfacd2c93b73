// The random-variate generators (see random_variates.h). The rejection
// methods follow the published algorithms the comments name; each draw is
// URAND (u) or NRAND(1) (z), in the order written.
#include "engine/casepass/random_variates.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/random_numbers.h"
#include "engine/casepass/distribution_routines.h"
#include "engine/kernel/text_utilities.h"

namespace zevo::casepass {

using kernel::uniform_deviate;
using kernel::normal_deviate;

namespace {

constexpr double kE = 2.718281828459045;
constexpr double kPi = 3.141592653589793;
// The loops in RVBET test the counter before raising it, so it runs from 0 to 1000 and allows 1001
// attempts.
constexpr std::int32_t kBetaAttempts = 1000;
// Below this the geometric count is drawn by inversion from one uniform:
// counting draws would take about 1/p of them.
constexpr double kGeometricInversion = 1e-4;
// Above this shape the exponential rejection of the gamma generator accepts
// about one pair in sqrt(shape / 2 pi) (over 40000 at 1E10) and the squeeze
// method of Marsaglia and Tsang takes over.
constexpr double kLargeGammaShape = 1e10;
// The binomial splits by order statistics while this many trials remain.
constexpr std::int32_t kBinomialDirect = 40;
// A mean of exactly 16 already goes to the multiplication method, because RVPOI tests with a
// strict greater-than.
constexpr double kPoissonDirect = 16.0;

double missing() { return CMNGLB.SYSMIS; }
double u() { return uniform_deviate(); }
double z() { return normal_deviate(1.0); }

// A uniform that is not exactly 0.
double nonzero_u() {
  // Callers take a logarithm of the result or map it through tan, where 0 would give an infinity
  // or the pole. A redraw uses up one more uniform of the sequence.
  double x = u();
  while (x == 0.0) x = u();
  return x;
}

bool finite(double x) { return std::isfinite(x); }
bool positive(double x) { return finite(x) && x > 0.0; }
bool whole(double x) { return kernel::is_whole_double(x); }
// A truncation to int32 that does not overflow.
bool fits_int32(double x) {
  // Truncating first lets fractions through: 10.5 passes here and is later refused as
  // kVariateNotWhole, while 3e9 is out of range. Callers need this test before their cast, since
  // converting a double beyond int32 is undefined.
  return finite(x) && std::trunc(x) >= std::numeric_limits<std::int32_t>::min() &&
         std::trunc(x) <= std::numeric_limits<std::int32_t>::max();
}

double fail(std::int32_t& status, std::int32_t code) {
  status = code;
  return missing();
}

// exp(L) kept inside the range the system takes exponentials in: 0 below
// -708, status 2 above 709.
double guarded_exp(double l, std::int32_t& status) {
  // STATUS is written only on overflow, so the caller must have set kVariateGood beforehand.
  if (l > kExpHigh) return fail(status, kVariateNotFormed);
  if (l < kExpLow) return 0.0;
  return std::exp(l);
}

// The gamma deviate of shape ALPHA and rate 1; ALPHA > 0 checked.
double standard_gamma(double alpha, std::int32_t& status) {
  if (alpha == 1.0) return RVEXP(1.0, status);
  if (alpha < 1.0) {
    // Ahrens and Dieter's GS.
    const double g = (alpha + kE) / kE;
    for (;;) {
      // p is spread over 0 to g and picks one of two proposals: up to 1 a power of p, above 1 an
      // exponential tail. For alpha = 0.5, g is about 1.184, so about 84% of the proposals take
      // the first branch.
      const double p = g * nonzero_u();
      if (p <= 1.0) {
        // A small shape drives the exponent far down: p = 0.5 with alpha = 0.0005 gives about
        // -1386, which becomes 0 instead of going through exp. A deviate of exactly 0 is therefore
        // possible, and RVF, RVT and RVPOI test for it.
        const double x = std::log(p) / alpha < kExpLow ? 0.0 : std::exp(std::log(p) / alpha);
        if (u() <= std::exp(-x)) return x;
      } else {
        // g - 1 equals alpha / e, so for p > 1 the argument of the log is below 1 / e and,
        // rounding aside, x lies above 1. The two branches thus split the range at 1.
        const double x = -std::log((g - p) / alpha);
        if (x <= 0.0) continue;
        if (std::log(1.0 - u()) <= (alpha - 1.0) * std::log(x)) return x;
      }
    }
  }
  if (alpha > kLargeGammaShape) {
    // Marsaglia and Tsang: a cube of a normal deviate, squeezed.
    const double d = alpha - 1.0 / 3.0;
    // The relative spread of d * v is about 3c, or 1 / sqrt(alpha): near 1e-10 for a shape of
    // 1e20.
    const double c = 1.0 / std::sqrt(9.0 * d);
    for (;;) {
      const double x = z();
      const double v = std::pow(1.0 + c * x, 3);
      // The logarithm of v below needs a positive cube; a far negative normal is thrown away
      // before a uniform is spent on it.
      if (v <= 0.0) continue;
      if (std::log(u()) < x * x / 2.0 + d - d * v + d * std::log(v)) return d * v;
    }
  }
  // Exponential rejection around the mode.
  for (;;) {
    const double y = -std::log(1.0 - u());
    // w is the log of the acceptance probability and peaks at 0 when y = 1. With alpha = 3 and y =
    // 2 it is 2 * (1 - 2 + 0.693) = -0.614, so about 54% of such pairs are kept.
    const double w = (alpha - 1.0) * (1.0 - y + std::log(y));
    if (std::log(1.0 - u()) <= w) return alpha * y;
  }
}

}  // namespace

// ---- Continuous distributions ------------------------------------------

double RVUNI(double a, double b, std::int32_t& status) {
  status = kVariateGood;
  if (!finite(a) || !finite(b) || a > b) return fail(status, kVariateOutOfRange);
  return a + (b - a) * u();  // equal bounds still draw
}

double RVEXP(double rate, std::int32_t& status) {
  status = kVariateGood;
  if (!positive(rate)) return fail(status, kVariateOutOfRange);
  // Inversion on 1 - u, so a uniform of exactly 0 gives log 1 = 0 and not an infinite deviate.
  return -std::log(1.0 - u()) / rate;
}

double RVCAU(double location, double scale, std::int32_t& status) {
  status = kVariateGood;
  if (!finite(location) || !positive(scale)) return fail(status, kVariateOutOfRange);
  return location + scale * std::tan(kPi * (nonzero_u() - 0.5));
}

double RVLGS(double mean, double scale, std::int32_t& status) {
  status = kVariateGood;
  if (!finite(mean) || !positive(scale)) return fail(status, kVariateOutOfRange);
  const double x = nonzero_u();
  return mean + scale * std::log(x / (1.0 - x));
}

double RVLAP(double mean, double scale, std::int32_t& status) {
  status = kVariateGood;
  if (!finite(mean) || !positive(scale)) return fail(status, kVariateOutOfRange);
  std::int32_t inner = 0;  // 1 / scale > 0: the exponential cannot fail
  const double e = RVEXP(1.0 / scale, inner);
  return u() > 0.5 ? mean + e : mean - e;
}

double RVNML(double mean, double sd, std::int32_t& status) {
  status = kVariateGood;
  if (!finite(mean) || !positive(sd)) return fail(status, kVariateOutOfRange);
  return mean + normal_deviate(sd);
}

double RVLNR(double a, double b, std::int32_t& status) {
  status = kVariateGood;
  if (!positive(a) || !positive(b)) return fail(status, kVariateOutOfRange);
  // ln A is the mean of the logarithm, which makes A the median of the deviate and is why it must
  // be positive.
  return guarded_exp(std::log(a) + b * z(), status);
}

double RVPAR(double threshold, double shape, std::int32_t& status) {
  status = kVariateGood;
  if (!positive(threshold) || !positive(shape)) return fail(status, kVariateOutOfRange);
  // This is threshold * (1 - u)^(-1 / shape) worked in logs, so overflow is caught before exp.
  // Threshold 2, shape 3 and u = 0.875 give 2 * 0.125^(-1/3) = 4.
  return guarded_exp(std::log(threshold) - std::log(1.0 - u()) / shape, status);
}

double RVWEI(double scale, double shape, std::int32_t& status) {
  status = kVariateGood;
  if (!positive(scale) || !positive(shape)) return fail(status, kVariateOutOfRange);
  // With u = 0 the inner logarithm is minus infinity, which guarded_exp turns into 0.
  return guarded_exp(std::log(-std::log(1.0 - u())) / shape + std::log(scale), status);
}

double RVGMA(double shape, double rate, std::int32_t& status) {
  status = kVariateGood;
  if (!positive(shape) || !positive(rate)) return fail(status, kVariateOutOfRange);
  const double x = standard_gamma(shape, status);
  return status == kVariateGood ? x / rate : missing();
}

double RVCHI(double df, std::int32_t& status) {
  status = kVariateGood;
  if (!positive(df)) return fail(status, kVariateOutOfRange);
  // Chi-square is a gamma of half the degrees of freedom at rate 0.5; two degrees of freedom give
  // shape 1, the exponential.
  return RVGMA(df / 2.0, 0.5, status);
}

double RVF(double df1, double df2, std::int32_t& status) {
  status = kVariateGood;
  if (!positive(df1) || !positive(df2)) return fail(status, kVariateOutOfRange);
  // The numerator is drawn before the denominator; swapping the two calls would change the results
  // obtained from a given seed.
  const double x1 = RVCHI(df1, status);
  if (status != kVariateGood) return missing();
  const double x2 = RVCHI(df2, status);
  if (status != kVariateGood) return missing();
  if (x2 == 0.0) return fail(status, kVariateNotFormed);
  return (df2 * x1) / (df1 * x2);
}

double RVT(double df, std::int32_t& status) {
  status = kVariateGood;
  if (!positive(df)) return fail(status, kVariateOutOfRange);
  const double x = z();
  const double v = RVCHI(df, status);
  if (status != kVariateGood) return missing();
  if (v == 0.0) return fail(status, kVariateNotFormed);
  return x / std::sqrt(v / df);
}

double RVBET(double a, double b, std::int32_t& status) {
  status = kVariateGood;
  if (!positive(a) || !positive(b)) return fail(status, kVariateOutOfRange);
  std::int32_t attempts = 0;
  if (a > 1.0 && b > 1.0) {
    // A normal envelope around the mode.
    const double a1 = a - 1.0, b1 = b - 1.0, s = a1 + b1;
    // For a = 2.5 and b = 3.5, s = 4, the mode is 1.5 / 4 = 0.375 and sigma is 0.25. The constant
    // k makes t equal 0 at the mode, where a proposal is certain to be accepted.
    const double mode = a1 / s, sigma = 1.0 / (2.0 * std::sqrt(s)), k = s * std::log(s);
    while (attempts <= kBetaAttempts) {
      ++attempts;
      double x, d;
      do {
        d = z();
        x = mode + sigma * d;
      } while (!(x >= 0.0 && x <= 1.0));
      const double t =
          d * d / 2.0 + a1 * std::log(x / a1) + b1 * std::log((1.0 - x) / b1) + k;
      if (std::log(1.0 - u()) <= t) return x;
    }
  } else {
    // Johnk's method.
    auto power = [](double shape) {
      const double l = std::log(1.0 - u()) / shape;
      return l < kExpLow ? 0.0 : std::exp(l);
    };
    while (attempts <= kBetaAttempts) {
      ++attempts;
      const double y1 = power(a);
      const double y2 = power(b);
      const double s = y1 + y2;
      if (s > 1.0) continue;
      // Both powers can fall to 0 when the shapes are small, and then their ratio does not exist.
      if (s == 0.0) return fail(status, kVariateNotFormed);
      return y1 / s;
    }
  }
  // 1001 attempts failed: invert the distribution function instead.
  return IDFBET(u(), a, b, status);
}

// ---- Discrete distributions ----------------------------------------------

double RVBRN(double p, std::int32_t& status) {
  status = kVariateGood;
  // The negated form also refuses NaN, for which both comparisons are false.
  if (!(p >= 0.0 && p <= 1.0)) return fail(status, kVariateOutOfRange);
  return u() <= p ? 1.0 : 0.0;
}

double RVGEO(double p, std::int32_t& status) {
  status = kVariateGood;
  if (!(p > 0.0 && p <= 1.0)) return fail(status, kVariateOutOfRange);
  if (p == 1.0) return 1.0;
  // log1p keeps the divisor nonzero for tiny p: 1 - 1e-300 rounds to 1, whose plain logarithm
  // would be 0.
  if (p < kGeometricInversion) return 1.0 + std::floor(std::log(u()) / std::log1p(-p));
  // The count includes the successful draw, so it is at least 1: with p = 0.2, uniforms 0.7, 0.4,
  // 0.1 give 3.
  double draws = 1.0;
  while (u() > p) draws += 1.0;
  return draws;
}

std::int32_t RVBDIR(std::int32_t m, double p) {
  if (p <= 0.0) return 0;
  if (p >= 1.0) return m;
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < m; ++i)
    if (u() <= p) ++count;
  return count;
}

double RVBIN(double n, double p, std::int32_t& status) {
  status = kVariateGood;
  // Range comes before wholeness: 10.5 trials with p = 1.3 report kVariateOutOfRange, with p = 0.3
  // kVariateNotWhole.
  if (!fits_int32(n) || std::trunc(n) < 1.0 || !(p >= 0.0 && p <= 1.0))
    return fail(status, kVariateOutOfRange);
  if (!whole(n)) return fail(status, kVariateNotWhole);
  const auto trials = static_cast<std::int32_t>(n);
  if (p == 0.0) return 0.0;
  if (p == 1.0) return trials;
  // Relles' splitting: the middle order statistic of the remaining uniforms,
  // a beta deviate, says how many of them lie below p.
  std::int32_t m = trials, count = 0;
  // The m undecided uniforms lie in the interval of length width starting at low, and q is the
  // position of p within it, from 0 to 1. Each pass must update all of them together.
  double q = p, low = 0.0, width = 1.0;
  while (m >= kBinomialDirect) {
    // An odd m has a single middle value, so one trial of an even m is settled directly against q.
    if (m % 2 == 0) {
      --m;
      if (u() <= q) ++count;
    }
    const std::int32_t i = (m + 1) / 2;
    std::int32_t inner = 0;
    const double y = RVBET(i, i, inner);
    if (inner != kVariateGood) return fail(status, kVariateNotFormed);
    const double w = width * y;
    const double t = low + w;
    // If p reaches the middle value, it and the i - 1 below it are successes and the upper part
    // stays open; otherwise only the lower part does. Each part holds i - 1 uniforms, so 100
    // trials shrink to 99, 49 and then 24, which RVBDIR counts.
    if (p >= t) {
      low = t;
      width -= w;
      count += i;
    } else {
      width = w;
    }
    q = (p - low) / width;
    m = i - 1;
  }
  return count + RVBDIR(m, q);
}

double RVHYP(double total, double drawn, double hits, std::int32_t& status) {
  status = kVariateGood;
  if (!fits_int32(total) || !fits_int32(drawn) || !fits_int32(hits))
    return fail(status, kVariateOutOfRange);
  const auto n = static_cast<std::int32_t>(total);
  const auto s = static_cast<std::int32_t>(drawn);
  const auto h = static_cast<std::int32_t>(hits);
  if (n < 1 || s < 1 || s > n || h < 1 || h > n) return fail(status, kVariateOutOfRange);
  if (!whole(total) || !whole(drawn) || !whole(hits)) return fail(status, kVariateNotWhole);
  if (s == n) return h;
  if (h == n) return s;
  std::int32_t left = n, hits_left = h, others_left = n - h, count = 0;
  for (std::int32_t taken = 1; taken <= s; ++taken) {
    // Sampling without replacement: at this point left equals hits_left + others_left, so the
    // ratio is the chance that the next item is a hit.
    if (u() <= static_cast<double>(hits_left) / left) {
      --hits_left;
      ++count;
    } else {
      --others_left;
    }
    if (hits_left == 0) break;
    // Only hits remain, so the draws still to come all count. With 10 items, 8 drawn and 7 hits,
    // losing the third non-hit on draw 5 leaves count at 2 and adds 3, giving 5.
    if (others_left == 0) {
      count += s - taken;
      break;
    }
    --left;
  }
  return count;
}

double RVNBN(double r, double p, std::int32_t& status) {
  status = kVariateGood;
  if (!fits_int32(r)) return fail(status, kVariateOutOfRange);
  // Wholeness is tested before the range of R and P here, unlike in RVBIN: 2.5 with p = 7 reports
  // kVariateNotWhole.
  if (!whole(r)) return fail(status, kVariateNotWhole);
  const auto successes = static_cast<std::int32_t>(r);
  if (successes < 1 || !(p > 0.0 && p <= 1.0)) return fail(status, kVariateOutOfRange);
  if (p == 1.0) return successes;
  if (successes == 1) return RVGEO(p, status);
  // A Poisson count of failures with a gamma-distributed mean.
  std::int32_t inner = 0;
  // For r = 3 and p = 0.4 the rate is 2/3 and the mean number of failures 4.5; adding the 3
  // successes gives 7.5 = r / p. The earlier return for p = 1 keeps the divisor from being 0.
  const double g = RVGMA(successes, p / (1.0 - p), inner);
  if (inner != kVariateGood) return fail(status, kVariateNotFormed);
  const double k = RVPOI(g, inner);
  if (inner != kVariateGood) return fail(status, kVariateNotFormed);
  return k + successes;
}

double RVPOI(double mean, std::int32_t& status) {
  status = kVariateGood;
  if (!positive(mean)) return fail(status, kVariateOutOfRange);
  // Ahrens and Dieter: gamma deviates take away whole blocks of events
  // until a small mean is left to the multiplication method.
  double mu = mean, k = 0.0;
  std::int32_t inner = 0;
  while (mu > kPoissonDirect) {
    // g is the waiting time to event number n at unit rate. As mu exceeds 16 here, n is at least
    // 14.
    const double n = std::floor(7.0 * mu / 8.0);
    const double g = RVGMA(n, 1.0, inner);
    if (inner != kVariateGood || g == 0.0) return fail(status, kVariateNotFormed);
    // Event n falls beyond mu, so the n - 1 earlier ones are spread evenly over 0 to g and each
    // lies before mu with chance mu / g. If n - 1 does not fit int32, RVBIN refuses it and the
    // result is kVariateNotFormed.
    if (g > mu) {
      const double b = RVBIN(n - 1.0, mu / g, inner);
      if (inner != kVariateGood) return fail(status, kVariateNotFormed);
      return k + b;
    }
    k += n;
    mu -= g;
  }
  // With mu = 1 the limit is 0.368; uniforms 0.8, 0.6, 0.5 give products 0.8, 0.48, 0.24, so two
  // events are added.
  const double limit = std::exp(-mu);
  double product = 1.0;
  for (;;) {
    product *= u();
    if (product < limit) return k;
    k += 1.0;
  }
}

// ---- By distribution number --------------------------------------------

namespace {

struct Entry {
  VariateGenerator generator;
  DistributionRoutine run;
};

// The position is the distribution number minus 1, so reordering entries renumbers the
// distributions. Each count must agree with the routine beside it, because random_variate checks
// the parameters against it.
constexpr std::array<Entry, kVariateCount> kGenerators{{
    {{"BETA", 2}, call_with<RVBET>},       {{"CAUCHY", 2}, call_with<RVCAU>},
    {{"CHISQ", 1}, call_with<RVCHI>},      {{"EXP", 1}, call_with<RVEXP>},
    {{"F", 2}, call_with<RVF>},            {{"GAMMA", 2}, call_with<RVGMA>},
    {{"LAPLACE", 2}, call_with<RVLAP>},    {{"LOGISTIC", 2}, call_with<RVLGS>},
    {{"LNORMAL", 2}, call_with<RVLNR>},    {{"NORMAL", 2}, call_with<RVNML>},
    {{"PARETO", 2}, call_with<RVPAR>},     {{"T", 1}, call_with<RVT>},
    {{"UNIFORM", 2}, call_with<RVUNI>},    {{"WEIBULL", 2}, call_with<RVWEI>},
    {{"BERNOULLI", 1}, call_with<RVBRN>},  {{"BINOM", 2}, call_with<RVBIN>},
    {{"GEOM", 1}, call_with<RVGEO>},       {{"HYPER", 3}, call_with<RVHYP>},
    {{"NEGBIN", 2}, call_with<RVNBN>},     {{"POISSON", 1}, call_with<RVPOI>},
}};

constexpr VariateGenerator kUnknown{"", 0};

}  // namespace

const VariateGenerator& variate_generator(std::int32_t distribution) {
  if (distribution < 1 || distribution > kVariateCount) return kUnknown;
  return kGenerators[distribution - 1].generator;
}

double random_variate(std::int32_t distribution, std::span<const double> parameters,
                      std::int32_t& status) {
  const VariateGenerator& g = variate_generator(distribution);
  // The zero count of kUnknown stops a bad distribution number here, before it is used as an index
  // below. Surplus parameters pass this test.
  if (g.parameters == 0 || static_cast<std::int32_t>(parameters.size()) < g.parameters)
    return fail(status, kVariateOutOfRange);
  return kGenerators[distribution - 1].run(parameters, status);
}

}  // namespace zevo::casepass
