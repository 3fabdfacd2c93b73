// SEAMS of the source stack for the macro facility and the setting notices,
// which later steps build: closing a macro expansion frame (MCPOPF) and
// re-sending the echo setting (SETSND 20).
// Replaced by the real routines when they land.
#pragma once

#include <cstdint>

namespace zevo::command::seam {

// SEAM: MCPOPF. No expansion can be open yet; marks the frame closed.
void close_expansion_frame();

// SEAM: SETSND(20), the echo route's notice to the front end; the setting
// notices are not built yet, so nothing is sent.
void send_echo_setting();

}  // namespace zevo::command::seam
