// The object model and event dispatch of the toolkit layer: windows by
// handle, the event queue, nested modal loops, invalidation delivering
// E_UPDATE, and the boxes and queued answers both back ends share.
#include "platform/toolkit/core.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/win/code_pages.h"

namespace zevo::toolkit {

Core& Core::get() {
  static Core core;
  return core;
}

// Stops any running back end first, so a restart begins without old windows or queued events. When
// open fails, 1 is returned and no back end is set, the state that stop leaves.
int Core::start(std::unique_ptr<Backend> backend) {
  stop();
  if (!backend->open()) return 1;
  backend_ = std::move(backend);
  quit_ = false;
  // The layer's one text of its own: the caption of the fatal error box.
  strings.emplace(TK_STR_SYSTEM_ERROR, "ZEVO System Error");
  return 0;
}

// Does nothing without a back end, so it may be called twice. The windows are closed while the
// back end still exists, because close tells it of each one destroyed.
void Core::stop() {
  if (!backend_) return;
  for (TK_WINDOW w : top_levels()) close(w);
  windows_.clear();
  queue_.clear();
  backend_->close();
  backend_.reset();
  focus_ = trap = 0;
  modal_scripts.clear();
  ask_answers.clear();
  font_answers.clear();
  clipboard.clear();
}

// A window marked closing counts as gone, although it is still in the table. Code running inside
// its E_DESTROY handler therefore cannot reach it by handle.
Window* Core::find(TK_WINDOW handle, bool report) {
  auto it = windows_.find(handle);
  if (it != windows_.end() && !it->second->closing) return it->second.get();
  if (report) internal_error(TK_ERR_BAD_WINDOW);
  return nullptr;
}

// Type 0 accepts any control. A combo also passes where a list is asked for, but a list does not
// pass as a combo.
Window* Core::find_control(TK_WINDOW handle, int16_t type) {
  Window* w = find(handle);
  if (!w) return nullptr;
  if (!w->control || (type && w->control->type != type &&
                      !(type == TK_C_LIST && w->control->type == TK_C_COMBO))) {
    internal_error(TK_ERR_BAD_CONTROL);
    return nullptr;
  }
  return w;
}

TK_DRAW_CTOOLS Core::normal_tools() const {
  TK_DRAW_CTOOLS t{};
  t.pen = {1, TK_PAT_SOLID, TK_COLOR_BLACK};
  t.brush = {TK_PAT_SOLID, TK_COLOR_WHITE};
  t.mode = TK_M_COPY;
  t.fore_color = TK_COLOR_BLACK;
  t.back_color = TK_COLOR_WHITE;
  t.opaque_text = 0;
  return t;
}

Window& Core::make(int16_t type, const TK_RCT& rct, TK_WINDOW parent, TK_EVENT_HANDLER handler,
                   intptr_t app_data) {
  auto w = std::make_unique<Window>();
  w->handle = next_handle_++;
  w->type = type;
  w->parent = parent;
  w->handler = handler;
  w->app_data = app_data;
  w->rect = rct;
  w->tools = normal_tools();
  w->font = default_font();
  // The Window stays where it is on the heap when its pointer moves into the table, so this
  // reference remains good.
  Window& ref = *w;
  windows_[w->handle] = std::move(w);
  if (parent) {
    // With a parent that is unknown or closing, the window is still made but joins no list of
    // children, so closing the parent will not close it.
    if (Window* p = find(parent, false)) p->children.push_back(ref.handle);
  }
  return ref;
}

// Null when an ancestor on the way up is gone or closing.
Window* Core::top_level_of(Window& w) {
  Window* at = &w;
  while (at && !at->is_top_level() && at->parent) at = find(at->parent, false);
  return at;
}

std::vector<TK_WINDOW> Core::top_levels() const {
  std::vector<TK_WINDOW> out;
  for (auto& [h, w] : windows_)
    if (w->is_top_level() && !w->closing) out.push_back(h);
  return out;
}

// The notices are posted, so handlers run at a later dispatch, when focus_ already holds the new
// window. A control gets no E_FOCUS itself: its parent receives E_CONTROL with focus_change set,
// for loss and gain alike.
void Core::set_focus(TK_WINDOW win) {
  if (focus_ == win) return;
  TK_WINDOW old = focus_;
  focus_ = win;
  auto tell = [&](TK_WINDOW h, int16_t active) {
    Window* w = find(h, false);
    if (!w) return;
    if (w->control) {
      notify_control(*w, TK_NOTICE_FOCUS, false, true);
      return;
    }
    TK_EVENT ev{};
    ev.type = E_FOCUS;
    ev.v.focus.active = active;
    post(h, ev);
  };
  if (old) tell(old, 0);
  if (win) tell(win, 1);
}

// Marking the window closing comes first: a close of the same handle from its own E_DESTROY
// handler then finds nothing and returns. That handler is called directly, not through the queue,
// while the children still exist.
void Core::close(TK_WINDOW handle) {
  Window* w = find(handle, false);
  if (!w) return;
  w->closing = true;
  TK_EVENT ev{};
  ev.type = E_DESTROY;
  if (w->handler) w->handler(handle, &ev);
  std::vector<TK_WINDOW> kids = w->children;
  for (TK_WINDOW c : kids) close(c);
  // A parent that is itself closing is not found, so its list of children stays untouched while it
  // closes them.
  if (Window* p = find(w->parent, false)) std::erase(p->children, handle);
  if (focus_ == handle) focus_ = 0;
  if (trap == handle) trap = 0;
  if (backend_) backend_->destroyed(*w);
  drop_context(*w);
  if (w->surface) cairo_surface_destroy(w->surface);
  if (w->pending) cairo_region_destroy(w->pending);
  if (w->updating) cairo_region_destroy(w->updating);
  std::erase_if(queue_, [&](auto& item) { return item.first == handle; });
  // Frees the Window, so this must stay the last step that concerns it.
  windows_.erase(handle);
}

// The same size is skipped only when a surface exists. Otherwise the old picture is copied to the
// top left corner of the new surface, and the whole window is invalidated. The context goes before
// the surface is replaced, as it draws on the old one.
void Core::resize(Window& w, int16_t width, int16_t height, bool notify) {
  if (w.width() == width && w.height() == height && w.surface) return;
  w.rect.right = static_cast<int16_t>(w.rect.left + width);
  w.rect.bottom = static_cast<int16_t>(w.rect.top + height);
  if (w.surface) {
    cairo_surface_t* old = w.surface;
    drop_context(w);
    w.surface = nullptr;
    ensure_surface(w);
    cairo_t* cr = cairo_create(w.surface);
    cairo_set_source_surface(cr, old, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(old);
  }
  invalidate(w, nullptr);
  if (notify) {
    TK_EVENT ev{};
    ev.type = E_SIZE;
    ev.v.size.width = width;
    ev.v.size.height = height;
    post(w.handle, ev);
  }
}

void Core::post(TK_WINDOW win, const TK_EVENT& ev) { queue_.emplace_back(win, ev); }

long Core::dispatch(TK_WINDOW win, TK_EVENT& ev) {
  Window* w = find(win, false);
  if (!w) return 0;
  if (ev.type >= E_MOUSE_DOWN && ev.type <= E_MOUSE_DBL && trap && trap != win) {
    // A trapped mouse reports to the trapping window, in its coordinates.
    Window* t = find(trap, false);
    if (t) {
      auto origin = [&](Window* at, int& x, int& y) {
        x = y = 0;
        while (at && !at->is_top_level()) {
          x += at->rect.left;
          y += at->rect.top;
          at = find(at->parent, false);
        }
      };
      int fx, fy, tx, ty;
      origin(w, fx, fy);
      origin(t, tx, ty);
      // For example, h = 8 in a child at left 10, trapped by a sibling at left 50, becomes 8 + 10
      // - 50 = -32; values outside the trapping window are normal.
      ev.v.mouse.where.h = static_cast<int16_t>(ev.v.mouse.where.h + fx - tx);
      ev.v.mouse.where.v = static_cast<int16_t>(ev.v.mouse.where.v + fy - ty);
      win = trap;
      w = t;
    }
  }
  if (ev.type == E_UPDATE) {
    deliver_update(*w);
    return 0;
  }
  // Without a handler E_CLOSE closes the window; with one, closing is left to the handler.
  if (!w->handler) {
    if (ev.type == E_CLOSE) close(win);
    return 0;
  }
  return w->handler(win, &ev);
}

void Core::notify_control(Window& ctl, int16_t notice, bool dbl, bool focus_change) {
  TK_EVENT ev{};
  ev.type = E_CONTROL;
  ev.v.ctl.id = ctl.control->id;
  ev.v.ctl.ctl = ctl.handle;
  ev.v.ctl.notice = notice;
  ev.v.ctl.dbl_click = dbl ? 1 : 0;
  ev.v.ctl.focus_change = focus_change ? 1 : 0;
  post(ctl.parent, ev);
}

bool Core::drain() {
  bool did = false;
  while (!queue_.empty()) {
    // Copied and removed before the dispatch, since the handler may post events or close windows,
    // and both change the queue. Events posted meanwhile are handled in this same loop.
    auto [win, ev] = queue_.front();
    queue_.pop_front();
    dispatch(win, ev);
    did = true;
  }
  flush_updates();
  return did;
}

// The limit of 1000 keeps a steady flow of back end events from holding up the queue. It blocks
// only when WAIT is set and nothing was done, then makes one more pass to deliver what arrived.
bool Core::pump(bool wait) {
  bool did = false;
  for (int i = 0; i < 1000 && backend_ && backend_->iterate(false); ++i) did = true;
  did = drain() || did;
  if (!did && wait && backend_) {
    did = backend_->iterate(true);
    if (did) pump(false);
  }
  return did;
}

// A queued script runs once the loop is idle, at most one for each call. If it leaves the dialog
// open, the loop goes on waiting for events; a script meant for another dialog leads straight to
// closing.
void Core::run_modal(TK_WINDOW dialog) {
  ++modal_depth_;
  bool idle_done = false;
  while (find(dialog, false) && backend_ && !quit_) {
    if (pump(false)) continue;
    bool mismatch = false;
    if (!idle_done && !modal_scripts.empty()) {
      idle_done = true;
      mismatch = !run_script(*find(dialog, false));
      if (!mismatch) continue;
    }
    if (!mismatch && backend_->iterate(true)) continue;
    // Nothing can answer the dialog any more: close it as the close box would.
    TK_EVENT ev{};
    ev.type = E_CLOSE;
    dispatch(dialog, ev);
    pump(false);
    // Does nothing if the E_CLOSE handler has already closed the dialog.
    close(dialog);
  }
  --modal_depth_;
}

bool Core::run_script(Window& dialog) {
  if (modal_scripts.empty()) return false;
  // Taken as a copy and removed before the check, so a script for the wrong dialog is used up too,
  // and one that opens a further dialog finds the next script in front.
  ModalScript next = modal_scripts.front();
  modal_scripts.pop_front();
  if (next.res_id != dialog.res_id) {
    queue_failures += next.queued_by + ": queued for dialog " + std::to_string(next.res_id) +
                      ", dialog " + std::to_string(dialog.res_id) + " opened\n";
    return false;
  }
  next.script(dialog.handle, next.data);
  return true;
}

bool Core::font_dialog(Window* parent, TK_FONT_DESC& font) {
  if (!font_answers.empty()) {
    font = font_answers.front();
    font_answers.pop_front();
    return true;
  }
  return backend_ && backend_->font_dialog(parent, font);
}

void Core::main_loop() {
  // A quit requested before the loop starts is forgotten here.
  quit_ = false;
  while (backend_ && !quit_ && !top_levels().empty()) {
    if (!pump(true) && !backend_->iterate(true)) break;
  }
}

// Only gathers the area; drawing waits for an update. A rectangle is clipped to the window: left
// 90, right 120 in a window 100 wide adds columns 90 to 99.
void Core::invalidate(Window& w, const TK_RCT* rct) {
  if (!w.pending) w.pending = cairo_region_create();
  cairo_rectangle_int_t r{0, 0, w.width(), w.height()};
  if (rct) {
    r = {rct->left, rct->top, rct->right - rct->left, rct->bottom - rct->top};
    cairo_rectangle_int_t all{0, 0, w.width(), w.height()};
    cairo_region_t* c = cairo_region_create_rectangle(&all);
    cairo_region_t* add = cairo_region_create_rectangle(&r);
    cairo_region_intersect(add, c);
    cairo_region_union(w.pending, add);
    cairo_region_destroy(add);
    cairo_region_destroy(c);
    return;
  }
  cairo_region_union_rectangle(w.pending, &r);
}

void Core::deliver_update(Window& w) {
  if (!w.pending || cairo_region_is_empty(w.pending)) return;
  if (w.updating) return;  // an update inside its own update waits
  ensure_surface(w);
  // Moving the region out lets the handler invalidate again: that damage starts a new pending
  // region for a later update.
  w.updating = w.pending;
  w.pending = nullptr;
  drop_context(w);
  cairo_rectangle_int_t b;
  cairo_region_get_extents(w.updating, &b);
  TK_EVENT ev{};
  ev.type = E_UPDATE;
  // The order is top, left, bottom, right: an area at x 10, y 20, 30 wide and 5 high gives 20, 10,
  // 25, 40.
  ev.v.update.rct = {static_cast<int16_t>(b.y), static_cast<int16_t>(b.x),
                     static_cast<int16_t>(b.y + b.height), static_cast<int16_t>(b.x + b.width)};
  TK_WINDOW h = w.handle;
  if (w.handler) w.handler(h, &ev);
  // The handler may have closed the window, and close has then freed the region, so the window is
  // looked up afresh.
  Window* again = find(h, false);
  if (!again) return;
  cairo_region_destroy(again->updating);
  again->updating = nullptr;
  drop_context(*again);
  backend_->repaint(*again, ev.v.update.rct);
}

// Handles are gathered first because the handlers can open or close windows and so change the
// table. Hidden windows keep their pending area.
void Core::flush_updates() {
  std::vector<TK_WINDOW> todo;
  for (auto& [h, w] : windows_)
    if (w->pending && !cairo_region_is_empty(w->pending) && w->visible && !w->control)
      todo.push_back(h);
  for (TK_WINDOW h : todo)
    if (Window* w = find(h, false)) deliver_update(*w);
}

// Partial overlap counts as yes. During an update the question is about the area being updated,
// not damage added since.
bool Core::needs_update(Window& w, const TK_RCT& rct) {
  cairo_region_t* region = w.updating ? w.updating : w.pending;
  if (!region) return false;
  cairo_rectangle_int_t r{rct.left, rct.top, rct.right - rct.left, rct.bottom - rct.top};
  return cairo_region_contains_rectangle(region, &r) != CAIRO_REGION_OVERLAP_OUT;
}

// The observer sees the box even when a queued answer replaces it. Without an answer or a back end
// the result is 0.
int Core::box(const char* kind, const std::string& caption, const std::string& text,
              const std::vector<std::string>& buttons, bool system_modal) {
  if (box_observer) box_observer(kind, caption.c_str(), text.c_str());
  if (!ask_answers.empty()) {
    int answer = ask_answers.front();
    ask_answers.pop_front();
    return answer;
  }
  if (!backend_) return 0;
  return backend_->box(kind, caption, text, buttons, system_modal);
}

std::string to_utf8(const std::string& cp1252) { return zevo::win::cp1252_to_utf8(cp1252); }
std::string to_cp1252(const std::string& utf8) { return zevo::win::utf8_to_cp1252(utf8); }

TK_FONT_DESC default_font() {
  TK_FONT_DESC f{};
  f.size = 9;
  f.family = 8;
  std::strcpy(f.face, "DejaVu Sans");
  return f;
}

// At 96 pixels to the inch, 9 points give 12 pixels and 10 give 13 (13.33 rounded). Sizes of zero
// or less count as 9.
int font_pixels(const TK_FONT_DESC& font) {
  int points = font.size > 0 ? font.size : 9;
  return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

// Red is in the high byte: 0xFF8000 gives 1.0, about 0.502 and 0.0.
void rgb(TK_COLOR color, double& r, double& g, double& b) {
  r = ((color >> 16) & 0xFF) / 255.0;
  g = ((color >> 8) & 0xFF) / 255.0;
  b = (color & 0xFF) / 255.0;
}

}  // namespace zevo::toolkit
