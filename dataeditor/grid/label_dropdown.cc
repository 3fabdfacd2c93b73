// The value-label list over the current cell: for a variable with value
// labels, while the grid shows labels, the user picks a value by its label.
// The list control is made once in the cell pane, off the screen, and moved
// beside the current cell when it opens; Enter or a double click stores the
// chosen label's value, Escape closes it.
#include <cstring>

#include "dataeditor/editor_instance.h"
#include "dataeditor/window/editor_window.h"
#include "dataeditor/grid/grid_entry.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/grid/list_control.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/window/pending_dialog.h"

namespace zevo::grid {
namespace {

// Parks the list outside the pane. Its top also serves grid_place_dropdown as the mark for a cell
// that is not in view.
constexpr TK_RCT kOffScreen{-999, -999, -900, -900};
constexpr std::int16_t kListId = 4020;

GridView* view() {
  EditorInstance* e = instance();
  return e ? e->grid : nullptr;
}

}  // namespace

int grid_create_dropdown() {
  EditorInstance* e = instance();
  if (!e || !e->grid || e->mode == 1 || !e->cells.window) return 0;
  // The control is a child of the cell pane, so its rectangles are in that pane's coordinates, as
  // the cells' are.
  e->grid->value_list = list_create(kOffScreen, e->cells.window, kListId);
  if (e->grid->value_list) _SHOW_WINDOW(e->grid->value_list, 0);
  arm_pending_transformations();
  return e->grid->value_list ? 1 : 0;
}

// Returns 0 and leaves the grid as it was when labels are not shown or the current variable has
// none; CELL is the current cell's rectangle in the cell pane.
int grid_open_dropdown(const TK_RCT& cell) {
  EditorInstance* e = instance();
  GridView* g = view();
  if (!e || !g || !g->value_list || !e->value_labels_shown) return 0;
  matrix::DataMatrix* d = matrix::the_matrix();
  matrix::ValueLabelEntry* entries = nullptr;
  std::int32_t count = 0;
  if (matrix::reported::label_list(d, e->current_column, &entries, &count) != 0 || count <= 0 || !entries) return 0;
  uice_stop();
  g->value_list_hidden = 0;
  TK_SLIST texts = _SLIST_NEW();
  bool built = texts != 0;
  for (std::int32_t i = 0; built && i < count; ++i)
    built = _SLIST_ADD(texts, -1, entries[i].label ? entries[i].label : "", 0) != 0;
  if (!built || !de_dropdown_add(g->value_list, texts)) {
    if (texts) _SLIST_FREE(texts);
    // The flag was cleared above, so a failure has to set it again, or the key handler would treat
    // the list as open.
    g->value_list_hidden = 1;
    return 0;
  }
  _SLIST_FREE(texts);
  TK_RCT pane{};
  _GET_CLIENT_RECT(e->cells.window, &pane);
  list_place(g->value_list, pane, cell);
  // The grid keeps the keyboard: its key handler hands the list's keys over.
  _SHOW_WINDOW(g->value_list, 1);
  const void* value = nullptr;
  std::int32_t length = 0;
  matrix::dmm_cell_value(d, e->current_column, e->current_row, &value, &length);
  for (std::int32_t i = 0; value && length > 0 && i < count; ++i) {
    // Compares as many bytes as the cell's value has, at most 8, and the first match is selected.
    // A value without a label selects nothing here.
    if (std::memcmp(entries[i].value, value, static_cast<std::size_t>(length < 8 ? length : 8)) == 0) {
      list_select(g->value_list, static_cast<std::int16_t>(i));
      break;
    }
  }
  g->entry_pending = 0;
  _UPDATE_WINDOW(e->cells.window);
  return 1;
}

void grid_place_dropdown() {
  EditorInstance* e = instance();
  GridView* g = view();
  if (!e || !g || !g->value_list || g->value_list_hidden) return;
  TK_RCT cell = kOffScreen;
  // A current cell out of view only parks the list. It still counts as open, so the next call can
  // bring it back beside the cell.
  if (grid_cell_rect(e->current_column, e->current_row, cell) != 1) cell = kOffScreen;
  TK_RCT pane{};
  _GET_CLIENT_RECT(e->cells.window, &pane);
  if (cell.top == kOffScreen.top)
    _MOVE_WINDOW(g->value_list, &kOffScreen);
  else
    list_place(g->value_list, pane, cell);
}

void grid_hide_dropdown() {
  GridView* g = view();
  if (!g || !g->value_list) return;
  // Hiding twice is harmless: the window is touched only when the list is open.
  if (!g->value_list_hidden) {
    _SHOW_WINDOW(g->value_list, 0);
    _MOVE_WINDOW(g->value_list, &kOffScreen);
  }
  g->value_list_hidden = 1;
}

int grid_dropdown_key(std::int16_t key) {
  GridView* g = view();
  if (!g || !g->value_list || g->value_list_hidden) return 0;
  return list_key(g->value_list, key);
}

// Works in two ways. Without a value it prepares an entry that the caller commits afterwards, as
// list_key does for Enter; with one it stores that value in the current cell at once.
void grid_dropdown_choice(const void* value) {
  EditorInstance* e = instance();
  GridView* g = view();
  if (!e || !g) return;
  matrix::DataMatrix* d = matrix::the_matrix();
  if (!value) {
    g->entry_pending = 1;
    const void* old = nullptr;
    std::int32_t length = 0;
    matrix::dmm_cell_value(d, e->current_column, e->current_row, &old, &length);
    std::uint8_t bytes[8] = {};
    // Copies at most 8 bytes and leaves the rest zero: a length of 3 gives three bytes of the
    // value and five zeros, and a negative length copies none.
    if (old) std::memcpy(bytes, old, static_cast<std::size_t>(length < 8 ? (length > 0 ? length : 0) : 8));
    de_undo_set(kUndoCellValue, undo_data(bytes, sizeof bytes));
    if (e->cells.window) _SET_FRONT_WINDOW(e->cells.window);
    return;
  }
  matrix::VariableRecord* copy = matrix::dmm_new_record();
  // The store works from a copy of the variable's record. If that cannot be had the cell keeps its
  // value, but the redrawing below still runs.
  if (copy && matrix::dmm_get_record(d, e->current_column, copy) == 0)
    matrix::dmm_set_cell_from(d, e->current_column, e->current_row, copy, 1, value);
  grid_draw_row_headers(e->current_row, e->current_row);
  matrix::dmm_free_record(copy);
  grid_set_current();
  uice_redraw();
}

}  // namespace zevo::grid
