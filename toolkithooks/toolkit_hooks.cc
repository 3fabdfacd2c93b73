// The toolkit's internal and fatal errors: one system-modal stop box with the
// message (formatted with a bound, never used as a format itself), captioned
// by the toolkit's string 30019, then the program ends in order with status 1.
// A fatal error raised while the box is up, or after it, shows nothing more.
#include "toolkithooks/toolkit_hooks.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/toolkit/toolkit.h"

namespace {

// Set before the box is shown; one box per process.
bool box_shown = false;
void (*cleanup_hook)(void) = nullptr;
std::function<void()>& ender() {
  static std::function<void()> end;
  return end;
}

// Ends the program as a stop request ends it: the clean-up the program
// registered, then status 1, without a core dump and without a second box.
void end_program() {
  if (ender()) {
    ender()();
    return;
  }
  if (cleanup_hook) cleanup_hook();
  std::fflush(nullptr);
  _exit(1);
}

}  // namespace

namespace zevo::toolkithooks {
void set_ender(std::function<void()> end) { ender() = std::move(end); }
void reset_for_test() { box_shown = false; }
}  // namespace zevo::toolkithooks

extern "C" {

void tk_hooks_set_cleanup(void (*cleanup)(void)) { cleanup_hook = cleanup; }

void _XVT_FATAL(const char* format, ...) {
  char message[zevo::toolkithooks::kMessageLimit + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format ? format : "", args);
  va_end(args);
  if (box_shown) return;
  box_shown = true;
  char caption[64];
  const char* title = _GET_RES_STR(TK_STR_SYSTEM_ERROR, caption, sizeof caption);
  tk_system_modal_box(title ? title : "System Error", message, 3);
  end_program();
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
