// The grid's mouse: what a point of one of the four panes hits, clicks that
// move the current cell, drags that select cells, whole columns or whole
// rows, the drag of a column header's right border that resizes the column,
// a double click on a header (Define Variable) and the right click that
// opens the value-label list.
#include <algorithm>
#include <cmath>

#include "dataeditor/dialogs/variable_dialogs.h"
#include "dataeditor/editor_instance.h"
#include "dataeditor/window/editor_window.h"
#include "dataeditor/grid/grid_entry.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/matrix/data_matrix.h"

namespace zevo::grid {
namespace {

// Turns button presses, moves and releases in the four panes into changes of the current cell, the
// selection or a column width. grid_mouse passes each point through grid_hit_test, and the kind
// found at the press decides what the later moves and the release do. The Tracking record carries
// that state from event to event, so a press, its moves and its release must pass through here in
// order. As with the keyboard, a result of 1 leaves the event to the cell editor.
constexpr std::int16_t kResizeCursor = 4003, kHeaderCursor = CURSOR_PLUS;

// The anchor is the fixed corner of a drag, or the column being resized. The suppress flag
// swallows moves and the next release once a press or double click has been dealt with in full.
struct Tracking {
  bool tracking = false, dragging = false, resizing = false, suppress = false;
  HitRecord down, move, up, dbl;
  std::int32_t anchor_column = 1, anchor_row = 1;
  std::int16_t cursor = -1;
} t;

// The counterpart of the _TRAP_MOUSE in button_down. It leaves the resizing and suppress flags
// alone, because the release handler reads them afterwards.
void end_tracking() {
  t.tracking = false;
  _RELEASE_MOUSE();
}

void repaint_all(EditorInstance& e) {
  for (TK_WINDOW w : {e.main_window, e.edit_line.window, e.column_header.window, e.row_header.window, e.cells.window})
    if (w) _UPDATE_WINDOW(w);
}

void set_cursor(TK_WINDOW win, std::int16_t cursor) {
  // The last cursor is remembered, so the toolkit is called only on a change and not on every
  // move.
  if (t.cursor == cursor) return;
  t.cursor = cursor;
  _SET_CURSOR(win, cursor);
}

// The button went down on HIT: kind 1 a cell, 2 3 4 the headers.
int button_down(EditorInstance& e, TK_WINDOW win, HitRecord& hit) {
  // The caller passes t.down as the hit, so setting t.down.kind to 0 below also changes hit.kind.
  GridView& g = *e.grid;
  t.tracking = true;
  _TRAP_MOUSE(win);
  if (hit.button > 0 && hit.kind == 1 && e.value_labels_shown) {
    matrix::ValueLabelEntry* entries = nullptr;
    std::int32_t count = 0;
    matrix::dmm_label_list(matrix::the_matrix(), hit.column, &entries, &count);
    // A column without value labels has no list to open. Tracking stays set, so the matching
    // release still arrives at the code that clears suppress.
    if (count <= 0) {
      t.suppress = true;
      t.down.kind = 0;
      _RELEASE_MOUSE();
      return 0;
    }
  }
  // Worked out before the switch, since the list is to open only after the clicked cell has become
  // the current one.
  const bool right_with_labels = hit.button > 0 && hit.kind == 1 && e.value_labels_shown;
  switch (hit.kind) {
    case 5:
      g.edit_mode = 1;
      if (e.edit_line.window) tk_invalidate_rect(e.edit_line.window, nullptr);
      grid_draw_cells(e.current_column, e.current_row, e.current_column, e.current_row);
      // The cell editor gets the press too and can set its caret.
      return 1;
    case 1: {
      if (!grid_commit_entry()) {
        // An entry that cannot be stored holds the current cell in place; only a click on that
        // same cell goes on.
        if (!(hit.column == e.current_column && hit.row == e.current_row)) {
          end_tracking();
          _XVT_BEEP();
          return 0;
        }
      }
      t.anchor_column = hit.column;
      t.anchor_row = hit.row;
      g.edit_mode = 0;
      grid_set_current(hit.column, hit.row);
      // Paints what the change of cell left to draw before the new selection is drawn.
      repaint_all(e);
      grid_select(1, hit.column, hit.row, hit.column, hit.row, 0);
      t.dragging = false;
      if (right_with_labels) {
        TK_RCT cell{};
        if (grid_cell_rect(e.current_column, e.current_row, cell) == 1) grid_open_dropdown(cell);
        t.suppress = true;
        // With the kind cleared, later moves and the release treat this press as a hit on nothing.
        t.down.kind = 0;
        _RELEASE_MOUSE();
      }
      return 0;
    }
    case 2:
    case 3:
    case 4:
      if (!grid_commit_entry()) {
        end_tracking();
        _XVT_BEEP();
        return 0;
      }
      if (hit.kind == 4) {
        // A resize leaves the current cell, the selection and edit mode as they are; the width
        // changes on release.
        t.resizing = true;
        set_cursor(win, kResizeCursor);
        t.anchor_column = hit.column;
        t.anchor_row = 1;
      } else if (hit.kind == 2) {
        g.edit_mode = 0;
        t.anchor_column = hit.column;
        t.anchor_row = 1;
        grid_set_current(hit.column, 1);
        // The row bound is at least 1, so a column can be selected in an empty matrix.
        grid_select(1, hit.column, 1, hit.column, std::max(grid_case_count(), 1), 1);
      } else {
        g.edit_mode = 0;
        t.anchor_column = 1;
        t.anchor_row = hit.row;
        grid_set_current(1, hit.row);
        grid_select(1, 1, hit.row, std::max(e.variable_count, 1), hit.row, 2);
      }
      t.dragging = false;
      return 0;
    default:
      return 0;
  }
}

void moved(EditorInstance& e, TK_WINDOW win, const TK_EVENT& ev) {
  if (t.suppress) return;
  grid_hit_test(win, ev, t.move);
  const HitRecord& m = t.move;
  if (!t.tracking) {
    if (win == e.column_header.window) {
      if (m.kind == 4) set_cursor(win, kResizeCursor);
      else if (m.kind == 2) set_cursor(win, kHeaderCursor);
    }
    return;
  }
  // The column is not redrawn while its border is dragged.
  if (t.resizing) return;
  // Outside the pane a position maps one beyond the view, so holding the
  // pointer there scrolls a column or row per move.
  std::int32_t column = 0, row = 0;
  TK_PNT p = m.point;
  // The results are ignored on purpose: the column and row are set even when the point lies
  // outside the view, and the drag needs just those values.
  if (win == e.cells.window || win == e.column_header.window) grid_column_at(p, column);
  if (win == e.cells.window || win == e.row_header.window) grid_row_at(p, row);
  switch (t.down.kind) {
    case 1:
      if (!t.dragging) {
        // The first move off the anchor cell only starts the drag; the selection follows from the
        // next move on. Small movements inside the cell therefore select nothing more.
        t.dragging = column != t.anchor_column || row != t.anchor_row;
        return;
      }
      grid_select(2, t.anchor_column, t.anchor_row, column, row, 1);
      break;
    case 2:
      if (!t.dragging) {
        t.dragging = column != t.anchor_column;
        return;
      }
      // Only the column follows the pointer; the rows keep spanning all cases.
      grid_select(2, t.anchor_column, 1, column, std::max(grid_case_count(), 1), 1);
      break;
    case 3:
      if (!t.dragging) {
        t.dragging = row != t.anchor_row;
        return;
      }
      grid_select(2, 1, t.anchor_row, std::max(e.variable_count, 1), row, 1);
      break;
    default:
      break;
  }
}

}  // namespace

// Forgets the state without releasing a trapped mouse.
void grid_mouse_reset() { t = Tracking{}; }

void grid_hit_test(TK_WINDOW win, const TK_EVENT& ev, HitRecord& hit) {
  EditorInstance* e = instance();
  hit = HitRecord{};
  hit.point = ev.v.mouse.where;
  hit.shift = ev.v.mouse.shift;
  hit.button = ev.v.mouse.button;
  if (!e) return;
  if (win == e->column_header.window) {
    const int r = grid_column_at(hit.point, hit.column);
    // A result of -1 is the border zone, which only the column headers report as kind 4.
    hit.kind = r == 1 ? 2 : r == -1 ? 4 : 0;
  } else if (win == e->row_header.window) {
    if (grid_row_at(hit.point, hit.row)) hit.kind = 3;
  } else if (win == e->cells.window) {
    // Both tests compare with 1, since -1 would pass as true.
    if (grid_column_at(hit.point, hit.column) == 1 && grid_row_at(hit.point, hit.row) == 1) hit.kind = 1;
  } else if (win == e->edit_line.window) {
    // The left part of the bar does not count as edit line: with characters of 7 pixels and
    // margins of 6, it starts beyond 15 * 7 + 12 = 117.
    if (hit.point.h > 15 * header_font().char_width + 2 * header_font().horizontal_margin) hit.kind = 5;
  }
}

// Returns 1 inside a column, -1 on a border that can be dragged and 0 elsewhere. Outside the view
// the column is one beyond it, limited to the grid.
int grid_column_at(TK_PNT point, std::int32_t& column) {
  EditorInstance* e = instance();
  if (!e || !e->grid) return 0;
  const GridView& g = *e->grid;
  const std::int32_t x = point.h;
  const std::int32_t width = e->column_header.rct.right - e->column_header.rct.left;
  int result = 0;
  if (x < 0) {
    column = g.left_column - 1;
  } else if (x > width) {
    column = g.last_visible_column + 1;
  } else {
    const std::int32_t margin = header_font().horizontal_margin;
    const std::int32_t d = data_font().char_width / 2;
    std::int64_t right = 0;
    column = g.last_visible_column + 1;
    for (std::int32_t c = g.left_column; c <= g.last_visible_column; ++c) {
      std::int32_t characters = 0, pixels = 0;
      grid_column_pixels(c, characters, pixels);
      right += pixels + 2 * margin;
      // With a character width of 8 and a border at 68, points up to 64 are in the column, and 65
      // to 72 are its border zone.
      if (x <= right - d) {
        column = c;
        result = 1;
        break;
      }
      // Only existing variables in mode 3 can be resized, and not the last visible column. Where
      // that fails, the next test still counts 65 to 68 as the column.
      if (x <= right + d && c < g.last_visible_column && c <= e->variable_count && e->mode == 3) {
        column = c;
        result = -1;
        break;
      }
      if (x <= right) {
        column = c;
        result = 1;
        break;
      }
    }
  }
  if (column < 1 || column > kLastGridColumn) {
    column = std::clamp(column, 1, kLastGridColumn);
    result = 0;
  }
  return result;
}

int grid_row_at(TK_PNT point, std::int32_t& row) {
  EditorInstance* e = instance();
  if (!e || !e->grid) return 0;
  const GridView& g = *e->grid;
  const std::int32_t y = point.v;
  const std::int32_t height = e->row_header.rct.bottom - e->row_header.rct.top;
  int result = 1;
  if (y < 0) {
    row = g.top_row - 1;
    result = 0;
  } else if (y > height) {
    row = g.last_visible_row + 1;
    result = 0;
  } else {
    // With top row 5 and rows of 27, a point at 60 is in row 5 + 2 = 7. The lower limit of 1
    // avoids a division by zero while no font is measured.
    row = g.top_row + y / std::max(grid_row_height(), 1);
  }
  if (row < 1) {
    row = 1;
    result = 0;
  }
  return result;
}

void grid_resize_column(std::int32_t column, TK_PNT point) {
  EditorInstance* e = instance();
  // The lock taken here is given back by the data_lock at the end, so no return may be added in
  // between.
  if (!e || !e->grid || !data_lock(2, 0)) return;
  std::int32_t characters = 0, pixels = 0;
  TK_RCT cell{};
  if (grid_column_pixels(column, characters, pixels) && pixels > 0 &&
      grid_cell_rect(column, e->grid->top_row, cell) == 1) {
    // The point comes from the header pane and the rectangle from the cell pane; the two can be
    // subtracted because the layout gives both panes the same left edge.
    const double wanted = point.h - cell.left - 2 * data_font().horizontal_margin;
    // Scales by characters and rounds, with 1 as the least. A column of 8 characters and 56 pixels
    // starting at 68, released at 164 with margins of 6, wants 84 pixels and gets 12 characters.
    const auto width = static_cast<std::int32_t>(std::max(std::floor(characters * (wanted / pixels) + 0.5), 1.0));
    if (width != characters) {
      auto* undo = static_cast<std::int32_t*>(undo_data(nullptr, 2 * sizeof(std::int32_t)));
      if (undo) {
        // The old width is recorded before the new one is set, together with its column.
        undo[0] = characters;
        undo[1] = column;
      }
      de_undo_set(kUndoColumnWidth, undo);
      matrix::reported::set_column_width(matrix::the_matrix(), column, static_cast<std::int16_t>(std::min(width, 255)));
      // A new width changes how many columns fit, so the range comes first, then the list over the
      // current cell, then the repaint.
      grid_visible_range();
      grid_place_dropdown();
      if (e->column_header.window) tk_invalidate_rect(e->column_header.window, nullptr);
      if (e->cells.window) tk_invalidate_rect(e->cells.window, nullptr);
    }
  }
  data_lock(0, 0);
}

int grid_mouse(TK_WINDOW win, const TK_EVENT& ev) {
  EditorInstance* e = instance();
  if (!e || !e->grid) return 0;
  switch (ev.type) {
    case E_MOUSE_DOWN:
      // A second button pressed during a drag is ignored; the release is likewise matched to the
      // button that started it.
      if (t.tracking) return 0;
      grid_hit_test(win, ev, t.down);
      return button_down(*e, win, t.down);
    case E_MOUSE_MOVE:
      // The cell editor follows the pointer over its line in edit mode.
      if (win == e->edit_line.window && e->grid->edit_mode && !t.tracking) return 1;
      moved(*e, win, ev);
      return 0;
    case E_MOUSE_UP: {
      if (!t.tracking || ev.v.mouse.button != t.down.button) {
        // This clears the flag after a double click, which sets suppress without tracking.
        if (t.suppress && !t.tracking) t.suppress = false;
        return 0;
      }
      end_tracking();
      if (t.suppress) {
        t.suppress = false;
        return 0;
      }
      grid_hit_test(win, ev, t.up);
      if (t.resizing) {
        // A release that hits nothing leaves the width as it was.
        if (t.up.kind != 0) grid_resize_column(t.anchor_column, t.up.point);
        set_cursor(win, kHeaderCursor);
        t.resizing = false;
        return 0;
      }
      if (t.down.kind != 0 && t.down.kind != 4) grid_show_current(1);
      return t.down.kind == 5 ? 1 : 0;
    }
    case E_MOUSE_DBL:
      if (t.tracking || ev.v.mouse.button > 0) return 0;
      grid_hit_test(win, ev, t.dbl);
      if (t.dbl.kind == 2) {
        if (e->mode >= 1) dialogs::defvar_open();
        return 0;
      }
      if (t.dbl.kind == 1) {
        if (t.dbl.column == e->current_column && t.dbl.row == e->current_row) {
          grid_set_current();
          grid_select(1, e->current_column, e->current_row, e->current_column, e->current_row, 0);
        }
        // Keeps the moves and the release that follow the double click from acting on the grid.
        t.suppress = true;
        return 0;
      }
      return t.dbl.kind == 5 ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace zevo::grid
