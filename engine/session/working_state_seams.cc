// SEAMS of the working-state restore; see working_state_seams.h.
#include "engine/session/working_state_seams.h"

namespace zevo::session::seam {

std::string_view active_file_time() { return "        "; }

}  // namespace zevo::session::seam
