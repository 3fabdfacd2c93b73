// The data editor's one instance: the record every part of the editor
// reaches, the engine's events as the front end hands them over, the work
// that waits for a batch, and the operations the parts share. The window's
// handlers (main_window.cc) and the engine events (engine_events.cc) keep it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/toolkit/toolkit.h"

namespace zevo::grid {

inline constexpr std::int32_t kEmptyFirst = 2147483647;
inline constexpr std::int16_t kIntraCommandTag = 7000;

// The engine event the front end hands to _UIEVMAIN (E_COMMAND, tag 7000).
struct IntraEvent {
  std::uint8_t front_end[4] = {};
  std::int16_t number = 0;
  std::uint8_t front_end2[2] = {};
  std::uint8_t* data = nullptr;
  std::int32_t data_size = 0;  // bytes behind DATA (the front end knows them)
};

// The event vocabulary, by number.
const char* intra_event_name(int number);
inline constexpr int INTRADICNEW = 10, INTRADICVOID = 11, INTRADICADD = 12, INTRADICREP = 13,
                     INTRADICDEL = 14, INTRADICACT = 15, INTRALOCK = 16, INTRAUNLOCK = 17,
                     INTRABUSY = 18, INTRAIDLE = 19, INTRADEAD = 20, INTRAREQDONE = 21,
                     INTRADEWRK = 22, INTRADEACT = 23, INTRADLOCK = 25, INTRAPRINI = 26,
                     INTRAPRCCF = 27, INTRADEOPN = 29, INTRADICENW = 30, INTRAPREF = 35,
                     INTRAFILTER = 37, INTRADDEREQUEST = 41, INTRADESCROL = 43,
                     INTRADDEPRINT = 46, INTRADDEDOCUMENT = 47, INTRAEXITNOW = 48,
                     INTRADESAVE = 59, INTRANEWDATA = 60, INTRACURSORWAIT = 64,
                     INTRAUSEVAR = 67, INTRAINITMENU = 71, INTRADDEPRINTALL = 72;
inline constexpr int LOCK_DICT = 1, UNLK_DICT = 2, LOCK_DATA = 3;

// Work that waits until the engine has run the editor's batch.
struct PendingWork {
  std::int16_t event = 21;
  std::int32_t* range = nullptr;  // two numbers, from the DEUI heap
  std::int16_t kind = 0;          // 0 typed value, 1 attributes, 2-4 clipboard steps
  void* data = nullptr;
};

// The grid's view of its window (dataeditor/grid): which columns and rows
// show, the selection and the entry words. Last column and last row may be
// partly visible; the selection is stored ordered.
struct GridView {
  std::int32_t left_column = 1, top_row = 1;
  std::int32_t last_visible_column = 99999, last_visible_row = 0x7FFFFFFF;
  std::int32_t selection[4] = {1, 1, 1, 1};  // first column, first row, last column, last row
  std::int16_t whole_columns = 0, whole_rows = 0, beyond_data = 1;
  std::int16_t value_list_hidden = 1, entry_pending = 0, edit_mode = 0;
  TK_WINDOW value_list = 0;
  // Kept by the layout: the grid's row height and the row headers' width.
  std::int16_t row_height = 18, row_header_width = 33;
};

// The mapping of a 32-bit column or row number into a 16-bit scroll bar:
// the number at the bar's minimum and the halvings applied to positions.
struct ScrollScale {
  std::int32_t origin = 1;
  std::int16_t shift = 0;
};

struct PaneRect {
  TK_WINDOW window = 0;
  TK_RCT rct{};
};

struct CommandQueue {
  void* first = nullptr;
  void* last = nullptr;
  std::int32_t request = 0;
  std::intptr_t heap = 0;
};

struct EditorInstance {
  std::int16_t data_present = 0;
  char file_name[256] = {};
  std::int16_t locked = 0, data_lock = 0, dictionary_lock = 0, busy = 0;
  std::int16_t dictionary_arriving = 1, data_changed = 0;
  void* data_matrix = nullptr;
  TK_WINDOW main_window = 0;
  TK_RCT client{};
  PaneRect edit_line, column_header, row_header, cells;
  ScrollScale scroll_scale[2];  // horizontal, vertical
  TK_FONT_DESC cell_font{}, header_font{};
  std::int16_t enter_past_last_case = 1, grid_lines = 1, value_labels_shown = 0;
  GridView* grid = nullptr;
  // Dirty columns, rows, cell columns, cell rows: first and last each.
  std::int32_t bounds[8] = {};
  std::int32_t variable_count = 0, visible_variable_count = 0, case_count = 0;
  std::int32_t current_column = 1, current_row = 1;
  std::int16_t focus = 0;
  std::int16_t mode = 3;
  PendingWork** pending = nullptr;
  std::int16_t pending_count = 0, pending_capacity = 0;
  std::int32_t request_id = 0;
  CommandQueue queue;
};

// The instance, null while no editor exists.
EditorInstance* instance();
// Library words of the window (main_window.cc).
struct LibraryWords {
  bool closed = false, destroyed = false, resize_pending = false, repaint_pending = false;
  int focus_entries = 0;
  TK_RCT laid_out{};
};
LibraryWords& library_words();
// Back to no instance and fresh library words (tests and a second window).
void forget_instance();

// DEUI heap.
void* deui_alloc(std::size_t size);
void deui_free(void* block);
void* deui_resize(void* block, std::size_t size);

char decimal_separator();
// Reads the decimal separator as start-up does, from the "intl" profile.
char read_decimal_separator();
// Creates the panes of MAIN (E_CREATE).
void create_windows(TK_WINDOW main);
// The pane layout of a client rectangle with header line height H and
// row-header width W: column header, row header, edit line, cells.
void pane_layout(const TK_RCT& client, int h, int w, TK_RCT out[4]);
void lay_out(bool force);
// After a change of the cell or header font: the panes take them, the
// header metrics are measured again, the window is laid out and repainted.
void apply_fonts();
void repaint(TK_WINDOW win);
void set_title();
bool all_windows();
bool is_pane(TK_WINDOW win);

// Engine events (engine_events.cc).
void handle_engine_event(IntraEvent& event);
void recompute_mode();
void set_menu_state();

// Deferred redraw, pending work, data locks (deferred_redraw.cc).
void mark_columns(std::int32_t first, std::int32_t last);
void mark_rows(std::int32_t first, std::int32_t last);
void mark_cell(std::int32_t column, std::int32_t row);
void empty_bounds();
void deferred_redraw();
void add_pending_work(PendingWork* work);
void request_done(const IntraEvent& event);
int data_lock(std::int16_t kind, std::int16_t skip);
// What the last deferred redraw invalidated in the cell pane (tests).
struct RedrawRecord {
  int redraws = 0, full_repaints = 0;
  std::int32_t first_column = 0, last_column = 0, first_row = 0, last_row = 0;
};
RedrawRecord& last_redraw();

// Dialog helpers and messages (dialog_helpers.cc).
struct TypeBlock {
  std::int16_t type_class = 0;  // 7 string
  std::int16_t width = 8, decimals = 2, format = 5;
};
std::int16_t de_message(std::int16_t code);
void de_error_box(std::int32_t number);
int de_open_dialog(std::int16_t kind, std::int16_t id, TK_EVENT_HANDLER handler, TK_WINDOW w);
int de_limit_text(TK_WINDOW dialog, std::int16_t control, char* buffer, std::int32_t length);
int de_parse_value(std::int16_t keywords, const TypeBlock& type, char* text, std::int32_t size,
                   double* result);
int de_text_to_value(const TypeBlock& type, const char* text, double* result);
void de_value_to_text(const TypeBlock& type, double value, char* text, std::int32_t size);
void de_value_to_edit(const TypeBlock& type, double value, char* text, std::int32_t size);
// The dialog hook the openers call around creating a dialog (does nothing).
void dialog_hook(TK_WINDOW main);

}  // namespace zevo::grid

// The library's exports, by name.
extern "C" {
char _UISYINIT(void);
TK_WINDOW _RETURNDEMAINWINDOW(void);
int32_t _DEVFIND(const char* name);
int32_t _DEIDOBS(int32_t index);
int32_t _DEGETVAL(int32_t case_number, int32_t position, int16_t count, void* buffer);
long _UIEVMAIN(TK_WINDOW win, TK_EVENT* ev, void* third);
long _UIEVCHLD(TK_WINDOW win, TK_EVENT* ev);
void _UIEVACTV(TK_WINDOW win, TK_EVENT* ev);
void _UIEVCTRL(TK_WINDOW win, TK_EVENT* ev);
long _UIEVKBD(TK_WINDOW win, TK_EVENT* ev);
long _UIEVMOUS(TK_WINDOW win, TK_EVENT* ev);
void _UIEVSCRL(TK_WINDOW win, TK_EVENT* ev);
void _FOCUS_DE(int16_t restore);
}
