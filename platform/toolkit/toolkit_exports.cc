// The C entry points of toolkit.h: each checks its handles (a handle that
// names no window is the layer's internal error, reported through the hooks)
// and calls the core.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/toolkit/core.h"
#include "platform/win/global_memory.h"

using zevo::toolkit::Core;
using zevo::toolkit::Window;

namespace {

// Turns handle-based C calls into changes on the shared state behind core(), which holds the
// windows, resources, clipboard entries and current back end. A typical call looks its handle up
// as a Window, gives up with a neutral result when there is none, changes the window's fields and
// then tells the back end, so that the screen follows the state. Strings enter through text_of and
// mostly leave through copy_out. Creation calls run the program's handler before they return, and
// that handler may close windows, so windows are then looked up again by handle. Windows and
// resource dialogs can be created only while a back end exists.
Core& core() { return Core::get(); }

// NULL becomes an empty string. A negative LEN takes the text up to its terminator; otherwise LEN
// is an upper limit and an earlier terminator still ends the text, so "abc" with 2 gives "ab" and
// with 9 gives "abc".
std::string text_of(const char* text, int len = -1) {
  if (!text) return {};
  return len < 0 ? std::string(text) : std::string(text, strnlen(text, len));
}

// Returns the full length of S, not the number of bytes copied, so a result of SIZE or more tells
// the caller that the text was cut. With "hello" and a SIZE of 4 the buffer gets "hel" and its
// terminator, and the result is 5. A NULL buffer just asks for the length.
int32_t copy_out(const std::string& s, char* buffer, int32_t size) {
  if (buffer && size > 0) {
    size_t n = std::min<size_t>(s.size(), size - 1);
    std::memcpy(buffer, s.data(), n);
    buffer[n] = 0;
  }
  return static_cast<int32_t>(s.size());
}

void control_changed(Window& w) {
  if (core().backend()) core().backend()->control_changed(w);
}

}  // namespace

extern "C" {

// The handler gets E_CREATE synchronously, before the caller has the handle, while E_SIZE is only
// posted and arrives later. The state the handler may ask for (title, flags, menu, surface) is
// therefore filled in before that call.
TK_WINDOW _CREATE_WINDOW(int16_t type, const TK_RCT* rct, const char* title, int16_t menu_id,
                         TK_WINDOW parent, int32_t flags, int32_t /*event_mask*/,
                         TK_EVENT_HANDLER handler, intptr_t app_data) {
  if (!core().backend() || !rct) return 0;
  if (parent && !core().find(parent)) return 0;
  // The menu bar must be registered before a window names it; otherwise no window is made at all.
  if (menu_id && !core().menubars.count(menu_id)) {
    zevo::toolkit::internal_error(TK_ERR_NO_RESOURCE);
    return 0;
  }
  Window& w = core().make(type, *rct, parent, handler, app_data);
  w.title = text_of(title);
  w.flags = flags;
  w.menubar = menu_id;
  w.visible = !(flags & TK_WF_INVISIBLE);
  if (menu_id)
    for (auto& item : core().menubars[menu_id])
      if (item.tag) w.menu[item.tag].text = text_of(item.text);
  core().ensure_surface(w);
  core().backend()->created(w);
  // The handle is copied out because the handler may close the window, after which the reference w
  // must not be used.
  TK_WINDOW h = w.handle;
  TK_EVENT ev{};
  ev.type = E_CREATE;
  if (handler) handler(h, &ev);
  // Size, first paint and focus are skipped when the handler has closed the window; the handle is
  // returned in either case.
  if (Window* again = core().find(h, false)) {
    TK_EVENT size{};
    size.type = E_SIZE;
    size.v.size.width = again->width();
    size.v.size.height = again->height();
    core().post(h, size);
    core().invalidate(*again, nullptr);
    if (again->is_top_level() && again->visible) core().set_focus(h);
  }
  return h;
}

void _CLOSE_WINDOW(TK_WINDOW win) {
  if (core().find(win)) core().close(win);
}

void _SHOW_WINDOW(TK_WINDOW win, int16_t show) {
  Window* w = core().find(win);
  if (!w) return;
  w->visible = show != 0;
  core().backend()->shown(*w);
  // Showing asks for the whole window to be redrawn; hiding needs no redraw of its own contents.
  if (w->visible) core().invalidate(*w, nullptr);
}

void _MOVE_WINDOW(TK_WINDOW win, const TK_RCT* rct) {
  Window* w = core().find(win);
  if (!w || !rct) return;
  // The size comes from the edges: left 20, top 10, right 220, bottom 110 is 200 wide and 100
  // high.
  int16_t width = static_cast<int16_t>(rct->right - rct->left);
  int16_t height = static_cast<int16_t>(rct->bottom - rct->top);
  w->rect.left = rct->left;
  w->rect.top = rct->top;
  w->rect.right = static_cast<int16_t>(rct->left + w->width());
  core().resize(*w, width, height, true);
  w->rect = *rct;
  // The back end is told last, when the window's rectangle already holds its final values.
  core().backend()->moved(*w);
}

// The origin is always 0,0 and the braces run top, left, bottom, right, hence height before width.
// An unknown window yields an empty rectangle rather than leaving the caller's values in place.
void _GET_CLIENT_RECT(TK_WINDOW win, TK_RCT* rct) {
  Window* w = core().find(win);
  if (!rct) return;
  *rct = TK_RCT{0, 0, 0, 0};
  if (w) *rct = TK_RCT{0, 0, w->height(), w->width()};
}

void _SET_TITLE(TK_WINDOW win, const char* title) {
  Window* w = core().find(win);
  if (!w) return;
  w->title = text_of(title);
  core().backend()->titled(*w);
}

void _SET_FRONT_WINDOW(TK_WINDOW win) {
  Window* w = core().find(win);
  if (!w) return;
  core().set_focus(win);
  core().backend()->focus(*w);
}

void _UPDATE_WINDOW(TK_WINDOW win) {
  if (Window* w = core().find(win)) core().deliver_update(*w);
}

intptr_t _GET_APP_DATA(TK_WINDOW win) {
  Window* w = core().find(win);
  return w ? w->app_data : 0;
}

void _SET_APP_DATA(TK_WINDOW win, intptr_t data) {
  if (Window* w = core().find(win)) w->app_data = data;
}

// ATTR_TASK_WINDOW is answered before WIN is looked up, so WIN is ignored for it and may be 0; the
// result is the first top-level window of type W_DOC. An attribute that is not handled here gives
// 0.
intptr_t _GET_VALUE(TK_WINDOW win, int16_t attribute) {
  if (attribute == ATTR_TASK_WINDOW) {
    auto tops = core().top_levels();
    for (TK_WINDOW h : tops)
      if (core().find(h, false)->type == W_DOC) return h;
    return 0;
  }
  Window* w = core().find(win);
  if (!w) return 0;
  if (attribute == ATTR_NATIVE_WINDOW) return core().backend()->native_handle(*w);
  return 0;
}

// Returns 0, not an empty list, when there is no top-level window. Each entry pairs a window's
// title with its handle.
TK_SLIST _LIST_WINDOWS(void) {
  auto tops = core().top_levels();
  if (tops.empty()) return 0;
  TK_SLIST list = _SLIST_NEW();
  for (TK_WINDOW h : tops) _SLIST_ADD(list, -1, core().find(h, false)->title.c_str(), h);
  return list;
}

void _QUIT_OK(void) { core().quit(); }

void _CARET_ON(TK_WINDOW win, int16_t x, int16_t y) {
  Window* w = core().find(win);
  if (!w) return;
  w->caret_on = true;
  w->caret_x = x;
  w->caret_y = y;
  // The whole client area is repainted, which also covers the place where the caret stood before
  // this call moved it.
  core().backend()->repaint(*w, TK_RCT{0, 0, w->height(), w->width()});
}

void _CARET_OFF(TK_WINDOW win) {
  Window* w = core().find(win);
  if (!w) return;
  w->caret_on = false;
  core().backend()->repaint(*w, TK_RCT{0, 0, w->height(), w->width()});
}

void _SET_CURSOR(TK_WINDOW win, int16_t cursor) {
  Window* w = core().find(win);
  if (!w) return;
  w->cursor = cursor;
  core().backend()->cursor_changed(*w);
}

void _TRAP_MOUSE(TK_WINDOW win) {
  Window* w = core().find(win);
  if (!w) return;
  core().trap = win;
  core().backend()->trap_changed(w);
}

// Needs no window and works without a back end, so the trap can be given up even during shutdown.
// The null pointer tells the back end that no window holds the mouse any longer.
void _RELEASE_MOUSE(void) {
  core().trap = 0;
  if (core().backend()) core().backend()->trap_changed(nullptr);
}

// Builds a dialog from its registered layout. A W_DBOX runs its modal loop in here, so the call
// returns only when that loop has ended; a W_MODELESS dialog returns at once. An unregistered id
// or another kind raises TK_ERR_NO_RESOURCE.
TK_WINDOW _CREATE_RES_DIALOG(int16_t kind, int16_t res_id, int16_t left, int16_t top,
                             int32_t /*event_mask*/, TK_EVENT_HANDLER handler,
                             intptr_t app_data) {
  if (!core().backend()) return 0;
  auto it = core().dialogs.find(res_id);
  if (it == core().dialogs.end() || (kind != W_DBOX && kind != W_MODELESS)) {
    zevo::toolkit::internal_error(TK_ERR_NO_RESOURCE);
    return 0;
  }
  const TK_DIALOG_RES& res = *it->second;
  // A negative coordinate means no preference and becomes 100, each axis on its own: left -1 and
  // top 40 open the dialog at 100,40.
  int16_t x = left < 0 ? 100 : left, y = top < 0 ? 100 : top;
  Window& d = core().make(kind, TK_RCT{y, x, static_cast<int16_t>(y + res.height),
                                       static_cast<int16_t>(x + res.width)},
                          0, handler, app_data);
  d.title = text_of(res.title);
  d.res_id = res_id;
  TK_WINDOW dialog = d.handle;
  // The controls are made before the back end hears of the dialog, so created() finds the children
  // already in place.
  for (int i = 0; i < res.count; ++i) {
    const TK_CONTROL_RES& c = res.controls[i];
    Window& ctl = core().make(c.type, c.rct, dialog, nullptr, 0);
    ctl.control = zevo::toolkit::Control{};
    ctl.control->type = c.type;
    ctl.control->id = c.id;
    ctl.control->flags = c.flags;
    ctl.enabled = !(c.flags & TK_CF_DISABLED);
    ctl.visible = !(c.flags & TK_CF_INVISIBLE);
    // Lists and combos ignore the resource's text and start blank; their contents come from the
    // list and combo calls.
    if (c.type != TK_C_LIST && c.type != TK_C_COMBO) ctl.control->text = text_of(c.text);
  }
  core().backend()->created(d);
  TK_EVENT ev{};
  ev.type = E_CREATE;
  if (handler) handler(dialog, &ev);
  Window* again = core().find(dialog, false);
  // The handler may have closed the dialog during E_CREATE. A modal caller still gets the handle,
  // as after a dialog that ran and ended, while a modeless caller gets 0 because there is no
  // dialog left to work with.
  if (!again) return kind == W_DBOX ? dialog : 0;
  TK_EVENT size{};
  size.type = E_SIZE;
  size.v.size.width = again->width();
  size.v.size.height = again->height();
  core().post(dialog, size);
  core().set_focus(dialog);
  // Focus moves on from the dialog to its first enabled control that is not static text, in
  // resource order. If there is none, it stays on the dialog.
  for (TK_WINDOW c : again->children) {
    Window* cw = core().find(c, false);
    if (cw && cw->control && cw->enabled && cw->control->type != TK_C_TEXT) {
      core().set_focus(c);
      core().backend()->focus(*cw);
      break;
    }
  }
  if (kind == W_DBOX) core().run_modal(dialog);
  return dialog;
}

TK_WINDOW _CREATE_DEF_CONTROL(int16_t type, const TK_RCT* rct, const char* title,
                              TK_WINDOW parent, int16_t id, int32_t flags) {
  if (!rct || !core().find(parent)) return 0;
  Window& ctl = core().make(type, *rct, parent, nullptr, 0);
  ctl.control = zevo::toolkit::Control{};
  ctl.control->type = type;
  ctl.control->id = id;
  ctl.control->flags = flags;
  ctl.control->text = text_of(title);
  core().backend()->created(ctl);
  return ctl.handle;
}

int _WIN_LIST_CLEAR(TK_WINDOW ctl) {
  Window* w = core().find_control(ctl, TK_C_LIST);
  if (!w) return 0;
  // Selection and top are indexes into items, so they are reset together with it.
  w->control->items.clear();
  w->control->selection = -1;
  w->control->top = 0;
  control_changed(*w);
  return 1;
}

// A negative index, or one past the end, appends. The entries keep their order: adding x, y at
// index 1 of a, b gives a, x, y, b. An empty list of entries still counts as success.
int _WIN_LIST_ADD(TK_WINDOW ctl, int16_t index, TK_SLIST entries) {
  Window* w = core().find_control(ctl, TK_C_LIST);
  if (!w) return 0;
  int32_t n = _SLIST_COUNT(entries);
  if (n < 0) return 0;
  auto& items = w->control->items;
  size_t at = index < 0 || static_cast<size_t>(index) > items.size() ? items.size() : index;
  for (int32_t i = 0; i < n; ++i)
    items.insert(items.begin() + at + i, _SLIST_GET(entries, i, nullptr));
  control_changed(*w);
  return 1;
}

int16_t _WIN_LIST_GET_SEL_INDEX(TK_WINDOW ctl) {
  Window* w = core().find_control(ctl, TK_C_LIST);
  return w ? w->control->selection : -1;
}

// A list holds a single selection, so selecting replaces the earlier one. Deselecting acts only
// when INDEX is the selected entry, and an index out of range changes nothing.
void _WIN_LIST_SET_SEL(TK_WINDOW ctl, int16_t index, int16_t select) {
  Window* w = core().find_control(ctl, TK_C_LIST);
  if (!w) return;
  if (index < 0 || index >= static_cast<int>(w->control->items.size())) return;
  if (select) w->control->selection = index;
  else if (w->control->selection == index) w->control->selection = -1;
  control_changed(*w);
}

// GROUP has to include CHOSEN, because only members of the group are touched: the one equal to
// CHOSEN is checked and the others are cleared. A NULL group does nothing.
void _WIN_CHECK_RADIO_BUTTON(TK_WINDOW chosen, const TK_WINDOW* group, int16_t count) {
  for (int i = 0; group && i < count; ++i) {
    Window* w = core().find_control(group[i]);
    if (!w) continue;
    w->control->check = group[i] == chosen;
    control_changed(*w);
  }
}

void _WIN_SELECT_ITEM_TEXT(TK_WINDOW ctl, int16_t first, int16_t last) {
  Window* w = core().find_control(ctl);
  if (!w) return;
  // The length is capped at 0x7fff before narrowing, so a very long text cannot turn into a
  // negative limit.
  int16_t n = static_cast<int16_t>(std::min<size_t>(w->control->text.size(), 0x7fff));
  w->control->select_first = std::clamp<int16_t>(first, 0, n);
  // LAST is held at or above the clamped FIRST, which keeps the range in order. In "hello", 2 to
  // 99 becomes 2 to 5, and 3 to 1 becomes the empty range 3 to 3.
  w->control->select_last = std::clamp<int16_t>(last, w->control->select_first, n);
  control_changed(*w);
}

// Common path of the three menu calls: WHAT selects the field, 0 enabled, 1 checked, 2 text, and
// the arguments for the other fields are ignored. A tag that the window's menu does not have is
// passed over without an error.
static void menu_set(TK_WINDOW win, int16_t tag, int what, int flag, const char* text) {
  Window* w = core().find(win);
  if (!w) return;
  auto it = w->menu.find(tag);
  if (it == w->menu.end()) return;
  if (what == 0) it->second.enabled = flag != 0;
  if (what == 1) it->second.checked = flag != 0;
  if (what == 2) it->second.text = text_of(text);
  core().backend()->menu_changed(*w, tag);
}

void _WIN_MENU_ENABLE(TK_WINDOW win, int16_t tag, int16_t enable) { menu_set(win, tag, 0, enable, nullptr); }
void _WIN_MENU_CHECK(TK_WINDOW win, int16_t tag, int16_t check) { menu_set(win, tag, 1, check, nullptr); }
void _WIN_SET_MENU_TEXT(TK_WINDOW win, int16_t tag, const char* text) { menu_set(win, tag, 2, 0, text); }

void _GET_NORMAL_CTOOLS(TK_DRAW_CTOOLS* tools) {
  if (tools) *tools = core().normal_tools();
}

void _WIN_GET_DRAW_CTOOLS(TK_WINDOW win, TK_DRAW_CTOOLS* tools) {
  Window* w = core().find(win);
  if (w && tools) *tools = w->tools;
}

void _WIN_SET_DRAW_CTOOLS(TK_WINDOW win, const TK_DRAW_CTOOLS* tools) {
  Window* w = core().find(win);
  if (w && tools) w->tools = *tools;
}

void _WIN_SET_CPEN(TK_WINDOW win, const TK_CPEN* pen) {
  Window* w = core().find(win);
  if (w && pen) w->tools.pen = *pen;
}

void _WIN_SET_FORE_COLOR(TK_WINDOW win, TK_COLOR color) {
  if (Window* w = core().find(win)) w->tools.fore_color = color;
}

void _WIN_DRAW_RECT(TK_WINDOW win, const TK_RCT* rct) {
  Window* w = core().find(win);
  if (w && rct) core().draw_rect(*w, *rct);
}

// A negative LEN draws the text up to its terminator, a rule that comes from text_of and holds for
// _WIN_GET_TEXT_WIDTH too.
void _WIN_DRAW_TEXT(TK_WINDOW win, int16_t x, int16_t y, const char* text, int16_t len) {
  Window* w = core().find(win);
  if (w && text) core().draw_text(*w, x, y, text_of(text, len));
}

// Only records the point in the window. _WIN_DRAW_LINE is given just its end point, so call this
// first to set where a line begins.
void _WIN_MOVE_TO(TK_WINDOW win, TK_PNT pnt) {
  if (Window* w = core().find(win)) w->pen_at = pnt;
}

void _WIN_DRAW_LINE(TK_WINDOW win, TK_PNT pnt) {
  if (Window* w = core().find(win)) core().draw_line(*w, pnt);
}

int16_t _WIN_GET_TEXT_WIDTH(TK_WINDOW win, const char* text, int16_t len) {
  Window* w = core().find(win);
  if (!w || !text) return 0;
  std::string s = text_of(text, len);
  // The count passed along is the text's length before conversion; the UTF-8 form can be longer in
  // bytes.
  return static_cast<int16_t>(
      core().backend()->text_width(w->font, zevo::toolkit::to_utf8(s), static_cast<int>(s.size())));
}

// Without a clip this reports the whole client area. Setting that rectangle back later makes it an
// explicit clip, which does not follow a later resize; pass NULL to _SET_CLIP to return to no
// clip.
void _GET_CLIP(TK_WINDOW win, TK_RCT* rct) {
  Window* w = core().find(win);
  if (!w || !rct) return;
  *rct = w->clip ? *w->clip : TK_RCT{0, 0, w->height(), w->width()};
}

void _SET_CLIP(TK_WINDOW win, const TK_RCT* rct) {
  Window* w = core().find(win);
  if (!w) return;
  if (rct) w->clip = *rct; else w->clip.reset();
  // The drawing context is dropped on each change, removal included, so that drawing does not go
  // on with one set up for the earlier clip.
  core().drop_context(*w);
}

void _WIN_SCROLL_RECT(TK_WINDOW win, const TK_RCT* rct, int16_t dh, int16_t dv) {
  Window* w = core().find(win);
  if (w && rct) core().scroll_rect(*w, *rct, dh, dv);
}

int _NEEDS_UPDATE(TK_WINDOW win, const TK_RCT* rct) {
  Window* w = core().find(win);
  return w && rct && core().needs_update(*w, *rct) ? 1 : 0;
}

void _SET_SCROLL_RANGE(TK_WINDOW win, int16_t type, int16_t min, int16_t max) {
  Window* w = core().find(win);
  if (!w || (type != HSCROLL && type != VSCROLL)) return;
  auto& s = w->scroll[type];
  s.min = min;
  // An inverted range collapses to its minimum, so 5 to 2 becomes 5 to 5. std::clamp needs its low
  // bound no higher than its high bound, here and in _SET_SCROLL_POS.
  s.max = std::max(min, max);
  // A narrower range pulls the position along: 80 in a range cut to 0 to 50 becomes 50.
  s.pos = std::clamp(s.pos, s.min, s.max);
  core().backend()->scroll_changed(*w, type);
}

void _SET_SCROLL_POS(TK_WINDOW win, int16_t type, int16_t pos) {
  Window* w = core().find(win);
  if (!w || (type != HSCROLL && type != VSCROLL)) return;
  auto& s = w->scroll[type];
  // The position is limited by the range in force now, so set a larger range before a position
  // that needs it.
  s.pos = std::clamp(pos, s.min, s.max);
  core().backend()->scroll_changed(*w, type);
}

// Family 1 is the monospaced face, 2 the serif one, and other values fall back to sans. A size of
// 0 or less becomes 9.
void _SELECT_FONT(int16_t family, int16_t style, int16_t size, TK_FONT_DESC* font) {
  if (!font) return;
  *font = TK_FONT_DESC{};
  font->style = style;
  font->size = size > 0 ? size : 9;
  font->family = static_cast<uint8_t>(family);
  const char* face = family == 1 ? "DejaVu Sans Mono" : family == 2 ? "DejaVu Serif" : "DejaVu Sans";
  if (family == 1) font->flags = 1;
  // The structure was zeroed above and the copy leaves out the last byte, so the face name always
  // ends in a terminator.
  std::strncpy(font->face, face, sizeof font->face - 1);
}

void _WIN_SET_FONT(TK_WINDOW win, const TK_FONT_DESC* font) {
  Window* w = core().find(win);
  if (!w || !font) return;
  w->font = *font;
  // The caller's face may fill its array with no terminator, so the stored copy is closed off
  // here.
  w->font.face[sizeof w->font.face - 1] = 0;
  w->font_dirty = true;
}

// Each output pointer is optional, and an unknown window yields zeros rather than untouched
// variables.
void _WIN_GET_FONT_METRICS(TK_WINDOW win, int32_t* leading, int32_t* ascent, int32_t* descent) {
  Window* w = core().find(win);
  zevo::toolkit::FontMetrics m{};
  if (w) m = core().metrics(*w);
  if (leading) *leading = m.leading;
  if (ascent) *ascent = m.ascent;
  if (descent) *descent = m.descent;
}

int _CB_FORMAT_AVAIL(int16_t format, const char* name) {
  if (format == CB_TEXT) {
    // Text that this program put there, and that the back end still owns, is known to be available
    // without fetching it. Otherwise the back end is asked for the text itself, and its absence
    // means no.
    if (core().clipboard.count("") && core().backend() && core().backend()->owns_text_clipboard())
      return 1;
    return core().backend() && core().backend()->clipboard_get_text() ? 1 : 0;
  }
  return core().clipboard.count(text_of(name)) ? 1 : 0;
}

// Returns the offset of the first line end, or LEN with an EOL length of 0 when there is none, so
// the caller tells the two apart by *eol_len. For "ab\r\ncd" and 6 the result is 2 with a length
// of 2. A zero byte does not stop the search.
int32_t _FIND_EOL(const char* text, int32_t len, int32_t* eol_len) {
  int32_t i = 0;
  if (eol_len) *eol_len = 0;
  if (!text) return 0;
  for (; i < len; ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      // The bound is checked before looking at the next byte, so a carriage return at the very end
      // of the range counts as one byte even if a line feed follows beyond it.
      if (eol_len) *eol_len = (text[i] == '\r' && i + 1 < len && text[i + 1] == '\n') ? 2 : 1;
      return i;
    }
  }
  return len;
}

TK_GHANDLE _GALLOC(int32_t size) {
  if (size < 0) return 0;
  return zevo::win::global_alloc(zevo::win::kGmemMoveable | zevo::win::kGmemZeroInit,
                                 static_cast<size_t>(size));
}

void* _GLOCK(TK_GHANDLE handle) {
  // A size of 0 is taken as the sign of a bad handle and reported. The null handle is let through
  // to global_lock without a report.
  if (!zevo::win::global_size(handle) && handle) {
    zevo::toolkit::internal_error(TK_ERR_BAD_MEMORY);
    return nullptr;
  }
  return zevo::win::global_lock(handle);
}

int _GUNLOCK(TK_GHANDLE handle) { return zevo::win::global_unlock(handle) ? 1 : 0; }

// Moves the contents to a new block and frees the old one, so on success the caller must switch to
// the returned handle and drop pointers it got from locking the old one.
TK_GHANDLE _GREALLOC(TK_GHANDLE handle, int32_t size) {
  size_t old = zevo::win::global_size(handle);
  if (!old || size < 0) {
    if (handle) zevo::toolkit::internal_error(TK_ERR_BAD_MEMORY);
    return 0;
  }
  TK_GHANDLE fresh = _GALLOC(size);
  if (!fresh) return 0;  // the old block stays as it was
  void* from = zevo::win::global_lock(handle);
  void* to = zevo::win::global_lock(fresh);
  // The smaller size limits the copy. Growing from 10 to 16 bytes copies 10, and the last 6 are
  // zero because _GALLOC clears its blocks; shrinking from 16 to 10 also copies 10.
  if (from && to) std::memcpy(to, from, std::min<size_t>(old, static_cast<size_t>(size)));
  zevo::win::global_unlock(fresh);
  // Unlocks until no lock is left, the one taken above as well as those the caller still held,
  // before the block is freed.
  while (zevo::win::global_unlock(handle)) {
  }
  zevo::win::global_free(handle);
  return fresh;
}

// Returns 0 on success and for a null handle. Remaining locks are released first; a nonzero result
// means that the block could not be freed, which is also reported as an internal error.
TK_GHANDLE _GFREE(TK_GHANDLE handle) {
  if (!handle) return 0;
  while (zevo::win::global_unlock(handle)) {
  }
  TK_GHANDLE left = zevo::win::global_free(handle);
  if (left) zevo::toolkit::internal_error(TK_ERR_BAD_MEMORY);
  return left;
}

// Overlapping ranges are allowed, since memmove is used; a count of 0 or less does nothing.
void _GMEMCPY(void* to, const void* from, int32_t count) {
  if (to && from && count > 0) std::memmove(to, from, static_cast<size_t>(count));
}

// malloc(0) may return NULL, so a size of 0 asks for one byte and NULL is left to mean failure.
void* _XVT_MALLOC(size_t size) { return std::malloc(size ? size : 1); }
void _XVT_FREE(void* block) { std::free(block); }

// Returns BUFFER, or NULL when the id is not registered or there is no room. Text that is too long
// is cut to SIZE - 1 bytes, and the result does not show it.
char* _GET_RES_STR(int32_t id, char* buffer, int32_t size) {
  auto it = core().strings.find(id);
  if (it == core().strings.end() || !buffer || size <= 0) return nullptr;
  copy_out(it->second, buffer, size);
  return buffer;
}

void _XVT_BEEP(void) {
  // Counted before the back end is consulted, so a beep counts even when nothing can sound it.
  ++core().beeps;
  if (core().backend()) core().backend()->beep();
}

void _XVT_NOTE(const char* text) { core().box("note", "", text_of(text), {"OK"}); }
void _XVT_ERROR(const char* text) { core().box("error", "", text_of(text), {"OK"}); }

// The first two buttons are there even when their text is NULL; the third exists only when B3 is
// given. The result is a button index from 0.
int16_t _XVT_ASK(const char* b1, const char* b2, const char* b3, const char* text) {
  std::vector<std::string> buttons{text_of(b1), text_of(b2)};
  if (b3) buttons.push_back(text_of(b3));
  int answer = core().box("ask", "", text_of(text), buttons);
  // The answer is held to the buttons that exist: with two buttons, -1 becomes 0 and 2 becomes 1.
  return static_cast<int16_t>(std::clamp<int>(answer, 0, static_cast<int>(buttons.size()) - 1));
}

// ---- the layer's own calls ----

void tk_invalidate_rect(TK_WINDOW win, const TK_RCT* rct) {
  if (Window* w = core().find(win)) core().invalidate(*w, rct);
}

// Searches only the dialog's direct children, in their order, and returns the first match. A
// missing id gives 0 without raising an error; the combo calls add that error themselves.
TK_WINDOW tk_control_by_id(TK_WINDOW dialog, int16_t id) {
  Window* d = core().find(dialog);
  if (!d) return 0;
  for (TK_WINDOW c : d->children) {
    Window* w = core().find(c, false);
    if (w && w->control && w->control->id == id) return c;
  }
  return 0;
}

// Reads a control's text, or the title of a window that is no control. For an unknown window the
// buffer is still set to an empty string, so the caller never reads old contents.
int32_t tk_get_text(TK_WINDOW ctl, char* buffer, int32_t size) {
  Window* w = core().find(ctl);
  if (!w) return copy_out("", buffer, size);
  return copy_out(w->control ? w->control->text : w->title, buffer, size);
}

void tk_set_text(TK_WINDOW ctl, const char* text) {
  Window* w = core().find(ctl);
  if (!w) return;
  if (!w->control) {
    _SET_TITLE(ctl, text);
    return;
  }
  w->control->text = text_of(text);
  // The old selection offsets may lie beyond the new text, so the selection goes back to the
  // start.
  w->control->select_first = w->control->select_last = 0;
  control_changed(*w);
}

void tk_enable(TK_WINDOW win, int enable) {
  Window* w = core().find(win);
  if (!w) return;
  w->enabled = enable != 0;
  control_changed(*w);
}

int tk_is_enabled(TK_WINDOW win) {
  Window* w = core().find(win);
  return w && w->enabled ? 1 : 0;
}

int tk_get_check(TK_WINDOW ctl) {
  Window* w = core().find_control(ctl);
  return w && w->control->check ? 1 : 0;
}

void tk_set_check(TK_WINDOW ctl, int check) {
  Window* w = core().find_control(ctl);
  if (!w) return;
  w->control->check = check != 0;
  control_changed(*w);
}

int tk_list_insert(TK_WINDOW ctl, int16_t index, const char* text) {
  Window* w = core().find_control(ctl, TK_C_LIST);
  if (!w) return 0;
  auto& items = w->control->items;
  size_t at = index < 0 || static_cast<size_t>(index) > items.size() ? items.size() : index;
  items.insert(items.begin() + at, text_of(text));
  // Keeps the same entry selected when one is inserted at or before it: selection 1 with an insert
  // at 0 becomes 2. The cast to int matters, since a selection of -1 compared as unsigned would
  // look larger than any index.
  if (w->control->selection >= static_cast<int>(at)) ++w->control->selection;
  control_changed(*w);
  return 1;
}

int tk_list_delete(TK_WINDOW ctl, int16_t index) {
  Window* w = core().find_control(ctl, TK_C_LIST);
  if (!w) return 0;
  auto& items = w->control->items;
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return 0;
  items.erase(items.begin() + index);
  auto& sel = w->control->selection;
  // Deleting the selected entry leaves none selected; deleting an earlier one moves the index down
  // with its entry, so selection 3 becomes 2 when entry 1 goes.
  if (sel == index) sel = -1; else if (sel > index) --sel;
  control_changed(*w);
  return 1;
}

int16_t tk_list_count(TK_WINDOW ctl) {
  Window* w = core().find_control(ctl, TK_C_LIST);
  return w ? static_cast<int16_t>(w->control->items.size()) : 0;
}

// A missing entry gives -1, which keeps it apart from an entry with empty text, whose length is 0.
int32_t tk_list_text(TK_WINDOW ctl, int16_t index, char* buffer, int32_t size) {
  Window* w = core().find_control(ctl, TK_C_LIST);
  if (!w || index < 0 || static_cast<size_t>(index) >= w->control->items.size()) return -1;
  return copy_out(w->control->items[index], buffer, size);
}

void tk_list_set_top(TK_WINDOW ctl, int16_t index) {
  Window* w = core().find_control(ctl, TK_C_LIST);
  if (!w) return;
  // The inner max keeps the upper limit at 0 for an empty list, where the count minus 1 would be
  // -1.
  w->control->top = std::clamp<int16_t>(index, 0, std::max<int16_t>(0, static_cast<int16_t>(w->control->items.size()) - 1));
  control_changed(*w);
}

int16_t tk_list_top(TK_WINDOW ctl) {
  Window* w = core().find_control(ctl, TK_C_LIST);
  return w ? w->control->top : 0;
}

static Window* combo(TK_WINDOW dialog, int16_t id) {
  TK_WINDOW c = tk_control_by_id(dialog, id);
  if (!c) {
    // Raised only when the dialog itself exists, so a bad dialog handle is not also reported as a
    // bad control.
    if (core().find(dialog, false)) zevo::toolkit::internal_error(TK_ERR_BAD_CONTROL);
    return nullptr;
  }
  return core().find_control(c, TK_C_LIST);
}

int tk_combo_add(TK_WINDOW dialog, int16_t id, const char* text) {
  Window* w = combo(dialog, id);
  return w ? tk_list_insert(w->handle, -1, text) : 0;
}

// An index out of range is a way to clear the selection and still returns 1; the text shown by a
// combo is then left as it was.
int tk_combo_select(TK_WINDOW dialog, int16_t id, int16_t index) {
  Window* w = combo(dialog, id);
  if (!w) return 0;
  if (index < 0 || static_cast<size_t>(index) >= w->control->items.size()) {
    w->control->selection = -1;
  } else {
    w->control->selection = index;
    // A combo shows the chosen entry as its own text, so that tk_get_text returns it; a plain list
    // has no such text to update.
    if (w->control->type == TK_C_COMBO) w->control->text = w->control->items[index];
  }
  control_changed(*w);
  return 1;
}

int tk_combo_text(TK_WINDOW dialog, int16_t id, int16_t index, char* buffer, int32_t size) {
  Window* w = combo(dialog, id);
  return w && tk_list_text(w->handle, index, buffer, size) >= 0 ? 1 : 0;
}

// A match is also selected, through tk_combo_select, so this is more than a query. "ar" finds
// "Arial", and an empty TEXT matches the first entry. With no match the selection stays as it was
// and the result is -1.
int16_t tk_combo_find(TK_WINDOW dialog, int16_t id, const char* text) {
  Window* w = combo(dialog, id);
  if (!w) return -1;
  // As a selecting search does: the first entry that begins with TEXT,
  // without regard to case.
  std::string want = text_of(text);
  auto& items = w->control->items;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].size() < want.size()) continue;
    bool same = true;
    // The bytes go through unsigned char because tolower is undefined for negative values, which
    // plain char can hold for bytes above 127.
    for (size_t k = 0; k < want.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(items[i][k])) ==
             std::tolower(static_cast<unsigned char>(want[k]));
    if (same) {
      tk_combo_select(dialog, id, static_cast<int16_t>(i));
      return static_cast<int16_t>(i);
    }
  }
  return -1;
}

// Uses the prefix search of tk_combo_find, which selects the entry it finds. Deleting that entry
// then clears the selection, so after a successful removal nothing is selected, whatever was
// before. The second lookup succeeds because the first one did.
int tk_combo_remove(TK_WINDOW dialog, int16_t id, const char* text) {
  int16_t at = tk_combo_find(dialog, id, text);
  if (at < 0) return 0;
  return tk_list_delete(combo(dialog, id)->handle, at);
}

int16_t tk_combo_selection(TK_WINDOW dialog, int16_t id) {
  Window* w = combo(dialog, id);
  return w ? w->control->selection : -1;
}

void tk_set_client_size(TK_WINDOW win, int16_t width, int16_t height) {
  Window* w = core().find(win);
  if (!w) return;
  core().resize(*w, width, height, true);
  core().backend()->moved(*w);
}

int tk_control_rect(TK_WINDOW dialog, int16_t id, TK_RCT* rct) {
  TK_WINDOW c = tk_control_by_id(dialog, id);
  Window* w = c ? core().find(c, false) : nullptr;
  if (!w) return 0;
  if (rct) *rct = w->rect;
  return 1;
}

// RESTORE is only passed on; what it means for a window's state is up to the back end.
void tk_raise_window(TK_WINDOW win, int restore) {
  Window* w = core().find(win);
  if (!w) return;
  core().set_focus(win);
  core().backend()->raised(*w, restore != 0);
}

int32_t tk_pixels_per_inch(void) { return 96; }

// FONT is handed over by reference and serves as both input and output. A PARENT of 0 is allowed
// and means no owner window.
int tk_font_dialog(TK_WINDOW parent, TK_FONT_DESC* font) {
  if (!font || !core().backend()) return 0;
  Window* p = parent ? core().find(parent) : nullptr;
  return core().font_dialog(p, *font) ? 1 : 0;
}

void tk_set_menu_open_hook(TK_MENU_OPEN_HOOK hook) { core().menu_open_hook = hook; }

// BUFFER holds the proposed name on entry and the chosen one on return. The result is the name's
// length, or 0 with an empty buffer when the dialog gives no name or one that does not fit.
int32_t tk_save_file_dialog(TK_WINDOW parent, const char* title, char* buffer, int32_t size) {
  if (!buffer || size <= 0 || !core().backend()) return 0;
  // The proposal is copied before the buffer is cleared, and the bounded scan keeps it within SIZE
  // if the terminator is missing.
  const std::string proposed(buffer, strnlen(buffer, static_cast<std::size_t>(size)));
  buffer[0] = '\0';
  Window* p = parent ? core().find(parent) : nullptr;
  const std::optional<std::string> name = core().backend()->save_file_dialog(p, text_of(title), proposed);
  // The terminator needs a byte as well, so a SIZE of 8 takes names of up to 7 bytes; a longer
  // name is refused rather than cut, since a cut name would point to another file.
  if (!name || name->empty() || name->size() >= static_cast<std::size_t>(size)) return 0;
  std::memcpy(buffer, name->c_str(), name->size() + 1);
  return static_cast<int32_t>(name->size());
}

void tk_system_modal_box(const char* caption, const char* text, int kind) {
  static const char* kinds[] = {"note", "error", "warning", "stop"};
  // KIND indexes the table above and is clamped to it, so 7 shows a "stop" box and -1 a "note".
  core().box(kinds[std::clamp(kind, 0, 3)], text_of(caption), text_of(text), {"OK"}, true);
}

// To offer text together with named formats, put the text first: a CB_TEXT call empties the store,
// whereas a named format is added beside what is there. NAME is ignored for text and required
// otherwise.
int tk_clipboard_put(int16_t format, const char* name, const void* data, int32_t size) {
  if (size < 0 || (!data && size)) return 0;
  std::string block(static_cast<const char*>(data), static_cast<size_t>(size));
  if (format == CB_TEXT) {
    // New text is new contents: what was kept beside the old text goes.
    if (core().backend()) core().backend()->clipboard_put_text(block);
    core().clipboard.clear();
    core().clipboard[""] = block;
    return 1;
  }
  if (!name || !*name) return 0;
  core().clipboard[name] = block;
  return 1;
}

// Returns the full size of the data, even when BUFFER took less, or -1 when there is none. A call
// with a NULL buffer therefore gives the size to allocate.
int32_t tk_clipboard_get(int16_t format, const char* name, void* buffer, int32_t size) {
  std::string block;
  if (format == CB_TEXT) {
    // Text is read from the back end, not from the entry kept in core().clipboard, so text copied
    // by another program is found too.
    auto text = core().backend() ? core().backend()->clipboard_get_text() : std::nullopt;
    if (!text) return -1;
    block = *text;
  } else {
      auto it = core().clipboard.find(text_of(name));
    if (it == core().clipboard.end()) return -1;
    block = it->second;
  }
  // Clipboard blocks may be binary, so no terminator is added, unlike copy_out; a caller that
  // wants a C string must reserve and set that byte itself.
  if (buffer && size > 0) std::memcpy(buffer, block.data(), std::min<size_t>(block.size(), size));
  return static_cast<int32_t>(block.size());
}

}  // extern "C"
