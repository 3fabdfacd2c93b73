// The dialog-library services the data editor uses; the time-series
// dialogs' library grows from here.
#include "platform/zevoforms/zevoforms.h"

namespace {
char decimal = '.';
}

extern "C" {

void forms_set_edit_selection(TK_WINDOW dialog, int16_t id, int16_t first, int16_t last) {
  const TK_WINDOW control = tk_control_by_id(dialog, id);
  if (control != 0) _WIN_SELECT_ITEM_TEXT(control, first, last);
}

char forms_decimal_char(void) { return decimal; }
void forms_set_decimal_char(char c) { decimal = c == ',' ? ',' : '.'; }

}  // extern "C"
