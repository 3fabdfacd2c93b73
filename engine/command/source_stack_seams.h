// SEAMS of the source stack for the macro facility, which a later step
// builds: closing a macro expansion frame (MCPOPF) and undoing a PRESERVE
// level (MCRSET). Replaced by the real routines when they land.
#pragma once

#include <cstdint>

namespace zevo::command::seam {

// SEAM: MCPOPF. No expansion can be open yet; marks the frame closed.
void close_expansion_frame();

// SEAM: MCRSET. PRESERVE is not built: no settings were saved.
void restore_preserved_settings(std::int32_t* w);

}  // namespace zevo::command::seam
