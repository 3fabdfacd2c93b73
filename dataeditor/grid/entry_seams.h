// Calls of the grid's entry work into the window's undo record, until the
// two meet in one branch. Marked SEAM; none reports success to the user.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::grid::entry_seam {

// SEAM (editor-cell-entry-and-save, the window's undo): records an undo of
// KIND owning DATA (a DEUI block, freed when replaced); kind 0 drops it.
// Until the undo record is joined here, only the kind is kept and the data
// freed, so nothing can be undone through it.
void de_undo_set(std::int16_t kind, void* data);
std::int16_t de_undo_kind();
// SEAM (as above): a DEUI copy of BYTES for an undo's data.
void* undo_data(const void* bytes, std::size_t size);

}  // namespace zevo::grid::entry_seam
