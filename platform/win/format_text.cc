// wsprintf-style formatting with argument checking.
#include "platform/win/format_text.h"

#include <cstdio>

namespace zevo::win {
namespace {

// Expands a format text in one pass from left to right, copying plain characters and parsing each
// conversion into a small record of flags, width, precision and type. format_message takes the
// next argument for each conversion and checks that it holds the expected type. Integers go
// through integer_text, which applies sign, prefix and precision, and pad_into then fits the
// result to the width. A failed check returns nullopt at once and drops the text built so far.
struct Conversion {
  bool left = false;
  bool alternate = false;
  bool zero_pad = false;
  std::size_t width = 0;
  std::optional<std::size_t> precision;
  char type = 0;
};

// The width is a minimum, so a longer body is never cut. Left alignment wins over zero padding,
// and text or characters are padded with blanks even when the zero flag is set.
void pad_into(std::string& out, std::string_view body, const Conversion& c, bool numeric) {
  std::size_t fill = c.width > body.size() ? c.width - body.size() : 0;
  if (c.left) {
    out.append(body);
    out.append(fill, ' ');
  } else if (c.zero_pad && numeric) {
    // Zeros go after a sign or a "0x" prefix.
    std::size_t prefix = 0;
    // For "%05d" and -42 the body is "-42" and the fill 2: the sign goes out first, then "00",
    // then "42", giving "-0042".
    if (!body.empty() && body[0] == '-') prefix = 1;
    if (body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) prefix = 2;
    out.append(body.substr(0, prefix));
    out.append(fill, '0');
    out.append(body.substr(prefix));
  } else {
    out.append(fill, ' ');
    out.append(body);
  }
}

std::string integer_text(std::int32_t value, const Conversion& c) {
  auto magnitude = static_cast<unsigned>(value);
  const char* prefix = "";
  const char* digits_format = "%u";
  switch (c.type) {
    case 'd':
    case 'i':
      if (value < 0) {
        // Negating as unsigned also works for the smallest value, -2147483648, whose magnitude
        // 2147483648 does not fit an int32.
        magnitude = 0u - magnitude;
        prefix = "-";
      }
      break;
    case 'u':
      break;
    case 'x':
      digits_format = "%x";
      if (c.alternate && value != 0) prefix = "0x";
      break;
    default:  // 'X'
      digits_format = "%X";
      if (c.alternate && value != 0) prefix = "0X";
      break;
  }
  // The longest result is the ten digits of 4294967295 plus the terminator.
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, digits_format, magnitude);
  // Precision is a minimum number of digits and does not count the prefix: -7 with ".3" becomes
  // "-007".
  std::size_t zeros = c.precision && *c.precision > static_cast<std::size_t>(n)
                          ? *c.precision - static_cast<std::size_t>(n)
                          : 0;
  std::string body(prefix);
  body.append(zeros, '0');
  body.append(digits, static_cast<std::size_t>(n));
  return body;
}

}  // namespace

std::optional<std::string> format_message(std::string_view format,
                                          std::span<const FormatArgument> args) {
  std::string out;
  std::size_t next_arg = 0;
  std::size_t i = 0;
  while (i < format.size()) {
    char ch = format[i++];
    if (ch != '%') {
      out += ch;
      continue;
    }
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    Conversion c;
    for (; i < format.size(); ++i) {
      if (format[i] == '-') c.left = true;
      else if (format[i] == '#') c.alternate = true;
      else if (format[i] == '0') c.zero_pad = true;
      else break;
    }
    for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
      c.width = c.width * 10 + static_cast<std::size_t>(format[i] - '0');
      // Checking after each digit also keeps a long run of digits from overflowing the width.
      if (c.width > kFormatLimit) return std::nullopt;
    }
    if (i < format.size() && format[i] == '.') {
      std::size_t precision = 0;
      // A point without digits means precision 0, so "%.s" yields an empty text.
      for (++i; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
        precision = precision * 10 + static_cast<std::size_t>(format[i] - '0');
        if (precision > kFormatLimit) return std::nullopt;
      }
      c.precision = precision;
    }
    // The size letter has no effect, as integer arguments are int32 either way. Only one is
    // skipped; in "%lld" the second l is taken as the type and refused.
    if (i < format.size() && (format[i] == 'l' || format[i] == 'h')) ++i;
    if (i >= format.size()) return std::nullopt;
    c.type = format[i++];
    if (next_arg >= args.size()) return std::nullopt;
    const FormatArgument& arg = args[next_arg++];
    switch (c.type) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X': {
        const auto* value = std::get_if<std::int32_t>(&arg);
        if (!value) return std::nullopt;
        pad_into(out, integer_text(*value, c), c, true);
        break;
      }
      case 'c':
      case 'C': {
        const auto* value = std::get_if<std::int32_t>(&arg);
        if (!value) return std::nullopt;
        char one = static_cast<char>(*value & 0xFF);
        // The view has an explicit length of 1, so a value of 0 appends a NUL character.
        pad_into(out, std::string_view(&one, 1), c, false);
        break;
      }
      case 's':
      case 'S': {
        const auto* text = std::get_if<std::string_view>(&arg);
        if (!text) return std::nullopt;
        std::string_view body = *text;
        if (c.precision && body.size() > *c.precision) body = body.substr(0, *c.precision);
        pad_into(out, body, c, false);
        break;
      }
      default:
        return std::nullopt;
    }
    // Once the limit is passed the rest of the format is not read, so later conversions are
    // neither filled nor checked.
    if (out.size() > kFormatLimit) break;
  }
  if (out.size() > kFormatLimit) out.resize(kFormatLimit);
  return out;
}

}  // namespace zevo::win
