// Moving averages of a window of series values; see moving_averages.h.
#include "engine/timeseries/moving_averages.h"

#include <limits>

namespace zevo::ts {
namespace {

// Computes one averaged value per window; where the weighted form has none, the value is this
// lowest double and the status tells why.
constexpr double kSystemMissing = std::numeric_limits<double>::lowest();

}  // namespace

std::optional<double> equal_weight_average(std::span<const double> x, bool centred) {
  const std::size_t n = x.size();
  if (n == 0) return std::nullopt;
  if (n == 1) return x[0];
  double sum = 0;
  if (!centred) {
    for (double v : x) sum += v;
    return sum / static_cast<double>(n);
  }
  if (n % 2 == 0) return std::nullopt;
  // For 1, 2, 3, 4, 9 the ends give 0.5 * (1 + 9) = 5 and the middle adds 9; 14 / 4 = 3.5.
  sum = 0.5 * (x[0] + x[n - 1]);
  for (std::size_t i = 1; i + 1 < n; ++i) sum += x[i];
  return sum / static_cast<double>(n - 1);
}

WeightedAverage weighted_average(std::span<const double> x, std::span<const double> w, bool normalize) {
  if (x.empty()) return {kSystemMissing, -1};
  double divisor = 1;
  if (normalize) {
    divisor = 0;
    // Sums all of w while the loop below uses the first x.size() weights, so w must have the
    // length of x.
    for (double v : w) divisor += v;
    if (divisor == 0) return {kSystemMissing, -2};
  }
  double sum = 0;
  for (std::size_t i = 0; i < x.size(); ++i) sum += x[i] * w[i];
  return {sum / divisor, 0};
}

}  // namespace zevo::ts
