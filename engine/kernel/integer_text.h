// The kernel's small integer encoders: an int32 right-justified in a field
// (ENCDIC, and the output layer's ENCDIN over the same code), in minimal
// width (ENCODL), division truncating toward zero (DIVIDE) and the packing
// of a FormatWord (DIFENC). The listing
// code, the page headings and the message-line builders use them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zevo::kernel {

// Writes VALUE right-justified into FIELD, blanks to its left; a negative
// VALUE keeps the first position for its sign. Returns true (overflow) when
// the digits do not fit: the field is then all '*'. An empty field
// overflows and stays untouched.
bool encode_integer_right(std::int32_t value, std::span<char> field);

// VALUE in minimal width: '-' before a negative value, then its digits; at
// most 11 characters.
class IntegerText {
 public:
  explicit IntegerText(std::int32_t value);
  std::string_view view() const { return {chars_.data() + first_, chars_.size() - first_}; }

 private:
  std::array<char, 11> chars_{};
  std::size_t first_ = 11;
};

struct Quotient {
  std::int32_t quotient;
  std::int32_t remainder;
};

// A div B truncating toward zero and A - Q * B. B = 0 gives Q = 0, R = A;
// the one quotient beyond int32 (-2^31 div -1) gives Q = -2^31, R = 0.
Quotient divide_toward_zero(std::int32_t a, std::int32_t b);

// The FormatWord TYPE * 65536 + WIDTH * 256 + DECIMALS, modulo 2^32 (no
// range checks, and no overflow for arguments out of range).
std::int32_t encode_format_word(std::int32_t type, std::int32_t width, std::int32_t decimals);

}  // namespace zevo::kernel
