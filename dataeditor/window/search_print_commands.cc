// The menu commands of search_print_commands.h.
#include "dataeditor/window/search_print_commands.h"

#include "dataeditor/window/grid_fonts.h"
#include "dataeditor/window/print_grid.h"
#include "dataeditor/window/search_dialog.h"

namespace zevo::grid {

// Turns a menu tag into one call and answers true once it returns, whatever its outcome; an
// unknown tag does nothing and gives false. The three switch tags share toggle_switch.
bool search_print_command(std::int16_t tag) {
  switch (tag) {
    case 10009: print_grid(); return true;
    case 10100: font_command(); return true;
    case 10102: open_search_dialog(); return true;
    case 11707:
    case 11708:
    case 11709: toggle_switch(tag); return true;
    case 11711: open_goto_dialog(); return true;
    default: return false;
  }
}

}  // namespace zevo::grid
