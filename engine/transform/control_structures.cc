// The stack of open control structures (LOOP, DO IF, FILE TYPE): a chain of
// workspace entries from CMNTPM.CSTOP down, each with its link and kind in
// its first two cells and its jump lists hanging from fixed cells.
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/compiler_support.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kNoRoomForStructure = 4216;
constexpr std::int32_t kNoStructureOpen = 4215;
constexpr std::int32_t kUnknownStructure = 4855;

// Frees the list of ITEM_CELLS-cell items whose head is in cell HEAD.
void free_list(Workspace w, std::int32_t head, std::int32_t item_cells) {
  for (std::int32_t item = w.cell(head); item != 0;) {
    const std::int32_t next = w.cell(item);
    memory::release(w, item, 4, 4, item_cells);
    item = next;
  }
  w.set_cell(head, 0);
}

}  // namespace

std::int32_t push_structure(Workspace w, std::int32_t size, std::int32_t kind) {
  const std::int32_t entry = size >= 2 ? memory::allocate_exactly(w, 4, size, 4) : 0;
  if (entry == 0) {
    report_compile_error(kNoRoomForStructure, 2, 3);
    return 0;
  }
  for (std::int32_t k = 2; k < size; ++k) w.set_cell(entry + k, 0);
  w.set_cell(entry, CMNTPM.CSTOP);
  w.set_cell(entry + 1, kind);
  CMNTPM.CSTOP = entry;
  ++CMNSYS.CTLDEP;
  return entry;
}

void pop_structure(Workspace w, std::int32_t size) {
  const std::int32_t top = CMNTPM.CSTOP;
  if (top == 0) {
    report_compile_error(kNoStructureOpen, 2, 5);
    return;
  }
  CMNTPM.CSTOP = w.cell(top);
  memory::release(w, top, 4, 4, size);
  if (CMNSYS.CTLDEP > 0) --CMNSYS.CTLDEP;
}

void unwind_structures(Workspace w, std::int32_t stop) {
  while (CMNTPM.CSTOP != 0 && CMNTPM.CSTOP != stop) {
    const std::int32_t top = CMNTPM.CSTOP;
    switch (w.cell(top + 1)) {
      case kLoopEntry:
        free_list(w, top + 4, 2);  // the break list
        pop_structure(w, kLoopCells);
        break;
      case kDoIfEntry:
        free_list(w, top + 4, 3);  // the jump list
        pop_structure(w, kDoIfCells);
        break;
      case kFileTypeEntry:
        free_list(w, top + 12, 3);  // the two pending-jump lists
        free_list(w, top + 36, 3);
        pop_structure(w, kFileTypeCells);
        break;
      default: report_compile_error(kUnknownStructure, 1, 5); return;
    }
  }
}

}  // namespace zevo::transform
