// Deferred redraw, pending work and the data locks: changes widen a set of
// redraw bounds that one redraw paints when the batch ends or the engine
// turns idle; work that waits for the editor's batch runs on its completion.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dataeditor/editor_instance.h"
#include "dataeditor/clipboard/clipboard.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/window/command_queue.h"
#include "dataeditor/window/search_dialog.h"

namespace zevo::grid {
namespace {

// Collects changed columns, rows and cells as first/last pairs in the editor instance and turns
// them into invalidated rectangles in one pass. The mark functions widen the pairs;
// deferred_redraw merges them, clips them to the visible grid, notes the result in this record and
// empties them. add_pending_work fills the list that request_done drains when the request whose id
// the instance holds is reported finished. request_done then redraws, closes the queue and only
// afterwards resumes paste stages. data_lock stands apart and passes lock requests to the matrix.
RedrawRecord record;

// Grows the pair in place and never shrinks it: 3..5 widened by 2..4 becomes 2..5.
void widen(std::int32_t* bounds, std::int32_t first, std::int32_t last) {
  bounds[0] = std::min(bounds[0], first);
  bounds[1] = std::max(bounds[1], last);
}

bool empty(const std::int32_t* bounds) { return bounds[0] > bounds[1]; }

// Closes the gap by shifting later entries down, so order is kept and a loop must look at the same
// index again. It frees nothing; the caller releases the record first.
void remove_pending(EditorInstance& e, int at) {
  for (int i = at; i + 1 < e.pending_count; ++i) e.pending[i] = e.pending[i + 1];
  --e.pending_count;
}

// A paste's next stage, taken after the finished request is closed.
struct Continuation {
  int kind;
  void* data;
  std::int32_t first, second;
};

}  // namespace

RedrawRecord& last_redraw() { return record; }

// Pair 0..1 of the bounds holds whole columns, 2..3 whole rows, and 4..5 with 6..7 the columns and
// rows of single cells. Without an instance a mark is dropped.
void mark_columns(std::int32_t first, std::int32_t last) {
  if (EditorInstance* e = instance()) widen(&e->bounds[0], first, last);
}
void mark_rows(std::int32_t first, std::int32_t last) {
  if (EditorInstance* e = instance()) widen(&e->bounds[2], first, last);
}
// Two marked cells give the rectangle around both: cells (2, 9) and (5, 4) widen the pairs to
// columns 2..5 and rows 4..9.
void mark_cell(std::int32_t column, std::int32_t row) {
  if (EditorInstance* e = instance()) {
    widen(&e->bounds[4], column, column);
    widen(&e->bounds[6], row, row);
  }
}

void empty_bounds() {
  EditorInstance* e = instance();
  if (!e) return;
  for (int i = 0; i < 8; i += 2) {
    e->bounds[i] = kEmptyFirst;
    e->bounds[i + 1] = 0;
  }
}

// Handles a pending resize or full repaint first and otherwise works from the bounds. It only
// invalidates windows and redraws row headers, so calling it with nothing marked costs little.
void deferred_redraw() {
  EditorInstance* e = instance();
  if (!e) return;
  LibraryWords& words = library_words();
  // The layout must be redone before the windows are invalidated; setting repaint_pending makes
  // the next block do that in the same call.
  if (words.resize_pending) {
    lay_out(false);
    words.resize_pending = false;
    words.repaint_pending = true;
  }
  // A full repaint covers every window, so the rectangles are skipped. The return comes before
  // empty_bounds, so marks made so far stay for the next call.
  if (words.repaint_pending) {
    for (TK_WINDOW w : {e->main_window, e->column_header.window, e->row_header.window,
                        e->cells.window, e->edit_line.window})
      if (w) tk_invalidate_rect(w, nullptr);
    words.repaint_pending = false;
    ++record.full_repaints;
    return;
  }
  GridView* g = e->grid;
  std::int32_t* b = e->bounds;
  bool changed = false;
  if (!empty(&b[0])) {
    // The search is told the range as marked; this has to come before b[1] is stretched to the
    // last visible column below.
    search_columns_changed(b[0], b[1]);
    grid_visible_range();
    // Everything right of a changed column moves.
    if (g) b[1] = g->last_visible_column;
    // A changed column is repainted over its full height, so the cell rows become 1 to the last
    // visible one; clipping to top_row happens later.
    b[6] = 1;
    b[7] = g ? g->last_visible_row : b[7];
    if (e->column_header.window) {
      TK_RCT first{}, last{}, area{};
      TK_RCT pane{};
      _GET_CLIENT_RECT(e->column_header.window, &pane);
      // A marked column scrolled off to the left is replaced by the leftmost visible one. Where no
      // rectangle can be had for an end, that side falls back to the edge of the pane.
      const bool f = grid_header_rect(std::max(b[0], g ? g->left_column : 1), first) == 1;
      const bool l = grid_header_rect(b[1], last) == 1;
      area.top = f ? first.top : 0;
      area.left = f ? first.left : 0;
      area.bottom = l ? static_cast<int16_t>(last.bottom + 1) : static_cast<int16_t>(pane.bottom + 1);
      area.right = l ? static_cast<int16_t>(last.right + 1) : static_cast<int16_t>(pane.right + 1);
      tk_invalidate_rect(e->column_header.window, &area);
    }
    changed = true;
  }
  if (!empty(&b[2])) {
    // A case count that needs another digit widens the row headers.
    if (g && grid_row_header_width() != g->row_header_width) {
      // The new header width moves the panes, so all three are invalidated whole, beyond the
      // marked rows.
      lay_out(true);
      for (TK_WINDOW w : {e->column_header.window, e->row_header.window, e->cells.window})
        if (w) tk_invalidate_rect(w, nullptr);
    }
    if (g) b[3] = g->last_visible_row;
    // Changed rows are repainted across all visible columns, mirroring what a changed column does
    // with rows.
    b[4] = 1;
    b[5] = g ? g->last_visible_column : b[5];
    grid_draw_row_headers(b[2], b[3]);
    changed = true;
  }
  if (!empty(&b[4]) || !empty(&b[6])) changed = true;
  // The edit bar's label names the current cell's row and variable.
  if (changed && e->edit_line.window) tk_invalidate_rect(e->edit_line.window, nullptr);
  if (changed && g) {
    // Merges the whole-line and cell pairs, then clips to the view. With column 5 marked,
    // left_column 3, top_row 11 and the last visible cell at column 12, row 40, the pairs hold
    // columns 5..12 and rows 1..40, and the result is columns 5..12, rows 11..40.
    const std::int32_t c1 = std::max(std::min(b[0], b[4]), g->left_column);
    const std::int32_t c2 = std::min(std::max(b[1], b[5]), g->last_visible_column);
    const std::int32_t r1 = std::max(std::min(b[2], b[6]), g->top_row);
    const std::int32_t r2 = std::min(std::max(b[3], b[7]), g->last_visible_row);
    record.first_column = c1;
    record.last_column = c2;
    record.first_row = r1;
    record.last_row = r2;
    ++record.redraws;
    if (e->cells.window) {
      TK_RCT pane{}, first{}, last{}, area{};
      _GET_CLIENT_RECT(e->cells.window, &pane);
      // The area spans from the top left corner of the first cell to the bottom right of the last;
      // a corner without a rectangle uses the pane's own edge.
      const bool f = grid_cell_rect(c1, r1, first) == 1;
      const bool l = grid_cell_rect(c2, r2, last) == 1;
      area.top = f ? first.top : 0;
      area.left = f ? first.left : 0;
      area.bottom = l ? static_cast<int16_t>(last.bottom + 1) : static_cast<int16_t>(pane.bottom + 1);
      area.right = l ? static_cast<int16_t>(last.right + 1) : static_cast<int16_t>(pane.right + 1);
      tk_invalidate_rect(e->cells.window, &area);
    }
  }
  empty_bounds();
}

void add_pending_work(PendingWork* work) {
  EditorInstance* e = instance();
  if (!e || !work) return;
  // The array grows by ten entries at a time. The old pointer is replaced only after the resize
  // succeeded, so a failed one leaves the list usable.
  if (e->pending_count >= e->pending_capacity) {
    const std::int16_t capacity = static_cast<std::int16_t>(e->pending_capacity + 10);
    void* grown = deui_resize(e->pending, static_cast<std::size_t>(capacity) * sizeof(PendingWork*));
    if (!grown) return;
    e->pending = static_cast<PendingWork**>(grown);
    e->pending_capacity = capacity;
  }
  e->pending[e->pending_count++] = work;
}

// Ignores events with fewer than 4 bytes of data, a zero id or an id other than the one send_batch
// stored, so only the editor's own request triggers the waiting work.
void request_done(const IntraEvent& ev) {
  EditorInstance* e = instance();
  if (!e) return;
  std::int32_t id = 0;
  if (ev.data && ev.data_size >= 4) std::memcpy(&id, ev.data, 4);
  if (id == 0 || id != e->request_id) return;
  std::vector<Continuation> next;
  // The index advances only past records waiting for another event; remove_pending moves the next
  // record into the current slot.
  for (int i = 0; i < e->pending_count;) {
    PendingWork* w = e->pending[i];
    if (w->event != INTRAREQDONE) {
      ++i;
      continue;
    }
    // Everything needed later is copied out here, because the record and its range are freed
    // before the continuations run. A record without a range counts as 0, 0.
    const std::int32_t first = w->range ? w->range[0] : 0;
    const std::int32_t second = w->range ? w->range[1] : 0;
    const std::int16_t kind = w->kind;
    void* data = w->data;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (kind == 1 && bytes) {
      // Attributes a dialog applied: bit 0x20 the width at byte 187, 0x10
      // the alignment at byte 191.
      std::int32_t width = 0, alignment = 0;
      std::memcpy(&width, bytes + 187, 4);
      std::memcpy(&alignment, bytes + 191, 4);
      for (std::int32_t v = first; v <= second; ++v) {
        if (bytes[0] & 0x20) matrix::reported::set_column_width(matrix::the_matrix(), v, static_cast<std::int16_t>(width));
        if (bytes[0] & 0x10) matrix::reported::set_alignment(matrix::the_matrix(), v, static_cast<std::int16_t>(alignment));
      }
    } else if (kind == 0) {
      // A typed value waiting for the cell the batch made.
      if (matrix::dmm_set_cell_text(matrix::the_matrix(), first, second, 1, static_cast<const char*>(data)) != 0)
        _XVT_BEEP();
      grid_draw_row_headers(second, second);
    }
    deui_free(w->range);
    if (kind == 1) deui_free(data);  // the dialogs' attribute record
    deui_free(w);
    remove_pending(*e, i);
    // For kinds 2 to 4 the data pointer is not freed here; it travels on to paste_continue.
    if (kind >= 2 && kind <= 4) next.push_back({kind, data, first, second});
  }
  deferred_redraw();
  cq_end(e->queue);
  // Cleared before the continuations run, so an id stored while one of them works is not wiped
  // out.
  e->request_id = 0;
  for (const Continuation& c : next) clipboard::paste_continue(c.kind, c.data, c.first, c.second);
}

// Returns 1 when the lock call was made and accepted. Kind 1 reads and 2 writes, both with an
// error box on refusal; kind 0 ignores the matrix's answer. A nonzero skip or another kind returns
// 0 without touching the matrix.
int data_lock(std::int16_t kind, std::int16_t skip) {
  if (skip) return 0;
  if (kind == 0) {
    matrix::dmm_lock(matrix::the_matrix(), 0);
    return 1;
  }
  if (kind != 1 && kind != 2) return 0;
  if (!matrix::dmm_lock(matrix::the_matrix(), kind)) {
    _XVT_ERROR(kind == 1 ? "Cannot get lock to read" : "Cannot get lock to write");
    return 0;
  }
  return 1;
}

}  // namespace zevo::grid
