// The toolkit error hooks: how the toolkit layer's internal errors, fatal
// errors and failed assertions reach the user (one system-modal stop box)
// and end the program in order through the heap library's abort (which
// tests replace, see platform/zevomem/zevomem.h).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif
/* An internal error of the layer with its code (see toolkit.h). */
void _XVT_INTERR(unsigned short code);
/* A fatal error: FORMAT with its arguments, shown once; the program ends. */
void _XVT_FATAL(const char* format, ...) __attribute__((format(printf, 1, 2)));
#ifdef __cplusplus
}

namespace zevo::toolkithooks {
// Clears the one-box flag (tests only: a process shows one box in its life).
void reset_for_test();
// The longest message shown; a longer one is cut.
inline constexpr int kMessageLimit = 99;
}  // namespace zevo::toolkithooks
#endif
