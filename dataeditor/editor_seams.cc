// The shell's stand-ins for the grid view, the cell entry and save work and
// the data manager; see editor_seams.h for what replaces each.
#include "dataeditor/editor_seams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dataeditor/grid/grid_window.h"
#include "dataeditor/matrix/data_matrix.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid::seam {


void grid_set_current() {}
void grid_show_current(int) {}


void recompute_visible() { grid_visible_range(); }
void redraw_row_headers(std::int32_t first, std::int32_t last) { grid_draw_row_headers(first, last); }


}  // namespace zevo::grid::seam
