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


// SEAM (editor-cell-entry-and-save): menu initialisation; the save.
void init_menus();
// SEAM (editor-cell-entry-and-save): the save of a changed file; true when
// the save command was handed to the engine. Until the save is built no
// command is handed, so the close query's Save keeps the window open.
bool save_file();
// SEAM (editor-cell-entry-and-save): the undo record is cleared.
void clear_undo();
bool undo_recorded();

}  // namespace zevo::grid::seam
