// The incomplete beta ratio by continued fraction, its inverse and the t and
// F quantiles built on that inverse (log gamma is log_gamma.h). Unusable input is answered by
// a value (-1 in most cases), never by a message.
#pragma once

namespace zevo::casepass {

// CDBETA: I_X(A, B) by the continued fraction; -1 for X <= 0, A <= 0 or
// B <= 0 (NaN included), 1 for X >= 1.
double incomplete_beta_fraction(double x, double a, double b);

// BETINV: the x with I_x(A, B) = P by Newton steps from a normal start.
double inverse_beta(double p, double a, double b);

// DTINVR: the t >= 0 with P(|T| <= t) = P for DF degrees of freedom.
double inverse_t(double p, double df);

// DFINVR: the P quantile of F(DF1, DF2).
double inverse_f(double p, double df1, double df2);

}  // namespace zevo::casepass
