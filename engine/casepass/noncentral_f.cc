// The noncentral F cumulative probability. The series weights the central
// tails P(F(DF1 + 2j, DF2) >= F DF1 / (DF1 + 2j)) by Poisson(lambda / 2)
// probabilities; the approximation is the cube-root normal form of the
// noncentral F with skewness and kurtosis corrections.
#include "engine/casepass/noncentral_f.h"

#include <cmath>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/beta_functions.h"
#include "engine/casepass/log_gamma.h"
#include "engine/casepass/significance.h"

namespace zevo::casepass {

namespace {

constexpr double kNegligibleTail = 6.7e-79;  // about e^-180

}  // namespace

double noncentral_f_cdf(double f, double df1, double df2, double lambda, bool& approximated) {
  if (!(lambda >= 0.0) || !(df1 > 0.0) || !(df2 > 0.0)) return -1.0;
  const double p0 = f_significance_real(f, df1, df2);
  if (p0 < 0.0) return -1.0;
  if (lambda == 0.0) return 1.0 - p0;
  const double h = lambda / 2.0;
  double w = -h <= -708.0 ? 0.0 : std::exp(-h);
  // Past lambda of about 1416 the Poisson weights start below the double
  // range; the series would sum to nothing, so the approximation answers.
  if (w == 0.0) {
    approximated = true;
    return noncentral_f_cdf_approximation(f, df1, df2, lambda);
  }
  // Every central tail of the series has the same beta argument: with
  // x = DF2 / (DF2 + DF1 F), y = 1 - x, a = DF1 / 2 + j and b = DF2 / 2 the
  // tail is P_j = 1 - I_y(a, b), and I_y(a + 1, b) = I_y(a, b) - y^a x^b /
  // (a B(a, b)). So each tail is the one before plus a term, and each term
  // the one before times y (a + b) / (a + 1); only P0 needs the fraction.
  // y is formed as 1 - x, as the fraction forms it, so that the tails agree
  // with P0; the terms are positive, so the sum loses nothing to
  // cancellation.
  const double a0 = df1 / 2.0, b = df2 / 2.0;
  const double x = df2 / (df2 + df1 * f);
  const double y = 1.0 - x;
  double term = 0.0;  // F <= 0: every tail is 1
  if (y > 0.0) {
    term = std::exp(a0 * std::log(y) + b * std::log(x) + log_gamma(a0 + b) -
                    log_gamma(a0 + 1.0) - log_gamma(b));
  }
  double pj = p0;
  double p = w * p0;
  for (int j = 1; j <= 200; ++j) {
    w = w * h / j;
    const double a = a0 + (j - 1);
    pj = std::fmin(pj + term, 1.0);
    term = term * y * (a + b) / (a + 1.0);
    // A tail below e^-180 counts as 0, as the central tail routine answers
    // it: the series then stops on a first term of 0 (F far out, answer 1)
    // rather than chasing relative changes of nothing.
    const double tail = pj < kNegligibleTail ? 0.0 : pj;
    const double p_new = p + w * tail;
    const double change = p_new != 0.0 ? (p_new - p) / p_new : p_new - p;
    p = p_new;
    if (std::fabs(change) <= 1.0e-6) return 1.0 - p;
  }
  approximated = true;
  return noncentral_f_cdf_approximation(f, df1, df2, lambda);
}

double noncentral_f_cdf_approximation(double f, double m, double n, double lambda) {
  if (std::isnan(f) || std::isnan(m) || std::isnan(n) || std::isnan(lambda)) return 1.0;
  const double a = m + lambda;
  if (a == 0.0) return 1.0;
  const double b = lambda / a;
  if (b <= 2.82e-103) return 1.0;
  const double am = a / m;
  const double r1 = std::pow(am, 0.3333333333333333);
  const double r2 = std::pow(am, 0.6666666666666667);
  const double r4 = std::pow(am, 1.3333333333333333);
  const double f1 = std::pow(f, 0.3333333333333333);
  const double f2 = std::pow(f, 0.6666666666666667);
  const double f4 = std::pow(f, 1.3333333333333333);
  const double a2 = a * a, a3 = a2 * a, a4 = a3 * a;
  const double b2 = b * b, b3 = b2 * b, b4 = b3 * b;
  const double n3 = n * n * n, n4 = n3 * n;

  const double mu_x =
      r1 * (1.0 - 2.0 * (1.0 + b) / (9.0 * a) - 40.0 * b2 / (81.0 * a2) +
            80.0 * (1.0 + 3.0 * b + 33.0 * b2 - 77.0 * b3) / (2187.0 * a3) +
            176.0 * (1.0 + 4.0 * b - 210.0 * b2 + 2380.0 * b3 - 2975.0 * b4) / (19683.0 * a4));
  const double mu_y = 1.0 - 2.0 / (9.0 * n) + 80.0 / (2187.0 * n3) + 176.0 / (19683.0 * n4);
  const double d = mu_x - mu_y * f1;
  const double v =
      (2.0 * (1.0 + b) / (9.0 * a) + 16.0 * b2 / (27.0 * a2) -
       8.0 * (13.0 + 39.0 * b + 405.0 * b2 - 1025.0 * b3) / (2187.0 * a3) -
       160.0 * (1.0 + 4.0 * b - 87.0 * b2 + 1168.0 * b3 - 1544.0 * b4) / (6561.0 * a4)) * r2 +
      (2.0 / (9.0 * n) - 104.0 / (2187.0 * n3) - 160.0 / (6561.0 * n4)) * f2;
  const double g1 =
      ((-8.0 * b2 / (27.0 * a2) + 32.0 * (1.0 + 3.0 * b + 21.0 * b2 - 62.0 * b3) / (729.0 * a3) +
        32.0 * (8.0 + 32.0 * b - 177.0 * b2 + 4550.0 * b3 - 6625.0 * b4) / (6561.0 * a4)) * am -
       (32.0 / (729.0 * n3) + 256.0 / (6561.0 * n4)) * f) /
      std::pow(v, 1.5);
  const double g2 =
      ((-16.0 * (1.0 + 3.0 * b + 12.0 * b2 - 44.0 * b3) / (729.0 * a3) -
        256.0 * (1.0 + 4.0 * b + 6.0 * b2 + 274.0 * b3 - 458.0 * b4) / (6561.0 * a4)) * r4 +
       (-16.0 / (729.0 * n3) - 256.0 / (6561.0 * n4)) * f4) /
      (v * v);
  const double z = -d / std::sqrt(v);
  const double tail = normal_tail(z, Precision::kSingle);
  const double phi_cdf = z <= 0.0 ? tail : 1.0 - tail;
  const double half_z2 = z * z / 2.0;
  const double density =
      half_z2 > CMNMCH.MAXEXP ? 0.0
                              : std::sqrt(1.0 / (2.0 * 3.141592653589793)) * std::exp(-half_z2);
  const double z2 = z * z;
  const double r = phi_cdf - density * (g1 * g1 * z * (z2 * z2 - 10.0 * z2 + 15.0) / 72.0 +
                                        g2 * z * (z2 - 3.0) / 24.0 + g1 * (z2 - 1.0) / 6.0);
  // A NaN (F below 0 has no cube root here) is taken as the lower bound.
  if (!(r > 0.0)) return 0.0;
  return r < 1.0 ? r : 1.0;
}

}  // namespace zevo::casepass
