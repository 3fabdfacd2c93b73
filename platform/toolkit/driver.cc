// The program's side of the layer (toolkit_driver.h): starting a back end,
// registering resources, the event loop, and the inputs, queued answers and
// read-backs that tests and scripted sessions use.
#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/toolkit/core.h"
#include "toolkithooks/toolkit_hooks.h"

using zevo::toolkit::Core;
using zevo::toolkit::Window;

namespace zevo::toolkit {
void internal_error(uint16_t code) { _XVT_INTERR(code); }
}  // namespace zevo::toolkit

namespace {
Core& core() { return Core::get(); }

// Returns the full length whatever fits, so a caller can tell that the text was cut. With 12
// characters and a size of 10, 9 are copied, a NUL follows and 12 is returned. A null buffer just
// asks for the length.
int32_t copy_out(const std::string& s, char* buffer, int32_t size) {
  if (buffer && size > 0) {
    size_t n = std::min<size_t>(s.size(), size - 1);
    std::memcpy(buffer, s.data(), n);
    buffer[n] = 0;
  }
  return static_cast<int32_t>(s.size());
}
}  // namespace

extern "C" {

// A null or empty name falls back to ZEVO_TOOLKIT, and an unset or empty variable to "gtk". An
// unknown name answers 2 without starting anything; otherwise the answer is that of Core::start.
int tk_start(const char* backend) {
  std::string name = backend ? backend : "";
  if (name.empty()) {
    const char* env = std::getenv("ZEVO_TOOLKIT");
    name = env && *env ? env : "gtk";
  }
  if (name == "headless") return core().start(zevo::toolkit::make_headless_backend());
  if (name == "gtk") return core().start(zevo::toolkit::make_gtk_backend());
  return 2;
}

void tk_stop(void) { core().stop(); }

const char* tk_backend(void) { return core().backend() ? core().backend()->name() : ""; }

void tk_main_loop(void) { core().main_loop(); }

void tk_pump(int wait) { core().pump(wait != 0); }

// The pointer is kept, not a copy, so the resource must outlive its use. A second dialog with the
// same id replaces the first.
void tk_register_dialog(const TK_DIALOG_RES* dialog) {
  if (dialog) core().dialogs[dialog->id] = dialog;
}

void tk_register_menubar(int16_t id, const TK_MENU_RES* items, int16_t count) {
  // Replaces an earlier bar with this id; a negative count registers an empty one.
  core().menubars[id].assign(items, items + std::max<int16_t>(count, 0));
}

// A null text removes the string, while tk_register_cursor ignores a null name.
void tk_register_string(int32_t id, const char* text) {
  if (text) core().strings[id] = text; else core().strings.erase(id);
}

void tk_register_cursor(int16_t id, const char* name) {
  if (name) core().cursors[id] = name;
}

void tk_raise_internal_error(uint16_t code) { zevo::toolkit::internal_error(code); }

void tk_set_box_observer(TK_BOX_OBSERVER observer) { core().box_observer = observer; }

int32_t tk_beep_count(void) { return core().beeps; }

// Posts a copy of the event, so the caller's may go at once. The handler sees it when the loop or
// tk_pump delivers it.
void tk_post_event(TK_WINDOW win, const TK_EVENT* ev) {
  if (ev && core().find(win)) core().post(win, *ev);
}

void tk_post_key(TK_WINDOW win, int16_t ch, int shift, int control) {
  TK_EVENT ev{};
  ev.type = E_CHAR;
  ev.v.chr.ch = ch;
  ev.v.chr.shift = shift != 0;
  ev.v.chr.control = control != 0;
  tk_post_event(win, &ev);
}

void tk_post_mouse(TK_WINDOW win, int16_t type, int16_t x, int16_t y, int16_t button, int shift,
                   int control) {
  TK_EVENT ev{};
  ev.type = type;
  // TK_PNT takes the vertical coordinate first.
  ev.v.mouse.where = TK_PNT{y, x};
  ev.v.mouse.button = button;
  ev.v.mouse.shift = shift != 0;
  ev.v.mouse.control = control != 0;
  ev.v.mouse.dbl = type == E_MOUSE_DBL;
  tk_post_event(win, &ev);
}

void tk_post_menu(TK_WINDOW win, int16_t tag) {
  Window* w = core().find(win);
  if (!w) return;
  auto it = w->menu.find(tag);
  // An item that is missing or disabled posts nothing, as a person could not choose it either.
  if (it == w->menu.end() || !it->second.enabled) return;
  TK_EVENT ev{};
  ev.type = E_COMMAND;
  ev.v.cmd.tag = tag;
  core().post(win, ev);
}

void tk_post_close(TK_WINDOW win) {
  TK_EVENT ev{};
  ev.type = E_CLOSE;
  // The same data value as the close box gives in the GTK back end's on_delete.
  ev.v.close.data = 1;
  tk_post_event(win, &ev);
}

void tk_post_control_text(TK_WINDOW ctl, const char* text) {
  Window* w = core().find_control(ctl);
  if (!w || !text) return;
  // One notice goes out for each character, as typing would give: "ab" notifies with "a" added,
  // then with "b". The widget is brought up to date once, after the last.
  for (const char* at = text; *at; ++at) {
    w->control->text += *at;
    core().notify_control(*w, TK_NOTICE_TEXT);
  }
  if (core().backend()) core().backend()->control_changed(*w);
}

void tk_post_control_press(TK_WINDOW ctl) {
  Window* w = core().find_control(ctl);
  if (!w || !w->enabled) return;
  // A check box flips, but a radio button just goes on; turning the others of its group off is
  // left to the program.
  if (w->control->type == TK_C_CHECK) w->control->check = !w->control->check;
  if (w->control->type == TK_C_RADIO) w->control->check = true;
  core().notify_control(*w, TK_NOTICE_PRESSED);
}

void tk_post_control_select(TK_WINDOW ctl, int16_t index, int double_click) {
  Window* w = core().find_control(ctl, TK_C_LIST);
  if (!w || index < 0 || static_cast<size_t>(index) >= w->control->items.size()) return;
  // The selection is stored before the notice is raised, so a handler that asks for it finds the
  // new row.
  w->control->selection = index;
  if (w->control->type == TK_C_COMBO) w->control->text = w->control->items[index];
  if (core().backend()) core().backend()->control_changed(*w);
  core().notify_control(*w, double_click ? TK_NOTICE_DOUBLE : TK_NOTICE_SELECT, double_click != 0);
}

void tk_queue_modal(int16_t res_id, TK_MODAL_SCRIPT script, void* data, const char* queued_by) {
  core().modal_scripts.push_back({res_id, script, data, queued_by ? queued_by : "?"});
}

void tk_queue_ask(int16_t answer) { core().ask_answers.push_back(answer); }

void tk_queue_font(const TK_FONT_DESC* font) {
  if (font) core().font_answers.push_back(*font);
}

// The failures are cleared even if the buffer was null or too short, so the first call needs a
// buffer large enough.
int32_t tk_take_queue_failures(char* buffer, int32_t size) {
  int32_t n = copy_out(core().queue_failures, buffer, size);
  core().queue_failures.clear();
  return n;
}

int32_t tk_drawing_log(TK_WINDOW win, char* buffer, int32_t size) {
  Window* w = core().find(win);
  std::string all;
  if (w)
    for (auto& entry : w->log) all += zevo::toolkit::format_log_entry(entry) + "\n";
  return copy_out(all, buffer, size);
}

void tk_clear_drawing_log(TK_WINDOW win) {
  if (Window* w = core().find(win)) w->log.clear();
}

// Points outside the window, and windows without a surface yet, give 0, which is also what black
// gives.
uint32_t tk_pixel(TK_WINDOW win, int16_t x, int16_t y) {
  Window* w = core().find(win);
  if (!w || !w->surface || x < 0 || y < 0 || x >= w->width() || y >= w->height()) return 0;
  if (w->cr) cairo_surface_flush(w->surface);
  cairo_surface_flush(w->surface);
  unsigned char* data = cairo_image_surface_get_data(w->surface);
  int stride = cairo_image_surface_get_stride(w->surface);
  uint32_t px;
  std::memcpy(&px, data + y * stride + x * 4, 4);
  // In RGB24 the top byte of each 32-bit pixel carries nothing defined, so it is masked off,
  // leaving 0xRRGGBB.
  return px & 0xFFFFFF;
}

int tk_snapshot_png(TK_WINDOW win, const char* path) {
  Window* w = core().find(win);
  return w && path && core().backend()->snapshot(*w, path) ? 1 : 0;
}

int tk_window_frame(TK_WINDOW win, TK_RCT* rct) {
  Window* w = core().find(win);
  return w && rct && core().backend()->frame(*w, *rct) ? 1 : 0;
}

int16_t tk_window_cursor(TK_WINDOW win) {
  Window* w = core().find(win);
  return w ? w->cursor : 0;
}

int32_t tk_frames_shown(TK_WINDOW win) {
  Window* w = core().find(win);
  return w ? w->frames_shown : 0;
}

TK_WINDOW tk_mouse_trap(void) { return core().trap; }
TK_WINDOW tk_focus_window(void) { return core().focus_window(); }

// The position is written even when the caret is off; the answer alone tells whether it shows.
int tk_caret(TK_WINDOW win, int16_t* x, int16_t* y) {
  Window* w = core().find(win);
  if (!w) return 0;
  if (x) *x = w->caret_x;
  if (y) *y = w->caret_y;
  return w->caret_on ? 1 : 0;
}

int tk_scroll_state(TK_WINDOW win, int16_t type, int16_t* min, int16_t* max, int16_t* pos) {
  Window* w = core().find(win);
  // TYPE indexes the window's two scroll bars below, so other values must stop here.
  if (!w || (type != HSCROLL && type != VSCROLL)) return 0;
  if (min) *min = w->scroll[type].min;
  if (max) *max = w->scroll[type].max;
  if (pos) *pos = w->scroll[type].pos;
  return 1;
}

// Bit 1 means enabled and bit 2 checked, so an enabled, checked item gives 3. An unknown window or
// tag gives -1 and leaves the buffer alone.
int tk_menu_state(TK_WINDOW win, int16_t tag, char* text, int32_t size) {
  Window* w = core().find(win);
  if (!w) return -1;
  auto it = w->menu.find(tag);
  if (it == w->menu.end()) return -1;
  copy_out(it->second.text, text, size);
  return (it->second.enabled ? 1 : 0) | (it->second.checked ? 2 : 0);
}

}  // extern "C"
