// Stand-ins for the data matrix's routines the window's work calls; see
// window_seams.h. The cells are the data manager's view kept by the shell.
#include "dataeditor/window/window_seams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dataeditor/clipboard/clipboard.h"
#include "dataeditor/editor_instance.h"
#include "dataeditor/grid/grid_entry.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/window/command_queue.h"
#include "dataeditor/matrix/data_matrix.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid::window_seam {

// Adapts the data matrix, the clipboard and the grid to what the window's commands need, turning
// fixed buffers and status codes into strings and bools. The functions work on the one current
// matrix and editor instance, which they look up on every call instead of keeping. Inserting or
// deleting cases also refreshes the case count held in the instance, and the region clears build
// on those deletes and on the command queue before they collapse the selection to the current
// cell.
std::string format_text(std::int16_t format, std::int16_t width, std::int16_t decimals) {
  char text[32] = {};
  matrix::dmm_format_text(format, width, decimals, text);
  return text;
}

std::string quote(const char* text, std::size_t length) {
  if (!text) text = "";
  length = std::min<std::size_t>(length, std::strlen(text));
  // The data matrix quotes at most a 16-bit length at a time.
  std::string out;
  // The test for at == 0 lets an empty text through once, so it still comes out as a pair of
  // quotes. A text of 70000 bytes goes in pieces of 30000, 30000 and 10000, each within a signed
  // 16-bit length.
  for (std::size_t at = 0; at < length || at == 0; at += 30000) {
    const std::size_t n = std::min<std::size_t>(length - at, 30000);
    // Worst case: every byte is a quote and doubles, plus the two outer quotes and the null.
    std::string piece(2 * n + 3, '\0');
    matrix::dmm_quote(piece.data(), text + at, static_cast<std::int16_t>(n));
    piece.resize(std::strlen(piece.c_str()));
    // The first piece keeps its opening quote, later ones lose both, and the single closing quote
    // is added at the end.
    out += at == 0 ? piece.substr(0, piece.size() - 1) : piece.substr(1, piece.size() - 2);
    if (length == 0) break;
  }
  return out + "\"";
}

std::string command_value(std::int16_t string_width, const void* value) {
  char text[40] = {};
  matrix::dmm_command_value(string_width, value, text);
  return text;
}

bool text_to_value(std::int16_t string_width, std::int16_t format, const char* text, void* value) {
  // Converts into a roomy scratch buffer and hands over the first 8 bytes only on success, so a
  // failed conversion leaves the caller's value as it was.
  std::uint8_t bytes[256] = {};
  if (matrix::dmm_text_value(string_width, format, text, bytes) != 0) return false;
  std::memcpy(value, bytes, 8);
  return true;
}

std::string default_name() {
  char name[9] = {};
  matrix::dmm_default_name(matrix::the_matrix(), name);
  return name;
}

void reset_default_names() {
  if (matrix::DataMatrix* d = matrix::the_matrix()) d->default_name_counter = 0;
}

std::int32_t case_count() { return matrix::dmm_case_count(matrix::the_matrix(), nullptr); }

std::int32_t variable_count() {
  EditorInstance* e = instance();
  return e ? e->variable_count : 0;
}

int insert_case(std::int32_t before) {
  const int status = matrix::reported::insert_case(matrix::the_matrix(), before);
  // Reads the count again whatever the status, so the instance agrees with the matrix even after a
  // failed insert.
  if (EditorInstance* e = instance()) e->case_count = case_count();
  return status;
}

int delete_cases(std::int32_t first, std::int32_t last) {
  // An empty range, such as 6 to 5, counts as success and touches nothing.
  if (first > last) return 0;
  const int status = matrix::dmm_delete_cases(matrix::the_matrix(), first, last);
  if (EditorInstance* e = instance()) e->case_count = case_count();
  return status;
}

bool get_cell(std::int32_t column, std::int32_t row, void* value8) {
  const void* value = nullptr;
  std::int32_t length = 0;
  if (matrix::dmm_cell_value(matrix::the_matrix(), column, row, &value, &length) != 0 || !value) return false;
  // Blanks first, so a 3-byte string comes back padded to 8; a longer one is cut to its first 8
  // bytes.
  std::memset(value8, ' ', 8);
  std::memcpy(value8, value, static_cast<std::size_t>(std::clamp(length, 0, 8)));
  return true;
}

bool case_digits_differ(std::int32_t before, std::int32_t after) {
  // No cases counts as one, so 0 to 9 is no change, while 9 to 10 or 99 to 100 is.
  return std::to_string(std::max(before, 1)).size() != std::to_string(std::max(after, 1)).size();
}

bool put_cell(std::int32_t column, std::int32_t row, const void* value8) {
  matrix::DataMatrix* d = matrix::the_matrix();
  // The load must come first, because d->current is passed below as the description of the value's
  // type.
  if (!d || matrix::dmm_load_variable(d, column, 0) != 0) return false;
  // The value goes back as the variable's own (same type and width).
  return matrix::dmm_set_cell_from(d, column, row, d->current, 2, value8) == 0;
}

}  // namespace zevo::grid::window_seam

namespace zevo::grid::window_seam {
namespace {

void select_current_cell() {
  EditorInstance* e = instance();
  if (!e || !e->grid) return;
  std::int32_t* s = e->grid->selection;
  // Slots 0 and 2 hold the first and last column, 1 and 3 the rows; equal pairs make a selection
  // of one cell.
  s[0] = s[2] = e->current_column;
  s[1] = s[3] = e->current_row;
  grid_set_current();
  grid_visible_range();
}

}  // namespace

int clear_whole_rows(std::int32_t first, std::int32_t last) {
  EditorInstance* e = instance();
  if (!e) return 2;
  // With 10 cases, rows 8 to 20 delete 8 to 10. Rows 15 to 20 delete none and return 0, but the
  // selection still collapses.
  last = std::min(last, e->case_count);
  const int status = first <= last ? delete_cases(first, last) : 0;
  select_current_cell();
  return status;
}

int clear_whole_columns(std::int32_t first, std::int32_t last) {
  EditorInstance* e = instance();
  if (!e) return 2;
  last = std::min(last, e->variable_count);
  const int status = first <= last ? de_delete_variables(e->queue, first, last) : 0;
  select_current_cell();
  return status;
}

void release_saved_block(void* block) { clipboard::release_undo_block(block); }

bool clipboard_has_data() { return clipboard::clipboard_has_data(); }

bool whole_rows_selected() {
  const EditorInstance* e = instance();
  return e && e->grid && e->grid->whole_rows;
}

bool whole_columns_selected() {
  const EditorInstance* e = instance();
  return e && e->grid && e->grid->whole_columns;
}

bool selection_clearable() {
  const EditorInstance* e = instance();
  return e && e->variable_count > 0 && grid_can_clear();
}

bool selection_beyond_data() {
  const EditorInstance* e = instance();
  return e && e->grid && e->grid->beyond_data;
}

void cell_editor_selection(std::int16_t& first, std::int16_t& last) {
  std::int16_t anchor = 0, caret = 0;
  // Equal ends are a bare caret, not a selection, and are reported as -1 and 0.
  if (uice_get_selection(anchor, caret) != 1 || anchor == caret) {
    first = -1;
    last = 0;
    return;
  }
  // The caret may stand before the anchor: anchor 7 and caret 3 give 3 and 7.
  first = std::min(anchor, caret);
  last = std::max(anchor, caret);
}

void cell_editor_set_text(const char* text) { uice_set_text(text ? text : "", false, 0); }

}  // namespace zevo::grid::window_seam
