// The Fourier transforms of series: the chirp weights and the chirp
// transform of any length, the radix-4 power-of-two transform beneath them,
// and the real transform by one complex transform of half the length with
// a split (forward) or merge (reverse) pass. Exported by fourier_exports.cc.
#include "engine/timeseries/fourier_transforms.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace zevo::ts {
namespace {

// Twiddles of this many consecutive butterfly offsets are formed at once,
// then applied across every group: the recurrence runs in the order the
// contract gives while the data is walked in cache-friendly runs.
constexpr std::size_t kTwiddleRun = 32;

// (re, im) times the conjugate of (vr, vi).
inline void times_conjugate(double& re, double& im, double vr, double vi) {
  const double r = re * vr + im * vi;
  im = im * vr - re * vi;
  re = r;
}

// The radix-4 stages of span Q and, when the length is twice a power of
// four, the closing radix-2 stage.
void radix4_stages(double* re, double* im, std::size_t l) {
  double wr1[kTwiddleRun], wi1[kTwiddleRun], wr2[kTwiddleRun], wi2[kTwiddleRun];
  double wr3[kTwiddleRun], wi3[kTwiddleRun];
  std::size_t q = l / 4;
  for (;;) {
    const std::size_t group = 4 * q;
    // The rotation exp(i b), b = 2 pi / 4Q, held as (cos b - 1, sin b):
    // two sines per stage, cos b - 1 without cancellation.
    const double half = std::sin(kFourierPi / static_cast<double>(group));
    const double rc = -2.0 * half * half;
    const double rs = std::sin(2.0 * kFourierPi / static_cast<double>(group));
    double vr = 1.0, vi = 0.0;
    for (std::size_t t0 = 0; t0 < q; t0 += kTwiddleRun) {
      const std::size_t run = std::min(kTwiddleRun, q - t0);
      for (std::size_t k = 0; k < run; ++k) {
        if (t0 + k > 0) {
          const double nr = vr + (vr * rc - vi * rs);
          const double ni = vi + (vr * rs + vi * rc);
          const double f = 1.5 - 0.5 * (nr * nr + ni * ni);
          vr = nr * f;
          vi = ni * f;
        }
        const double v2r = vr * vr - vi * vi, v2i = 2.0 * vr * vi;
        wr1[k] = vr;
        wi1[k] = vi;
        wr2[k] = v2r;
        wi2[k] = v2i;
        wr3[k] = v2r * vr - v2i * vi;
        wi3[k] = v2r * vi + v2i * vr;
      }
      for (std::size_t g = 0; g < l; g += group) {
        double* r0 = re + g + t0;
        double* i0 = im + g + t0;
        for (std::size_t k = 0; k < run; ++k) {
          const double x0r = r0[k], x0i = i0[k];
          const double x1r = r0[k + q], x1i = i0[k + q];
          const double x2r = r0[k + 2 * q], x2i = i0[k + 2 * q];
          const double x3r = r0[k + 3 * q], x3i = i0[k + 3 * q];
          const double sar = x0r + x2r, sai = x0i + x2i, dar = x0r - x2r, dai = x0i - x2i;
          const double sbr = x1r + x3r, sbi = x1i + x3i, dbr = x1r - x3r, dbi = x1i - x3i;
          r0[k] = sar + sbr;
          i0[k] = sai + sbi;
          double yr = sar - sbr, yi = sai - sbi;
          times_conjugate(yr, yi, wr2[k], wi2[k]);
          r0[k + q] = yr;
          i0[k + q] = yi;
          yr = dar + dbi;  // dA - i dB
          yi = dai - dbr;
          times_conjugate(yr, yi, wr1[k], wi1[k]);
          r0[k + 2 * q] = yr;
          i0[k + 2 * q] = yi;
          yr = dar - dbi;  // dA + i dB
          yi = dai + dbr;
          times_conjugate(yr, yi, wr3[k], wi3[k]);
          r0[k + 3 * q] = yr;
          i0[k + 3 * q] = yi;
        }
      }
    }
    if (q <= 1) return;
    q /= 4;
    if (q == 0) break;
  }
  for (std::size_t j = 0; j + 1 < l; j += 2) {
    const double ar = re[j], ai = im[j];
    re[j] = ar + re[j + 1];
    im[j] = ai + im[j + 1];
    re[j + 1] = ar - re[j + 1];
    im[j + 1] = ai - im[j + 1];
  }
}

// The twiddles exp(-2 pi i k / N), k = 1, 2, ..., of the split and merge
// passes of the real transform, by a renormalised recurrence.
class HalfTwiddles {
 public:
  explicit HalfTwiddles(std::int32_t m) {
    const double t = kFourierPi / static_cast<double>(m);
    const double half = std::sin(0.5 * t);
    rc_ = -2.0 * half * half;
    rs_ = std::sin(t);
  }
  void next() {
    const double nr = wr + wr * rc_ + wi * rs_;
    const double ni = wi + wi * rc_ - wr * rs_;
    const double f = 1.5 - 0.5 * (nr * nr + ni * ni);
    wr = nr * f;
    wi = ni * f;
  }
  double wr = 1.0, wi = 0.0;

 private:
  double rc_, rs_;
};

}  // namespace

std::int32_t power_of_two_exponent(std::int32_t l, std::int32_t lowest, std::int32_t highest) {
  for (std::int32_t e = lowest; e <= highest; ++e)
    if (l == (std::int32_t{1} << e)) return e;
  return -1;
}

std::int32_t chirp_errors(std::int32_t n, std::int32_t l, std::int32_t direction, bool check_direction) {
  std::int32_t errors = 0;
  if (n < 3) errors += kFourierTooShort;
  if (power_of_two_exponent(l, 3, 20) < 0) errors += kFourierBadLength;
  if (2 * std::int64_t{n} > l) errors += kFourierTooLong;
  if (check_direction && direction == 0) errors += kFourierNoDirection;
  return errors;
}

std::int32_t real_transform_errors(std::int32_t n, std::int32_t l, std::int32_t h) {
  std::int32_t errors = 0;
  if (power_of_two_exponent(l, 4, 21) < 0) errors += kFourierBadLength;
  if (2 * std::int64_t{n} > l) errors += kFourierTooLong;
  if (2 * std::int64_t{h} != l) errors += kFourierBadHalf;
  if (n % 2 != 0) errors += kFourierOddLength;
  if (n / 2 < 3) errors += kFourierTooShort;
  return errors;
}

void chirp_multiply(double* re, double* im, double scale, std::int32_t n, std::int32_t direction) {
  const double sign = direction < 0 ? 1.0 : -1.0;
  for (std::int32_t j = 0; j < n; ++j) {
    const double jd = static_cast<double>(j);
    const double a = kFourierPi * (jd * jd) / static_cast<double>(n);
    const double cs = std::cos(a), sn = sign * std::sin(a);
    const double r = re[j], i = im[j];
    re[j] = scale * (r * cs - i * sn);
    im[j] = scale * (r * sn + i * cs);
  }
}

void chirp_weights(std::span<double> wre, std::span<double> wim, std::int32_t n) {
  const std::size_t l = wre.size(), count = static_cast<std::size_t>(n);
  for (std::size_t j = 0; j < count; ++j) {
    const double jd = static_cast<double>(j);
    const double a = kFourierPi * (jd * jd) / static_cast<double>(n);
    wre[j] = std::cos(a);
    wim[j] = std::sin(a);
  }
  std::fill(wre.begin() + n, wre.end(), 0.0);
  std::fill(wim.begin() + n, wim.end(), 0.0);
  // The chirp at negative indices, wrapped to the end.
  for (std::size_t j = l - count + 1; j < l; ++j) {
    wre[j] = wre[l - j];
    wim[j] = wim[l - j];
  }
  power_of_two_transform(wre, wim, +1);
}

void chirp_transform(std::span<double> re, std::span<double> im, std::span<const double> wre,
                     std::span<const double> wim, std::int32_t n, std::int32_t direction) {
  const std::size_t l = re.size();
  chirp_multiply(re.data(), im.data(), 1.0, n, direction);
  std::fill(re.begin() + n, re.end(), 0.0);
  std::fill(im.begin() + n, im.end(), 0.0);
  power_of_two_transform(re, im, +1);
  const double sign = direction < 0 ? -1.0 : 1.0;
  for (std::size_t j = 0; j < l; ++j) {
    const double r = re[j], i = im[j], br = wre[j], bi = sign * wim[j];
    re[j] = r * br - i * bi;
    im[j] = r * bi + i * br;
  }
  power_of_two_transform(re, im, -1);
  const double scale = direction > 0 ? static_cast<double>(l) / static_cast<double>(n)
                                     : static_cast<double>(l);
  chirp_multiply(re.data(), im.data(), scale, n, direction);
}

void power_of_two_transform(std::span<double> re, std::span<double> im, std::int32_t direction) {
  const std::int32_t e = power_of_two_exponent(static_cast<std::int32_t>(re.size()), 2, 20);
  if (e < 0) return;
  butterflies(re, im, direction);
  bit_reversal(re, im, e);
}

void butterflies(std::span<double> re, std::span<double> im, std::int32_t direction) {
  if (direction == 0 || power_of_two_exponent(static_cast<std::int32_t>(re.size()), 2, 20) < 0) return;
  // The reverse direction is conjugate, the same butterflies, conjugate.
  if (direction < 0)
    for (double& v : im) v = -v;
  radix4_stages(re.data(), im.data(), re.size());
  if (direction > 0) {
    const double factor = 1.0 / static_cast<double>(re.size());
    for (double& v : re) v *= factor;
    for (double& v : im) v *= factor;
  } else {
    for (double& v : im) v = -v;
  }
}

void bit_reversal(std::span<double> re, std::span<double> im, std::int32_t e) {
  if (e < 0 || e > 20 || re.size() != (std::size_t{1} << e)) return;
  const std::size_t l = re.size();
  std::size_t r = 0;
  for (std::size_t j = 0; j < l; ++j) {
    if (j < r) {
      std::swap(re[j], re[r]);
      std::swap(im[j], im[r]);
    }
    // r + 1 with the carry running from the top bit down.
    std::size_t bit = l >> 1;
    while (bit != 0 && (r & bit) != 0) {
      r ^= bit;
      bit >>= 1;
    }
    r |= bit;
  }
}

void real_transform(std::span<double> x, std::span<const double> wre, std::span<const double> wim,
                    std::int32_t n) {
  const std::size_t h = x.size() / 2, m = static_cast<std::size_t>(n / 2);
  double* re = x.data();
  double* im = x.data() + h;
  // The even and odd values become the real and imaginary parts of a
  // series of length M.
  for (std::size_t j = 0; j < m; ++j) {
    im[j] = x[2 * j + 1];
    re[j] = x[2 * j];
  }
  chirp_transform(x.first(h), x.subspan(h, h), wre, wim, static_cast<std::int32_t>(m), +1);
  // Split pass: F(k) from Z(k) and Z(M - k).
  const double z0r = re[0], z0i = im[0];
  x[0] = 0.5 * (z0r + z0i);
  x[m] = 0.5 * (z0r - z0i);
  if (m % 2 == 0) {
    const std::size_t half = m / 2;
    x[m + half] = -0.5 * im[half];
    x[half] = 0.5 * re[half];
  }
  HalfTwiddles w(static_cast<std::int32_t>(m));
  for (std::size_t k = 1; k <= (m - 1) / 2; ++k) {
    w.next();
    const double a = re[k], b = im[k], u = re[m - k], v = im[m - k];
    const double h1 = 0.25 * (a + u), g1 = 0.25 * (b - v);
    const double h2 = 0.25 * (b + v), g2 = 0.25 * (a - u);
    x[k] = h1 + w.wr * h2 + w.wi * g2;
    x[m - k] = 2.0 * h1 - x[k];
    x[m + k] = g1 - w.wr * g2 + w.wi * h2;
    x[2 * m - k] = x[m + k] - 2.0 * g1;
  }
}

void real_transform_reverse(std::span<double> x, std::span<const double> wre,
                            std::span<const double> wim, std::int32_t n) {
  const std::size_t h = x.size() / 2, m = static_cast<std::size_t>(n / 2);
  double* re = x.data();
  double* im = x.data() + h;
  // Merge pass: Z(k) and Z(M - k) from F(k).
  const double f0 = x[0], fm = x[m];
  re[0] = f0 + fm;
  im[0] = f0 - fm;
  if (m % 2 == 0) {
    const std::size_t half = m / 2;
    im[half] = -2.0 * x[m + half];
    re[half] = 2.0 * x[half];
  }
  HalfTwiddles w(static_cast<std::int32_t>(m));
  for (std::size_t k = 1; k <= (m - 1) / 2; ++k) {
    w.next();
    const double r1 = x[k], r2 = x[m - k], i1 = x[m + k], i2 = x[2 * m - k];
    const double s1 = r1 + r2, s2 = i1 - i2, s3 = r1 - r2, s4 = i1 + i2;
    const double t1 = w.wr * s3 + w.wi * s4, t2 = w.wi * s3 - w.wr * s4;
    re[k] = s1 + t2;
    re[m - k] = s1 - t2;
    im[k] = t1 + s2;
    im[m - k] = t1 - s2;
  }
  chirp_transform(x.first(h), x.subspan(h, h), wre, wim, static_cast<std::int32_t>(m), -1);
  for (std::size_t j = m; j-- > 0;) {
    x[2 * j + 1] = im[j];
    x[2 * j] = re[j];
  }
}

}  // namespace zevo::ts
