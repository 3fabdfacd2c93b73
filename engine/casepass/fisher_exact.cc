// Fisher's exact test. The table is turned so that its smallest cell sits at
// the top left below its expectation; the one tail sums the tables from that
// cell down to 0, the other the tables at the far end that are no more
// probable than the observed one. The first probability of each run comes
// from a factorial table for small totals and from a product of ratios,
// which never overflows, for larger ones.
#include "engine/casepass/fisher_exact.h"

#include <algorithm>
#include <utility>

#include "engine/blocks/kernel_blocks.h"

namespace zevo::casepass {

namespace {

// k! for k = 0 ... 30, each to 15 significant digits.
constexpr double kFactorials[31] = {
    1.0, 1.0, 2.0, 6.0, 24.0, 120.0, 720.0, 5040.0, 40320.0, 362880.0, 3628800.0,
    39916800.0, 479001600.0, 6227020800.0, 87178291200.0, 1307674368000.0,
    20922789888000.0, 355687428096000.0, 6.40237370572800e15, 1.21645100408832e17,
    2.43290200817664e18, 5.10909421717094e19, 1.12400072777761e21, 2.58520167388850e22,
    6.20448401733239e23, 1.55112100433310e25, 4.03291461126606e26, 1.08888694504184e28,
    3.04888344611714e29, 8.84176199373970e30, 2.65252859812191e32};

// first! second! / (n! d!), the probability of the first table of a run.
double first_table_probability(std::int64_t first, std::int64_t second, std::int64_t n,
                               std::int64_t d) {
  if (n < 30) {
    return kFactorials[first] * kFactorials[second] / (kFactorials[n] * kFactorials[d]);
  }
  // S! / d! over n! / L!: pair the factors d + 1 ... S with L + 1 ... n.
  const std::int64_t large = std::max(first, second);
  const std::int64_t small = std::min(first, second);
  double product = 1.0;
  std::int64_t i = d + 1;
  std::int64_t k = large + 1;
  for (; i <= small && k <= n; ++i, ++k) {
    product *= static_cast<double>(i) / static_cast<double>(k);
  }
  for (; i <= small; ++i) product *= static_cast<double>(i);
  for (; k <= n; ++k) product /= static_cast<double>(k);
  return product;
}

}  // namespace

FisherProbabilities fisher_exact(std::int32_t n11, std::int32_t n12, std::int32_t n21,
                                 std::int32_t n22) {
  if (n11 < 0 || n12 < 0 || n21 < 0 || n22 < 0) return {1.0, 1.0};
  // s the smallest cell (the first of equals), t beside it, u below it, v
  // across.
  std::int64_t s = n11, t = n12, u = n21, v = n22;
  const std::int32_t smallest = std::min({n11, n12, n21, n22});
  if (n11 != smallest) {
    if (n12 == smallest) {
      s = n12, t = n11, u = n22, v = n21;
    } else if (n21 == smallest) {
      s = n21, t = n22, u = n11, v = n12;
    } else {
      s = n22, t = n21, u = n12, v = n11;
    }
  }
  const std::int64_t n = s + t + u + v;
  if (n == 0) return {1.0, 1.0};
  // s above its expectation: bring the cell of the larger pair to the top.
  if (s + t != 0 && static_cast<double>(s) / static_cast<double>(s + t) >
                        static_cast<double>(s + u) / static_cast<double>(n)) {
    if (u >= t) {
      std::swap(s, t);
      std::swap(u, v);
    } else {
      std::swap(s, u);
      std::swap(t, v);
    }
  }
  double p = first_table_probability(u + v, t + v, n, v - s);
  double one_tail = p;
  for (std::int64_t k = 1; k <= s; ++k) {
    p = p * static_cast<double>(s + t - k + 1) * static_cast<double>(s + u - k + 1) /
        (static_cast<double>(k) * static_cast<double>(v - s + k));
    one_tail += p;
  }
  const double observed = p;
  if (t > u) std::swap(t, u);
  double other_tail = 0.0;
  if (t >= 1) {
    const double eps = CMNMCH.EPS;
    double q = first_table_probability(s + u, u + v, n, u - t);
    for (std::int64_t k = 0; k < t; ++k) {
      if (k > 0) {
        q = q * static_cast<double>(s + t - k + 1) * static_cast<double>(v + t - k + 1) /
            (static_cast<double>(k) * static_cast<double>(u - t + k));
      }
      if (q - observed > eps) break;
      other_tail += q;
    }
  }
  return {one_tail, one_tail + other_tail};
}

}  // namespace zevo::casepass
