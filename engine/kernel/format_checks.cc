// Format checks (VALFMT) and the print format of an input format (ADJFMT),
// driven by the format table CMNTFR. The compilers of DATA LIST, PRINT,
// WRITE, FORMATS and SET FORMAT call them and report the number themselves.
#include "engine/kernel/format_checks.h"

#include <algorithm>
#include <cmath>

#include "engine/kernel/integer_text.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/format_table.h"

namespace zevo::kernel {

namespace {

// log10(256) and log10(16) as single-precision values, the factors of the
// binary and hexadecimal decimals rules.
constexpr double kDigitsPerByte = static_cast<double>(2.40824f);
constexpr double kDigitsPerHexDigit = static_cast<double>(1.20412f);

std::int32_t check_decimals_rule(std::int32_t type, std::int32_t width, std::int32_t decimals,
                                 std::int32_t effective_width, const FormatAttributes& f) {
  switch (f.decimals_rule) {
    case 0:
      return 0;
    case 2:
      return decimals > static_cast<std::int32_t>(width * kDigitsPerByte) + 1 ? 1011 : 0;
    case 3:
      return decimals > static_cast<std::int32_t>(width * kDigitsPerHexDigit) + 1 ? 1012 : 0;
    case 4:
      if (type == static_cast<std::int32_t>(FormatCode::P))
        return decimals > 2 * width - 1 ? 1013 : 0;
      return decimals > 2 * width ? 1014 : 0;
    case 5:
      return decimals != 0 && f.room + decimals + 1 > width ? 1015 : 0;
    default:  // rule 1 and any value outside 0..5
      return decimals > effective_width ? 1010 : 0;
  }
}

// Digits of the largest unsigned value of BYTES bytes, plus one for a sign:
// trunc(log10(256^BYTES - 1) + 2). Counts beyond any valid width only need a
// result too large for a FormatWord.
std::int64_t binary_print_width(std::int32_t bytes) {
  if (bytes <= 0) return 0;
  if (bytes > 64) return 1000;
  return static_cast<std::int64_t>(std::log10(std::pow(256.0, bytes) - 1.0) + 2.0);
}

}  // namespace

std::int32_t check_format(std::int32_t type, std::int32_t width, std::int32_t decimals,
                          FormatUse use) {
  if (!is_format_code(type)) return 1001;
  const FormatAttributes f = format_attributes(type);
  if (use == FormatUse::kInput && f.print_type < 0) return 1016;
  if (f.decimals_class == 2) {
    if (width > 0) return 1002;
    if (decimals > 0) return 1003;
    return 0;
  }

  std::int32_t effective_width = width;
  if (use == FormatUse::kOutput) {
    effective_width -= f.extra;
    if (decimals > 0) effective_width -= f.point;
  }
  if (effective_width < f.min_width) return 1004;
  if (width > f.max_width) return 1005;
  if (f.width_multiple != 0 && width % f.width_multiple != 0) return 1006;

  // Negative decimals are refused for every type, not only for those that
  // take decimals: they would borrow from the width in the FormatWord.
  if (decimals < 0) return 1008;
  if (f.decimals_class != 0 && decimals > 0) return 1007;
  if (f.decimals_class == 0 && decimals > f.max_decimals) return 1009;

  return check_decimals_rule(type, width, decimals, effective_width, f);
}

std::int32_t print_format_for_input(std::int32_t type, std::int32_t width,
                                    std::int32_t decimals) {
  if (type < 1 || type > blocks::kFormatCodes) {
    kernel::assertion_failed("ADJFMT", "CODE .GE. 1 .AND. CODE .LE. 39");
    return 0;
  }
  const FormatAttributes f = format_attributes(type);
  // Widths are formed in 64 bits so that no argument can overflow them.
  const std::int64_t w = width;
  std::int64_t new_width = w;
  std::int32_t new_decimals = decimals;
  bool add_point = true;
  using enum FormatCode;
  switch (static_cast<FormatCode>(type)) {
    case AHEX:
      if (f.width_multiple != 0) new_width = w / f.width_multiple;
      break;
    case COMMA: case DOT: case CCA: case CCB: case CCC: case CCD: case CCE:
      new_width = w + (w - decimals - 1) / 3;  // division toward zero
      break;
    case DOLLAR:
      new_width = w + (w - decimals - 1) / 3 + f.extra;
      break;
    case IB: case PIB:
      new_width = binary_print_width(width);
      break;
    case PIBHEX:
      new_width = binary_print_width(width / 2);
      break;
    case P: case PK:
      new_width = 2 * w;
      break;
    case RB: case RBHEX:
      new_width = 8;
      new_decimals = 2;
      add_point = false;
      break;
    case Z:
      new_width = w + 1;
      break;
    case E:
      new_decimals = std::max(decimals, 3);
      new_width = std::max<std::int64_t>(w, std::int64_t{new_decimals} + 7);
      add_point = false;
      break;
    case CB:
      new_width = 3;
      new_decimals = 0;
      break;
    case UPIB:
      new_width = 8;
      new_decimals = 0;
      break;
    case MOYR: case QYR: case WKYR:
      new_width = std::max<std::int64_t>(w, f.extra + f.min_width);
      break;
    case PCT:
      new_width = w + f.extra;
      break;
    default:
      break;
  }
  if (add_point && new_decimals > 0) new_width += f.point;
  // A FormatWord holds width and decimals in one byte each.
  const auto packed_width = static_cast<std::int32_t>(std::clamp<std::int64_t>(new_width, 0, 255));
  const std::int32_t packed_decimals = std::clamp(new_decimals, 0, 255);
  return kernel::encode_format_word(f.print_type, packed_width, packed_decimals);
}

}  // namespace zevo::kernel
