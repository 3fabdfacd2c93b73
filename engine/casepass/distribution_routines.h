// The routines behind CDF., IDF. and NCDF.: one per distribution and family,
// all of one shape (the point or probability first, then the parameters in
// the order of the transformation-language function, each by value; the
// return code in STATUS; the value as result). Whenever STATUS is not 0 the
// result is the system-missing value. The dispatcher that maps the codes to
// warnings is in distribution_functions.h; the generators of RV. are in
// random_variates.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace zevo::casepass {

// Return codes of the distribution routines.
enum DistributionStatus : std::int32_t {
  kDistributionGood = 0,
  kDistributionDomain = 1,    // an argument outside the routine's domain (NaN included)
  kDistributionFailed = 2,    // no convergence, an exponent out of range, an inner failure
  kDistributionNotWhole = 3,  // a count parameter that is not a whole number
};

// Sets STATUS to CODE; the system-missing value.
double distribution_failure(std::int32_t& status, std::int32_t code);

// No exponential is taken below -708 or above 709: below, the value is 0.
inline constexpr double kExpLow = -708.0;
inline constexpr double kExpHigh = 709.0;

// A parameter that must be positive; false for NaN too.
inline bool is_positive(double x) { return x > 0.0; }

// The beta point DF1 X / (DF1 X + DF2) of an F value X > 0 (1 when the
// product overflows).
double f_to_beta(double x, double df1, double df2);

// ---- Continuous cumulative distributions --------------------------------
double CDFCAU(double x, double location, double scale, std::int32_t& status);
double CDFCHI(double x, double df, std::int32_t& status);
double CDFEXP(double x, double rate, std::int32_t& status);
// Through DSIGF when DF1 is a whole number within the int32 range, else
// through CDFBET (whose code 2 it passes on).
double CDFF(double x, double df1, double df2, std::int32_t& status);
// The second parameter is a rate: P(A, B x).
double CDFGMA(double x, double a, double b, std::int32_t& status);
double CDFLAP(double x, double mean, double scale, std::int32_t& status);
double CDFLGS(double x, double mean, double scale, std::int32_t& status);
// A is the median e^mu, B is sigma.
double CDFLNR(double x, double a, double b, std::int32_t& status);
double CDFNML(double x, double mean, double sd, std::int32_t& status);
double CDFPAR(double x, double threshold, double shape, std::int32_t& status);
double CDFT(double x, double df, std::int32_t& status);
// A is the scale, B the shape.
double CDFWEI(double x, double a, double b, std::int32_t& status);

// ---- Discrete cumulative distributions -----------------------------------
// X and every count must lie within the int32 range and are truncated
// toward zero; counts must be whole numbers (code 3).
double CDFBRN(double x, double p, std::int32_t& status);
double CDFBIN(double x, double n, double p, std::int32_t& status);
// The trial of the first success: 1, 2, 3 ...
double CDFGEO(double x, double p, std::int32_t& status);
// SAMPLE items drawn without replacement from TOTAL, of which HITS succeed.
double CDFHYP(double x, double total, double sample, double hits, std::int32_t& status);
// The trial of the R-th success: R, R + 1 ...
double CDFNBN(double x, double r, double p, std::int32_t& status);
double CDFPOI(double x, double mean, std::int32_t& status);
// ln(N!) as DLGAMA(N + 1); 0 for N < 0.
double LNFACT(std::int32_t n);

// ---- Inverse distribution functions ---------------------------------------
double IDFBET(double p, double a, double b, std::int32_t& status);
double IDFCAU(double p, double location, double scale, std::int32_t& status);
// The percentage-point algorithm with its three starting values and a
// seven-term Taylor refinement; any failure of the refinement (and a small
// df iteration that does not settle) hands over to IDFCHB.
double IDFCHI(double p, double df, std::int32_t& status);
// IDFCHI's bisection on P(df / 2, y) around the starting value CH0.
double IDFCHB(double p, double df, double ch0, std::int32_t& status);
double IDFEXP(double p, double rate, std::int32_t& status);
double IDFF(double p, double df1, double df2, std::int32_t& status);
double IDFGMA(double p, double a, double b, std::int32_t& status);
double IDFLAP(double p, double mean, double scale, std::int32_t& status);
double IDFLGS(double p, double mean, double scale, std::int32_t& status);
double IDFLNR(double p, double a, double b, std::int32_t& status);
double IDFNML(double p, double mean, double sd, std::int32_t& status);
double IDFPAR(double p, double threshold, double shape, std::int32_t& status);
// Through the inverse beta; for DF >= 1e5 the 1/DF expansion about the
// normal quantile.
double IDFT(double p, double df, std::int32_t& status);
double IDFWEI(double p, double a, double b, std::int32_t& status);

// ---- Noncentral distributions ---------------------------------------------
// Poisson-weighted series of central probabilities started at the index
// trunc(max(h - 6 sqrt(h), 0)), h half the noncentrality (delta^2 / 2 for
// the t); the Poisson mass below that index is left out.
double NCBETA(double x, double a, double b, double nc, std::int32_t& status);
double NCCHSQ(double x, double df, double nc, std::int32_t& status);
double NCFDST(double x, double df1, double df2, double nc, std::int32_t& status);
double NCTDST(double x, double df, double delta, std::int32_t& status);

// ---- One calling shape for the dispatch tables ------------------------------
// A routine of any of these families (or a generator of random_variates.h)
// called with the first values of ARGS, as many as it takes.
using DistributionRoutine = double (*)(std::span<const double> args, std::int32_t& status);

namespace detail {
template <std::size_t N, typename Seq = std::make_index_sequence<N>>
struct Caller;
template <std::size_t N, std::size_t... I>
struct Caller<N, std::index_sequence<I...>> {
  template <auto F>
  static double call(std::span<const double> args, std::int32_t& status) {
    return F(args[I]..., status);
  }
};
template <typename R, typename... A>
constexpr std::size_t parameter_count(R (*)(A...)) {
  return sizeof...(A) - 1;  // all doubles but the trailing status
}
}  // namespace detail

template <auto F>
double call_with(std::span<const double> args, std::int32_t& status) {
  return detail::Caller<detail::parameter_count(F)>::template call<F>(args, status);
}

}  // namespace zevo::casepass
