// Significance levels and percentage points for the normal, t, F and
// chi-square statistics that the procedure libraries print. The single and
// double twins (SIGT/DSIGT, SIGF/DSIGF, SIGCHI/DSIGCH) are one algorithm run
// at one of two precisions: the single member rounds to float where the
// float routines would and calls the float normal tail.
#pragma once

#include <cstdint>

namespace zevo::casepass {

enum class Precision { kSingle, kDouble };

// CDFNRM: Phi(Z) by the six-term handbook rational form; error about 1.5e-7.
double rational_normal_cdf(double z);
// The lower tail P(N <= -|Z|): SIGNRM (the rational form rounded to float)
// for kSingle, DSIGNR (PRBNRM) for kDouble.
double normal_tail(double z, Precision precision);

// SIGT/DSIGT: P(|t_DF| >= |T|); 1 for DF <= 0 and NaN.
double t_significance(double t, double df, Precision precision);
// ASIGT: the t with two-tailed significance P for N degrees of freedom
// (Hill's approximation); -99 for N < 1, P outside (0, 1).
double t_for_significance(double p, std::int32_t n);
// CNPER: the P quantile of N(0, 1) (as float); 0 for P = 0.5 and for P
// within 1e-20 of 0 or 1 or outside [0, 1].
float normal_percentage_point(double p);
// DTPER: the 95% two-sided critical value of t_DF; 0 for DF < 1.
double t_critical_95(double df);

// SIGF/DSIGF: P(F(N1, DF2) >= F); 1 for F <= eps, N1 <= 0, DF2 <= eps.
double f_significance(double f, std::int32_t n1, double df2, Precision precision);
// DSIGFR: P(F(DF1, DF2) >= F) through CDBETA; -1 for a df <= 0.
double f_significance_real(double f, double df1, double df2);
// SIGCHI/DSIGCH: P(chi2_N >= X); 1 for X <= 1e-6 or N < 1.
double chi_square_significance(double x, std::int32_t n, Precision precision);

}  // namespace zevo::casepass
