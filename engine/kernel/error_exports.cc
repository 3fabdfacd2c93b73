// Exported entry points of the error reporter (zevo/errors.h); the routines
// are in error_report.cc.
#include <algorithm>
#include <string_view>

#include "engine/kernel/error_report.h"

namespace kernel = zevo::kernel;

namespace {

// The length in use is held between 0 and the declared size, so a len of 50 on a field of 32 gives
// 32 characters. A null text or len gives an empty view.
std::string_view text_of(const char* text, int32_t size, const int32_t* len) {
  if (!text || !len || size <= 0) return {};
  return std::string_view(text, static_cast<std::size_t>(std::clamp(*len, 0, size)));
}

}  // namespace

extern "C" {

ZEVO_API void ERROR(int32_t* number, int32_t* kind, int32_t* level) {
  // Omitted arguments default to number 0, kind 1 and level 3, which is reported with a header and
  // counted as an error.
  kernel::report_error(number ? *number : 0, kind ? *kind : 1, level ? *level : 3);
}

ZEVO_API void FINISH(void) { kernel::finish_job(); }

ZEVO_API void ASSERT(const int32_t* routinelen, const char* routine, int32_t routine_size,
                     const int32_t* condlen, const char* cond, int32_t cond_size) {
  kernel::assertion_failed(text_of(routine, routine_size, routinelen),
                           text_of(cond, cond_size, condlen));
}

ZEVO_API void FIOER1(int32_t* handle, int32_t* number, int32_t* level) {
  kernel::report_file_error(handle ? *handle : 0, number ? *number : 0, level ? *level : 3);
}

ZEVO_API void FILFMT(const void* arr, const int32_t* pos, const int32_t* n, char* text,
                     int32_t text_size, const int32_t* textpos, const int32_t* width,
                     int32_t* len) {
  // The length is cleared before the other arguments are checked, so a rejected call reports zero
  // characters.
  if (len) *len = 0;
  if (!arr || !pos || !n || !text || !textpos || !width || !len) return;
  if (*pos < 1 || *n <= 0 || *textpos < 1 || *textpos > text_size) return;
  // Positions count from 1, hence the subtraction of one here and at the copy.
  const std::string_view spec(static_cast<const char*>(arr) + (*pos - 1),
                              static_cast<std::size_t>(*n));
  // With a text_size of 80, a textpos of 71 and a width of 20, ten characters remain and room is
  // 10.
  const int32_t room = std::min(*width, text_size - *textpos + 1);
  const std::string fitted = kernel::fit_file_specification(spec, room);
  // Only the fitted characters are written; the rest of the text field keeps its contents, so the
  // caller must go by len.
  std::copy(fitted.begin(), fitted.end(), text + (*textpos - 1));
  *len = static_cast<int32_t>(fitted.size());
}

}  // extern "C"
