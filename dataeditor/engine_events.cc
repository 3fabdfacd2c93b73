// The engine's events as the editor's window sees them: the data matrix
// reacts first, then the window's counts, locks and title follow, then the
// mode and the menu items that depend on it are recomputed.
#include <algorithm>
#include <cstring>
#include <string>

#include "dataeditor/editor_instance.h"
#include "dataeditor/editor_seams.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/window/command_queue.h"
#include "dataeditor/window/pending_dialog.h"
#include "dataeditor/window/range_text.h"
#include "dataeditor/window/editor_window.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid {
namespace {

// Turns each engine event into changes of the instance's counts, locks and grid position. The
// small readers at the top take numbers from an event's bytes and give 0 when it is too short, so
// a missing tag byte matches no case that asks for 1 or 3. Handlers mostly mark columns and rows,
// and the marks are drawn together by a later deferred_redraw. The lock and busy flags they set
// are ranked into one mode, which in turn decides the menu items. Once the exit event has closed
// the library, nothing more is handled.
std::int32_t word32(const IntraEvent& ev, std::int32_t offset) {
  if (!ev.data || ev.data_size < offset + 4) return 0;
  std::int32_t v = 0;
  std::memcpy(&v, ev.data + offset, 4);
  return v;
}

std::int16_t word16(const IntraEvent& ev, std::int32_t offset) {
  if (!ev.data || ev.data_size < offset + 2) return 0;
  std::int16_t v = 0;
  std::memcpy(&v, ev.data + offset, 2);
  return v;
}

// Writes an answer into the event's own buffer, where the sender finds it after the call. A buffer
// that is too short is left unchanged.
void put16(IntraEvent& ev, std::int32_t offset, std::int16_t v) {
  if (ev.data && ev.data_size >= offset + 2) std::memcpy(ev.data + offset, &v, 2);
}

std::uint8_t byte(const IntraEvent& ev, std::int32_t offset) {
  return ev.data && ev.data_size > offset ? ev.data[offset] : 0;
}

// The dictionary-lock text of the status pane (front-end string 1882).
void show_lock_status(bool locked) {
  static char text[30] = {};
  static bool loaded = false;
  // The string is fetched once and kept. A failed fetch leaves an empty text and is not tried
  // again, because loaded is set either way.
  if (!loaded && !_GET_RES_STR(1882, text, sizeof text)) text[0] = '\0';
  loaded = true;
  link_status_text(238, locked ? text : "");
  link_status_update();
}

// Indexed by event number minus 10, so the order is fixed: entry 0 is event 10 and the last entry
// is event 75. The null entry holds the place of number 24, which has no name.
const char* const kNames[] = {
    "INTRADICNEW",  "INTRADICVOID",     "INTRADICADD",      "INTRADICREP",     "INTRADICDEL",
    "INTRADICACT",  "INTRALOCK",        "INTRAUNLOCK",      "INTRABUSY",       "INTRAIDLE",
    "INTRADEAD",    "INTRAREQDONE",     "INTRADEWRK",       "INTRADEACT",      nullptr,
    "INTRADLOCK",   "INTRAPRINI",       "INTRAPRCCF",       "INTRAGRFIL",      "INTRADEOPN",
    "INTRADICENW",  "INTRASPLIT",       "INTRASAMPLE",      "INTRAWEIGHT",     "INTRATRANS",
    "INTRAPREF",    "INTRADICMOV",      "INTRAFILTER",      "INTRAGETHELP",    "INTRADISPLAYCHART",
    "INTRAFILE",    "INTRADDEREQUEST",  "INTRADDEEXECUTE",  "INTRADESCROL",    "INTRATEMPLATE",
    "INTRADDEOPEN", "INTRADDEPRINT",    "INTRADDEDOCUMENT", "INTRAEXITNOW",    "INTRAOLEITEM",
    "INTRAOLEREQUEST", "INTRAOLEADVISE", "INTRAOLEUNADVISE", "INTRAOLECLOSE",  "INTRAOLESAVE",
    "INTRAPREFCHANGE", "INTRASTSCASE",  "INTRASTSITER",     "INTRASTSNAME",    "INTRADESAVE",
    "INTRANEWDATA", "INTRAEXECPREF",    "INTRAHELPOFF",     "INTRANEWVARSETS", "INTRACURSORWAIT",
    "INTRADATEVAR", "INTRAPREDICTVAR",  "INTRAUSEVAR",      "INTRAPERIOD",     "INTRANEWDIALOG",
    "INTRATSET",    "INTRAINITMENU",    "INTRADDEPRINTALL", "INTRACHILDACTIVATE", "INTRAWININICHANGE",
    "INTRAMDIACTIVATE"};

}  // namespace

const char* intra_event_name(int number) {
  if (number < 10 || number > 75) return nullptr;
  return kNames[number - 10];
}

// The flags are ranked: a lock or data lock gives 0, then busy 1, then the dictionary lock 2, and
// 3 means free. With busy and the dictionary lock both set the mode is 1, and it becomes 2 when
// busy ends. Mode -1 is final.
void recompute_mode() {
  EditorInstance* e = instance();
  if (!e || e->mode == -1) return;
  e->mode = e->locked || e->data_lock ? 0 : e->busy ? 1 : e->dictionary_lock ? 2 : 3;
}

void set_menu_state() {
  EditorInstance* e = instance();
  if (!e || e->mode == -1 || !e->main_window) return;
  const bool variables = e->variable_count > 0;
  // Modes 2 and 3 allow changes. Item 10009 needs only a variable, whatever the mode, and item
  // 10020 needs recorded undo but no variable.
  const bool changeable = e->mode == 2 || e->mode == 3;
  _WIN_MENU_ENABLE(e->main_window, 10005, variables && changeable);
  _WIN_MENU_ENABLE(e->main_window, 10006, variables && changeable);
  _WIN_MENU_ENABLE(e->main_window, 10009, variables);
  _WIN_MENU_ENABLE(e->main_window, 10020, changeable && undo_recorded());
}

void handle_engine_event(IntraEvent& ev) {
  EditorInstance* e = instance();
  if (!e || library_words().closed) return;
  matrix::reported::event(matrix::the_matrix(), ev);
  // The instance is fetched again because the matrix's handling of the event comes in between, and
  // the old pointer is not relied on after it.
  e = instance();
  if (!e) return;
  GridView* g = e->grid;
  switch (ev.number) {
    case INTRADICNEW:
      e->dictionary_arriving = 1;
      break;
    case INTRADICVOID:
      if (byte(ev, 0) == 1) e->visible_variable_count = e->variable_count = 0;
      break;
    case INTRADICADD: {
      if (byte(ev, 0) != 1) break;
      ++e->variable_count;
      // While the dictionary is locked only the full count grows; the unlock event later copies it
      // to the visible count.
      if (!e->dictionary_lock) ++e->visible_variable_count;
      std::int32_t index = 0;
      if (ev.data && ev.data_size >= 5) std::memcpy(&index, ev.data + 1, 4);
      if (index == e->current_column) {
        // While a whole dictionary is arriving the current cell is not reloaded for single
        // variables; INTRADICENW does it once at the end.
        if (!e->dictionary_arriving) seam::grid_set_current();
        grid_visible_range();
      }
      mark_columns(index, index);
      break;
    }
    case INTRADICREP: {
      if (byte(ev, 0) != 1) break;
      std::int32_t index = 0;
      if (ev.data && ev.data_size >= 5) std::memcpy(&index, ev.data + 1, 4);
      // There is no lower bound, so a variable scrolled off to the left is handled too. One beyond
      // the last visible column needs no redraw.
      if (index <= e->variable_count && g && index <= g->last_visible_column) {
        seam::grid_set_current();
        grid_visible_range();
        mark_columns(index, index);
      }
      break;
    }
    case INTRADICDEL: {
      std::int32_t first = 0, last = 0;
      if (ev.data && ev.data_size >= 9) {
        std::memcpy(&first, ev.data + 1, 4);
        std::memcpy(&last, ev.data + 5, 4);
      }
      // Both ends count: 3 to 5 gives 3. A range whose end lies before its start changes nothing.
      const std::int32_t n = last - first + 1;
      if (n <= 0) break;
      e->variable_count -= n;
      e->visible_variable_count -= n;
      // Keeps the same variable at the left edge where it still exists. If it was deleted, the
      // column that moves into the gap takes its place.
      if (g) {
        if (g->left_column >= first && g->left_column <= last)
          g->left_column = first;
        else if (g->left_column > last)
          g->left_column -= n;
      }
      grid_visible_range();
      // Only a selection that reaches the first deleted column or beyond can now point at other
      // variables, so only then is the current cell reloaded.
      if (g && g->selection[2] >= first) {
        seam::grid_set_current();
        seam::grid_show_current(0);
      }
      mark_columns(first, first);
      break;
    }
    case INTRALOCK:
      e->locked = 1;
      break;
    case INTRAUNLOCK:
      e->locked = 0;
      break;
    case INTRABUSY:
      e->busy = 1;
      break;
    case INTRAIDLE:
      // The redraw waits until no matrix work, pending item or request is left. Otherwise the
      // marks stay for a later event, though the two flags below are cleared in any case.
      if (matrix::dmm_pending(matrix::the_matrix()) == 0 && e->pending_count == 0 && e->request_id == 0) deferred_redraw();
      e->data_lock = 0;
      e->busy = 0;
      break;
    case INTRADEAD:
      // A request that is still open is ended before the redraw.
      if (e->queue.request != 0) cq_end(e->queue);
      deferred_redraw();
      break;
    case INTRAREQDONE:
      request_done(ev);
      // The instance is looked up again because running the pending work may have ended it.
      if (instance() && instance()->mode >= 1) lay_out(false);
      break;
    case INTRADEWRK: {
      if (byte(ev, 4) != 3) break;
      // The length the message gives, but never more than its bytes hold.
      std::int32_t length = std::clamp(word32(ev, 0), 0, std::max(ev.data_size - 5, 0));
      // The second limit keeps one byte of file_name free for the terminator. A length of 0 still
      // ends the name and so clears it.
      length = std::min<std::int32_t>(length, sizeof e->file_name - 1);
      if (length > 0) std::memcpy(e->file_name, ev.data + 5, static_cast<std::size_t>(length));
      e->file_name[length] = '\0';
      set_title();
      break;
    }
    case INTRADEACT:
      // kEmptyFirst, the start value of an empty range, serves here as the far end, so the marks
      // cover everything from column 1 and row 1.
      mark_columns(1, kEmptyFirst);
      mark_rows(1, kEmptyFirst);
      e->data_present = 1;
      e->data_lock = 0;
      e->case_count = word32(ev, 12);
      de_undo_set(0, nullptr);
      if (g && g->value_list_hidden) seam::grid_set_current();
      seam::grid_show_current(0);
      break;
    case INTRADLOCK:
      switch (word32(ev, 0)) {
        case LOCK_DICT:
          e->dictionary_lock = 1;
          show_lock_status(true);
          e->data_changed = 1;
          arm_pending_transformations();
          break;
        case UNLK_DICT:
          e->dictionary_lock = 0;
          show_lock_status(false);
          arm_pending_transformations();
          e->visible_variable_count = e->variable_count;
          break;
        // This switch has no matching unlock: the data lock is cleared by INTRADEACT or INTRAIDLE.
        case LOCK_DATA:
          e->data_lock = 1;
          break;
        default:
          break;
      }
      break;
    case INTRAPRCCF:
      // The currency formats belong to the value conversion (editor-grid-view).
      mark_columns(1, e->variable_count);
      break;
    case INTRADICENW:
      e->dictionary_arriving = 0;
      seam::grid_set_current();
      break;
    case INTRAFILTER:
    case INTRAUSEVAR:
      if (g) grid_draw_row_headers(g->top_row, g->last_visible_row);
      break;
    case INTRADDEREQUEST:
      answer_data_request(ev);
      break;
    case INTRADESCROL: {
      // The name is the whole of the event's data and need not be terminated; the string adds the
      // end that the lookup wants. If no variable is found the current column stays, but the focus
      // still moves.
      const std::string name(reinterpret_cast<const char*>(ev.data ? ev.data : (std::uint8_t*)""),
                             static_cast<std::size_t>(std::max(ev.data_size, 0)));
      const std::int32_t column = link_find_variable(1, name.c_str());
      if (column > 0) {
        e->current_column = column;
        seam::grid_set_current();
        seam::grid_show_current(1);
      }
      _FOCUS_DE(1);
      break;
    }
    case INTRADDEPRINT:
    case INTRADDEPRINTALL: {
      // The mode is still the one from before this event, since it is recomputed only after the
      // switch.
      const bool can = e->mode == 3 && e->data_present && e->variable_count > 0;
      // Printing the grid is the grid's (editor-grid-view); the answer is what it may do.
      put16(ev, 0, can ? 1 : 0);
      break;
    }
    case INTRADDEDOCUMENT:
      put16(ev, 0, 4);
      put16(ev, 2, e->mode == 3 && e->data_present && e->variable_count > 0 ? 1 : 0);
      break;
    case INTRAEXITNOW:
      e->mode = -1;
      library_words().closed = true;
      de_undo_set(0, nullptr);
      // Returns before the mode is recomputed; both functions below would leave mode -1 alone
      // anyway.
      return;
    case INTRADESAVE: {
      const std::int32_t w = word32(ev, 0);
      if (w == 0) e->data_changed = 0;
      if (w == 1) e->data_changed = 1;
      break;
    }
    case INTRANEWDATA:
      if (g) {
        // The grid goes back to its first cell before the visible range is worked out, because
        // that depends on the left column and top row.
        g->left_column = g->top_row = 1;
        g->edit_mode = 0;
        g->selection[0] = g->selection[1] = g->selection[2] = g->selection[3] = 1;
      }
      grid_visible_range();
      e->case_count = 0;
      e->file_name[0] = '\0';
      set_title();
      e->dictionary_lock = 0;
      show_lock_status(false);
      e->data_present = 0;
      arm_pending_transformations();
      mark_columns(1, kEmptyFirst);
      mark_rows(1, kEmptyFirst);
      e->current_column = e->current_row = 1;
      seam::grid_show_current(0);
      if (e->focus && e->main_window)
        for (int16_t tag : {10005, 10006, 10009}) _WIN_MENU_ENABLE(e->main_window, tag, 0);
      de_undo_set(0, nullptr);
      break;
    case INTRACURSORWAIT: {
      const std::int16_t request = word16(ev, 0);
      // Request 1 shows the wait cursor and 2 shows cursor 101 in all panes. Any other value gives
      // 0, which restores each pane's own cursor: a text beam on the edit line and a plus
      // elsewhere.
      const std::int16_t cursor = request == 1 ? CURSOR_WAIT : request == 2 ? 101 : 0;
      if (e->main_window) _SET_CURSOR(e->main_window, cursor);
      const TK_WINDOW panes[4] = {e->cells.window, e->edit_line.window, e->column_header.window,
                                  e->row_header.window};
      const std::int16_t normal[4] = {CURSOR_PLUS, CURSOR_IBEAM, CURSOR_PLUS, CURSOR_PLUS};
      for (int i = 0; i < 4; ++i)
        if (panes[i]) _SET_CURSOR(panes[i], cursor != 0 ? cursor : normal[i]);
      break;
    }
    case INTRAINITMENU:
      seam::grid_show_current(0);
      init_menus();
      break;
    default:
      break;
  }
  // The mode has to come first, because the menu items are set from it.
  recompute_mode();
  set_menu_state();
}

}  // namespace zevo::grid
