// The number encoder and its digit writer. The digits are built from double
// arithmetic alone (nine-digit chunks through a 32-bit integer, powers of ten
// from a table), in the caller's field, without allocating: this runs for
// every number of every table.
#include "engine/output/number_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/kernel/numeric_helpers.h"

namespace zevo::output {
namespace {

using kernel::decimal_exponent;
using kernel::power_of_ten;
using kernel::scale_by_power_of_ten;

char decimal_point() { return static_cast<char>(CMNLOC.DECPT & 0xFF); }

// The system-missing mark: the decimal character as text, which SET DECIMAL
// sets together with CMNLOC.DECPT.
char system_missing_mark() { return CMASYS.DECCHR[0]; }

// The digit writer's rounding limit. A limit outside 1 .. 2^53 (a block
// written by a procedure library) would let a chunk of digits pass the
// range of a 32-bit integer, so it is held inside that range.
double rounding_limit() {
  const double limit = CMNMCH.RNDLIM;
  if (!(limit >= 1.0)) return 1.0;
  return std::min(limit, 9007199254740992.0);
}

using Index = std::ptrdiff_t;

// Writes right to left, never outside its field; positions that would fall
// left of the field are counted but not written.
class RightToLeft {
 public:
  explicit RightToLeft(std::span<char> field)
      : field_(field), cur_(static_cast<Index>(field.size()) - 1) {}
  void put(char c) {
    if (cur_ >= 0) field_[static_cast<std::size_t>(cur_)] = c;
    --cur_;
  }
  Index cur() const { return cur_; }
  Index written() const { return static_cast<Index>(field_.size()) - 1 - cur_; }

 private:
  std::span<char> field_;
  Index cur_;
};

// Writes the digits of |VALUE| rounded half away from zero, with the decimal
// point at index POINT of FIELD (none when POINT is beyond the field), and a
// sign for a negative VALUE. Above the rounding limit the lowest digits are
// zeros. Returns the number of characters written; nothing left of them is
// touched.
Index write_digits(double value, std::span<char> field, Index point, char point_char,
                   double limit) {
  RightToLeft out(field);
  auto put_digit = [&](char digit) {
    if (out.cur() == point) out.put(point_char);
    out.put(digit);
  };
  double a = std::fabs(value);
  if (a >= limit) {
    const std::int32_t k = decimal_exponent(a / limit) + 1;
    a /= power_of_ten(k);
    for (std::int32_t i = 0; i < k; ++i) put_digit('0');
  }
  a += 0.5;
  // The usual number is a single chunk: below 999999999 the quotient by 10^9
  // truncates to 0 whatever its rounding, so no division is needed.
  if (a < 999999999.0) {
    for (auto chunk = static_cast<std::uint32_t>(a); chunk != 0; chunk /= 10)
      put_digit(static_cast<char>('0' + chunk % 10));
    a = 0.0;
  }
  // Only a non-finite value could keep the chunks from reaching 0; the
  // callers never pass one, and the test keeps a stray one from looping.
  while (a != 0.0 && std::isfinite(a)) {
    const double q = std::trunc(a / 1e9);
    const double rest = std::clamp(std::trunc(a - q * 1e9), 0.0, 999999999.0);
    auto chunk = static_cast<std::int32_t>(rest);
    a = q;
    if (q != 0.0) {
      for (int i = 0; i < 9; ++i, chunk /= 10) put_digit(static_cast<char>('0' + chunk % 10));
    } else {
      for (; chunk != 0; chunk /= 10) put_digit(static_cast<char>('0' + chunk % 10));
    }
  }
  while (point <= out.cur()) out.put(out.cur() == point ? point_char : '0');
  if (value < 0) out.put('-');
  return out.written();
}

void fill(std::span<char> field, std::size_t count, char c) {
  std::fill_n(field.begin(), std::min(count, field.size()), c);
}

void write_right(std::span<char> field, std::string_view text) {
  fill(field, field.size() - text.size(), ' ');
  std::copy(text.begin(), text.end(), field.end() - static_cast<Index>(text.size()));
}

void write_zero_form(std::span<char> field, std::int32_t d, char point_char) {
  const auto w = static_cast<Index>(field.size());
  fill(field, field.size(), ' ');
  if (d == 0) {
    field[static_cast<std::size_t>(w - 1)] = '0';
    return;
  }
  std::fill(field.end() - d, field.end(), '0');
  field[static_cast<std::size_t>(w - 1 - d)] = point_char;
}

void write_system_missing(std::span<char> field, std::int32_t d) {
  fill(field, field.size(), ' ');
  field[field.size() - 1 - static_cast<std::size_t>(d)] = system_missing_mark();
}

// E notation in a field of at least NEG + 6 positions: mantissa with M
// decimals, 'E', the exponent's sign and two digits; an exponent of 100 or
// more moves its sign into the 'E' position.
void write_e_notation(double value, double abs, std::span<char> field, std::int32_t neg,
                      char point_char, double limit) {
  const auto w = static_cast<std::int32_t>(field.size());
  std::int32_t m = w - neg - 6;
  if (m > 3 && neg == 0) --m;  // a blank where a sign would stand
  m = std::min(m, 15);

  // Pre-scaling keeps the mantissa's power of ten inside the range of doubles.
  std::int32_t shift = 0;
  if (abs > 1e32) {
    abs /= 1e32;
    shift = 32;
  } else if (abs < 1e-32) {
    abs *= 1e32;
    shift = -32;
  }
  std::int32_t exponent = decimal_exponent(abs);
  double mantissa = scale_by_power_of_ten(abs, m - exponent);

  std::int32_t k = 0;
  double truncated = mantissa;
  if (mantissa >= limit) {
    k = decimal_exponent(mantissa / limit) + 1;
    truncated = mantissa / power_of_ten(k);
  }
  if (truncated + 0.5 >= power_of_ten(m - k + 1)) {  // rounding gives one digit more
    ++exponent;
    mantissa = scale_by_power_of_ten(abs, m - exponent);
  }

  std::span<char> mantissa_field = field.first(static_cast<std::size_t>(w - 4));
  const Index point = w - 5 - m;
  Index written = write_digits(mantissa, mantissa_field, point, point_char, limit);
  if (written != m + 2) {  // the decimal exponent was one too large
    --exponent;
    mantissa = scale_by_power_of_ten(abs, m - exponent);
    written = write_digits(mantissa, mantissa_field, point, point_char, limit);
  }
  if (value < 0) {
    if (point >= 2) field[static_cast<std::size_t>(point - 2)] = '-';
    ++written;
  }
  if (w - 4 > written) fill(field, static_cast<std::size_t>(w - 4 - written), ' ');

  exponent += shift;
  const char sign = exponent < 0 ? '-' : '+';
  const std::int32_t magnitude = exponent < 0 ? -exponent : exponent;
  const auto at = [&](std::int32_t i) -> char& { return field[static_cast<std::size_t>(i)]; };
  at(w - 4) = 'E';
  at(w - 3) = sign;
  at(w - 2) = static_cast<char>('0' + magnitude / 10 % 10);
  at(w - 1) = static_cast<char>('0' + magnitude % 10);
  if (magnitude >= 100) {
    at(w - 4) = sign;
    at(w - 3) = static_cast<char>('0' + magnitude / 100 % 10);
  }
}

void encode_field(double value, std::span<char> field, std::int32_t decimals, double threshold,
                  NanSpelling nan_spelling) {
  const auto w = static_cast<std::int32_t>(field.size());
  const std::int32_t neg = value < 0 ? 1 : 0;
  const char point_char = decimal_point();
  const double limit = rounding_limit();

  // Decimals and point; I positions remain for the integer part.
  std::int32_t d = std::min(w - neg, std::max(0, decimals));
  std::int32_t p = d != 0 ? 1 : 0;
  d = std::min(d, w - neg - p);
  if (d == 0) p = 0;
  std::int32_t i = w - neg - p - d;

  const auto ieee = static_cast<std::int32_t>(kernel::float_class(value));
  if (ieee >= 4) return write_not_a_number(field, nan_spelling);
  if (ieee == 2 || ieee == 3) return write_infinity(value, field);
  if (value == CMNGLB.SYSMIS) return write_system_missing(field, d);

  const double abs = std::fabs(value);
  if (abs == 0.0 || (w <= 1 && abs < 0.5)) return write_zero_form(field, d, point_char);
  if (abs < threshold && neg + 6 <= w) {
    return write_e_notation(value, abs, field, neg, point_char, limit);
  }

  // Give up decimals one digit of the integer part at a time; the point goes
  // when none remain.
  bool done = false;
  double scaled = 0.0;
  while (d >= 0 && !done) {
    double r = abs / power_of_ten(i);
    if (r < 1.0) {
      scaled = abs * power_of_ten(d);
      if (scaled < limit) {
        r = (scaled + 0.5) / power_of_ten(i + d);
      } else {
        const std::int32_t k = decimal_exponent(scaled / limit) + 1;
        r = (scaled / power_of_ten(k) + 0.5) / power_of_ten(i + d - k);
      }
    }
    done = r < 1.0;
    if (done) break;
    const std::int32_t e = decimal_exponent(r) + 1;
    d -= e;
    i += e;
    if (d > 0) continue;
    if (d == 0) {
      i += p;
    } else {
      d += p;
    }
    p = 0;
  }

  if (!done) {
    if (neg + 5 < w) return write_e_notation(value, abs, field, neg, point_char, limit);
    return fill(field, field.size(), '*');
  }
  if (scaled < 0.5) return write_zero_form(field, d, point_char);
  const Index point = d == 0 ? w : w - 1 - d;
  const Index written = write_digits(value < 0 ? -scaled : scaled, field, point, point_char, limit);
  if (written < w) fill(field, static_cast<std::size_t>(w - written), ' ');
}

}  // namespace

void encode_number(double value, std::span<char> field, std::int32_t decimals, double threshold,
                   NanSpelling nan_spelling) {
  if (field.empty()) return;
  if (field.size() > kWidestField) {
    const std::size_t lead = field.size() - kWidestField;
    fill(field, lead, ' ');
    field = field.subspan(lead);
  }
  encode_field(value, field, decimals, threshold, nan_spelling);
}

void write_infinity(double value, std::span<char> field) {
  if (field.size() < 4) return fill(field, field.size(), '*');
  write_right(field, "INF");
  if (value < 0) field[field.size() - 4] = '-';
}

void write_not_a_number(std::span<char> field, NanSpelling nan_spelling) {
  if (field.size() < 3) return fill(field, field.size(), '*');
  write_right(field, nan_spelling == NanSpelling::kMixedCase ? "Nan" : "NaN");
}

}  // namespace zevo::output
