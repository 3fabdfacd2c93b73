// Exported entry points of the missing-value text (MVENCD, MVENCN, MVENCS,
// declared and documented in zevo/output.h); the work is in
// missing_value_text.cc.
#include <algorithm>
#include <span>

#include "engine/output/missing_value_text.h"
#include "zevo/output.h"

namespace {

std::span<char> line(char* text, std::int32_t size) {
  return {text, text ? static_cast<std::size_t>(std::max(size, 0)) : 0};
}

}  // namespace

extern "C" {

ZEVO_API void MVENCD(char* text, int32_t text_size, int32_t* pos, const int32_t* type, const int32_t* width,
                     const int32_t* decimals) {
  zevo::output::write_missing_values(line(text, text_size), *pos, *type, *width, *decimals);
}

ZEVO_API void MVENCN(const double* value, const int32_t* width, const int32_t* decimals, char* text,
                     int32_t text_size, const int32_t* pos, int32_t* len) {
  *len = zevo::output::write_missing_number(*value, *width, *decimals, line(text, text_size), *pos);
}

ZEVO_API void MVENCS(const void* value, char* text, int32_t text_size, const int32_t* pos, int32_t* len) {
  *len = zevo::output::write_missing_string(static_cast<const char*>(value), line(text, text_size), *pos);
}

}  // extern "C"
