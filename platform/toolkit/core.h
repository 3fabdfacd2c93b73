// The toolkit layer's core, shared by both back ends: the windows and their
// controls, the event queue with nested modal loops, invalidation and
// E_UPDATE, and a cairo backing surface per drawable window that every
// drawing call paints into at once. A back end only shows what the core
// holds and turns what its display sends into the core's events.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit.h"
#include "platform/toolkit/toolkit_driver.h"

typedef struct _PangoLayout PangoLayout;

namespace zevo::toolkit {

struct FontMetrics {
  int char_width = 0;
  int ascent = 0;
  int descent = 0;
  int leading = 0;
};

struct ScrollBar {
  int16_t min = 0, max = 100, pos = 0;
};

struct MenuItemState {
  bool enabled = true;
  bool checked = false;
  std::string text;
};

struct Control {
  int16_t type = 0;
  int16_t id = 0;
  int32_t flags = 0;
  std::string text;  // CP1252
  bool check = false;
  std::vector<std::string> items;
  int16_t selection = -1;
  int16_t top = 0;
  int16_t select_first = 0, select_last = 0;
};

// One drawing call as the log keeps it: kept as values, made text only when a
// test reads the log, so that logging costs no allocation on the drawing path.
struct LogEntry {
  char kind;  // 'r' rect, 'l' line, 't' text, 's' scroll
  int16_t a, b, c, d;
  TK_DRAW_CTOOLS tools;
  TK_FONT_DESC font;
  std::string text;
};
std::string format_log_entry(const LogEntry& e);

struct Window {
  TK_WINDOW handle = 0;
  int16_t type = 0;
  TK_WINDOW parent = 0;
  TK_EVENT_HANDLER handler = nullptr;
  intptr_t app_data = 0;
  std::string title;
  TK_RCT rect{};  // in the parent's client coordinates (top-level: screen)
  int32_t flags = 0;
  bool visible = true;
  bool enabled = true;
  bool closing = false;
  int16_t res_id = 0;
  int16_t menubar = 0;
  std::map<int16_t, MenuItemState> menu;
  ScrollBar scroll[2];
  std::optional<Control> control;
  std::vector<TK_WINDOW> children;

  // Drawing state.
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;  // cached; rebuilt when the clip changes
  PangoLayout* layout = nullptr;
  cairo_region_t* pending = nullptr;  // waiting for E_UPDATE
  cairo_region_t* updating = nullptr; // the E_UPDATE being delivered
  TK_DRAW_CTOOLS tools{};
  TK_FONT_DESC font{};
  bool font_dirty = true;
  TK_PNT pen_at{};
  std::optional<TK_RCT> clip;
  bool caret_on = false;
  int16_t caret_x = 0, caret_y = 0;
  int16_t cursor = CURSOR_ARROW;
  std::vector<LogEntry> log;
  int32_t frames_shown = 0;  // paints of the backing surface on the screen

  void* native = nullptr;  // the back end's widget
  // Control types are numbered apart from window types: a control is never top-level.
  bool is_top_level() const { return !control && (type == W_DOC || type == W_DBOX || type == W_MODELESS); }
  int16_t width() const { return static_cast<int16_t>(rect.right - rect.left); }
  int16_t height() const { return static_cast<int16_t>(rect.bottom - rect.top); }
};

// What a back end does for the core.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  virtual bool open() = 0;
  virtual void close() {}
  virtual void created(Window&) {}
  virtual void destroyed(Window&) {}
  virtual void moved(Window&) {}
  virtual void shown(Window&) {}
  virtual void titled(Window&) {}
  virtual void raised(Window&, bool /*restore*/) {}
  virtual void menu_changed(Window&, int16_t /*tag*/) {}
  virtual void scroll_changed(Window&, int16_t /*type*/) {}
  virtual void control_changed(Window&) {}
  virtual void cursor_changed(Window&) {}
  virtual void trap_changed(Window*) {}
  virtual void focus(Window&) {}
  // The backing surface changed inside RCT: show it.
  virtual void repaint(Window&, const TK_RCT&) {}
  // Waits for (or polls) the display; false when there is nothing to wait for.
  virtual bool iterate(bool wait) = 0;
  virtual FontMetrics metrics(const TK_FONT_DESC& font) = 0;
  virtual int text_width(const TK_FONT_DESC& font, const std::string& utf8, int length) = 0;
  // KIND: "note", "error", "warning", "stop", "ask"; answers the button.
  virtual int box(const char* kind, const std::string& caption, const std::string& text,
                  const std::vector<std::string>& buttons, bool system_modal) = 0;
  virtual bool font_dialog(Window*, TK_FONT_DESC&) = 0;
  // The file name a person chose to save under (PROPOSED offered first, if
  // not empty); none when cancelled.
  virtual std::optional<std::string> save_file_dialog(Window*, const std::string& /*title*/,
                                                      const std::string& /*proposed*/) {
    return std::nullopt;
  }
  virtual void clipboard_put_text(const std::string&) {}
  virtual std::optional<std::string> clipboard_get_text() { return std::nullopt; }
  virtual bool owns_text_clipboard() const { return false; }
  virtual void beep() {}
  virtual bool snapshot(Window&, const std::string& path) = 0;
  virtual bool frame(Window&, TK_RCT&) = 0;
  virtual intptr_t native_handle(Window& w) { return w.handle; }
};

class Core {
 public:
  static Core& get();
  int start(std::unique_ptr<Backend> backend);
  void stop();
  Backend* backend() { return backend_.get(); }

  // Windows.
  Window* find(TK_WINDOW handle, bool report = true);
  Window* find_control(TK_WINDOW handle, int16_t type = 0);
  Window& make(int16_t type, const TK_RCT& rct, TK_WINDOW parent, TK_EVENT_HANDLER handler,
               intptr_t app_data);
  void close(TK_WINDOW handle);
  void resize(Window& w, int16_t width, int16_t height, bool notify);
  Window* top_level_of(Window& w);
  std::vector<TK_WINDOW> top_levels() const;
  TK_WINDOW focus_window() const { return focus_; }
  void set_focus(TK_WINDOW w);

  // Events.
  void post(TK_WINDOW win, const TK_EVENT& ev);
  long dispatch(TK_WINDOW win, TK_EVENT& ev);
  void notify_control(Window& ctl, int16_t notice, bool dbl = false, bool focus_change = false);
  bool pump(bool wait);
  // Delivers what is queued and the pending updates, without asking the display.
  bool drain();
  void run_modal(TK_WINDOW dialog);
  // Runs the modal script queued for DIALOG; false when none is queued or
  // the one queued names another dialog (a queue failure).
  bool run_script(Window& dialog);
  bool font_dialog(Window* parent, TK_FONT_DESC& font);
  void main_loop();
  void quit() { quit_ = true; }

  // Updates.
  void invalidate(Window& w, const TK_RCT* rct);
  void flush_updates();
  void deliver_update(Window& w);
  bool needs_update(Window& w, const TK_RCT& rct);

  // Drawing (drawing.cc).
  cairo_t* context(Window& w);
  void drop_context(Window& w);
  void ensure_surface(Window& w);
  void draw_rect(Window& w, const TK_RCT& r);
  void draw_line(Window& w, TK_PNT to);
  void draw_text(Window& w, int16_t x, int16_t y, const std::string& cp1252);
  void scroll_rect(Window& w, const TK_RCT& r, int16_t dh, int16_t dv);
  void log(Window& w, char kind, int a, int b, int c, int d, const std::string* text = nullptr);
  FontMetrics metrics(Window& w) { return backend_->metrics(w.font); }

  // Resources.
  std::map<int16_t, const TK_DIALOG_RES*> dialogs;
  std::map<int16_t, std::vector<TK_MENU_RES>> menubars;
  std::map<int32_t, std::string> strings;
  std::map<int16_t, std::string> cursors;

  // Boxes and beeps.
  int box(const char* kind, const std::string& caption, const std::string& text,
          const std::vector<std::string>& buttons, bool system_modal = false);
  TK_BOX_OBSERVER box_observer = nullptr;
  int32_t beeps = 0;

  // Queued answers (headless).
  struct ModalScript {
    int16_t res_id;
    TK_MODAL_SCRIPT script;
    void* data;
    std::string queued_by;
  };
  std::deque<ModalScript> modal_scripts;
  std::deque<int16_t> ask_answers;
  std::deque<TK_FONT_DESC> font_answers;
  TK_MENU_OPEN_HOOK menu_open_hook = nullptr;
  std::string queue_failures;

  // Clipboard: text goes to the back end; other formats stay in the process.
  std::map<std::string, std::string> clipboard;

  TK_WINDOW trap = 0;
  TK_DRAW_CTOOLS normal_tools() const;

 private:
  std::unique_ptr<Backend> backend_;
  std::map<TK_WINDOW, std::unique_ptr<Window>> windows_;
  std::deque<std::pair<TK_WINDOW, TK_EVENT>> queue_;
  TK_WINDOW next_handle_ = 0x1000;
  TK_WINDOW focus_ = 0;
  bool quit_ = false;
  int modal_depth_ = 0;
};

// Reports the layer's internal error CODE through the toolkit hooks.
void internal_error(uint16_t code);

std::unique_ptr<Backend> make_headless_backend();
std::unique_ptr<Backend> make_gtk_backend();

std::string to_utf8(const std::string& cp1252);
std::string to_cp1252(const std::string& utf8);
TK_FONT_DESC default_font();
int font_pixels(const TK_FONT_DESC& font);  // pixel size at 96 ppi
void rgb(TK_COLOR color, double& r, double& g, double& b);

}  // namespace zevo::toolkit
