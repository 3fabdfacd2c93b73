// The significance routines of the procedure libraries: normal tails, the t
// significance by its finite series (df up to 30) or asymptotic series, the
// t, normal and 95% t points, the F significance by a finite beta sum or a
// Peizer-Pratt normal approximation, and the chi-square significance by its
// closed forms (N up to 30) or a normal approximation.
#include "engine/casepass/significance.h"

#include <cfloat>
#include <cmath>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/beta_functions.h"
#include "engine/casepass/log_gamma.h"
#include "engine/casepass/probability_kernels.h"
#include "engine/kernel/text_utilities.h"

namespace zevo::casepass {

namespace {

double rounded(double v, Precision precision) {
  return precision == Precision::kSingle ? static_cast<double>(static_cast<float>(v)) : v;
}

// I_y(p, q) as I_y(p, r) for the fractional part r of q (a power series)
// plus the finite sum of the terms that raise r to q, each kept in range by
// a scale factor s counted in m.
double beta_ratio_series(double y, double p, double q) {
  const double eps = CMNMCH.EPS;
  const double scale = CMNMCH.NEGLIG;
  const double log_scale = std::log(scale);
  double r = q - std::trunc(q);
  // A whole q leaves no fraction, so r becomes 1. The first factor (j - r) is then 0 and the power
  // series ends after its leading term, y to the power p.
  if (std::fabs(r) < eps) r = 1.0;
  const double t = log_gamma(r + p) - log_gamma(r) + p * std::log(y) - std::log(p) - log_gamma(p);
  double s1 = 0.0;
  if (t >= -23.0258509) {  // terms below 1e-10 are dropped
    const double e = std::exp(t);
    double term = p * e;
    double sum = e;
    // y stays below 1, so the terms shrink; the limit only guards y near 1.
    for (double j = 1.0; j < 1.0e6; j += 1.0) {
      term = term * y * (j - r) / j;
      const double u = term / (p + j);
      sum += u;
      if (u <= eps * sum) break;
    }
    s1 = sum;
  }
  double s2 = 0.0;
  if (q > 1.0) {
    const double w0 = p * std::log(y) + q * std::log(1.0 - y) + log_gamma(p + q) - log_gamma(p) -
                      log_gamma(q) - std::log(q);
    // The true term is v times NEGLIG to the power m, which keeps exp from underflowing. For a
    // scale of 1e-30 and w0 = -150, m is 2 and v is exp(-11.84).
    double m = std::fmax(0.0, std::trunc(w0 / log_scale));
    double v = std::exp(w0 - m * log_scale);
    double w = q;
    double d = q;
    for (;;) {
      d -= 1.0;
      if (d <= eps) break;
      const double rho = w / ((1.0 - y) * (p + d));
      // Stopping is allowed only once the terms no longer grow, since a tiny term may precede
      // large ones while rho exceeds 1.
      if (rho <= 1.0 && (v <= eps * s2 || v <= scale / rho)) break;
      v *= rho;
      if (v > 1.0) {
        m -= 1.0;
        v *= scale;
      }
      // Terms still carrying a scale factor are too small to count; they serve only to reach the
      // later ones.
      if (m == 0.0) s2 += v;
      w = d;
    }
  }
  return s1 + s2;
}

// I_y(p, q) by the Peizer-Pratt normal approximation, the tail taken by the
// handbook's six-term rational form.
double beta_ratio_normal(double y, double p, double q) {
  const double eps = CMNMCH.EPS;
  const double a = q - 0.5;
  const double b = p - 0.5;
  const double n = p + q - 1.0;
  const double yb = 1.0 - y;
  auto g = [](double z) { return (1.0 - z * z + 2.0 * z * std::log(z)) / ((1.0 - z) * (1.0 - z)); };
  double k = 1.0;
  const double z1 = a / (n * yb);
  // At z1 = 1 the function g is 0/0 with limit 0, so leaving the term out gives the limiting
  // value; the same holds for z2.
  if (std::fabs(z1 - 1.0) >= eps) k += y * g(z1);
  const double z2 = b / (n * y);
  if (std::fabs(z2 - 1.0) >= eps) k += yb * g(z2);
  const double d = a - (n + 0.3333333333333333) * yb + 0.16666666666666666 +
                   0.02 * ((y - 0.5) / (p + q) + y / q - yb / p);
  const double z = d * std::sqrt(k / ((n + 0.16666666666666666) * yb * y));
  const double az = std::fabs(z);
  double tail = 0.0;
  if (az < 10.0) {
    const double poly =
        1.0 + az * (0.049867347 +
                    az * (0.0211410061 +
                          az * (0.0032776263 +
                                az * (0.0000380036 + az * (0.0000488906 + az * 0.000005383)))));
    tail = 0.5 / std::pow(poly, 16.0);
  }
  return z < 0.0 ? tail : 1.0 - tail;
}

}  // namespace

double rational_normal_cdf(double z) {
  // Without this test a NaN would come out as a tiny probability, because fmin ignores NaN and z >
  // 0.0 is false for it.
  if (std::isnan(z)) return z;
  const double x = std::fmin(10.0, std::fabs(z) * 0.7071067812);
  const double d =
      1.0 + x * (0.0705230784 +
                 x * (0.0422820123 +
                      x * (0.0092705272 +
                           x * (0.0001520142 + x * (0.0002765672 + x * 0.0000430638)))));
  const double q = 0.5 / std::pow(d, 16.0);
  return z > 0.0 ? 1.0 - q : q;
}

double normal_tail(double z, Precision precision) {
  // Taking the lower tail of -|z| gives the small probability directly, without the cancellation
  // of 1 - cdf. Callers must handle the sign of z themselves.
  const double low = -std::fabs(z);
  return precision == Precision::kSingle ? rounded(rational_normal_cdf(low), precision)
                                         : normal_cdf(low);
}

double t_significance(double t, double df, Precision precision) {
  if (std::isnan(t) || !(df > 0.0)) return 1.0;
  // An infinite t is made finite; otherwise w would be 0 and w * r would be NaN.
  const double a = std::fmin(std::fabs(t), DBL_MAX);
  double result;
  if (df < 31.0) {  // df truncated is at most 30
    if (!kernel::is_whole_double(df)) return f_significance(a * a, 1, df, precision);
    const int n = static_cast<int>(df);
    // cos and sin of theta = atan(a / sqrt(n)); hypot keeps r^2 + 1 finite.
    const double r = a / std::sqrt(df);
    const double w = 1.0 / std::hypot(r, 1.0);
    const double s = w * r;
    const double w2 = w * w;
    double sum, term, k, power;
    // Even and odd df start from different closed forms. For df 2 the loop does not run and the
    // result is 1 - s; for df 1 and t = 1 it is 1 - 0.6366197723 * atan(1), or 0.5.
    if (n % 2 == 0) {
      sum = s;
      term = s / 2.0;
      k = 1.0;
      power = w2;
    } else {
      sum = 0.6366197723 * std::atan(r);
      term = 0.6366197723 * s;
      k = 0.0;
      power = w;
    }
    for (int i = 0; i < (n - 1) / 2; ++i) {
      const double previous = sum;
      sum += term * power;
      if (sum == previous) break;
      power *= w2;
      k += 2.0;
      term = term * k / (k + 1.0);
    }
    result = 1.0 - sum;
  } else {
    const double nu = std::fmin(df, 1.0e6);
    if (a < 5.0e-5) return 1.0;
    // From df 31 on, a t beyond 10 is treated as 10, so the result stops falling there.
    const double x = std::fmin(a, 10.0);
    const double z = x * x;
    const double t1 = (z + 1.0) / (4.0 * nu);
    const double t2 = (((3.0 * z - 7.0) * z - 5.0) * z - 3.0) / (96.0 * nu * nu);
    const double t3 = (((((z - 11.0) * z + 14.0) * z + 6.0) * z - 3.0) * z - 15.0) /
                      (384.0 * nu * nu * nu);
    const double t4 =
        (((((((15.0 * z - 375.0) * z + 2225.0) * z - 2141.0) * z - 939.0) * z - 213.0) * z -
          915.0) * z + 945.0) /
        (92160.0 * nu * nu * nu * nu);
    const double t5 =
        (((((((((3.0 * z - 133.0) * z + 1764.0) * z - 7516.0) * z + 5994.0) * z + 2490.0) * z +
            1140.0) * z + 180.0) * z + 5355.0) * z + 17955.0) /
        (368640.0 * nu * nu * nu * nu * nu);
    const double density = std::exp(-z / 2.0) * 0.3989422804;
    // The series corrects the normal tail for finite df, and the factor 2 makes the result
    // two-sided.
    result = 2.0 * ((t1 + t2 + t3 + t4 + t5) * density * x + normal_tail(x, precision));
  }
  return rounded(result, precision);
}

double t_for_significance(double p, std::int32_t n) {
  if (n < 1 || !(p > 0.0 && p < 1.0)) return -99.0;
  // The fractional constants are the single-precision values of the method.
  const double h = 1.5707964f;
  // Inverse of the two-sided t_significance: p = 0.5 gives about 0.8165, for which the df 2 form
  // there returns 0.5 again.
  if (n == 2) return std::sqrt(2.0 / (p * (2.0 - p)) - 2.0);
  if (n == 1) return std::cos(p * h) / std::sin(p * h);
  const double f = n;
  const double a = 1.0 / (f - 0.5);
  const double b = 48.0 / (a * a);
  double g = ((20700.0 * a / b - 98.0) * a - 16.0) * a + 96.36f;
  const double d = ((94.5 / (b + g) - 3.0) / b + 1.0) * std::sqrt(a * h) * f;
  double y = std::pow(d * p, 2.0 / f);
  // Y estimates t squared over n. The first branch refines it from a normal deviate; the other
  // handles the small y of far tails.
  if (y > a + 0.05f) {
    const double q = std::fmin(0.5 * p, 1.0 - 0.5 * p);
    const double s = std::sqrt(std::log(1.0 / (q * q)));
    const double x = (2.515517f + 0.802853f * s + 0.010328f * s * s) /
                         (1.0 + 1.432788f * s + 0.189269f * s * s + 0.001308f * s * s * s) -
                     s;
    y = x * x;
    if (n < 5) g += 0.3f * (f - 4.5) * (x + 0.6f);
    g = (((0.05f * d * x - 5.0) * x - 7.0) * x - 2.0) * x + b + g;
    y = (((((0.4f * y + 6.3f) * y + 36.0) * y + 94.5) / g - y - 3.0) / b + 1.0) * x;
    y = a * y * y;
    // For small y the two-term series avoids the cancellation in exp(y) - 1.
    y = y > 0.002f ? std::exp(y) - 1.0 : 0.5 * y * y + y;
  } else {
    y = ((1.0 / (((f + 6.0) / (f * y) - 0.089f * d - 0.822f) * (f + 2.0) * 3.0) +
          0.5 / (f + 4.0)) * y - 1.0) * (f + 1.0) / (f + 2.0) + 1.0 / y;
  }
  return std::sqrt(f * y);
}

float normal_percentage_point(double p) {
  const double q = p > 0.5 ? 1.0 - p : p;
  // The median and any p outside the usable range, NaN included, both return 0, so callers cannot
  // tell them apart by the result.
  if (!(q >= 1.0e-20) || q == 0.5) return 0.0f;
  const double y = std::sqrt(std::log(1.0 / (q * q)));
  const double num =
      -0.322232431088 +
      y * (-1.0 + y * (-0.342242088547 + y * (-0.0204231210245 + y * -0.453642210148e-4)));
  const double den =
      0.099348462606 +
      y * (0.588581570495 + y * (0.531103462366 + y * (0.10353775285 + y * 0.0038560700634)));
  const float r = static_cast<float>(y + num / den);
  // The deviate is computed for the smaller tail, then signed: 0.975 gives about 1.96 and 0.025
  // about -1.96.
  return p < 0.5 ? -r : r;
}

double t_critical_95(double df) {
  if (df > 4.0) {
    const double v = 1.0 / df;
    return 1.959964 +
           v * (2.3722712 +
                v * (2.8224986 + v * (2.5558497 + v * (1.5895341 + v * 0.73289821))));
  }
  if (!(df >= 1.0)) return 0.0;
  static constexpr double kSmall[] = {12.7062, 4.3027, 3.1824, 2.7764};
  // A fractional df is truncated, so 3.7 uses the entry for 3. The tests above keep the index
  // between 0 and 3.
  return kSmall[static_cast<int>(df) - 1];
}

double f_significance(double f, std::int32_t n1, double df2, Precision precision) {
  const double eps = CMNMCH.EPS;
  if (!(f > eps) || n1 <= 0 || !(df2 > eps)) return 1.0;
  if (n1 == 1 && kernel::is_whole_double(df2)) return t_significance(std::sqrt(f), df2, precision);
  const double x = df2 / (df2 + n1 * f);
  const double a = n1 / 2.0;
  const double b = df2 / 2.0;
  // Keeps y at or below one half by using the complement of the beta ratio. With n1 = 4, df2 = 10
  // and f = 1, x is 0.714, so p = 2, q = 5, y = 2/7 and the result is 1 - ratio.
  const bool reflected = !(x <= 0.5);
  const double p = reflected ? a : b;
  double q = reflected ? b : a;
  double y = reflected ? a * f / (b + a * f) : x;
  double ratio;
  if (y < eps) {
    ratio = 0.0;
  } else if (p >= 10.0 && q >= 10.0) {
    // Both df at least 20: F beyond 12 lies past any tail worth printing.
    if (f > 12.0) return 0.0;
    ratio = beta_ratio_normal(y, p, q);
  } else if (q > 1000.0 && p >= 3.0) {
    ratio = beta_ratio_normal(y, p, q);
  } else {
    // Only p below 3 gets here with such a q. The cap bounds the finite sum at about 1000 terms,
    // and y must be recomputed with the same cap to match.
    if (q > 1000.0) {
      q = 1000.0;
      y = reflected ? p * f / (1000.0 + p * f) : p / (p + 1000.0 * f);
    }
    ratio = beta_ratio_series(y, p, q);
  }
  ratio = rounded(ratio, precision);
  return rounded(reflected ? 1.0 - ratio : ratio, precision);
}

double f_significance_real(double f, double df1, double df2) {
  // Here -1 marks unusable df, unlike the 1.0 of f_significance.
  if (!(df1 > 0.0) || !(df2 > 0.0)) return -1.0;
  return incomplete_beta_fraction(df2 / (df2 + df1 * f), df2 / 2.0, df1 / 2.0);
}

double chi_square_significance(double x, std::int32_t n, Precision precision) {
  if (!(x > 1.0e-6) || n < 1) return 1.0;
  // Infinity must leave before the large-n formula, which would subtract infinities.
  if (x == HUGE_VAL) return 0.0;
  double result;
  if (n <= 30) {
    if (x >= 150.0) return 0.0;
    const double s = std::sqrt(x);
    if (n % 2 == 1) {
      double sum = 0.0;
      double term = s;
      // The terms are s, s*x/3, s*x*x/15 and so on; n = 1 has none and is just the two-sided
      // normal tail of s.
      for (int i = 1; i <= (n - 1) / 2; ++i) {
        if (i > 1) term = term * x / (2 * i - 1);
        sum += term;
      }
      result = 2.0 * normal_tail(s, precision);
      if (n > 1) result += 0.797884560802866 * std::exp(-x / 2.0) * sum;
    } else {
      double sum = 0.0;
      double term = x / 2.0;
      // For n = 2 the sum is empty, leaving exp(-x/2); n = 4 and x = 2 give 2 * exp(-1), about
      // 0.736.
      for (int i = 1; i <= (n - 2) / 2; ++i) {
        if (i > 1) term = term * x / (2 * i);
        sum += term;
      }
      result = std::exp(-x / 2.0) * (1.0 + sum);
    }
  } else {
    const double nn = n;
    // The general formula divides 0 by 0 at x = n - 1, so its limit is used there.
    if (x == nn - 1.0) {
      const double z = -(0.3333333333333333 + 0.08 / nn) / std::sqrt(2.0 * nn - 2.0);
      result = 1.0 - normal_tail(z, precision);
    } else {
      const double d = x - nn + 0.6666666666666666 - 0.08 / nn;
      const double h = std::sqrt(x - (nn - 1.0) + (nn - 1.0) * std::log((nn - 1.0) / x));
      const double z = d * h / std::fabs(x - (nn - 1.0));
      // The sign of z is resolved here because normal_tail ignores it; a negative z means a
      // significance above one half.
      result = z < 0.0 ? 1.0 - normal_tail(z, precision) : normal_tail(z, precision);
    }
  }
  return rounded(result, precision);
}

}  // namespace zevo::casepass
