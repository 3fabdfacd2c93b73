// SEAMS of the working-state restore: the services of later subsystems that
// RESTRT calls: the macro definitions' scratch file and the active file's
// time text. Each does what the real routine does in a session where that
// subsystem holds nothing yet, and is replaced by it when the subsystem
// lands.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::session::seam {

// SEAM: MCDSAV and MCDRST, the macro definitions written to their scratch
// file before the workspace is cleared and read back after. No macro can be
// defined yet: nothing to write; the position is 0.
std::int32_t save_macro_definitions(std::int32_t* w);
void restore_macro_definitions(std::int32_t* w, std::int32_t position);

}  // namespace zevo::session::seam
