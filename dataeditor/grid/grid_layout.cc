// The grid's geometry: the fonts it measures, the panes' layout, the visible
// range, cell and header rectangles, and the scaling of column and row
// numbers into the main window's 16-bit scroll bars.
#include <algorithm>

#include "dataeditor/grid/grid_window.h"

namespace zevo::grid {
namespace {

// Turns the two measured fonts, the column widths of cell_source and the client size into pixels.
// The fonts are shared state: callers fill them through data_font and header_font, and the row
// height, column spans and pane sizes follow from them, so they must be measured before
// grid_layout runs. grid_layout places the panes, then has grid_visible_range work out the last
// column and row in view, on which the rectangle functions rely. The scroll functions stand apart
// and share a ScrollScale that scroll_set_range must fill first.
FontInfo the_data_font, the_header_font;

// The cell pane's size, from its laid-out rectangle.
std::int32_t pane_width(const PaneRect& p) { return p.rct.right - p.rct.left; }
std::int32_t pane_height(const PaneRect& p) { return p.rct.bottom - p.rct.top; }

std::int32_t cell_margin() { return the_data_font.horizontal_margin; }
// The wider of the two fonts, so that a header and the cells under it get the same width.
std::int32_t column_char_width() { return std::max(the_data_font.char_width, the_header_font.char_width); }

// Pixels of column C with its margins; 0 for a column outside the grid.
std::int32_t column_span(std::int32_t column) {
  // For 8 characters of 7 pixels and margins of 6 the span is 56 + 12 = 68.
  std::int32_t characters = 0, pixels = 0;
  if (!grid_column_pixels(column, characters, pixels)) return 0;
  return pixels + 2 * cell_margin();
}

bool not_empty(const TK_RCT& r) { return r.top < r.bottom && r.left < r.right; }

// The rectangle is recorded even when it is empty, because show reads it to hide the pane; the
// window itself is not moved to an empty area.
void place(PaneRect& pane, const TK_RCT& r) {
  pane.rct = r;
  if (!pane.window) return;
  if (not_empty(r)) _MOVE_WINDOW(pane.window, &r);
}

void show(const PaneRect& pane) {
  if (pane.window) _SHOW_WINDOW(pane.window, not_empty(pane.rct) ? 1 : 0);
}

// Limits to the 16-bit range instead of wrapping, so a far coordinate stays on its own side.
std::int16_t s16(std::int32_t v) { return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767)); }

}  // namespace

FontInfo measure_font(TK_WINDOW win, const TK_FONT_DESC& font) {
  FontInfo f;
  f.font = font;
  _WIN_SET_FONT(win, &font);
  _WIN_GET_FONT_METRICS(win, &f.leading, &f.ascent, &f.descent);
  // Averaged over ten letters, as a single width would hide fractions. The font stays set in the
  // window afterwards.
  f.char_width = _WIN_GET_TEXT_WIDTH(win, "AAAAAAAAAA", 10) / 10;
  // A leading of 2 still gives margins of 6; with ascent 12 and descent 3 the line is 12 + 3 + 12
  // = 27 high.
  f.vertical_margin = f.horizontal_margin = std::max<std::int32_t>(f.leading, 6);
  f.line_height = f.ascent + f.descent + 2 * f.vertical_margin;
  return f;
}

FontInfo& data_font() { return the_data_font; }
FontInfo& header_font() { return the_header_font; }

void grid_view_init(GridView& g) {
  g = GridView{};
  g.left_column = g.top_row = 1;
  // Until there is a window to measure, the whole grid counts as visible.
  g.last_visible_column = kLastGridColumn;
  g.last_visible_row = kLastGridRow;
  for (std::int32_t& s : g.selection) s = 1;
  g.beyond_data = 1;
}

// One height for both fonts keeps the row headers level with their rows.
std::int32_t grid_row_height() { return std::max(the_data_font.line_height, the_header_font.line_height); }

std::int16_t grid_row_header_width() {
  const EditorInstance* e = instance();
  const std::int32_t cases = e ? e->case_count : 0;
  std::int32_t digits = 3;
  // Room for three digits at least; 1000 cases need a fourth. The limit has 64 bits because it
  // passes the 32-bit range for counts of a thousand million and more.
  for (std::int64_t limit = 1000; cases >= limit; limit *= 10) ++digits;
  return s16(digits * the_header_font.char_width + 2 * the_header_font.horizontal_margin);
}

// Gives the width without margins. A column outside the grid returns 0 and leaves both outputs
// untouched; one whose width the source does not know gets 8 characters.
int grid_column_pixels(std::int32_t column, std::int32_t& characters, std::int32_t& pixels) {
  if (column < 1 || column > kLastGridColumn) return 0;
  std::int32_t width = 8;
  if (!cell_source().column_width(column, width)) width = 8;
  characters = width;
  pixels = width * column_char_width();
  return 1;
}

void grid_visible_range() {
  EditorInstance* e = instance();
  if (!e || !e->grid) return;
  GridView& g = *e->grid;
  if (!e->main_window) {
    g.last_visible_column = kLastGridColumn;
    g.last_visible_row = kLastGridRow;
    return;
  }
  const std::int32_t width = pane_width(e->cells);
  // Starting at -1 makes the sum the last pixel of each column. Two spans of 68 in a pane of 136
  // give 67 and 135, so a third column still counts as visible.
  std::int32_t sum = -1;
  g.last_visible_column = g.left_column;
  for (std::int32_t c = g.left_column; c <= kLastGridColumn; ++c) {
    sum += column_span(c);
    g.last_visible_column = c;
    if (sum >= width) break;
  }
  const std::int32_t h = std::max<std::int32_t>(grid_row_height(), 1);
  // Includes the row cut off at the bottom: 200 pixels at 27 a row hold 7 full rows, so from top
  // row 1 the last is 8.
  const std::int64_t last = static_cast<std::int64_t>(g.top_row) + pane_height(e->cells) / h;
  g.last_visible_row = static_cast<std::int32_t>(std::min<std::int64_t>(last, kLastGridRow));
}

void grid_layout() {
  EditorInstance* e = instance();
  if (!e || !e->column_header.window || !e->row_header.window || !e->cells.window) return;
  const std::int32_t w = e->client.right, h = e->client.bottom;
  const std::int32_t row_header = grid_row_header_width();
  const std::int32_t line = grid_row_height();
  if (e->grid) {
    e->grid->row_height = s16(line);
    e->grid->row_header_width = s16(row_header);
  }
  // Rectangles are given as top, left, bottom, right. With lines of 27, row headers of 33 and a
  // client of 640 by 480, the bar ends at 27, the column headers at 54, and the cells run from
  // 54,33 to 479,639.
  const TK_RCT bar{0, 0, s16(the_header_font.line_height), s16(w - 1)};
  const TK_RCT columns{bar.bottom, s16(row_header), s16(bar.bottom + line), s16(w - 1)};
  const TK_RCT rows{columns.bottom, 0, s16(h - 1), s16(row_header)};
  const TK_RCT cells{rows.top, columns.left, rows.bottom, columns.right};
  place(e->edit_line, bar);
  grid_setup_edit_bar();
  show(e->edit_line);
  place(e->column_header, columns);
  show(e->column_header);
  place(e->row_header, rows);
  show(e->row_header);
  // Set before the range is computed, which reads this rectangle. The source learns the new view
  // before the window moves, so a repaint caused by the move finds it in place.
  e->cells.rct = cells;
  if (e->grid) {
    grid_visible_range();
    const GridView& g = *e->grid;
    cell_source().set_view(g.left_column, g.last_visible_column, g.top_row, g.last_visible_row);
  }
  place(e->cells, cells);
  show(e->cells);
}

// Coordinates are relative to the cell pane. Returns 1 in view, -1 with a rectangle off screen
// when scrolled away, and 0 with the rectangle untouched beyond the last column; callers must test
// for 1, as -1 is also true.
int grid_cell_rect(std::int32_t column, std::int32_t row, TK_RCT& rct) {
  const EditorInstance* e = instance();
  if (column > kLastGridColumn) return 0;
  const GridView* g = e ? e->grid : nullptr;
  if (!g || column < g->left_column || column > g->last_visible_column || row < g->top_row ||
      row > g->last_visible_row) {
    rct = {-999, -999, -900, -900};
    return -1;
  }
  std::int32_t right = 0;
  for (std::int32_t c = g->left_column; c <= column; ++c) right += column_span(c);
  const std::int32_t top = grid_row_height() * (row - g->top_row);
  rct = {s16(top), s16(right - column_span(column)), s16(top + grid_row_height()), s16(right)};
  return 1;
}

int grid_header_rect(std::int32_t column, TK_RCT& rct) {
  const EditorInstance* e = instance();
  if (column > kLastGridColumn) return 0;
  const GridView* g = e ? e->grid : nullptr;
  if (!g || column < g->left_column || column > g->last_visible_column) {
    rct = {-999, -999, -900, -900};
    return -1;
  }
  std::int32_t right = 0;
  for (std::int32_t c = g->left_column; c <= column; ++c) right += column_span(c);
  rct = {0, s16(right - column_span(column)), s16(grid_row_height()), s16(right)};
  return 1;
}

std::int32_t grid_left_for_right(std::int32_t column) {
  const EditorInstance* e = instance();
  if (!e || !e->main_window) return 0;
  column = std::min(column, kLastGridColumn);
  const std::int32_t width = pane_width(e->cells);
  std::int32_t sum = 0;
  for (std::int32_t c = column; c >= 1; --c) {
    sum += column_span(c);
    // With a pane of 200 and spans of 68, the third column back reaches 204, so the view starts
    // one column before the given one. A column wider than the pane becomes the left one itself.
    if (sum >= width) return std::min(c + 1, column);
  }
  return 1;
}

std::int32_t grid_top_for_bottom(std::int32_t row) {
  const EditorInstance* e = instance();
  if (!e || !e->main_window || !e->grid) return 0;
  const std::int32_t n = e->grid->last_visible_row - e->grid->top_row;
  // Keeps the present number of rows: with rows 1 to 8 in view, row 20 at the bottom gives top row
  // 13.
  const std::int32_t top = n <= 0 ? row - 1 : row - n;
  return std::max(top, 1);
}

void scroll_set_range(TK_WINDOW win, ScrollScale& scale, std::int16_t bar, std::int32_t minimum,
                      std::int32_t maximum) {
  scale.origin = minimum;
  // The shift is the smallest that fits the span into 16 bits: 1 to 100000 spans 99999, shift 2,
  // and the bar runs from 0 to 24999.
  const std::int64_t span = static_cast<std::int64_t>(maximum) - minimum;
  std::int16_t shift = 0;
  while ((span >> shift) > 32767) ++shift;
  scale.shift = shift;
  if (win) _SET_SCROLL_RANGE(win, bar, 0, static_cast<std::int16_t>(std::max<std::int64_t>(span >> shift, 0)));
}

void scroll_set_position(TK_WINDOW win, const ScrollScale& scale, std::int16_t bar, std::int32_t position) {
  // With that scale, position 50001 becomes (50001 - 1) >> 2 = 12500.
  const std::int64_t thumb = (static_cast<std::int64_t>(position) - scale.origin) >> scale.shift;
  if (win) _SET_SCROLL_POS(win, bar, static_cast<std::int16_t>(std::clamp<std::int64_t>(thumb, 0, 32767)));
}

std::int32_t scroll_thumb_value(const ScrollScale& scale, std::int16_t, std::int32_t thumb) {
  // The inverse, less the bits shifted out: thumb 12500 gives 50001, also for positions 50002 to
  // 50004.
  const std::int64_t v = (static_cast<std::int64_t>(thumb) << scale.shift) + scale.origin;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -2147483647 - 1, 2147483647));
}

}  // namespace zevo::grid
