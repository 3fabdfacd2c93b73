// Printing the grid: the working file as a table of a title, a row of
// variable names and for each case its number and its cells as the grid
// shows them, in the grid's column widths and alignments, with grid lines
// when the grid shows them. A table wider or longer than a page is cut into
// pages numbered "row of pages-column of pages". The printer is the
// printing library's (a PDF file, libzevopress).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/toolkit/toolkit.h"
#include "platform/zevopress/zevopress.h"

namespace zevo::grid {

// A page holds at most this many variables.
inline constexpr std::int32_t kPrintMaxColumns = 300;

// What the pages are printed from (the data matrix, or a test's table).
struct PrintTable {
  std::string title;
  bool grid_lines = true;
  std::function<std::int32_t(std::int32_t variable)> column_width;  // characters
  std::function<std::string(std::int32_t variable)> name;
  std::function<std::string(std::int32_t variable, std::int32_t row)> cell_text;
  std::function<std::int32_t(std::int32_t variable)> alignment;      // 0 left, 1 right, 2 centre
};

// The printer's device context and font from the cell font FONT, and the
// print job begun with TITLE; false (nothing left open) when any fails.
bool print_begin(const TK_FONT_DESC& font, const std::string& title, PRESS_DC& dc, PRESS_FONT& printer_font);
// Prints COPIES copies of variables FIRST_VARIABLE..LAST_VARIABLE and cases
// FIRST_CASE..LAST_CASE; the printer's code of the first failed page (shown
// in a box), else 1.
std::int32_t print_pages(std::int16_t copies, std::int32_t first_variable, std::int32_t first_case,
                         std::int32_t last_variable, std::int32_t last_case, PRESS_DC dc, PRESS_FONT font,
                         const PrintTable& table);
// Beep, end of the job, device context and font deleted.
void print_end(PRESS_DC dc, PRESS_FONT font);

// The Print command (menu item 10009): the selection when it covers more
// than one cell, else the whole file, after the print dialog.
void print_grid();
// The whole file without the dialog (the front end's print requests).
void print_all();

}  // namespace zevo::grid
