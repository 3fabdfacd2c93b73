// SEAM of the source stack for the macro facility, which a later step
// builds: closing a macro expansion frame (MCPOPF). Replaced by the real
// routine when it lands.
#pragma once

#include <cstdint>

namespace zevo::command::seam {

// SEAM: MCPOPF. No expansion can be open yet; marks the frame closed.
void close_expansion_frame();

}  // namespace zevo::command::seam
