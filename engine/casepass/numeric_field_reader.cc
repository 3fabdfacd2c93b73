// The numeric field reader: a fast path for short integers, else a state
// machine over character classes that gathers the digits exactly in two
// parts (up to nine digits in an int32, the rest in a double) and scales
// once at the end, by exact powers where it can and by logarithms where the
// power itself would overflow.
#include "engine/casepass/numeric_field_reader.h"

#include <array>
#include <cmath>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/kernel/format_table.h"
#include "engine/kernel/numeric_helpers.h"

namespace zevo::casepass {

using kernel::FormatCode;

namespace {

enum CharClass : std::uint8_t {
  kSign, kDigit, kGroup, kDollar, kExponentLetter, kEnd, kBlank, kPoint, kPercent, kOther
};

constexpr std::array<std::uint8_t, 128> kClasses = [] {
  std::array<std::uint8_t, 128> c{};
  c.fill(kOther);
  c['+'] = c['-'] = kSign;
  for (int d = '0'; d <= '9'; ++d) c[d] = kDigit;
  c['$'] = kDollar;
  c['D'] = c['E'] = c['d'] = c['e'] = kExponentLetter;
  c[' '] = kBlank;
  c['%'] = kPercent;
  return c;
}();

// Rows: states 0, 10, ... 100 by tens; columns: the classes above; entries:
// the action numbers below.
constexpr std::uint8_t kActions[11][10] = {
    // sign dig grp  $  exp end blk pnt  %  oth
    {5, 6, 20, 3, 20, 2, 1, 7, 20, 20},       //  0 start
    {5, 6, 20, 3, 20, 18, 1, 7, 20, 20},      // 10 after "$"
    {20, 6, 20, 3, 20, 18, 1, 7, 20, 20},     // 20 after the sign
    {9, 6, 4, 20, 9, 18, 17, 7, 16, 20},      // 30 integer digits
    {9, 8, 20, 20, 9, 18, 17, 20, 16, 20},    // 40 fraction digits
    {11, 13, 20, 20, 20, 20, 10, 20, 20, 20}, // 50 after the exponent letter
    {11, 13, 20, 20, 20, 20, 20, 20, 20, 20}, // 60 letter and blanks
    {20, 14, 20, 20, 20, 20, 12, 20, 20, 20}, // 70 exponent sign
    {20, 14, 20, 20, 20, 20, 20, 20, 20, 20}, // 80 exponent sign and blanks
    {20, 15, 20, 20, 20, 18, 17, 20, 16, 20}, // 90 exponent digits
    {19, 19, 19, 19, 19, 18, 17, 19, 20, 19}, // 100 trailing blanks or "%"
};

constexpr double kExactPowers[10] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr double kLn10 = 2.302585092994046;
// Beyond these the exponential leaves the normal range of a double.
constexpr double kLogSmallest = -708.396;
constexpr double kLogLargest = 709.782;

bool is_type(std::int32_t type, FormatCode code) { return type == static_cast<std::int32_t>(code); }

// The "." and "," entries depend on the type: its decimal point is class 7,
// the other of the two a grouping character.
std::uint8_t class_of(unsigned char ch, char point) {
  if (ch == '.' || ch == ',')
    return ch == static_cast<unsigned char>(point) ? std::uint8_t{kPoint} : std::uint8_t{kGroup};
  return ch < 128 ? kClasses[ch] : std::uint8_t{kOther};
}

class NumberMachine {
 public:
  NumberMachine(std::int32_t type, std::int32_t decimals, char point)
      : type_(type), point_(point), scale_(-std::int64_t{decimals}) {}

  // Runs the machine over FIELD and the end-of-field event.
  FieldValue run(std::string_view field, const ReaderSettings& settings) {
    for (std::size_t i = 0; i <= field.size(); ++i) {
      const bool at_end = i == field.size();
      const auto ch = at_end ? ' ' : static_cast<unsigned char>(field[i]);
      const std::uint8_t cls = at_end ? std::uint8_t{kEnd} : class_of(ch, point_);
      const int action = kActions[state_ / 10][cls];
      if (action == 2) return {settings.blanks, 0};
      if (action == 18) return finish(settings);
      if (std::int32_t error = step(action, ch, cls)) return {settings.system_missing, error};
    }
    return {settings.system_missing, 1102};  // not reached: the end event finishes
  }

 private:
  // One action of the machine; returns 0 or the error that stops it.
  std::int32_t step(int action, unsigned char ch, std::uint8_t cls) {
    const int digit = ch - '0';
    switch (action) {
      case 1: return 0;
      case 3:
        if (!is_type(type_, FormatCode::DOLLAR)) return 1102;
        if (state_ == 0) state_ = 10;
        return 0;
      case 4:
        return is_type(type_, FormatCode::DOLLAR) || is_type(type_, FormatCode::COMMA) ||
                       is_type(type_, FormatCode::DOT)
                   ? 0
                   : 1102;
      case 5: negative_ = ch == '-'; state_ = 20; return 0;
      case 6: add_digit(digit); state_ = 30; return 0;
      case 7: point_seen_ = true; scale_ = 0; state_ = 40; return 0;
      case 8: add_digit(digit); --scale_; return 0;
      case 9:
        if (!point_seen_) scale_ = 0;  // an exponent cancels the implied decimals
        if (cls == kExponentLetter) {
          state_ = 50;
        } else {
          exponent_negative_ = ch == '-';
          state_ = 70;
        }
        return 0;
      case 10: state_ = 60; return 0;
      case 11: exponent_negative_ = ch == '-'; state_ = 70; return 0;
      case 12: state_ = 80; return 0;
      case 13: case 14: exponent_ = digit; state_ = 90; return 0;
      case 15:
        exponent_ = exponent_ * 10 + digit;
        return exponent_ > 999 ? 1102 : 0;
      case 16:
        if (!is_type(type_, FormatCode::PCT)) return 1102;
        state_ = 100;
        return 0;
      case 17: state_ = 100; return 0;
      case 19: return 1114;
      default: return 1102;
    }
  }

  void add_digit(int digit) {
    if (++low_digits_ <= 9) {
      low_ = low_ * 10 + digit;
    } else {
      high_ = high_ * 1e9 + low_;
      moved_ += 9;
      low_ = digit;
      low_digits_ = 1;
    }
  }

  FieldValue finish(const ReaderSettings& settings) {
    const std::int32_t digits = moved_ + low_digits_;
    if (digits == 0) return {settings.system_missing, 1111};
    double x = moved_ == 0 ? low_ : high_ * kExactPowers[low_digits_] + low_;
    if (x == 0.0) return {0.0, 0};  // "-0" is +0
    const std::int64_t e10 = exponent_negative_ ? scale_ - exponent_ : scale_ + exponent_;
    if (e10 != 0) {
      const std::int64_t magnitude = e10 < 0 ? -e10 : e10;
      if (magnitude <= 9) {
        x = e10 > 0 ? x * kExactPowers[magnitude] : x / kExactPowers[magnitude];
      } else if (e10 >= -308 && digits + e10 <= 308) {
        const double p = kernel::power_of_ten(static_cast<std::int32_t>(magnitude));
        x = e10 > 0 ? x * p : x / p;
      } else {
        const double t = static_cast<double>(e10) * kLn10 + std::log(x);
        if (t < kLogSmallest || t > kLogLargest) return {settings.system_missing, 1133};
        x = std::exp(t);
      }
    }
    return {negative_ ? -x : x, 0};
  }

  std::int32_t type_;
  char point_;
  int state_ = 0;
  double high_ = 0;
  std::int32_t low_ = 0;
  std::int32_t low_digits_ = 0;  // digits in low_
  std::int32_t moved_ = 0;       // digits already moved into high_
  std::int64_t scale_;           // power of ten to apply, before the exponent
  bool point_seen_ = false;
  bool negative_ = false;
  bool exponent_negative_ = false;
  std::int32_t exponent_ = 0;
};

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

ReaderSettings current_reader_settings() {
  return {CMNGLB.SYSMIS, CMNGLB.SYSCPY, static_cast<char>(CMNLOC.DECPT)};
}

char decimal_point_of(std::int32_t type, const ReaderSettings& settings) {
  if (is_type(type, FormatCode::DOT)) return ',';
  if (is_type(type, FormatCode::F) || is_type(type, FormatCode::E) ||
      is_type(type, FormatCode::PCT))
    return settings.decimal_point;
  return '.';
}

FieldValue read_numeric_field(std::string_view field, std::int32_t type, std::int32_t decimals,
                              const ReaderSettings& settings) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return {settings.blanks, 0};
  field = field.substr(first, field.find_last_not_of(' ') - first + 1);
  const std::int32_t implied = decimals > 0 ? decimals : 0;
  const char point = decimal_point_of(type, settings);

  // Short integers without implied decimals are by far the most common field.
  if (field.size() <= 9 && implied == 0) {
    if (field.size() == 1) {
      if (is_digit(field[0])) return {double(field[0] - '0'), 0};
      return {settings.system_missing, field[0] == point ? 1111 : 1102};
    }
    const bool minus = field[0] == '-';
    std::int32_t n = 0;
    bool all_digits = true;
    for (std::size_t i = minus ? 1 : 0; i < field.size(); ++i) {
      if (!is_digit(field[i])) {
        all_digits = false;
        break;
      }
      n = n * 10 + (field[i] - '0');
    }
    // The sign is applied to the integer, so "-0" gives +0.
    if (all_digits) return {double(minus ? -n : n), 0};
  }
  return NumberMachine(type, implied, point).run(field, settings);
}

}  // namespace zevo::casepass
