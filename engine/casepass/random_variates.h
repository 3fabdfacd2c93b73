// The random-variate generators behind RV.BETA .. RV.POISSON: twenty
// routines of one shape (parameters by value in the order of the RV.*
// function's arguments, the return code in STATUS, the deviate as result)
// and the direct binomial count RVBDIR. Every range and whole-number check
// is made before the first draw; all draws come from URAND and NRAND, so a
// run repeats from the same seed.
#pragma once

#include <cstdint>
#include <span>

namespace zevo::casepass {

// Return codes of the generators; the result is the system-missing value
// whenever the code is not kGood.
enum VariateStatus : std::int32_t {
  kVariateGood = 0,
  kVariateOutOfRange = 1,    // a parameter outside its range (or not finite)
  kVariateNotFormed = 2,     // an exponent above 709, a zero divisor, an inner failure
  kVariateNotWhole = 3,      // a count that is not a whole number
};

double RVBET(double a, double b, std::int32_t& status);
double RVCAU(double location, double scale, std::int32_t& status);
double RVCHI(double df, std::int32_t& status);
double RVEXP(double rate, std::int32_t& status);
double RVF(double df1, double df2, std::int32_t& status);
double RVGMA(double shape, double rate, std::int32_t& status);
double RVLAP(double mean, double scale, std::int32_t& status);
double RVLGS(double mean, double scale, std::int32_t& status);
double RVLNR(double a, double b, std::int32_t& status);
double RVNML(double mean, double sd, std::int32_t& status);
double RVPAR(double threshold, double shape, std::int32_t& status);
double RVT(double df, std::int32_t& status);
double RVUNI(double minimum, double maximum, std::int32_t& status);
double RVWEI(double scale, double shape, std::int32_t& status);
double RVBRN(double p, std::int32_t& status);
double RVBIN(double n, double p, std::int32_t& status);
double RVGEO(double p, std::int32_t& status);
double RVHYP(double total, double drawn, double hits, std::int32_t& status);
double RVNBN(double r, double p, std::int32_t& status);
double RVPOI(double mean, std::int32_t& status);

// The number of M uniform draws at or below P: 0 when P <= 0 or M < 1, M
// when P >= 1 (both without a draw).
std::int32_t RVBDIR(std::int32_t m, double p);

// The generator of distribution number DISTRIBUTION (1 RV.BETA .. 20
// RV.POISSON, the RV.* function's distribution number) over PARAMETERS,
// which hold that generator's parameter count. An unknown number gives the
// system-missing value with status kVariateOutOfRange.
struct VariateGenerator {
  const char* name;          // the word after "RV."
  std::int32_t parameters;   // 1 to 3
};
inline constexpr std::int32_t kVariateCount = 20;
const VariateGenerator& variate_generator(std::int32_t distribution);
double random_variate(std::int32_t distribution, std::span<const double> parameters,
                      std::int32_t& status);

}  // namespace zevo::casepass
