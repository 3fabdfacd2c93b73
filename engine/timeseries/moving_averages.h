// One value of a moving average over a window the caller passes: equal
// weights (plain, or centred over an even span) or the caller's weights.
// Smoothing procedures call TGMAUW and TGMAWT (fourier_exports.cc) once
// per output point; missing values are the caller's concern.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace zevo::ts {

// The mean of X, or with CENTRED the mean over the even span X.size() - 1
// with half weight at both ends (X.size() odd). Empty when X is empty or a
// centred span is not odd; a single value is itself.
std::optional<double> equal_weight_average(std::span<const double> x, bool centred);

// Outcome of a weighted average: STATUS 0, -1 empty window, -2 weights
// summing to exactly 0 under NORMALIZE.
struct WeightedAverage {
  double value;
  std::int32_t status;
};
WeightedAverage weighted_average(std::span<const double> x, std::span<const double> w, bool normalize);

}  // namespace zevo::ts
