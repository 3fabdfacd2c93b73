// The probability kernels: PRBNRM's piecewise polynomial, CDFGAM's series and
// continued fraction (the upper-tail form of the published incomplete gamma
// algorithm) and CDFBET's power series (the published incomplete beta
// series with its log beta formed from DLGAMA).
#include "engine/casepass/probability_kernels.h"

#include <cmath>

#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/log_gamma.h"

namespace zevo::casepass {

namespace {

// One row per interval of x = |Z| / sqrt(2): the upper bound, the centre and
// a9 ... a0 of a polynomial in x - centre for erf(x)/2.
struct ErfPiece {
  double upper;
  double centre;
  double a[10];  // a9 first
};

constexpr ErfPiece kErfPieces[] = {
    {0.625, 0.3,
     {0.00067982403291, 0.0051028640888, -0.0060160862379, -0.022725611373, 0.033555772127,
      0.072703311825, -0.14093895854, -0.1546891297, 0.5156304546, 0.16431337971}},
    {1.25, 0.925,
     {-0.0012709753598, -0.0014822649744, 0.0087718965604, -0.0020200415601, -0.034681674488,
      0.047642403207, 0.056850293056, -0.22180615138, 0.23979043073, 0.40458836515}},
    {2.0, 1.625,
     {0.00067964525797, -0.00034589883732, -0.0030883401043, 0.0072141082947, -0.001067703944,
      -0.024859750804, 0.057420315819, -0.06538370517, 0.040236129479, 0.48922186659}},
    {2.45, 2.225,
     {-8.8500314297e-05, 0.00056826070991, -0.00045015531032, -0.0013872389725, 0.0055422185916,
      -0.010221129286, 0.011850195831, -0.0088864030978, 0.0039938885701, 0.49917416726}},
    {3.5, 2.95,
     {1.4791554152e-07, -6.1965013125e-05, 0.00022266710841, -0.00044390018986,
      0.00062978750848, -0.00066382630882, 0.00051265678121, -0.00027657162532,
      9.3751413487e-05, 0.49998489849}},
    {4.62, 4.15,
     {5.4879072878e-07, -8.6656125337e-07, 6.6877769441e-07, -6.4084653798e-07,
      6.2471782478e-07, -4.2105004094e-07, 2.0742133302e-07, -7.6856040218e-08,
      1.8722020822e-08, 0.49999999779}},
};

// A NaN shape or point would keep either loop going for ever; no finite
// argument in the routine's range needs more than a few thousand terms.
constexpr int kGammaTermLimit = 100000;

}  // namespace

double normal_cdf(double z) {
  if (std::isnan(z)) return z;
  // The scale is held with these 11 decimals, as the polynomials were fitted.
  const double x = std::fabs(z) * 0.70710678119;
  double r = 1.0;
  if (x <= 4.62) {
    const ErfPiece* piece = kErfPieces;
    while (x > piece->upper) ++piece;
    const double y = x - piece->centre;
    r = piece->a[0];
    for (int i = 1; i < 10; ++i) r = r * y + piece->a[i];
    r += 0.5;
  }
  return z < 0.0 ? 1.0 - r : r;
}

double incomplete_gamma(double x, double a, std::int32_t& status) {
  status = 0;
  double result = 0.0;
  if (a <= 0.0 || x == 0.0) {
    status = 1;
  } else if (a > 1000.0) {
    // Wilson-Hilferty: the cube root of a gamma variable is nearly normal.
    const double w = 3.0 * std::sqrt(a) * (std::cbrt(x / a) - 1.0 + 1.0 / (9.0 * a));
    result = normal_cdf(w);
  } else if (x > 1e8) {
    result = 1.0;
  } else if (x <= 1.0 || x < a) {
    double g = a * std::log(x) - log_gamma(a + 1.0) - x;
    double term = 1.0;
    double sum = 1.0;
    double m = a;
    int count = 0;
    do {
      m += 1.0;
      term = term * x / m;
      sum += term;
    } while (term > 1e-14 && ++count < kGammaTermLimit);
    if (count == kGammaTermLimit || std::isnan(sum)) {
      status = 2;
    } else {
      g += std::log(sum);
      result = g >= -698.0 ? std::exp(g) : 0.0;
    }
  } else {
    double g = a * std::log(x) - log_gamma(a) - x;
    double ca = 1.0 - a;
    double b = ca + x + 1.0;
    double n = 0.0;
    double p1 = 1.0, p2 = x, p3 = x + 1.0, p4 = x * b;
    double f = p3 / p4;
    bool converged = false;
    for (int count = 0; count < kGammaTermLimit; ++count) {
      ca += 1.0;
      b += 2.0;
      n += 1.0;
      const double an = ca * n;
      const double p5 = b * p3 - an * p1;
      const double p6 = b * p4 - an * p2;
      if (p6 != 0.0) {
        const double r = p5 / p6;
        if (std::fabs(f - r) <= std::fmin(1e-14, 1e-14 * r)) {
          converged = true;
          break;
        }
        f = r;
      }
      p1 = p3;
      p2 = p4;
      p3 = p5;
      p4 = p6;
      if (std::fabs(p5) >= 1e150) {  // rescale before the convergents overflow
        p1 /= 1e150;
        p2 /= 1e150;
        p3 /= 1e150;
        p4 /= 1e150;
      }
    }
    if (!converged || std::isnan(f)) {
      status = 2;
    } else {
      g += std::log(f);
      result = g >= -698.0 ? 1.0 - std::exp(g) : 1.0;
    }
  }
  if (std::isnan(result)) status = 2;
  return status > 0 ? CMNGLB.SYSMIS : result;
}

double incomplete_beta(double x, double a, double b, std::int32_t& status) {
  status = 0;
  if (std::isnan(x) || !(a > 0.0) || !(b > 0.0)) {
    status = 1;
    return CMNGLB.SYSMIS;
  }
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  const double log_beta = log_gamma(a) + log_gamma(b) - log_gamma(a + b);
  double psq = a + b;
  double cx = 1.0 - x;
  const bool flipped = a < psq * x;
  const double xx = flipped ? cx : x;
  if (flipped) cx = x;
  const double pp = flipped ? b : a;
  const double qq = flipped ? a : b;

  double term = 1.0, ai = 1.0, value = 1.0;
  // The count of terms in which the (qq - i) factor is used; a double, so a
  // huge shape cannot overflow it.
  double ns = std::trunc(qq + cx * psq);
  double rx = ns == 0.0 ? xx : xx / cx;
  double temp = qq - ai;
  bool converged = false;
  for (;;) {
    term = term * temp * rx / (pp + ai);
    value += term;
    temp = std::fabs(term);
    if (temp <= 1e-15 && temp <= 1e-15 * value) {
      converged = true;
      break;
    }
    if (!(temp <= 1.0) || ai >= 6000000.0) break;  // diverging (NaN too) or too long
    ai += 1.0;
    ns -= 1.0;
    if (ns >= 0.0) {
      temp = qq - ai;
      if (ns == 0.0) rx = xx;
    } else {
      temp = psq;
      psq += 1.0;
    }
  }
  if (!converged) {
    status = 2;
    return CMNGLB.SYSMIS;
  }
  const double t =
      (qq - 1.0) * std::log(cx) + pp * std::log(xx) + std::log(value) - std::log(pp) - log_beta;
  if (t > 709.0) {
    status = 2;
    return CMNGLB.SYSMIS;
  }
  value = t < -708.0 ? 0.0 : std::exp(t);
  if (flipped) value = 1.0 - value;
  if (value > 1.0 || value < 0.0) {
    status = 2;
    return CMNGLB.SYSMIS;
  }
  return value;
}

}  // namespace zevo::casepass
