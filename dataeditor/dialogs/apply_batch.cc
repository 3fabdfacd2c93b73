// Building the dialogs' requests through the command queue.
#include "dataeditor/dialogs/apply_batch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dataeditor/clipboard/clipboard.h"
#include "dataeditor/dialogs/variable_checks.h"
#include "dataeditor/editor_instance.h"
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/window/command_queue.h"
#include "dataeditor/window/editor_window.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid::dialogs {
namespace {

// The label texts as the queue takes them; valid while DEF lives.
struct Labels {
  // Pointers into the definition's strings, not copies.
  std::vector<const char*> values, labels;
  grid::LabelList list;
  explicit Labels(const VariableDefinition& def) {
    for (const std::string& v : def.values) values.push_back(v.c_str());
    for (const std::string& l : def.labels) labels.push_back(l.c_str());
    // A value without a label, or the reverse, is left out: 5 values and 4 labels give a count of
    // 4.
    list.count = static_cast<std::int32_t>(std::min(values.size(), labels.size()));
    // Taken only after both vectors are filled, since a push_back may move their storage and leave
    // these pointers dangling.
    list.values = values.data();
    list.labels = labels.data();
  }
};

std::int32_t position_of(std::int32_t column) {
  std::int32_t position = 0;
  link_variable_position(1, column, &position);
  return position;
}

// The next default name that is not NOT (a name about to be applied).
std::string next_default_name(const std::string& avoid) {
  char name[16] = {};
  // Asks up to three times and then returns the last name offered, even if it still equals the one
  // to avoid.
  for (int tries = 0; tries < 3; ++tries) {
    matrix::dmm_default_name(matrix::the_matrix(), name);
    if (avoid != name) break;
  }
  return name;
}

void set_missing(CommandQueue& q, const VariableDefinition& d, std::int32_t sw, std::int32_t code,
                 const std::string& first, const std::string& last) {
  // Here sw is reduced to 0 or 1, while set_value_labels passes it on as a number. All three
  // missing texts are sent, and missing_code goes with them.
  de_set_missing(q, static_cast<std::int16_t>(sw > 0), static_cast<std::int16_t>(code), first.c_str(),
                 last.c_str(), static_cast<std::int16_t>(d.missing_code), d.missing[0].c_str(),
                 d.missing[1].c_str(), d.missing[2].c_str());
}

void set_value_labels(CommandQueue& q, const VariableDefinition& d, std::int32_t sw, std::int32_t code,
                      const std::string& first, const std::string& last) {
  // Must stay alive until the call returns, because the list points into its vectors.
  const Labels labels(d);
  de_set_value_labels(q, first.c_str(), last.c_str(), static_cast<std::int16_t>(sw),
                      static_cast<std::int16_t>(code), &labels.list);
}

void redraw_columns(std::int32_t first, std::int32_t last) {
  // The visible range is refreshed first, as deferred_redraw clips to it.
  grid_visible_range();
  mark_columns(first, last);
  deferred_redraw();
}

}  // namespace

// Stores the request's id in the instance; request_done compares the finished id with it before it
// runs pending work.
void send_batch() {
  EditorInstance* e = instance();
  if (e) cq_send(e->queue, &e->request_id);
}

// Queues a record of kind 1 for request_done, which frees the range, the data and the record once
// it has used them. The caller keeps no pointer to any of them.
void pend_column_format(std::int32_t first, std::int32_t last, std::uint8_t flags, std::int32_t width,
                        std::int32_t alignment) {
  auto* work = static_cast<PendingWork*>(deui_alloc(sizeof(PendingWork)));
  auto* range = static_cast<std::int32_t*>(deui_alloc(2 * sizeof(std::int32_t)));
  // The record's layout: the flag byte, the column width at byte 187 and
  // the alignment at byte 191, as the pending work reads them.
  auto* data = static_cast<std::uint8_t*>(deui_alloc(195));
  // Either all three blocks exist or nothing is queued.
  if (!work || !range || !data) {
    deui_free(work), deui_free(range), deui_free(data);
    return;
  }
  std::memset(data, 0, 195);
  data[0] = flags;
  // Copied bytewise because offsets 187 and 191 are not aligned for a 4-byte integer; the second
  // one ends exactly at the record's size of 195.
  std::memcpy(data + 187, &width, 4);
  std::memcpy(data + 191, &alignment, 4);
  range[0] = first;
  range[1] = last;
  *work = PendingWork{};
  work->event = INTRAREQDONE;
  work->range = range;
  work->kind = 1;
  work->data = data;
  add_pending_work(work);
}

// Collects all changes in one request. A column beyond the variable count is new, and the columns
// between are filled with default-named variables. If the queue cannot be opened, nothing has been
// altered yet.
void apply_definition(const VariableBatch& b) {
  EditorInstance* e = instance();
  if (!e) return;
  CommandQueue& q = e->queue;
  if (cq_begin(q) != 0) return;
  matrix::DataMatrix* m = matrix::the_matrix();
  const std::int32_t count = matrix::dmm_variable_count(m);
  const std::int32_t column = b.first;
  const bool exists = column <= count;
  const VariableDefinition& d = b.definition;
  const DefinitionChanges& ch = b.changes;
  // A changed variable is recorded with the saved block of its column, its
  // cells too when the type changes; a new one clears the undo record.
  de_undo_set(0, nullptr);
  if (exists) {
    // The old state has to be saved before the batch is sent. If no block is returned, the undo
    // record stays cleared.
    if (void* undo = clipboard::de_column_undo(column, column, ch.type)) de_undo_set(kUndoDefineVariable, undo);
  }
  std::int32_t sw = 0;
  const std::int32_t code = class_format(d.type, &sw);
  // The gap variables count their default names from the dictionary again.
  if (!exists) matrix::dmm_scan_default_names(m);
  std::int32_t position = 0;
  std::int16_t width = 0;
  bool first_new = true;
  // An existing column runs the loop once. With 5 variables and column 8 it runs for 6, 7 and 8:
  // the first two become gap variables, and 8 gets the dialog's name.
  for (std::int32_t c = exists ? column : count + 1; c <= column; ++c) {
    if (c < column) {
      // Only the first insertion names its column; later ones pass 0 and rely on position and
      // width, which are kept outside the loop from call to call.
      de_insert_position(first_new ? c : 0, &position, &width, 0);
      first_new = false;
      de_insert_variable(q, 0, position, next_default_name(b.name).c_str());
      continue;
    }
    if (!exists) {
      de_insert_position(first_new ? c : 0, &position, &width, static_cast<std::int16_t>(sw));
      de_insert_variable(q, static_cast<std::int16_t>(sw), position, b.name.c_str());
    } else {
      // The rename goes first because the commands that follow, such as the formats and labels,
      // address the variable by its new name.
      if (ch.name) de_rename_variable(q, b.old_name.c_str(), b.name.c_str());
      if (ch.type)
        de_change_type(q, c, position_of(c), static_cast<std::int16_t>(sw), static_cast<std::int16_t>(code),
                       static_cast<std::int16_t>(d.type.width), static_cast<std::int16_t>(d.type.decimals));
    }
    // A new variable needs its format set in any case, an existing one only when its type changed.
    if (!exists || ch.type)
      de_set_formats(q, b.name.c_str(), b.name.c_str(), 0, static_cast<std::int16_t>(code),
                     static_cast<std::int16_t>(d.type.width), static_cast<std::int16_t>(d.type.decimals));
  }
  if (ch.missing) set_missing(q, d, sw, code, b.name, b.name);
  if (ch.variable_label) de_set_variable_label(q, b.name.c_str(), d.variable_label.c_str());
  if (ch.value_labels) set_value_labels(q, d, sw, code, b.name, b.name);
  // An existing column takes width and alignment at once. A new one is not in the matrix until the
  // request is done, so its settings wait as pending work; both together give flags 0x30.
  if (exists) {
    if (ch.column_width) matrix::dmm_set_column_width(m, column, static_cast<std::int16_t>(d.column_width));
    if (ch.alignment) matrix::dmm_set_alignment(m, column, static_cast<std::int16_t>(d.alignment));
  } else if (ch.column_width || ch.alignment) {
    pend_column_format(column, column,
                       static_cast<std::uint8_t>((ch.column_width ? 0x20 : 0) | (ch.alignment ? 0x10 : 0)),
                       d.column_width, d.alignment);
  }
  // Sent after the pending record is in place, so the record is in the list when the request is
  // reported done.
  send_batch();
  if (ch.column_width || ch.alignment) redraw_columns(column, column);
}

}  // namespace zevo::grid::dialogs
