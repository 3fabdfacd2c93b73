/* The program's side of the toolkit layer: starting a back end, registering
 * the resources (dialog layouts, menu bars, strings, cursors), running the
 * event loop, and for tests and scripted sessions the headless back end's
 * inputs, queued answers, drawing log, pixels and snapshots. */
#ifndef ZEVO_TOOLKIT_DRIVER_H
#define ZEVO_TOOLKIT_DRIVER_H

#include "platform/toolkit/toolkit.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Starts the layer on BACKEND ("headless" or "gtk"; NULL: $ZEVO_TOOLKIT, else
 * gtk). 0 on success; 1 when the display cannot be opened; 2 for an unknown
 * back end. Starting twice ends the first. */
int tk_start(const char* backend);
void tk_stop(void); /* closes every window */
const char* tk_backend(void);
/* Runs until _QUIT_OK or until no top-level window is left. */
void tk_main_loop(void);
/* Delivers what is queued (and, under GTK, what the display sent) and the
 * pending updates; with WAIT, waits for something when nothing is there. */
void tk_pump(int wait);

/* Resources. */
typedef struct {
  int16_t type; /* TK_C_... */
  int16_t id;
  TK_RCT rct;   /* in the dialog's client coordinates */
  const char* text;
  int32_t flags;
} TK_CONTROL_RES;
typedef struct {
  int16_t id;
  const char* title;
  int16_t width, height;
  int16_t count;
  const TK_CONTROL_RES* controls;
} TK_DIALOG_RES;
typedef struct {
  int16_t tag;       /* 0 for a submenu title */
  int16_t level;     /* 0 menu bar entry, 1 its items */
  const char* text;  /* "-" separator; '~' before the mnemonic */
  int16_t accel_ctrl_key; /* Control plus this character, 0 none */
} TK_MENU_RES;
void tk_register_dialog(const TK_DIALOG_RES* dialog); /* kept by address */
void tk_register_menubar(int16_t id, const TK_MENU_RES* items, int16_t count);
void tk_register_string(int32_t id, const char* text); /* NULL removes it */
void tk_register_cursor(int16_t id, const char* name);  /* a cursor name of the theme */

/* Raises the layer's internal error CODE (as the layer does itself). */
void tk_raise_internal_error(uint16_t code);

/* Observers: every alert and box (kind "note", "error", "warning", "stop",
 * "ask") and every beep, as they are shown. */
typedef void (*TK_BOX_OBSERVER)(const char* kind, const char* caption, const char* text);
void tk_set_box_observer(TK_BOX_OBSERVER observer);
int32_t tk_beep_count(void);

/* Headless inputs: each is queued and delivered by tk_pump (or by a modal
 * dialog's loop). Mouse points are in WIN's client coordinates. */
void tk_post_event(TK_WINDOW win, const TK_EVENT* ev);
void tk_post_key(TK_WINDOW win, int16_t ch, int shift, int control);
void tk_post_mouse(TK_WINDOW win, int16_t type, int16_t x, int16_t y, int16_t button, int shift,
                   int control);
void tk_post_menu(TK_WINDOW win, int16_t tag);
void tk_post_close(TK_WINDOW win);
/* A control as a user works it: typing TEXT into an edit (one text notice per
 * character), pressing a button, choosing list entry INDEX, focusing. */
void tk_post_control_text(TK_WINDOW ctl, const char* text);
void tk_post_control_press(TK_WINDOW ctl);
void tk_post_control_select(TK_WINDOW ctl, int16_t index, int double_click);

/* Queued answers for what blocks (both back ends take them before asking a
 * person): a modal dialog's script runs when the dialog with that resource
 * id opens and waits; a script that names another resource than the one
 * open fails with the queuing test's name, and the dialog closes. Without a
 * script the headless back end closes a modal dialog as its close box
 * would; boxes answer 0 and the font dialog is cancelled. */
typedef void (*TK_MODAL_SCRIPT)(TK_WINDOW dialog, void* data);
void tk_queue_modal(int16_t res_id, TK_MODAL_SCRIPT script, void* data, const char* queued_by);
void tk_queue_ask(int16_t answer);             /* the next box of any kind */
void tk_queue_font(const TK_FONT_DESC* font);  /* tk_font_dialog; default cancelled */
/* Called when a person opens a menu of WIN's menu bar, before it shows, so
 * that the program can bring its items up to date (none by default). */
typedef void (*TK_MENU_OPEN_HOOK)(TK_WINDOW win);
void tk_set_menu_open_hook(TK_MENU_OPEN_HOOK hook);
/* Failures of queued answers since the last call (names, one a line). */
int32_t tk_take_queue_failures(char* buffer, int32_t size);

/* What was drawn: one line per drawing call with the tools in force. */
int32_t tk_drawing_log(TK_WINDOW win, char* buffer, int32_t size);
void tk_clear_drawing_log(TK_WINDOW win);
/* A pixel of the backing surface, 0x00RRGGBB; the caret is not in it. */
uint32_t tk_pixel(TK_WINDOW win, int16_t x, int16_t y);
/* Writes the window as it shows (children and caret included) to a PNG. */
int tk_snapshot_png(TK_WINDOW win, const char* path);
/* The window's place in its top-level window's area (menu bar included). */
int tk_window_frame(TK_WINDOW win, TK_RCT* rct);
int16_t tk_window_cursor(TK_WINDOW win);
/* How often the back end has put WIN's surface on the screen (0 headless). */
int32_t tk_frames_shown(TK_WINDOW win);
TK_WINDOW tk_mouse_trap(void);
TK_WINDOW tk_focus_window(void);
/* The caret: 1 when shown, with its place. */
int tk_caret(TK_WINDOW win, int16_t* x, int16_t* y);
int tk_scroll_state(TK_WINDOW win, int16_t type, int16_t* min, int16_t* max, int16_t* pos);
/* A menu item's state: bit 0 enabled, bit 1 checked; -1 unknown. */
int tk_menu_state(TK_WINDOW win, int16_t tag, char* text, int32_t size);

#ifdef __cplusplus
}
#endif
#endif
