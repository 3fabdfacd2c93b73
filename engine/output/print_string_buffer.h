// The print-string buffer: a caller's character variable and its position
// (the characters used), to which names, texts, integers, reals, blanks and
// tab stops are appended before the line is printed with print_line. The
// engine's memory reports and the solver's iteration listing use it; the
// exports are in print_string_buffer_exports.cc.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zevo::output {

// A view of the caller's buffer and position. Appends write at position + 1
// onward and advance the position by the stated amount; characters that
// would fall outside the buffer are not written (the caller is to keep
// within it), and printing takes at most the buffer's characters.
class PrintStringBuffer {
 public:
  PrintStringBuffer(std::span<char> buffer, std::int32_t& position)
      : buffer_(buffer), position_(position) {}

  void reset();                                           // PSBSET
  void print(std::int32_t unit, std::int32_t cc);         // PSBPRT
  void append_significant(std::string_view text);         // PSBA, PSBAN
  void append_text(std::string_view text, std::int32_t len);  // PSBH, PSBCH, PSBHO, PSBHN
  void append_right(std::string_view text, std::int32_t width);  // PSBHR
  void append_blanks(std::int32_t n);                     // PSBX
  void tab_to(std::int32_t column);                       // PSBT
  void append_integer(std::int32_t value);                // PSBI
  void append_integer_field(std::int32_t value, std::int32_t width);  // PSBIR
  void append_real(double value, std::int32_t decimals, double threshold);  // PSBR
  void append_real_field(double value, std::int32_t width, std::int32_t decimals,
                         double threshold);               // PSBRR, PSBSRR

 private:
  void put(std::int64_t at, char c);  // 1-based position
  void put_text(std::int64_t at, std::string_view text);
  void fill(std::int64_t first, std::int64_t last, char c);  // 1-based, inclusive
  void advance(std::int64_t n);

  std::span<char> buffer_;
  std::int32_t& position_;
};

// ENCDRC: a single value and threshold, encoded as ENCDCC encodes doubles;
// the single system-missing value CMNGLB.SYSMS4 is the system-missing value.
double widened_single(float value);

}  // namespace zevo::output
