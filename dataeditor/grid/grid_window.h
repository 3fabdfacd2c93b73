// The grid window (zevo::grid): the layout of the editor's four panes, the
// geometry of columns, rows and cells, their drawing from the data matrix's
// texts, relative and absolute scrolling, and the scaling of 32-bit column
// and row numbers into the scroll bars' 16-bit range. The grid reads what it
// draws through a CellSource and never changes data.
#pragma once

#include <cstdint>
#include <string>

#include "dataeditor/editor_instance.h"
#include "platform/toolkit/toolkit.h"

namespace zevo::grid {

inline constexpr std::int32_t kLastGridColumn = 99999;
inline constexpr std::int32_t kLastGridRow = 0x7FFFFFFF;

// A font with the metrics the grid lays out by: the character width is a
// tenth of "AAAAAAAAAA", both margins max(leading, 6), the line height
// ascent + descent + 2 margins.
struct FontInfo {
  TK_FONT_DESC font{};
  std::int32_t char_width = 0, leading = 0, ascent = 0, descent = 0;
  std::int32_t vertical_margin = 0, horizontal_margin = 0, line_height = 0;
};
// Sets WIN's font to FONT and measures it there.
FontInfo measure_font(TK_WINDOW win, const TK_FONT_DESC& font);
// The two fonts the grid draws with (the cell font and the header font).
FontInfo& data_font();
FontInfo& header_font();

// What the grid reads of the working file: the data matrix, through its
// reporting wrappers. A false answer ends the drawing call that asked.
class CellSource {
 public:
  virtual ~CellSource() = default;
  // The column's name ("var" beyond the last variable).
  virtual bool name(std::int32_t column, std::string& name) = 0;
  // Column width in characters and alignment (0 left, 1 right, 2 centre).
  virtual bool column_width(std::int32_t column, std::int32_t& characters) = 0;
  virtual bool alignment(std::int32_t column, std::int32_t& alignment) = 0;
  // The display text of a cell; it stays valid until the next call.
  virtual bool cell_text(std::int32_t column, std::int32_t row, const char*& text) = 0;
  // The block now visible, so that the source keeps those cells at hand.
  virtual void set_view(std::int32_t first_column, std::int32_t last_column, std::int32_t first_row,
                        std::int32_t last_row) = 0;
  // True when the case selection leaves case ROW out.
  virtual bool filtered_out(std::int32_t row) = 0;
};
// The source the grid reads; tests put their own in place (null: the
// editor's data matrix again).
CellSource& cell_source();
void set_cell_source(CellSource* source);

// Geometry and layout.
void grid_view_init(GridView& view);
void grid_layout();
std::int16_t grid_row_header_width();
std::int32_t grid_row_height();
void grid_visible_range();
int grid_column_pixels(std::int32_t column, std::int32_t& characters, std::int32_t& pixels);
int grid_cell_rect(std::int32_t column, std::int32_t row, TK_RCT& rct);
int grid_header_rect(std::int32_t column, TK_RCT& rct);
std::int32_t grid_left_for_right(std::int32_t column);
std::int32_t grid_top_for_bottom(std::int32_t row);

// Scrolling: MODE bit 1 relative (A, B are the columns and rows to move),
// bit 2 absolute (A, B the new left column and top row; negative: the
// column or row to bring to the right or bottom edge).
inline constexpr int kScrollRelative = 1, kScrollAbsolute = 2;
void grid_scroll(int mode, std::int32_t a, std::int32_t b, bool follow);
// The main window's scroll-bar events and the mouse wheel over a pane.
void grid_scroll_event(const TK_EVENT& ev);
bool grid_wheel(TK_WINDOW pane, const TK_EVENT& ev);

// Drawing.
void grid_update_pane(TK_WINDOW pane);
void grid_draw_column_headers(std::int32_t first, std::int32_t last);
void grid_draw_row_headers(std::int32_t first, std::int32_t last);
void grid_draw_cells(std::int32_t col1, std::int32_t row1, std::int32_t col2, std::int32_t row2);
void grid_draw_current_frame(const TK_RCT& rct);
void grid_cell_tools(TK_DRAW_CTOOLS& saved, TK_DRAW_CTOOLS& tools);
void grid_setup_edit_bar();
void grid_draw_label();
void grid_update_edit_bar();
// The edit bar's rectangle where the cell editor draws its line.
TK_RCT grid_edit_rect();
// The bytes of TEXT the cells draw in a column of PIXELS pixels and
// CHARACTERS characters, measured in WIN's font; FITTED_WIDTH (when given)
// gets the width of that many bytes.
std::int32_t grid_fit_count(TK_WINDOW win, const char* text, std::int32_t length, std::int32_t characters,
                            std::int32_t pixels, std::int32_t* fitted_width = nullptr);
// What the grid draws for a column header and a cell (empty when nothing).
std::string grid_header_shown(std::int32_t column);
std::string grid_cell_shown(std::int32_t column, std::int32_t row);

// Scroll scaling of a main-window scroll bar (BAR 0 horizontal, 1 vertical).
void scroll_set_range(TK_WINDOW win, ScrollScale& scale, std::int16_t bar, std::int32_t minimum,
                      std::int32_t maximum);
void scroll_set_position(TK_WINDOW win, const ScrollScale& scale, std::int16_t bar, std::int32_t position);
std::int32_t scroll_thumb_value(const ScrollScale& scale, std::int16_t bar, std::int32_t thumb);

}  // namespace zevo::grid
