// The stand-ins of entry_seams.h.
#include "dataeditor/grid/entry_seams.h"

#include <cstring>

#include "dataeditor/editor_instance.h"

namespace zevo::grid::entry_seam {
namespace {
// Keeps just the kind of the latest undo and frees its data at once, so a caller hands over a
// block from undo_data and must not use it afterwards.
std::int16_t kept_kind = 0;
}

void de_undo_set(std::int16_t kind, void* data) {
  kept_kind = kind;
  if (data) deui_free(data);
}

std::int16_t de_undo_kind() { return kept_kind; }

void* undo_data(const void* bytes, std::size_t size) {
  void* block = deui_alloc(size > 0 ? size : 1);
  if (block && bytes && size > 0) std::memcpy(block, bytes, size);
  return block;
}

}  // namespace zevo::grid::entry_seam
