// SEAMS of the working-state restore; see working_state_seams.h.
#include "engine/session/working_state_seams.h"

namespace zevo::session::seam {

std::int32_t save_macro_definitions(std::int32_t*) { return 0; }
void restore_macro_definitions(std::int32_t*, std::int32_t) {}

}  // namespace zevo::session::seam
