// A window that prints every event it gets, for the window tests that drive
// the GTK back end with synthetic X input: a 400 x 300 window "Probe" with
// one pane, both scroll bars and one menu item (tag 1001). The first line is
// "pane X Y WIDTH HEIGHT", the pane's place in the top-level window; then
// one line per event: "10 code shift control", "6".."9 v h button shift
// control", "11"/"12 code position", "13 tag", "3 width height", "2 active",
// "5", and with --modal the dialog's "15 id notice" lines. Each update fills
// the pane white, frames (10,10)-(30,50) in black and writes "Probe" at x 60,
// baseline 24. Boxes print as "box KIND: TEXT", the clean-up of a fatal
// error as "clean-up". It ends on E_CLOSE.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/toolkit/toolkit.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevomem/zevomem.h"

namespace {

TK_WINDOW window = 0, pane = 0;
bool ready = false;
int internal_error = 0;
bool open_modal = false;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string n(int value) { return std::to_string(value); }

const TK_MENU_RES kMenu[] = {{0, 0, "~Probe", 0}, {1001, 1, "~Item", 0}};
const TK_CONTROL_RES kControls[] = {
    {TK_C_TEXT, 100, {12, 10, 30, 60}, "Value:", 0},
    {TK_C_EDIT, 101, {10, 70, 34, 250}, "", 0},
    {TK_C_BUTTON, 1, {50, 70, 80, 150}, "OK", TK_CF_DEFAULT},
    {TK_C_BUTTON, 2, {50, 160, 80, 250}, "Cancel", 0},
};
const TK_DIALOG_RES kDialog{7000, "Probe Dialog", 270, 95, 4, kControls};

long dialog_handler(TK_WINDOW d, TK_EVENT* ev) {
  if (ev->type == E_CONTROL && ev->v.ctl.notice != TK_NOTICE_FOCUS) {
    say("15 " + n(ev->v.ctl.id) + " " + n(ev->v.ctl.notice));
    if (ev->v.ctl.notice == TK_NOTICE_PRESSED) _CLOSE_WINDOW(d);
  }
  if (ev->type == E_CLOSE) _CLOSE_WINDOW(d);
  return 0;
}

void paint() {
  TK_DRAW_CTOOLS t;
  _GET_NORMAL_CTOOLS(&t);
  t.pen.pat = TK_PAT_HOLLOW;
  t.brush.color = TK_COLOR_WHITE;
  _WIN_SET_DRAW_CTOOLS(pane, &t);
  TK_RCT all;
  _GET_CLIENT_RECT(pane, &all);
  _WIN_DRAW_RECT(pane, &all);
  t.pen = {1, TK_PAT_SOLID, TK_COLOR_BLACK};
  t.brush.pat = TK_PAT_HOLLOW;
  _WIN_SET_DRAW_CTOOLS(pane, &t);
  TK_RCT frame{10, 10, 30, 50};
  _WIN_DRAW_RECT(pane, &frame);
  _WIN_SET_FORE_COLOR(pane, TK_COLOR_BLACK);
  _WIN_DRAW_TEXT(pane, 60, 24, "Probe", -1);
}

long print_event(TK_WINDOW w, TK_EVENT* ev) {
  if (!ready) return 0;
  switch (ev->type) {
    case E_CHAR:
      say("10 " + n(ev->v.chr.ch) + " " + n(ev->v.chr.shift) + " " + n(ev->v.chr.control));
      break;
    case E_MOUSE_DOWN: case E_MOUSE_UP: case E_MOUSE_MOVE: case E_MOUSE_DBL:
      say(n(ev->type) + " " + n(ev->v.mouse.where.v) + " " + n(ev->v.mouse.where.h) + " " +
          n(ev->v.mouse.button) + " " + n(ev->v.mouse.shift) + " " + n(ev->v.mouse.control));
      break;
    case E_VSCROLL: case E_HSCROLL:
      say(n(ev->type) + " " + n(ev->v.scroll.what) + " " + n(ev->v.scroll.pos));
      break;
    case E_COMMAND: say("13 " + n(ev->v.cmd.tag)); break;
    case E_SIZE:
      if (w == window) say("3 " + n(ev->v.size.width) + " " + n(ev->v.size.height));
      break;
    case E_FOCUS: say("2 " + n(ev->v.focus.active)); break;
    default: break;
  }
  return 0;
}

long pane_handler(TK_WINDOW w, TK_EVENT* ev) {
  if (ev->type == E_UPDATE) {
    paint();
    if (!ready) {
      ready = true;
      TK_RCT f;
      tk_window_frame(pane, &f);
      say("pane " + n(f.left) + " " + n(f.top) + " " + n(f.right - f.left) + " " + n(f.bottom - f.top));
      if (internal_error) tk_raise_internal_error(static_cast<uint16_t>(internal_error));
      if (open_modal) {
        _CREATE_RES_DIALOG(W_DBOX, 7000, -1, -1, TK_EM_ALL, dialog_handler, 0);
        say("modal returned");
      }
    }
    return 0;
  }
  return print_event(w, ev);
}

long window_handler(TK_WINDOW w, TK_EVENT* ev) {
  if (ev->type == E_CLOSE) {
    say("5");
    _CLOSE_WINDOW(w);
    _QUIT_OK();
    return 1;
  }
  return print_event(w, ev);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--internal-error") && i + 1 < argc) internal_error = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--modal")) open_modal = true;
    else {
      std::fprintf(stderr, "usage: toolkit_input_probe [--internal-error N] [--modal]\n");
      return 2;
    }
  }
  int started = tk_start(nullptr);
  if (started == 1) {
    std::fprintf(stderr, "toolkit_input_probe: cannot open the display\n");
    return 1;
  }
  if (started) {
    std::fprintf(stderr, "toolkit_input_probe: unknown toolkit back end\n");
    return 1;
  }
  tk_set_box_observer([](const char* kind, const char*, const char* text) {
    say(std::string("box ") + kind + ": " + text);
  });
  // A fatal error ends the program through the clean-up it registered.
  mem_set_abort_cleanup([] { say("clean-up"); });
  tk_register_menubar(1, kMenu, 2);
  tk_register_dialog(&kDialog);
  TK_RCT r{40, 40, 340, 440};
  window = _CREATE_WINDOW(W_DOC, &r, "Probe", 1, 0, TK_WF_HSCROLL | TK_WF_VSCROLL | TK_WF_SIZE,
                          TK_EM_ALL, window_handler, 0);
  TK_RCT pr{0, 0, 300, 400};
  pane = _CREATE_WINDOW(W_PLAIN, &pr, "", 0, window, 0, TK_EM_ALL, pane_handler, 0);
  _SET_SCROLL_RANGE(window, VSCROLL, 0, 100);
  _SET_SCROLL_RANGE(window, HSCROLL, 0, 100);
  _SET_FRONT_WINDOW(pane);
  tk_main_loop();
  tk_stop();
  return 0;
}
