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


// SEAM (editor-cell-entry-and-save): moves to the current cell again and
// shows it; the cell editor's redraw.
void grid_set_current();
void grid_show_current(int scroll);

}  // namespace zevo::grid::seam
