// The shell's stand-ins for the grid view, the cell entry and save work and
// the data manager; see editor_seams.h for what replaces each.
#include "dataeditor/editor_seams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dataeditor/matrix/data_matrix.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid::seam {


void grid_set_current() {}
void grid_show_current(int) {}
void init_menus() {}
bool save_file() { return false; }

void clear_undo() {}
bool undo_recorded() { return false; }

manager::DataView* data_view() { return matrix::the_view(); }
double lowest_value() { return matrix::lowest_value(); }
double highest_value() { return matrix::highest_value(); }
bool text_to_value(const TypeBlock& type, const char* text, double* value) {
  if (manager::conversion_in()) return de_text_to_value(type, text, value) != 0;
  // Without the engine's conversion (tests of the queue alone) a plain number.
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0') return false;
  if (value) *value = v;
  return true;
}


}  // namespace zevo::grid::seam
