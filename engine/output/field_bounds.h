// The exported encoders' view of a caller's text: the field they may write,
// or none when it does not lie within the text. Widths and positions come
// from procedure libraries, so every sum is formed in 64 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace zevo::output {

// Positions START .. START+WIDTH-1 (1-based) of the LENGTH bytes at TEXT.
inline std::optional<std::span<char>> field_within(char* text, std::int32_t length,
                                                   std::int32_t start, std::int64_t width) {
  if (text == nullptr || start < 1 || width < 1) return std::nullopt;
  if (static_cast<std::int64_t>(start) - 1 + width > static_cast<std::int64_t>(length)) {
    return std::nullopt;
  }
  return std::span<char>(text + (start - 1), static_cast<std::size_t>(width));
}

// The bytes of a numeric array, which the encoders address like text.
inline char* bytes_of(std::int32_t* array) { return reinterpret_cast<char*>(array); }

}  // namespace zevo::output
