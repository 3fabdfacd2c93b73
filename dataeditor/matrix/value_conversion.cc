// Conversions between cell values and the texts users see and type: the
// display text by the print format, the edit text that keeps every
// significant digit, the reading of typed text, and the texts of missing
// values. The conversion by format itself is the engine's (same process).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dataeditor/matrix/data_matrix.h"

namespace zevo::grid::matrix {
namespace {

// No conversion of that type (the engine's code).
constexpr int kNoConversion = 1105;

// 1 January 1900 and 1 January 2000 as engine date values.
constexpr double kCenturyStart = 10010390400.0, kCenturyEnd = 13166064000.0;

char missing_buffers[3][512];

bool is_custom_currency(std::int32_t t) { return t >= 33 && t <= 37; }

// The engine's output conversion of one value into exactly WIDTH characters.
int output(const void* value, std::int32_t type, std::int32_t width, std::int32_t decimals, char* out,
           std::int32_t size) {
  manager::OutputConversion convert = manager::conversion_out();
  if (!convert) return kNoConversion;
  std::int32_t ierr = 0;
  convert(static_cast<const double*>(value), &type, &width, &decimals, out, size, &ierr);
  return ierr;
}

double as_double(const void* value) {
  double x;
  std::memcpy(&x, value, 8);
  return x;
}

// The width and decimals that keep 15 significant digits of X (DECIMALS in
// is the format's own, kept when KEEP is set). False when the fixed form
// cannot show X: too large for it, or too small to leave a digit.
bool edit_precision(double x, bool keep, std::int32_t& width, std::int32_t& decimals) {
  const std::int32_t w = x < 0 ? 17 : 16;
  char text[32] = {};
  if (output(&x, 5, w, 15, text, w) != 0) return false;
  text[w] = '\0';
  const char* point = std::strpbrk(text, ".,");
  if (!point || std::strpbrk(text, "*Ee")) return false;
  int before = 0;
  for (const char* p = text; p < point; ++p)
    if (*p >= '0' && *p <= '9') ++before;
  // A single leading "0" is no significant digit.
  const char* first = text + std::strspn(text, " -");
  if (before == 1 && *first == '0') before = 0;
  int kept = std::max(0, 15 - before);
  int after = static_cast<int>(std::strlen(point + 1));
  kept = std::min(kept, after);
  while (kept > 0 && point[kept] == '0') --kept;
  // A number too small for fifteen decimals would edit as 0.
  if (x != 0 && std::strpbrk(text, "123456789") == nullptr) return false;
  const std::int32_t own = decimals;
  width = w;
  decimals = kept;
  if (keep) decimals = std::max(decimals, own);
  return true;
}

void copy_text(char* out, const char* text) {
  std::snprintf(out, kTextBufferSize, "%s", text);
}

}  // namespace

int dmm_value_text(std::int32_t s, std::int32_t t, std::int32_t w, std::int32_t d, const void* value, char* out) {
  if (!out) return kNoArgument;
  out[0] = '\0';
  if (!value) return kNoArgument;
  int code = 0;
  char text[kTextBufferSize + 8] = {};
  std::int32_t n = 0;
  if (s > 0 && t == 1) {
    n = std::clamp(s, 0, kTextBufferSize - 1);
    std::memcpy(text, value, static_cast<std::size_t>(n));
  } else {
    n = std::clamp(w, 0, kTextBufferSize - 1);
    // The text formats read the value's bytes: a number has 8, a string
    // its width. A format wider than that (a record giving a number an A
    // format) shows only what the value holds.
    const std::int32_t bytes = s > 0 ? s : 8;
    if (t == 1) n = std::min(n, bytes);
    if (t == 2) n = std::min(n, 2 * bytes);
    code = output(value, t, n, d, text, n);
    if (code == kNoConversion || code == 1005) n = 0;
  }
  text[n] = '\0';
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
  const char* start = text;
  if (s == 0)
    while (*start == ' ') ++start;
  copy_text(out, start);
  return code;
}

int dmm_text_value(std::int32_t s, std::int32_t t, const char* text, void* out) {
  if (!out) return kNoArgument;
  if (!text) text = "";
  auto* bytes = static_cast<std::uint8_t*>(out);
  if (s > 0 && t == 1) {
    const std::size_t width = static_cast<std::size_t>(std::min(s, 255));
    const std::size_t n = std::min(std::strlen(text), width);
    std::memcpy(bytes, text, n);
    std::memset(bytes + n, ' ', width - n);
    return 0;
  }
  const std::size_t length = std::strlen(text);
  if (length == 0) {
    const double sysmis = sysmis_value();
    std::memcpy(bytes, &sysmis, 8);
    return 0;
  }
  manager::InputConversion convert = manager::conversion_in();
  if (!convert) return kNoConversion;
  std::int32_t type = is_custom_currency(t) ? 3 : t;
  std::int32_t width = static_cast<std::int32_t>(std::min<std::size_t>(length, 255));
  std::int32_t decimals = 0, ierr = 0;
  if (type == 2 && s > 0) {
    // Hexadecimal string bytes: decode into a buffer of whole cells, then
    // keep the string's width.
    double cells[32] = {};
    width = std::min(width, 2 * s);
    convert(text, &type, &width, &decimals, cells, &ierr);
    std::memcpy(bytes, cells, static_cast<std::size_t>(std::min(s, 255)));
    return ierr;
  }
  double value = 0;
  convert(text, &type, &width, &decimals, &value, &ierr);
  std::memcpy(bytes, &value, 8);
  return ierr;
}

extern "C" int32_t _DMBBIN2EDIT(int32_t s, int32_t t, int32_t w, int32_t d, int16_t keep, const void* value,
                                char* out) {
  if (!out) return kNoArgument;
  out[0] = '\0';
  if (!value) return kNoArgument;
  if (s == 0) {
    const double x = as_double(value);
    if (is_custom_currency(t)) t = 5;
    if (t == 5 || t == 3 || t == 32 || t == 4 || t == 1) {
      if (!std::isfinite(x) || x == sysmis_value() || !edit_precision(x, keep != 0, w, d)) {
        // Beyond the fixed form: every significant digit in the shortest form.
        if (x != sysmis_value()) {
          std::snprintf(out, kTextBufferSize, "%.15g", x);
          return 0;
        }
      }
    } else if (t == 20 && (x < kCenturyStart || x >= kCenturyEnd)) {
      w = 11;
    }
    if (x == sysmis_value()) {
      copy_text(out, " ");
      return 0;
    }
    if (t == 17 && d == 0) {
      std::snprintf(out, kTextBufferSize, "%.15g", x);
      return 0;
    }
  }
  return dmm_value_text(s, t, w, d, value, out);
}

int dmm_missing_text(const void* value, std::int16_t s, std::int16_t t, std::int16_t w, std::int16_t d,
                     char* out) {
  if (!out) return kNoArgument;
  out[0] = '\0';
  if (!value) return kNoArgument;
  if (s > 0) {
    const int n = std::clamp<int>(w, 0, 8);
    std::memcpy(out, value, static_cast<std::size_t>(n));
    out[n] = '\0';
    return 0;
  }
  const double x = as_double(value);
  if (x == lowest_value()) {
    copy_text(out, "LO");
    return 0;
  }
  if (x == highest_value()) {
    copy_text(out, "HI");
    return 0;
  }
  return _DMBBIN2EDIT(s, t, w, d, 1, value, out);
}

int dmm_missing_texts(DataMatrix* d, std::int32_t v, std::int32_t* code, char** first, char** second,
                      char** third) {
  char** outs[3] = {first, second, third};
  for (int i = 0; i < 3; ++i) {
    missing_buffers[i][0] = '\0';
    if (outs[i]) *outs[i] = missing_buffers[i];
  }
  if (code) *code = 0;
  if (!d) return kNoArgument;
  const VariableRecord* r = dmm_load_variable(d, v, 0) == 0 ? d->current : d->default_record;
  if (!r) return 0;
  if (code) *code = r->missing_code;
  if (r->string_width > 8) return 0;
  const int m = r->missing_code;
  const int count = (m == 3 || m == -3) ? 3 : (m == 2 || m == -2) ? 2 : m == 1 ? 1 : 0;
  int result = 0;
  for (int i = count - 1; i >= 0; --i) {
    const std::int16_t width = r->string_width > 0 ? r->string_width : r->print[1];
    const int c = dmm_missing_text(r->missing[i], r->string_width, r->print[0], width, r->print[2],
                                   missing_buffers[i]);
    if (c != 0 && result == 0) result = c;
  }
  return result;
}

int dmm_class_text_value(std::int32_t type_class, std::int32_t subclass, std::int32_t width, const char* text,
                         void* out) {
  std::int32_t s = 0, t = 5;
  dmm_class_format(type_class, subclass, width, &s, &t);
  return dmm_text_value(s, t, text, out);
}

int dmm_class_value_text(std::int32_t type_class, std::int32_t subclass, std::int32_t width,
                         std::int32_t decimals, const void* value, char* out) {
  std::int32_t s = 0, t = 5;
  dmm_class_format(type_class, subclass, width, &s, &t);
  return dmm_value_text(s, t, width, decimals, value, out);
}

int dmm_class_edit_text(std::int32_t type_class, std::int32_t subclass, std::int32_t width,
                        std::int32_t decimals, const void* value, char* out) {
  std::int32_t s = 0, t = 5;
  dmm_class_format(type_class, subclass, width, &s, &t);
  return _DMBBIN2EDIT(s, t, width, decimals, 1, value, out);
}

namespace {
std::vector<std::uint8_t> currencies;
}

void dmm_set_currencies(const std::uint8_t* data, std::size_t size) {
  currencies.assign(data, data + (data ? size : 0));
}

int dmm_conv_init() { return 0; }

}  // namespace zevo::grid::matrix
