// Field types of the named global blocks. The blocks are fixed records that
// the engine and every procedure library address by name, so their fields are
// plain, fixed-width and free of padding surprises.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zevo::blocks {

// A logical field: four bytes of which only the first is set and tested
// (0 false, nonzero true). A few writers store the whole int32 1.
struct Logical {
  std::uint8_t first;
  std::uint8_t rest[3];

  explicit operator bool() const { return first != 0; }
  void set(bool value) { first = value ? 1 : 0; }
  // Stores the int32 VALUE over all four bytes, least significant first.
  void store_word(std::int32_t value) {
    auto u = static_cast<std::uint32_t>(value);
    first = static_cast<std::uint8_t>(u);
    for (int i = 0; i < 3; ++i) rest[i] = static_cast<std::uint8_t>(u >> (8 * (i + 1)));
  }
  std::int32_t word() const {
    std::uint32_t u = first;
    for (int i = 0; i < 3; ++i) u |= static_cast<std::uint32_t>(rest[i]) << (8 * (i + 1));
    return static_cast<std::int32_t>(u);
  }
};
static_assert(sizeof(Logical) == 4);

// Character fields are fixed-length, blank-padded and unterminated.
template <std::size_t N>
void set_text(char (&field)[N], std::string_view text) {
  std::size_t n = std::min(N, text.size());
  if (n > 0) std::memcpy(field, text.data(), n);
  std::memset(field + n, ' ', N - n);
}

template <std::size_t N>
void blank(char (&field)[N]) {
  std::memset(field, ' ', N);
}

template <std::size_t N>
std::string_view text_of(const char (&field)[N]) {
  return std::string_view(field, N);
}

}  // namespace zevo::blocks
