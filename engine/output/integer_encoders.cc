// Two-digit fields and grouped integers; see integer_encoders.h.
#include "engine/output/integer_encoders.h"

#include "engine/blocks/locale_block.h"

namespace zevo::output {

bool encode_two_digits(std::int32_t n, std::span<char, 2> field) {
  if (n < 0 || n > 99) {
    field[0] = field[1] = '*';
    return true;
  }
  field[0] = static_cast<char>('0' + n / 10);
  field[1] = static_cast<char>('0' + n % 10);
  return false;
}

GroupedInteger::GroupedInteger(std::int32_t value) {
  const char group = static_cast<char>(CMNLOC.GROUP & 0xFF);
  // The magnitude in 64 bits: -2^31 has none in 32.
  auto v = static_cast<std::uint32_t>(value < 0 ? -static_cast<std::int64_t>(value) : value);
  int digits = 0;
  // The body runs before the test, so a zero value still gets its one digit.
  do {
    // A separator goes in just before the fourth, seventh and tenth digit, so none can lead the
    // number: 1234567 is stored from the right as 765, separator, 432, separator, 1.
    if (digits > 0 && digits % 3 == 0) chars_[--first_] = group;
    chars_[--first_] = static_cast<char>('0' + v % 10);
    v /= 10;
    ++digits;
  } while (v != 0);
  if (value < 0) chars_[--first_] = '-';
}

}  // namespace zevo::output
