// Copy, Cut, Clear and Paste, the paste's cell writers and the undo
// put-backs of Clear, Cut and Paste.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "dataeditor/clipboard/clipboard.h"
#include "dataeditor/editor_instance.h"
#include "dataeditor/grid/grid_entry.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/window/command_queue.h"
#include "dataeditor/window/editor_window.h"
#include "dataeditor/window/menu_handlers.h"
#include "platform/toolkit/toolkit.h"
#include "platform/zevohub/zevohub.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid::clipboard {
namespace {

// Moves rectangles of cells between the data matrix, the clipboard and the undo data. Copy and Cut
// build a block in memory, put its text on the clipboard and add a private record whose token ties
// that clipboard entry to the block. A paste keeps its state in one record, paste(): it is read,
// checked for room, snapshotted for undo, then passed through paste_prepare, paste_place and
// write_cells. Where variables must be inserted or redefined first, the commands are queued, the
// selection is parked by queue_pending, and paste_continue resumes by kind. The undo put-backs
// load a saved block into the same record and reuse these steps.
constexpr std::int32_t kStatusPane = 238;

// The editor's block on the clipboard (its private record names it).
std::unique_ptr<SavedBlock>& kept() {
  static std::unique_ptr<SavedBlock> block;
  return block;
}

// Undo data: a DEUI block that holds the saved block and the selection.
struct UndoData {
  SavedBlock* block;
  Selection selection;
};

// Ownership of the block passes into the DEUI memory as a raw pointer, so freeing that memory
// alone would leak it: release_undo_block deletes it, undo_block and undo_columns take it back. If
// the allocation fails, the block dies with B and the result is null.
void* undo_wrap(std::unique_ptr<SavedBlock> b, const Selection& s) {
  auto* u = static_cast<UndoData*>(deui_alloc(sizeof(UndoData)));
  if (!u) return nullptr;
  u->block = b.release();
  u->selection = s;
  return u;
}

// Compares the lengths of the two counts as written: 99 to 100 is a change, 10 to 99 is not.
// Counts below 1 are taken as 1, so going from 0 to 9 cases is no change.
bool changed_digits(std::int32_t before, std::int32_t after) {
  return std::to_string(std::max(before, 1)).size() != std::to_string(std::max(after, 1)).size();
}

// BEFORE is the count from before the change; the instance must already hold the new one, so
// sync_case_count has to run first. The full layout is done only when the number of digits
// changes, while the visible row headers are redrawn either way.
void relayout_rows(std::int32_t before) {
  EditorInstance* e = instance();
  if (!e || !e->grid) return;
  if (changed_digits(before, e->case_count)) lay_out(true);
  grid_draw_row_headers(e->grid->top_row, e->grid->last_visible_row);
}

// A selection without rows starts at row 0, which is raised to 1 here; a range left empty by that
// draws nothing.
void redraw_rows(std::int32_t first, std::int32_t last) {
  if (first < 1) first = 1;
  if (last < first) return;
  mark_rows(first, last);
  grid_draw_row_headers(first, last);
}

// Copies the matrix's count into the instance. Loops that insert cases test the instance's count,
// so they need this call after each insertion to advance.
std::int32_t sync_case_count() {
  EditorInstance* e = instance();
  std::int16_t error = 0;
  const std::int32_t n = matrix::dmm_case_count(matrix::the_matrix(), &error);
  if (e) e->case_count = n;
  return n;
}

// Holds the block's shape and token but no cells or descriptors; those stay in kept() and are
// found again through the token.
bool put_private(const SavedBlock& b) {
  PrivateRecord r;
  r.whole_columns = b.whole_columns;
  r.rows = b.rows;
  r.columns = b.columns;
  r.case_count = b.case_count;
  r.variable_count = b.variable_count;
  r.token = b.token;
  return tk_clipboard_put(CB_APPL, kPrivateFormat, &r, sizeof r) != 0;
}

// The size is asked for first, and a record of another size is refused before anything is copied
// into R.
bool get_private(PrivateRecord& r) {
  if (tk_clipboard_get(CB_APPL, kPrivateFormat, nullptr, 0) != static_cast<std::int32_t>(sizeof r)) return false;
  tk_clipboard_get(CB_APPL, kPrivateFormat, &r, sizeof r);
  return true;
}

// A negative length means no text and gives false. Length 0 is a success with an empty string, so
// a caller that needs content must test for that itself.
bool get_text(std::string& text) {
  const std::int32_t n = tk_clipboard_get(CB_TEXT, nullptr, nullptr, 0);
  if (n < 0) return false;
  text.assign(static_cast<std::size_t>(n), '\0');
  if (n > 0) tk_clipboard_get(CB_TEXT, nullptr, text.data(), n);
  return true;
}

// Builds both forms of rows R1..R2 and columns K1..K2 and puts them on the
// clipboard; with UNDO also an independent block for the undo. 0, 1 data,
// 5 text refused.
int build_block(const Selection& s, std::int16_t whole, std::unique_ptr<SavedBlock>* undo) {
  EditorInstance* e = instance();
  auto b = std::make_unique<SavedBlock>();
  b->whole_columns = whole;
  b->columns = s.last_column - s.first_column + 1;
  // Rows 0 to 0 stand for no cells at all, so the block then carries definitions only. Rows 3 to 5
  // give 3.
  b->rows = s.first_row == 0 && s.last_row == 0 ? 0 : s.last_row - s.first_row + 1;
  b->case_count = e ? e->case_count : 0;
  b->variable_count = e ? e->variable_count : 0;
  if (build_descriptors(s.first_column, s.last_column, b->descriptors) != 0) return 1;
  std::string text;
  if (b->rows > 0) {
    if (build_cells(s.first_row, s.last_row, s.first_column, b->descriptors, b->cells, &text,
                    e ? e->value_labels_shown : 0) != 0)
      return 1;
  }
  // Without cells the text is empty: what another program left goes all the same.
  if (tk_clipboard_put(CB_TEXT, nullptr, text.data(), static_cast<std::int32_t>(text.size())) == 0) return 5;
  b->token = next_token();
  // The undo gets its own copy because kept() is replaced by the next Copy. Its whole_columns is
  // set to 1 since whole_column_paste wants both flags: the selection saved with the undo then
  // decides alone whether definitions are put back.
  if (undo) {
    *undo = std::make_unique<SavedBlock>(*b);
    (*undo)->whole_columns = 1;
    (*undo)->token = 0;
  }
  // This has to follow the text, because putting text replaces the private record beside it.
  // kept() takes the block last, so a failure on the way leaves no block that claims to be on the
  // clipboard.
  if (!put_private(*b)) return 1;
  kept() = std::move(b);
  return 0;
}

// ---- the paste record ------------------------------------------------------

struct Paste {
  bool present = false;
  std::int16_t whole_columns = 0;
  int source = 0;  // 1 undo block, 2 the editor's clipboard block, 3 text
  // The shape of the data, not of the target. Rows is 0 when a block has definitions but no cells.
  std::int32_t rows = 0, columns = 0;
  // Set for an undo block only. For the editor's clipboard block, the pointer below borrows from
  // kept(), which must then outlive this record.
  std::unique_ptr<SavedBlock> owned;
  const SavedBlock* block = nullptr;
  std::unique_ptr<TextReader> text;
  std::unique_ptr<BlockReader> reader;
  bool noted_cut = false;
  // Names handed out in the current batch of queued commands. The matrix does not know them until
  // the commands have run, so name_used has to be asked beside dmm_name_exists.
  std::vector<std::string> names;
};

// The one paste in progress, or null. It outlives the call that created it, since a paste that
// waits for queued commands is picked up again by paste_continue; end_paste and the early exits
// reset it.
std::unique_ptr<Paste>& paste() {
  static std::unique_ptr<Paste> p;
  return p;
}

bool has_cells(const Paste& p) {
  return p.present && (p.text || (p.block && !p.block->cells.empty()));
}

// Both the copied data and the target must be whole columns. Then the variable definitions are
// pasted as well as the cells.
bool whole_column_paste(const Paste& p, const Selection& s) { return s.whole_columns && p.whole_columns; }

// One value for a cell: false when the data have none (the cell is emptied).
struct Value {
  // Text data fill the string; a block fills bytes, length and column, where column is the index
  // of the source descriptor that store needs to interpret the bytes.
  std::string text;
  const std::uint8_t* bytes = nullptr;
  std::int32_t length = 0, column = 0;
  bool present = false;
};

Value next_value(Paste& p) {
  Value v;
  if (p.text) {
    v.present = p.text->next(v.text);
  } else if (p.reader) {
    v.present = p.reader->next(v.bytes, v.length, v.column);
  }
  return v;
}

// Only the text reader is told where a row ends. A block reader just runs on, so a writer must
// take the full number of columns from it for each data row, or rewind it.
void end_of_row(Paste& p) {
  if (p.text) p.text->end_row();
}

void rewind(Paste& p) {
  if (p.text) p.text->rewind();
  if (p.reader) p.reader->rewind();
}

// Writes one cell and beeps if the matrix refuses it, without stopping the paste. A missing value,
// an empty one or a column index outside the descriptors empties the cell.
void store(Paste& p, std::int32_t row, std::int32_t column, const Value& v) {
  matrix::DataMatrix* d = matrix::the_matrix();
  int status = 0;
  if (p.text) {
    status = v.present ? matrix::dmm_set_cell_text(d, column, row, 2, v.text.c_str())
                       : matrix::dmm_set_cell_text(d, column, row, 3, "");
  } else if (v.present && v.length > 0 && p.block &&
             v.column < static_cast<std::int32_t>(p.block->descriptors.size())) {
    // The buffer is zeroed and one byte longer than the most that is copied, so the value is
    // followed by at least one zero byte even at full length.
    std::uint8_t value[kFieldLimit + 9] = {};
    std::memcpy(value, v.bytes, static_cast<std::size_t>(std::min(v.length, kFieldLimit + 8)));
    status = matrix::dmm_set_cell_from(d, column, row, &p.block->descriptors[static_cast<std::size_t>(v.column)].record,
                                       2, value);
  } else {
    status = matrix::dmm_set_cell_text(d, column, row, 3, "");
  }
  if (status != 0) _XVT_BEEP();
}

void empty_cell(Paste& p, std::int32_t row, std::int32_t column) { store(p, row, column, Value{}); }

// Ends a paste: the progress text, the record, the current cell.
void end_paste() {
  // Clears the status pane first; the note about cut texts goes to the same pane and would be
  // wiped if this came later.
  de_progress(0);
  Paste* p = paste().get();
  if (p && p->text && p->text->cut() && !p->noted_cut) {
    char note[200] = {};
    if (!_GET_RES_STR(1883, note, sizeof note) || note[0] == '\0')
      std::snprintf(note, sizeof note, "Texts longer than %d characters were cut.", kFieldLimit);
    link_status_text(kStatusPane, note);
    link_status_update();
  }
  // Destroys the record, so a caller of write_cells must not use its Paste pointer or reference
  // afterwards.
  paste().reset();
  grid_visible_range();
  EditorInstance* e = instance();
  if (e && e->request_id == 0) deferred_redraw();
}

enum Writer { kFill = 1, kBlock, kColumn, kRow, kBlockInBlock };

// The order of the tests matters. A 1 by 1 source fills the selection; a single target cell takes
// the data at full size; 3 rows of one column onto 5 rows by 2 columns give kColumn; one row of 2
// onto 3 rows by 4 columns gives kRow; 2 by 2 onto 4 by 4 gives kBlockInBlock. WHOLE_RULE keeps a
// 1 by 1 whole-column paste out of kFill so that paste_place still applies its definition;
// paste_continue passes false once that is done.
Writer choose(const Paste& p, const Selection& s, bool whole_rule) {
  const std::int32_t rows = s.last_row - s.first_row + 1, cols = s.last_column - s.first_column + 1;
  const bool single = rows == 1 && cols == 1 && !s.whole_columns && !s.whole_rows;
  if ((!whole_rule || !whole_column_paste(p, s)) && p.rows == 1 && p.columns == 1) return kFill;
  if (single) return kBlock;
  if (p.columns == 1 && rows >= p.rows) return kColumn;
  if (p.rows == 1 && cols >= p.columns) return kRow;
  return kBlockInBlock;
}

// Expects the readers at their start and finishes through end_paste on every path, so the paste
// record is gone on return.
void write_cells(Writer w, const Selection& s) {
  Paste* p = paste().get();
  if (!p || !has_cells(*p)) {
    end_paste();
    return;
  }
  const std::int32_t R = p->rows, N = p->columns;
  switch (w) {
    case kBlock:
      // Runs over the size of the data, not of the selection, which is a single cell here.
      // paste_prepare has added the cases and variables this reaches.
      for (std::int32_t r = s.first_row; r < s.first_row + R; ++r) {
        for (std::int32_t c = s.first_column; c < s.first_column + N; ++c) store(*p, r, c, next_value(*p));
        end_of_row(*p);
        de_progress(r);
      }
      redraw_rows(s.first_row, s.first_row + R - 1);
      break;
    case kColumn:
      // The one data column is repeated in each selected column, hence the rewind after each. With
      // 3 data rows and 5 selected rows, rows 4 and 5 are emptied.
      for (std::int32_t c = s.first_column; c <= s.last_column; ++c) {
        for (std::int32_t k = 0, r = s.first_row; r <= s.last_row; ++r, ++k) {
          if (k < R) store(*p, r, c, next_value(*p));
          else empty_cell(*p, r, c);
          end_of_row(*p);
          de_progress(r);
        }
        rewind(*p);
      }
      redraw_rows(s.first_row, s.last_row);
      break;
    case kRow:
      // The one data row is repeated in each selected row, with the rewind taking the reader back
      // to its first value. Selected columns past the data are emptied.
      for (std::int32_t r = s.first_row; r <= s.last_row; ++r) {
        for (std::int32_t k = 0, c = s.first_column; c <= s.last_column; ++c, ++k) {
          if (k < N) store(*p, r, c, next_value(*p));
          else empty_cell(*p, r, c);
        }
        rewind(*p);
        de_progress(r);
      }
      redraw_rows(s.first_row, s.last_row);
      break;
    case kBlockInBlock: {
      std::int32_t first = s.first_row, last = s.last_row;
      // A whole-column selection may carry row 0, which is no case; the cells then go to rows 1 to
      // R instead.
      if (whole_column_paste(*p, s) || (s.first_row == 0 && s.whole_columns && R != 0)) {
        first = 1;
        last = R;
      }
      for (std::int32_t i = 0, r = first; r <= last; ++r, ++i) {
        std::int32_t read = 0;
        for (std::int32_t k = 0, c = s.first_column; c <= s.last_column; ++c, ++k) {
          // Cells of the target outside the data are emptied: 2 by 2 data on a 3 by 3 target clear
          // the third row and the third column.
          if (i < R && k < N) {
            store(*p, r, c, next_value(*p));
            ++read;
          } else {
            empty_cell(*p, r, c);
          }
        }
        // A target narrower than the data must still use up the rest of the data row. With 3 data
        // columns on 2 target columns, one value is read and dropped, so the next row starts at
        // its own first value.
        if (i < R)
          for (; read < N; ++read) next_value(*p);
        end_of_row(*p);
        de_progress(r);
      }
      redraw_rows(first, last);
      break;
    }
    case kFill: {
      // Read once and stored repeatedly; another call to next_value would run past the single
      // value.
      const Value v = next_value(*p);
      for (std::int32_t r = s.first_row; r <= s.last_row; ++r) {
        for (std::int32_t c = s.first_column; c <= s.last_column; ++c) store(*p, r, c, v);
        de_progress(r);
      }
      redraw_rows(s.first_row, s.last_row);
      break;
    }
  }
  end_paste();
}

bool name_used(const Paste& p, const char* name) {
  for (const std::string& n : p.names)
    if (strcasecmp(n.c_str(), name) == 0) return true;
  return false;
}

// Asks again while the name was already given out in this batch. The loop relies on
// dmm_default_name moving on to another name with each call.
std::string fresh_default(Paste& p) {
  char name[9] = {};
  do {
    matrix::dmm_default_name(matrix::the_matrix(), name);
  } while (name_used(p, name));
  return name;
}

// Parks the rest of a paste until the queued commands are done. Kind 3 follows inserted variables
// and goes on with paste_place, kind 2 follows definitions and writes the cells, kind 4 follows
// columns put back and goes on with paste_prepare. For kind 4 the range carries the data's rows
// and columns. The selection is copied because the caller's is gone by then; paste_continue frees
// the copy.
void queue_pending(std::int16_t kind, std::int32_t first, std::int32_t second, const Selection& s) {
  auto* w = static_cast<PendingWork*>(deui_alloc(sizeof(PendingWork)));
  auto* range = static_cast<std::int32_t*>(deui_alloc(2 * sizeof(std::int32_t)));
  auto* data = static_cast<Selection*>(deui_alloc(sizeof(Selection)));
  if (!w || !range || !data) {
    deui_free(w);
    deui_free(range);
    deui_free(data);
    return;
  }
  new (w) PendingWork();
  w->event = INTRAREQDONE;
  range[0] = first;
  range[1] = second;
  w->range = range;
  w->kind = kind;
  *data = s;
  w->data = data;
  add_pending_work(w);
}

// Queues the copied column DATA's definition for target variable TARGET;
// a put-back (RESTORE) also takes away a label the column did not have.
void apply_definition(const ColumnDescriptor& d, std::int32_t target, bool& first_call, std::int32_t& position,
                      std::int16_t& width, const char* new_name, bool restore) {
  EditorInstance* e = instance();
  matrix::DataMatrix* m = matrix::the_matrix();
  matrix::reported::set_alignment(m, target, d.alignment);
  matrix::reported::set_column_width(m, target, d.column_width);
  const char* current = nullptr;
  matrix::dmm_name(m, target, &current);
  // Copied because the commands below all address the variable by its present name.
  const std::string name = current ? current : "";
  // The first call names the target, later ones pass 0 and go on from POSITION and WIDTH. The
  // caller must therefore keep one pair of these, and one flag, for a whole run of columns.
  de_insert_position(first_call ? target : 0, &position, &width, d.record.string_width);
  first_call = false;
  de_change_type(e->queue, target, position, d.record.string_width, d.record.print[0], d.record.print[1],
                 d.record.print[2]);
  de_set_formats(e->queue, name.c_str(), nullptr, d.record.string_width, d.record.print[0], d.record.print[1],
                 d.record.print[2]);
  const char* label_now = nullptr;
  if (d.has_label)
    de_set_variable_label(e->queue, name.c_str(), d.label.c_str());
  else if (restore && matrix::dmm_variable_label(m, target, &label_now) == 0 && label_now && *label_now)
    de_set_variable_label(e->queue, name.c_str(), "");
  // The pointers lead into the descriptor's own strings, which must stay unchanged until
  // de_set_value_labels returns. Labels has to be at least as long as values.
  std::vector<const char*> values, labels;
  for (std::size_t i = 0; i < d.values.size(); ++i) {
    values.push_back(d.values[i].c_str());
    labels.push_back(d.labels[i].c_str());
  }
  LabelList list{static_cast<std::int32_t>(values.size()), values.data(), labels.data()};
  de_set_value_labels(e->queue, name.c_str(), nullptr, d.record.string_width, d.record.print[0], &list);
  char texts[3][40] = {};
  for (int i = 0; i < 3; ++i)
    matrix::dmm_missing_text(d.record.missing[i], d.record.string_width, d.record.print[0], d.record.print[1],
                             d.record.print[2], texts[i]);
  de_set_missing(e->queue, d.record.string_width, d.record.print[0], name.c_str(), name.c_str(),
                 d.record.missing_code, texts[0], texts[1], texts[2]);
  // The rename comes last, since the commands before it were queued under the old name.
  if (new_name && *new_name) de_rename_variable(e->queue, name.c_str(), new_name);
}

void paste_place(const Selection& s);

// Makes the target large enough, cases first and then variables. Cases are inserted at once,
// whereas variables are queued, so the paste either goes straight on to paste_place or waits for
// kind 3.
void paste_prepare(const Selection& s, std::int32_t R, std::int32_t N) {
  EditorInstance* e = instance();
  Paste* p = paste().get();
  if (!e || !p) return;
  const bool single = s.first_column == s.last_column && s.first_row == s.last_row && !s.whole_columns;
  if (has_cells(*p)) {
    std::int32_t last = s.last_row;
    // For one cell, the data's rows decide. Three rows pasted at row 9 of 10 cases need row 11, so
    // one case is appended.
    if (single) last = s.first_row == 0 ? R : s.first_row + R - 1;
    else if (s.whole_columns && R > e->case_count) last = R;
    const std::int32_t before = e->case_count;
    while (e->case_count < last) {
      if (matrix::reported::insert_case(matrix::the_matrix(), e->case_count + 1) != 0) break;
      sync_case_count();
      de_progress(e->case_count);
    }
    de_progress(0);
    if (e->case_count != before) relayout_rows(before);
  }
  // The last column the paste reaches: one cell in column 4 with 3 data columns gives 6. With 5
  // variables, one has to be inserted.
  const std::int32_t M = single ? s.first_column + N - 1 : s.last_column;
  if (M <= e->variable_count) {
    paste_place(s);
    return;
  }
  queue_pending(3, e->variable_count + 1, M, s);
  matrix::DataMatrix* m = matrix::the_matrix();
  const bool whole = whole_column_paste(*p, s);
  bool first_call = true;
  std::int32_t position = 0;
  std::int16_t word_width = 0;
  const std::int32_t from = e->variable_count + 1;
  // Starts right after the last variable, which can lie before the selection. Pasting into column
  // 8 of a 5-variable file also inserts 6 and 7, with default names and width 0.
  for (std::int32_t c = from; c <= M; ++c) {
    std::string name;
    std::int16_t width = 0;
    const std::int32_t k = c - s.first_column;
    if (c >= s.first_column && whole && p->block && k >= 0) {
      // A single copied column serves each new column with its width, but its name goes to the
      // first selected column alone; the others get default names.
      const std::size_t copied = N == 1 ? 0 : static_cast<std::size_t>(k);
      if (copied < p->block->descriptors.size()) {
        const ColumnDescriptor& d = p->block->descriptors[copied];
        if ((N == 1 && k == 0) || N > 1) name = d.record.name;
        width = d.record.string_width;
      }
      // A copied name already in the file or in this batch is dropped, and a default name takes
      // its place.
      if (!name.empty() && (matrix::dmm_name_exists(m, name.c_str()) || name_used(*p, name.c_str()))) name.clear();
    }
    if (name.empty()) name = fresh_default(*p);
    p->names.push_back(name);
    de_insert_position(first_call ? c : 0, &position, &word_width, width);
    first_call = false;
    de_insert_variable(e->queue, width, position, name.c_str());
  }
  p->names.clear();
  cq_send(e->queue, &e->request_id);
}

// Whole columns have their definitions queued here and their cells written later under kind 2,
// after the variables have taken the new types. Other pastes, and kFill, write their cells at
// once.
void paste_place(const Selection& s) {
  EditorInstance* e = instance();
  Paste* p = paste().get();
  if (!e || !p) return;
  const Writer w = choose(*p, s, true);
  if (whole_column_paste(*p, s) && w != kFill && p->block) {
    queue_pending(2, s.last_column, s.first_column, s);
    bool first_call = true;
    std::int32_t position = 0;
    std::int16_t width = 0;
    matrix::DataMatrix* m = matrix::the_matrix();
    auto define = [&](std::int32_t target, std::size_t copied) {
      if (copied >= p->block->descriptors.size()) return;
      const ColumnDescriptor& d = p->block->descriptors[copied];
      const char* name = d.record.name;
      const char* current = nullptr;
      matrix::dmm_name(m, target, &current);
      // A column that already bears the copied name needs no rename. Otherwise the name is taken
      // only if it is free, and it is noted in both cases so that a later column of this batch
      // cannot take it.
      const bool same = current && strcasecmp(current, name) == 0;
      const bool take = !same && !name_used(*p, name) && !matrix::dmm_name_exists(m, name);
      if (take || same) p->names.emplace_back(name);
      apply_definition(d, target, first_call, position, width, take ? name : nullptr, p->source == 1);
    };
    if (w == kBlock) {
      define(s.first_column, 0);
    } else if (w == kColumn) {
      // Each selected column gets the definition of the one copied column. The name goes to one of
      // them at most, since the others find it in the list.
      for (std::int32_t c = s.first_column; c <= s.last_column; ++c) define(c, 0);
    } else {
      for (std::int32_t k = 0; k < p->columns && s.first_column + k <= s.last_column; ++k)
        define(s.first_column + k, static_cast<std::size_t>(k));
    }
  } else {
    write_cells(w, s);
  }
  // Tested again because write_cells has already reset the record when the cells were written
  // directly.
  if (paste()) paste()->names.clear();
  cq_send(e->queue, &e->request_id);
}

// The area a paste will touch, used for the room check and the snapshot. One cell at column 2, row
// 5 with 3 rows and 2 columns of data becomes columns 2 to 3, rows 5 to 7. A count of 0 still
// leaves the cell itself.
Selection extended(const Selection& s, std::int32_t R, std::int32_t N) {
  Selection t = s;
  if (s.first_column == s.last_column && s.first_row == s.last_row && !s.whole_columns && !s.whole_rows) {
    t.last_column = s.first_column + std::max(N, 1) - 1;
    t.last_row = s.first_row + std::max(R, 1) - 1;
  }
  return t;
}

bool room_for(const Selection& t) {
  const std::int32_t rows = std::max(t.last_row, 0);
  return matrix::dmm_reserve_cases(matrix::the_matrix(), rows) == 1;
}

// Reads the clipboard into a new paste record: 0, 1 nothing to paste.
int paste_read() {
  auto p = std::make_unique<Paste>();
  PrivateRecord r;
  // The tokens match only while the clipboard holds the entry that belongs to kept(); otherwise
  // the text form is read, which has no definitions.
  if (get_private(r) && kept() && r.token == kept()->token) {
    p->source = 2;
    p->present = true;
    p->whole_columns = kept()->whole_columns;
    p->rows = kept()->rows;
    p->columns = kept()->columns;
    p->block = kept().get();
    if (!p->block->cells.empty()) p->reader = std::make_unique<BlockReader>(*p->block);
    else p->rows = 0;
  } else {
    std::string text;
    if (!get_text(text) || text.empty()) return 1;
    const TextShape shape = count_text(text);
    p->source = 3;
    p->present = true;
    p->rows = shape.rows;
    p->columns = shape.columns;
    p->text = std::make_unique<TextReader>(std::move(text));
  }
  paste() = std::move(p);
  return 0;
}

}  // namespace

Selection grid_selection() {
  Selection s;
  EditorInstance* e = instance();
  if (!e || !e->grid) return s;
  // The grid stores column before row: first column, first row, last column, last row.
  const std::int32_t* g = e->grid->selection;
  s.first_column = g[0];
  s.first_row = g[1];
  s.last_column = g[2];
  s.last_row = g[3];
  s.whole_columns = e->grid->whole_columns;
  s.whole_rows = e->grid->whole_rows;
  return s;
}

const SavedBlock* kept_block() { return kept().get(); }

bool clipboard_is_ours() {
  PrivateRecord r;
  return get_private(r) && kept() && r.token == kept()->token;
}

bool clipboard_has_data() {
  // The editor's own entry counts even when its text is empty, since whole columns without cells
  // can still be pasted as definitions.
  if (clipboard_is_ours()) return true;
  return tk_clipboard_get(CB_TEXT, nullptr, nullptr, 0) > 0;
}

void de_progress(std::int32_t row) {
  // The front end's text, loaded once; where its one conversion is the
  // case number (%ld), the parts around it are kept so that a long copy
  // does not format through printf every 20 rows.
  static std::string format, before, after;
  static bool plain = false;
  // Shows every twentieth row and clears the pane for row 0; other rows do nothing, so writers can
  // call this per row.
  if (row != 0 && row % 20 == 0) {
    if (format.empty()) {
      char text[25] = {};
      if (!_GET_RES_STR(1881, text, sizeof text) || text[0] == '\0') std::snprintf(text, sizeof text, "Case %%ld");
      format = text;
      const std::size_t at = format.find("%ld");
      plain = at != std::string::npos && format.find('%') == at && format.find('%', at + 3) == std::string::npos;
      if (plain) {
        before = format.substr(0, at);
        after = format.substr(at + 3);
      }
    }
    // Large enough for the plain form: the text is at most 24 characters, 3 of them the
    // conversion, and a 32-bit number takes at most 11.
    char shown[64];
    if (plain) {
      char* p = std::copy(before.begin(), before.end(), shown);
      p = std::to_chars(p, shown + sizeof shown - 1 - after.size(), row).ptr;
      *std::copy(after.begin(), after.end(), p) = '\0';
    } else {
      std::snprintf(shown, sizeof shown, format.c_str(), static_cast<long>(row));
    }
    link_status_text(kStatusPane, shown);
  } else if (row == 0) {
    link_status_text(kStatusPane, nullptr);
  }
}

void de_release_copy() {
  kept().reset();
  paste_possible() = false;
}

// Gives up the block but leaves its text for pasting. If the clipboard holds something else by
// now, it is not touched.
void de_clipboard_handover() {
  if (!clipboard_is_ours()) {
    kept().reset();
    return;
  }
  std::string text;
  const bool has_text = get_text(text);
  kept().reset();
  // Text put alone replaces the private record beside it.
  if (has_text) tk_clipboard_put(CB_TEXT, nullptr, text.data(), static_cast<std::int32_t>(text.size()));
}

namespace {

// The part of S within the data (cells beyond it are empty); false when S
// lies wholly beyond the last variable.
bool within_data(const EditorInstance& e, Selection& s) {
  if (s.first_column < 1 || s.first_column > e.variable_count) return false;
  s.last_column = std::min(s.last_column, e.variable_count);
  // Rows wholly beyond the last case become 0 to 0, which build_block takes as definitions without
  // cells.
  if (s.first_row > e.case_count) s.first_row = s.last_row = 0;
  else s.last_row = std::min(s.last_row, e.case_count);
  return true;
}

}  // namespace

int de_copy(const Selection& sel) {
  Selection s = sel;
  EditorInstance* e = instance();
  de_release_copy();
  if (!e) return 1;
  if (e->case_count < 1) s.first_row = s.last_row = 0;
  if (!within_data(*e, s)) {
    de_message(32);
    return 1;
  }
  if (build_block(s, s.whole_columns, nullptr) != 0) {
    de_message(32);
    de_undo_set(0, nullptr);
    return 1;
  }
  return 0;
}

// Whole rows are deleted from the matrix at once, whole columns through the command queue, and
// anything else is emptied cell by cell. The caller must have begun the queue, and must send it
// afterwards.
void de_clear_region(const Selection& s) {
  EditorInstance* e = instance();
  if (!e) return;
  if (s.whole_rows) {
    const std::int32_t before = e->case_count;
    const std::int32_t last = std::min(s.last_row, e->case_count);
    if (s.first_row >= 1 && s.first_row <= last) {
      matrix::dmm_delete_cases(matrix::the_matrix(), s.first_row, last);
      sync_case_count();
      relayout_rows(before);
      // Marks down to the old last row, because the cases below the deleted ones move up and the
      // freed rows at the end change too.
      mark_rows(s.first_row, std::max(before, s.first_row));
    }
  }
  if (s.whole_columns) {
    const std::int32_t last = std::min(s.last_column, e->variable_count);
    if (s.first_column >= 1 && s.first_column <= last) de_delete_variables(e->queue, s.first_column, last);
  }
  if (!s.whole_rows && !s.whole_columns && s.first_row >= 1) {
    const std::int32_t last_row = std::min(s.last_row, e->case_count);
    const std::int32_t last_column = std::min(s.last_column, e->variable_count);
    for (std::int32_t r = s.first_row; r <= last_row; ++r) {
      for (std::int32_t c = s.first_column; c <= last_column; ++c)
        if (matrix::dmm_set_cell_text(matrix::the_matrix(), c, r, 3, "") != 0) de_error_box(210);
      de_progress(r);
    }
    redraw_rows(s.first_row, last_row);
    de_progress(0);
  }
  if (e->grid) {
    // The cleared rows or columns may no longer exist, so the selection shrinks to the current
    // cell.
    e->grid->whole_columns = e->grid->whole_rows = 0;
    std::int32_t* g = e->grid->selection;
    g[0] = g[2] = e->current_column;
    g[1] = g[3] = e->current_row;
  }
  grid_visible_range();
}

namespace {

bool asks_all_variables(const Selection& s) {
  EditorInstance* e = instance();
  return e && s.whole_columns && s.last_column - s.first_column + 1 == e->variable_count;
}

}  // namespace

int de_clear(Selection s) {
  EditorInstance* e = instance();
  if (!e) return 1;
  // A nonzero answer calls the command off before the queue is begun or the undo data are touched,
  // and counts as success.
  if (asks_all_variables(s) && de_message(35) != 0) return 0;
  if (cq_begin(e->queue) != 0) {
    de_message(32);
    return 1;
  }
  de_undo_set(0, nullptr);
  // Must be taken before de_clear_region, which destroys the contents. From cq_begin on, each
  // early exit has to call cq_end; the normal path ends with cq_send.
  auto snap = de_snapshot(s);
  if (!snap) {
    cq_end(e->queue);
    de_undo_set(0, nullptr);
    de_message(31);
    return 1;
  }
  if (e->case_count < 1) s.first_row = s.last_row = 0;
  de_undo_set(kUndoClear, undo_wrap(std::move(snap), s));
  de_clear_region(s);
  if (cq_line_count(e->queue) == 0) deferred_redraw();
  cq_send(e->queue, &e->request_id);
  return 0;
}

int de_cut(Selection s) {
  EditorInstance* e = instance();
  if (!e) return 1;
  matrix::dmm_scan_default_names(matrix::the_matrix());
  if (asks_all_variables(s) && de_message(35) != 0) return 0;
  if (cq_begin(e->queue) != 0) {
    de_message(32);
    return 1;
  }
  de_release_copy();
  if (e->case_count < 1) s.first_row = s.last_row = 0;
  de_undo_set(0, nullptr);
  if (!within_data(*e, s)) {
    de_message(32);
    cq_end(e->queue);
    return 1;
  }
  std::unique_ptr<SavedBlock> undo;
  // One pass builds both the clipboard's block and the undo's. Nothing is cleared unless both
  // exist, so a failed Cut leaves the data as they were.
  if (build_block(s, s.whole_columns, &undo) != 0 || !undo) {
    de_message(32);
    cq_end(e->queue);
    de_undo_set(0, nullptr);
    return 1;
  }
  de_undo_set(kUndoCut, undo_wrap(std::move(undo), s));
  de_clear_region(s);
  if (cq_line_count(e->queue) == 0) deferred_redraw();
  cq_send(e->queue, &e->request_id);
  return 0;
}

int de_paste(const Selection& s) {
  EditorInstance* e = instance();
  if (!e) return 1;
  if (cq_begin(e->queue) != 0) {
    de_message(33);
    return 1;
  }
  if (paste_read() != 0) {
    de_message(32);
    cq_end(e->queue);
    return 1;
  }
  // The wider area serves the room check and the undo. paste_prepare is given the original
  // selection, because it and choose must still see that a single cell was selected.
  const Selection t = extended(s, paste()->rows, paste()->columns);
  if (!room_for(t)) {
    paste().reset();
    cq_end(e->queue);
    return 0;
  }
  de_undo_set(0, nullptr);
  auto snap = de_snapshot(t);
  if (!snap) {
    paste().reset();
    de_message(31);
    cq_end(e->queue);
    return 4;
  }
  de_undo_set(kUndoPaste, undo_wrap(std::move(snap), t));
  paste_prepare(s, paste()->rows, paste()->columns);
  // Means the paste was started. If variables or definitions had to be queued, the cells follow
  // from paste_continue.
  return 0;
}

void paste_continue(int kind, void* data, std::int32_t first, std::int32_t second) {
  EditorInstance* e = instance();
  // Copied out and freed at once, so that no exit below has to release it.
  const Selection s = data ? *static_cast<Selection*>(data) : Selection{};
  deui_free(data);
  if (!e || !paste() || cq_begin(e->queue) != 0) {
    paste().reset();
    return;
  }
  if (kind == 3) {
    paste_place(s);
  } else if (kind == 2) {
    if (paste() && has_cells(*paste())) write_cells(choose(*paste(), s, false), s);
    else end_paste();
    cq_send(e->queue, &e->request_id);
  } else if (kind == 4) {
    paste_prepare(s, first, second);
  }
}

namespace {

// Takes a saved block as the paste record (source 1).
void take_block(std::unique_ptr<SavedBlock> b) {
  // The counts are read before the block moves into the record. The block pointer and the reader
  // stay valid when the record itself moves, because the block stays where it is on the heap.
  auto p = std::make_unique<Paste>();
  p->source = 1;
  p->present = !b->cells.empty() || b->columns > 0;
  p->whole_columns = b->whole_columns;
  p->rows = b->cells.empty() ? 0 : b->rows;
  p->columns = b->columns;
  p->owned = std::move(b);
  p->block = p->owned.get();
  if (!p->block->cells.empty()) p->reader = std::make_unique<BlockReader>(*p->block);
  paste() = std::move(p);
}

}  // namespace

void de_put_back(const Selection& s, std::unique_ptr<SavedBlock> b) {
  EditorInstance* e = instance();
  if (!e || !b) return;
  // Read before take_block takes the block: these are the file's sizes at the time of the
  // snapshot.
  const std::int32_t cases = b->case_count, variables = b->variable_count;
  take_block(std::move(b));
  Paste& p = *paste();
  if (!room_for(extended(s, p.rows, p.columns))) {
    paste().reset();
    return;
  }
  // Removes the cases added since: 10 then and 13 now deletes 11 to 13. Surplus variables go the
  // same way, but through the queue.
  if (e->case_count > cases) {
    const std::int32_t before = e->case_count;
    matrix::dmm_delete_cases(matrix::the_matrix(), cases + 1, e->case_count);
    sync_case_count();
    relayout_rows(before);
  }
  if (e->variable_count > variables) de_delete_variables(e->queue, variables + 1, e->variable_count);
  // Limited to the old file's size, and with the whole-column and whole-row flags off so that
  // write_cells uses these rows as they stand. If nothing is left, the paste touched new cells
  // alone and the deletions suffice.
  Selection t = s;
  t.whole_columns = t.whole_rows = 0;
  t.last_column = std::min(s.last_column, variables);
  t.last_row = std::min(s.last_row, cases);
  if (t.last_column < t.first_column || (p.rows > 0 && t.last_row < t.first_row)) {
    paste().reset();
    cq_send(e->queue, &e->request_id);
    return;
  }
  // The block covers exactly the part within the old file: put it back cell
  // for cell.
  if (p.rows > 0) write_cells(kBlockInBlock, t);
  else paste().reset();
  cq_send(e->queue, &e->request_id);
}

void de_put_back_cleared(const Selection& s, std::unique_ptr<SavedBlock> b) {
  EditorInstance* e = instance();
  if (!e || !b) return;
  take_block(std::move(b));
  Paste& p = *paste();
  const std::int32_t R = p.rows, N = p.columns;
  if (!room_for(extended(s, R, N))) {
    paste().reset();
    return;
  }
  if (p.rows > 0 && s.whole_rows) {
    const std::int32_t before = e->case_count;
    // Inserts the deleted cases again from the top down, so each lands at its old number; the
    // values follow through write_cells.
    for (std::int32_t r = s.first_row; r <= s.first_row + R - 1; ++r) {
      if (matrix::reported::insert_case(matrix::the_matrix(), r) != 0) break;
      sync_case_count();
    }
    relayout_rows(before);
  }
  if (!s.whole_columns) {
    Selection t = s;
    t.whole_rows = 0;
    t.last_row = s.first_row + R - 1;
    t.last_column = s.first_column + N - 1;
    if (R > 0) write_cells(kBlockInBlock, t);
    else paste().reset();
    cq_send(e->queue, &e->request_id);
    return;
  }
  bool first_call = true;
  std::int32_t position = 0;
  std::int16_t width = 0;
  // Puts the deleted variables back under their old names and formats. Kind 4 then resumes in
  // paste_prepare, which leads through paste_place and kind 2 to the remaining definitions and
  // finally the cells.
  for (std::int32_t k = 0; k < N; ++k) {
    const ColumnDescriptor& d = p.block->descriptors[static_cast<std::size_t>(k)];
    de_insert_position(first_call ? s.first_column + k : 0, &position, &width, d.record.string_width);
    first_call = false;
    de_insert_variable(e->queue, d.record.string_width, position, d.record.name);
    de_set_formats(e->queue, d.record.name, nullptr, d.record.string_width, d.record.print[0], d.record.print[1],
                   d.record.print[2]);
  }
  Selection t = s;
  t.last_column = s.first_column + N - 1;
  queue_pending(4, R, N, t);
  cq_send(e->queue, &e->request_id);
}

// For undo data that are dropped without being used. undo_block and undo_columns free the same
// memory themselves, so this must not follow them.
void release_undo_block(void* data) {
  if (!data) return;
  auto* u = static_cast<UndoData*>(data);
  delete u->block;
  deui_free(u);
}

void undo_block(void* data, bool cleared) {
  if (!data) return;
  auto* u = static_cast<UndoData*>(data);
  // From here the block is owned locally and the wrapper is freed before the queue is tried, so a
  // failure still releases both.
  std::unique_ptr<SavedBlock> b(u->block);
  u->block = nullptr;
  const Selection s = u->selection;
  deui_free(u);
  EditorInstance* e = instance();
  if (!e || cq_begin(e->queue) != 0) {
    de_error_box(5000);
    return;
  }
  if (cleared) de_put_back_cleared(s, std::move(b));
  else de_put_back(s, std::move(b));
}

void* de_column_undo(std::int32_t first, std::int32_t last, bool cells) {
  EditorInstance* e = instance();
  if (!e || first < 1 || first > e->variable_count) return nullptr;
  Selection s;
  s.first_column = first;
  s.last_column = std::min(last, e->variable_count);
  s.whole_columns = 1;
  // Without CELLS, or in a file with no cases, the rows stay 0 to 0 and the snapshot holds
  // definitions alone.
  s.first_row = cells && e->case_count > 0 ? 1 : 0;
  s.last_row = cells ? e->case_count : 0;
  auto b = de_snapshot(s);
  if (!b) return nullptr;
  b->whole_columns = 1;
  return undo_wrap(std::move(b), s);
}

void undo_columns(void* data) {
  if (!data) return;
  auto* u = static_cast<UndoData*>(data);
  std::unique_ptr<SavedBlock> b(u->block);
  u->block = nullptr;
  Selection s = u->selection;
  deui_free(u);
  EditorInstance* e = instance();
  if (!e || !b || cq_begin(e->queue) != 0) {
    de_error_box(5000);
    return;
  }
  if (e->variable_count > b->variable_count) de_delete_variables(e->queue, b->variable_count + 1, e->variable_count);
  // A block without columns records just the old number of variables, so deleting the surplus
  // completes the undo.
  if (b->columns < 1) {
    cq_send(e->queue, &e->request_id);
    return;
  }
  // Whole columns onto whole columns: the paste's definitions first, the
  // cells once the engine has taken them.
  s.whole_columns = 1;
  s.whole_rows = 0;
  // Uses the block's sizes, so it must come before take_block moves the block away. The last row
  // is at least 1 even for a block without cells.
  s.last_column = s.first_column + b->columns - 1;
  s.first_row = 1;
  s.last_row = std::max(b->rows, 1);
  take_block(std::move(b));
  paste_place(s);
}

namespace {

// After a Copy or Cut the items follow what the clipboard now holds (Paste
// is offered at once, also to the keyboard's shortcut).
bool copied(bool done) {
  // Runs after a failure as well, since de_copy and de_cut may already have released the former
  // block.
  init_menus();
  return done;
}

// In edit mode the four act on the cell editor's text.
bool menu_cut(std::int16_t, bool edit_mode) {
  if (edit_mode) return uice_copy_cut(true, true) == 1;
  return copied(de_cut(grid_selection()) == 0 && kept() != nullptr);
}
bool menu_copy(std::int16_t, bool edit_mode) {
  if (edit_mode) return uice_copy_cut(true, false) == 1;
  return copied(de_copy(grid_selection()) == 0);
}
bool menu_paste(std::int16_t, bool edit_mode) {
  if (edit_mode) return uice_paste() == 1;
  // True also covers a paste given up for lack of room, and one whose cells are still to be
  // written by paste_continue.
  return de_paste(grid_selection()) == 0;
}
bool menu_clear(std::int16_t, bool edit_mode) {
  if (edit_mode) return uice_delete_selection() != 0;
  return de_clear(grid_selection()) == 0;
}

}  // namespace

void install_menu_handlers() {
  set_menu_handler(10021, menu_cut);
  set_menu_handler(10022, menu_copy);
  set_menu_handler(10024, menu_paste);
  set_menu_handler(10025, menu_clear);
}

}  // namespace zevo::grid::clipboard
