// The readers of OBICV other than the general numeric reader: text copy and
// hexadecimal text, the binary integers, packed and zoned decimal, digits
// only, and real binary as bytes or hexadecimal; the date and time readers
// are in date_input.cc. Each reads exactly the field it is given and writes
// only the cells of its value.
#include "engine/casepass/input_conversion.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/casepass/date_input.h"
#include "engine/kernel/format_table.h"
#include "engine/kernel/numeric_helpers.h"

namespace zevo::casepass {

using kernel::FormatCode;
using kernel::is_format_code;

namespace {

constexpr std::size_t kCell = 8;

struct Reader {
  std::string_view field;
  std::int32_t decimals;
  std::span<unsigned char> value;
  const ReaderSettings& settings;

  std::size_t width() const { return field.size(); }
  unsigned byte(std::size_t i) const { return static_cast<unsigned char>(field[i]); }
  bool all_blank() const { return field.find_first_not_of(' ') == std::string_view::npos; }

  std::int32_t store(double x, std::int32_t error = 0) const {
    std::memcpy(value.data(), &x, sizeof x);
    return error;
  }
  std::int32_t missing(std::int32_t error = 0) const { return store(settings.system_missing, error); }
  // DECIMALS implied decimals, when there are any.
  double scaled(double x) const { return decimals != 0 ? x / kernel::power_of_ten(decimals) : x; }
};

// Blanks the last of CELLS cells, under the bytes that follow.
void blank_last_cell(std::span<unsigned char> value, std::size_t cells) {
  std::memset(value.data() + (cells - 1) * kCell, ' ', kCell);
}

std::int32_t read_text(const Reader& r) {
  if (r.width() == 0) return 0;
  blank_last_cell(r.value, (r.width() + 7) / 8);
  std::memcpy(r.value.data(), r.field.data(), r.width());
  return 0;
}

std::int32_t read_hex_text(const Reader& r) {
  const std::size_t bytes = r.width() / 2;
  if (bytes == 0) return 0;
  blank_last_cell(r.value, (bytes + 7) / 8);
  for (std::size_t i = 0; i < bytes; ++i) {
    const int high = hex_digit(r.byte(2 * i));
    const int low = hex_digit(r.byte(2 * i + 1));
    if (high < 0 || low < 0) {
      std::memset(r.value.data(), ' ', bytes);
      return 1117;
    }
    r.value[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return 0;
}

// IB and PIB: least significant byte first.
std::int32_t read_binary(const Reader& r, bool is_signed) {
  const std::size_t w = r.width();
  if (w == 0) return r.missing();
  const bool negative = is_signed && r.byte(w - 1) >= 128;
  double x = 0;
  for (std::size_t i = w; i-- > 0;) x = x * 256 + (negative ? 255 - r.byte(i) : r.byte(i));
  if (negative) x = -(x + 1);
  return r.store(r.scaled(x));
}

std::int32_t read_hex_integer(const Reader& r) {
  if (r.width() == 0) return r.missing();
  if (r.all_blank()) return r.store(r.settings.blanks);
  double x = 0;
  for (std::size_t i = 0; i < r.width(); ++i) {
    const int d = hex_digit(r.byte(i));
    if (d < 0) return r.missing(1101);
    x = x * 16 + d;
  }
  return r.store(x);
}

// P (with a sign in the low nibble of the last byte) and PK.
std::int32_t read_packed(const Reader& r, bool has_sign) {
  const std::size_t w = r.width();
  if (w == 0) return r.missing();
  double x = 0;
  for (std::size_t i = 0; i < w; ++i) {
    const unsigned high = r.byte(i) >> 4, low = r.byte(i) & 15;
    if (high > 9) return r.missing(1103);
    x = x * 10 + high;
    if (has_sign && i == w - 1) {
      if (low <= 9) return r.store(r.scaled(x * 10 + low), 1106);  // the digit is kept
      if (low == 11 || low == 13) x = -x;
    } else {
      if (low > 9) return r.missing(1103);
      x = x * 10 + low;
    }
  }
  return r.store(r.scaled(x));
}

// Real binary: the field holds the most significant L bytes of a
// little-endian single (L <= 4) or double.
std::int32_t read_real_bytes(const Reader& r, std::span<const unsigned char> bytes) {
  const std::size_t l = std::min<std::size_t>(bytes.size(), 8);
  if (l == 0) return r.missing();
  double x;
  if (l <= 4) {
    std::array<unsigned char, 4> b{};
    std::memcpy(b.data() + 4 - l, bytes.data(), l);
    float f;
    std::memcpy(&f, b.data(), 4);
    if (kernel::is_negative_zero_or_nan(f)) return r.missing();
    x = f;
  } else {
    std::array<unsigned char, 8> b{};
    std::memcpy(b.data() + 8 - l, bytes.data(), l);
    std::memcpy(&x, b.data(), 8);
    if (kernel::is_negative_zero_or_nan(x)) return r.missing();
  }
  return r.store(x);
}

std::int32_t read_real(const Reader& r) {
  return read_real_bytes(
      r, {reinterpret_cast<const unsigned char*>(r.field.data()), r.field.size()});
}

// Real binary written as hexadecimal text, most significant byte first; the
// first 16 characters hold the 8 bytes of a double, so no more are decoded.
std::int32_t read_real_hex(const Reader& r) {
  if (r.width() < 2) return r.missing();
  if (r.all_blank()) return r.store(r.settings.blanks);
  const std::size_t n = std::min<std::size_t>(r.width(), 16) / 2;
  std::array<unsigned char, 8> bytes{};
  for (std::size_t k = 0; k < n; ++k) {
    const int high = hex_digit(r.byte(2 * k));
    const int low = hex_digit(r.byte(2 * k + 1));
    if (high < 0 || low < 0) return r.missing(1101);
    bytes[n - 1 - k] = static_cast<unsigned char>(high * 16 + low);
  }
  return read_real_bytes(r, std::span(bytes).first(n));
}

std::int32_t read_zoned(const Reader& r) {
  if (r.width() == 0) return r.missing();
  const std::size_t first = r.field.find_first_not_of(' ');
  if (first == std::string_view::npos) return r.store(r.settings.blanks);
  std::size_t last = r.field.find_last_not_of(' ');
  bool trailing_point = false;
  if (r.field[last] == '.') {
    if (last == first) return r.missing(1102);
    trailing_point = true;
    --last;
  }
  // Digits up to the zoned character, with at most one point among them (the
  // trailing point counts as one).
  double x = 0;
  std::int32_t counted = 0;
  bool inner_point = false;
  for (std::size_t i = first; i < last; ++i) {
    const char ch = r.field[i];
    if (ch == '.') {
      if (inner_point || trailing_point) return r.missing(1102);
      inner_point = true;
    } else if (ch >= '0' && ch <= '9') {
      x = x * 10 + (ch - '0');
      if (inner_point) ++counted;
    } else {
      return r.missing(1102);
    }
  }
  static constexpr std::string_view kZoned = "0123456789{ABCDEFGHI}JKLMNOPQR";
  const std::size_t k = kZoned.find(r.field[last]);
  if (k == std::string_view::npos) return r.missing(1109);
  x = x * 10 + static_cast<double>(k % 10);
  if (inner_point) ++counted;
  if (k >= 20) x = -x;
  const std::int32_t decimals = trailing_point ? 0 : inner_point ? counted : r.decimals;
  return r.store(decimals != 0 ? x / kernel::power_of_ten(decimals) : x);
}

std::int32_t read_digits(const Reader& r) {
  if (r.width() == 0) return r.missing();
  if (r.all_blank()) return r.store(r.settings.blanks);
  double x = 0;
  for (char ch : r.field) {
    if (ch < '0' || ch > '9') return r.missing(1102);
    x = x * 10 + (ch - '0');
  }
  return r.store(r.scaled(x));
}

std::int32_t read_date_or_time(const Reader& r, std::int32_t type) {
  const FieldValue v = read_date_time_field(r.field, type, r.settings);
  return r.store(v.value, v.error);
}

}  // namespace

std::size_t value_cells(std::int32_t type, std::int32_t width) {
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  if (type == static_cast<std::int32_t>(FormatCode::A)) return std::max<std::size_t>((w + 7) / 8, 1);
  if (type == static_cast<std::int32_t>(FormatCode::AHEX))
    return std::max<std::size_t>((w / 2 + 7) / 8, 1);
  return 1;
}

int hex_digit(unsigned ch) {
  if (ch >= '0' && ch <= '9') return static_cast<int>(ch - '0');
  if (ch >= 'A' && ch <= 'F') return static_cast<int>(ch - 'A' + 10);
  if (ch >= 'a' && ch <= 'f') return static_cast<int>(ch - 'a' + 10);
  return -1;
}

std::int32_t convert_input(std::string_view field, std::int32_t type, std::int32_t decimals,
                           std::span<unsigned char> value, const ReaderSettings& settings) {
  if (!is_format_code(type) || value.size() < value_cells(type, static_cast<std::int32_t>(field.size())) * kCell)
    return 1105;
  const Reader r{field, decimals, value, settings};
  using enum FormatCode;
  switch (static_cast<FormatCode>(type)) {
    case A: return read_text(r);
    case AHEX: return read_hex_text(r);
    case COMMA: case DOLLAR: case F: case E: case PCT: case DOT: {
      const FieldValue v = read_numeric_field(field, type, decimals, settings);
      return r.store(v.value, v.error);
    }
    case IB: return read_binary(r, true);
    case PIB: return read_binary(r, false);
    case PIBHEX: return read_hex_integer(r);
    case P: return read_packed(r, true);
    case PK: return read_packed(r, false);
    case RB: return read_real(r);
    case RBHEX: return read_real_hex(r);
    case Z: return read_zoned(r);
    case N: return read_digits(r);
    case DATE: case ADATE: case EDATE: case SDATE: case TIME: case DATETIME: case JDATE:
    case DTIME: case WKDAY: case MONTH: case MOYR: case QYR: case WKYR:
      return read_date_or_time(r, type);
    default:  // T, X, CB, UPIB (format lists only) and CCA .. CCE
      return 1105;
  }
}

}  // namespace zevo::casepass
