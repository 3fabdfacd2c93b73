// Calls of the search, go-to, font, printing and pending-transformation work
// into parts of the editor that are being built beside it. Each is marked
// SEAM with the work that replaces it; none reports success to the user.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit.h"

namespace zevo::grid::seam {

// Undo kind 27 in the window's undo record: the cell font a font change
// replaces (without memory for its copy, none is recorded). SEAM
// (editor-cell-entry-and-save): the undo record has no reversal of kind 27
// yet; it is to call undo_font with the font it holds, kept here as well.
void record_font_undo(const TK_FONT_DESC& previous);
const TK_FONT_DESC* font_undo_kept();
// SEAM (editor-cell-entry-and-save): commits a pending cell entry.
void commit_entry();
// What the stand-ins above were asked, one a line (tests read them).
std::vector<std::string>& search_print_trace();

}  // namespace zevo::grid::seam
