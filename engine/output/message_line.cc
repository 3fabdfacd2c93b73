// Counted line buffers and generated names; see message_line.h.
#include "engine/output/message_line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/kernel/integer_text.h"
#include "engine/output/number_encoder.h"

namespace zevo::output {
namespace {

constexpr std::size_t kIntegerField = 50;
constexpr std::size_t kRealField = 25;
// Must not exceed kRealField, because the compact form is laid out in the same work array as the
// fixed-width field.
constexpr std::int32_t kCompactField = 21;

bool is_blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Position after the last character of TEXT that is not '0' (0 when none).
std::size_t end_without_zeros(std::string_view text) {
  const std::size_t last = text.find_last_not_of('0');
  return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace

// The line is cut to 256 characters because its count is a single byte. The capacity is computed
// from the cut line_, so line_ has to stay declared before capacity_ in the class.
LineBuffer::LineBuffer(std::span<char> line)
    : line_(line.first(std::min(line.size(), kMaxText + 1))),
      capacity_(line_.empty() ? 0 : line_.size() - 1) {}

// A count beyond the capacity (a buffer never cleared) counts as full.
std::size_t LineBuffer::used() const {
  if (line_.empty()) return 0;
  return std::min<std::size_t>(static_cast<unsigned char>(line_[0]), capacity_);
}

void LineBuffer::set_used(std::size_t n) {
  // The count is stored and read back through unsigned char; where plain char is signed, a count
  // of 200 would otherwise come back negative.
  if (!line_.empty()) line_[0] = static_cast<char>(static_cast<unsigned char>(n));
}

void LineBuffer::clear() { set_used(0); }

void LineBuffer::append(std::string_view text) {
  const std::size_t a = used();
  // Setting the count again looks redundant but repairs a stale one: a count byte of 200 in a line
  // of length 6 becomes 5, and the text is left alone.
  if (a >= capacity_) return set_used(capacity_);
  const auto tail = line_.subspan(a + 1);
  const std::size_t k = std::min(text.size(), tail.size());
  std::copy_n(text.begin(), k, tail.begin());
  std::fill(tail.begin() + static_cast<std::ptrdiff_t>(k), tail.end(), ' ');
  set_used(a + k);
}

void LineBuffer::append_bytes(std::string_view bytes) {
  const std::size_t a = used();
  const std::size_t k = std::min(bytes.size(), room());
  std::copy_n(bytes.begin(), k, line_.begin() + static_cast<std::ptrdiff_t>(a + 1));
  set_used(a + k);
}

void LineBuffer::append_fill(std::int32_t n, std::string_view fill) {
  if (n <= 0) return;
  const std::size_t a = used();
  const std::size_t k = std::min(static_cast<std::size_t>(n), room());
  const auto run = line_.subspan(a + 1, k);
  // An empty FILL also counts as blank here, which keeps the remainder by fill.size() below from
  // dividing by zero.
  if (is_blank(fill)) {
    std::fill(run.begin(), run.end(), ' ');
  } else {
    for (std::size_t i = 0; i < k; ++i) run[i] = fill[i % fill.size()];
  }
  set_used(a + k);
}

void LineBuffer::append_integer(std::int32_t value, std::int32_t width) {
  if (width > 0) {
    std::array<char, kIntegerField> work;
    const auto field = std::span(work).first(std::min<std::size_t>(width, kIntegerField));
    kernel::encode_integer_right(value, field);
    append(std::string_view(field.data(), field.size()));
  } else {
    append(kernel::IntegerText(value).view());
  }
}

void LineBuffer::append_real(double value, std::int32_t width, std::int32_t decimals,
                             double threshold) {
  using output::encode_number;
  using output::NanSpelling;
  std::array<char, kRealField> work;
  if (width > 0) {
    const auto field = std::span(work).first(std::min<std::size_t>(width, kRealField));
    encode_number(value, field, decimals, threshold, NanSpelling::kMixedCase);
    return append(std::string_view(field.data(), field.size()));
  }

  // The compact form: a field just wide enough for DECIMALS significant
  // places (or for E notation), then without what carries no information.
  const double x = std::fabs(value);
  std::int64_t w = 5;
  std::int32_t d = 0;
  // Chooses the layout. A magnitude not under the threshold and below 10^DECIMALS - 0.5 gets
  // DECIMALS places plus one position for the point; anything else gets no decimals and five extra
  // positions, enough for an exponent. With DECIMALS 2 the limit is 99.5, so 1234.5678 takes a
  // field of 2 + 5 = 7 and comes out as 1235.
  if (!(threshold > x) && std::pow(10.0, decimals) - 0.5 > x) {
    w = 1;
    d = decimals;
  }
  if (value < 0) ++w;
  // The sum is formed in 64 bits because DECIMALS may be as large as 2147483647. A negative
  // DECIMALS narrows the field: 12.0 with -3 gets 5 - 3 = 2 positions. The lower bound keeps at
  // least one.
  w = std::max<std::int64_t>(1, std::min<std::int64_t>(decimals + w, kCompactField));
  const auto field = std::span(work).first(static_cast<std::size_t>(w));
  encode_number(value, field, d, threshold, NanSpelling::kMixedCase);

  const std::string_view t(field.data(), field.size());
  const std::size_t p = std::min(t.find_first_not_of(' '), t.size());
  // The system-missing mark is the decimal-point character: trimmed as a
  // point it would leave "0", so it is kept as it stands.
  if (value == CMNGLB.SYSMIS) return append(t.substr(p, t.find_last_not_of(' ') + 1 - p));
  const char point = static_cast<char>(CMNLOC.DECPT & 0xFF);
  // Without a point the trailing zeros belong to the integer, so 100 must not be trimmed to 1.
  if (t.find(point) == std::string_view::npos) return append(t.substr(p));
  const std::size_t n = t.size();
  // The fourth character from the end is the 'E' of a two-digit exponent or the sign of a
  // three-digit one, so the last four characters are the whole exponent in both cases. 1.0000E-05
  // is split into 1.0000 and E-05 and becomes 1E-05.
  if (n >= 6 && std::string_view("Ee+-").find(t[n - 4]) != std::string_view::npos) {
    // E notation: trim the mantissa, keep the exponent whole.
    std::size_t q = end_without_zeros(t.substr(0, n - 4));
    if (q > 0 && t[q - 1] == point) --q;
    if (q > p) append(t.substr(p, q - p));
    return append(t.substr(n - 4));
  }
  std::size_t q = end_without_zeros(t);
  if (q > 0 && t[q - 1] == point) --q;
  // A field such as .00 loses its zeros and then its point, which leaves nothing; zero still has
  // to show a digit.
  append(q > p ? t.substr(p, q - p) : std::string_view("0"));
}

std::string_view LineBuffer::text() const {
  if (line_.empty()) return {};
  return {line_.data() + 1, used()};
}

std::int32_t join_name(std::span<char, 8> name, std::string_view root, std::int32_t number,
                       std::int32_t numpos, std::int32_t digits) {
  const std::int64_t r = std::max(1, numpos);
  std::fill(name.begin(), name.end(), ' ');
  const std::size_t kept = static_cast<std::size_t>(std::min<std::int64_t>(r - 1, 8));
  // A root shorter than NUMPOS-1 leaves the blanks of the fill above: X with NUMPOS 4 and number 3
  // gives "X  3".
  std::copy_n(root.begin(), std::min(kept, root.size()), name.begin());

  // From here on k is the number of digit positions less one, so a DIGITS of zero or less counts
  // as one position.
  std::int64_t k = std::max<std::int64_t>(0, static_cast<std::int64_t>(digits) - 1);
  if (r > 8) return static_cast<std::int32_t>(k + 1);
  // More digit positions asked for than remain: use all that remain rather
  // than none, so that the name never loses its number.
  k = std::min<std::int64_t>(k, 8 - r);
  const std::uint32_t magnitude =
      static_cast<std::uint32_t>(number < 0 ? -static_cast<std::int64_t>(number) : number);
  // Each pass writes the number again from the right in k + 1 positions, and a nonzero v means
  // that digits were left over. For 12 at position 4 the first pass writes 2 with v = 1, the
  // second writes 12 and stops, and the result is 2. When 123 has only positions 7 and 8, the loop
  // runs out with k = 2, so the name ends in 23 and the result is 3.
  for (; k <= 8 - r; ++k) {
    std::uint32_t v = magnitude;
    for (std::int64_t pos = std::min<std::int64_t>(8, r + k); pos >= r; --pos, v /= 10) {
      name[static_cast<std::size_t>(pos - 1)] = static_cast<char>('0' + v % 10);
    }
    if (v == 0) break;
  }
  return static_cast<std::int32_t>(k + 1);
}

}  // namespace zevo::output
