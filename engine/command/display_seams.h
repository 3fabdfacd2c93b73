// SEAM: what DISPLAY takes from parts of the system not built yet.
#pragma once

#include <string>
#include <vector>

namespace zevo::command::seam {

// SEAM: the names of the macro chain in chain order, for DISPLAY MACROS;
// none until the macro facility keeps its chain (subsystem 7).
std::vector<std::string> macro_names();

}  // namespace zevo::command::seam
