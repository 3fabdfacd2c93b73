// The grid's keyboard: every key of the editor's window comes here first.
// A key goes to the value-label list while it is shown, toggles edit mode,
// starts an entry (then the cell editor gets it), or commits the entry and
// moves the current cell and the selection (grid_move_key).
#include <algorithm>

#include "dataeditor/editor_instance.h"
#include "dataeditor/grid/grid_entry.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/window/pending_dialog.h"

namespace zevo::grid {
namespace {

// Sorts each key by the state of the GridView: whether the value-label list is shown, edit mode is
// on, an entry is pending or several cells are selected. grid_key returns 1 when the cell editor
// should get the key and 0 when the key is used up or refused. Keys that leave the cell first go
// through grid_commit_entry and then grid_move_key, which works out the target from the current
// cell, the selection and the data's size. The order of the tests in grid_key matters, since the
// same arrow key moves the caret in edit mode and the current cell otherwise.
constexpr std::int16_t kF2 = K_F1 + 1;
constexpr std::int16_t kClearItem = 10021;

// Outside edit mode these keys commit the entry before they act. K_INS has no case in
// grid_move_key, so it commits and moves nothing.
bool is_navigation(std::int16_t key) {
  switch (key) {
    case K_UP: case K_DOWN: case K_RIGHT: case K_LEFT: case K_PREV: case K_NEXT: case K_HOME:
    case K_END: case K_LHOME: case K_LEND: case K_WLEFT: case K_WRIGHT: case K_INS: case K_BTAB:
      return true;
    default:
      return false;
  }
}

// The arrows and the home and end keys are navigation keys too; edit mode decides which list
// applies, because grid_key asks this one first.
bool goes_to_editor_in_edit_mode(std::int16_t key) {
  switch (key) {
    case K_LEFT: case K_RIGHT: case K_UP: case K_DOWN: case K_HOME: case K_END: case K_LHOME:
    case K_LEND: case K_DEL: case K_CLEAR: case K_INS:
      return true;
    default:
      return false;
  }
}

void redraw_current(const EditorInstance& e) {
  grid_draw_cells(e.current_column, e.current_row, e.current_column, e.current_row);
}

// Calls the main window's event handler directly with a made-up command event, so the key takes
// the same route as the menu item.
void run_menu_item(EditorInstance& e, std::int16_t tag) {
  TK_EVENT ev{};
  ev.type = E_COMMAND;
  ev.v.cmd.tag = tag;
  _UIEVMAIN(e.main_window, &ev, nullptr);
}

}  // namespace

int grid_key(TK_WINDOW, const TK_EVENT& ev) {
  EditorInstance* e = instance();
  if (!e || !e->grid) return 0;
  GridView& g = *e->grid;
  const std::int16_t key = ev.v.chr.ch;
  const bool shift = ev.v.chr.shift != 0, control = ev.v.chr.control != 0;
  if (!g.value_list_hidden && grid_dropdown_key(key)) return 0;
  // Without the list control grid_set_current refuses every cell, so no key may move or commit
  // here.
  if (!g.value_list) return g.value_list_hidden ? 1 : 0;
  // While the list is still shown, a key it did not use may act on the grid but does not reach the
  // cell editor.
  auto result = [&](int r) { return g.value_list_hidden ? r : 0; };
  if (key == kF2) {
    if (shift) {
      // The list can open only over a cell in view: grid_cell_rect gives -1, not 0, for one
      // scrolled away, hence the test for 1.
      TK_RCT cell{};
      if (grid_cell_rect(e->current_column, e->current_row, cell) == 1) grid_open_dropdown(cell);
    } else if (!control) {
      g.edit_mode = g.edit_mode ? 0 : 1;
      redraw_current(*e);
      if (g.edit_mode && e->edit_line.window) uice_update_caret();
    }
    return 0;
  }
  // Escape drops the pending mark before the editor sees the key, so a later commit finds no entry
  // marked. Edit mode stays as it was.
  if (key == 27) {
    g.entry_pending = 0;
    redraw_current(*e);
    return result(1);
  }
  if ((key & 0xFF) == 13 || (key & 0xFF) == 9) {
    // A refused entry beeps and the cell is drawn again, but Enter and Tab still go on to the
    // move, unlike the navigation keys further down.
    if (!grid_commit_entry()) {
      _XVT_BEEP();
      redraw_current(*e);
    }
    g.edit_mode = 0;
    grid_move_key(key, shift, control);
    return 0;
  }
  const std::int32_t* s = g.selection;
  const bool single = s[0] == s[2] && s[1] == s[3];
  // The editor works on one cell, so a shifted key first reduces a larger selection to the current
  // cell.
  if (g.edit_mode && goes_to_editor_in_edit_mode(key)) {
    if (shift && !single)
      grid_select(1, e->current_column, e->current_row, e->current_column, e->current_row, 0);
    return result(1);
  }
  if (!g.edit_mode) {
    // With several cells selected, delete means clearing them all. With one cell the key falls
    // through to the later tests.
    if ((key == K_DEL || key == K_CLEAR) && !single) {
      if (grid_can_clear())
        run_menu_item(*e, kClearItem);
      else
        _XVT_BEEP();
      return 0;
    }
    if (control && key == 28) {
      grid_select(1, e->current_column, e->current_row, e->current_column, e->current_row, 0);
      return 0;
    }
    if (control && key == 31) {
      // The selection covers the data and also the current cell if that lies beyond it: with 5
      // variables, 20 cases and the current cell at column 7, row 3, it runs from 1,1 to 7,20.
      grid_select(1, 1, 1, std::max(e->variable_count, e->current_column), std::max(grid_case_count(), e->current_row), 0);
      return 0;
    }
    // A space counts as a command only with Shift or Control; alone it is a character to enter. A
    // refused entry keeps the current cell where it is.
    if (is_navigation(key) || (key & 0xFF) == 0 || (key == ' ' && (shift || control))) {
      if (!grid_commit_entry()) {
        _XVT_BEEP();
        return 0;
      }
      g.edit_mode = 0;
      grid_move_key(key, shift, control);
      return 0;
    }
  }
  // A character to enter.
  if (e->mode >= 1 && e->mode <= 3) {
    // The question comes before the entry is marked as pending, so its dialog does not run over a
    // half-started entry.
    if (e->mode == 2) ask_pending_transformations();
    if (grid_key_allowed(key)) {
      g.entry_pending = 1;
      return result(1);
    }
    _XVT_BEEP();
    return 0;
  }
  return result(1);
}

void grid_move_key(std::int16_t key, bool shift, bool control) {
  EditorInstance* e = instance();
  if (!e || !e->grid) return;
  GridView& g = *e->grid;
  const std::int32_t col = e->current_column, row = e->current_row;
  const std::int32_t vars = e->variable_count, cases = grid_case_count();
  // At least 1, so that the jumps to the last variable or case have a valid target in an empty
  // matrix.
  const std::int32_t V = std::max(vars, 1), N = std::max(cases, 1);
  // A working copy: the moves change its edges and hand all four bounds to grid_select.
  std::int32_t s[4] = {g.selection[0], g.selection[1], g.selection[2], g.selection[3]};
  const bool single = s[0] == s[2] && s[1] == s[3];
  const bool pending = g.entry_pending != 0;
  const bool past_last = e->enter_past_last_case != 0;
  auto repaint_cells = [&] {
    if (e->cells.window) _UPDATE_WINDOW(e->cells.window);
  };
  // Moves the current cell and reduces the selection to it. A target equal to the present cell
  // does nothing unless same_too is set, which reloads the cell while an entry is still pending.
  auto move_to = [&](std::int32_t c, std::int32_t r, bool same_too) {
    if (c == col && r == row && !same_too) return;
    grid_set_current(c, r);
    repaint_cells();
    grid_select(1, c, r, c, r, 0);
    grid_show_current(1);
  };
  // Moves the current cell inside the selection and keeps the bounds. With enter set, the cell is
  // scrolled into view before its text is loaded; otherwise afterwards.
  auto within = [&](std::int32_t c, std::int32_t r, bool enter) {
    if (enter) {
      e->current_column = c;
      e->current_row = r;
      grid_show_current(1);
    }
    grid_set_current(c, r);
    repaint_cells();
    grid_select(2, s[0], s[1], s[2], s[3], 1);
    if (!enter) grid_show_current(1);
  };
  auto extend = [&](bool scrolling, bool show_scroll) {
    grid_select(2, s[0], s[1], s[2], s[3], scrolling ? 1 : 0);
    grid_show_current(show_scroll ? 1 : 0);
  };
  // The edge that moves: the far one from the current cell.
  const int row_edge = s[3] != row ? 3 : 1;
  // With columns 2 to 4 selected and the current cell in 2, the right edge moves; with it in 4,
  // the left one. A single cell picks index 0, so Shift+Right in column 5 passes the bounds 6 and
  // 5 in that order.
  const int col_edge = s[2] != col ? 2 : 0;
  // One less than the rows in view, so one row stays as overlap; at least 1, so a page always
  // moves the edge.
  const std::int32_t page_rows = std::max(g.last_visible_row - g.top_row, 1);
  const std::int32_t page_columns = std::max(g.last_visible_column - g.left_column, 1);

  if ((key & 0xFF) == 13) {
    if (shift) return;
    if (control) {
      if (single && (row < cases || (row == cases && past_last))) move_to(1, row + 1, false);
      return;
    }
    if (single) {
      // With 10 cases, Enter in row 10 goes to row 11 only if enter_past_last_case is set. Right
      // of the last variable it moves down only while an entry is pending.
      if ((col <= vars && row < cases) || (pending && row < cases) || (row == cases && past_last))
        move_to(col, row + 1, false);
      else if (pending)
        move_to(col, row, true);
      return;
    }
    // Enter walks down each column and then wraps: columns 2 to 3, rows 4 to 5 give 2,4 then 2,5
    // then 3,4 then 3,5 and 2,4 again.
    if (row < s[3])
      within(col, row + 1, true);
    else if (col < s[2])
      within(col + 1, s[1], true);
    else
      within(s[0], s[1], true);
    return;
  }
  if ((key & 0xFF) == 9) {
    if (control) return;
    if (single) {
      if (col < kLastGridColumn) move_to(col + 1, row, false);
      return;
    }
    // Tab walks the same block by rows: 2,4 then 3,4 then 2,5 then 3,5 and back to 2,4. K_BTAB
    // takes the reverse path.
    if (col < s[2])
      within(col + 1, row, false);
    else if (row < s[3])
      within(s[0], row + 1, false);
    else
      within(s[0], s[1], false);
    return;
  }
  switch (key) {
    case K_BTAB:
      if (single) {
        if (col > 1)
          move_to(col - 1, row, false);
        else if (pending)
          move_to(col, row, true);
      } else if (col > s[0]) {
        within(col - 1, row, false);
      } else if (row > s[1]) {
        within(s[2], row - 1, false);
      } else {
        within(s[2], s[3], false);
      }
      return;
    case K_UP:
    case K_DOWN: {
      const bool up = key == K_UP;
      if (shift && control) {
        // Whole columns already span the rows, so there is no row edge to move.
        if (g.whole_columns) return;
        if (up) {
          s[1] = 1;
          e->current_row = 1;
        } else {
          s[3] = N;
          e->current_row = N;
        }
        grid_set_current(col, e->current_row);
        grid_select(2, s[0], s[1], s[2], s[3], 0);
        grid_show_current(1);
      } else if (shift) {
        if (g.whole_columns) return;
        // The edge stops at row 1 going up; going down no limit is applied here, so the selection
        // can run past the last case.
        s[row_edge] = up ? std::max(s[row_edge] - 1, 1) : s[row_edge] + 1;
        extend(true, false);
      } else if (control) {
        move_to(col, up ? 1 : N, false);
      } else {
        move_to(col, up ? std::max(row - 1, 1) : row + 1, false);
      }
      return;
    }
    case K_RIGHT:
    case K_LEFT: {
      const bool right = key == K_RIGHT;
      if (shift) {
        if (g.whole_rows) return;
        s[col_edge] = right ? std::min(s[col_edge] + 1, kLastGridColumn) : std::max(s[col_edge] - 1, 1);
        extend(true, false);
      } else if (right) {
        if (col < kLastGridColumn) move_to(col + 1, row, false);
      } else {
        move_to(std::max(col - 1, 1), row, false);
      }
      return;
    }
    case K_WRIGHT:
      move_to(V, row, false);
      return;
    case K_WLEFT:
      move_to(1, row, false);
      return;
    case K_HOME:
    case K_END: {
      const bool home = key == K_HOME;
      if (!shift) {
        move_to(home ? 1 : V, row, false);
        return;
      }
      // Shift+Home or Shift+End on a selection that already spans the variables shrinks it to the
      // first or last column and keeps its rows.
      if (s[0] == 1 && s[2] == vars) {
        const std::int32_t c = home ? 1 : vars;
        grid_set_current(c, s[1]);
        s[0] = s[2] = c;
        grid_select(2, s[0], s[1], s[2], s[3], 0);
      } else {
        if (home)
          s[0] = 1;
        else
          s[2] = vars;
        grid_select(2, s[0], s[1], s[2], s[3], home ? 0 : 1);
      }
      grid_show_current(1);
      return;
    }
    case K_LHOME:
    case K_LEND: {
      const bool home = key == K_LHOME;
      if (!shift) {
        move_to(home ? 1 : V, home ? 1 : N, false);
        return;
      }
      // The same toggle for the whole data block: the second press leaves just the corner cell.
      if (s[0] == 1 && s[1] == 1 && s[2] == vars && s[3] == cases) {
        const std::int32_t c = home ? 1 : vars, r = home ? 1 : cases;
        grid_set_current(c, r);
        grid_select(1, c, r, c, r, 0);
      } else if (home) {
        s[0] = s[1] = 1;
        grid_select(2, s[0], s[1], s[2], s[3], 1);
      } else {
        s[2] = vars;
        s[3] = cases;
        grid_select(2, s[0], s[1], s[2], s[3], 1);
      }
      grid_show_current(1);
      return;
    }
    case K_PREV:
    case K_NEXT: {
      const bool up = key == K_PREV;
      if (shift && control) {
        if (g.whole_rows) return;
        s[col_edge] = up ? std::max(s[col_edge] - page_columns, 1)
                         : std::min(s[col_edge] + page_columns, kLastGridColumn);
        const std::int32_t edge = s[col_edge];
        grid_select(2, s[0], s[1], s[2], s[3], 0);
        grid_scroll(kScrollAbsolute, up ? edge : g.last_visible_column, g.top_row, false);
        grid_show_current(0);
        return;
      }
      if (control) {
        grid_scroll(kScrollAbsolute, up ? -g.left_column : g.last_visible_column, g.top_row, false);
        // Zero, because a request to show the current cell would scroll the view straight back.
        grid_show_current(0);
        return;
      }
      if (shift) {
        if (g.whole_columns) return;
        s[row_edge] = up ? std::max(s[row_edge] - page_rows, 1) : s[row_edge] + page_rows;
        grid_select(2, s[0], s[1], s[2], s[3], 0);
      }
      // Paging moves the view, and with Shift the selection's edge, but not the current cell. The
      // list has to be placed again because its cell has shifted on screen.
      grid_scroll(kScrollAbsolute, g.left_column, up ? -g.top_row : g.last_visible_row, false);
      grid_place_dropdown();
      grid_show_current(0);
      return;
    }
    case ' ':
      if (shift && control) return;
      if (shift) {
        grid_set_current(1, row);
        // The rows come from the copy taken at the start, so rows 4 to 6 stay selected and widen
        // to all variables.
        grid_select(1, 1, s[1], V, s[3], 2);
        grid_show_current(1);
      } else if (control) {
        grid_set_current(col, 1);
        grid_select(1, s[0], 1, s[2], N, 1);
        grid_show_current(1);
      }
      return;
    default:
      return;
  }
}

}  // namespace zevo::grid
