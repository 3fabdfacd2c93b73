// Exported entry points of the listing display (declared and documented in
// zevo/listing.h). The work is in listing_display.cc.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/kernel/integer_text.h"
#include "engine/kernel/listing_display.h"
#include "zevo/listing.h"

namespace {

// The size is tested while still signed, because a negative one cast to size_t would become an
// enormous length. Callers can therefore pass on a null or empty argument without a check of their
// own.
std::string_view view_of(const char* text, std::int32_t size) {
  if (text == nullptr || size <= 0) return {};
  return {text, static_cast<std::size_t>(size)};
}

std::span<char> span_of(char* text, std::int32_t size) {
  if (text == nullptr || size <= 0) return {};
  return {text, static_cast<std::size_t>(size)};
}

}  // namespace

extern "C" {

ZEVO_API int32_t QDSPL(const int32_t* unit, const int32_t* class_) {
  return zevo::kernel::unit_has_class(*unit, *class_) ? 1 : 0;
}

ZEVO_API void DSPLST(const int32_t* unit, const int32_t* cc, const char* text, int32_t text_size,
                     const int32_t* len) {
  zevo::kernel::display_line(*unit, *cc, view_of(text, text_size), *len);
}

ZEVO_API void DSPLCK(const int32_t* unit, const int32_t* n) { zevo::kernel::page_check(*unit, *n); }

ZEVO_API int32_t DSPLRM(const int32_t* unit) { return zevo::kernel::lines_remaining(*unit); }

ZEVO_API void DPHDFM(const int32_t* kind, const int32_t* page, const int32_t* width, char* line,
                     int32_t line_size) {
  zevo::kernel::format_heading(*kind, *page, *width, span_of(line, line_size));
}

// Only the switch is set here; text captured earlier is not cleared by this call.
ZEVO_API void XCPOPN(void) { zevo::kernel::console_capture().on = true; }

ZEVO_API void XCPCLS(void) { zevo::kernel::console_capture().on = false; }

// Returns the requested length, not the number of characters captured. With a text_size of 4 and a
// len of 10, four characters are captured and 10 is returned.
ZEVO_API int32_t XCPWRT(const int32_t* /*stream*/, const char* text, int32_t text_size,
                        const int32_t* len) {
  const std::string_view all = view_of(text, text_size);
  // The test on len comes before the cast, so zero or a negative length captures nothing. A length
  // past the end of the text is cut by substr.
  if (*len > 0) zevo::kernel::capture_console(all.substr(0, static_cast<std::size_t>(*len)));
  return *len;
}

ZEVO_API int32_t DIFENC(const int32_t* type, const int32_t* width, const int32_t* decimals) {
  return zevo::kernel::encode_format_word(*type, *width, *decimals);
}

ZEVO_API void AHXSTR(const char* hex, int32_t hex_size, const int32_t* n, char* out,
                     int32_t out_size, int32_t* err) {
  const std::string_view all = view_of(hex, hex_size);
  // The count n may shorten the hex text but not extend it: substr stops at hex_size, and zero or
  // a negative n gives decode_hex_pairs an empty input.
  const std::string_view digits = *n > 0 ? all.substr(0, static_cast<std::size_t>(*n)) : std::string_view{};
  *err = zevo::kernel::decode_hex_pairs(digits, span_of(out, out_size));
}

}  // extern "C"
