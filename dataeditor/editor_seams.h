// Calls of the editor's shell into components that later work builds. Each
// is the least the shell needs to build and be tested, marked SEAM with the
// work that replaces it. None reports success to the user.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dataeditor/editor_instance.h"
#include "dataeditor/manager/data_manager.h"

namespace zevo::grid::seam {

// SEAM (editor-grid-view): the visible columns and rows from the pane sizes.
void recompute_visible();
// SEAM (editor-grid-view): draws PANE (column names, case numbers, cells).
void draw_pane(TK_WINDOW pane);
// SEAM (editor-grid-view): the header pane's rectangle of column C (false
// when C is not visible) and the cell pane's rectangle of a cell.
bool header_rect(std::int32_t column, TK_RCT& rct);
bool cell_rect(std::int32_t column, std::int32_t row, TK_RCT& rct);
// SEAM (editor-grid-view): redraws the row headers of rows FIRST to LAST.
void redraw_row_headers(std::int32_t first, std::int32_t last);

// SEAM (editor-cell-entry-and-save): moves to the current cell again and
// shows it; the cell editor's redraw.
void grid_set_current();
void grid_show_current(int scroll);
// Empties the undo record (de_undo_set with kind 0, dataeditor/window);
// the name its first callers know.
void clear_undo();

}  // namespace zevo::grid::seam
