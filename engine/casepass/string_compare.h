// String operands of the transformation run time: the descriptor that stands
// for a text on the value stack (text position x 256 + length), and the
// blank-padded comparison behind the string relations and the string
// functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::casepass {

struct TextRef {
  std::int32_t position;  // byte position in the workspace, from 1
  std::int32_t length;    // 0 to 255
};

// OBSDSC: splits descriptor X into its position and length.
inline TextRef split_descriptor(double x) {
  const auto position = static_cast<std::int32_t>(x / 256.0);
  return {position, static_cast<std::int32_t>(x - static_cast<double>(position) * 256.0)};
}

inline double make_descriptor(std::int64_t position, std::int64_t length) {
  return static_cast<double>(position) * 256.0 + static_cast<double>(length);
}

// OBSCMP: negative, 0 or positive as text A of the workspace at BASE sorts
// before, equal to or after text B; the shorter text counts as padded with
// blanks to the longer one's length.
std::int32_t compare_texts(const std::byte* base, TextRef a, TextRef b);

}  // namespace zevo::casepass
