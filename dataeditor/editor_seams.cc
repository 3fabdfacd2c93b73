// The shell's stand-ins for the grid view, the cell entry and save work and
// the data manager; see editor_seams.h for what replaces each.
#include "dataeditor/editor_seams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/zevolink/zevolink.h"

namespace zevo::grid::seam {


void recompute_visible() {
  EditorInstance* e = instance();
  if (!e || !e->grid) return;
  GridView& g = *e->grid;
  const int width = e->cells.rct.right - e->cells.rct.left;
  const int height = e->cells.rct.bottom - e->cells.rct.top;
  const int columns = std::max(1, (width + g.column_width - 1) / g.column_width);
  const int rows = std::max(1, (height + g.row_height - 1) / g.row_height);
  g.last_visible_column = g.left_column + columns - 1;
  g.last_visible_row = g.top_row + rows - 1;
}

namespace {

void fill(TK_WINDOW pane, TK_COLOR colour) {
  TK_DRAW_CTOOLS t;
  _GET_NORMAL_CTOOLS(&t);
  t.pen.pat = TK_PAT_HOLLOW;
  t.brush = {TK_PAT_SOLID, colour};
  _WIN_SET_DRAW_CTOOLS(pane, &t);
  TK_RCT all;
  _GET_CLIENT_RECT(pane, &all);
  _WIN_DRAW_RECT(pane, &all);
}

void lines_pen(TK_WINDOW pane) {
  TK_DRAW_CTOOLS t;
  _GET_NORMAL_CTOOLS(&t);
  t.pen = {1, TK_PAT_SOLID, TK_COLOR_GRAY};
  _WIN_SET_DRAW_CTOOLS(pane, &t);
}

}  // namespace

void draw_pane(TK_WINDOW pane) {
  EditorInstance* e = instance();
  if (!e || !e->grid) return;
  const GridView& g = *e->grid;
  TK_RCT all;
  _GET_CLIENT_RECT(pane, &all);
  const int16_t baseline = static_cast<int16_t>(g.row_height - 5);
  if (pane == e->column_header.window) {
    fill(pane, TK_COLOR_LIGHT_GRAY);
    lines_pen(pane);
    for (std::int32_t c = g.left_column; c <= g.last_visible_column; ++c) {
      const int16_t x = static_cast<int16_t>((c - g.left_column) * g.column_width);
      _WIN_MOVE_TO(pane, TK_PNT{0, static_cast<int16_t>(x + g.column_width - 1)});
      _WIN_DRAW_LINE(pane, TK_PNT{all.bottom, static_cast<int16_t>(x + g.column_width - 1)});
      std::string name = "var";
      if (const uint8_t* r = link_variable_record(1, c); r && c <= e->visible_variable_count)
        name = std::string(reinterpret_cast<const char*>(r + LINK_REC_NAME)).substr(0, 8);
      _WIN_DRAW_TEXT(pane, static_cast<int16_t>(x + 4), baseline, name.c_str(), -1);
    }
  } else if (pane == e->row_header.window) {
    fill(pane, TK_COLOR_LIGHT_GRAY);
    lines_pen(pane);
    for (std::int32_t r = g.top_row; r <= g.last_visible_row; ++r) {
      const int16_t y = static_cast<int16_t>((r - g.top_row) * g.row_height);
      const std::string n = std::to_string(r);
      _WIN_DRAW_TEXT(pane, 4, static_cast<int16_t>(y + baseline), n.c_str(), -1);
      _WIN_MOVE_TO(pane, TK_PNT{static_cast<int16_t>(y + g.row_height - 1), 0});
      _WIN_DRAW_LINE(pane, TK_PNT{static_cast<int16_t>(y + g.row_height - 1), all.right});
    }
  } else if (pane == e->edit_line.window) {
    fill(pane, TK_COLOR_WHITE);
    const std::string where = std::to_string(e->current_row) + ":";
    _WIN_DRAW_TEXT(pane, 4, baseline, where.c_str(), -1);
  } else if (pane == e->cells.window) {
    fill(pane, TK_COLOR_WHITE);
    if (!e->grid_lines) return;
    lines_pen(pane);
    for (std::int32_t r = g.top_row; r <= g.last_visible_row; ++r) {
      const int16_t y = static_cast<int16_t>((r - g.top_row + 1) * g.row_height - 1);
      _WIN_MOVE_TO(pane, TK_PNT{y, 0});
      _WIN_DRAW_LINE(pane, TK_PNT{y, all.right});
    }
    for (std::int32_t c = g.left_column; c <= g.last_visible_column; ++c) {
      const int16_t x = static_cast<int16_t>((c - g.left_column + 1) * g.column_width - 1);
      _WIN_MOVE_TO(pane, TK_PNT{0, x});
      _WIN_DRAW_LINE(pane, TK_PNT{all.bottom, x});
    }
  }
}

bool header_rect(std::int32_t column, TK_RCT& rct) {
  EditorInstance* e = instance();
  if (!e || !e->grid) return false;
  const GridView& g = *e->grid;
  if (column < g.left_column || column > g.last_visible_column) return false;
  const int16_t x = static_cast<int16_t>((column - g.left_column) * g.column_width);
  rct = {0, x, static_cast<int16_t>(e->column_header.rct.bottom - e->column_header.rct.top),
         static_cast<int16_t>(x + g.column_width - 1)};
  return true;
}

bool cell_rect(std::int32_t column, std::int32_t row, TK_RCT& rct) {
  EditorInstance* e = instance();
  if (!e || !e->grid) return false;
  const GridView& g = *e->grid;
  if (column < g.left_column || column > g.last_visible_column || row < g.top_row ||
      row > g.last_visible_row)
    return false;
  const int16_t x = static_cast<int16_t>((column - g.left_column) * g.column_width);
  const int16_t y = static_cast<int16_t>((row - g.top_row) * g.row_height);
  rct = {y, x, static_cast<int16_t>(y + g.row_height - 1), static_cast<int16_t>(x + g.column_width - 1)};
  return true;
}

void redraw_row_headers(std::int32_t, std::int32_t) {
  EditorInstance* e = instance();
  if (e && e->row_header.window) tk_invalidate_rect(e->row_header.window, nullptr);
}

void grid_set_current() {}
void grid_show_current(int) {}



}  // namespace zevo::grid::seam
