/* Synthetic X input for the window tests (XTest): each argument group is one
 * step, run in order.
 *   wait NAME            until a window named NAME is mapped (10 s at most)
 *   focus NAME           gives it the keyboard focus
 *   key SPEC             presses and releases SPEC: a key name ("Right",
 *                        "F2", "a"), with "ctrl+", "shift+", "alt+" prefixes
 *   type TEXT            types each character of TEXT
 *   click NAME X Y [N]   left click (N clicks) at X, Y of window NAME
 *   button NAME X Y B    presses and releases button B there (4 and 5: one
 *                        step of the wheel up and down)
 *   close NAME           asks the window to close, as its close box does
 *   id NAME              prints the window's id
 *   sleep MS
 *   clipboard            prints the CLIPBOARD selection as UTF-8 text
 * Exit status 1 when a window is not found or a key is unknown. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static Display* dpy;

static void pause_ms(int ms) {
  struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

static Window find_named(Window at, const char* name) {
  char* title = NULL;
  if (XFetchName(dpy, at, &title) && title) {
    int same = strcmp(title, name) == 0;
    XFree(title);
    if (same) {
      XWindowAttributes a;
      if (XGetWindowAttributes(dpy, at, &a) && a.map_state == IsViewable) return at;
    }
  }
  Window root, parent, *kids = NULL;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(dpy, at, &root, &parent, &kids, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = find_named(kids[i], name);
    if (kids) XFree(kids);
  }
  return found;
}

static Window window_named(const char* name) {
  for (int i = 0; i < 200; ++i) {
    Window w = find_named(DefaultRootWindow(dpy), name);
    if (w) return w;
    pause_ms(50);
  }
  fprintf(stderr, "x_input: no window named \"%s\"\n", name);
  exit(1);
}

static void tap(KeySym sym, int shift, int ctrl) {
  KeyCode code = XKeysymToKeycode(dpy, sym);
  if (!code) {
    fprintf(stderr, "x_input: no key for %lu\n", (unsigned long)sym);
    exit(1);
  }
  KeyCode shift_code = XKeysymToKeycode(dpy, XK_Shift_L), ctrl_code = XKeysymToKeycode(dpy, XK_Control_L);
  if (ctrl) XTestFakeKeyEvent(dpy, ctrl_code, True, 0);
  if (shift) XTestFakeKeyEvent(dpy, shift_code, True, 0);
  XTestFakeKeyEvent(dpy, code, True, 0);
  XTestFakeKeyEvent(dpy, code, False, 0);
  if (shift) XTestFakeKeyEvent(dpy, shift_code, False, 0);
  if (ctrl) XTestFakeKeyEvent(dpy, ctrl_code, False, 0);
  XSync(dpy, False);
  pause_ms(30);
}

static void key(const char* spec) {
  int shift = 0, ctrl = 0, alt = 0;
  for (;;) {
    if (!strncmp(spec, "ctrl+", 5)) { ctrl = 1; spec += 5; }
    else if (!strncmp(spec, "alt+", 4)) { alt = 1; spec += 4; }
    else if (!strncmp(spec, "shift+", 6)) { shift = 1; spec += 6; }
    else break;
  }
  KeySym sym = XStringToKeysym(spec);
  if (sym == NoSymbol) {
    fprintf(stderr, "x_input: unknown key \"%s\"\n", spec);
    exit(1);
  }
  /* A capital letter is typed with Shift, as a person types it. */
  if (strlen(spec) == 1 && spec[0] >= 'A' && spec[0] <= 'Z') shift = 1;
  KeyCode alt_code = XKeysymToKeycode(dpy, XK_Alt_L);
  if (alt) XTestFakeKeyEvent(dpy, alt_code, True, 0);
  tap(sym, shift, ctrl);
  if (alt) {
    XTestFakeKeyEvent(dpy, alt_code, False, 0);
    XSync(dpy, False);
  }
}

static void type(const char* text) {
  for (const char* at = text; *at; ++at) {
    char one[2] = {*at, 0};
    if (*at == ' ') key("space");
    else if (*at == '.') key("period");
    else if (*at == '/') key("slash");
    else key(one);
  }
}

static void click(const char* name, int x, int y, int count, unsigned button) {
  Window w = window_named(name), child;
  int rx, ry;
  XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
  XTestFakeMotionEvent(dpy, -1, rx, ry, 0);
  XSync(dpy, False);
  pause_ms(50);
  for (int i = 0; i < count; ++i) {
    XTestFakeButtonEvent(dpy, button, True, 0);
    XTestFakeButtonEvent(dpy, button, False, 0);
    XSync(dpy, False);
    pause_ms(count > 1 ? 20 : 50);
  }
}

static void close_window(const char* name) {
  Window w = window_named(name);
  XEvent ev;
  memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, w, False, NoEventMask, &ev);
  XSync(dpy, False);
}

/* The CLIPBOARD selection's text as its owner converts it to UTF8_STRING
 * (5 s at most); nothing printed and 1 when there is none. */
static int print_clipboard(void) {
  Window me = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  Atom board = XInternAtom(dpy, "CLIPBOARD", False), utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  Atom prop = XInternAtom(dpy, "X_INPUT_CLIP", False);
  XConvertSelection(dpy, board, utf8, prop, me, CurrentTime);
  XFlush(dpy);
  for (int tries = 0; tries < 500; ++tries) {
    XEvent ev;
    if (XCheckTypedWindowEvent(dpy, me, SelectionNotify, &ev)) {
      if (ev.xselection.property == None) break;
      Atom type;
      int format;
      unsigned long n, left;
      unsigned char* data = NULL;
      XGetWindowProperty(dpy, me, prop, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n, &left, &data);
      if (data) {
        fwrite(data, 1, n, stdout);
        XFree(data);
      }
      XDestroyWindow(dpy, me);
      return 0;
    }
    pause_ms(10);
  }
  XDestroyWindow(dpy, me);
  return 1;
}

int main(int argc, char** argv) {
  dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "x_input: cannot open the display\n");
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    const char* step = argv[i];
    if (!strcmp(step, "wait") && i + 1 < argc) window_named(argv[++i]);
    else if (!strcmp(step, "focus") && i + 1 < argc) {
      XSetInputFocus(dpy, window_named(argv[++i]), RevertToParent, CurrentTime);
      XSync(dpy, False);
      pause_ms(100);
    } else if (!strcmp(step, "key") && i + 1 < argc) key(argv[++i]);
    else if (!strcmp(step, "type") && i + 1 < argc) type(argv[++i]);
    else if (!strcmp(step, "click") && i + 3 < argc) {
      const char* name = argv[i + 1];
      int x = atoi(argv[i + 2]), y = atoi(argv[i + 3]), count = 1;
      i += 3;
      if (i + 1 < argc && atoi(argv[i + 1]) > 0) count = atoi(argv[++i]);
      click(name, x, y, count, 1);
    } else if (!strcmp(step, "button") && i + 4 < argc) {
      const char* name = argv[i + 1];
      int x = atoi(argv[i + 2]), y = atoi(argv[i + 3]), button = atoi(argv[i + 4]);
      i += 4;
      click(name, x, y, 1, (unsigned)button);
    } else if (!strcmp(step, "close") && i + 1 < argc) close_window(argv[++i]);
    else if (!strcmp(step, "id") && i + 1 < argc) printf("0x%lx\n", (unsigned long)window_named(argv[++i]));
    else if (!strcmp(step, "sleep") && i + 1 < argc) pause_ms(atoi(argv[++i]));
    else if (!strcmp(step, "clipboard")) {
      if (print_clipboard() != 0) return 1;
    } else {
      fprintf(stderr, "x_input: bad step \"%s\"\n", step);
      return 2;
    }
  }
  XCloseDisplay(dpy);
  return 0;
}
