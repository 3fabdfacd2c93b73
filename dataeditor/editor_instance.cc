// The data editor's instance: start-up, the DEUI heap, the creation and
// layout of the main window's four panes, and the exports through which the
// front end and the time-series dialogs reach the editor's window and data.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "dataeditor/grid/grid_entry.h"
#include "dataeditor/editor_instance.h"
#include "dataeditor/clipboard/clipboard.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/window/grid_fonts.h"
#include "dataeditor/window/menu_handlers.h"
#include "dataeditor/window/pending_dialog.h"
#include "dataeditor/window/search_dialog.h"
#include "dataeditor/window/search_print_commands.h"
#include "dataeditor/window/editor_window.h"
#include "platform/win/profile.h"
#include "platform/zevolink/zevolink.h"
#include "platform/zevomem/zevomem.h"

namespace zevo::grid {
namespace {

EditorInstance* the_instance = nullptr;
LibraryWords words;
// Stays '.' until _UISYINIT stores the profile's choice; forget_instance does not reset it.
char separator = '.';
MEM_HEAP deui_heap = 0;

// Opens the heap on first use and keeps the handle for the rest of the run. forget_instance leaves
// it open, so a later instance allocates from the same heap.
MEM_HEAP deui() {
  if (deui_heap == 0) deui_heap = mem_heap_open("DEUI");
  return deui_heap;
}

}  // namespace

EditorInstance* instance() { return the_instance; }
LibraryWords& library_words() { return words; }

// Callable without an instance: the library words and menu states are still reset. With one, the
// search dialogs close and the data matrix is destroyed while the_instance is still set, and its
// own block goes last because the grid and pending pointers are read from it.
void forget_instance() {
  if (the_instance) {
    close_search_dialogs();
    matrix::dmm_destroy(static_cast<matrix::DataMatrix*>(the_instance->data_matrix));
    the_instance->data_matrix = nullptr;
    deui_free(the_instance->grid);
    deui_free(the_instance->pending);
    // The instance was built by placement new in a DEUI block, so its destructor is run by hand
    // before the block is freed.
    the_instance->~EditorInstance();
    deui_free(the_instance);
  }
  the_instance = nullptr;
  words = {};
  forget_menu_states();
}

void* deui_alloc(std::size_t size) { return mem_heap_alloc(size, deui(), ""); }
void deui_free(void* block) {
  if (block) mem_heap_free(block, deui());
}
void* deui_resize(void* block, std::size_t size) { return mem_heap_realloc(block, size, deui()); }

char decimal_separator() { return separator; }

// Only a text starting with '.' gives '.'; anything else, an empty text included, gives ','. A
// profile entry of ";" therefore reads as a comma.
char read_decimal_separator() {
  const std::string text = win::get_profile_string("intl", "sDecimal", ".", 10);
  return !text.empty() && text[0] == '.' ? '.' : ',';
}

// The edit line takes the top h pixels, the column header the next h, and the row header and cells
// share the rest. With h 18, w 33, bottom 300 and right 400, the column header is 18, 33, 36, 399
// and the cells are 36, 33, 299, 399.
void pane_layout(const TK_RCT& client, int h, int w, TK_RCT out[4]) {
  const auto s = [](int v) { return static_cast<int16_t>(v); };
  const int bottom = client.bottom, right = client.right;
  out[0] = {s(h), s(w), s(2 * h), s(right - 1)};
  out[1] = {s(2 * h), 0, s(bottom - 1), s(w)};
  out[2] = {0, 0, s(h), s(right - 1)};
  out[3] = {s(2 * h), s(w), s(bottom - 1), s(right - 1)};
}

bool all_windows() {
  const EditorInstance* e = the_instance;
  return e && e->main_window && e->edit_line.window && e->column_header.window &&
         e->row_header.window && e->cells.window;
}

bool is_pane(TK_WINDOW win) {
  const EditorInstance* e = the_instance;
  // A pane that could not be created keeps window 0, so without the zero test a null window would
  // count as a pane.
  return e && win != 0 &&
         (win == e->edit_line.window || win == e->column_header.window ||
          win == e->row_header.window || win == e->cells.window);
}

void create_windows(TK_WINDOW main) {
  _XVTVI_ASSERT_FUNC2(main != 0, "Null window passed to uisywind.", "uisy", __LINE__);
  EditorInstance* e = the_instance;
  if (!e || main == 0) return;
  e->main_window = main;
  _GET_CLIENT_RECT(main, &e->client);
  _WIN_MENU_CHECK(main, 11707, e->grid_lines);
  _WIN_MENU_CHECK(main, 11708, e->value_labels_shown);
  _WIN_MENU_CHECK(main, 11709, e->enter_past_last_case);
  for (int16_t tag : {10005, 10006, 10004}) _WIN_MENU_ENABLE(main, tag, 0);
  initial_fonts(e->cell_font, e->header_font);
  arm_pending_transformations();
  // Both fonts are measured before the layout, since the header's line height fixes where every
  // pane starts.
  data_font() = measure_font(main, e->cell_font);
  header_font() = measure_font(main, e->header_font);
  const int h = header_font().line_height;
  const int w = grid_row_header_width();
  TK_RCT places[4];
  pane_layout(e->client, h, w, places);
  // The order must match pane_layout's output and the failure numbers. The font choice below also
  // relies on it: the two headers come first and take the header font, the edit line and cells the
  // cell font.
  PaneRect* panes[4] = {&e->column_header, &e->row_header, &e->edit_line, &e->cells};
  const std::int32_t failure[4] = {5100, 5200, 5300, 5400};
  for (int i = 0; i < 4; ++i) {
    panes[i]->rct = places[i];
    panes[i]->window =
        _CREATE_WINDOW(W_PLAIN, &places[i], "", 0, main, 0, TK_EM_ALL,
                       [](TK_WINDOW win, TK_EVENT* ev) { return _UIEVCHLD(win, ev); }, 0);
    if (panes[i]->window == 0) {
      // One failed pane does not stop the others; its window stays 0, which all_windows reports as
      // false.
      de_error_box(failure[i]);
      continue;
    }
    _WIN_SET_FONT(panes[i]->window, i < 2 ? &e->header_font : &e->cell_font);
  }
  // Recorded so that an unforced lay_out with an unchanged client rectangle does nothing.
  words.laid_out = e->client;
  grid_layout();
  grid_create_dropdown();
  grid_set_current();
  grid_select(1, e->current_column, e->current_row, e->current_column, e->current_row, 0);
}

// Lays the grid out again only when the client rectangle differs from the last one laid out. FORCE
// is for changes that leave the rectangle alone, such as new font metrics.
void lay_out(bool force) {
  EditorInstance* e = the_instance;
  if (!e || !e->main_window) return;
  _GET_CLIENT_RECT(e->main_window, &e->client);
  const TK_RCT& c = e->client;
  const TK_RCT& l = words.laid_out;
  const bool same = c.top == l.top && c.left == l.left && c.bottom == l.bottom && c.right == l.right;
  if (!same || force) {
    words.laid_out = c;
    grid_layout();
  }
}

void apply_fonts() {
  EditorInstance* e = the_instance;
  if (!e || !e->main_window) return;
  const TK_WINDOW measured = e->column_header.window ? e->column_header.window : e->main_window;
  data_font() = measure_font(measured, e->cell_font);
  header_font() = measure_font(measured, e->header_font);
  if (e->cells.window) _WIN_SET_FONT(e->cells.window, &e->cell_font);
  if (e->edit_line.window) _WIN_SET_FONT(e->edit_line.window, &e->cell_font);
  if (e->row_header.window) _WIN_SET_FONT(e->row_header.window, &e->header_font);
  // Forced, because a font change alters row and header sizes while the client rectangle stays the
  // same.
  lay_out(true);
  tk_invalidate_rect(e->main_window, nullptr);
  for (TK_WINDOW pane : {e->edit_line.window, e->column_header.window, e->row_header.window, e->cells.window})
    if (pane) tk_invalidate_rect(pane, nullptr);
}

void set_title() {
  EditorInstance* e = the_instance;
  if (!e || !e->main_window) return;
  char title[51] = {};
  if (e->file_name[0] != '\0') {
    // Copies at most 50 characters into the zeroed 51-byte buffer, so the last byte remains the
    // terminator.
    std::strncpy(title, e->file_name, 50);
  } else if (!_GET_RES_STR(243, title, sizeof title)) {
    title[0] = '\0';
  }
  // The front end's record: the file name from byte 7.
  if (auto* record = reinterpret_cast<char*>(_GET_APP_DATA(e->main_window))) {
    // strncpy pads a short name with zeros and so always writes 255 bytes, up to offset 261; the
    // record must be at least 262 bytes long.
    std::strncpy(record + 7, e->file_name, 255);
    _SET_APP_DATA(e->main_window, reinterpret_cast<intptr_t>(record));
  }
  _SET_TITLE(e->main_window, e->file_name[0] != '\0' ? e->file_name : title);
}

void dialog_hook(TK_WINDOW) {}

}  // namespace zevo::grid

using namespace zevo::grid;

extern "C" {

// Builds the instance and returns the decimal separator. If the instance's block cannot be
// allocated, it returns '.' and the_instance stays as it was.
char _UISYINIT(void) {
  void* block = deui_alloc(sizeof(EditorInstance));
  if (!block) return '.';
  EditorInstance* e = new (block) EditorInstance();
  the_instance = e;
  e->enter_past_last_case = link_get_int_setting(100, 114, 1);
  e->grid_lines = link_get_int_setting(100, 112, 1);
  e->value_labels_shown = link_get_int_setting(100, 113, 0);
  if (void* g = deui_alloc(sizeof(GridView))) {
    e->grid = new (g) GridView();
    grid_view_init(*e->grid);
  }
  e->pending_capacity = 10;
  // The block holds as many pointers as pending_capacity says; the two tens must change together.
  e->pending = static_cast<PendingWork**>(deui_alloc(10 * sizeof(PendingWork*)));
  empty_bounds();
  clipboard::install_menu_handlers();
  separator = read_decimal_separator();
  matrix::reported::conv_init();
  matrix::DataMatrix* d = nullptr;
  // Zero means success. On failure data_matrix stays null and start-up carries on.
  if (matrix::reported::create(nullptr, &d, nullptr, nullptr) == 0) {
    e->data_matrix = d;
    // Needs value_labels_shown, so the settings have to be read before this point.
    matrix::dmm_set_label_mode(d, e->value_labels_shown);
  }
  // Searching, going to a case, fonts, display switches and printing.
  for (std::int16_t tag : {10009, 10100, 10102, 11707, 11708, 11709, 11711})
    set_menu_handler(tag, [](std::int16_t t, bool) { return search_print_command(t); });
  return separator;
}

TK_WINDOW _RETURNDEMAINWINDOW(void) { return the_instance ? the_instance->main_window : 0; }

// Null and empty names give 0 without asking the link.
int32_t _DEVFIND(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  return link_find_variable(1, name);
}

int32_t _DEIDOBS(int32_t index) {
  if (index <= 0) return 0;
  const uint8_t* r = link_variable_record(1, index);
  if (!r) return 0;
  int32_t position = 0;
  // The position lies inside a byte record, so it is copied out rather than read through a cast
  // pointer, which could be misaligned.
  std::memcpy(&position, r + LINK_REC_POSITION, 4);
  return position;
}

// Returns 0 on success and 1 on failure. A missing instance, a null buffer or a count below 1
// fails before the data is touched, and every nonzero result of fdm_get becomes 1.
int32_t _DEGETVAL(int32_t case_number, int32_t position, int16_t count, void* buffer) {
  const EditorInstance* e = the_instance;
  if (!e || !buffer || count <= 0) return 1;
  return manager::fdm_get(matrix::the_view(), case_number, position, count, buffer) != 0 ? 1 : 0;
}

}  // extern "C"
