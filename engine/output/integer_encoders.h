// Integers as text for dates, times and counts: two-digit fields (ENC2IC,
// ENC2IN) and digit grouping (ENCDLC). The right-justified integer field of
// ENCDIN is the kernel's (engine/kernel/integer_text.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zevo::output {

// N (0 to 99) as two digits with a leading zero; "**" and true (overflow)
// for any other N.
bool encode_two_digits(std::int32_t n, std::span<char, 2> field);

// VALUE with the grouping character of CMNLOC before every group of three
// digits after the first three, '-' in front of a negative value; at most 14
// characters (sign, ten digits, three grouping characters).
class GroupedInteger {
 public:
  explicit GroupedInteger(std::int32_t value);
  std::string_view view() const { return {chars_.data() + first_, chars_.size() - first_}; }

 private:
  std::array<char, 20> chars_{};
  std::size_t first_ = 20;
};

}  // namespace zevo::output
