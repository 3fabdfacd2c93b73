// The current cell, the selection and the commit of an entry. Moving the
// current cell loads its edit text into the cell editor; the selection is
// redrawn only where it changed; a commit stores the typed text through the
// data matrix, appending cases and queueing new variables for cells beyond
// the data, and sends the batch to the engine through the command queue.
#include <algorithm>
#include <cstring>

#include "dataeditor/editor_instance.h"
#include "dataeditor/window/editor_window.h"
#include "dataeditor/grid/grid_entry.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/window/command_queue.h"
#include "dataeditor/window/search_dialog.h"

namespace zevo::grid {
namespace {

// Keeps the current cell and the selection block, redraws what a change touches, and stores a
// typed entry in the data matrix. grid_set_current loads a cell's text into the editor and drops
// any pending entry, so typed text has to go through grid_commit_entry first. grid_select changes
// only the block and compares it with the remembered drawn state, while grid_show_current scrolls
// to the current cell and refreshes the menu items that depend on the selection. Columns and rows
// count from 1, and a block is held as left, top, right, bottom.
constexpr std::int32_t kNumericEntryLength = 40;

// What the selection last drew: its ordered bounds and the current cell.
struct DrawnSelection {
  std::int32_t bounds[4] = {1, 1, 1, 1};
  std::int32_t column = 1, row = 1;
} drawn;

// The text of the entry being committed; queued work for a new variable's
// cell keeps pointing here until the engine has made the variable.
char entry_text[kCellTextSize];

void order(std::int32_t& a, std::int32_t& b) {
  if (a > b) std::swap(a, b);
}

// One bound outside is enough: with 4 variables and 10 cases, 2,3-4,10 is inside and 2,3-5,3 is
// beyond. With no cases every block is beyond, since rows start at 1.
bool beyond(const EditorInstance& e, const std::int32_t* s) {
  return s[2] > e.variable_count || s[3] > grid_case_count() || s[0] > e.variable_count || s[1] > grid_case_count();
}

// The header flags come from the view passed in, so a caller can redraw an old block with the
// flags it had then.
void redraw_block(const GridView& g, const std::int32_t* s) {
  grid_draw_cells(s[0], s[1], s[2], s[3]);
  if (g.whole_columns) grid_draw_column_headers(s[0], s[2]);
  if (g.whole_rows) grid_draw_row_headers(s[1], s[3]);
}

void redraw_cell(std::int32_t column, std::int32_t row) { grid_draw_cells(column, row, column, row); }

matrix::DataMatrix* dm() { return matrix::the_matrix(); }

}  // namespace

void grid_selection_reset() { drawn = DrawnSelection{}; }

// Takes the larger of the matrix's count and the editor's own, never below 0; without a matrix the
// editor's count stands alone.
std::int32_t grid_case_count() {
  const EditorInstance* e = instance();
  std::int16_t error = 0;
  const std::int32_t kept = e ? std::max(e->case_count, 0) : 0;
  matrix::DataMatrix* d = dm();
  return d ? std::max(matrix::dmm_case_count(d, &error), kept) : kept;
}

// Returns 0 and changes nothing without an editor or list control, or for a column above 99999;
// columns and rows below 1 become 1. The selection is left as it is, so callers set it separately
// with grid_select.
int grid_set_current(std::int32_t column, std::int32_t row) {
  EditorInstance* e = instance();
  if (!e || !e->grid) return 0;
  GridView& g = *e->grid;
  if (!g.value_list || column > kLastGridColumn) return 0;
  column = std::max(column, 1);
  row = std::max(row, 1);
  if (e->current_column != column || e->current_row != row) {
    redraw_cell(e->current_column, e->current_row);
    redraw_cell(column, row);
  }
  e->current_column = column;
  e->current_row = row;
  grid_hide_dropdown();
  const char* text = nullptr;
  matrix::reported::edit_text(dm(), column, row, 1, &text);
  std::int32_t type_class = 0, width = 0;
  matrix::reported::type_class(dm(), column, 0, 0, &type_class, nullptr, &width, nullptr);
  // Class 7 takes its limit from the variable's width, held to 1 to 255, so a width of 300 allows
  // 255 characters; other classes allow 40.
  const auto maximum = static_cast<std::int16_t>(type_class == 7 ? std::clamp(width, 1, 255) : kNumericEntryLength);
  if (e->edit_line.window) {
    _WIN_SET_FONT(e->edit_line.window, &e->cell_font);
    uice_start(e->edit_line.window, grid_edit_rect());
  }
  // The buffer is zeroed and one byte is held back, so the copy is terminated even when the text
  // is cut, and a null text loads as empty.
  char copy[kCellTextSize] = {};
  if (text) std::strncpy(copy, text, sizeof copy - 1);
  uice_set_text(copy, true, maximum);
  g.value_list_hidden = 1;
  // The editor now holds the cell's own text, not something typed, so a commit at this point
  // returns 1 without storing.
  g.entry_pending = 0;
  search_cell_moved();
  if (e->edit_line.window) tk_invalidate_rect(e->edit_line.window, nullptr);
  return 1;
}

// Reloads the same cell's text into the editor, which also discards an entry not yet committed.
int grid_set_current() {
  EditorInstance* e = instance();
  return e ? grid_set_current(e->current_column, e->current_row) : 0;
}

// Mode 1 starts a new selection, where kind 1 means whole columns and kind 2 whole rows. Any other
// mode extends the present one, and there a nonzero kind only permits scrolling. The corners may
// come in any order.
void grid_select(int mode, std::int32_t col1, std::int32_t row1, std::int32_t col2, std::int32_t row2, int kind) {
  EditorInstance* e = instance();
  if (!e || !e->grid) return;
  GridView& g = *e->grid;
  order(col1, col2);
  order(row1, row2);
  if (mode == 1) {
    const std::int32_t old[4] = {g.selection[0], g.selection[1], g.selection[2], g.selection[3]};
    // The old flags are needed after g has been overwritten, to redraw the headers of the block
    // being given up.
    const GridView before = g;
    // The ends are at least 1, so an empty file still gives a valid block. With 4 variables and 10
    // cases, kind 1 on column 2 gives 2,1-2,10 and kind 2 on row 3 gives 1,3-4,3.
    if (kind == 1) {
      row1 = 1;
      row2 = std::max(grid_case_count(), 1);
    } else if (kind == 2) {
      col1 = 1;
      col2 = std::max(e->variable_count, 1);
    }
    g.whole_columns = kind == 1 ? 1 : 0;
    g.whole_rows = kind == 2 ? 1 : 0;
    const std::int32_t s[4] = {col1, row1, col2, row2};
    g.beyond_data = beyond(*e, s) ? 1 : 0;
    std::copy(s, s + 4, g.selection);
    std::copy(s, s + 4, drawn.bounds);
    drawn.column = e->current_column;
    drawn.row = e->current_row;
    redraw_block(before, old);
    // An open value list belongs to one cell, so selecting more than one sends it key 27, Escape.
    if (!g.value_list_hidden && (col1 != col2 || row1 != row2)) grid_dropdown_key(27);
    redraw_block(g, s);
    return;
  }
  // Extension: the flags stay; only what changed is drawn again.
  const std::int32_t s[4] = {col1, row1, col2, row2};
  // With unchanged bounds only the current cell can have moved. Going from 3,7 to 4,7 inside
  // 3,7-4,8 redraws just those two cells.
  if (std::equal(s, s + 4, drawn.bounds)) {
    if (drawn.column == e->current_column && drawn.row == e->current_row) return;
    redraw_cell(drawn.column, drawn.row);
    drawn.column = e->current_column;
    drawn.row = e->current_row;
    redraw_cell(drawn.column, drawn.row);
    std::copy(s, s + 4, g.selection);
    return;
  }
  const std::int32_t old[4] = {g.selection[0], g.selection[1], g.selection[2], g.selection[3]};
  std::copy(s, s + 4, drawn.bounds);
  drawn.column = e->current_column;
  drawn.row = e->current_row;
  g.beyond_data = beyond(*e, s) ? 1 : 0;
  std::copy(s, s + 4, g.selection);
  // The box spans the old and the new block, so cells that a shrinking selection gives up are
  // redrawn as well.
  const std::int32_t c_lo = std::min(old[0], s[0]), c_hi = std::max(old[2], s[2]);
  const std::int32_t r_lo = std::min(old[1], s[1]), r_hi = std::max(old[3], s[3]);
  // Columns first, then rows, each with at most one step of scrolling.
  int dx = 0, dy = 0;
  if (old[0] != s[0] || old[2] != s[2]) {
    grid_draw_cells(c_lo, r_lo, c_hi, r_hi);
    if (g.whole_columns) grid_draw_column_headers(c_lo, c_hi);
    const bool first_moved = old[0] != s[0], last_moved = old[2] != s[2];
    // A left bound moved out of view on the left scrolls back by one. A right bound that grows
    // onto the last visible column scrolls forward, because that column may be cut off: with
    // column 6 last in view, extending from 5 to 6 already gives 1.
    if (first_moved && s[0] < g.left_column)
      dx = -1;
    else if (first_moved && !last_moved && s[0] > g.last_visible_column)
      dx = 1;
    else if (last_moved && s[2] > old[2] &&
             (s[2] >= g.last_visible_column || grid_left_for_right(s[2]) > g.left_column))
      dx = 1;
    else if (last_moved && s[2] < g.left_column)
      dx = -1;
  }
  if (old[1] != s[1] || old[3] != s[3]) {
    grid_draw_cells(c_lo, r_lo, c_hi, r_hi);
    if (g.whole_rows) grid_draw_row_headers(r_lo, r_hi);
    const bool first_moved = old[1] != s[1], last_moved = old[3] != s[3];
    // The rows follow the same pattern: with rows 5 to 20 in view, extending the bottom from 19 to
    // 20 gives 1, and pulling it back from 5 to 4 gives -1.
    if (first_moved && s[1] < g.top_row)
      dy = -1;
    else if (first_moved && !last_moved && s[1] > g.last_visible_row)
      dy = 1;
    else if (last_moved && s[3] > old[3] && s[3] >= g.last_visible_row)
      dy = 1;
    else if (last_moved && s[3] < g.top_row)
      dy = -1;
  }
  // This must come after g.selection is stored, since grid_scroll with follow set may take the new
  // left column from g.selection[2].
  if (kind != 0 && dx != 0) grid_scroll(kScrollRelative, dx, 0, true);
  if (kind != 0 && dy != 0) grid_scroll(kScrollRelative, 0, dy, true);
}

// Scrolls only when asked, but brings beyond_data and the menu items up to date on each call, so
// it also serves after a change of selection or counts.
void grid_show_current(int scroll) {
  EditorInstance* e = instance();
  if (!e || !e->grid) return;
  GridView& g = *e->grid;
  const std::int32_t cc = e->current_column, cr = e->current_row;
  // The last visible column and row count as out of view because they may be only partly shown.
  if (scroll && (cc < g.left_column || cc >= g.last_visible_column || cr < g.top_row || cr >= g.last_visible_row)) {
    std::int32_t dx = 0, dy = 0;
    if (cc < g.left_column)
      dx = cc - g.left_column;
    else if (cc >= g.last_visible_column)
      dx = grid_left_for_right(cc) - g.left_column;
    if (cr < g.top_row) {
      dy = cr - g.top_row;
    } else if (cr >= g.last_visible_row) {
      // The floor of 1 keeps the division valid. In a pane 200 pixels high with rows of 20, 10
      // rows fit, so current row 15 wants top row 6; from top row 1 that is a move of 5.
      const std::int32_t h = std::max(grid_row_height(), 1);
      const std::int32_t rows = (e->cells.rct.bottom - e->cells.rct.top) / h;
      dy = std::max(cr - rows + 1, 1) - g.top_row;
    }
    grid_scroll(kScrollRelative, dx, dy, false);
    grid_place_dropdown();
    if (e->edit_line.window) tk_invalidate_rect(e->edit_line.window, nullptr);
  }
  const std::int32_t* s = g.selection;
  // With no cases a block is beyond the data unless it consists of whole columns that all exist.
  if (grid_case_count() > 0)
    g.beyond_data = s[2] <= e->variable_count && s[3] <= grid_case_count() ? 0 : 1;
  else
    g.beyond_data = g.whole_columns ? (s[2] > e->variable_count ? 1 : 0) : 1;
  if (!e->main_window) return;
  // grid_can_clear reads beyond_data, so the flag has to be settled before this call.
  const bool clear = grid_can_clear() != 0;
  _WIN_MENU_ENABLE(e->main_window, 10021, clear);
  _WIN_MENU_ENABLE(e->main_window, 10025, clear);
  _WIN_MENU_ENABLE(e->main_window, 10022, g.beyond_data == 0);
  const bool one_column = s[0] == s[2] && s[2] <= e->variable_count;
  // Mode 3 enables this item for anything but whole rows; a lower mode above 1 needs a block
  // exactly one column wide that lies on an existing variable.
  _WIN_MENU_ENABLE(e->main_window, 11702, (e->mode == 3 && !g.whole_rows) || (e->mode > 1 && one_column));
  _WIN_MENU_ENABLE(e->main_window, 11704, e->focus && e->mode == 3 && !g.whole_rows);
}

// Relies on beyond_data as last set by grid_select or grid_show_current. A dictionary lock forbids
// only whole columns here, since clearing those would touch the variables and not just values.
int grid_can_clear() {
  const EditorInstance* e = instance();
  if (!e || !e->grid) return 0;
  const GridView& g = *e->grid;
  return e->mode > 1 && !g.beyond_data && !(e->dictionary_lock && g.whole_columns) ? 1 : 0;
}

// Tells whether a key may enter the current cell, judged one character at a time; whether the
// whole text makes a number is not checked here.
int grid_key_allowed(std::int16_t key) {
  const EditorInstance* e = instance();
  if (!e || !e->grid || e->mode == 1) return 0;
  // Under a dictionary lock no variable can be added, so typing past the visible ones is refused
  // at once.
  if (e->dictionary_lock && (!e->data_present || e->current_column > e->visible_variable_count)) return 0;
  if (!e->grid->value_list_hidden) return 0;
  std::int32_t type_class = 0;
  matrix::dmm_type_class(dm(), e->current_column, 0, 0, &type_class, nullptr, nullptr, nullptr);
  if (type_class == 0 || type_class == 1 || type_class == 2 || type_class == 5) {
    if (key >= '0' && key <= '9') return 1;
    if (key < 32 || key == K_DEL || key == K_CLEAR) return 1;
    // Key codes from 256 up are ruled out before the cast, which would otherwise reduce 357 to
    // 101, the letter 'e'.
    return key < 256 && std::strchr("EeDd$+,-.", static_cast<char>(key)) != nullptr && key != 0 ? 1 : 0;
  }
  return 1;
}

// Returns 1 when the entry was stored or queued, or when none was pending, and 0 on failure. It
// leaves entry_pending set; grid_set_current clears it.
int grid_commit_entry() {
  EditorInstance* e = instance();
  if (!e || !e->grid) return 0;
  GridView& g = *e->grid;
  if (!g.value_list || e->current_column > kLastGridColumn) return 0;
  if (!g.entry_pending) return 1;
  matrix::DataMatrix* d = dm();
  const std::int32_t column = e->current_column, row = e->current_row;
  const void* value = nullptr;
  std::int32_t length = 0;
  // The old value is read for undo before anything is stored. At most 8 bytes are copied, the size
  // of the buffer, and a missing value leaves zeros.
  matrix::dmm_cell_value(d, column, row, &value, &length);
  std::uint8_t bytes[8] = {};
  if (value) std::memcpy(bytes, value, static_cast<std::size_t>(std::clamp(length, 0, 8)));
  de_undo_set(kUndoCellValue, undo_data(bytes, sizeof bytes));
  // From here on each path runs down to cq_send, so a return added in between would leave the
  // batch begun but not sent.
  if (cq_begin(e->queue) != 0) return 0;
  int result = 1;
  // Cases up to the row typed into.
  const std::int32_t old_cases = grid_case_count();
  // Typing in row 13 of a file with 10 cases inserts cases 11, 12 and 13. A failure ends the loop,
  // but the cases already made stay and are counted.
  if (row > old_cases) {
    const std::int16_t header_width = grid_row_header_width();
    for (std::int32_t k = old_cases + 1; k <= row; ++k) {
      if (matrix::reported::insert_case(d, k) != 0) {
        result = 0;
        break;
      }
      e->case_count = grid_case_count();
    }
    // A changed header width shifts the panes, so they are laid out again before the new rows are
    // drawn.
    if (grid_row_header_width() != header_width) lay_out(true);
    grid_draw_row_headers(old_cases + 1, row);
    grid_draw_cells(1, old_cases + 1, std::max(e->variable_count, 1), row);
  }
  uice_get_text(entry_text);
  if (result == 0) {
    // A case that could not be made has been reported; nothing is stored.
  } else if (column < 1 || column > e->variable_count) {
    // The value reaches its cell when the engine has made the variables.
    auto* work = static_cast<PendingWork*>(deui_alloc(sizeof(PendingWork)));
    auto* range = static_cast<std::int32_t*>(deui_alloc(2 * sizeof(std::int32_t)));
    // The work item carries the target cell and the text's address, and is queued before the
    // variables are requested. If either allocation failed, result 0 also keeps the loop below
    // from requesting variables.
    if (work && range) {
      *work = PendingWork{};
      work->event = INTRAREQDONE;
      work->kind = 0;
      range[0] = column;
      range[1] = row;
      work->range = range;
      work->data = entry_text;
      add_pending_work(work);
    } else {
      deui_free(work);
      deui_free(range);
      result = 0;
    }
    std::int32_t position = 0;
    std::int16_t width = 0;
    de_insert_position(e->variable_count + 1, &position, &width, 0);
    // Typing in column 7 of a file with 4 variables requests variables 5, 6 and 7, each with its
    // own default name, and stops at the first refusal.
    for (std::int32_t c = e->variable_count + 1; result && c <= column; ++c) {
      char name[9] = {};
      matrix::dmm_default_name(d, name);
      if (de_insert_variable(e->queue, width, position, name) != 0) result = 0;
      de_insert_position(0, &position, &width, 0);
    }
  } else if (g.value_list_hidden) {
    result = matrix::dmm_set_cell_text(d, column, row, 1, entry_text) == 0 ? 1 : 0;
    grid_draw_row_headers(row, row);
    redraw_cell(column, row);
  } else {
    matrix::ValueLabelEntry* entries = nullptr;
    std::int32_t count = 0;
    const std::int16_t chosen = g.value_list ? _WIN_LIST_GET_SEL_INDEX(g.value_list) : -1;
    // With the list open the value comes from the chosen label, not the typed text. The result
    // turns to 1 only once the labels were read, the index is in range and the store succeeded.
    result = 0;
    if (matrix::reported::label_list(d, column, &entries, &count) == 0 && chosen >= 0 && chosen < count) {
      matrix::VariableRecord* copy = matrix::dmm_new_record();
      if (copy && matrix::dmm_get_record(d, column, copy) == 0 &&
          matrix::dmm_set_cell_from(d, column, row, copy, 1, entries[chosen].value) == 0)
        result = 1;
      matrix::dmm_free_record(copy);
    }
    grid_draw_row_headers(row, row);
    redraw_cell(column, row);
  }
  // Sent even after a failure above, which lets cases already appended reach the engine. If
  // sending fails the result is 0, although the matrix may already hold the new value.
  if (cq_send(e->queue, &e->request_id) != 0) result = 0;
  return result;
}

}  // namespace zevo::grid
