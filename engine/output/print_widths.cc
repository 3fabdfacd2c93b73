// Print widths; see print_widths.h. A minimum of -0.5 or below needs two
// positions for a rounded column (the sign and the digit 1), which the 5 and
// the 0.5 in the rounded forms give.
#include "engine/output/print_widths.h"

#include <algorithm>

#include "engine/kernel/numeric_helpers.h"

namespace zevo::output {
namespace {

template <typename T>
struct Range {
  T min = 0;
  T max = 0;
};

template <typename T>
Range<T> range_with_zero(std::span<const T> values) {
  Range<T> r;
  for (T v : values) {
    if (v < r.min) r.min = v;
    if (v > r.max) r.max = v;
  }
  return r;
}

std::int32_t width_for(double x) {
  return std::min(kWidestPrintWidth, 1 + kernel::decimal_exponent(x));
}

}  // namespace

std::int32_t print_width_of_integers(std::span<const std::int32_t> values) {
  const Range<std::int32_t> r = range_with_zero(values);
  // In doubles: ten times the minimum passes the range of int32.
  return width_for(std::max({1.0, -10.0 * r.min, static_cast<double>(r.max)}));
}

std::int32_t print_width_rounded(std::span<const float> values) {
  const Range<float> r = range_with_zero(values);
  const float x = std::max(5.0f - 10.0f * std::max(r.min, -1e15f), r.max + 0.5f);
  return width_for(static_cast<double>(x));
}

std::int32_t print_width_truncated(std::span<const double> values) {
  const Range<double> r = range_with_zero(values);
  return width_for(std::max({1.0, -10.0 * std::max(r.min, -1e15), r.max}));
}

std::int32_t print_width_rounded(std::span<const double> values) {
  const Range<double> r = range_with_zero(values);
  return width_for(std::max(5.0 - 10.0 * std::max(r.min, -1e15), r.max + 0.5));
}

}  // namespace zevo::output
