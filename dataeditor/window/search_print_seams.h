// Calls of the search, go-to, font, printing and pending-transformation work
// into parts of the editor that are being built beside it. Each is marked
// SEAM with the work that replaces it; none reports success to the user.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit.h"

namespace zevo::grid::seam {

// What the stand-ins above were asked, one a line (tests read them).
std::vector<std::string>& search_print_trace();

}  // namespace zevo::grid::seam
