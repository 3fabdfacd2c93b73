// Math-error and floating-point exception reports. Exceptions stay masked
// in the engine, so a failed operation gives its IEEE result; these reports
// run on the engine's own thread when a hook or MSFPEH is called, never
// inside a signal handler, since they end the run through ERROR.
#include "engine/kernel/math_errors.h"

#include <cfenv>
#include <string>

#include "engine/kernel/error_report.h"
#include "engine/kernel/listing_display.h"
#include "engine/kernel/session_record.h"
#include "platform/win/format_text.h"

namespace zevo::kernel {

namespace {

constexpr std::string_view kUnknownCondition = "Unknown condition";
constexpr std::string_view kUnknownException = "unknown";
constexpr std::string_view kMathLineFormat = "%s (code %d) in math function \"%s\".";
constexpr std::string_view kExceptionLineFormat =
    "Floating point error: x%02x (%s)  status: x%04x";
constexpr std::size_t kNameLimit = 15;
constexpr std::size_t kConditionChars = 40;
constexpr std::size_t kFormatChars = 256;

// Text ID of the front end formatted with ARGS; DEFAULT_FORMAT when the
// text is missing or does not fit the arguments.
std::string formatted_line(int id, std::string_view default_format,
                           std::span<const win::FormatArgument> args) {
  std::optional<std::string> format = win::load_string(session().caller_handle, id, kFormatChars);
  if (format) {
    if (std::optional<std::string> line = win::format_message(*format, args)) return *line;
  }
  return win::format_message(default_format, args).value_or(std::string(default_format));
}

void print_and_end(const std::string& line, std::int32_t number) {
  display_line(2, 2, line);  // DSPLCK(2, 2), then the line with carriage 2
  report_error(number, 1, 5);
}

}  // namespace

void report_math_error(std::int32_t kind, std::string_view name) {
  name = name.substr(0, kNameLimit);
  const int condition_id = kind >= 1 && kind <= 6 ? 400 + kind : 407;
  const std::string condition =
      caller_text(condition_id, kConditionChars + 1, {}, kUnknownCondition);
  const win::FormatArgument args[] = {std::string_view(condition), kind, name};
  print_and_end(formatted_line(400, kMathLineFormat, args), 9025);
}

bool math_error_tolerated(std::string_view name, std::int32_t code, std::int32_t code2) {
  if (code2 != 2 || code < 201 || code > 203) return false;
  for (std::string_view f : {"exp", "log", "log10", "sign", "sqrt", "** "}) {
    if (name == f) return true;
  }
  return false;
}

void report_floating_point_exception(std::int32_t subcode) {
  int text_id = 422;
  if (subcode >= 129 && subcode <= 136) text_id = 411 + (subcode - 129);
  if (subcode >= 138 && subcode <= 140) text_id = 419 + (subcode - 138);
  const std::string text = caller_text(text_id, kConditionChars + 1, {}, kUnknownException);
  const win::FormatArgument args[] = {subcode, std::string_view(text),
                                      floating_point_status_word()};
  const std::int32_t number = subcode == 138 ? 9027 : subcode == 139 ? 9028 : 9026;
  print_and_end(formatted_line(410, kExceptionLineFormat, args), number);
}

std::int32_t floating_point_status_word() {
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  std::int32_t word = 0;
  if (raised & FE_INVALID) word |= 0x01;
  if (raised & FE_DIVBYZERO) word |= 0x04;
  if (raised & FE_OVERFLOW) word |= 0x08;
  if (raised & FE_UNDERFLOW) word |= 0x10;
  if (raised & FE_INEXACT) word |= 0x20;
  return word;
}

namespace {

constexpr std::int32_t kExceptionMasks = 0x3F;
constexpr std::int32_t kDoublePrecision = 0x200;
constexpr std::int32_t kRoundingShift = 10;
constexpr int kRoundingModes[4] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

}  // namespace

std::int32_t floating_point_control_word() {
  std::int32_t rounding = 0;
  for (std::int32_t r = 0; r < 4; ++r) {
    if (std::fegetround() == kRoundingModes[r]) rounding = r;
  }
  return kExceptionMasks | kDoublePrecision | (rounding << kRoundingShift);
}

void set_floating_point_control_word(std::int32_t word) {
  std::fesetround(kRoundingModes[(word >> kRoundingShift) & 3]);
}

}  // namespace zevo::kernel
