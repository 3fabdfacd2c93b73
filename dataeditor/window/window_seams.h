// The window's calls into the data matrix (its command texts, default names,
// counts, case inserts and deletes and cell values), the clipboard and the
// grid's selection and cell editor.
#pragma once

#include <cstdint>
#include <string>

namespace zevo::grid::window_seam {

// The data matrix's format text of a format code, width and
// decimals ("F8.2", "A12").
std::string format_text(std::int16_t format, std::int16_t width, std::int16_t decimals);
// TEXT in double quotes, each double quote doubled.
std::string quote(const char* text, std::size_t length);
// An 8-byte value as command text: a string the
// quoted first min(width, 8) bytes; a number LO, HI or "%.20g".
std::string command_value(std::int16_t string_width, const void* value);
// Text to an 8-byte value for a string width (0
// numeric) and format code; false when it does not convert.
bool text_to_value(std::int16_t string_width, std::int16_t format, const char* text, void* value);
// The data matrix's next default variable name (VAR00001 on).
std::string default_name();
void reset_default_names();
// The data matrix's case and variable counts, its
// insert and delete of cases, and a cell's value bytes.
std::int32_t case_count();
std::int32_t variable_count();
int insert_case(std::int32_t before);
int delete_cases(std::int32_t first, std::int32_t last);
bool get_cell(std::int32_t column, std::int32_t row, void* value8);
// The case numbers of BEFORE and AFTER cases take different digits (the
// row headers change width).
bool case_digits_differ(std::int32_t before, std::int32_t after);
bool put_cell(std::int32_t column, std::int32_t row, const void* value8);

}  // namespace zevo::grid::window_seam

namespace zevo::grid::window_seam {

// The region clear of whole rows (their cases are
// deleted from the data matrix) and of whole columns (their variables,
// through the command queue); the selection becomes the current cell.
int clear_whole_rows(std::int32_t first, std::int32_t last);
int clear_whole_columns(std::int32_t first, std::int32_t last);
// Frees a saved block of the clipboard's making.
void release_saved_block(void* block);
// The clipboard holds the editor's block or text.
bool clipboard_has_data();
// What the grid's selection covers: whole rows or columns, whether it can
// be cleared, whether it reaches past the data.
bool whole_rows_selected();
bool whole_columns_selected();
bool selection_clearable();
bool selection_beyond_data();
// The cell editor's selection (-1 first when none) and putting a text back
// into it.
void cell_editor_selection(std::int16_t& first, std::int16_t& last);
void cell_editor_set_text(const char* text);

}  // namespace zevo::grid::window_seam
