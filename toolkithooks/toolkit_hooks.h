// The toolkit error hooks: how the toolkit layer's internal errors, fatal
// errors and failed assertions reach the user (one system-modal stop box)
// and end the program in order. Tests replace the ending.
#pragma once

#include <functional>

#ifdef __cplusplus
extern "C" {
#endif
/* An internal error of the layer with its code (see toolkit.h). */
void _XVT_INTERR(unsigned short code);
/* A fatal error: FORMAT with its arguments, shown once; the program ends. */
void _XVT_FATAL(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* Work to do before a fatal error ends the program (the engine's emergency
 * clean-up); NULL for none. */
void tk_hooks_set_cleanup(void (*cleanup)(void));
#ifdef __cplusplus
}
#endif

namespace zevo::toolkithooks {

// What ends the program after the box; by default the clean-up and then
// _exit(1). Tests install one that records the ending and returns.
void set_ender(std::function<void()> ender);
// Clears the one-box flag (tests only: a process shows one box in its life).
void reset_for_test();
// The longest message shown; a longer one is cut.
inline constexpr int kMessageLimit = 99;

}  // namespace zevo::toolkithooks
