// Message lines built piece by piece and generated names. A counted line
// buffer is the caller's character variable: its first character holds the
// count n of characters in use, characters 2 .. n+1 the text. The matrix
// notes, the active-file dump and the dictionary reader's remarks build their
// lines in one and print it; join_name forms "SYS7"-like names.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zevo::output {

// A view of a counted line buffer; all state is in the caller's characters.
// Every append stops at the capacity: min(declared length - 1, 255).
class LineBuffer {
 public:
  static constexpr std::size_t kMaxText = 255;

  explicit LineBuffer(std::span<char> line);

  void clear();
  // The whole of TEXT; the rest of the buffer after it becomes blank.
  void append(std::string_view text);
  // BYTES as they are, nothing blanked after them.
  void append_bytes(std::string_view bytes);
  // N characters made of FILL repeated (blanks when FILL is blank or empty).
  void append_fill(std::int32_t n, std::string_view fill);
  // Right-justified in min(WIDTH, 50) positions when WIDTH > 0, else in
  // minimal width.
  void append_integer(std::int32_t value, std::int32_t width);
  // A field of min(WIDTH, 25) positions when WIDTH > 0, else the compact
  // form: at most DECIMALS significant places, without leading blanks,
  // trailing zeros or a trailing point, an exponent kept whole.
  void append_real(double value, std::int32_t width, std::int32_t decimals, double threshold);

  std::string_view text() const;
  // Characters that can still be appended.
  std::size_t room() const { return capacity_ - used(); }

 private:
  std::size_t used() const;
  void set_used(std::size_t n);

  std::span<char> line_;
  std::size_t capacity_;
};

// The 8-character name of ROOT's first NUMPOS-1 characters followed by the
// digits of |NUMBER| in at least DIGITS positions (leading zeros), widened
// one position at a time up to the eighth. Returns the digit positions used;
// a number that does not fit keeps its lowest digits and the result is one
// more than the positions it had.
std::int32_t join_name(std::span<char, 8> name, std::string_view root, std::int32_t number,
                       std::int32_t numpos, std::int32_t digits);

}  // namespace zevo::output
