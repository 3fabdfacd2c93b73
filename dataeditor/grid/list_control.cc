// The value-label list control and the small drawing and control helpers
// the editor's parts share; see list_control.h.
#include "dataeditor/grid/list_control.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dataeditor/editor_instance.h"
#include "dataeditor/grid/grid_entry.h"
#include "platform/win/character_set.h"

namespace zevo::grid {
namespace {

// One set for all lists: the defaults are first guesses, and each list_create may replace them.
ListMetrics metrics;
// Allocated at the first request and then shared by all callers.
char* scratch = nullptr;
char empty_text[1] = {'\0'};

// Limits instead of wrapping, so 40000 becomes 32767 and not a negative coordinate.
std::int16_t s16(std::int32_t v) { return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767)); }

void line(TK_WINDOW win, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  // Points take the vertical coordinate first, while this helper takes x before y.
  _WIN_MOVE_TO(win, TK_PNT{s16(y0), s16(x0)});
  _WIN_DRAW_LINE(win, TK_PNT{s16(y1), s16(x1)});
}

void add_entry(TK_WINDOW list, const char* text) {
  const TK_SLIST one = _SLIST_NEW();
  _SLIST_ADD(one, -1, text, 0);
  _WIN_LIST_ADD(list, -1, one);
  _SLIST_FREE(one);
}

}  // namespace

ListMetrics& list_metrics() { return metrics; }

// Measures the toolkit's real heights by resizing the new list twice and comparing its client
// heights. The list is left at the pane's top left corner with two sample entries, so the caller
// has to hide or place it, and fill it with de_dropdown_add, which clears them.
TK_WINDOW list_create(const TK_RCT& rct, TK_WINDOW parent, std::int16_t id) {
  const TK_WINDOW list = _CREATE_DEF_CONTROL(TK_C_LIST, &rct, "", parent, id, 16);
  if (list == 0) return 0;
  // The list's frame and entry heights as the toolkit draws them: one entry,
  // then two, in rectangles of the present guesses.
  add_entry(list, "A");
  TK_RCT r{0, 0, s16(metrics.frame_height + metrics.entry_height), 200};
  _MOVE_WINDOW(list, &r);
  TK_RCT client;
  _GET_CLIENT_RECT(list, &client);
  const std::int32_t b1 = client.bottom;
  add_entry(list, "B");
  r.bottom = s16(metrics.frame_height + 2 * metrics.entry_height);
  _MOVE_WINDOW(list, &r);
  _GET_CLIENT_RECT(list, &client);
  const std::int32_t b2 = client.bottom;
  // The difference between the two heights is one entry; what remains of the first is the frame.
  // Heights of 40 and 55 give an entry of 15 and a frame of 25. If the second is not larger, the
  // earlier values stay.
  if (b2 > b1) {
    metrics.entry_height = b2 - b1;
    metrics.frame_height = std::max(b1 - metrics.entry_height, 0);
  }
  metrics.inner_width = client.right;
  return list;
}

// Replaces the entries instead of adding to them. ENTRIES remains the caller's to free.
int de_dropdown_add(TK_WINDOW list, TK_SLIST entries) {
  if (!_WIN_LIST_CLEAR(list)) {
    _XVT_ERROR("Invalid DropdownHandle in de_dropdown_add");
    return 0;
  }
  return _WIN_LIST_ADD(list, -1, entries);
}

std::int16_t list_selected(TK_WINDOW list) { return _WIN_LIST_GET_SEL_INDEX(list); }
void list_select(TK_WINDOW list, std::int16_t index) { _WIN_LIST_SET_SEL(list, index, 1); }

int list_key(TK_WINDOW list, std::int16_t key) {
  const std::int16_t at = list_selected(list);
  switch (key) {
    case 13:
    case 27:
      // Enter takes the chosen label as the cell's entry; both keys move to
      // the current cell again, which closes the list.
      if (key == 13) {
        // The null choice marks the entry as pending and saves the old value for undo, so it must
        // come before the commit. A refused commit beeps, and the list closes all the same.
        grid_dropdown_choice(nullptr);
        if (!grid_commit_entry()) _XVT_BEEP();
      }
      grid_set_current();
      return 1;
    case K_UP:
      if (at > 0) list_select(list, static_cast<std::int16_t>(at - 1));
      // Handled even at the first entry, so that the key does not go on to move the current cell.
      return 1;
    case K_DOWN:
      if (at + 1 < tk_list_count(list)) list_select(list, static_cast<std::int16_t>(at + 1));
      return 1;
    default:
      return 0;
  }
}

void list_show(TK_WINDOW list, bool shown) {
  _SHOW_WINDOW(list, shown ? 1 : 0);
  if (shown) _SET_FRONT_WINDOW(list);
}

// Tries the right of the cell, then its left, then below it from the pane's left edge. PANE is
// expected to start at 0,0, since positions are tested against zero and against its width and
// height. Without a list the rectangle is worked out for no entries and nothing is moved.
TK_RCT list_place(TK_WINDOW list, const TK_RCT& pane, const TK_RCT& cell) {
  std::int32_t n = list ? tk_list_count(list) : 0;
  const std::int32_t width = pane.right - pane.left, height = pane.bottom - pane.top;
  std::int32_t x = cell.right, y = cell.top;
  // In a pane 400 wide with an inner width of 200, a cell from 272 to 340 has no room on its
  // right, so the list starts at 272 - 200 = 72.
  if (width < x + metrics.inner_width) {
    x = cell.left - metrics.inner_width;
    if (x < 0) {
      x = 0;
      y = cell.bottom;
    }
  }
  if (height < y + n * metrics.entry_height + metrics.frame_height) {
    y = height - (n * metrics.entry_height + metrics.frame_height);
    if (y < 0) {
      y = 0;
      // Only whole entries are counted, and the test guards the division against a height of zero.
      n = metrics.entry_height > 0 ? (height - metrics.frame_height) / metrics.entry_height : 0;
    }
  }
  // The heights measured when the list was made, not the first guesses.
  const TK_RCT r{s16(y), s16(x), s16(y + std::max<std::int32_t>(n, 0) * metrics.entry_height + metrics.frame_height),
                 s16(x + 200)};
  if (list) _MOVE_WINDOW(list, &r);
  return r;
}

void header_frame(TK_WINDOW win, const TK_RCT& r, int flags) {
  TK_DRAW_CTOOLS saved;
  _WIN_GET_DRAW_CTOOLS(win, &saved);
  TK_CPEN pen{1, TK_PAT_SOLID, (flags & 1) ? TK_COLOR_GRAY : TK_COLOR_WHITE};
  _WIN_SET_CPEN(win, &pen);
  // Drawn from the lower left corner up, and the next call goes on from where this line ended,
  // along the top to the right.
  line(win, r.left + 1, r.bottom - 1, r.left + 1, r.top + 1);
  _WIN_DRAW_LINE(win, TK_PNT{s16(r.top + 1), s16(r.right - 1)});
  if (flags & 2) {
    pen.color = TK_COLOR_BLACK;
    _WIN_SET_CPEN(win, &pen);
    line(win, r.left + 1, r.bottom - 1, r.right - 1, r.top + 1);
  }
  // The caller's pen is put back, so later drawing in the window is not affected.
  _WIN_SET_DRAW_CTOOLS(win, &saved);
}

std::int32_t alignment_offset(std::int32_t width, std::int32_t text_width, std::int32_t alignment) {
  if (alignment == 0 || text_width >= width) return 0;
  if (alignment == 1) return width - text_width;
  if (alignment == 2) return (width - text_width) / 2;
  return 0;
}

std::int32_t text_offset(TK_WINDOW win, std::int32_t width, const char* text, std::int16_t length,
                         std::int32_t alignment) {
  // Returns before measuring, since a left-aligned text needs no width.
  if (alignment == 0) return 0;
  return alignment_offset(width, _WIN_GET_TEXT_WIDTH(win, text, length), alignment);
}

int scratch_text(std::int16_t mode, char** text) {
  if (mode == -1) {
    empty_text[0] = '\0';
    if (text) *text = empty_text;
    return 0;
  }
  if (!scratch) scratch = static_cast<char*>(deui_alloc(257));
  // Cleared at each request, so no caller sees older text, and a caller must not rely on the block
  // after another request.
  if (scratch) std::memset(scratch, 0, 257);
  if (text) *text = scratch;
  return scratch ? 1 : 0;
}

void release_scratch_text() {
  deui_free(scratch);
  // Set to null so that the next scratch_text allocates again; pointers handed out earlier are no
  // longer valid.
  scratch = nullptr;
}

void focus_window(TK_WINDOW win) { _SET_FRONT_WINDOW(win); }

int compare_n(const char* a, const char* b, std::int16_t n) {
  // A negative N counts as 0, which makes any two texts equal.
  const std::size_t count = static_cast<std::size_t>(std::clamp<std::int32_t>(n, 0, 256));
  // The comparison takes whole terminated strings, so each text is first cut to COUNT bytes in a
  // copy. Null counts as empty.
  const std::string x(a ? a : "", strnlen(a ? a : "", count));
  const std::string y(b ? b : "", strnlen(b ? b : "", count));
  return win::lstrcmp(x.c_str(), y.c_str());
}

// The result is 1 whatever the toolkit did, as in combo_select and combo_text; only combo_remove
// reports whether it succeeded.
int combo_add(TK_WINDOW dialog, std::int16_t id, const char* text) {
  tk_combo_add(dialog, id, text);
  return 1;
}
int combo_select(TK_WINDOW dialog, std::int16_t id, std::int16_t index) {
  tk_combo_select(dialog, id, index);
  return 1;
}
int combo_text(TK_WINDOW dialog, std::int16_t id, std::int16_t index, char* buffer, std::int32_t size) {
  tk_combo_text(dialog, id, index, buffer, size);
  return 1;
}
std::int16_t combo_find(TK_WINDOW dialog, std::int16_t id, const char* text) {
  return tk_combo_find(dialog, id, text);
}
int combo_remove(TK_WINDOW dialog, std::int16_t id, const char* text) {
  return tk_combo_remove(dialog, id, text) ? 1 : 0;
}
std::int16_t combo_selection(TK_WINDOW dialog, std::int16_t id) { return tk_combo_selection(dialog, id); }
void list_top(TK_WINDOW dialog, std::int16_t id, std::int16_t index) {
  tk_list_set_top(tk_control_by_id(dialog, id), index);
}
void client_size(TK_WINDOW win, std::int16_t width, std::int16_t height) { tk_set_client_size(win, width, height); }
void repaint_now(TK_WINDOW win) { _UPDATE_WINDOW(win); }
int control_rect(TK_WINDOW dialog, std::int16_t id, TK_RCT& rct) { return tk_control_rect(dialog, id, &rct); }

}  // namespace zevo::grid
