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



}  // namespace zevo::grid::seam
