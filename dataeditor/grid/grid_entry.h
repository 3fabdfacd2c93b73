// The grid's interaction: the current cell and the selection, the commit of
// a typed entry into the data matrix (new cases and variables included), the
// keyboard and the mouse of the four panes, the cell editor of the edit line
// and the value-label list over the current cell. The window's handlers
// (main_window.cc) hand their key and mouse events here.
#pragma once

#include <cstdint>

#include "dataeditor/editor_instance.h"
#include "platform/toolkit/toolkit.h"

namespace zevo::grid {

// ---- current cell, selection, commit (grid_selection.cc) ----
// Makes (COLUMN, ROW) the current cell and loads its edit text into the cell
// editor; 0 when refused (no value-label list control, column above 99999).
int grid_set_current(std::int32_t column, std::int32_t row);
// The current cell again (after the data under it changed).
int grid_set_current();
// MODE 1 a new selection (KIND 0 block, 1 whole columns, 2 whole rows);
// MODE 2 extends to the bounds (KIND nonzero scrolls towards the moved edge).
void grid_select(int mode, std::int32_t col1, std::int32_t row1, std::int32_t col2, std::int32_t row2,
                 int kind);
// SCROLL nonzero brings the current cell into view; then the beyond-data
// flag and the selection's menu items are brought up to date.
void grid_show_current(int scroll);
int grid_key_allowed(std::int16_t key);
int grid_can_clear();
// 1 when nothing was pending or the entry was stored, 0 on failure.
int grid_commit_entry();
// The bounds and current cell the selection last drew (tests).
void grid_selection_reset();

// The number of cases: the greater of the instance's count (which the
// engine may announce as unknown) and the data matrix's.
std::int32_t grid_case_count();

// ---- keyboard (grid_keyboard.cc) ----
// 1 when the key goes on to the cell editor.
int grid_key(TK_WINDOW win, const TK_EVENT& ev);
void grid_move_key(std::int16_t key, bool shift, bool control);

// ---- mouse (grid_mouse.cc) ----
struct HitRecord {
  TK_PNT point{};
  std::int16_t kind = 0;  // 0 nothing, 1 cell, 2 column header, 3 row header, 4 resize zone, 5 edit line
  std::int32_t column = 0, row = 0;
  std::uint8_t shift = 0;
  std::int16_t button = 0;
};
int grid_mouse(TK_WINDOW win, const TK_EVENT& ev);
void grid_hit_test(TK_WINDOW win, const TK_EVENT& ev, HitRecord& hit);
int grid_column_at(TK_PNT point, std::int32_t& column);
int grid_row_at(TK_PNT point, std::int32_t& row);
void grid_resize_column(std::int32_t column, TK_PNT point);
void grid_mouse_reset();

// ---- value-label list (label_dropdown.cc) ----
int grid_create_dropdown();
int grid_open_dropdown(const TK_RCT& cell);
void grid_place_dropdown();
// VALUE (8 bytes) stores it into the current cell at once; null marks the
// list's selected entry as the pending entry.
void grid_dropdown_choice(const void* value);
// Hides a shown list (the current cell moved).
void grid_hide_dropdown();
// The list's key handler while it is shown: 1 when it used the key.
int grid_dropdown_key(std::int16_t key);

// ---- cell editor (cell_editor.cc) ----
// Results: 0 the editor is not active; 1 done; 2 the first change of the
// text; 3 too long; 4 not used; 5 no buffer; 6 no selection; 7 out of range;
// 8 the rectangle is too low for the font.
inline constexpr int kCellTextSize = 257;
int uice_start(TK_WINDOW win, const TK_RCT& rect);
int uice_set_text(const char* text, bool save, std::int16_t maximum);
int uice_stop();
int uice_get_text(char* buffer);
int uice_get_selection(std::int16_t& anchor, std::int16_t& caret);
int uice_get_selected_text(char* buffer);
int uice_text_length();
int uice_select(std::int16_t from, std::int16_t to);
int uice_insert_text(const char* text);
int uice_delete_selection();
// MODE 1 full editing (edit mode), 2 the start of an entry.
int uice_event(const TK_EVENT& ev, int mode);
void uice_redraw();
void uice_update_caret();
void uice_caret_off();
int uice_copy_cut(bool copy, bool cut);
int uice_paste();
// Draws the editor's line during the edit bar's update.
void uice_paint(TK_WINDOW win);
bool uice_overtype();
// Back to the library's first state (tests).
void uice_reset();

}  // namespace zevo::grid
