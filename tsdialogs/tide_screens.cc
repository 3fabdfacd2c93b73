// Opens the Define Dates dialog as a user sees it on a file without dates
// with weeks and days chosen, and writes its snapshot to DIR.
#include <cstdio>
#include <string>

#include <unistd.h>

#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevoforms/zevoforms.h"
#include "tsdialogs/dialog_layouts.h"
#include "tsdialogs/zevotide.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tide_screens DIR\n");
    return 2;
  }
  if (tk_start(nullptr) != 0) {
    std::fprintf(stderr, "tide_screens: cannot start the toolkit\n");
    return 1;
  }
  zevo::tide::register_layouts();
  forms_set_hooks(_BTEMPRAHOOK, _BTEMPRAPROCEDURE);
  const int32_t items[] = {1, 6, 70, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 9284};
  forms_dialog_define(184, items, static_cast<int32_t>(sizeof items / sizeof items[0]), 0);
  _BTEMPRAHOOK(184, 0, -1);
  forms_list_select(100, 5, 0, 0, 0, 184);
  _BTEMPRAHOOK(184, 100, 6);
  const TK_WINDOW dialog = forms_show(184, zevo::tide::layout_of(184), 40, 40);
  if (dialog == 0) {
    std::fprintf(stderr, "tide_screens: the Define Dates layout cannot be opened\n");
    return 1;
  }
  // Lets the display map and draw the dialog.
  for (int i = 0; i < 100; ++i) {
    tk_pump(0);
    usleep(10000);
  }
  const int ok = tk_snapshot_png(dialog, (std::string(argv[1]) + "/define_dates.png").c_str());
  if (!ok) std::fprintf(stderr, "tide_screens: no snapshot\n");
  forms_reset_all();
  tk_stop();
  return ok ? 0 : 1;
}
