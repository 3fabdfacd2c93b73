// The main window's menu commands (E_COMMAND by item tag) and the state of
// the items the editor owns. Commands whose work lives in other parts of
// the editor (the grid's keys, the clipboard, the dialogs, fonts, search,
// printing) reach it through the handler that part registers.
#include <map>

#include "dataeditor/editor_instance.h"
#include "dataeditor/editor_seams.h"
#include "dataeditor/window/editor_window.h"
#include "dataeditor/window/menu_handlers.h"
#include "dataeditor/window/window_seams.h"
#include "platform/zevohub/zevohub.h"

namespace zevo::grid {
namespace {

std::map<std::int16_t, MenuHandler>& handlers() {
  static std::map<std::int16_t, MenuHandler> table;
  return table;
}

bool run_handler(std::int16_t tag, bool edit_mode = false) {
  auto found = handlers().find(tag);
  return found != handlers().end() && found->second && found->second(tag, edit_mode);
}

bool changeable(const EditorInstance& e) { return e.mode == 2 || e.mode == 3; }

void select_current_cell(EditorInstance& e) {
  if (!e.grid) return;
  std::int32_t* s = e.grid->selection;
  s[0] = s[2] = e.current_column;
  s[1] = s[3] = e.current_row;
}

// Cut, copy, paste and clear: the cell editor's text in edit mode, else the
// selection.
void clipboard_command(EditorInstance& e, std::int16_t tag) {
  const bool editing = e.grid && e.grid->edit_mode;
  const bool done = run_handler(tag, editing);
  if (tag == 10021 || tag == 10022) paste_possible() = done;
  if (editing && tag != 10022 && e.grid) e.grid->entry_pending = 1;
  seam::grid_show_current(0);
}

}  // namespace

void set_menu_handler(std::int16_t tag, MenuHandler handler) { handlers()[tag] = handler; }

bool& paste_possible() {
  static bool possible = false;
  return possible;
}

void menu_enable(std::int16_t tag, bool enable) {
  if (EditorInstance* e = instance(); e && e->main_window) _WIN_MENU_ENABLE(e->main_window, tag, enable);
}

void menu_check(std::int16_t tag, bool check) {
  if (EditorInstance* e = instance(); e && e->main_window) _WIN_MENU_CHECK(e->main_window, tag, check);
}

void menu_command(std::int16_t tag, void* third) {
  EditorInstance* e = instance();
  if (tag == kIntraCommandTag) {
    if (e && third) handle_engine_event(*static_cast<IntraEvent*>(third));
    return;
  }
  if (!e) return;
  switch (tag) {
    case 4015:   // the grid's Enter key
    case 10009:  // print the grid
    case 10100:  // font dialog
    case 10102:  // Search for Data
    case 11702:  // Define Variable
    case 11703:  // Templates
    case 11707:  // grid lines
    case 11708:  // value labels shown
    case 11709:  // Enter past the last case
    case 11711:  // Go to Case
      run_handler(tag, e->grid && e->grid->edit_mode);
      break;
    case 4019:
      if (e->grid) {
        e->grid->edit_mode = e->grid->edit_mode ? 0 : 1;
        if (e->edit_line.window) tk_invalidate_rect(e->edit_line.window, nullptr);
        mark_cell(e->current_column, e->current_row);
        deferred_redraw();
      }
      break;
    case 5400:
      hub_help(5400);
      break;
    case 10005:
      save_data();
      break;
    case 10006:
      save_data_as();
      break;
    case 10020:
      de_undo();
      break;
    case 10021:
    case 10022:
    case 10024:
    case 10025:
      clipboard_command(*e, tag);
      break;
    case 11705:
      select_current_cell(*e);
      insert_variables();
      break;
    case 11706:
      select_current_cell(*e);
      insert_case();
      break;
    case 32265:
      if (auto task = static_cast<TK_WINDOW>(_GET_VALUE(e->main_window, ATTR_TASK_WINDOW))) _CLOSE_WINDOW(task);
      break;
    default:
      // 269, 10004, 10008, 10015, 10030, 11020, 11704 and unknown tags.
      break;
  }
}

void init_menus() {
  EditorInstance* e = instance();
  if (!e || !e->main_window) return;
  const bool variables = e->variable_count > 0;
  const bool can_change = changeable(*e);
  menu_enable(10005, variables && can_change);
  menu_enable(10006, variables && can_change);
  menu_enable(10009, variables);
  for (std::int16_t tag : {11703, 11707, 11708, 11709, 10102, 10100}) menu_enable(tag, true);
  menu_enable(10020, can_change && undo_recorded());
  char text[65] = {};
  if (_GET_RES_STR(1879, text, sizeof text) && text[0] != '\0') _WIN_SET_MENU_TEXT(e->main_window, 10005, text);
  for (std::int16_t tag : {10023, 10026, 10115, 10029, 11710, 10004, 11030, 10037, 10038, 10039, 10040, 10041})
    menu_enable(tag, false);
  const bool clearable = window_seam::selection_clearable();
  menu_enable(10025, clearable);
  menu_enable(10021, clearable);
  paste_possible() = window_seam::clipboard_has_data();
  const std::int32_t last_column = e->grid ? e->grid->selection[2] : 1;
  const std::int32_t first_row = e->grid ? e->grid->selection[1] : 1;
  menu_enable(10024, paste_possible() && can_change &&
                         (!e->dictionary_lock || last_column <= e->visible_variable_count));
  menu_enable(11705, e->mode == 3);
  const bool whole_rows = window_seam::whole_rows_selected();
  menu_enable(11704, e->mode == 3 && !whole_rows);
  menu_enable(11706, can_change && first_row != 0 && variables);
  menu_enable(11702, (e->mode == 3 && !whole_rows) || (can_change && !window_seam::selection_beyond_data()));
}

}  // namespace zevo::grid
