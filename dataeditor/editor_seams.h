// Calls of the editor's shell into components that later work builds. Each
// is the least the shell needs to build and be tested, marked SEAM with the
// work that replaces it. None reports success to the user.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dataeditor/editor_instance.h"
#include "dataeditor/manager/data_manager.h"

namespace zevo::grid::seam {

// SEAM (editor-grid-view): the data matrix's event handling; 0 = handled.
int matrix_event(IntraEvent& event);
// SEAM (editor-grid-view): the data matrix's idle work; 0 = nothing left.
int matrix_idle();
// SEAM (editor-grid-view): the visible columns and rows from the pane sizes.
void recompute_visible();
// SEAM (editor-grid-view): draws PANE (column names, case numbers, cells).
void draw_pane(TK_WINDOW pane);
// SEAM (editor-grid-view): the header pane's rectangle of column C (false
// when C is not visible) and the cell pane's rectangle of a cell.
bool header_rect(std::int32_t column, TK_RCT& rct);
bool cell_rect(std::int32_t column, std::int32_t row, TK_RCT& rct);
// SEAM (editor-grid-view): redraws the row headers of rows FIRST to LAST.
void redraw_row_headers(std::int32_t first, std::int32_t last);
// SEAM (editor-grid-view): the data matrix's read or write lock; KIND 0
// releases. True when granted.
bool matrix_lock(int kind);
// SEAM (editor-grid-view): the data matrix stores a typed value into a cell
// (false: the store failed) and sets a variable's column width or alignment.
// Until it exists each call is only written to the trace below.
bool store_cell_text(std::int32_t column, std::int32_t row, const char* text);
void set_column_width(std::int32_t variable, std::int32_t width);
void set_alignment(std::int32_t variable, std::int32_t alignment);
// The calls of the stand-ins above, one a line (tests read them).
std::vector<std::string>& trace();
// SEAM (editor-grid-view): the lowest and highest values of INTRAPRINI.
double lowest_value();
double highest_value();
// SEAM (editor-grid-view): text to value by type class.
bool text_to_value(const TypeBlock& type, const char* text, double* value);
// SEAM (editor-grid-view): value to display text (EDIT false) or edit text.
void value_to_text(const TypeBlock& type, double value, char* text, std::int32_t size, bool edit);

// SEAM (editor-cell-entry-and-save): moves to the current cell again and
// shows it; the cell editor's redraw.
void grid_set_current();
void grid_show_current(int scroll);

// SEAM (editor-grid-view): until the data matrix holds the data manager's
// view, the editor keeps it here: opened on INTRADEACT (a compressed file
// once INTRAPRINI gave the system-missing value) and INTRANEWDATA, closed
// on INTRAEXITNOW and when the editor goes. Null while there is none.
manager::DataView* data_view();
void close_data_view();

}  // namespace zevo::grid::seam
