// Printing the grid; see print_grid.h. The page geometry comes from the
// printer font's metrics in device units: margins of half an inch left and
// right and a quarter inch top and bottom, a row height and a gap between
// text and column edge, and a case-number column as wide as the last case
// number's text.
#include "dataeditor/window/print_grid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dataeditor/editor_instance.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/window/grid_fonts.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid {
namespace {

// Prints a block of variables and cases as a paged table. The entry points at the end choose the
// block and hand it to print_range, which opens the printer with print_begin, lets print_pages
// draw through a table of callbacks onto the data matrix, and closes with print_end. A successful
// print_begin must be paired with print_end; a failed one has released what it opened. Page calls
// report 1 for success, and other values end the printing.
constexpr std::int32_t kDefaultTitle = 243, kPrinterFailed = 8560, kNoMemory = 3337, kDiskFull = 6606;

std::string resource(std::int32_t id) {
  char text[256] = {};
  return _GET_RES_STR(id, text, sizeof text) ? std::string(text) : std::string();
}

// Measured in the font now selected into DC, so the printer font must be selected before widths
// are taken.
std::int32_t text_width(PRESS_DC dc, const std::string& text) {
  std::int32_t w = 0, h = 0;
  press_text_extent(dc, text.data(), static_cast<std::int32_t>(text.size()), &w, &h);
  return w;
}

// TEXT cut from the end until it is at most WIDTH wide.
std::string fitted(PRESS_DC dc, std::string text, std::int32_t width) {
  while (!text.empty() && text_width(dc, text) > width) text.pop_back();
  return text;
}

void line(PRESS_DC dc, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  press_move_to(dc, x1, y1);
  press_line_to(dc, x2, y2);
}

struct Geometry {
  std::int32_t left = 0, right = 0, top = 0, bottom = 0;
  // Row height, the space between text and column edge, the width of one character, and the width
  // of the case-number column, in device units.
  std::int32_t row = 0, gap = 0, char_width = 0, case_column = 0;
  const char* case_format = "  %ld  ";
};

Geometry geometry(PRESS_DC dc, std::int32_t last_case) {
  Geometry g;
  const std::int32_t across = press_device_caps(dc, PRESS_LOGPIXELSX);
  const std::int32_t down = press_device_caps(dc, PRESS_LOGPIXELSY);
  // At 300 units per inch the side margins are 150 units and the top and bottom ones 75.
  g.left = across / 2;
  g.right = press_device_caps(dc, PRESS_HORZRES) - g.left;
  g.top = down / 4;
  g.bottom = press_device_caps(dc, PRESS_VERTRES) - g.top;
  PRESS_TEXTMETRIC tm{};
  press_text_metrics(dc, &tm);
  // Equal average and maximum widths mark a fixed-pitch font: one character serves as the gap.
  // Other fonts are measured by sample text instead.
  if (tm.ave_char_width == tm.max_char_width) {
    g.row = tm.height + tm.external_leading;
    g.char_width = tm.max_char_width;
    g.gap = g.char_width;
    g.case_format = " %ld ";
  } else {
    g.gap = text_width(dc, "  ");
    g.char_width = text_width(dc, "A");
    // The gap is a horizontal measure, so it is scaled to vertical units: a gap of 20 at 600
    // across and 300 down adds 2 * 20 * 300 / 600 = 20 to the row.
    g.row = tm.height + (across > 0 ? 2 * g.gap * down / across : 0);
  }
  g.row = std::max(g.row, 1);
  char number[40];
  std::snprintf(number, sizeof number, g.case_format, static_cast<long>(last_case));
  // The last case has the most digits of the range, so its text sets the column's width.
  g.case_column = text_width(dc, number);
  return g;
}

void centred(PRESS_DC dc, const std::string& text, std::int32_t from, std::int32_t to, std::int32_t y) {
  press_text_out(dc, from + (to - from - text_width(dc, text)) / 2, y, text.data(),
                 static_cast<std::int32_t>(text.size()));
}

void show_page_error(std::int32_t code) {
  const std::string text = code == PRESS_OUT_OF_MEMORY ? resource(kNoMemory)
                         : code == PRESS_OUT_OF_DISK   ? resource(kDiskFull)
                                                       : std::string();
  tk_system_modal_box("", text.c_str(), 1);
}

// The table of the editor's data matrix, with the grid's switches.
PrintTable matrix_table(const std::string& title) {
  PrintTable t;
  t.title = title;
  const EditorInstance* e = instance();
  t.grid_lines = e && e->grid_lines;
  // The callbacks keep this pointer and read the matrix while pages are drawn, so it must outlive
  // the table.
  matrix::DataMatrix* d = matrix::the_matrix();
  t.column_width = [d](std::int32_t v) {
    // Stands when the matrix reports no width.
    std::int32_t w = 8;
    matrix::reported::column_width(d, v, &w);
    return w;
  };
  t.name = [d](std::int32_t v) {
    const char* text = "";
    matrix::reported::name(d, v, &text);
    // Copied into a string, so the page code does not depend on how long the matrix keeps its
    // text.
    return std::string(text ? text : "");
  };
  t.cell_text = [d](std::int32_t v, std::int32_t k) {
    const char* text = "";
    matrix::reported::cell_text(d, v, k, 0, 1, &text);
    return std::string(text ? text : "");
  };
  t.alignment = [d](std::int32_t v) {
    std::int32_t a = 0;
    matrix::reported::alignment(d, v, &a);
    return a;
  };
  return t;
}

std::string file_title() {
  const EditorInstance* e = instance();
  return e && e->file_name[0] ? std::string(e->file_name) : resource(kDefaultTitle);
}

// Prints variables A..B and cases F..L of the working file; ASK shows the
// print dialog first.
void print_range(bool ask, std::int32_t a, std::int32_t f, std::int32_t b, std::int32_t l) {
  // The bounds come as first variable, first case, last variable, last case, the same order
  // print_pages takes.
  const EditorInstance* e = instance();
  if (!e) return;
  const std::string title = file_title();
  const std::string failed = resource(kPrinterFailed);
  // Cancelling returns before a device is opened, so there is nothing to release.
  if (ask && press_print_dialog(title.c_str()) == 0) return;
  PRESS_DC dc = 0;
  PRESS_FONT font = 0;
  if (!print_begin(e->cell_font, title, dc, font)) {
    _XVT_NOTE(failed.c_str());
    return;
  }
  print_pages(ask ? press_copies() : 1, a, f, b, l, dc, font, matrix_table(title));
  print_end(dc, font);
}

}  // namespace

bool print_begin(const TK_FONT_DESC& cell_font, const std::string& title, PRESS_DC& dc, PRESS_FONT& font) {
  dc = press_printer_dc();
  font = 0;
  if (dc == 0) return false;
  press_set_bk_mode(dc, 1);
  PRESS_LOGFONT lf = logfont_of(cell_font, press_device_caps(dc, PRESS_LOGPIXELSY));
  // Replaces the rounded height by a truncated one: 10 points at 300 give 41.67, so -41 here where
  // logfont_of gives -42.
  lf.height = -(press_device_caps(dc, PRESS_LOGPIXELSY) * cell_font.size) / 72;
  font = press_create_font(dc, &lf);
  if (font != 0) press_select_font(dc, font);
  std::int16_t word = 0;
  if (font == 0 || !press_begin_job(dc, &word, title.c_str()) ||
      press_start_doc(dc, title.c_str()) != 1) {
    press_end_job(dc);
    press_delete_dc(dc);
    press_delete_font(font);
    // Both handles are cleared, so a caller that gets false has nothing to close.
    dc = 0;
    font = 0;
    return false;
  }
  return true;
}

std::int32_t print_pages(std::int16_t copies, std::int32_t a, std::int32_t f, std::int32_t b, std::int32_t l,
                         PRESS_DC dc, PRESS_FONT font, const PrintTable& table) {
  // An empty range, such as a file without cases, prints no page and counts as success. The
  // document was already started, so it is still ended here.
  if (a < 1 || b < a || f < 1 || l < f) {
    press_end_doc(dc);
    return 1;
  }
  press_select_font(dc, font);
  const Geometry g = geometry(dc, l);
  std::int32_t status = 1;
  std::vector<std::int32_t> edges;
  // Each copy runs through the whole block with page numbers starting again; a count below 1
  // prints one copy, and a failed page stops the copies left.
  for (std::int16_t copy = 0; copy < std::max<std::int16_t>(copies, 1) && status == 1; ++copy) {
    std::int32_t page_row = 1, page_column = 1;
    std::int32_t first_case = f, first_variable = a;
    while (status == 1 && first_case <= l) {
      // Font and background mode are set again for each page, so a page does not depend on what
      // the page change left in the device context.
      press_select_font(dc, font);
      press_set_bk_mode(dc, 1);
      centred(dc, table.title, g.left, g.right, g.top);
      // The column heads in the third row.
      const std::int32_t heads = g.top + 2 * g.row;
      edges.clear();
      std::int32_t x = g.left + g.case_column;
      std::int32_t v = first_variable;
      for (; v <= b && v - first_variable < kPrintMaxColumns; ++v) {
        // A column of 8 characters, each 20 wide, with gaps of 10 takes 180 units; a reported
        // width below 1 counts as 1.
        std::int32_t width = std::max(table.column_width(v), 1) * g.char_width + 2 * g.gap;
        // A column wider than the page is printed alone, cut at the margin,
        // so that every page moves on by one variable at least.
        if (x + width >= g.right) {
          if (v != first_variable) break;
          // This brings x to the right margin, so the next variable always breaks off the loop.
          width = g.right - x;
        }
        edges.push_back(x);
        centred(dc, fitted(dc, table.name(v), width - 2 * g.gap), x, x + width, heads);
        x += width;
      }
      // The loop stops one past the last variable placed; end is that variable's right edge, which
      // has no entry in edges.
      const std::int32_t last_variable = v - 1, end = x;
      // The cases from the fourth row while a row's bottom stays a row above
      // the bottom margin.
      std::int32_t y = heads + g.row, k = first_case;
      // The row above the bottom margin stays free for the page number. With heads at 175, rows of
      // 50 and a bottom of 3225, cases start at 225 and the last at 3125, 59 in all.
      for (; k <= l && y + g.row <= g.bottom - g.row; ++k, y += g.row) {
        char number[40];
        std::snprintf(number, sizeof number, g.case_format, static_cast<long>(k));
        // Subtracting the number's own width lines up the right ends of short and long numbers.
        press_text_out(dc, g.left + g.case_column - text_width(dc, number), y, number, -1);
        for (std::int32_t c = first_variable; c <= last_variable; ++c) {
          const std::int32_t from = edges[c - first_variable] + g.gap;
          const std::int32_t to = (c < last_variable ? edges[c - first_variable + 1] : end) - g.gap;
          const std::string text = fitted(dc, table.cell_text(c, k), to - from);
          const std::int32_t w = text_width(dc, text);
          const std::int32_t align = table.alignment(c);
          // 1 puts the text right, 2 in the centre, anything else left: between 100 and 200 a text
          // 40 wide starts at 160, 130 or 100.
          const std::int32_t at = align == 1 ? to - w : align == 2 ? from + (to - from - w) / 2 : from;
          press_text_out(dc, at, y + 1, text.data(), static_cast<std::int32_t>(text.size()));
        }
        if (table.grid_lines) line(dc, g.left, y + g.row, end, y + g.row);
      }
      if (table.grid_lines) {
        line(dc, g.left, heads + g.row, end, heads + g.row);
        // By now y is the bottom of the last case drawn, so the column lines end on its row line.
        for (std::int32_t edge : edges) line(dc, edge, heads, edge, y);
      }
      char page[40];
      // Page row, then page column: 2-1 is the first page across of the second group of cases.
      std::snprintf(page, sizeof page, "%i-%i", static_cast<int>(page_row), static_cast<int>(page_column));
      centred(dc, page, g.left, g.right, g.bottom - g.row);
      status = press_new_frame(dc);
      if (status != 1) {
        show_page_error(status);
        break;
      }
      // Pages run across before they run down: first_case stays until the last variable is
      // printed, giving 1-1, 1-2, then 2-1.
      if (last_variable < b) {
        first_variable = last_variable + 1;
        ++page_column;
      } else {
        first_case = k;
        first_variable = a;
        page_column = 1;
        ++page_row;
      }
    }
  }
  // The file's end is written last and may fail too.
  const std::int32_t ended = press_end_doc(dc);
  // A failed page has already shown its message, so the end's error is shown only if the pages
  // went well.
  if (status == 1 && ended != 1) show_page_error(ended);
  return status != 1 ? status : ended;
}

void print_end(PRESS_DC dc, PRESS_FONT font) {
  _XVT_BEEP();
  press_end_job(dc);
  // The device context goes before the font, which is still selected into it.
  press_delete_dc(dc);
  press_delete_font(font);
}

// The selection holds two opposite corners in either order: (3, 10) and (1, 4) print variables 1
// to 3 and cases 4 to 10. A single cell, or no grid, means the whole file. A selection wholly past
// the data ends up with its last bound below its first, which print_pages treats as empty.
void print_grid() {
  const EditorInstance* e = instance();
  if (!e) return;
  const GridView* g = e->grid;
  const std::int32_t* s = g ? g->selection : nullptr;
  // The selection may reach into the column and row after the data.
  if (s && (s[0] != s[2] || s[1] != s[3]))
    print_range(true, std::min(s[0], s[2]), std::min(s[1], s[3]), std::min(std::max(s[0], s[2]), e->variable_count),
                std::min(std::max(s[1], s[3]), e->case_count));
  else
    print_range(true, 1, 1, e->variable_count, e->case_count);
}

void print_all() {
  const EditorInstance* e = instance();
  // Runs without the print dialog and so prints one copy.
  if (e) print_range(false, 1, 1, e->variable_count, e->case_count);
}

}  // namespace zevo::grid
