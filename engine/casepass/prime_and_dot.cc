// BIGPRM's table lookup and wheel search, and DOTP's strided sum.
#include "engine/casepass/prime_and_dot.h"

#include <cstddef>
#include <cstdint>

namespace zevo::casepass {

namespace {

// The 50 primes from 11 to 251: the lookup table below 211 and the trial
// divisors of every candidate up to 257^2.
constexpr std::int32_t kPrimes[50] = {
    11,  13,  17,  19,  23,  29,  31,  37,  41,  43,  47,  53,  59,  61,  67,  71,  73,
    79,  83,  89,  97,  101, 103, 107, 109, 113, 127, 131, 137, 139, 149, 151, 157, 163,
    167, 173, 179, 181, 191, 193, 197, 199, 211, 223, 227, 229, 233, 239, 241, 251};

// The 48 residues below 210 = 2 3 5 7 that are prime to it.
constexpr std::int32_t kWheel[48] = {
    1,   11,  13,  17,  19,  23,  29,  31,  37,  41,  43,  47,  53,  59,  61,  67,
    71,  73,  79,  83,  89,  97,  101, 103, 107, 109, 113, 121, 127, 131, 137, 139,
    143, 149, 151, 157, 163, 167, 169, 173, 179, 181, 187, 191, 193, 197, 199, 209};

bool has_no_table_divisor(std::int32_t x) {
  for (const std::int32_t p : kPrimes) {
    if (p * p > x) return true;
    if (x % p == 0) return false;
  }
  return true;
}

}  // namespace

std::int32_t prime_not_above(std::int32_t n) {
  const std::int64_t m = n % 2 == 0 ? std::int64_t{n} - 1 : n;
  if (m > 66049) return static_cast<std::int32_t>(m);
  // An even INT32_MIN has no odd predecessor in range; it keeps the odd one above.
  if (m <= 11) return m == 9 ? 7 : static_cast<std::int32_t>(m < INT32_MIN ? m + 2 : m);
  if (m <= 210) {
    if (m > 199) return 199;
    std::size_t i = 0;
    while (kPrimes[i] < m) ++i;
    return kPrimes[i - 1];
  }
  std::int32_t q = static_cast<std::int32_t>(m / 210);
  const std::int32_t residue = static_cast<std::int32_t>(m % 210);
  // Start at the largest wheel number below m, or at m when it leaves 1.
  std::size_t w = 0;
  if (residue != 1) {
    while (w + 1 < 48 && kWheel[w + 1] < residue) ++w;
  }
  for (;;) {
    const std::int32_t x = 210 * q + kWheel[w];
    if (has_no_table_divisor(x)) return x;
    if (w == 0) {
      --q;
      w = 47;
    } else {
      --w;
    }
  }
}

double strided_dot(double s, const double* x, std::int32_t incx, std::int32_t n, const double* y,
                   std::int32_t incy) {
  double sum = s;
  for (std::int64_t i = 0; i < n; ++i) {
    const long double product =
        static_cast<long double>(x[i * incx]) * static_cast<long double>(y[i * incy]);
    sum = static_cast<double>(static_cast<long double>(sum) + product);
  }
  return sum;
}

}  // namespace zevo::casepass
