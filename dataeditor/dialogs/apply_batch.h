// The commands the Define Variable and Templates dialogs send: one request
// on the editor's command queue per OK, built from a definition and what
// changed, in the order the engine needs them (new variables first, then
// renames and type changes, formats, missing values, labels).
#pragma once

#include <cstdint>
#include <string>

#include "dataeditor/dialogs/variable_definition.h"

namespace zevo::grid::dialogs {

struct VariableBatch {
  VariableDefinition definition;
  DefinitionChanges changes;
  std::int32_t first = 0, last = 0;  // columns
  std::string name;                  // the name to apply
  std::string old_name;              // the name before editing (empty: new)
};

// Define Variable: the one column FIRST.
void apply_definition(const VariableBatch& batch);
// Templates: the parts (apply bits) of the template to columns FIRST..LAST.
void apply_template(const VariableDefinition& tmpl, std::int16_t parts, std::int32_t first,
                    std::int32_t last);

// A pending record that sets the column width (0x20) and alignment (0x10)
// of columns FIRST..LAST once the request is done.
void pend_column_format(std::int32_t first, std::int32_t last, std::uint8_t flags, std::int32_t width,
                        std::int32_t alignment);

// Marks the editor's cases changed before variables are inserted, so that
// "_DEDATA." precedes the inserts in the batch.
void data_changes_first();

// Sends the request collected on the editor's queue.
// SEAM (editor-cell-entry-and-save): the queue keeps the channel's hold
// bracket until the request is done, and no held line reaches the engine,
// so the batch would never run; the bracket is closed once the batch is
// handed over (closing it again when the request ends does nothing).
void send_batch();

}  // namespace zevo::grid::dialogs
