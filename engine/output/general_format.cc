// The general format of singles; see general_format.h. The number encoder
// does the layout; this file chooses the decimals and trims the result.
#include "engine/output/general_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/blocks/locale_block.h"
#include "engine/output/number_encoder.h"

namespace zevo::output {
namespace {

// A value within twice the last shown decimal of a whole number is shown as
// that number: 3.00015 in six positions is 3, not 3.0002. Negative values
// are snapped by their magnitude, as positive ones.
float snap_to_whole(float y, float p) {
  const float magnitude = std::fabs(y);
  const float whole = std::trunc(magnitude + p);
  if (std::fabs(magnitude - whole) < 2.0f * p) return y < 0 ? -whole : whole;
  return y;
}

// The encoder's E notation ends in 'E' and a signed two-digit exponent, or
// in a sign and three digits after the mantissa's last digit (a minus sign
// in that place with a blank before it is a short negative number).
bool is_e_notation(std::span<const char> field) {
  if (field.size() < 6) return false;
  const char c = field[field.size() - 4];
  const bool after_digit = field[field.size() - 5] >= '0' && field[field.size() - 5] <= '9';
  return c == 'E' || ((c == '+' || c == '-') && after_digit);
}

}  // namespace

void encode_general(float x, std::span<char> text) {
  std::fill(text.begin(), text.end(), ' ');
  if (text.empty()) return;
  const auto width = static_cast<std::int32_t>(std::min(text.size(), kGeneralFormatWidth));
  if (x == 0.0f) {
    text.back() = '0';
    return;
  }

  // Positions kept for the integer part, the point and the sign.
  std::int32_t kept = width;
  if (std::isfinite(x)) {
    kept = static_cast<std::int32_t>(std::trunc(std::log10(std::fabs(static_cast<double>(x))))) + 2;
    if (x < 0) ++kept;
  }
  const std::int32_t decimals = std::max(0, width - kept);
  float y = x;
  if (decimals > 0) y = snap_to_whole(y, static_cast<float>(std::pow(0.1, decimals)));

  std::array<char, kGeneralFormatWidth> work;
  const std::span<char> field(work.data(), static_cast<std::size_t>(width));
  encode_number(static_cast<double>(y), field, decimals, 0.0, NanSpelling::kMixedCase);

  // Trailing zeros after the point go, but never those of an exponent:
  // 1.00E+10 is not 1.00E+1.
  std::size_t end = field.size();
  const char point = static_cast<char>(CMNLOC.DECPT & 0xFF);
  if (std::find(field.begin(), field.end(), point) != field.end() && !is_e_notation(field)) {
    while (end > 0 && field[end - 1] == '0') --end;
    if (end > 0 && field[end - 1] == point) --end;
  }
  std::copy(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(end),
            text.end() - static_cast<std::ptrdiff_t>(end));
}

}  // namespace zevo::output
