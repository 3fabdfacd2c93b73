// The print-string buffer's appenders and printing; see
// print_string_buffer.h. Numbers go through the kernel's integer encoder
// and the number encoder, into a 15-character work field for the
// shortest forms.
#include "engine/output/print_string_buffer.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/integer_text.h"
#include "engine/kernel/text_utilities.h"
#include "engine/output/number_encoder.h"
#include "engine/output/output_lines.h"

namespace zevo::output {
namespace {

constexpr std::size_t kWorkField = 15;

std::string_view without_leading_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view without_trailing_blanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string upper_unless_kept(std::string_view text) {
  std::string copy(text);
  if (!CMNGLB.LOWCAS && !copy.empty())
    kernel::upper_case(copy.data(), 1, static_cast<std::int32_t>(copy.size()));
  return copy;
}

}  // namespace

double widened_single(float value) {
  return value == CMNGLB.SYSMS4 ? CMNGLB.SYSMIS : static_cast<double>(value);
}

void PrintStringBuffer::put(std::int64_t at, char c) {
  if (at >= 1 && at <= static_cast<std::int64_t>(buffer_.size())) buffer_[static_cast<std::size_t>(at - 1)] = c;
}

void PrintStringBuffer::put_text(std::int64_t at, std::string_view text) {
  // Only the part that lies within the buffer is visited.
  const auto size = static_cast<std::int64_t>(buffer_.size());
  const std::int64_t first = std::max<std::int64_t>(at, 1);
  const std::int64_t last = std::min<std::int64_t>(at + static_cast<std::int64_t>(text.size()) - 1, size);
  for (std::int64_t column = first; column <= last; ++column)
    buffer_[static_cast<std::size_t>(column - 1)] = text[static_cast<std::size_t>(column - at)];
}

void PrintStringBuffer::fill(std::int64_t first, std::int64_t last, char c) {
  const std::int64_t from = std::max<std::int64_t>(first, 1);
  const std::int64_t to = std::min<std::int64_t>(last, static_cast<std::int64_t>(buffer_.size()));
  for (std::int64_t at = from; at <= to; ++at) buffer_[static_cast<std::size_t>(at - 1)] = c;
}

void PrintStringBuffer::advance(std::int64_t n) {
  position_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(position_ + n, INT32_MIN, INT32_MAX));
}

void PrintStringBuffer::reset() {
  position_ = 0;
  put(1, ' ');
}

void PrintStringBuffer::print(std::int32_t unit, std::int32_t cc) {
  // The end-of-line hook (PSBEND) has nothing to do.
  const auto n = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(position_, 0, static_cast<std::int64_t>(buffer_.size())));
  print_line(unit, cc, {buffer_.data(), static_cast<std::size_t>(n)}, n);
  reset();
}

void PrintStringBuffer::append_significant(std::string_view text) {
  const std::string_view kept = without_trailing_blanks(text);
  put_text(std::int64_t{position_} + 1, kept);
  advance(static_cast<std::int64_t>(kept.size()));
}

void PrintStringBuffer::append_text(std::string_view text, std::int32_t len) {
  if (len > 0) {
    // Positions of LEN beyond the caller's text are blanks.
    std::string piece = upper_unless_kept(text.substr(0, static_cast<std::size_t>(len)));
    put_text(std::int64_t{position_} + 1, piece);
    fill(std::int64_t{position_} + 1 + static_cast<std::int64_t>(piece.size()), std::int64_t{position_} + len, ' ');
  }
  advance(len);
}

void PrintStringBuffer::append_right(std::string_view text, std::int32_t width) {
  if (width > 0) {
    const std::string_view field = text.substr(0, static_cast<std::size_t>(width));
    const std::string kept = upper_unless_kept(without_trailing_blanks(field));
    const std::int64_t start = std::int64_t{position_} + width - static_cast<std::int64_t>(kept.size()) + 1;
    fill(std::int64_t{position_} + 1, start - 1, ' ');
    put_text(start, kept);
  }
  advance(width);
}

void PrintStringBuffer::append_blanks(std::int32_t n) {
  if (n < 1) return;
  fill(std::int64_t{position_} + 1, std::int64_t{position_} + n, ' ');
  advance(n);
}

void PrintStringBuffer::tab_to(std::int32_t column) {
  if (column <= 0) {
    position_ = 0;
    return;
  }
  if (position_ + 1 < column) fill(std::int64_t{position_} + 1, std::int64_t{column} - 1, ' ');
  position_ = column - 1;
}

void PrintStringBuffer::append_integer(std::int32_t value) {
  std::array<char, kWorkField> field;
  kernel::encode_integer_right(value, field);
  const std::string_view digits = without_leading_blanks({field.data(), field.size()});
  put_text(std::int64_t{position_} + 1, digits);
  advance(static_cast<std::int64_t>(digits.size()));
}

void PrintStringBuffer::append_integer_field(std::int32_t value, std::int32_t width) {
  if (width > 0) {
    // The digits of an int32 fit in 11 positions: a wider field is blanks
    // and its last 11 positions.
    const auto tail = static_cast<std::size_t>(std::min(width, 11));
    std::array<char, 11> field;
    const bool overflow = kernel::encode_integer_right(value, std::span<char>(field.data(), tail));
    if (overflow) {
      fill(std::int64_t{position_} + 1, std::int64_t{position_} + width, '*');
    } else {
      fill(std::int64_t{position_} + 1, std::int64_t{position_} + width - static_cast<std::int64_t>(tail), ' ');
      put_text(std::int64_t{position_} + width - static_cast<std::int64_t>(tail) + 1, {field.data(), tail});
    }
  }
  advance(width);
}

void PrintStringBuffer::append_real(double value, std::int32_t decimals, double threshold) {
  std::array<char, kWorkField> field;
  encode_number(value, field, decimals, threshold, NanSpelling::kMixedCase);
  const std::string_view text = without_leading_blanks({field.data(), field.size()});
  put_text(std::int64_t{position_} + 1, text);
  advance(static_cast<std::int64_t>(text.size()));
}

void PrintStringBuffer::append_real_field(double value, std::int32_t width, std::int32_t decimals,
                                          double threshold) {
  // The encoder writes at least one position; a field wider than the
  // encoder's widest is blank to the left of it.
  const std::int64_t written = std::max(width, 1);
  const auto tail = static_cast<std::size_t>(std::min<std::int64_t>(written, static_cast<std::int64_t>(kWidestField)));
  std::string field(tail, ' ');
  encode_number(value, field, decimals, threshold, NanSpelling::kMixedCase);
  const std::int64_t start = std::int64_t{position_} + written - static_cast<std::int64_t>(tail) + 1;
  fill(std::int64_t{position_} + 1, start - 1, ' ');
  put_text(start, field);
  advance(width);
}

}  // namespace zevo::output
