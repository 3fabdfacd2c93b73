// The main window's handler and its panes': creation and destruction,
// focus, size and repaint (deferred while the engine reads the data), the
// close query, scrolling, and the engine's events (E_COMMAND tag 7000).
#include <algorithm>

#include "dataeditor/editor_instance.h"
#include "dataeditor/clipboard/clipboard.h"
#include "dataeditor/grid/grid_entry.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/window/pending_dialog.h"
#include "dataeditor/window/editor_window.h"
#include "dataeditor/window/grid_fonts.h"
#include "platform/zevohub/zevohub.h"

namespace zevo::grid {
namespace {

// Drawing needs a mode of 0 or more and no data lock. When this is false, _UIEVMAIN records a size
// or repaint request as pending instead of carrying it out.
bool may_draw(const EditorInstance& e) { return e.mode >= 0 && !e.data_lock; }

// Lays the panes out first, then fills the whole client area with light gray. The tools found on
// entry are put back at the end, so the hollow pen and gray brush don't outlast the call.
void repaint_main(TK_WINDOW win) {
  lay_out(false);
  TK_DRAW_CTOOLS saved, t;
  _WIN_GET_DRAW_CTOOLS(win, &saved);
  _GET_NORMAL_CTOOLS(&t);
  t.pen.pat = TK_PAT_HOLLOW;
  t.brush = {TK_PAT_SOLID, TK_COLOR_LIGHT_GRAY};
  _WIN_SET_DRAW_CTOOLS(win, &t);
  TK_RCT all;
  _GET_CLIENT_RECT(win, &all);
  _WIN_DRAW_RECT(win, &all);
  _WIN_SET_DRAW_CTOOLS(win, &saved);
}

// Gives 1 when the close may go on and 0 when it may not. A pending engine request refuses it
// before anything is asked. Of the query's answers, 0 saves and lets the close go on only if
// save_data returns nonzero, 1 refuses, and the rest close without saving.
long close_answer(TK_WINDOW win, const TK_EVENT& ev) {
  EditorInstance* e = instance();
  if (e->queue.request != 0) return 0;
  if (ev.v.close.data == 0 || e->variable_count == 0 || !e->data_changed) return 1;
  auto* record = reinterpret_cast<const char*>(_GET_APP_DATA(win));
  const std::int16_t answer = hub_close_query(win, record ? record[6] : 0, 1, 0);
  if (answer == 0) return save_data() == 0 ? 0 : 1;
  if (answer == 1) return 0;
  return 1;
}

// The main window's first destruction drops the instance and must return at once, because the loop
// below still works through e. For a pane only its window word is cleared, so that the handle is
// not used again.
void destroy(TK_WINDOW win) {
  EditorInstance* e = instance();
  LibraryWords& words = library_words();
  if (!words.destroyed && win == e->main_window) {
    forget_instance();
    library_words().destroyed = true;
    return;
  }
  for (PaneRect* p : {&e->edit_line, &e->column_header, &e->row_header, &e->cells})
    if (p->window == win) p->window = 0;
}

// A key or click the grid passed on: the cell editor takes it, in edit mode
// or as the start of an entry, and its first change makes the entry pending.
// An event that reached a pane shows that the window has the keyboard (the
// focus word follows only the main window's own focus events).
void to_cell_editor(TK_WINDOW win, const TK_EVENT& ev) {
  EditorInstance* e = instance();
  if (!e || !e->grid || !(e->focus || is_pane(win)) || (e->mode != 2 && e->mode != 3)) return;
  GridView& g = *e->grid;
  const int answer = uice_event(ev, g.edit_mode ? 1 : 2);
  // Once pending, an entry stays pending whatever the editor answers: 1 with answer 0 stays 1, 0
  // with answer 2 becomes 1, and 0 with another answer stays 0.
  g.entry_pending = g.entry_pending == 1 || answer == 2 ? 1 : 0;
}

}  // namespace

void repaint(TK_WINDOW win) {
  EditorInstance* e = instance();
  if (!e) return;
  if (win == e->main_window)
    repaint_main(win);
  else
    grid_update_pane(win);
}

}  // namespace zevo::grid

using namespace zevo::grid;

extern "C" {

// A nonzero result from the key or mouse handler means the grid did not use the event, which is
// then offered to the cell editor; the caller still gets that result.
long _UIEVMAIN(TK_WINDOW win, TK_EVENT* ev, void* third) {
  if (!ev || library_words().closed) return 0;
  long result = 0;
  switch (ev->type) {
    case E_CREATE:
      if (!instance()) _UISYINIT();
      if (instance() && !instance()->main_window) create_windows(win);
      break;
    case E_DESTROY:
      if (instance()) {
        // The clipboard is handed over while the instance still exists, since destroy may forget
        // it.
        clipboard::de_clipboard_handover();
        instance()->mode = -1;
        destroy(win);
      }
      return 0;
    case E_FOCUS:
      if (instance() && instance()->mode != -1) _UIEVACTV(win, ev);
      break;
    case E_SIZE:
    case E_UPDATE: {
      EditorInstance* e = instance();
      if (!all_windows()) break;
      // Size and repaint have separate pending flags, so a deferred resize is not mistaken for a
      // mere repaint.
      if (!may_draw(*e)) {
        if (ev->type == E_SIZE)
          library_words().resize_pending = true;
        else
          library_words().repaint_pending = true;
        break;
      }
      if (ev->type == E_SIZE) {
        if (win == e->main_window) lay_out(false);
      } else {
        repaint(win);
      }
      break;
    }
    case E_CLOSE:
      return instance() ? close_answer(win, *ev) : 1;
    case E_MOUSE_DOWN:
    case E_MOUSE_MOVE:
    case E_MOUSE_DBL:
    case E_MOUSE_UP:
      if (is_pane(win) && grid_wheel(win, *ev)) break;
      // A button release reaches the grid in any mode; the other mouse events need mode 1 or
      // higher.
      if (is_pane(win) && (instance()->mode >= 1 || ev->type == E_MOUSE_UP)) result = _UIEVMOUS(win, ev);
      if (result != 0) to_cell_editor(win, *ev);
      break;
    case E_CHAR:
      if (instance() && instance()->mode >= 1) result = _UIEVKBD(win, ev);
      // In mode 1 an unused key only beeps, because to_cell_editor accepts modes 2 and 3 alone.
      if (result != 0 && instance() && instance()->mode == 1 && all_windows()) _XVT_BEEP();
      if (result != 0) to_cell_editor(win, *ev);
      break;
    case E_VSCROLL:
    case E_HSCROLL:
      if (instance() && instance()->mode >= 1) _UIEVSCRL(win, ev);
      break;
    case E_COMMAND:
      menu_command(ev->v.cmd.tag, third);
      break;
    case E_FONT:
      result = font_event(ev->v.font.font);
      break;
    case E_CONTROL:
      _UIEVCTRL(win, ev);
      break;
    case E_QUIT:
      if (ev->v.close.data != 0) {
        _QUIT_OK();
      } else if (TK_WINDOW task = static_cast<TK_WINDOW>(_GET_VALUE(win, ATTR_TASK_WINDOW))) {
        _CLOSE_WINDOW(task);
      }
      break;
    default:
      break;
  }
  return result;
}

// A pane's E_DESTROY stops here, so losing one pane neither sets the mode to -1 nor hands over the
// clipboard as the main handler would.
long _UIEVCHLD(TK_WINDOW win, TK_EVENT* ev) {
  if (!instance() || !ev) return 0;
  if (is_pane(win) && ev->type != E_CREATE && ev->type != E_SIZE) {
    if (ev->type == E_DESTROY) {
      destroy(win);
      return 0;
    }
    return _UIEVMAIN(win, ev, nullptr);
  }
  return 0;
}

void _UIEVACTV(TK_WINDOW win, TK_EVENT* ev) {
  LibraryWords& words = library_words();
  EditorInstance* e = instance();
  // The entry count makes a nested focus event return without touching the focus word.
  if (!e || !ev || words.focus_entries > 0) return;
  ++words.focus_entries;
  if (win == e->main_window && ev->v.focus.active != e->focus) e->focus = ev->v.focus.active;
  --words.focus_entries;
}

void _UIEVCTRL(TK_WINDOW, TK_EVENT* ev) {
  EditorInstance* e = instance();
  if (!e || !e->grid || !ev || ev->v.ctl.ctl != e->grid->value_list || !ev->v.ctl.dbl_click) return;
  // The chosen value must be in the entry before it is committed. The current cell is set again
  // even when the commit fails and beeps.
  grid_dropdown_choice(nullptr);
  if (!grid_commit_entry()) _XVT_BEEP();
  grid_set_current();
}

long _UIEVKBD(TK_WINDOW win, TK_EVENT* ev) {
  // Code 340 is reported as used, so it causes no beep and never reaches the cell editor.
  if (!ev || ev->v.chr.ch == 340) return 0;
  return grid_key(win, *ev);
}

long _UIEVMOUS(TK_WINDOW win, TK_EVENT* ev) { return ev ? grid_mouse(win, *ev) : 0; }

void _UIEVSCRL(TK_WINDOW win, TK_EVENT* ev) {
  EditorInstance* e = instance();
  if (ev && e && win == e->main_window) grid_scroll_event(*ev);
}

void _FOCUS_DE(int16_t restore) {
  if (EditorInstance* e = instance(); e && e->main_window) tk_raise_window(e->main_window, restore);
}

}  // extern "C"
