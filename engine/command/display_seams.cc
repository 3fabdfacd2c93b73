// SEAM: see display_seams.h.
#include "engine/command/display_seams.h"

namespace zevo::command::seam {

std::vector<std::string> macro_names() { return {}; }

}  // namespace zevo::command::seam
