// The uniform generator, the Kinderman-Ramage normal deviate and the
// reservoir-sampling step (see random_numbers.h).
#include "engine/kernel/random_numbers.h"

#include <algorithm>
#include <cmath>

#include "engine/blocks/transform_blocks.h"

namespace zevo::kernel {

namespace {

constexpr std::int64_t kMultiplier = 397204094;
constexpr std::int64_t kModulus = 2147483647;
constexpr double kTwoTo31 = 2147483648.0;

// The uniform as NRAND sees it: every value is a float.
float float_uniform() { return static_cast<float>(uniform_deviate()); }

// One of the three middle regions of the Kinderman-Ramage density: t runs
// over A + B x min(u2, u3); a pair below H is accepted at once, otherwise
// when D |u2 - u3| lies under the residual density.
struct Region {
  float a, b, h, d;
};

constexpr float kA = 2.2160358f;
constexpr float kHalfASquared = 2.4554074f;

}  // namespace

double uniform_deviate() {
  std::int32_t& seed = CMNOBV.SEED;
  // The product needs up to 60 bits. Since 2^31 = 1 modulo 2^31 - 1, its
  // high and low 31 bits add up to the remainder less one subtraction; a
  // negative seed (which nothing in the system sets) takes the truncating %.
  const std::int64_t p = static_cast<std::int64_t>(seed) * kMultiplier;
  std::int64_t r;
  if (p >= 0) {
    r = (p & kModulus) + (p >> 31);
    if (r >= kModulus) r -= kModulus;
  } else {
    r = p % kModulus;
  }
  seed = static_cast<std::int32_t>(r);
  return static_cast<double>(r) / kTwoTo31;
}

double normal_deviate(double s) {
  const float u = float_uniform();
  float z;
  if (u < 0.8840704f) {
    const float v = float_uniform();
    z = kA * (1.1311316f * u + v - 1.0f);
  } else if (u >= 0.97331095f) {
    // The tail beyond a.
    float t;
    for (;;) {
      const float v = float_uniform();
      const float w = float_uniform();
      t = kHalfASquared - std::log(v);
      if (w * w * t <= kHalfASquared) break;
    }
    z = std::sqrt(2.0f * t);
    if (u >= 0.9866555f) z = -z;
  } else {
    // The middle row's B makes its range [0.4797274, 1.5852011] end where
    // the first row's begins.
    const Region r = u >= 0.95872086f   ? Region{kA, -0.6308348f, 0.7555915f, 0.034240503f}
                     : u >= 0.91131276f ? Region{0.47972742f, 1.1054736f, 0.872835f, 0.049264498f}
                                        : Region{0.47972742f, -0.59550714f, 0.80557793f, 0.05337755f};
    for (;;) {
      const float u2 = float_uniform();
      const float u3 = float_uniform();
      const float t = r.a + r.b * std::min(u2, u3);
      bool accept = std::max(u2, u3) <= r.h;
      if (!accept) {
        const float density =
            std::exp(-t * t / 2.0f) / 2.5066283f - 0.18002519f * (kA - std::fabs(t));
        accept = r.d * std::fabs(u2 - u3) <= density;
      }
      if (accept) {
        z = u2 < u3 ? t : -t;
        break;
      }
    }
  }
  return s * static_cast<double>(z);
}

ReservoirStep reservoir_step(std::int32_t& seen, std::int32_t n, bool replace) {
  ReservoirStep step{0, seen == n};
  ++seen;
  if (seen <= n) {
    step.slot = seen;
  } else if (replace) {
    // N is rounded to float; the quotient is formed in extended precision.
    const long double keep =
        static_cast<long double>(static_cast<float>(n)) / static_cast<long double>(seen);
    if (keep >= static_cast<long double>(uniform_deviate())) {
      step.slot = static_cast<std::int32_t>(uniform_deviate() * n + 1.0);
    }
  }
  return step;
}

}  // namespace zevo::kernel
