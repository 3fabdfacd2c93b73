// Go to Case: the modeless dialog that makes a case given by its number the
// current row, keeping the current column. Its state lives while the dialog
// does.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "dataeditor/editor_instance.h"
#include "dataeditor/window/search_dialog.h"
#include "platform/zevohub/zevohub.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid {
namespace {

// Keeps one dialog at a time: open_goto_dialog allocates the state, and the callback fills in its
// window, follows the field's text and frees the state when the window is destroyed. Typed text
// that passes the digit check becomes the accepted text, which helps decide whether the Go button
// is enabled; go reads the field again and moves the grid. A null state means that no dialog is
// open.
constexpr std::size_t kLongestNumber = 16;

struct GotoState {
  TK_WINDOW dialog = 0;
  // Last field text that passed the check: at most 16 digits and the NUL, empty at the start.
  char accepted[256] = {};
  bool sized = false;
};

GotoState* state = nullptr;

TK_WINDOW control(std::int16_t id) { return state && state->dialog ? tk_control_by_id(state->dialog, id) : 0; }

void enable_go() {
  const EditorInstance* e = instance();
  // The state is read only once control has found the button, which it cannot do without a state.
  if (TK_WINDOW go = control(kButtonGo)) tk_enable(go, state->accepted[0] != '\0' && e && e->case_count > 0);
}

bool all_digits(const char* text) {
  // Empty text passes, so the field can be cleared; the Go button is then disabled.
  for (const char* c = text; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

void go() {
  EditorInstance* e = instance();
  if (!e) return;
  link_hold_begin();
  char text[300] = {};
  tk_get_text(control(kFieldText), text, sizeof text);
  // Sixteen digits pass the field's check but not 32 bits: the number
  // saturates before it is held to the cases there are.
  std::int64_t n = 0;
  for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
    n = n * 10 + (*c - '0');
    if (n > INT32_MAX) {
      n = INT32_MAX;
      break;
    }
  }
  // An empty field or 0 goes to case 1, and with 500 cases 9999 goes to 500. The inner max keeps
  // the upper bound from falling below the lower one, which clamp requires.
  const std::int32_t row = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 1, std::max(e->case_count, 1)));
  move_to_cell(e->current_column, row);
  link_hold_end();
}

}  // namespace

TK_WINDOW goto_dialog_window() { return state ? state->dialog : 0; }

void open_goto_dialog() {
  if (!instance()) return;
  if (state) {
    if (state->dialog) _SET_FRONT_WINDOW(state->dialog);
    return;
  }
  void* block = deui_alloc(sizeof(GotoState));
  if (!block) return;
  // Set before the window is created, because the callback ignores events, E_CREATE among them,
  // while the state is null.
  state = new (block) GotoState();
  const TK_WINDOW d = _CREATE_RES_DIALOG(W_MODELESS, kGotoDialog, -1, -1, TK_EM_ALL, _GOTO_CASE_CB,
                                         reinterpret_cast<intptr_t>(state));
  // An E_DESTROY during a failed creation has already freed the state and made it null; the second
  // test keeps it from being freed twice.
  if (d == 0 && state) {
    state->~GotoState();
    deui_free(state);
    state = nullptr;
  }
}

}  // namespace zevo::grid

using namespace zevo::grid;

extern "C" long _GOTO_CASE_CB(TK_WINDOW win, TK_EVENT* ev) {
  if (!ev || !state) return 0;
  switch (ev->type) {
    case E_CREATE:
      state->dialog = win;
      state->sized = false;
      break;
    case E_DESTROY:
      state->~GotoState();
      deui_free(state);
      state = nullptr;
      break;
    case E_FOCUS:
      if (ev->v.focus.active) _WIN_SELECT_ITEM_TEXT(control(kFieldText), 0, 0x7fff);
      break;
    case E_SIZE:
      // Only the first size event sets the field up; a later resize keeps what was typed.
      if (state->sized) break;
      state->sized = true;
      enable_go();
      tk_set_text(control(kFieldText), "");
      break;
    case E_CLOSE:
      _CLOSE_WINDOW(win);
      break;
    case E_CONTROL:
      switch (ev->v.ctl.id) {
        case kButtonClose:
        case kButtonDismiss:
          _CLOSE_WINDOW(win);
          break;
        case kFieldText: {
          if (ev->v.ctl.notice != TK_NOTICE_TEXT) break;
          char text[300] = {};
          TK_WINDOW field = control(kFieldText);
          tk_get_text(field, text, sizeof text);
          if (std::strlen(text) <= kLongestNumber && all_digits(text)) {
            std::strcpy(state->accepted, text);
            enable_go();
          } else {
            tk_set_text(field, state->accepted);
            _WIN_SELECT_ITEM_TEXT(field, 0x7fff, 0x7fff);
            _XVT_BEEP();
          }
          break;
        }
        case kButtonGo:
          if (ev->v.ctl.notice == TK_NOTICE_PRESSED) go();
          break;
        case kButtonHelp:
        case kButtonHelpKey:
          hub_help(kGotoDialog);
          break;
        case kNoticeColumnsChanged:
          enable_go();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return 0;
}
