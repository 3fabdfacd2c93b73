// Calls of the search, go-to, font, printing and pending-transformation work
// into parts of the editor that are being built beside it. Each is marked
// SEAM with the work that replaces it; none reports success to the user.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit.h"

namespace zevo::grid::seam {

// SEAM (editor-cell-entry-and-save): undo kind 27, the cell font a font
// change replaces. Until the undo record exists the font is only kept here.
void record_font_undo(const TK_FONT_DESC& previous);
const TK_FONT_DESC* font_undo_kept();
// What the stand-ins above were asked, one a line (tests read them).
std::vector<std::string>& search_print_trace();

}  // namespace zevo::grid::seam
