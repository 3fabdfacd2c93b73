// The noncentral F cumulative probability for power computations: the
// Poisson mixture of central F tails, and the Edgeworth-corrected cube-root
// normal approximation it falls back on.
#pragma once

namespace zevo::casepass {

// DSGFNE: P(F' <= F) for F'(DF1, DF2, LAMBDA); -1 for LAMBDA < 0, a df <= 0
// or an unusable central tail. Sets APPROXIMATED when the answer is the
// approximation (no convergence in 200 terms, or e^(-LAMBDA/2) underflows),
// and leaves it alone otherwise.
double noncentral_f_cdf(double f, double df1, double df2, double lambda, bool& approximated);

// DSGFNA: the approximation, within [0, 1]; 1 for DF1 + LAMBDA = 0, a
// negligible LAMBDA / (DF1 + LAMBDA) or a NaN argument.
double noncentral_f_cdf_approximation(double f, double df1, double df2, double lambda);

}  // namespace zevo::casepass
