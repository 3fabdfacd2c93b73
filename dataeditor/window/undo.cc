// One level of undo: the last undoable action leaves what puts it back in
// the record, the Undo item names it, and undoing turns the reversal into
// the same commands and data matrix changes as the action itself.
#include <cstdio>
#include <cstring>

#include "dataeditor/clipboard/clipboard.h"
#include "dataeditor/editor_instance.h"
#include "dataeditor/grid/grid_entry.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/window/command_queue.h"
#include "dataeditor/window/editor_window.h"
#include "dataeditor/window/grid_fonts.h"
#include "dataeditor/window/window_seams.h"

namespace zevo::grid {
namespace {

// Holds the one reversal the editor can run. An action calls de_undo_set, which stores its kind,
// takes over its data block and notes the selection, current cell and counts of that moment;
// insert_case, for one, does so before adding rows, so the counts are the old ones. de_undo copies
// the record, empties it, restores the selection and picks the reversal by kind. Reversals that
// change the file here run between begin and send, while clipboard kinds are handed to the
// clipboard with their block.
struct UndoRecord {
  std::int16_t kind = 0;
  std::int32_t selection[4] = {};
  std::int32_t current_row = 0, current_column = 0;
  std::int16_t edit_first = -1, edit_last = 0;
  std::int32_t case_count = 0, variable_count = 0;
  void* data = nullptr;
  char file_name[256] = {};
};

UndoRecord the_record;

// These kinds hold clipboard blocks, which need the clipboard's own release; the rest are freed
// with deui_free, matching undo_data. The kind passed must be the one the data was recorded with.
bool frees_as_block(std::int16_t kind) {
  return kind == kUndoDefineVariable || kind == kUndoTemplate || kind == kUndoClear ||
         kind == kUndoCut || kind == kUndoPaste;
}

void free_data(std::int16_t kind, void* data) {
  if (!data) return;
  if (frees_as_block(kind))
    clipboard::release_undo_block(data);
  else
    deui_free(data);
}

// The editor's window is in front (its focus word follows the main window's
// activation, which the panes share).
bool front_is_ours(const EditorInstance& e) { return e.focus != 0; }

void set_item(const EditorInstance& e, std::int16_t kind) {
  if (!e.main_window) return;
  // undo_recorded reads the record, so the new kind must be stored there before this runs.
  menu_enable(10020, kind != 0 && undo_recorded());
  char text[129] = {};
  // The item's text is resource 1900 plus the kind, so kind 3 reads 1903. Without one, odd kinds
  // read Undo and even kinds Redo.
  if (!_GET_RES_STR(1900 + kind, text, sizeof text) || text[0] == '\0')
    std::snprintf(text, sizeof text, kind % 2 ? "Undo command %i" : "Redo command %i", kind);
  _WIN_SET_MENU_TEXT(e.main_window, 10020, text);
}

// Begins the reversal's batch; false (after the error box) when no request
// can be had.
bool begin(EditorInstance& e) {
  if (cq_begin(e.queue) == 0) return true;
  de_error_box(5000);
  return false;
}

void send(EditorInstance& e) { cq_send(e.queue, &e.request_id); }

void mark_selection(const EditorInstance& e) {
  if (!e.grid) return;
  const std::int32_t* s = e.grid->selection;
  if (window_seam::whole_columns_selected()) {
    mark_columns(s[0], s[2]);
  } else if (window_seam::whole_rows_selected()) {
    mark_rows(s[1], s[3]);
  } else {
    // The cell bounds widen to the corners' rectangle.
    mark_cell(s[0], s[1]);
    mark_cell(s[2], s[3]);
  }
}

void restore_selection(EditorInstance& e, const UndoRecord& r) {
  // Marked before and after the change, so that both the old and the restored selection are
  // redrawn.
  mark_selection(e);
  if (e.grid) std::memcpy(e.grid->selection, r.selection, sizeof r.selection);
  e.current_row = r.current_row;
  e.current_column = r.current_column;
  grid_set_current();
  mark_selection(e);
  deferred_redraw();
  grid_show_current(0);
}

void repaint_panes(const EditorInstance& e) {
  grid_visible_range();
  for (TK_WINDOW w : {e.column_header.window, e.row_header.window, e.cells.window})
    if (w) tk_invalidate_rect(w, nullptr);
}

void undo_cell_value(EditorInstance& e, const UndoRecord& r) {
  if (!begin(e)) return;
  // Entering a value below the last case or past the last variable may have added some. Undoing
  // then deletes the additions; the old value is put back only when nothing was added.
  const bool more_cases = window_seam::case_count() > r.case_count;
  const bool more_variables = window_seam::variable_count() > r.variable_count;
  if (more_cases) {
    const std::int32_t before = window_seam::case_count();
    // With 10 cases recorded and 13 now, cases 11 to 13 are deleted.
    window_seam::delete_cases(r.case_count + 1, before);
    // Fewer digits in the case numbers make the row headers narrower.
    if (window_seam::case_digits_differ(before, window_seam::case_count())) lay_out(true);
    grid_draw_row_headers(e.grid ? e.grid->top_row : 1, e.grid ? e.grid->last_visible_row : 1);
  }
  if (more_variables) de_delete_variables(e.queue, r.variable_count + 1, window_seam::variable_count());
  if (!more_cases && !more_variables && r.data) {
    if (!window_seam::put_cell(r.current_column, r.current_row, r.data)) _XVT_BEEP();
    mark_cell(r.current_column, r.current_row);
    grid_draw_row_headers(r.current_row, r.current_row);
  }
  send(e);
}

}  // namespace

void* undo_data(const void* bytes, std::size_t size) {
  // Gives null when there is no memory; with null BYTES the block comes back unfilled.
  void* block = deui_alloc(size);
  if (block && bytes) std::memcpy(block, bytes, size);
  return block;
}

void de_undo_set(std::int16_t kind, void* data) {
  // The old block is freed under its old kind, so this must precede storing the new one. Recording
  // the same block again must not free it.
  if (data != the_record.data && the_record.data) free_data(the_record.kind, the_record.data);
  the_record.data = data;
  EditorInstance* e = instance();
  the_record.kind = kind;
  if (e && (kind != 0 || front_is_ours(*e))) set_item(*e, kind);
  // Clearing stops here; the positions and counts keep their old values, which de_undo ignores
  // while the kind is 0.
  if (kind == 0 || !e) return;
  if (e->grid) std::memcpy(the_record.selection, e->grid->selection, sizeof the_record.selection);
  the_record.current_row = e->current_row;
  the_record.current_column = e->current_column;
  the_record.case_count = window_seam::case_count();
  the_record.variable_count = window_seam::variable_count();
  std::snprintf(the_record.file_name, sizeof the_record.file_name, "%s", e->file_name);
  window_seam::cell_editor_selection(the_record.edit_first, the_record.edit_last);
}

std::int16_t de_undo_kind() { return the_record.kind; }

bool undo_recorded() {
  switch (the_record.kind) {
    case 0:
      return false;
    default:
      return true;
  }
}

std::int16_t de_undo() {
  // A copy, because the reversal may record an action of its own and overwrite the record.
  UndoRecord r = the_record;
  EditorInstance* e = instance();
  if (r.kind == 0 || !e) return 0;
  restore_selection(*e, r);
  // The copy owns the data now.
  the_record.data = nullptr;
  de_undo_set(0, nullptr);
  switch (r.kind) {
    case kUndoEditText: {
      const char* text = static_cast<const char*>(r.data);
      window_seam::cell_editor_set_text(text ? text : "");
      // An entry stays pending only if there is text to put back; missing data counts as empty
      // text.
      if (e->grid) e->grid->entry_pending = text && *text ? 1 : 0;
      break;
    }
    case kUndoCellValue:
      undo_cell_value(*e, r);
      break;
    case kUndoInsertVariable:
      if (!begin(*e)) break;
      // Inserting past the last variable filled the gap too: with 5 variables and column 8,
      // columns 6 to 8 go; otherwise just the current one.
      if (r.current_column > r.variable_count)
        window_seam::clear_whole_columns(r.variable_count + 1, r.current_column);
      else
        window_seam::clear_whole_columns(r.current_column, r.current_column);
      send(*e);
      repaint_panes(*e);
      break;
    case kUndoInsertCase: {
      if (!begin(*e)) break;
      // The same for cases: with 10 cases and row 13, rows 11 to 13 are cleared, while row 4
      // clears only itself.
      const std::int32_t first = r.current_row > r.case_count ? r.case_count + 1 : r.current_row;
      window_seam::clear_whole_rows(first, r.current_row);
      send(*e);
      e->current_row = r.current_row;
      grid_set_current();
      mark_rows(first, first);
      deferred_redraw();
      break;
    }
    case kUndoColumnWidth: {
      if (!begin(*e) || !r.data) break;
      std::int32_t width = 0, variable = 0;
      // The block is two 4-byte integers, the old width and then the variable.
      std::memcpy(&width, r.data, 4);
      std::memcpy(&variable, static_cast<const char*>(r.data) + 4, 4);
      matrix::reported::set_column_width(matrix::the_matrix(), variable, static_cast<std::int16_t>(width));
      send(*e);
      repaint_panes(*e);
      break;
    }
    case kUndoFont:
      if (r.data) {
        TK_FONT_DESC font{};
        std::memcpy(&font, r.data, sizeof font);
        undo_font(font);
      }
      break;
    case kUndoClear:
    case kUndoCut:
      clipboard::undo_block(r.data, true);
      // The clipboard has been handed the block, so free_data below must not release it again.
      r.data = nullptr;
      break;
    case kUndoPaste:
      clipboard::undo_block(r.data, false);
      r.data = nullptr;
      break;
    case kUndoDefineVariable:
    case kUndoTemplate:
      clipboard::undo_columns(r.data);
      r.data = nullptr;
      break;
    default:
      // The other kinds have no reversal here (the item never offered them).
      break;
  }
  // Frees what was not handed on, under the recorded kind; null is ignored.
  free_data(r.kind, r.data);
  return r.kind;
}

}  // namespace zevo::grid
