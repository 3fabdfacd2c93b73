// The kernel's small integer encoders; see integer_text.h. Magnitudes are
// taken in 64 bits so that -2^31 has one.
#include "engine/kernel/integer_text.h"

#include <algorithm>
#include <cstdint>

namespace zevo::kernel {
namespace {

// Turns int32 values into decimal text and packed words, and divides with a defined result for
// each pair of arguments. Both text encoders peel digits off the magnitude from the lowest up, so
// they fill from the right and put the sign last.
std::uint32_t magnitude(std::int32_t value) {
  return value < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(value))
                   : static_cast<std::uint32_t>(value);
}

}  // namespace

bool encode_integer_right(std::int32_t value, std::span<char> field) {
  if (field.empty()) return true;
  // With a negative value, index 0 is closed to digits: -5 in one position finds p = 0 below 1 and
  // becomes '*'.
  const std::ptrdiff_t lowest = value < 0 ? 1 : 0;
  std::uint32_t v = magnitude(value);
  auto p = static_cast<std::ptrdiff_t>(field.size()) - 1;
  // The body runs before the test, so 0 still yields one digit.
  do {
    if (p < lowest) {
      std::fill(field.begin(), field.end(), '*');
      return true;
    }
    field[static_cast<std::size_t>(p--)] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (value < 0) field[static_cast<std::size_t>(p--)] = '-';
  std::fill(field.begin(), field.begin() + (p + 1), ' ');
  return false;
}

IntegerText::IntegerText(std::int32_t value) {
  std::uint32_t v = magnitude(value);
  do {
    chars_[--first_] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (value < 0) chars_[--first_] = '-';
}

Quotient divide_toward_zero(std::int32_t a, std::int32_t b) {
  if (b == 0) return {0, a};
  // -2^31 / -1 overflows in signed division; unsigned negation wraps it back to -2^31 instead.
  if (b == -1) return {static_cast<std::int32_t>(-static_cast<std::uint32_t>(a)), 0};
  return {a / b, a % b};
}

std::int32_t encode_format_word(std::int32_t type, std::int32_t width, std::int32_t decimals) {
  const std::uint32_t word = static_cast<std::uint32_t>(type) * 65536u +
                             static_cast<std::uint32_t>(width) * 256u + static_cast<std::uint32_t>(decimals);
  return static_cast<std::int32_t>(word);
}

}  // namespace zevo::kernel
