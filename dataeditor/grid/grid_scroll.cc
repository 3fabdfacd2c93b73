// Scrolling the grid: relative moves shift the panes' pixels and leave the
// uncovered strips to the panes' updates; absolute moves redraw what shows.
// The main window's scroll bars and the mouse wheel over a pane lead here.
#include <algorithm>
#include <cstdlib>

#include "dataeditor/grid/grid_window.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid {
namespace {

std::int16_t s16(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }

// Pixels of the columns from A up to, not including, B (A <= B).
std::int64_t columns_between(std::int32_t a, std::int32_t b) {
  std::int64_t sum = 0;
  for (std::int32_t c = a; c < b; ++c) {
    std::int32_t characters = 0, pixels = 0;
    if (grid_column_pixels(c, characters, pixels)) sum += pixels + 2 * data_font().horizontal_margin;
    if (sum > 32767) break;  // beyond any pane: the whole pane is uncovered
  }
  return sum;
}

void scroll_pane(const PaneRect& pane, std::int64_t dx, std::int64_t dy) {
  if (!pane.window) return;
  TK_RCT all;
  _GET_CLIENT_RECT(pane.window, &all);
  _WIN_SCROLL_RECT(pane.window, &all, s16(dx), s16(dy));
}

}  // namespace

void grid_scroll(int mode, std::int32_t a, std::int32_t b, bool follow) {
  EditorInstance* e = instance();
  if (!e || !e->grid || (mode & (kScrollRelative | kScrollAbsolute)) == 0) return;
  GridView& g = *e->grid;
  const std::int32_t old_left = g.left_column, old_last = g.last_visible_column, old_top = g.top_row;
  const bool relative = (mode & kScrollRelative) != 0;
  if (relative) {
    g.left_column = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{g.left_column} + a, 1, kLastGridColumn));
    g.top_row = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{g.top_row} + b, 1, kLastGridRow));
    grid_visible_range();
    // A wide last column that stays last: it becomes the left column.
    if (g.left_column > old_left && g.last_visible_column == old_last) {
      g.left_column = follow ? g.selection[2] : old_last;
      grid_visible_range();
    }
  }
  if (mode & kScrollAbsolute) {
    g.left_column = a >= 0 ? a : grid_left_for_right(a == -2147483647 - 1 ? kLastGridColumn : -a);
    g.top_row = b >= 0 ? b : grid_top_for_bottom(b == -2147483647 - 1 ? kLastGridRow : -b);
  }
  g.left_column = std::clamp(g.left_column, 1, kLastGridColumn);
  g.top_row = std::max(g.top_row, 1);
  if (g.left_column == old_left && g.top_row == old_top) return;
  grid_visible_range();
  cell_source().set_view(g.left_column, g.last_visible_column, g.top_row, g.last_visible_row);
  if (relative) {
    std::int64_t dx = 0;
    if (g.left_column > old_left)
      dx = -columns_between(old_left, g.left_column);
    else if (g.left_column < old_left)
      dx = columns_between(g.left_column, old_left);
    const std::int64_t dy = static_cast<std::int64_t>(grid_row_height()) * (std::int64_t{old_top} - g.top_row);
    if (dx != 0) scroll_pane(e->column_header, dx, 0);
    if (dy != 0) scroll_pane(e->row_header, 0, dy);
    if (dx != 0 || dy != 0) scroll_pane(e->cells, dx, dy);
  } else {
    link_hold_begin();
    if (g.left_column != old_left) grid_draw_column_headers(g.left_column, g.last_visible_column);
    if (g.top_row != old_top) grid_draw_row_headers(g.top_row, g.last_visible_row);
    grid_draw_cells(g.left_column, g.top_row, g.last_visible_column, g.last_visible_row);
    link_hold_end();
  }
}

void grid_scroll_event(const TK_EVENT& ev) {
  EditorInstance* e = instance();
  if (!e || !e->grid) return;
  const GridView& g = *e->grid;
  const bool vertical = ev.type == E_VSCROLL;
  const std::int32_t first = vertical ? g.top_row : g.left_column;
  const std::int32_t last = vertical ? g.last_visible_row : g.last_visible_column;
  std::int32_t to = 0;
  switch (ev.v.scroll.what) {
    case SC_LINE_UP:
    case SC_LINE_DOWN: {
      const std::int32_t by = ev.v.scroll.what == SC_LINE_UP ? -1 : 1;
      grid_scroll(kScrollRelative, vertical ? 0 : by, vertical ? by : 0, false);
      return;
    }
    case SC_PAGE_UP:
      // The first row (column) of the page that ends at the present first.
      to = vertical ? grid_top_for_bottom(first) : grid_left_for_right(first);
      if (to == first) to = first - 1;
      break;
    case SC_PAGE_DOWN:
      to = std::max(last - 1, first + 1);
      break;
    case SC_THUMB:
      to = scroll_thumb_value(e->scroll_scale[vertical ? 1 : 0], vertical ? VSCROLL : HSCROLL, ev.v.scroll.pos);
      break;
    default:
      return;
  }
  to = std::max(to, 1);
  grid_scroll(kScrollAbsolute, vertical ? g.left_column : to, vertical ? to : g.top_row, false);
}

bool grid_wheel(TK_WINDOW pane, const TK_EVENT& ev) {
  EditorInstance* e = instance();
  if (!e || !e->main_window || ev.type != E_MOUSE_DOWN) return false;
  if (pane != e->column_header.window && pane != e->row_header.window && pane != e->cells.window &&
      pane != e->edit_line.window)
    return false;
  const std::int16_t button = ev.v.mouse.button;
  if (button != TK_WHEEL_UP && button != TK_WHEEL_DOWN) return false;
  // Three lines a step, as users expect of a grid; Shift scrolls sideways.
  TK_EVENT step{};
  step.type = ev.v.mouse.shift ? E_HSCROLL : E_VSCROLL;
  step.v.scroll.what = button == TK_WHEEL_UP ? SC_LINE_UP : SC_LINE_DOWN;
  for (int i = 0; i < 3 && instance() && instance()->main_window; ++i)
    _UIEVMAIN(instance()->main_window, &step, nullptr);
  return true;
}

}  // namespace zevo::grid
