/* The GUI toolkit's calls as the data editor and the time-series dialogs use
 * them: windows and panes, resource dialogs and controls, menus, drawing,
 * fonts, caret, mouse, clipboard, global memory, string lists, resource
 * strings and alerts. One core serves a headless back end (tests) and a GTK 3
 * back end (people); toolkit_driver.h starts the layer and drives it.
 * Text crosses this header in CP1252; rectangles are (top, left, bottom, right)
 * in pixels of the window's client area, bottom and right exclusive. */
#ifndef ZEVO_TOOLKIT_H
#define ZEVO_TOOLKIT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t TK_WINDOW; /* 0: no window */
typedef intptr_t TK_SLIST; /* 0: no list */
typedef uintptr_t TK_GHANDLE; /* global memory block, 0: none */
typedef uint32_t TK_COLOR;

typedef struct { int16_t top, left, bottom, right; } TK_RCT;
typedef struct { int16_t v, h; } TK_PNT;

/* Fixed colours carry a top byte; every other word is 0x00RRGGBB. */
#define TK_COLOR_BLACK 0x07000000u
#define TK_COLOR_DARK_GRAY 0x08404040u
#define TK_COLOR_GRAY 0x09808080u
#define TK_COLOR_LIGHT_GRAY 0x0AC0C0C0u
#define TK_COLOR_WHITE 0x0BFFFFFFu

/* Pen and brush patterns; drawing modes. */
#define TK_PAT_HOLLOW 0
#define TK_PAT_SOLID 1
#define TK_M_COPY 0
#define TK_M_XOR 1 /* inverts the pixels under the shape, whatever the colours */

typedef struct { int16_t width; int16_t pat; TK_COLOR color; } TK_CPEN;
typedef struct { int16_t pat; TK_COLOR color; } TK_CBRUSH;
typedef struct {
  TK_CPEN pen;
  TK_CBRUSH brush;
  int16_t mode;
  TK_COLOR fore_color; /* text */
  TK_COLOR back_color; /* behind opaque text */
  uint8_t opaque_text;
} TK_DRAW_CTOOLS;

/* The font description (E_FONT carries it): 41 bytes. Style bits: 1 bold,
 * 2 italic, 4 underline, 8 strikeout. Families: 1 fixed pitch, 2 serif,
 * 8 sans serif (others are sans serif too). */
typedef struct __attribute__((packed)) {
  int16_t style;
  int16_t size; /* points */
  int16_t flags; /* 1 fixed pitch */
  uint8_t charset;
  uint8_t family;
  uint8_t zero;
  char face[32];
} TK_FONT_DESC;

/* Event numbers. */
enum {
  E_CREATE = 0, E_DESTROY = 1, E_FOCUS = 2, E_SIZE = 3, E_UPDATE = 4, E_CLOSE = 5,
  E_MOUSE_DOWN = 6, E_MOUSE_UP = 7, E_MOUSE_MOVE = 8, E_MOUSE_DBL = 9, E_CHAR = 10,
  E_VSCROLL = 11, E_HSCROLL = 12, E_COMMAND = 13, E_FONT = 14, E_CONTROL = 15,
  E_TIMER = 16, E_QUIT = 17
};

/* Key codes beyond the characters typed. */
enum {
  K_DEL = 127, K_UP = 301, K_DOWN = 302, K_RIGHT = 303, K_LEFT = 304, K_PREV = 305,
  K_NEXT = 306, K_HOME = 307, K_END = 308, K_LHOME = 309, K_LEND = 310, K_INS = 312,
  K_WLEFT = 313, K_WRIGHT = 314, K_BTAB = 315, K_CLEAR = 317, K_F1 = 331, K_F15 = 345
};

/* Scroll codes: 1 line up/left, 2 line down/right, 3 page up, 4 page down,
 * 5 thumb (with its position). */
enum { SC_LINE_UP = 1, SC_LINE_DOWN = 2, SC_PAGE_UP = 3, SC_PAGE_DOWN = 4, SC_THUMB = 5 };

/* E_CONTROL notices. */
enum {
  TK_NOTICE_TEXT = 1,     /* an edit's text changed */
  TK_NOTICE_FOCUS = 2,    /* focus came or went, nothing else */
  TK_NOTICE_SELECT = 3,   /* list or combo selection changed */
  TK_NOTICE_DOUBLE = 4,   /* double click on a list entry */
  TK_NOTICE_PRESSED = 5   /* button pressed, check or radio toggled */
};

/* Mouse buttons: 0 left, 1 right, 2 middle; one step of the wheel comes as
 * a button-down event of its own. */
#define TK_WHEEL_UP 3
#define TK_WHEEL_DOWN 4

typedef struct {
  int16_t type;
  union {
    struct { int16_t active; } focus;
    struct { int16_t width, height; } size;
    struct { TK_RCT rct; } update;
    struct { int32_t data; } close; /* E_CLOSE and E_QUIT: first data word */
    struct { TK_PNT where; int16_t button; uint8_t shift, control, dbl; } mouse;
    struct { int16_t ch; uint8_t shift, control; } chr;
    struct { int16_t what; int16_t pos; } scroll;
    struct { int16_t tag; uint8_t shift, control; } cmd;
    struct { TK_FONT_DESC font; } font;
    struct { int16_t id; TK_WINDOW ctl; int16_t notice; int16_t dbl_click; int16_t focus_change; } ctl;
    struct { int32_t id; } timer;
  } v;
} TK_EVENT;

typedef long (*TK_EVENT_HANDLER)(TK_WINDOW win, TK_EVENT* ev);

/* Window types and flags. */
#define W_DOC 1    /* a top-level window */
#define W_DBOX 8   /* modal resource dialog: the call returns after its close */
#define W_MODELESS 9
#define W_PLAIN 7  /* a child pane */
#define TK_WF_HSCROLL 0x01
#define TK_WF_VSCROLL 0x02
#define TK_WF_SIZE 0x04
#define TK_WF_INVISIBLE 0x08
#define TK_EM_ALL 0x7FFFFFFF

/* Control types (17 is the list box). */
enum {
  TK_C_BUTTON = 1, TK_C_RADIO = 2, TK_C_CHECK = 3, TK_C_TEXT = 4, TK_C_EDIT = 5,
  TK_C_LIST = 17, TK_C_COMBO = 18
};
#define TK_CF_DEFAULT 0x01 /* the dialog's default button (Return) */
#define TK_CF_DISABLED 0x02
#define TK_CF_INVISIBLE 0x04

/* _GET_VALUE attributes. */
#define ATTR_TASK_WINDOW 301
#define ATTR_NATIVE_WINDOW 602

/* Cursors; resource cursors (registered by the program) have their own ids. */
enum { CURSOR_ARROW = 0, CURSOR_IBEAM = 1, CURSOR_CROSS = 2, CURSOR_PLUS = 3, CURSOR_WAIT = 4 };

/* Scroll bar types. */
#define HSCROLL 0
#define VSCROLL 1

/* Clipboard formats. */
#define CB_TEXT 0
#define CB_APPL 1 /* an application format, named */

/* The layer's internal errors, reported through _XVT_INTERR. */
#define TK_ERR_BAD_WINDOW 12   /* a handle that names no window */
#define TK_ERR_BAD_CONTROL 13  /* a window that is no control of the kind asked */
#define TK_ERR_NO_RESOURCE 14  /* an unknown dialog, menu or string resource */
#define TK_ERR_BAD_SLIST 15    /* a handle that names no string list */
#define TK_ERR_BAD_MEMORY 16   /* a handle that names no global block */

/* The caption of the fatal error box. */
#define TK_STR_SYSTEM_ERROR 30019

/* ---- windows and panes ---- */
TK_WINDOW _CREATE_WINDOW(int16_t type, const TK_RCT* rct, const char* title, int16_t menu_id,
                         TK_WINDOW parent, int32_t flags, int32_t event_mask,
                         TK_EVENT_HANDLER handler, intptr_t app_data);
void _CLOSE_WINDOW(TK_WINDOW win);
void _SHOW_WINDOW(TK_WINDOW win, int16_t show);
void _MOVE_WINDOW(TK_WINDOW win, const TK_RCT* rct); /* in the parent's client coordinates */
void _GET_CLIENT_RECT(TK_WINDOW win, TK_RCT* rct);
void _SET_TITLE(TK_WINDOW win, const char* title);
void _SET_FRONT_WINDOW(TK_WINDOW win); /* raises and gives the keyboard focus */
void _UPDATE_WINDOW(TK_WINDOW win);    /* delivers a pending E_UPDATE now */
intptr_t _GET_APP_DATA(TK_WINDOW win);
void _SET_APP_DATA(TK_WINDOW win, intptr_t data);
intptr_t _GET_VALUE(TK_WINDOW win, int16_t attribute);
TK_SLIST _LIST_WINDOWS(void); /* open top-level windows and dialogs, data = the window */
void _QUIT_OK(void);          /* ends the main loop */
void _CARET_ON(TK_WINDOW win, int16_t x, int16_t y); /* y is the baseline */
void _CARET_OFF(TK_WINDOW win);
void _SET_CURSOR(TK_WINDOW win, int16_t cursor);
void _TRAP_MOUSE(TK_WINDOW win);
void _RELEASE_MOUSE(void);

/* ---- dialogs and controls ---- */
TK_WINDOW _CREATE_RES_DIALOG(int16_t kind, int16_t res_id, int16_t left, int16_t top,
                             int32_t event_mask, TK_EVENT_HANDLER handler, intptr_t app_data);
TK_WINDOW _CREATE_DEF_CONTROL(int16_t type, const TK_RCT* rct, const char* title,
                              TK_WINDOW parent, int16_t id, int32_t flags);
int _WIN_LIST_CLEAR(TK_WINDOW ctl);
int _WIN_LIST_ADD(TK_WINDOW ctl, int16_t index, TK_SLIST entries); /* -1: at the end */
int16_t _WIN_LIST_GET_SEL_INDEX(TK_WINDOW ctl);                   /* -1: none */
void _WIN_LIST_SET_SEL(TK_WINDOW ctl, int16_t index, int16_t select);
void _WIN_CHECK_RADIO_BUTTON(TK_WINDOW chosen, const TK_WINDOW* group, int16_t count);
void _WIN_SELECT_ITEM_TEXT(TK_WINDOW ctl, int16_t first, int16_t last);

/* ---- menus (of a top-level window, by item tag) ---- */
void _WIN_MENU_ENABLE(TK_WINDOW win, int16_t tag, int16_t enable);
void _WIN_MENU_CHECK(TK_WINDOW win, int16_t tag, int16_t check);
void _WIN_SET_MENU_TEXT(TK_WINDOW win, int16_t tag, const char* text);

/* ---- drawing ---- */
void _GET_NORMAL_CTOOLS(TK_DRAW_CTOOLS* tools);
void _WIN_GET_DRAW_CTOOLS(TK_WINDOW win, TK_DRAW_CTOOLS* tools);
void _WIN_SET_DRAW_CTOOLS(TK_WINDOW win, const TK_DRAW_CTOOLS* tools);
void _WIN_SET_CPEN(TK_WINDOW win, const TK_CPEN* pen);
void _WIN_SET_FORE_COLOR(TK_WINDOW win, TK_COLOR color);
void _WIN_DRAW_RECT(TK_WINDOW win, const TK_RCT* rct);
void _WIN_DRAW_TEXT(TK_WINDOW win, int16_t x, int16_t y, const char* text, int16_t len); /* y: baseline; len -1: to NUL */
void _WIN_MOVE_TO(TK_WINDOW win, TK_PNT pnt);
void _WIN_DRAW_LINE(TK_WINDOW win, TK_PNT pnt);
int16_t _WIN_GET_TEXT_WIDTH(TK_WINDOW win, const char* text, int16_t len);
void _GET_CLIP(TK_WINDOW win, TK_RCT* rct);
void _SET_CLIP(TK_WINDOW win, const TK_RCT* rct); /* NULL: the whole client area */
void _WIN_SCROLL_RECT(TK_WINDOW win, const TK_RCT* rct, int16_t dh, int16_t dv);
int _NEEDS_UPDATE(TK_WINDOW win, const TK_RCT* rct);
void _SET_SCROLL_RANGE(TK_WINDOW win, int16_t type, int16_t min, int16_t max);
void _SET_SCROLL_POS(TK_WINDOW win, int16_t type, int16_t pos);

/* ---- fonts ---- */
void _SELECT_FONT(int16_t family, int16_t style, int16_t size, TK_FONT_DESC* font);
void _WIN_SET_FONT(TK_WINDOW win, const TK_FONT_DESC* font);
void _WIN_GET_FONT_METRICS(TK_WINDOW win, int32_t* leading, int32_t* ascent, int32_t* descent);

/* ---- clipboard ---- */
int _CB_FORMAT_AVAIL(int16_t format, const char* name);
/* Offset of the first line end in TEXT[0, LEN) (LEN when none); *EOL_LEN gets
 * its length: 2 for CR LF, 1 for LF or CR, 0 when none. */
int32_t _FIND_EOL(const char* text, int32_t len, int32_t* eol_len);

/* ---- memory ---- */
TK_GHANDLE _GALLOC(int32_t size);
void* _GLOCK(TK_GHANDLE handle);
int _GUNLOCK(TK_GHANDLE handle);
TK_GHANDLE _GREALLOC(TK_GHANDLE handle, int32_t size);
TK_GHANDLE _GFREE(TK_GHANDLE handle); /* 0 once freed */
void _GMEMCPY(void* to, const void* from, int32_t count);
void* _XVT_MALLOC(size_t size);
void _XVT_FREE(void* block);

/* ---- string lists ---- */
TK_SLIST _SLIST_NEW(void);
int _SLIST_ADD(TK_SLIST list, int32_t index, const char* text, intptr_t data); /* -1: at the end */
int32_t _SLIST_COUNT(TK_SLIST list);
const char* _SLIST_GET(TK_SLIST list, int32_t index, intptr_t* data); /* NULL past the end */
void _SLIST_FREE(TK_SLIST list);

/* ---- resource strings, alerts ---- */
/* Copies string ID (at most SIZE - 1 bytes); NULL when it does not exist. */
char* _GET_RES_STR(int32_t id, char* buffer, int32_t size);
void _XVT_BEEP(void);
void _XVT_NOTE(const char* text);
void _XVT_ERROR(const char* text);
/* Three buttons (the third may be NULL); answers 0, 1 or 2. */
int16_t _XVT_ASK(const char* button1, const char* button2, const char* button3, const char* text);
/* A failed assertion (CONDITION 0) is a fatal error naming MESSAGE, SOURCE and LINE. */
void _XVTVI_ASSERT_FUNC2(int condition, const char* message, const char* source, int32_t line);

/* ---- the layer's own calls for what the editor does natively ---- */
void tk_invalidate_rect(TK_WINDOW win, const TK_RCT* rct); /* NULL: all */
TK_WINDOW tk_control_by_id(TK_WINDOW dialog, int16_t id);
int32_t tk_get_text(TK_WINDOW ctl, char* buffer, int32_t size); /* length of the whole text */
void tk_set_text(TK_WINDOW ctl, const char* text);
void tk_enable(TK_WINDOW win, int enable);
int tk_is_enabled(TK_WINDOW win);
int tk_get_check(TK_WINDOW ctl);
void tk_set_check(TK_WINDOW ctl, int check);
int tk_list_insert(TK_WINDOW ctl, int16_t index, const char* text); /* -1: at the end */
int tk_list_delete(TK_WINDOW ctl, int16_t index);
int16_t tk_list_count(TK_WINDOW ctl);
int32_t tk_list_text(TK_WINDOW ctl, int16_t index, char* buffer, int32_t size); /* -1: no entry */
void tk_list_set_top(TK_WINDOW ctl, int16_t index);
int16_t tk_list_top(TK_WINDOW ctl);
int tk_combo_add(TK_WINDOW dialog, int16_t id, const char* text);
int tk_combo_select(TK_WINDOW dialog, int16_t id, int16_t index);
int tk_combo_text(TK_WINDOW dialog, int16_t id, int16_t index, char* buffer, int32_t size);
int16_t tk_combo_find(TK_WINDOW dialog, int16_t id, const char* text); /* selects it; -1 none */
int tk_combo_remove(TK_WINDOW dialog, int16_t id, const char* text);
int16_t tk_combo_selection(TK_WINDOW dialog, int16_t id);
void tk_set_client_size(TK_WINDOW win, int16_t width, int16_t height);
int tk_control_rect(TK_WINDOW dialog, int16_t id, TK_RCT* rct);
void tk_raise_window(TK_WINDOW win, int restore);
int32_t tk_pixels_per_inch(void);
int tk_font_dialog(TK_WINDOW parent, TK_FONT_DESC* font); /* 1 chosen, 0 cancelled */
/* Asks for a file name to save under (the display's file chooser, with the
 * name BUFFER holds on entry proposed, if any; the headless back end
 * answers cancelled). The name's length, copied into BUFFER; 0 when
 * cancelled or when the name does not fit SIZE - 1 bytes. */
int32_t tk_save_file_dialog(TK_WINDOW parent, const char* title, char* buffer, int32_t size);
/* KIND: 0 note, 1 error, 2 warning, 3 stop; blocks until dismissed. */
void tk_system_modal_box(const char* caption, const char* text, int kind);
int tk_clipboard_put(int16_t format, const char* name, const void* data, int32_t size);
/* Copies the clipboard's block of that format; its full size, -1 when absent. */
int32_t tk_clipboard_get(int16_t format, const char* name, void* buffer, int32_t size);

#ifdef __cplusplus
}
#endif
#endif
