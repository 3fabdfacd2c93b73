// The shell's stand-ins for the grid view, the cell entry and save work and
// the data manager; see editor_seams.h for what replaces each.
#include "dataeditor/editor_seams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/zevolink/zevolink.h"

namespace zevo::grid::seam {


void grid_set_current() {}
void grid_show_current(int) {}
void init_menus() {}
bool save_file() { return false; }

void end_request() {
  EditorInstance* e = instance();
  if (!e) return;
  deferred_redraw();
  if (e->queue.request != 0) {
    link_close_request(e->queue.request);
    e->queue.request = 0;
    link_hold_end();
  }
}

void clear_undo() {}
bool undo_recorded() { return false; }


}  // namespace zevo::grid::seam
