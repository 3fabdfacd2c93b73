// Drawing the grid: the column and row headers, the cells with their grid
// lines, the current cell's frame and the selection, and the edit bar's
// label. Only what the toolkit reports as needing a repaint is fetched and
// drawn; a call outside a pane's update asks for the update instead.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dataeditor/grid/grid_entry.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/grid/list_control.h"
#include "platform/zevohub/zevohub.h"

namespace zevo::grid {
namespace {

// The pane whose update is being drawn (0: none).
TK_WINDOW updating = 0;

// The edit bar's tools and boxes, kept for the life of the library.
struct EditBar {
  // Set by grid_setup_edit_bar. While it is false, grid_update_edit_bar and grid_edit_rect run
  // that setup first; later changes to the edit line's size reach the boxes only when the setup
  // runs again.
  bool set_up = false;
  TK_DRAW_CTOOLS tools{};
  TK_RCT label{}, edit{};
} edit_bar;

// Grid arithmetic is done in wider integers and clamped here for the toolkit's 16-bit coordinates:
// 40000 becomes 32767, where a plain cast would wrap to -25536.
std::int16_t s16(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }

std::int32_t cell_margin() { return data_font().horizontal_margin; }
std::int32_t header_margin() { return header_font().horizontal_margin; }
std::int32_t cell_baseline() {
  // The lower of the two fonts' baselines serves both column headers and cells. With 12 + 2 for
  // the data font and 11 + 4 for the header font, text sits 15 below the top.
  return std::max(data_font().ascent + data_font().vertical_margin,
                  header_font().ascent + header_font().vertical_margin);
}

// True when PANE is being updated, so AREA may be drawn now; otherwise
// AREA is marked for the pane's next update.
bool drawing_now(TK_WINDOW pane, const TK_RCT& area) {
  if (!pane) return false;
  if (pane == updating) return true;
  // The update comes back through grid_update_pane, which sets the pane as updating, and the same
  // drawing call then passes the test above.
  tk_invalidate_rect(pane, &area);
  return false;
}

// Replaces the window's drawing tools and font, so callers save the tools beforehand and put them
// back when they are done.
void header_tools(TK_WINDOW win) {
  TK_DRAW_CTOOLS t;
  _GET_NORMAL_CTOOLS(&t);
  t.pen = {1, TK_PAT_SOLID, TK_COLOR_BLACK};
  t.brush = {TK_PAT_SOLID, hub_system_color(15)};
  t.mode = TK_M_COPY;
  t.fore_color = hub_system_color(18);
  t.back_color = hub_system_color(15);
  t.opaque_text = 0;
  _WIN_SET_DRAW_CTOOLS(win, &t);
  _WIN_SET_FONT(win, &header_font().font);
}

void line(TK_WINDOW win, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  // TK_PNT takes the vertical coordinate first, hence y before x.
  _WIN_MOVE_TO(win, TK_PNT{s16(y0), s16(x0)});
  _WIN_DRAW_LINE(win, TK_PNT{s16(y1), s16(x1)});
}

// True when the block is exactly the current cell; grid_draw_cells then leaves out the selection.
// The instance is not tested here, so callers must have done so.
bool is_current_only(std::int32_t c1, std::int32_t r1, std::int32_t c2, std::int32_t r2) {
  const EditorInstance* e = instance();
  return c1 == c2 && r1 == r2 && c1 == e->current_column && r1 == e->current_row;
}

// The header name that fits PIXELS: cut from the end, one character at least.
std::int32_t header_fit(TK_WINDOW win, const std::string& name, std::int32_t pixels) {
  // An empty name gives 0, as the loop never runs. Widths are measured in the window's present
  // font, so the header font must be set before the call.
  std::int32_t n = static_cast<std::int32_t>(name.size());
  while (n > 1 && _WIN_GET_TEXT_WIDTH(win, name.data(), s16(n)) > pixels) --n;
  return n;
}

// Narrows the block C1..C2 x R1..R2 to the columns and rows the update
// touches; false when it touches none.
bool needed_block(TK_WINDOW win, std::int32_t& c1, std::int32_t& r1, std::int32_t& c2, std::int32_t& r2) {
  TK_RCT a{}, b{};
  grid_cell_rect(c1, r1, a);
  grid_cell_rect(c2, r2, b);
  const std::int32_t bottom = b.bottom + 1, right = b.right + 1;
  // Columns and rows count from 1, so 0 can stand for "none found yet".
  std::int32_t x = a.left, first_column = 0, last_column = 0;
  for (std::int32_t c = c1; c <= c2; ++c) {
    std::int32_t characters = 0, pixels = 0;
    grid_column_pixels(c, characters, pixels);
    const std::int32_t next = x + pixels + 2 * cell_margin();
    // The strip reaches one pixel into the next column to take in the grid line between them; the
    // last column ends at the edge given by its own cell rectangle.
    const TK_RCT strip{a.top, s16(x), s16(bottom), s16(c == c2 ? right : next + 1)};
    if (_NEEDS_UPDATE(win, &strip)) {
      if (first_column == 0) first_column = c;
      // The result is one unbroken range: if only columns 4 and 6 of 3..8 are touched, it becomes
      // 4..6, and the cell loop later skips the cells of 5 that need no repaint.
      last_column = c;
    }
    x = next;
  }
  if (first_column == 0) return false;
  const std::int32_t height = grid_row_height();
  std::int32_t first_row = 0, last_row = 0;
  for (std::int32_t r = r1; r <= r2; ++r) {
    const std::int32_t top = a.top + height * (r - r1);
    const TK_RCT strip{s16(top), a.left, s16(top + height + 1), s16(right)};
    if (_NEEDS_UPDATE(win, &strip)) {
      if (first_row == 0) first_row = r;
      last_row = r;
    }
  }
  if (first_row == 0) return false;
  // The bounds are written only now, because the loops above still measure from the old c1 and r1,
  // and a false return must leave them as they were.
  c1 = first_column, c2 = last_column, r1 = first_row, r2 = last_row;
  return true;
}

}  // namespace

// Starts from the column's nominal character count and corrects it by measured width. With 3-pixel
// characters, a text of 10, a count of 5 and 21 pixels, the first width is 15; the count grows to
// 7 at 21 pixels and stops because 8 would need 24.
std::int32_t grid_fit_count(TK_WINDOW win, const char* text, std::int32_t length, std::int32_t characters,
                            std::int32_t pixels, std::int32_t* fitted_width) {
  // A text shorter than the column is measured whole, and a negative character count is taken as
  // 0.
  std::int32_t n = std::min(length, std::max(characters, 0));
  std::int32_t width = _WIN_GET_TEXT_WIDTH(win, text, s16(n));
  if (width > pixels) {
    // The largest smaller count narrower than the column (0 at the least).
    do {
      --n;
      width = n > 0 ? _WIN_GET_TEXT_WIDTH(win, text, s16(n)) : 0;
    } while (n > 0 && width >= pixels);
  } else if (width < pixels) {
    while (n < length) {
      const std::int32_t next = _WIN_GET_TEXT_WIDTH(win, text, s16(n + 1));
      if (next > pixels) break;
      ++n;
      width = next;
    }
  } else if (n != length) {
    n = length;
    width = _WIN_GET_TEXT_WIDTH(win, text, s16(n));
  }
  if (fitted_width) *fitted_width = width;
  return n;
}

void grid_update_pane(TK_WINDOW pane) {
  EditorInstance* e = instance();
  if (!e || !e->grid || !pane) return;
  const GridView& g = *e->grid;
  // Remembered and put back at the end, so that an update nested in another returns to the outer
  // pane. If the pane stayed set, later calls outside an update would draw at once instead of
  // asking for one.
  const TK_WINDOW before = updating;
  updating = pane;
  if (pane == e->column_header.window) {
    grid_draw_column_headers(g.left_column, g.last_visible_column);
  } else if (pane == e->row_header.window) {
    grid_draw_row_headers(g.top_row, g.last_visible_row);
  } else if (pane == e->cells.window) {
    grid_draw_cells(g.left_column, g.top_row, g.last_visible_column, g.last_visible_row);
  } else if (pane == e->edit_line.window) {
    grid_update_edit_bar();
  }
  updating = before;
}

// Accepts the ends in either order and cuts them to the visible columns. The scroll bar is set at
// the end, so a call that only asks for an update leaves it alone.
void grid_draw_column_headers(std::int32_t first, std::int32_t last) {
  EditorInstance* e = instance();
  if (!e || !e->grid) return;
  const GridView& g = *e->grid;
  const TK_WINDOW win = e->column_header.window;
  if (first > last) std::swap(first, last);
  first = std::max(first, g.left_column);
  last = std::min(last, g.last_visible_column);
  if (first > last || !win) return;
  TK_RCT a{}, b{}, pane{};
  _GET_CLIENT_RECT(win, &pane);
  grid_header_rect(first, a);
  grid_header_rect(last, b);
  const TK_RCT area{0, a.left, s16(grid_row_height()),
                    s16(last == kLastGridColumn ? pane.right + 1 : b.right + 1)};
  if (!drawing_now(win, area)) return;
  TK_DRAW_CTOOLS saved;
  _WIN_GET_DRAW_CTOOLS(win, &saved);
  header_tools(win);
  _WIN_DRAW_RECT(win, &area);
  const std::int32_t height = grid_row_height();
  std::int32_t x = a.left;
  for (std::int32_t c = first; c <= last; ++c) {
    std::int32_t characters = 0, pixels = 0;
    grid_column_pixels(c, characters, pixels);
    // The gray need not be undone within the loop: columns run upwards, so those that follow are
    // past the last variable too. The saved tools bring the old colour back.
    if (c > e->variable_count) _WIN_SET_FORE_COLOR(win, TK_COLOR_GRAY);
    const std::int32_t span = pixels + 2 * cell_margin();
    const TK_RCT cell{0, s16(x), s16(height), s16(x + pixels + 2 * header_margin() + 1)};
    if (_NEEDS_UPDATE(win, &cell)) {
      std::string name;
      // Leaves the loop rather than the function, so that the tools are still restored and the
      // scroll bar set.
      if (!cell_source().name(c, name)) break;
      const std::int32_t n = header_fit(win, name, pixels);
      const std::int32_t w = _WIN_GET_TEXT_WIDTH(win, name.data(), s16(n));
      // Centres the name: 20 pixels in a column of 50 start 15 in. A name as wide as the column or
      // wider starts at the margin.
      const std::int32_t offset = w < pixels ? (pixels - w) / 2 : 0;
      _WIN_DRAW_TEXT(win, s16(x + header_margin() + offset), s16(cell_baseline()), name.data(), s16(n));
      const bool pressed = g.whole_columns && c >= g.selection[0] && c <= g.selection[2];
      header_frame(win, TK_RCT{0, s16(x), s16(height - 1), s16(x + span)}, pressed ? 1 : 0);
      line(win, x + span, 0, x + span, height);
    }
    x += span;
  }
  _WIN_SET_DRAW_CTOOLS(win, &saved);
  scroll_set_range(e->main_window, e->scroll_scale[0], HSCROLL, 1,
                   std::max(g.last_visible_column + 1, e->variable_count));
  scroll_set_position(e->main_window, e->scroll_scale[0], HSCROLL, g.left_column);
}

void grid_draw_row_headers(std::int32_t first, std::int32_t last) {
  EditorInstance* e = instance();
  if (!e || !e->grid) return;
  GridView& g = *e->grid;
  const TK_WINDOW win = e->row_header.window;
  if (first > last) std::swap(first, last);
  first = std::max(first, g.top_row);
  last = std::min(last, g.last_visible_row);
  if (first > last || !win) return;
  const std::int32_t height = grid_row_height();
  const std::int32_t width = grid_row_header_width();
  const TK_RCT area{s16(std::int64_t{height} * (first - g.top_row)), 0,
                    s16(std::int64_t{height} * (last - g.top_row + 1)), s16(width)};
  if (!drawing_now(win, area)) return;
  TK_DRAW_CTOOLS saved;
  _WIN_GET_DRAW_CTOOLS(win, &saved);
  header_tools(win);
  _WIN_DRAW_RECT(win, &area);
  // Row numbers use the header font's own baseline, not the shared one of cell_baseline.
  const std::int32_t baseline = header_font().ascent + header_font().vertical_margin;
  for (std::int32_t r = first; r <= last; ++r) {
    if (r > e->case_count) _WIN_SET_FORE_COLOR(win, TK_COLOR_GRAY);
    const std::int32_t top = height * (r - g.top_row);
    const TK_RCT cell{s16(top), 0, s16(top + height), s16(width)};
    if (!_NEEDS_UPDATE(win, &cell)) continue;
    char number[16];
    const int n = std::snprintf(number, sizeof number, "%ld", static_cast<long>(r));
    const std::int32_t w = _WIN_GET_TEXT_WIDTH(win, number, s16(n));
    // Numbers are set against the right margin: with a width of 50, a margin of 4 and a number 21
    // wide, the text starts at 25.
    _WIN_DRAW_TEXT(win, s16(width - header_margin() - w), s16(top + baseline), number, s16(n));
    int flags = g.whole_rows && r >= g.selection[1] && r <= g.selection[3] ? 1 : 0;
    // Bit 1 marks a row in a whole-row selection and bit 2 a filtered one, so a row that is both
    // gets 3. Rows past the last case are not looked up in the source.
    if (r <= e->case_count && cell_source().filtered_out(r)) flags |= 2;
    header_frame(win, TK_RCT{s16(top), 0, s16(top + height), s16(width)}, flags);
    line(win, 0, top + height, width, top + height);
  }
  _WIN_SET_DRAW_CTOOLS(win, &saved);
  // The scroll range starts at 1, so the top row is held to at least that before it becomes the
  // position.
  g.top_row = std::max(g.top_row, 1);
  scroll_set_range(e->main_window, e->scroll_scale[1], VSCROLL, 1, std::max(g.last_visible_row, e->case_count));
  scroll_set_position(e->main_window, e->scroll_scale[1], VSCROLL, g.top_row);
}

// Sets up the cells pane and hands back two sets: SAVED for the caller to restore at the end, and
// TOOLS as the base for variants such as the selection's. Without grid lines the pen is hollow, so
// filled rectangles get no outline.
void grid_cell_tools(TK_DRAW_CTOOLS& saved, TK_DRAW_CTOOLS& tools) {
  EditorInstance* e = instance();
  const TK_WINDOW win = e->cells.window;
  _WIN_SET_FONT(win, &data_font().font);
  _WIN_GET_DRAW_CTOOLS(win, &saved);
  _GET_NORMAL_CTOOLS(&tools);
  tools.pen = {1, static_cast<std::int16_t>(e->grid_lines ? TK_PAT_SOLID : TK_PAT_HOLLOW), hub_system_color(8)};
  tools.brush = {TK_PAT_SOLID, hub_system_color(5)};
  tools.mode = TK_M_COPY;
  tools.fore_color = hub_system_color(8);
  tools.back_color = hub_system_color(5);
  tools.opaque_text = 0;
  _WIN_SET_DRAW_CTOOLS(win, &tools);
}

// Draws the frame as two filled rectangles, the inner one inset by 3 on each side, which leaves a
// band in the frame colour. The inside of the cell is painted over, so its text must be drawn
// afterwards.
void grid_draw_current_frame(const TK_RCT& cell) {
  EditorInstance* e = instance();
  const TK_WINDOW win = e->cells.window;
  TK_DRAW_CTOOLS t;
  _WIN_GET_DRAW_CTOOLS(win, &t);
  const TK_DRAW_CTOOLS before = t;
  const TK_RCT frame{cell.top, cell.left, s16(cell.bottom + 1), s16(cell.right + 1)};
  t.brush = {TK_PAT_SOLID, e->grid->edit_mode ? hub_system_color(2) : TK_COLOR_DARK_GRAY};
  _WIN_SET_DRAW_CTOOLS(win, &t);
  _WIN_DRAW_RECT(win, &frame);
  // With a visible pen the inner rectangle would get an outline of its own within the band.
  t.pen.pat = TK_PAT_HOLLOW;
  t.brush = {TK_PAT_SOLID, hub_system_color(5)};
  _WIN_SET_DRAW_CTOOLS(win, &t);
  const TK_RCT inner{s16(frame.top + 3), s16(frame.left + 3), s16(frame.bottom - 3), s16(frame.right - 3)};
  _WIN_DRAW_RECT(win, &inner);
  _WIN_SET_DRAW_CTOOLS(win, &before);
}

// Paints in layers whose order matters: background, current cell's frame, texts column by column,
// grid lines, and last the inverted selection, which has to cover everything beneath it. Outside
// an update of the cells pane it only marks the area.
void grid_draw_cells(std::int32_t col1, std::int32_t row1, std::int32_t col2, std::int32_t row2) {
  EditorInstance* e = instance();
  if (!e || !e->grid || !e->cells.window) return;
  const GridView& g = *e->grid;
  const TK_WINDOW win = e->cells.window;
  col1 = std::max(col1, g.left_column);
  row1 = std::max(row1, g.top_row);
  col2 = std::min(col2, g.last_visible_column);
  row2 = std::min(row2, g.last_visible_row);
  if (col1 > col2 || row1 > row2) return;
  TK_RCT first{}, last{};
  grid_cell_rect(col1, row1, first);
  grid_cell_rect(col2, row2, last);
  if (!drawing_now(win, TK_RCT{first.top, first.left, s16(last.bottom + 1), s16(last.right + 1)})) return;
  if (!needed_block(win, col1, row1, col2, row2)) return;
  // needed_block may have moved the corners, so both rectangles are taken again; the drawing below
  // measures from them.
  grid_cell_rect(col1, row1, first);
  grid_cell_rect(col2, row2, last);
  const TK_RCT all{first.top, first.left, s16(last.bottom + 1), s16(last.right + 1)};
  TK_DRAW_CTOOLS saved, tools;
  grid_cell_tools(saved, tools);
  _WIN_DRAW_RECT(win, &all);
  const std::int32_t cc = e->current_column, cr = e->current_row;
  const bool current_drawn = cc >= col1 && cc <= col2 && cr >= row1 && cr <= row2;
  TK_RCT current{};
  if (current_drawn) {
    grid_cell_rect(cc, cr, current);
    grid_draw_current_frame(current);
  }
  TK_RCT clip_before;
  _GET_CLIP(win, &clip_before);
  const std::int32_t height = grid_row_height(), baseline = cell_baseline(), margin = cell_margin();
  std::int32_t x = first.left;
  bool failed = false;
  for (std::int32_t c = col1; c <= col2 && !failed; ++c) {
    std::int32_t characters = 0, pixels = 0, alignment = 1;
    grid_column_pixels(c, characters, pixels);
    const std::int32_t width = pixels + 2 * margin;
    if (!cell_source().alignment(c, alignment)) break;
    // Keeps a long text out of the next column and of its own right margin: with x at 100, 56
    // pixels and a margin of 3, the clip ends at 159 and the column at 162.
    const TK_RCT clip{all.top, s16(x), all.bottom, s16(x + pixels + margin)};
    _SET_CLIP(win, &clip);
    for (std::int32_t r = row1; r <= row2; ++r) {
      const std::int32_t top = first.top + height * (r - row1);
      const TK_RCT cell{s16(top), s16(x), s16(top + height), s16(x + width)};
      if (!_NEEDS_UPDATE(win, &cell)) continue;
      const char* text = nullptr;
      if (!cell_source().cell_text(c, r, text)) {
        // The break leaves just the row loop; the flag ends the column loop as well. One failed
        // read thus stops the fetching instead of being repeated for each remaining cell, while
        // clip and tools are still restored below.
        failed = true;
        break;
      }
      const std::int32_t length = text ? static_cast<std::int32_t>(std::strlen(text)) : 0;
      if (length == 0) continue;
      std::int32_t w = 0;
      const std::int32_t n = grid_fit_count(win, text, length, characters, pixels, &w);
      // One byte is one character in CP1252: every count ends on a character.
      const std::int32_t offset = alignment_offset(pixels, w, alignment);
      _WIN_DRAW_TEXT(win, s16(x + margin + offset), s16(top + baseline), text, s16(n));
    }
    if (e->grid_lines) {
      // The line lies at the column's right edge, outside the clip used for its texts, so the
      // earlier clip must be back first.
      _SET_CLIP(win, &clip_before);
      line(win, x + width, all.top, x + width, all.bottom);
    }
    x += width;
  }
  _SET_CLIP(win, &clip_before);
  if (e->grid_lines)
    for (std::int32_t r = row1; r <= row2; ++r) {
      // Each line lies at the bottom of its row: with the block's top at 0 and a height of 18, the
      // first is at 18.
      const std::int32_t y = first.top + height * (r - row1 + 1);
      line(win, all.left, y, all.right, y);
    }
  if (!is_current_only(col1, row1, col2, row2)) {
    // To the right of the last column there are no cells, so the rest of the pane is filled here,
    // without an outline.
    if (col2 == kLastGridColumn) {
      TK_RCT pane;
      _GET_CLIENT_RECT(win, &pane);
      TK_DRAW_CTOOLS t = tools;
      t.pen.pat = TK_PAT_HOLLOW;
      _WIN_SET_DRAW_CTOOLS(win, &t);
      const TK_RCT strip{all.top, all.right, all.bottom, pane.right};
      _WIN_DRAW_RECT(win, &strip);
    }
    // The selection is held as first column, first row, last column, last row. It is cut to the
    // drawn block: columns 2..6 against a block of 4..9 leave 4..6.
    const std::int32_t s1 = std::max(g.selection[0], col1), s2 = std::min(g.selection[2], col2);
    const std::int32_t t1 = std::max(g.selection[1], row1), t2 = std::min(g.selection[3], row2);
    if (s1 <= s2 && t1 <= t2) {
      TK_DRAW_CTOOLS inv = tools;
      inv.pen.pat = TK_PAT_HOLLOW;
      inv.brush = {TK_PAT_SOLID, TK_COLOR_BLACK};
      // XOR depends on the pixels below, so the block must have been refilled in the same pass;
      // inverting it a second time would cancel the first.
      inv.mode = TK_M_XOR;
      _WIN_SET_DRAW_CTOOLS(win, &inv);
      TK_RCT a{}, b{};
      grid_cell_rect(s1, t1, a);
      grid_cell_rect(s2, t2, b);
      const TK_RCT selected{a.top, a.left, s16(b.bottom + 1), s16(b.right + 1)};
      _WIN_DRAW_RECT(win, &selected);
      if (current_drawn) {
        const TK_RCT frame{current.top, current.left, s16(current.bottom + 1), s16(current.right + 1)};
        // The second XOR with the same tools undoes the first over the current cell, which so
        // keeps its normal look and its frame inside the selection.
        if (cc >= s1 && cc <= s2 && cr >= t1 && cr <= t2) _WIN_DRAW_RECT(win, &frame);
      }
    }
  }
  _WIN_SET_DRAW_CTOOLS(win, &saved);
}

void grid_setup_edit_bar() {
  EditorInstance* e = instance();
  if (!e || !e->edit_line.window) return;
  const TK_WINDOW win = e->edit_line.window;
  edit_bar.set_up = true;
  _GET_NORMAL_CTOOLS(&edit_bar.tools);
  edit_bar.tools.pen = {1, TK_PAT_SOLID, hub_system_color(5)};
  edit_bar.tools.brush = {TK_PAT_SOLID, hub_system_color(5)};
  edit_bar.tools.mode = TK_M_COPY;
  edit_bar.tools.fore_color = hub_system_color(8);
  edit_bar.tools.back_color = hub_system_color(5);
  edit_bar.tools.opaque_text = 0;
  const TK_RCT client{0, 0, s16(e->edit_line.rct.bottom - e->edit_line.rct.top),
                      s16(e->edit_line.rct.right - e->edit_line.rct.left)};
  edit_bar.label = client;
  // Room for 15 characters of the header font, the margin and 2 more pixels: with a width of 7 and
  // a margin of 4 the label ends at 111 and the edit box starts at 112.
  edit_bar.label.right = s16(15 * header_font().char_width + header_margin() + 2);
  edit_bar.edit = client;
  edit_bar.edit.left = s16(edit_bar.label.right + 1);
  _WIN_SET_FONT(win, &data_font().font);
}

void grid_draw_label() {
  EditorInstance* e = instance();
  if (!e || !e->edit_line.window) return;
  const TK_WINDOW win = e->edit_line.window;
  TK_DRAW_CTOOLS saved;
  _WIN_GET_DRAW_CTOOLS(win, &saved);
  TK_RCT clip_before;
  _GET_CLIP(win, &clip_before);
  // Holds a long row number within the label, away from the edit box beside it.
  _SET_CLIP(win, &edit_bar.label);
  _WIN_SET_DRAW_CTOOLS(win, &edit_bar.tools);
  _WIN_DRAW_RECT(win, &edit_bar.label);
  std::string name;
  // A current cell beyond the variables or cases leaves the label blank, and its name is not asked
  // for.
  if (e->current_column <= e->variable_count && e->current_row <= e->case_count &&
      cell_source().name(e->current_column, name)) {
    char text[48];
    // The name is cut or padded to eight characters: row 12 with "temperature" gives
    // "12:temperat", and "age" is followed by five spaces.
    const int n = std::snprintf(text, sizeof text, "%li:%-8.8s", static_cast<long>(e->current_row), name.c_str());
    _WIN_SET_FONT(win, &header_font().font);
    // Colour 2 in edit mode is also the one grid_draw_current_frame gives to the cell's frame, so
    // label and frame change together.
    _WIN_SET_FORE_COLOR(win, hub_system_color(e->grid && e->grid->edit_mode ? 2 : 8));
    _WIN_DRAW_TEXT(win, s16(header_margin()),
                   s16(edit_bar.label.bottom - header_font().descent - header_font().vertical_margin), text,
                   s16(std::min<int>(n, sizeof text - 1)));
    _WIN_SET_FONT(win, &data_font().font);
  }
  TK_CPEN pen{1, TK_PAT_SOLID, hub_system_color(8)};
  _WIN_SET_CPEN(win, &pen);
  // The divider is drawn even when the label is blank. It lies 2 pixels inside the label box,
  // since the label's clip is still in force.
  line(win, edit_bar.label.right - 2, edit_bar.label.top, edit_bar.label.right - 2, edit_bar.label.bottom);
  _WIN_SET_DRAW_CTOOLS(win, &saved);
  _SET_CLIP(win, &clip_before);
}

// Label and edit box are tested separately, so a change in one does not repaint the other. Outside
// the pane's own update the call only asks for one.
void grid_update_edit_bar() {
  EditorInstance* e = instance();
  if (!e || !e->edit_line.window) return;
  if (!edit_bar.set_up) grid_setup_edit_bar();
  const TK_WINDOW win = e->edit_line.window;
  if (updating != win) {
    tk_invalidate_rect(win, nullptr);
    return;
  }
  if (_NEEDS_UPDATE(win, &edit_bar.label)) grid_draw_label();
  if (_NEEDS_UPDATE(win, &edit_bar.edit)) {
    // The cell editor draws its line over the window colour.
    TK_DRAW_CTOOLS saved, t = edit_bar.tools;
    _WIN_GET_DRAW_CTOOLS(win, &saved);
    t.pen.pat = TK_PAT_HOLLOW;
    _WIN_SET_DRAW_CTOOLS(win, &t);
    _WIN_DRAW_RECT(win, &edit_bar.edit);
    _WIN_SET_DRAW_CTOOLS(win, &saved);
    uice_paint(win);
  }
}

// Usable before the first paint, as it runs the setup itself. Without an edit line window the
// setup does nothing and the rectangle is all zeros.
TK_RCT grid_edit_rect() {
  if (!edit_bar.set_up) grid_setup_edit_bar();
  return edit_bar.edit;
}

// Gives the name as the header shows it, by the same fitting as the drawing. It is empty when
// there is no header window or when the width or name can't be had.
std::string grid_header_shown(std::int32_t column) {
  EditorInstance* e = instance();
  std::string name;
  std::int32_t characters = 0, pixels = 0;
  if (!e || !e->column_header.window || !grid_column_pixels(column, characters, pixels) ||
      !cell_source().name(column, name))
    return std::string();
  // The fit is measured in the window's font, so it must be the one used for drawing; it stays set
  // afterwards.
  _WIN_SET_FONT(e->column_header.window, &header_font().font);
  return name.substr(0, static_cast<std::size_t>(header_fit(e->column_header.window, name, pixels)));
}

// The counterpart for a cell: the text is cut by grid_fit_count just as in grid_draw_cells. A
// failed read and an empty cell both give an empty string, so a caller can't tell them apart.
std::string grid_cell_shown(std::int32_t column, std::int32_t row) {
  EditorInstance* e = instance();
  const char* text = nullptr;
  std::int32_t characters = 0, pixels = 0;
  if (!e || !e->cells.window || !grid_column_pixels(column, characters, pixels) ||
      !cell_source().cell_text(column, row, text) || !text)
    return std::string();
  _WIN_SET_FONT(e->cells.window, &data_font().font);
  const auto length = static_cast<std::int32_t>(std::strlen(text));
  return std::string(text, static_cast<std::size_t>(grid_fit_count(e->cells.window, text, length, characters, pixels)));
}

}  // namespace zevo::grid
