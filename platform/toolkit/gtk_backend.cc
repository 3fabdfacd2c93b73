// The GTK 3 back end: top-level windows as GtkWindow with the registered menu
// bar and both scroll bars around a client area; panes as drawing areas that
// paint their backing surfaces; resource dialogs as GtkDialog with real
// widgets at the resource's positions. Keys, mouse, scrolling, focus, size
// and close become the layer's events; text is UTF-8 here and CP1252 in the
// core. Pango gives fonts and metrics; the X clipboard carries text.
#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/toolkit/core.h"
#include "platform/toolkit/snapshot.h"
#include "platform/win/code_pages.h"

// A dialog's client area: a fixed container exactly as large as the size
// set on it, whatever its controls reach. A dialog may keep controls below
// its client area until it grows (the Templates dialog's define part); a
// plain fixed container would grow the dialog to show them.
struct ZevoClient {
  // Must stay the first member: GObject casts a ZevoClient pointer straight to its parent type.
  GtkFixed parent;
};
struct ZevoClientClass {
  // First member for the same reason, as the class is cast to GtkWidgetClass and filled in
  // zevo_client_class_init.
  GtkFixedClass parent_class;
};
G_DEFINE_TYPE(ZevoClient, zevo_client, GTK_TYPE_FIXED)

static void zevo_client_width(GtkWidget* widget, gint* minimum, gint* natural) {
  // The size request alone decides. With a request of 300 and a control reaching to 420 this
  // answers 300, where GtkFixed would answer 420. An unset request is -1, which becomes 0.
  gint width = 0;
  gtk_widget_get_size_request(widget, &width, nullptr);
  *minimum = *natural = std::max(width, 0);
}

static void zevo_client_height(GtkWidget* widget, gint* minimum, gint* natural) {
  gint height = 0;
  gtk_widget_get_size_request(widget, nullptr, &height);
  *minimum = *natural = std::max(height, 0);
}

// Replacing these two slots is what cuts the size loose from the children; placing and drawing
// them stays with GtkFixed.
static void zevo_client_class_init(ZevoClientClass* type) {
  GTK_WIDGET_CLASS(type)->get_preferred_width = zevo_client_width;
  GTK_WIDGET_CLASS(type)->get_preferred_height = zevo_client_height;
}

static void zevo_client_init(ZevoClient*) {}

namespace zevo::toolkit {
namespace {

Core& core() { return Core::get(); }
// Signals carry the window's handle instead of a Window pointer. A signal that arrives after the
// window has closed then finds nothing in Core::find, where a pointer would dangle.
gpointer tag(TK_WINDOW h) { return GINT_TO_POINTER(h); }
TK_WINDOW handle_of(gpointer data) { return GPOINTER_TO_INT(data); }

// A GTK widget's signal fired because the layer set its state: not the user.
int quiet = 0;
// Counts instead of setting a flag, so that guards may nest. GTK emits these signals inside the
// setter call, so a guard that lives as long as the calls covers them.
struct Quiet {
  Quiet() { ++quiet; }
  ~Quiet() { --quiet; }
};

// One per window, made in created() and deleted in destroyed(). It does not own the widgets: GTK's
// containers hold them, and destroying the outermost one takes the rest with it.
struct Native {
  GtkWidget* top = nullptr;     // GtkWindow or GtkDialog (top-level windows)
  GtkWidget* client = nullptr;  // GtkFixed: the client area, drawable
  GtkWidget* widget = nullptr;  // what the window is (pane, control, or the client)
  GtkWidget* scroll[2] = {nullptr, nullptr};
  GtkWidget* menubar = nullptr;
  // Menu items by tag, through which menu_changed finds them; separators and menu titles are not
  // kept here.
  std::map<int16_t, GtkWidget*> items;
  // Borrowed: make_control gives up its own reference, so the store lives as long as the view.
  GtkListStore* store = nullptr;  // lists
  GtkWidget* view = nullptr;      // lists: the tree view inside the scroller
  GtkAccelGroup* accel = nullptr;
};

Native* native(Window& w) { return static_cast<Native*>(w.native); }

// The caret blinks as the desktop's settings say (gtk-cursor-blink and its
// time): the windows that show one are redrawn at each half period, and a
// caret that moves is shown at once.
std::set<TK_WINDOW> caret_windows;
bool caret_visible = true;
// Zero when the caret does not blink; on_draw then paints it at every draw.
guint blink_source = 0;

// A top-level window draws on its client area, a pane on its own widget; a window without a widget
// is passed over.
void queue_client_draw(Window& w) {
  Native* n = native(w);
  GtkWidget* widget = n ? (n->top ? n->client : n->widget) : nullptr;
  if (widget) gtk_widget_queue_draw(widget);
}

// Flips one phase shared by all carets. Windows that closed or switched their caret off are
// dropped from the set here, so nothing else has to take them out; repaint() puts them back.
gboolean blink(gpointer) {
  caret_visible = !caret_visible;
  for (auto it = caret_windows.begin(); it != caret_windows.end();) {
    Window* w = core().find(*it, false);
    if (!w || !w->caret_on) {
      // erase gives the next element, so the loop must not step again after it.
      it = caret_windows.erase(it);
      continue;
    }
    queue_client_draw(*w);
    ++it;
  }
  return G_SOURCE_CONTINUE;
}

void start_blinking() {
  gboolean on = TRUE;
  gint period = 1200;
  g_object_get(gtk_settings_get_default(), "gtk-cursor-blink", &on, "gtk-cursor-blink-time", &period, nullptr);
  // Half a period on, half off: 1200 ms gives a flip each 600 ms, and never more often than each
  // 50 ms. With blinking off the source stays 0.
  if (on && period > 0) blink_source = g_timeout_add(static_cast<guint>(std::max(period / 2, 50)), blink, nullptr);
}

guint idle_source = 0;
gboolean drain_idle(gpointer) {
  // Cleared before draining, so that events posted by a handler during the drain can schedule
  // another one.
  idle_source = 0;
  core().drain();
  return G_SOURCE_REMOVE;
}
// At most one drain waits at a time, however many events arrive before GTK is idle.
void schedule_drain() {
  if (!idle_source) idle_source = g_idle_add(drain_idle, nullptr);
}
// The handler is not called from inside the GTK signal; the event waits for the idle drain. As
// that runs from GTK's main context, events are delivered in the nested loops of gtk_dialog_run
// too.
void post_now(TK_WINDOW h, const TK_EVENT& ev) {
  core().post(h, ev);
  schedule_drain();
}

std::string utf8(const std::string& s) { return to_utf8(s); }
// The core marks a mnemonic with '~' and GTK with '_', so a real underscore must be doubled:
// "~Save_As" becomes "_Save__As".
std::string mnemonic(const std::string& cp1252) {
  std::string s;
  for (char c : cp1252) {
    if (c == '_') s += "__";
    else if (c == '~') s += '_';
    else s += c;
  }
  return to_utf8(s);
}

// ---- keys ----
int16_t key_code(const GdkEventKey* e, bool& handled_by_menu) {
  bool shift = e->state & GDK_SHIFT_MASK, control = e->state & GDK_CONTROL_MASK;
  handled_by_menu = false;
  switch (e->keyval) {
    case GDK_KEY_Up: case GDK_KEY_KP_Up: return K_UP;
    case GDK_KEY_Down: case GDK_KEY_KP_Down: return K_DOWN;
    case GDK_KEY_Right: case GDK_KEY_KP_Right: return control ? K_WRIGHT : K_RIGHT;
    case GDK_KEY_Left: case GDK_KEY_KP_Left: return control ? K_WLEFT : K_LEFT;
    case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: return K_PREV;
    case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: return K_NEXT;
    case GDK_KEY_Home: case GDK_KEY_KP_Home: return control ? K_LHOME : K_HOME;
    case GDK_KEY_End: case GDK_KEY_KP_End: return control ? K_LEND : K_END;
    case GDK_KEY_Insert: case GDK_KEY_KP_Insert: return K_INS;
    case GDK_KEY_Delete: case GDK_KEY_KP_Delete: return K_DEL;
    case GDK_KEY_Clear: case GDK_KEY_KP_Begin: return K_CLEAR;
    case GDK_KEY_ISO_Left_Tab: return K_BTAB;
    case GDK_KEY_Tab: case GDK_KEY_KP_Tab: return shift ? K_BTAB : 9;
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: return 13;
    case GDK_KEY_Escape: return 27;
    case GDK_KEY_BackSpace: return 8;
    // F10 goes back to GTK, which opens the menu bar with it; this case keeps it out of the
    // function key range below.
    case GDK_KEY_F10: handled_by_menu = true; return 0;
    default: break;
  }
  if (e->keyval >= GDK_KEY_F1 && e->keyval <= GDK_KEY_F15)
    return static_cast<int16_t>(K_F1 + (e->keyval - GDK_KEY_F1));
  guint32 cp = gdk_keyval_to_unicode(e->keyval);
  if (!cp) return 0;
  // Control with a letter gives its place in the alphabet whatever the case: Ctrl+A and
  // Ctrl+Shift+A both give 1. The limit of 128 comes first since isalpha takes no larger values
  // here.
  if (control && cp < 128 && std::isalpha(static_cast<int>(cp)))
    return static_cast<int16_t>(std::toupper(static_cast<int>(cp)) - 'A' + 1);
  // Control+backslash and Control+Shift+minus (underscore) give the control
  // characters 28 and 31.
  if (control && cp == '\\') return 28;
  if (control && (cp == '_' || (cp == '-' && (e->state & GDK_SHIFT_MASK)))) return 31;
  // The core holds text in CP1252, so a character without a place there gives 0 and on_key leaves
  // the key to GTK.
  int code = zevo::win::cp1252_code(static_cast<char32_t>(cp));
  return code < 0 ? 0 : static_cast<int16_t>(code);
}

gboolean on_key(GtkWidget*, GdkEventKey* e, gpointer data) {
  bool menu = false;
  int16_t code = key_code(e, menu);
  // FALSE lets GTK go on with the key, for its menu bar or for the widgets around this one.
  if (menu || !code) return FALSE;
  if (code == 27) {
    // Escape in a dialog goes on to the dialog itself, which asks to close
    // as its close box does.
    Window* w = core().find(handle_of(data), false);
    Window* top = w ? core().top_level_of(*w) : nullptr;
    if (top && (top->type == W_DBOX || top->type == W_MODELESS)) return FALSE;
  }
  // Codes 8, 9, 13 and 27 are left out because Backspace, Tab, Return and Escape give them too.
  // Just the Control bit is passed on, so that Shift or a lock key does not spoil the match.
  if (e->state & GDK_CONTROL_MASK && code < 32 && code != 9 && code != 13 && code != 27 &&
      code != 8) {
    // Control and a letter may be a menu accelerator; the menu bar has it first.
    Window* w = core().find(handle_of(data), false);
    Window* top = w ? core().top_level_of(*w) : nullptr;
    if (top && native(*top) && native(*top)->accel &&
        gtk_accel_groups_activate(G_OBJECT(native(*top)->top), e->keyval,
                                  static_cast<GdkModifierType>(e->state & GDK_CONTROL_MASK)))
      return TRUE;
  }
  TK_EVENT ev{};
  ev.type = E_CHAR;
  ev.v.chr.ch = code;
  ev.v.chr.shift = (e->state & GDK_SHIFT_MASK) != 0;
  ev.v.chr.control = (e->state & GDK_CONTROL_MASK) != 0;
  post_now(handle_of(data), ev);
  return TRUE;  // Tab stays with the pane
}

// ---- mouse ----
void mouse(TK_WINDOW h, int16_t type, double x, double y, guint button, guint state) {
  TK_EVENT ev{};
  ev.type = type;
  // floor, not a plain cast: a pointer at -0.5 lies outside the window and must give -1, while a
  // cast would give 0. This matters while the mouse is trapped.
  ev.v.mouse.where = TK_PNT{static_cast<int16_t>(std::floor(y)), static_cast<int16_t>(std::floor(x))};
  // GDK counts left, middle, right as 1, 2, 3; the layer has left 0, right 1, middle 2. Moves pass
  // 0 and so report the left button's number.
  ev.v.mouse.button = button == 3 ? 1 : button == 2 ? 2 : 0;
  ev.v.mouse.shift = (state & GDK_SHIFT_MASK) != 0;
  ev.v.mouse.control = (state & GDK_CONTROL_MASK) != 0;
  ev.v.mouse.dbl = type == E_MOUSE_DBL;
  post_now(h, ev);
}

// While the mouse is trapped GTK hands the trapping widget events of other
// windows: the point is taken from the screen position, in WIDGET's terms.
void local(GtkWidget* widget, double x_root, double y_root, double& x, double& y) {
  // The origin is that of the widget's GdkWindow, so the widget needs a window of its own; for a
  // client area make_top sees to that.
  int ox = 0, oy = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &ox, &oy);
  x = x_root - ox;
  y = y_root - oy;
}

gboolean on_press(GtkWidget* widget, GdkEventButton* e, gpointer data) {
  double x, y;
  local(widget, e->x_root, e->y_root, x, y);
  // GDK sends the second click's ordinary press before GDK_2BUTTON_PRESS, so a double click
  // reaches the program as down, up, down, double, up. A triple press is swallowed.
  if (e->type == GDK_BUTTON_PRESS) {
    gtk_widget_grab_focus(widget);
    mouse(handle_of(data), E_MOUSE_DOWN, x, y, e->button, e->state);
  } else if (e->type == GDK_2BUTTON_PRESS) {
    mouse(handle_of(data), E_MOUSE_DBL, x, y, e->button, e->state);
  }
  return TRUE;
}
gboolean on_release(GtkWidget* widget, GdkEventButton* e, gpointer data) {
  double x, y;
  local(widget, e->x_root, e->y_root, x, y);
  mouse(handle_of(data), E_MOUSE_UP, x, y, e->button, e->state);
  return TRUE;
}
// One wheel step (or a smooth scroll's direction) as a button-down event.
gboolean on_wheel(GtkWidget*, GdkEventScroll* e, gpointer data) {
  int16_t button = -1;
  bool sideways = false;
  switch (e->direction) {
    case GDK_SCROLL_UP: button = TK_WHEEL_UP; break;
    case GDK_SCROLL_DOWN: button = TK_WHEEL_DOWN; break;
    // Sideways steps use the same two wheel buttons and are told apart by the shift flag set
    // below, so Shift with an ordinary wheel looks the same to the program.
    case GDK_SCROLL_LEFT: button = TK_WHEEL_UP, sideways = true; break;
    case GDK_SCROLL_RIGHT: button = TK_WHEEL_DOWN, sideways = true; break;
    case GDK_SCROLL_SMOOTH:
      // The vertical part wins when both are present, and the size of the step is dropped: a delta
      // of -0.2 is a full TK_WHEEL_UP. With both at zero no event is sent.
      if (e->delta_y != 0) button = e->delta_y < 0 ? TK_WHEEL_UP : TK_WHEEL_DOWN;
      else if (e->delta_x != 0) button = e->delta_x < 0 ? TK_WHEEL_UP : TK_WHEEL_DOWN, sideways = true;
      break;
  }
  if (button < 0) return TRUE;
  TK_EVENT ev{};
  ev.type = E_MOUSE_DOWN;
  ev.v.mouse.where = TK_PNT{static_cast<int16_t>(std::floor(e->y)), static_cast<int16_t>(std::floor(e->x))};
  ev.v.mouse.button = button;
  ev.v.mouse.shift = sideways || (e->state & GDK_SHIFT_MASK) != 0;
  ev.v.mouse.control = (e->state & GDK_CONTROL_MASK) != 0;
  post_now(handle_of(data), ev);
  return TRUE;
}

gboolean on_motion(GtkWidget* widget, GdkEventMotion* e, gpointer data) {
  double x, y;
  local(widget, e->x_root, e->y_root, x, y);
  mouse(handle_of(data), E_MOUSE_MOVE, x, y, 0, e->state);
  return TRUE;
}

// Focus in gives the window the layer's focus; losing it (to another program,
// or to a widget of no window of ours) leaves no window with it.
gboolean on_focus(GtkWidget*, GdkEventFocus* e, gpointer data) {
  // When focus leaves, the layer's focus is cleared if this window still has it. If set_focus has
  // already given it to another window, the signal comes too late and must not take it away.
  if (e->in) core().set_focus(handle_of(data));
  else if (core().focus_window() == handle_of(data)) core().set_focus(0);
  schedule_drain();
  return FALSE;
}

gboolean on_draw(GtkWidget*, cairo_t* cr, gpointer data) {
  Window* w = core().find(handle_of(data), false);
  // Nothing has been drawn into the window yet, so there is no surface to show; such a draw is not
  // counted in frames_shown either.
  if (!w || !w->surface) return FALSE;
  cairo_surface_flush(w->surface);
  cairo_set_source_surface(cr, w->surface, 0, 0);
  cairo_paint(cr);
  // The caret goes straight to the screen and never into the surface, so blinking needs no
  // E_UPDATE and the program's pixels stay as drawn.
  if (caret_visible || !blink_source) paint_caret(*w, cr);
  ++w->frames_shown;
  return FALSE;  // children (panes, controls) draw after
}

void on_allocate(GtkWidget*, GdkRectangle* a, gpointer data) {
  Window* w = core().find(handle_of(data), false);
  if (!w) return;
  // Unchanged sizes stop here. A size the program set itself comes back as an allocation of that
  // size, and answering it would send the program a second notice.
  if (w->width() != a->width || w->height() != a->height) {
    core().resize(*w, static_cast<int16_t>(a->width), static_cast<int16_t>(a->height), true);
    schedule_drain();
  }
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  TK_EVENT ev{};
  ev.type = E_CLOSE;
  ev.v.close.data = 1;
  post_now(handle_of(data), ev);
  return TRUE;  // the handler decides whether the window closes
}

gboolean on_scroll_change(GtkRange* range, GtkScrollType scroll, gdouble value, gpointer data) {
  TK_WINDOW h = handle_of(data);
  Window* w = core().find(h, false);
  // TRUE keeps GTK's own handler from moving the slider in each case, even when no event is sent.
  if (!w || quiet) return TRUE;
  Native* n = native(*w);
  int16_t type = GTK_WIDGET(range) == n->scroll[VSCROLL] ? VSCROLL : HSCROLL;
  int16_t code = 0;
  switch (scroll) {
    case GTK_SCROLL_STEP_BACKWARD: case GTK_SCROLL_STEP_UP: case GTK_SCROLL_STEP_LEFT: code = SC_LINE_UP; break;
    case GTK_SCROLL_STEP_FORWARD: case GTK_SCROLL_STEP_DOWN: case GTK_SCROLL_STEP_RIGHT: code = SC_LINE_DOWN; break;
    case GTK_SCROLL_PAGE_BACKWARD: case GTK_SCROLL_PAGE_UP: case GTK_SCROLL_PAGE_LEFT: code = SC_PAGE_UP; break;
    case GTK_SCROLL_PAGE_FORWARD: case GTK_SCROLL_PAGE_DOWN: case GTK_SCROLL_PAGE_RIGHT: code = SC_PAGE_DOWN; break;
    // Dragging and jumps both arrive as thumb moves, with the wanted position in pos.
    default: code = SC_THUMB; break;
  }
  TK_EVENT ev{};
  ev.type = type == VSCROLL ? E_VSCROLL : E_HSCROLL;
  ev.v.scroll.what = code;
  // GTK may propose a value beyond the range: with 0 to 100, 100.6 rounds to 101 and is held to
  // 100. clamp needs min not above max.
  ev.v.scroll.pos = static_cast<int16_t>(std::clamp<double>(std::lround(value), w->scroll[type].min, w->scroll[type].max));
  post_now(h, ev);
  return TRUE;  // the program sets the position
}

// A menu of the bar opens: the program brings its items up to date first.
void on_menu_open(GtkMenuItem*, gpointer data) {
  if (quiet || !core().menu_open_hook) return;
  TK_WINDOW h = handle_of(data);
  if (core().find(h, false)) core().menu_open_hook(h);
}

void on_menu_item(GtkMenuItem* item, gpointer data) {
  // menu_changed and the reset below also set items active, which emits "activate" again; the
  // guard stops those from counting as choices.
  if (quiet) return;
  TK_WINDOW h = handle_of(data);
  int16_t item_tag = static_cast<int16_t>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "zevo-tag")));
  Window* w = core().find(h, false);
  if (!w) return;
  // A check item keeps the state the program gave it.
  if (GTK_IS_CHECK_MENU_ITEM(item)) {
    // GTK has already flipped the mark by the time this runs, so it is set back to the stored
    // state. The mark changes when the program says so, through menu_changed.
    Quiet q;
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), w->menu[item_tag].checked);
  }
  TK_EVENT ev{};
  ev.type = E_COMMAND;
  ev.v.cmd.tag = item_tag;
  post_now(h, ev);
}

// ---- controls ----
Window* control_of(gpointer data) {
  Window* w = core().find(handle_of(data), false);
  return w && w->control && !quiet ? w : nullptr;
}
void on_entry_changed(GtkEditable* e, gpointer data) {
  Window* w = control_of(data);
  if (!w) return;
  // The core's copy is updated before the notice, as in the other control handlers, so that the
  // program reads what the person sees.
  w->control->text = to_cp1252(gtk_entry_get_text(GTK_ENTRY(e)));
  core().notify_control(*w, TK_NOTICE_TEXT);
  schedule_drain();
}
void on_clicked(GtkButton*, gpointer data) {
  Window* w = control_of(data);
  if (!w) return;
  core().notify_control(*w, TK_NOTICE_PRESSED);
  schedule_drain();
}
void on_toggled(GtkToggleButton* b, gpointer data) {
  Window* w = control_of(data);
  if (!w) return;
  bool active = gtk_toggle_button_get_active(b);
  // One click toggles two buttons of a group, off for the old and on for the new. The one going
  // off returns before its stored check is touched, so the program gets a single notice.
  if (w->control->type == TK_C_RADIO && !active) return;  // its group's other button speaks
  w->control->check = active;
  core().notify_control(*w, TK_NOTICE_PRESSED);
  schedule_drain();
}
void on_list_selection(GtkTreeSelection* sel, gpointer data) {
  Window* w = control_of(data);
  if (!w) return;
  GtkTreeModel* model;
  GtkTreeIter iter;
  // Stays -1 when nothing is selected, the core's value for an empty selection.
  int16_t index = -1;
  if (gtk_tree_selection_get_selected(sel, &model, &iter)) {
    GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
    index = static_cast<int16_t>(gtk_tree_path_get_indices(path)[0]);
    gtk_tree_path_free(path);
  }
  w->control->selection = index;
  core().notify_control(*w, TK_NOTICE_SELECT);
  schedule_drain();
}
// The row passed in is not used: the selection was already stored by on_list_selection.
void on_row_activated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer data) {
  Window* w = control_of(data);
  if (!w) return;
  core().notify_control(*w, TK_NOTICE_DOUBLE, true);
  schedule_drain();
}
void on_combo_changed(GtkComboBox* c, gpointer data) {
  Window* w = control_of(data);
  if (!w) return;
  w->control->selection = static_cast<int16_t>(gtk_combo_box_get_active(c));
  // The index counts both the widget's rows and the control's items, which control_changed keeps
  // in the same order. At -1 the text stays as it was.
  if (w->control->selection >= 0) w->control->text = w->control->items[w->control->selection];
  core().notify_control(*w, TK_NOTICE_SELECT);
  schedule_drain();
}
gboolean on_control_focus(GtkWidget*, GdkEventFocus* e, gpointer data) {
  Window* w = control_of(data);
  if (w && e->in) {
    core().set_focus(w->handle);
    schedule_drain();
  }
  return FALSE;
}

// The layer's own ids come first, so a registered cursor cannot replace them. A registered name is
// lent out from the core's map and must be used before that entry changes.
const char* cursor_name(int16_t id) {
  switch (id) {
    case CURSOR_ARROW: return "default";
    case CURSOR_IBEAM: return "text";
    case CURSOR_CROSS: return "crosshair";
    case CURSOR_PLUS: return "cell";
    case CURSOR_WAIT: return "wait";
    default: break;
  }
  auto it = core().cursors.find(id);
  return it == core().cursors.end() ? "default" : it->second.c_str();
}

// Undoes g_object_ref_sink for the hidden radio button: destroy takes it out of its group, unref
// gives up the reference make_control took.
void release_widget(gpointer widget) {
  gtk_widget_destroy(GTK_WIDGET(widget));
  g_object_unref(widget);
}

// Every item of a menu is a check item, since the program may check any of
// them; as on the platform the program is written for, an item shows its
// mark only while checked, never an empty box.
void plain_unchecked_items() {
  // The style goes to the whole screen, so one call serves all windows; without this check each
  // window with a menu bar would add another provider.
  static bool done = false;
  if (done) return;
  done = true;
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "menuitem check:not(:checked) { -gtk-icon-source: none; border-color: transparent; "
                                  "background: none; box-shadow: none; }", -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}

// Connects a pane or client area to the handlers above. The event mask must be added as well,
// since GTK does not deliver the mouse, wheel and key events that a widget has not asked for.
void make_drawable(GtkWidget* widget, TK_WINDOW h) {
  gtk_widget_set_can_focus(widget, TRUE);
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                    GDK_POINTER_MOTION_MASK | GDK_KEY_PRESS_MASK |
                                    GDK_FOCUS_CHANGE_MASK | GDK_SCROLL_MASK);
  g_signal_connect(widget, "draw", G_CALLBACK(on_draw), tag(h));
  g_signal_connect(widget, "key-press-event", G_CALLBACK(on_key), tag(h));
  g_signal_connect(widget, "button-press-event", G_CALLBACK(on_press), tag(h));
  g_signal_connect(widget, "button-release-event", G_CALLBACK(on_release), tag(h));
  g_signal_connect(widget, "motion-notify-event", G_CALLBACK(on_motion), tag(h));
  g_signal_connect(widget, "scroll-event", G_CALLBACK(on_wheel), tag(h));
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(on_focus), tag(h));
  g_signal_connect(widget, "focus-out-event", G_CALLBACK(on_focus), tag(h));
  g_signal_connect(widget, "size-allocate", G_CALLBACK(on_allocate), tag(h));
}

class GtkBackend final : public Backend {
 public:
  const char* name() const override { return "gtk"; }

  bool open() override {
    // gtk_init_check reports a missing display by its result, where gtk_init would end the
    // program.
    if (!gtk_init_check(nullptr, nullptr)) return false;
    // The variable counts when it is set at all, even to nothing. With no blinking, no animation
    // and a fixed font, two runs give the same picture. start_blinking reads these settings, so
    // they must be set first.
    if (std::getenv("ZEVO_TOOLKIT_STILL"))
      g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, "gtk-enable-animations",
                   FALSE, "gtk-font-name", "DejaVu Sans 9", nullptr);
    pango_ = gdk_pango_context_get();
    start_blinking();
    return true;
  }

  void close() override {
    // Both sources go before the loop below, which would otherwise still run a blink or a drain
    // that was waiting.
    if (blink_source) g_source_remove(blink_source);
    blink_source = 0;
    caret_windows.clear();
    if (idle_source) g_source_remove(idle_source);
    idle_source = 0;
    // Runs what GTK still has pending, so that destroyed windows really leave the display.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (pango_) g_object_unref(pango_);
    pango_ = nullptr;
  }

  // The answer tells whether a source ran. With WAIT the call blocks until one does.
  bool iterate(bool wait) override { return g_main_context_iteration(nullptr, wait); }

  void created(Window& w) override {
    auto* n = new Native;
    // Set before anything is built: children placed during make_top and make_control look up their
    // top-level's client through this pointer.
    w.native = n;
    if (w.is_top_level()) {
      make_top(w, *n);
    } else if (w.control) {
      make_control(w, *n);
    } else {
      n->widget = gtk_drawing_area_new();
      make_drawable(n->widget, w.handle);
      // Panes do not nest as widgets. Each goes into the client area of its top-level window, at a
      // position that offset() sums up over its parents.
      place(w, n->widget);
    }
  }

  // Children must come before their top-level window: GTK destroys the widgets inside along with
  // it, which would leave a child's pointers dangling.
  void destroyed(Window& w) override {
    Native* n = native(w);
    if (!n) return;
    GtkWidget* outer = n->top ? n->top : n->widget;
    if (n->widget && !n->top && w.control && w.control->type == TK_C_LIST)
      outer = gtk_widget_get_parent(n->view);  // the scroller
    if (outer) gtk_widget_destroy(outer);
    delete n;
    // Cleared so that a later call for this window finds no widgets and returns.
    w.native = nullptr;
  }

  void moved(Window& w) override {
    Native* n = native(w);
    if (!n) return;
    if (n->top) {
      // GTK does not shrink a window because its contents ask for less. Asking for 1 by 1 makes it
      // settle on the smallest size it can have, which is what the new request needs.
      gtk_widget_set_size_request(n->client, w.width(), w.height());
      gtk_window_resize(GTK_WINDOW(n->top), 1, 1);
      return;
    }
    GtkWidget* outer = outer_of(w);
    GtkWidget* parent = gtk_widget_get_parent(outer);
    int x, y;
    offset(w, x, y);
    if (GTK_IS_FIXED(parent)) gtk_fixed_move(GTK_FIXED(parent), outer, x, y);
    gtk_widget_set_size_request(outer, w.width(), w.height());
  }

  void shown(Window& w) override {
    Native* n = native(w);
    if (!n) return;
    // For a list the scroller is shown or hidden, so that its frame goes with it.
    GtkWidget* outer = n->top ? n->top : outer_of(w);
    if (w.visible) gtk_widget_show_all(outer); else gtk_widget_hide(outer);
  }

  void titled(Window& w) override {
    if (Native* n = native(w); n && n->top) gtk_window_set_title(GTK_WINDOW(n->top), utf8(w.title).c_str());
  }

  void focus(Window& w) override {
    Native* n = native(w);
    if (!n) return;
    if (n->top) {
      gtk_window_present(GTK_WINDOW(n->top));
      gtk_widget_grab_focus(n->client);
    } else if (n->widget) {
      // In a list the view inside the scroller takes the keys.
      gtk_widget_grab_focus(n->view ? n->view : n->widget);
    }
  }

  void raised(Window& w, bool restore) override {
    // Any window will do: a control or pane raises the top-level window that holds it.
    Window* top = core().top_level_of(w);
    if (!top || !native(*top) || !native(*top)->top) return;
    if (restore) gtk_window_deiconify(GTK_WINDOW(native(*top)->top));
    gtk_window_present(GTK_WINDOW(native(*top)->top));
  }

  void menu_changed(Window& w, int16_t item_tag) override {
    Native* n = native(w);
    if (!n) return;
    auto it = n->items.find(item_tag);
    if (it == n->items.end()) return;
    // The state must already be in the window's menu, because [] would add an entry with an empty
    // text and the label would go blank.
    const MenuItemState& s = w.menu[item_tag];
    // Setting a check item active emits "activate", which on_menu_item would otherwise post as a
    // command from the person.
    Quiet q;
    gtk_widget_set_sensitive(it->second, s.enabled);
    if (GTK_IS_CHECK_MENU_ITEM(it->second))
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(it->second), s.checked);
    gtk_menu_item_set_label(GTK_MENU_ITEM(it->second), mnemonic(s.text).c_str());
  }

  void scroll_changed(Window& w, int16_t type) override {
    Native* n = native(w);
    if (!n || !n->scroll[type]) return;
    Quiet q;
    const ScrollBar& s = w.scroll[type];
    GtkAdjustment* a = gtk_range_get_adjustment(GTK_RANGE(n->scroll[type]));
    // GTK stops the value at upper minus the page size. With a maximum of 100, upper is 101 and
    // the page 1, so the slider reaches exactly 100.
    gtk_adjustment_configure(a, s.pos, s.min, s.max + 1, 1, 10, 1);
  }

  // Carries the core's state to the widget, never back. Quiet covers all of it, since nearly every
  // setter here fires the signal that a person's change would.
  void control_changed(Window& w) override {
    Native* n = native(w);
    if (!n || !w.control) return;
    Quiet q;
    Control& c = *w.control;
    gtk_widget_set_sensitive(n->widget, w.enabled);
    switch (c.type) {
      case TK_C_EDIT: {
        std::string text = utf8(c.text);
        // Setting the text moves the entry's cursor to the start, so equal text is left alone;
        // otherwise an update while somebody types would throw the cursor back.
        if (text != gtk_entry_get_text(GTK_ENTRY(n->widget)))
          gtk_entry_set_text(GTK_ENTRY(n->widget), text.c_str());
        // An empty range is not applied, so a selection the person made stays.
        if (c.select_last > c.select_first)
          gtk_editable_select_region(GTK_EDITABLE(n->widget), c.select_first, c.select_last);
        break;
      }
      case TK_C_BUTTON: gtk_button_set_label(GTK_BUTTON(n->widget), mnemonic(c.text).c_str()); break;
      case TK_C_TEXT: gtk_label_set_text(GTK_LABEL(n->widget), utf8(c.text).c_str()); break;
      case TK_C_CHECK: case TK_C_RADIO: {
        // A radio button that is on goes off by turning its group's hidden
        // member on.
        GtkWidget* target = n->widget;
        if (!c.check && c.type == TK_C_RADIO && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(n->widget))) {
          if (auto* off = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(n->widget), "zevo-off"))) target = off;
        }
        // For a button that is on while check is false, the target is the hidden member, which is
        // turned on and so puts the button off. In the other cases the target is the button itself
        // and takes check as it is.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(target), c.check || target != n->widget);
        break;
      }
      case TK_C_LIST: {
        // The rows are rebuilt each time, which loses GTK's selection; that is why the selection
        // is set again after they are filled in.
        gtk_list_store_clear(n->store);
        for (auto& item : c.items) gtk_list_store_insert_with_values(n->store, nullptr, -1, 0, utf8(item).c_str(), -1);
        GtkTreeSelection* sel = gtk_tree_view_get_selection(GTK_TREE_VIEW(n->view));
        if (c.selection >= 0) {
          GtkTreePath* path = gtk_tree_path_new_from_indices(c.selection, -1);
          gtk_tree_selection_select_path(sel, path);
          gtk_tree_path_free(path);
        } else {
          gtk_tree_selection_unselect_all(sel);
        }
        // Scrolling needs a realized view. Aligned at 0, the row in top becomes the first one
        // visible.
        if (!c.items.empty() && gtk_widget_get_realized(n->view)) {
          GtkTreePath* path = gtk_tree_path_new_from_indices(c.top, -1);
          gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(n->view), path, nullptr, TRUE, 0, 0);
          gtk_tree_path_free(path);
        }
        break;
      }
      case TK_C_COMBO: {
        GtkComboBoxText* combo = GTK_COMBO_BOX_TEXT(n->widget);
        gtk_combo_box_text_remove_all(combo);
        for (auto& item : c.items) gtk_combo_box_text_append_text(combo, utf8(item).c_str());
        // An index of -1 leaves the combo box with nothing chosen.
        gtk_combo_box_set_active(GTK_COMBO_BOX(combo), c.selection);
        break;
      }
      default: break;
    }
  }

  void cursor_changed(Window& w) override {
    Native* n = native(w);
    GtkWidget* widget = n ? (n->top ? n->client : n->widget) : nullptr;
    if (!widget) return;
    // The cursor belongs to the GdkWindow, which exists once the widget is realized, so a window
    // not yet shown is realized here.
    gtk_widget_realize(widget);
    GdkWindow* gw = gtk_widget_get_window(widget);
    GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(gw), cursor_name(w.cursor));
    gdk_window_set_cursor(gw, cursor);
    // An unknown name may give no cursor, and then the window inherits its parent's.
    // gdk_window_set_cursor holds its own reference, so ours is given up.
    if (cursor) g_object_unref(cursor);
  }

  void trap_changed(Window* w) override {
    // Each gtk_grab_add needs its gtk_grab_remove, so the old grab ends before another begins. A
    // null window just ends it.
    if (trapped_) gtk_grab_remove(trapped_);
    trapped_ = nullptr;
    if (w && native(*w)) {
      trapped_ = native(*w)->top ? native(*w)->client : native(*w)->widget;
      gtk_grab_add(trapped_);
    }
  }

  void repaint(Window& w, const TK_RCT& r) override {
    // A shown caret joins the blinking windows and starts in its visible phase, so it does not
    // vanish while it moves. Nothing is painted here: GTK calls on_draw later for the queued area.
    if (w.caret_on) {
      caret_windows.insert(w.handle);
      caret_visible = true;
    }
    Native* n = native(w);
    GtkWidget* widget = n ? (n->top ? n->client : n->widget) : nullptr;
    if (widget) gtk_widget_queue_draw_area(widget, r.left, r.top, r.right - r.left, r.bottom - r.top);
  }

  FontMetrics metrics(const TK_FONT_DESC& font) override {
    PangoFontDescription* d = describe(font);
    PangoFontMetrics* m = pango_context_get_metrics(pango_, d, nullptr);
    FontMetrics out;
    out.ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
    out.descent = PANGO_PIXELS(pango_font_metrics_get_descent(m));
    out.char_width = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
    // Leading is what the line height has beyond ascent and descent: height 20 with 14 and 4 gives
    // 2. Pango may report a height of 0, which would come out negative without the max.
    out.leading = std::max(0, PANGO_PIXELS(pango_font_metrics_get_height(m)) - out.ascent - out.descent);
    pango_font_metrics_unref(m);
    pango_font_description_free(d);
    return out;
  }

  int text_width(const TK_FONT_DESC& font, const std::string& text, int) override {
    // The layout keeps its font between calls, as measuring runs of text in one font is common.
    // All bytes are compared; fonts that differ just in unused bytes cost a rebuild, not a wrong
    // width.
    if (!layout_ || std::memcmp(&layout_font_, &font, sizeof font) != 0) {
      if (!layout_) layout_ = pango_layout_new(pango_);
      PangoFontDescription* d = describe(font);
      pango_layout_set_font_description(layout_, d);
      pango_font_description_free(d);
      layout_font_ = font;
    }
    // TEXT is UTF-8 already and is measured whole; the length argument is not used.
    pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
    int width, height;
    pango_layout_get_pixel_size(layout_, &width, &height);
    return width;
  }

  int box(const char* kind, const std::string& caption, const std::string& text,
          const std::vector<std::string>& buttons, bool system_modal) override {
    std::string k = kind;
    GtkMessageType type = k == "error" ? GTK_MESSAGE_ERROR : k == "stop" ? GTK_MESSAGE_ERROR
                        : k == "warning" ? GTK_MESSAGE_WARNING : k == "ask" ? GTK_MESSAGE_QUESTION
                        : GTK_MESSAGE_INFO;
    // The text is passed through "%s", so a percent sign in it is not read as a format.
    GtkWidget* d = gtk_message_dialog_new(active_window(), GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE,
                                          "%s", utf8(text).c_str());
    gtk_window_set_title(GTK_WINDOW(d), caption.empty() ? "ZEVO" : utf8(caption).c_str());
    // Each button answers with its place in the list, so gtk_dialog_run returns the index the core
    // expects.
    for (size_t i = 0; i < buttons.size(); ++i)
      gtk_dialog_add_button(GTK_DIALOG(d), mnemonic(buttons[i]).c_str(), static_cast<int>(i));
    gtk_dialog_set_default_response(GTK_DIALOG(d), 0);
    if (system_modal) gtk_window_set_keep_above(GTK_WINDOW(d), TRUE);
    int answer = gtk_dialog_run(GTK_DIALOG(d));
    gtk_widget_destroy(d);
    // Closing the box or pressing Escape gives a negative answer. A question then counts as its
    // last button, so three buttons give 2; the other kinds give 0.
    return answer < 0 ? (k == "ask" ? static_cast<int>(buttons.size()) - 1 : 0) : answer;
  }

  // FONT is written when the person accepts and stays untouched on cancel.
  bool font_dialog(Window*, TK_FONT_DESC& font) override {
    GtkWidget* d = gtk_font_chooser_dialog_new("Font", active_window());
    PangoFontDescription* now = describe(font);
    gtk_font_chooser_set_font_desc(GTK_FONT_CHOOSER(d), now);
    pango_font_description_free(now);
    bool chosen = gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_OK;
    if (chosen) {
      PangoFontDescription* got = gtk_font_chooser_get_font_desc(GTK_FONT_CHOOSER(d));
      TK_FONT_DESC f{};
      // Pango counts sizes in units of PANGO_SCALE: 12288 divided by 1024 gives 12.
      f.size = static_cast<int16_t>(std::lround(pango_font_description_get_size(got) / double(PANGO_SCALE)));
      // Bit 1 stands for bold and bit 2 for italic, as describe() reads them. Weights above bold
      // count as bold, and oblique counts as italic.
      if (pango_font_description_get_weight(got) >= PANGO_WEIGHT_BOLD) f.style |= 1;
      if (pango_font_description_get_style(got) != PANGO_STYLE_NORMAL) f.style |= 2;
      f.family = 8;
      // f starts zeroed and one byte less than the field is copied, so a long family name is cut
      // but still terminated.
      std::strncpy(f.face, pango_font_description_get_family(got), sizeof f.face - 1);
      pango_font_description_free(got);
      font = f;
    }
    gtk_widget_destroy(d);
    return chosen;
  }

  std::optional<std::string> save_file_dialog(Window*, const std::string& title,
                                              const std::string& proposed) override {
    GtkWidget* d = gtk_file_chooser_dialog_new(title.empty() ? "Save Data As" : utf8(title).c_str(), active_window(),
                                               GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL,
                                               "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(d), TRUE);
    // Where the engine reads relative names from, or the proposed name's
    // folder; the proposed name in the name field.
    gchar* here = g_get_current_dir();
    const std::string wanted = utf8(proposed);
    gchar* folder = wanted.empty() ? nullptr : g_path_get_dirname(wanted.c_str());
    gchar* base = wanted.empty() ? nullptr : g_path_get_basename(wanted.c_str());
    // The folder is used when the name is absolute and the folder exists. A relative
    // "out/data.sav" opens in the current directory with data.sav in the name field.
    const bool in_folder = folder && g_path_is_absolute(wanted.c_str()) && g_file_test(folder, G_FILE_TEST_IS_DIR);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), in_folder ? folder : here);
    if (base) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(d), base);
    g_free(base);
    g_free(folder);
    g_free(here);
    GtkFileFilter* data_files = gtk_file_filter_new();
    gtk_file_filter_set_name(data_files, "Data files (*.sav)");
    gtk_file_filter_add_pattern(data_files, "*.sav");
    gtk_file_filter_add_pattern(data_files, "*.SAV");
    // The chooser takes ownership of the filter, so neither one is released here.
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(d), data_files);
    GtkFileFilter* all_files = gtk_file_filter_new();
    gtk_file_filter_set_name(all_files, "All files");
    gtk_file_filter_add_pattern(all_files, "*");
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(d), all_files);
    std::optional<std::string> chosen;
    if (gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
      if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
        chosen = name;
        g_free(name);
      }
    }
    gtk_widget_destroy(d);
    return chosen;
  }

  void clipboard_put_text(const std::string& cp1252) override {
    std::string lf;
    // A CR is dropped when an LF follows, as other programs here expect plain LF; a lone CR stays.
    // "a\r\nb\rc" becomes "a\nb\rc".
    for (size_t i = 0; i < cp1252.size(); ++i)
      if (!(cp1252[i] == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n')) lf += cp1252[i];
    std::string text = utf8(lf);
    // The text is served from this process; when anyone (another program
    // or a later copy here) replaces it, the blocks kept beside it go.
    static const GtkTargetEntry targets[] = {{const_cast<gchar*>("UTF8_STRING"), 0, 0},
                                             {const_cast<gchar*>("STRING"), 0, 0},
                                             {const_cast<gchar*>("TEXT"), 0, 0},
                                             {const_cast<gchar*>("text/plain;charset=utf-8"), 0, 0}};
    // The text must outlive this call, since it is handed out whenever somebody pastes. The second
    // callback deletes it when the clipboard changes hands.
    auto* held = new std::string(std::move(text));
    gtk_clipboard_set_with_data(
        gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), targets, G_N_ELEMENTS(targets),
        +[](GtkClipboard*, GtkSelectionData* data, guint, gpointer held_text) {
          const auto* t = static_cast<const std::string*>(held_text);
          gtk_selection_data_set_text(data, t->data(), static_cast<gint>(t->size()));
        },
        +[](GtkClipboard*, gpointer held_text) {
          delete static_cast<std::string*>(held_text);
          // A later copy from here also runs this, during its gtk_clipboard_set_with_data call.
          // Other formats for the same copy must therefore be stored after the text, or they are
          // cleared at once.
          core().clipboard.clear();
        },
        held);
  }

  std::optional<std::string> clipboard_get_text() override {
    // GTK runs the main loop while it waits for the owner's answer, so timers, signals and drains
    // may run inside this call, and the program's handlers with them.
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (!text) return std::nullopt;
    std::string out = to_cp1252(text);
    g_free(text);
    return out;
  }

  void beep() override { gdk_display_beep(gdk_display_get_default()); }

  // Gives the place of a window within its top-level widget, menu bar included; for a top-level
  // window that is the place of its client area.
  bool frame(Window& w, TK_RCT& r) override {
    Native* n = native(w);
    Window* top = core().top_level_of(w);
    if (!n || !top || !native(*top)) return false;
    GtkWidget* widget = n->top ? n->client : outer_of(w);
    int x = 0, y = 0;
    if (!gtk_widget_translate_coordinates(widget, native(*top)->top, 0, 0, &x, &y)) {
      // Not laid out yet: the place the layer asked for.
      offset(w, x, y);
    }
    // The order is top, left, bottom, right: a 100 by 20 control at x 10, y 30 gives 30, 10, 50,
    // 110.
    r = TK_RCT{static_cast<int16_t>(y), static_cast<int16_t>(x),
               static_cast<int16_t>(y + w.height()), static_cast<int16_t>(x + w.width())};
    return true;
  }

  bool snapshot(Window& w, const std::string& path) override {
    Native* n = native(w);
    if (!n) return false;
    GtkWidget* widget = n->top ? n->top : outer_of(w);
    // The order matters: pending GTK events first, then the layout, then the drain, so that the
    // updates a new size causes are drawn before the widget is painted.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    // A size change waits for the next frame; the snapshot lays out now.
    if (GTK_IS_CONTAINER(widget)) gtk_container_check_resize(GTK_CONTAINER(widget));
    core().drain();
    int width = gtk_widget_get_allocated_width(widget), height = gtk_widget_get_allocated_height(widget);
    // A widget that has not been laid out has an allocation of 1 by 1, so there is nothing to
    // picture.
    if (width <= 1 || height <= 1) return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Runs the draw handlers of the widget and all inside it, so a snapshot also raises
    // frames_shown.
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
  }

  intptr_t native_handle(Window& w) override {
    Native* n = native(w);
    return n ? reinterpret_cast<intptr_t>(n->top ? n->top : n->widget) : 0;
  }

 private:
  PangoContext* pango_ = nullptr;
  PangoLayout* layout_ = nullptr;
  // The font now set on layout_, compared by text_width to see whether the layout can be used
  // again.
  TK_FONT_DESC layout_font_{};
  // The widget that holds the grab, remembered so that trap_changed can release the right one.
  GtkWidget* trapped_ = nullptr;

  // The caller frees the result. font_pixels gives pixels, hence the absolute size: 16 pixels
  // become 16384 units. draw_text builds the same description, and the two must change together.
  static PangoFontDescription* describe(const TK_FONT_DESC& font) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, font.face[0] ? font.face : "DejaVu Sans");
    pango_font_description_set_absolute_size(d, font_pixels(font) * PANGO_SCALE);
    pango_font_description_set_weight(d, (font.style & 1) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, (font.style & 2) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
  }

  // The parent for a dialog, so that it stays above the window in use. Null when none of ours is
  // active, which GTK takes as no parent.
  static GtkWindow* active_window() {
    for (TK_WINDOW h : core().top_levels()) {
      Window* w = core().find(h, false);
      if (w && native(*w) && native(*w)->top && gtk_window_is_active(GTK_WINDOW(native(*w)->top)))
        return GTK_WINDOW(native(*w)->top);
    }
    return nullptr;
  }

  // The widget that sits in the client area and is moved, sized and hidden: for a list the
  // scroller, for others the widget itself. The window must have its Native.
  static GtkWidget* outer_of(Window& w) {
    Native* n = native(w);
    if (w.control && w.control->type == TK_C_LIST) return gtk_widget_get_parent(n->view);
    return n->widget;
  }

  // Where a child sits in the client area of the top-level that holds it.
  static void offset(Window& w, int& x, int& y) {
    x = y = 0;
    Window* at = &w;
    // Adds up the rectangles until it meets the top-level window, whose own place on the screen
    // does not count. A control at 5,5 in a pane at 10,20 gives 15,25.
    while (at && !at->is_top_level()) {
      x += at->rect.left;
      y += at->rect.top;
      at = core().find(at->parent, false);
    }
  }

  static void place(Window& w, GtkWidget* outer) {
    Window* top = core().top_level_of(w);
    // Without a top-level widget there is nowhere to put the child, and it stays unplaced.
    if (!top || !native(*top)) return;
    int x, y;
    offset(w, x, y);
    // A child with an empty rectangle still asks for one pixel.
    gtk_widget_set_size_request(outer, std::max<int>(1, w.width()), std::max<int>(1, w.height()));
    gtk_fixed_put(GTK_FIXED(native(*top)->client), outer, x, y);
    if (w.visible) gtk_widget_show_all(outer);
  }

  void make_menubar(Window& w, Native& n) {
    auto it = core().menubars.find(w.menubar);
    // With no bar registered n.menubar stays null, and make_top packs none.
    if (it == core().menubars.end()) return;
    n.menubar = gtk_menu_bar_new();
    plain_unchecked_items();
    n.accel = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(n.top), n.accel);
    GtkWidget* submenu = nullptr;
    for (const TK_MENU_RES& item : it->second) {
      std::string label = item.text ? item.text : "";
      // Level 0 starts a new menu of the bar. Entries of any other level go into the latest menu,
      // however deep they are, and entries before the first title are skipped.
      if (item.level == 0) {
        GtkWidget* title = gtk_menu_item_new_with_mnemonic(mnemonic(label).c_str());
        submenu = gtk_menu_new();
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), submenu);
        // "select" fires as the title is highlighted, before its menu appears, which is what
        // on_menu_open relies on.
        g_signal_connect(title, "select", G_CALLBACK(on_menu_open), tag(w.handle));
        gtk_menu_shell_append(GTK_MENU_SHELL(n.menubar), title);
        continue;
      }
      if (!submenu) continue;
      GtkWidget* entry;
      if (label == "-") {
        entry = gtk_separator_menu_item_new();
      } else {
        entry = gtk_check_menu_item_new_with_mnemonic(mnemonic(label).c_str());
        // The signal's data slot already holds the window's handle, so the tag travels on the
        // item.
        g_object_set_data(G_OBJECT(entry), "zevo-tag", GINT_TO_POINTER(item.tag));
        g_signal_connect(entry, "activate", G_CALLBACK(on_menu_item), tag(w.handle));
        // The letter is lowered because Ctrl+S without Shift sends the key value of 's', not 'S'.
        if (item.accel_ctrl_key)
          gtk_widget_add_accelerator(entry, "activate", n.accel,
                                     gdk_unicode_to_keyval(std::tolower(item.accel_ctrl_key)),
                                     GDK_CONTROL_MASK, GTK_ACCEL_VISIBLE);
        n.items[item.tag] = entry;
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(submenu), entry);
    }
  }

  void make_top(Window& w, Native& n) {
    bool dialog = w.type == W_DBOX || w.type == W_MODELESS;
    n.top = dialog ? gtk_dialog_new() : gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(n.top), utf8(w.title).c_str());
    n.client = dialog ? GTK_WIDGET(g_object_new(zevo_client_get_type(), nullptr)) : gtk_fixed_new();
    n.widget = n.client;
    // A GtkFixed has no window of its own by default. The client needs one to receive mouse
    // events, to carry a cursor and to give local() its origin. It must be set before the widget
    // is realized.
    gtk_widget_set_has_window(n.client, TRUE);
    gtk_widget_set_size_request(n.client, w.width(), w.height());
    make_drawable(n.client, w.handle);
    g_signal_connect(n.top, "delete-event", G_CALLBACK(on_delete), tag(w.handle));
    if (dialog) {
      GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(n.top));
      gtk_box_pack_start(GTK_BOX(area), n.client, TRUE, TRUE, 0);
      // A window that cannot be resized follows its contents' request, so the dialog takes the
      // size set on the client.
      gtk_window_set_resizable(GTK_WINDOW(n.top), FALSE);
      if (w.type == W_DBOX) gtk_window_set_modal(GTK_WINDOW(n.top), TRUE);
      // A dialog's controls are built here, in order, so they must be in children by now. The
      // order also decides the radio groups, since make_control looks at the sibling before.
      for (TK_WINDOW c : w.children)
        if (Window* cw = core().find(c, false)) created(*cw);
      // Asked before the dialog is shown, while the window it was opened from is still the active
      // one.
      GtkWindow* owner = active_window();
      if (owner) gtk_window_set_transient_for(GTK_WINDOW(n.top), owner);
    } else {
      GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
      gtk_container_add(GTK_CONTAINER(n.top), box);
      make_menubar(w, n);
      if (n.menubar) gtk_box_pack_start(GTK_BOX(box), n.menubar, FALSE, FALSE, 0);
      GtkWidget* grid = gtk_grid_new();
      gtk_box_pack_start(GTK_BOX(box), grid, TRUE, TRUE, 0);
      // The client takes all the room that is left; the scroll bars keep their natural thickness
      // in the column to its right and the row below it.
      gtk_widget_set_hexpand(n.client, TRUE);
      gtk_widget_set_vexpand(n.client, TRUE);
      gtk_grid_attach(GTK_GRID(grid), n.client, 0, 0, 1, 1);
      if (w.flags & TK_WF_VSCROLL) {
        n.scroll[VSCROLL] = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, nullptr);
        gtk_grid_attach(GTK_GRID(grid), n.scroll[VSCROLL], 1, 0, 1, 1);
      }
      if (w.flags & TK_WF_HSCROLL) {
        n.scroll[HSCROLL] = gtk_scrollbar_new(GTK_ORIENTATION_HORIZONTAL, nullptr);
        gtk_grid_attach(GTK_GRID(grid), n.scroll[HSCROLL], 0, 1, 1, 1);
      }
      for (int t : {HSCROLL, VSCROLL}) {
        if (!n.scroll[t]) continue;
        g_signal_connect(n.scroll[t], "change-value", G_CALLBACK(on_scroll_change), tag(w.handle));
        // The new scroll bars have a range of their own until this gives them the window's.
        scroll_changed(w, static_cast<int16_t>(t));
      }
      gtk_window_set_resizable(GTK_WINDOW(n.top), (w.flags & TK_WF_SIZE) != 0);
    }
    gtk_window_move(GTK_WINDOW(n.top), w.rect.left, w.rect.top);
    if (w.visible) {
      gtk_widget_show_all(n.top);
      // Showing the whole window showed its hidden controls too.
      for (TK_WINDOW c : w.children)
        if (Window* cw = core().find(c, false); cw && !cw->visible && native(*cw)) gtk_widget_hide(outer_of(*cw));
    }
    // Comes after make_menubar, so the items exist. menu_changed looks up entries that are already
    // there, so the map does not change under this loop.
    for (auto& [item_tag, state] : w.menu) menu_changed(w, item_tag);
  }

  void make_control(Window& w, Native& n) {
    Control& c = *w.control;
    GtkWidget* outer = nullptr;
    switch (c.type) {
      case TK_C_BUTTON:
        n.widget = gtk_button_new_with_mnemonic(mnemonic(c.text).c_str());
        g_signal_connect(n.widget, "clicked", G_CALLBACK(on_clicked), tag(w.handle));
        // The default button is the one Return presses from an edit field, which make_control sets
        // to activate the default.
        if (c.flags & TK_CF_DEFAULT) {
          Window* top = core().top_level_of(w);
          gtk_widget_set_can_default(n.widget, TRUE);
          if (top && native(*top) && native(*top)->top) {
            gtk_window_set_default(GTK_WINDOW(native(*top)->top), n.widget);
          }
        }
        break;
      case TK_C_CHECK:
        n.widget = gtk_check_button_new_with_mnemonic(mnemonic(c.text).c_str());
        g_signal_connect(n.widget, "toggled", G_CALLBACK(on_toggled), tag(w.handle));
        break;
      case TK_C_RADIO: {
        // Consecutive radio buttons of a dialog form one group.
        GtkRadioButton* group = nullptr;
        Window* parent = core().find(w.parent, false);
        if (parent) {
          Window* before = nullptr;
          // Ends with the sibling just before this one. Radio buttons A and B, a label and a radio
          // button C give two groups: A with B, and C alone, because the label comes between.
          for (TK_WINDOW h : parent->children) {
            if (h == w.handle) break;
            before = core().find(h, false);
          }
          if (before && before->control && before->control->type == TK_C_RADIO && native(*before))
            group = GTK_RADIO_BUTTON(native(*before)->widget);
        }
        // A group holds one hidden member besides its buttons, so that no
        // button starts on and the program can turn every one off, as it
        // checks them itself.
        GtkWidget* off = group ? static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(group), "zevo-off"))
                               : g_object_ref_sink(gtk_radio_button_new(nullptr));
        n.widget = gtk_radio_button_new_with_mnemonic_from_widget(GTK_RADIO_BUTTON(off), mnemonic(c.text).c_str());
        g_object_set_data(G_OBJECT(n.widget), "zevo-off", off);
        // Just the first button of a group carries the owning entry, so the hidden button is
        // released once, along with it. The others keep a plain pointer.
        if (!group) g_object_set_data_full(G_OBJECT(n.widget), "zevo-off-owned", off, release_widget);
        g_signal_connect(n.widget, "toggled", G_CALLBACK(on_toggled), tag(w.handle));
        break;
      }
      case TK_C_TEXT:
        n.widget = gtk_label_new(utf8(c.text).c_str());
        gtk_label_set_xalign(GTK_LABEL(n.widget), 0);
        break;
      case TK_C_EDIT:
        n.widget = gtk_entry_new();
        // The field is as wide as its rectangle, not as wide as a theme likes.
        gtk_entry_set_width_chars(GTK_ENTRY(n.widget), 1);
        gtk_entry_set_activates_default(GTK_ENTRY(n.widget), TRUE);
        // Set before the signal is connected, so the first text raises no notice.
        gtk_entry_set_text(GTK_ENTRY(n.widget), utf8(c.text).c_str());
        g_signal_connect(n.widget, "changed", G_CALLBACK(on_entry_changed), tag(w.handle));
        break;
      case TK_C_LIST: {
        n.store = gtk_list_store_new(1, G_TYPE_STRING);
        n.view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(n.store));
        // The view has its own reference, so the store goes when the view does.
        g_object_unref(n.store);
        gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(n.view), FALSE);
        gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(n.view), -1, "", gtk_cell_renderer_text_new(),
                                                    "text", 0, nullptr);
        g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(n.view)), "changed",
                         G_CALLBACK(on_list_selection), tag(w.handle));
        g_signal_connect(n.view, "row-activated", G_CALLBACK(on_row_activated), tag(w.handle));
        outer = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(outer), GTK_SHADOW_IN);
        gtk_container_add(GTK_CONTAINER(outer), n.view);
        n.widget = n.view;
        g_signal_connect(n.view, "focus-in-event", G_CALLBACK(on_control_focus), tag(w.handle));
        break;
      }
      case TK_C_COMBO:
        n.widget = gtk_combo_box_text_new();
        g_signal_connect(n.widget, "changed", G_CALLBACK(on_combo_changed), tag(w.handle));
        break;
      default:
        // An unknown type still gets a widget, an empty label, so that the code that places and
        // updates controls has something to work on.
        n.widget = gtk_label_new("");
        break;
    }
    // A list connected its view above; connecting again would run on_control_focus twice.
    if (!n.view) g_signal_connect(n.widget, "focus-in-event", G_CALLBACK(on_control_focus), tag(w.handle));
    place(w, outer ? outer : n.widget);
    gtk_widget_set_sensitive(n.widget, w.enabled);
    // Fills in what the constructors did not: list and combo rows, the selection, and the check
    // state.
    control_changed(w);
  }
};

}  // namespace

std::unique_ptr<Backend> make_gtk_backend() { return std::make_unique<GtkBackend>(); }

}  // namespace zevo::toolkit
