// The toolkit's internal and fatal errors: one system-modal stop box with the
// message (formatted with a bound, never used as a format itself), captioned
// by the toolkit's string 30019, then the program ends in order with status 1
// through the heap library's abort. A fatal error raised while the box is
// up, or after it, shows nothing more.
#include "toolkithooks/toolkit_hooks.h"

#include <cstdarg>
#include <cstdio>

#include "platform/toolkit/toolkit.h"
#include "platform/zevomem/zevomem.h"

namespace {
// Set before the box is shown; one box per process.
bool box_shown = false;
}  // namespace

namespace zevo::toolkithooks {
void reset_for_test() { box_shown = false; }
}  // namespace zevo::toolkithooks

extern "C" {

void _XVT_FATAL(const char* format, ...) {
  // No more heap blocks for anyone: the program is going down.
  mem_set_mode(0);
  mem_set_mode(4);
  char message[zevo::toolkithooks::kMessageLimit + 1] = "";
  if (format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
  }
  if (box_shown) return;
  box_shown = true;
  char caption[64];
  const char* title = _GET_RES_STR(TK_STR_SYSTEM_ERROR, caption, sizeof caption);
  tk_system_modal_box(title ? title : "System Error", message, 3);
  mem_abort();
}

void _XVT_INTERR(unsigned short code) {
  _XVT_FATAL("Internal ZEVO Error: %u-%lu. Please contact ZEVO technical support.",
             static_cast<unsigned>(code), 2013670ul);
}

void _XVTVI_ASSERT_FUNC2(int condition, const char* message, const char* source, int32_t line) {
  if (condition) return;
  _XVT_FATAL("%s (%s, line %ld)", message ? message : "", source ? source : "",
             static_cast<long>(line));
}

}  // extern "C"
