// The cell editor: the one-line editor of the edit line that holds the
// current cell's text. The grid loads it (grid_set_current) and commits it;
// it keeps its own caret, selection, insert and overtype modes and
// horizontal scroll, and paints its line during the edit bar's update. The
// code page is single-byte, so every byte is one character.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "dataeditor/editor_instance.h"
#include "dataeditor/window/editor_window.h"
#include "dataeditor/grid/grid_entry.h"
#include "platform/zevohub/zevohub.h"

namespace zevo::grid {
namespace {


// Holds and edits the text of one cell in a single shared state. uice_start ties it to a window
// and rectangle and must come before uice_set_text, which loads the text; uice_event then turns
// keys and mouse events into changes. A change first keeps the old text for undo, then edits the
// buffer, and then scrolls, invalidates and moves the caret. Nothing is drawn at that point:
// uice_paint draws from the same state when the window updates. The selection is whatever lies
// between anchor and caret, and there is none when they are equal.
struct CellEditor {
  TK_WINDOW window = 0;
  TK_RCT rect{};
  // The text as last loaded with save set; Escape goes back to it.
  char saved[kCellTextSize] = {};
  char text[kCellTextSize] = {};
  // The most bytes the text may have, never above 256.
  std::int16_t maximum = 256;
  std::int16_t baseline = 0;
  // Positions lie between bytes and run from 0 to the text's length. The anchor is the fixed end
  // of a selection and may be behind the caret or ahead of it.
  std::int16_t anchor = 0, caret = 0;
  // How many pixels of the line are hidden to the left of the rectangle.
  std::int16_t scroll = 0;
  // modified means that an undo text was recorded since the last saved load; trapped means that
  // this editor holds the mouse.
  bool active = false, modified = false, trapped = false;
  std::int32_t digit_width = 7;
  TK_DRAW_CTOOLS tools{};
  bool overtype = false;
};

CellEditor the_editor;
// Set by the first uice_start and cleared by uice_reset; loading text and handling events return 0
// until it is set.
bool initialised = false;

std::int16_t length() { return static_cast<std::int16_t>(std::strlen(the_editor.text)); }
bool has_selection() { return the_editor.anchor != the_editor.caret; }
std::int16_t low() { return std::min(the_editor.anchor, the_editor.caret); }
std::int16_t high() { return std::max(the_editor.anchor, the_editor.caret); }

// Measures the first COUNT bytes in pixels. Without a window it gives 0, so the text can be edited
// before there is anything to measure with.
std::int32_t width_of(std::int16_t count) {
  if (!the_editor.window || count <= 0) return 0;
  return _WIN_GET_TEXT_WIDTH(the_editor.window, the_editor.text, count);
}

bool is_space(unsigned char c) { return c == 32 || (c >= 9 && c <= 13); }

// Passes the rest of the word and then the blanks behind it. In "ab  cd" position 0 gives 4, and
// the last word gives the end of the text.
std::int16_t next_word_start(std::int16_t p) {
  const std::int16_t n = length();
  while (p < n && !is_space(static_cast<unsigned char>(the_editor.text[p]))) ++p;
  while (p < n && is_space(static_cast<unsigned char>(the_editor.text[p]))) ++p;
  return p;
}

// Steps back over blanks and then to the start of the word before them. In "ab  cd" position 6
// gives 4, and 4 gives 0.
std::int16_t word_start_before(std::int16_t p) {
  if (p <= 0) return 0;
  --p;
  while (p > 0 && is_space(static_cast<unsigned char>(the_editor.text[p]))) --p;
  while (p > 0 && !is_space(static_cast<unsigned char>(the_editor.text[p - 1]))) --p;
  return p;
}

void invalidate() {
  if (the_editor.window) tk_invalidate_rect(the_editor.window, &the_editor.rect);
}

// The scroll offset that keeps the caret inside the rectangle.
bool scroll_to_caret() {
  // With a width of 100, a text of 150 and the caret at 130, an offset of 0 becomes 130 - 100 =
  // 30. A text narrower than the rectangle is not scrolled.
  const std::int32_t w = the_editor.rect.right - the_editor.rect.left;
  const std::int32_t t = width_of(length()), x = width_of(the_editor.caret);
  std::int32_t offset = the_editor.scroll;
  if (t < w)
    offset = 0;
  else if (x < offset)
    offset = x;
  else if (x - w >= offset)
    offset = x - w;
  // Keeps the offset within the text, here 0 to 50, so no empty space shows behind its end.
  if (t > w) offset = std::clamp<std::int32_t>(offset, 0, t - w);
  const bool changed = offset != the_editor.scroll;
  the_editor.scroll = static_cast<std::int16_t>(offset);
  return changed;
}

void set_caret(std::int16_t position, bool extend) {
  // The clamp lets callers pass the caret plus or minus one without looking at the ends of the
  // text.
  position = std::clamp<std::int16_t>(position, 0, length());
  if (extend) {
    the_editor.caret = position;
  } else {
    the_editor.anchor = the_editor.caret = position;
  }
  // Scrolling comes first, because both the painting and the caret's place use the offset.
  scroll_to_caret();
  invalidate();
  uice_update_caret();
}

// The position under a horizontal point of the window.
std::int16_t char_at_x(std::int32_t x) {
  const std::int32_t d = x + the_editor.scroll - the_editor.rect.left;
  if (d < 1) return 0;
  const std::int16_t n_max = length();
  // The digit width gives a first guess, which the two loops correct with measured widths. If
  // every character is 7 wide and D is 10, the guess is 2; 10 is 3 from the boundary at 7 and 4
  // from the one at 14, so the result is 1. A tie goes to the right.
  std::int32_t n = std::min<std::int32_t>((d + the_editor.digit_width - 1) / std::max(the_editor.digit_width, 1), n_max);
  while (n < n_max && width_of(static_cast<std::int16_t>(n)) < d) ++n;
  while (n > 0 && width_of(static_cast<std::int16_t>(n - 1)) >= d) --n;
  // N is the first boundary at or right of D; take the nearer of N - 1 and N.
  if (n > 0 && d - width_of(static_cast<std::int16_t>(n - 1)) < width_of(static_cast<std::int16_t>(n)) - d) --n;
  return static_cast<std::int16_t>(n);
}

// The text before the first change, as undo kind 5 keeps it.
void save_undo() {
  // Later changes keep the first undo text, so one undo takes back the whole edit. If another kind
  // of undo was recorded in between, the text is recorded again. Call this before the buffer
  // changes.
  if (the_editor.modified && de_undo_kind() == kUndoEditText) return;
  de_undo_set(kUndoEditText, undo_data(the_editor.text, std::strlen(the_editor.text) + 1));
  the_editor.modified = true;
}

void delete_range(std::int16_t from, std::int16_t to) {
  if (to <= from) return;
  // The extra byte moves the terminator along. Deleting 1 to 3 from "abcdef" moves "def" and its
  // end, four bytes, and leaves "adef".
  std::memmove(the_editor.text + from, the_editor.text + to, static_cast<std::size_t>(length() - to + 1));
  the_editor.anchor = the_editor.caret = from;
}

// Returns 1 for a key that was handled, 2 for the first change since the text was loaded, 3 for a
// character that does not fit and 4 for a key left to the caller.
int handle_key(const TK_EVENT& ev, int mode) {
  std::int16_t key = ev.v.chr.ch;
  const bool shift = ev.v.chr.shift != 0, control = ev.v.chr.control != 0;
  // Shift turns the numeric keypad's characters into its keys.
  if (shift) {
    // Shift stays in force after the exchange, so a keypad 4 extends the selection to the left and
    // does not just move the caret.
    switch (key) {
      case '.': key = K_DEL; break;
      case '0': key = K_INS; break;
      case '1': key = K_LEND; break;
      case '2': key = K_DOWN; break;
      case '4': key = K_LEFT; break;
      case '6': key = K_RIGHT; break;
      case '7': key = K_LHOME; break;
      case '8': key = K_UP; break;
      default: break;
    }
  }
  if (control && key == K_LEFT) key = K_WLEFT;
  if (control && key == K_RIGHT) key = K_WRIGHT;
  // In mode 2 characters, backspace, insert, escape and clear are handled here; other keys, such
  // as the arrows, go back to the caller.
  if (mode == 2 && !((key >= 32 && key <= 255) || key == 8 || key == K_INS || key == 27 || key == K_CLEAR))
    return 4;
  // Read before save_undo sets the flag, so that changed() can tell the first change from later
  // ones.
  const bool first_change = !the_editor.modified;
  auto changed = [&] { return first_change && the_editor.modified ? 2 : 1; };
  switch (key) {
    case 8:
      save_undo();
      // Without a selection, backspace selects the character before the caret and deletes that. At
      // position 0 the selection stays empty and nothing is removed.
      if (!has_selection() && the_editor.caret > 0) the_editor.anchor = static_cast<std::int16_t>(the_editor.caret - 1);
      uice_delete_selection();
      return changed();
    case 27:
      de_undo_set(0, nullptr);
      if (std::strcmp(the_editor.text, the_editor.saved) != 0) {
        the_editor.modified = false;
        char copy[kCellTextSize];
        std::memcpy(copy, the_editor.saved, sizeof copy);
        // Passing false leaves the saved text as it is, and a maximum of 0 keeps the current
        // limit.
        uice_set_text(copy, false, 0);
      }
      return 1;
    case K_DEL:
    case K_CLEAR:
      save_undo();
      if (!has_selection() && the_editor.caret < length())
        the_editor.caret = static_cast<std::int16_t>(the_editor.caret + 1);
      uice_delete_selection();
      return changed();
    case K_UP:
    // In a one-line editor up and down move by one character, like left and right.
    case K_LEFT:
      set_caret(static_cast<std::int16_t>(the_editor.caret - 1), shift);
      return 1;
    case K_DOWN:
    case K_RIGHT:
      set_caret(static_cast<std::int16_t>(the_editor.caret + 1), shift);
      return 1;
    case K_HOME:
    case K_LHOME:
      set_caret(0, shift);
      return 1;
    case K_END:
    case K_LEND:
      set_caret(length(), shift);
      return 1;
    case K_INS:
      the_editor.overtype = !the_editor.overtype;
      invalidate();
      uice_update_caret();
      return 1;
    case K_WLEFT:
      set_caret(word_start_before(the_editor.caret), shift);
      return 1;
    case K_WRIGHT:
      set_caret(next_word_start(the_editor.caret), shift);
      return 1;
    default:
      break;
  }
  if (key < 32 || key > 255) return 4;
  const std::int16_t n = length();
  const bool at_end = the_editor.anchor >= n;
  const bool overtyping = the_editor.overtype && !has_selection() && !at_end;
  // Overtyping keeps the length, except at the end of the text, where it inserts. Otherwise the
  // selection is replaced: 10 bytes with 3 selected become 10 + 1 - 3 = 8. The check comes before
  // save_undo, so a refused key leaves the undo alone.
  const std::int32_t after = overtyping ? n : n + 1 - (high() - low());
  if (after > the_editor.maximum) {
    _XVT_BEEP();
    return 3;
  }
  save_undo();
  if (overtyping) {
    the_editor.text[the_editor.anchor] = static_cast<char>(key);
  } else {
    // Removing the selection also sets the anchor to where the new byte belongs. The next move
    // opens a gap of one byte there and takes the terminator along.
    delete_range(low(), high());
    const std::int16_t at = the_editor.anchor;
    std::memmove(the_editor.text + at + 1, the_editor.text + at, static_cast<std::size_t>(length() - at + 1));
    the_editor.text[at] = static_cast<char>(key);
  }
  const std::int16_t behind = static_cast<std::int16_t>(the_editor.anchor + 1);
  the_editor.anchor = the_editor.caret = behind;
  scroll_to_caret();
  invalidate();
  uice_update_caret();
  return changed();
}

}  // namespace

void uice_reset() {
  the_editor = CellEditor{};
  initialised = false;
}

int uice_start(TK_WINDOW win, const TK_RCT& rect) {
  // Only the first start clears the state. A later one moves the editor to a new rectangle and
  // keeps its text, limit and overtype mode.
  if (!initialised) {
    the_editor = CellEditor{};
    initialised = true;
  }
  if (the_editor.trapped) {
    _RELEASE_MOUSE();
    the_editor.trapped = false;
  }
  std::int32_t leading = 0, ascent = 0, descent = 0;
  _WIN_GET_FONT_METRICS(win, &leading, &ascent, &descent);
  // A rectangle too low for one line of the font is refused with 8 before the window and rectangle
  // are changed.
  if (rect.bottom - rect.top < leading + ascent + descent) return 8;
  the_editor.window = win;
  the_editor.rect = rect;
  the_editor.active = true;
  _WIN_GET_DRAW_CTOOLS(win, &the_editor.tools);
  the_editor.tools.opaque_text = 1;
  the_editor.tools.pen.pat = TK_PAT_HOLLOW;
  the_editor.tools.brush = {TK_PAT_SOLID, hub_system_color(5)};
  the_editor.tools.pen.color = hub_system_color(8);
  the_editor.tools.fore_color = hub_system_color(8);
  the_editor.tools.back_color = hub_system_color(5);
  // Centres the line: with top 0, bottom 26, ascent 11 and descent 3 the baseline is 34 / 2 = 17,
  // which leaves 6 pixels above and 6 below.
  the_editor.baseline = static_cast<std::int16_t>((ascent + rect.top + rect.bottom - descent) / 2);
  // At least 1, because char_at_x divides by it.
  the_editor.digit_width = std::max<std::int32_t>(_WIN_GET_TEXT_WIDTH(win, "0", 1), 1);
  the_editor.scroll = 0;
  return 1;
}

int uice_set_text(const char* text, bool save, std::int16_t maximum) {
  if (!initialised) return 0;
  // A null text counts as empty, and a long one is cut so that the terminator still fits.
  const std::size_t n = text ? std::min<std::size_t>(std::strlen(text), kCellTextSize - 1) : 0;
  std::memmove(the_editor.text, text ? text : "", n);
  the_editor.text[n] = '\0';
  if (save) {
    the_editor.modified = false;
    std::memcpy(the_editor.saved, the_editor.text, kCellTextSize);
  }
  if (maximum >= 1) the_editor.maximum = std::min<std::int16_t>(maximum, 256);
  the_editor.active = true;
  the_editor.scroll = 0;
  // The whole loaded text is selected, so the next character typed replaces it.
  the_editor.anchor = 0;
  the_editor.caret = length();
  scroll_to_caret();
  invalidate();
  uice_update_caret();
  return 1;
}

int uice_stop() {
  if (!initialised || !the_editor.active) return 0;
  if (the_editor.trapped) {
    _RELEASE_MOUSE();
    the_editor.trapped = false;
  }
  uice_caret_off();
  // The line is painted later, when active is already false, and so appears without its highlight.
  // The text itself stays and can still be fetched.
  if (has_selection()) invalidate();
  the_editor.active = false;
  return 1;
}

int uice_get_text(char* buffer) {
  if (!buffer) return 5;
  // Copies the whole array and not just the text, so the buffer must have kCellTextSize bytes.
  std::memcpy(buffer, the_editor.text, kCellTextSize);
  return 1;
}

int uice_get_selection(std::int16_t& anchor, std::int16_t& caret) {
  anchor = the_editor.anchor;
  caret = the_editor.caret;
  return 1;
}

int uice_get_selected_text(char* buffer) {
  if (!buffer) return 5;
  if (!has_selection()) return 6;
  const std::int16_t n = static_cast<std::int16_t>(high() - low());
  std::memcpy(buffer, the_editor.text + low(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return 1;
}

int uice_text_length() { return length(); }

int uice_select(std::int16_t from, std::int16_t to) {
  const std::int16_t n = length();
  if (from < 0 || from > n || to < 0 || to > n) return 7;
  // The first call sets both ends and the second moves only the caret, so FROM may be greater than
  // TO. Positions outside the text are refused with 7 and change nothing.
  set_caret(from, false);
  set_caret(to, true);
  return 1;
}

int uice_insert_text(const char* text) {
  if (!text || !*text) return 5;
  const std::size_t add = std::strlen(text);
  // The text goes in whole or not at all. The selection is subtracted because it will be replaced,
  // and the test comes before the undo is recorded.
  if (static_cast<std::size_t>(length()) + add - static_cast<std::size_t>(high() - low()) >
      static_cast<std::size_t>(the_editor.maximum))
    return 3;
  save_undo();
  delete_range(low(), high());
  const std::int16_t at = the_editor.anchor;
  std::memmove(the_editor.text + at + add, the_editor.text + at, static_cast<std::size_t>(length() - at + 1));
  std::memcpy(the_editor.text + at, text, add);
  set_caret(static_cast<std::int16_t>(at + add), false);
  return 1;
}

// Returns 1 when nothing was selected and 2 after a deletion. It records no undo, so callers run
// save_undo first.
int uice_delete_selection() {
  if (!has_selection()) return 1;
  delete_range(low(), high());
  scroll_to_caret();
  invalidate();
  uice_update_caret();
  return 2;
}

int uice_event(const TK_EVENT& ev, int mode) {
  if (!initialised || !the_editor.active) return 0;
  const TK_RCT& r = the_editor.rect;
  auto inside = [&](const TK_PNT& p) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; };
  switch (ev.type) {
    case E_UPDATE:
      uice_redraw();
      return 1;
    case E_MOUSE_DOWN:
      // Mode 1 also accepts points outside the rectangle. The mouse is trapped so that a drag goes
      // on reporting when it leaves the pane.
      if (mode == 1 || inside(ev.v.mouse.where)) {
        _TRAP_MOUSE(the_editor.window);
        the_editor.trapped = true;
        set_caret(char_at_x(ev.v.mouse.where.h), ev.v.mouse.shift != 0);
      }
      return 1;
    case E_MOUSE_MOVE:
    case E_MOUSE_UP:
      if (the_editor.trapped) {
        if (mode == 1 || inside(ev.v.mouse.where)) {
          set_caret(char_at_x(ev.v.mouse.where.h), true);
        } else {
          // Outside mode 1, dragging out of the rectangle drops the selection and returns the
          // caret to the anchor; coming back in selects again.
          set_caret(the_editor.anchor, false);
        }
        if (ev.type == E_MOUSE_UP) {
          _RELEASE_MOUSE();
          the_editor.trapped = false;
        }
      }
      return 1;
    case E_MOUSE_DBL: {
      const std::int16_t p = char_at_x(ev.v.mouse.where.h);
      // The selection runs from the start of a word to the start of the next, so trailing blanks
      // belong to it. A double click at position 1 of "ab  cd" selects 0 to 4.
      std::int16_t e = next_word_start(p);
      const std::int16_t s = word_start_before(e);
      if (s == e && p == 0) e = next_word_start(1);
      set_caret(s, false);
      set_caret(e, true);
      return 1;
    }
    case E_CHAR:
      return handle_key(ev, mode);
    default:
      return 4;
  }
}

void uice_redraw() { invalidate(); }

void uice_paint(TK_WINDOW win) {
  if (!initialised || win != the_editor.window || !the_editor.window) return;
  TK_DRAW_CTOOLS saved;
  _WIN_GET_DRAW_CTOOLS(win, &saved);
  _SET_CLIP(win, &the_editor.rect);
  TK_DRAW_CTOOLS t = the_editor.tools;
  _WIN_SET_DRAW_CTOOLS(win, &t);
  _WIN_DRAW_RECT(win, &the_editor.rect);
  const std::int16_t n = length();
  // Draws one run of the line. Its place is the width of all text before it less the scroll, so
  // the runs join up, and a highlighted run swaps the text and background colours.
  auto span = [&](std::int16_t start, std::int16_t count, bool highlighted) {
    if (count <= 0 || start >= n) return;
    TK_DRAW_CTOOLS s = the_editor.tools;
    if (highlighted) std::swap(s.fore_color, s.back_color);
    _WIN_SET_DRAW_CTOOLS(win, &s);
    const std::int32_t x = the_editor.rect.left + width_of(start) - the_editor.scroll;
    _WIN_DRAW_TEXT(win, static_cast<std::int16_t>(x), the_editor.baseline, the_editor.text + start, count);
  };
  if (the_editor.active && has_selection()) {
    span(0, low(), false);
    span(low(), static_cast<std::int16_t>(high() - low()), true);
    span(high(), static_cast<std::int16_t>(n - high()), false);
  } else if (the_editor.active && the_editor.overtype && the_editor.caret < n) {
    span(0, the_editor.caret, false);
    span(the_editor.caret, 1, true);  // the block caret of overtype
    span(static_cast<std::int16_t>(the_editor.caret + 1), static_cast<std::int16_t>(n - the_editor.caret - 1), false);
  } else {
    span(0, n, false);
  }
  // The clip and the drawing tools are put back, because other painting in the same window follows
  // its own settings.
  _SET_CLIP(win, nullptr);
  _WIN_SET_DRAW_CTOOLS(win, &saved);
}

void uice_update_caret() {
  if (!the_editor.window || !the_editor.active) return;
  // The system caret is hidden while a selection shows, and also in overtype mode before the end
  // of the text, where uice_paint draws a block over the character.
  if (has_selection() || (the_editor.overtype && the_editor.caret < length())) {
    _CARET_OFF(the_editor.window);
    return;
  }
  const std::int32_t x = the_editor.rect.left + width_of(the_editor.caret) - the_editor.scroll;
  _CARET_ON(the_editor.window, static_cast<std::int16_t>(x), the_editor.baseline);
}

void uice_caret_off() {
  if (the_editor.window) _CARET_OFF(the_editor.window);
}

bool uice_overtype() { return the_editor.overtype; }

int uice_copy_cut(bool copy, bool cut) {
  if (length() == 0) return 0;
  if (copy) {
    char selected[kCellTextSize];
    if (uice_get_selected_text(selected) != 1) return 0;
    // A failed copy returns before the cut, so text that never reached the clipboard is not
    // removed.
    if (hub_clipboard_put_text(selected) == 0) return 0;
  }
  if (cut && has_selection()) {
    uice_caret_off();
    save_undo();
    uice_delete_selection();
    uice_update_caret();
  }
  return 1;
}

int uice_paste() {
  char text[4096];
  const std::int32_t n = hub_clipboard_get_text(text, sizeof text);
  if (n < 0) return 0;
  std::int32_t eol = 0;
  // Only the first line of the clipboard text is used, since the editor has one line. If it does
  // not fit it is refused whole, with a beep.
  const std::int32_t end = _FIND_EOL(text, static_cast<std::int32_t>(std::strlen(text)), &eol);
  text[end] = '\0';
  if (uice_insert_text(text) != 1) {
    _XVT_BEEP();
    return 0;
  }
  return 1;
}

}  // namespace zevo::grid
