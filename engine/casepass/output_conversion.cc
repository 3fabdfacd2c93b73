// The writers of OBOCV other than the date and time writers (date_output.cc):
// fixed and E notation, percent, the grouped currency forms, digits with
// leading zeros, zoned and packed decimal, the binary integers, real binary
// as bytes or hexadecimal, and text. Each writes exactly its field.
#include "engine/casepass/output_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/casepass/date_output.h"
#include "engine/casepass/writer_fields.h"
#include "engine/kernel/format_table.h"
#include "engine/kernel/numeric_helpers.h"
#include "engine/output/number_encoder.h"

namespace zevo::casepass {

using kernel::FormatCode;
using kernel::is_format_code;

namespace {

using blocks::FormatCode;
using kernel::FloatClass;
using kernel::power_of_ten;

constexpr char kHexDigits[] = "0123456789ABCDEF";

// ENCDCC into the LENGTH positions of FIELD from START (from 1).
void encode(double value, std::span<char> field, std::size_t start, std::size_t length,
            std::int32_t decimals, double threshold) {
  output::encode_number(value, field.subspan(start - 1, length), decimals, threshold,
                        output::NanSpelling::kMixedCase);
}

std::size_t positions_before_decimals(std::size_t width, std::int32_t decimals, std::size_t room) {
  const auto w = static_cast<std::int64_t>(width);
  return static_cast<std::size_t>(std::max<std::int64_t>(1, w - decimals - static_cast<std::int64_t>(room)));
}

struct Writer {
  double value;
  std::int32_t decimals;
  std::span<char> field;
  const WriterSettings& settings;

  std::size_t width() const { return field.size(); }
  bool special(std::size_t mark_position) const {
    return write_special_value(value, field, mark_position, settings);
  }
  // Blank field, mark at the last position: a value the type cannot show.
  std::int32_t refused(std::int32_t error) const {
    fill_field(field, ' ');
    field.back() = settings.mark;
    return error;
  }
  std::int32_t stars() const {
    fill_field(field, '*');
    return 0;
  }
};

std::int32_t write_fixed(const Writer& w) {
  if (w.width() == 0) return 0;
  encode(w.value, w.field, 1, w.width(), w.decimals, 0.0);
  return 0;
}

// E notation; the decimals follow from the width.
std::int32_t write_exponent(const Writer& w) {
  const std::size_t width = w.width();
  if (width == 0) return 0;
  std::size_t d = width > 7 ? width - 7 : 0, s = 1, l = width;
  if (d >= 16) {
    d = 15;
    l = 22;
    s = width - 21;
    std::fill_n(w.field.begin(), width - 22, ' ');
  }
  const auto mark = static_cast<std::size_t>(
      std::max<std::int64_t>(1, static_cast<std::int64_t>(s + l) - static_cast<std::int64_t>(d) - 5));
  if (w.special(mark)) return 0;
  if (l < 6 || (l == 6 && w.value < 0)) {
    std::fill_n(w.field.begin() + static_cast<std::ptrdiff_t>(s - 1), l, '*');
    return 0;
  }
  const auto dec = static_cast<std::int32_t>(d);
  if (w.value != 0) {
    if (w.value > 0 && l != 6 && d < 3) {
      w.field[s - 1] = ' ';
      ++s;
      --l;
    }
    encode(w.value, w.field, s, l, dec, CMNMCH.HIGHST);
    return 0;
  }
  std::fill_n(w.field.begin() + static_cast<std::ptrdiff_t>(s - 1), l, '0');
  if (l > 6) w.field[s - 1] = ' ';
  w.field[mark - 1] = w.settings.decimal_point;
  w.field[s + l - 5] = 'E';
  w.field[s + l - 4] = '+';
  return 0;
}

std::int32_t write_percent(const Writer& w) {
  const std::size_t width = w.width();
  if (w.special(positions_before_decimals(width, w.decimals, 1))) return 0;
  if (width >= 2) {
    encode(w.value, w.field, 1, width - 1, w.decimals, 0.0);
    if (w.field[0] != '*') {
      w.field[width - 1] = '%';
      return 0;
    }
  }
  encode(w.value, w.field, 1, width, w.decimals, 0.0);
  return 0;
}

// A currency format: its grouping and decimal characters and the four
// affixes (negative prefix, prefix, suffix, negative suffix) in its text.
struct Currency {
  char grouping, decimal;
  std::array<char, 16> text;
  std::array<std::size_t, 4> at, length;

  std::string_view affix(int i) const { return {text.data() + at[i], length[i]}; }
  std::string_view negative_prefix() const { return affix(0); }
  std::string_view prefix() const { return affix(1); }
  std::string_view suffix() const { return affix(2); }
  std::string_view negative_suffix() const { return affix(3); }
};

// A currency format: its specification text (the four affixes one after
// the other, separated by one separator character each), its grouping and
// decimal characters and the lengths of its affixes.
struct CurrencyDescriptor {
  std::array<char, 16> text;
  char grouping, decimal;
  std::int32_t negative_prefix, prefix, suffix, negative_suffix;
};

// Lengths that do not fit the text give no affixes.
Currency currency_from(const CurrencyDescriptor& d) {
  Currency c{d.grouping, d.decimal, d.text, {}, {}};
  const std::int32_t n[4] = {d.negative_prefix, d.prefix, d.suffix, d.negative_suffix};
  std::int64_t total = 3;
  for (std::int32_t k : n) total += k >= 0 ? k : 1000;
  if (total > static_cast<std::int64_t>(d.text.size())) return c;
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    c.at[i] = at;
    c.length[i] = static_cast<std::size_t>(n[i]);
    at += c.length[i] + 1;
  }
  return c;
}

// CCA .. CCE (K = 1 .. 5) as SET keeps them in CMNSYS: the separator pair's
// first character is the grouping character, its second the decimal point.
CurrencyDescriptor custom_currency(std::int32_t k) {
  const std::int32_t* record = CMNSYS.CURFMT[k - 1];
  const auto pair = static_cast<std::uint32_t>(record[0]);
  CurrencyDescriptor d{{}, static_cast<char>(pair & 0xFF), static_cast<char>((pair >> 8) & 0xFF),
                       record[1], record[2], record[3], record[4]};
  std::copy_n(CMNSYS.CURTXT[k - 1], d.text.size(), d.text.begin());
  return d;
}

// The built-in currencies: "-" as the negative prefix, "$" as DOLLAR's prefix.
Currency currency_of(FormatCode type) {
  const std::int32_t k = static_cast<std::int32_t>(type) - static_cast<std::int32_t>(FormatCode::CCA) + 1;
  switch (type) {
    case FormatCode::COMMA: return currency_from({{'-', ',', ',', ','}, ',', '.', 1, 0, 0, 0});
    case FormatCode::DOT: return currency_from({{'-', '.', '.', '.'}, '.', ',', 1, 0, 0, 0});
    case FormatCode::DOLLAR: return currency_from({{'-', ',', '$', ',', ','}, ',', '.', 1, 1, 0, 0});
    default: return currency_from(custom_currency(k));
  }
}

// |VALUE| right-justified into AREA with the currency's grouping and decimal
// characters; false when it does not fit.
bool write_grouped_digits(const Writer& w, std::span<char> area, const Currency& c) {
  const auto av = static_cast<std::int64_t>(area.size());
  if (av <= 0) return false;
  const std::int32_t dec = std::max(w.decimals, 0);
  const double x = std::fabs(w.value) + 0.5 / power_of_ten(dec);
  std::int32_t n = std::max(kernel::decimal_exponent(x), -1) + 1;
  auto lead = [&] { return n == 0 ? 10 * x : n == 1 ? x : x / power_of_ten(n - 1); };
  double m = lead();
  while (m >= 10) {
    ++n;
    m = lead();
  }
  const std::int64_t room = av - (dec > 0 ? dec + 1 : 0) - (n - 1) / 3;
  if (n > room) {
    encode(std::fabs(w.value), area, 1, area.size(), dec, 0.0);
    if (area[0] == '*') return false;
    if (c.decimal != w.settings.decimal_point) {
      auto point = std::find(area.begin(), area.end(), w.settings.decimal_point);
      if (point != area.end()) *point = c.decimal;
    }
    return true;
  }
  if (n == 0 && dec == 0) {
    area.back() = '0';
    return true;
  }
  auto next_digit = [&m] {
    const double d = std::clamp(std::trunc(m), 0.0, 9.0);
    m = (m - d) * 10;
    return static_cast<char>('0' + static_cast<int>(d));
  };
  std::int64_t p = room - n;  // index in AREA
  for (std::int32_t left = n; left > 0; --left) {
    area[static_cast<std::size_t>(p++)] = next_digit();
    if (left > 1 && left % 3 == 1) area[static_cast<std::size_t>(p++)] = c.grouping;
  }
  if (p < av) {
    area[static_cast<std::size_t>(p++)] = c.decimal;
    while (p < av) area[static_cast<std::size_t>(p++)] = next_digit();
  }
  return true;
}

void put(std::span<char> field, std::size_t start, std::string_view text) {
  std::copy(text.begin(), text.end(), field.begin() + static_cast<std::ptrdiff_t>(start));
}

// COMMA, DOLLAR, DOT and CCA .. CCE. Room for the negative suffix is kept
// for every value, so that positive and negative values line up.
std::int32_t write_currency(const Writer& w, FormatCode type) {
  const Currency c = currency_of(type);
  const std::size_t width = w.width();
  const bool negative = w.value < 0;
  const std::size_t npre = negative ? c.negative_prefix().size() : 0;
  std::size_t pre = c.prefix().size(), suf = c.suffix().size();
  const std::size_t nsuf = c.negative_suffix().size();
  if (w.special(positions_before_decimals(width, w.decimals, suf + nsuf))) return 0;
  fill_field(w.field, ' ');
  auto area = [&] {
    const std::size_t tp = npre + pre, ts = suf + nsuf;
    return tp + ts < width ? w.field.subspan(tp, width - tp - ts) : std::span<char>();
  };
  if (!write_grouped_digits(w, area(), c)) {
    pre = suf = 0;
    fill_field(w.field, ' ');
    if (!write_grouped_digits(w, area(), c)) return w.stars();
  }
  const std::size_t tp = npre + pre;
  const std::size_t k = static_cast<std::size_t>(
      std::find_if(w.field.begin() + static_cast<std::ptrdiff_t>(tp), w.field.end(),
                   [](char ch) { return ch != ' '; }) -
      (w.field.begin() + static_cast<std::ptrdiff_t>(tp)));
  if (negative) put(w.field, k, c.negative_prefix());
  if (pre > 0) put(w.field, k + npre, c.prefix());
  if (suf > 0) put(w.field, width - suf - nsuf, c.suffix());
  if (negative && nsuf > 0) put(w.field, width - nsuf, c.negative_suffix());
  return 0;
}

// The Q digits of trunc(V) into the last Q positions of FIELD, zeros before.
void write_zero_padded(double v, std::span<char> field, std::int32_t q) {
  const std::size_t zeros = field.size() - static_cast<std::size_t>(q);
  std::fill_n(field.begin(), zeros, '0');
  v = std::trunc(v);
  for (std::int32_t k = q - 1; k >= 0; --k) {
    const double p = power_of_ten(k);
    const double d = std::clamp(std::trunc(v / p), 0.0, 9.0);
    v -= d * p;
    field[zeros + static_cast<std::size_t>(q - 1 - k)] = static_cast<char>('0' + static_cast<int>(d));
  }
}

std::int32_t write_digits(const Writer& w) {
  if (w.special(w.width())) return 0;
  if (w.value < 0) return w.refused(1128);
  const double v = w.value * power_of_ten(w.decimals) + 0.5;
  if (v < 1) {
    fill_field(w.field, '0');
    return 0;
  }
  const std::int32_t q = digit_count(v);
  if (static_cast<std::size_t>(q) > w.width()) return w.stars();
  write_zero_padded(v, w.field, q);
  return 0;
}

std::int32_t write_zoned(const Writer& w) {
  if (w.special(w.width())) return 0;
  const double v = std::fabs(w.value) * power_of_ten(w.decimals) + 0.5;
  const std::int32_t q = digit_count(v);
  if (static_cast<std::size_t>(q) > w.width()) return w.stars();
  write_zero_padded(v, w.field, q);
  if (w.value < 0) {
    static constexpr std::string_view kNegative = "}JKLMNOPQR";
    w.field.back() = kNegative[static_cast<std::size_t>(w.field.back() - '0')];
  }
  return 0;
}

// The error of a binary or packed writer for a value with no digits.
std::int32_t no_digits_error(double value, double system_missing, std::int32_t nan,
                             std::int32_t infinite, std::int32_t missing) {
  if (is_nan(value)) return nan;
  if (is_infinite(value)) return infinite;
  if (value == system_missing) return missing;
  return 0;
}

void zero_bytes(std::span<char> field) { fill_field(field, '\0'); }

// IB and PIB: two's complement (IB) or unsigned, least significant byte
// first; on any error every byte is 0.
std::int32_t write_binary(const Writer& w, bool is_signed) {
  std::int32_t error = no_digits_error(w.value, w.settings.system_missing, 1154, 1149, 1121);
  if (error == 0 && !is_signed && w.value < 0) error = 1120;
  if (error != 0) {
    zero_bytes(w.field);
    return error;
  }
  double v = w.decimals != 0 ? w.value * power_of_ten(w.decimals) : w.value;
  if (!std::isfinite(v)) {
    zero_bytes(w.field);
    return 1125;
  }
  bool negative = false;
  if (is_signed && v < 0) {
    v = std::trunc(v - 0.5);
    negative = v < 0;
    v = std::fabs(v);
  } else {
    v = std::trunc(v + 0.5);
  }
  unsigned carry = 1;
  for (char& byte : w.field) {
    const double q = std::trunc(v / 256);
    auto b = static_cast<unsigned>(std::clamp(v - 256 * q, 0.0, 255.0));
    v = q;
    if (negative) {
      b = 255 - b + carry;
      carry = b > 255 ? 1 : 0;
      if (b > 255) b = 0;
    }
    byte = static_cast<char>(b);
  }
  const auto last = w.width() > 0 ? static_cast<unsigned char>(w.field.back()) : 0;
  if (v != 0 || (is_signed && w.width() > 0 && (negative ? last <= 127 : last >= 128))) {
    zero_bytes(w.field);
    return 1125;
  }
  return 0;
}

std::int32_t write_hex_integer(const Writer& w) {
  if (w.special(w.width())) return 0;
  if (w.value < 0) {
    fill_field(w.field, '*');
    return 1134;
  }
  double v = std::trunc(w.value + 0.5);
  for (std::size_t i = w.width(); i-- > 0;) {
    const double q = std::trunc(v / 16);
    w.field[i] = kHexDigits[static_cast<int>(std::clamp(v - 16 * q, 0.0, 15.0))];
    v = q;
  }
  if (v != 0) return w.stars();
  return 0;
}

// Packed decimal: two digits a byte, high nibble first, from M (a value
// with one digit before the point). Returns what is left of M.
double write_packed_bytes(double m, std::span<char> bytes) {
  auto next = [&m] {
    const double d = std::clamp(std::trunc(m), 0.0, 9.0);
    m = (m - d) * 10;
    return static_cast<unsigned>(d);
  };
  for (char& byte : bytes) {
    const unsigned high = next();
    byte = static_cast<char>(16 * high + next());
  }
  return m;
}

std::int32_t write_packed(const Writer& w) {
  const std::size_t width = w.width();
  if (width == 0) return 0;
  auto fail = [&](std::int32_t error) {
    zero_bytes(w.field);
    w.field.back() = 15;  // a positive zero
    return error;
  };
  if (std::int32_t e = no_digits_error(w.value, w.settings.system_missing, 1155, 1156, 1124)) return fail(e);
  double m = (std::fabs(w.value) * power_of_ten(w.decimals) + 0.5) /
             power_of_ten(static_cast<std::int32_t>(2 * width - 2));
  // Too many digits, or so many decimals that the scaling overflows.
  if (!(m < 10)) return fail(1123);
  m = write_packed_bytes(m, w.field.first(width - 1));
  const double last = std::clamp(std::trunc(m), 0.0, 9.0);
  w.field.back() = static_cast<char>(16 * static_cast<unsigned>(last) + (w.value >= 0 ? 15 : 13));
  return 0;
}

std::int32_t write_unsigned_packed(const Writer& w) {
  const auto width = static_cast<std::int32_t>(w.width());
  std::int32_t error = no_digits_error(w.value, w.settings.system_missing, 1155, 1156, 1124);
  if (error == 0 && w.value < 0) error = 1122;
  zero_bytes(w.field);
  if (error != 0 || w.value == 0) return error;
  const double v = w.value * power_of_ten(w.decimals) + 0.5;
  const std::int32_t q = v < 1 ? 0 : digit_count(v);
  if (q > 2 * width) return 1123;
  const std::int32_t t = (2 * width - q) / 2;
  write_packed_bytes(v / power_of_ten(2 * width - 2 * t - 1),
                     w.field.subspan(static_cast<std::size_t>(t)));
  return 0;
}

// The most significant bytes of VALUE as a single (at most 4 bytes) or a
// double, in the order of the value's memory; the system-missing value (and
// not-a-number) as the bytes of -0, which the reader turns back into it.
void write_real_bytes(double value, double system_missing, std::span<char> field) {
  zero_bytes(field);
  const std::size_t k = std::min<std::size_t>(field.size(), 8);
  if (k == 0) return;
  if (value == system_missing || is_nan(value)) {
    field.back() = static_cast<char>(0x80);
    return;
  }
  if (k <= 4) {
    const auto single = static_cast<float>(value);
    std::array<char, 4> b;
    std::memcpy(b.data(), &single, 4);
    std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(4 - k), k, field.begin());
  } else {
    std::array<char, 8> b;
    std::memcpy(b.data(), &value, 8);
    std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(8 - k), k, field.end() - static_cast<std::ptrdiff_t>(k));
  }
}

std::int32_t write_real(const Writer& w) {
  write_real_bytes(w.value, w.settings.system_missing, w.field);
  return 0;
}

std::int32_t write_real_hex(const Writer& w) {
  if (w.special(w.width())) return 0;
  fill_field(w.field, ' ');
  if (w.width() == 1) return 0;
  const std::size_t h = std::min<std::size_t>(w.width(), 16), n = h / 2;
  std::array<char, 8> bytes{};
  write_real_bytes(w.value, w.settings.system_missing, std::span(bytes).first(n));
  for (std::size_t k = 0; k < n; ++k) {
    const auto b = static_cast<unsigned char>(bytes[n - 1 - k]);
    w.field[2 * k] = kHexDigits[b >> 4];
    w.field[2 * k + 1] = kHexDigits[b & 15];
  }
  if (w.width() > 16) std::fill(w.field.begin() + 16, w.field.end(), '0');
  return 0;
}

}  // namespace

std::int32_t digit_count(double x) {
  if (!std::isfinite(x)) return 9999;  // wider than any field
  if (!(x >= 10)) return 1;
  std::int32_t n = kernel::decimal_exponent(x) + 1;
  // The exponent may be one off near a power of ten above 10^16.
  while (n > 1 && x < power_of_ten(n - 1)) --n;
  while (x >= power_of_ten(n)) ++n;
  return n;
}

std::int32_t convert_output(std::span<const unsigned char> value, std::int32_t type,
                            std::int32_t decimals, std::span<char> field,
                            const WriterSettings& settings) {
  // Positions beyond the value's bytes are blank.
  if (type == static_cast<std::int32_t>(FormatCode::A)) {
    for (std::size_t i = 0; i < field.size(); ++i)
      field[i] = i < value.size() ? static_cast<char>(value[i]) : ' ';
    return 0;
  }
  if (type == static_cast<std::int32_t>(FormatCode::AHEX)) {
    for (std::size_t i = 0; i < field.size(); ++i) {
      const unsigned b = i / 2 < value.size() ? value[i / 2] : 0;
      field[i] = i / 2 < value.size() ? kHexDigits[i % 2 == 0 ? b >> 4 : b & 15] : ' ';
    }
    return 0;
  }
  double x = 0;
  if (value.size() < sizeof x) return 1105;
  std::memcpy(&x, value.data(), sizeof x);
  return convert_output(x, type, decimals, field, settings);
}

std::int32_t convert_output(double value, std::int32_t type, std::int32_t decimals,
                            std::span<char> field, const WriterSettings& settings) {
  using enum FormatCode;
  const auto code = static_cast<FormatCode>(type);
  if (!is_format_code(type) || code == T || code == X || code == CB || code == UPIB) return 1105;
  if (field.empty()) return 0;
  const Writer w{value, decimals, field, settings};
  switch (code) {
    case A: case AHEX: {
      unsigned char bytes[sizeof value];
      std::memcpy(bytes, &value, sizeof value);
      return convert_output(std::span<const unsigned char>(bytes), type, decimals, field, settings);
    }
    case COMMA: case DOLLAR: case DOT: case CCA: case CCB: case CCC: case CCD: case CCE:
      return write_currency(w, code);
    case F: return write_fixed(w);
    case E: return write_exponent(w);
    case PCT: return write_percent(w);
    case N: return write_digits(w);
    case Z: return write_zoned(w);
    case IB: return write_binary(w, true);
    case PIB: return write_binary(w, false);
    case PIBHEX: return write_hex_integer(w);
    case P: return write_packed(w);
    case PK: return write_unsigned_packed(w);
    case RB: return write_real(w);
    case RBHEX: return write_real_hex(w);
    case DATE: case TIME: case DATETIME: case ADATE: case JDATE: case DTIME: case WKDAY:
    case MONTH: case MOYR: case QYR: case WKYR: case EDATE: case SDATE:
      return write_date_time(value, type, decimals, field, settings);
    default:  // T, X, CB, UPIB: format lists only, refused above
      return 1105;
  }
}

}  // namespace zevo::casepass
