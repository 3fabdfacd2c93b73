// Keeping the macro definitions across a workspace reset: every block of
// the chain is written to the scratch file as one record of its cells, its
// links replaced by file positions, and read back into fresh blocks. The
// records go out last definition first, so that following the positions
// from the one returned visits the chain in its order.
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/macro/macro_definitions.h"
#include "engine/macro/macro_records.h"
#include "zevo/files.h"

namespace zevo::macro {
namespace {

// Converts chains of workspace blocks into records linked by file position, and back into chains
// linked by workspace index. The position returned for one record becomes the link of the record
// written next, and 0 ends a chain. A definition's parameter, code and pool chains are written
// before its own record, because that record stores their positions. Restoring reads the
// definition first, then follows those three positions and replaces each with the index of a new
// block.
std::int32_t write_record(std::int32_t handle, std::vector<std::int32_t>& cells) {
  std::int32_t count = static_cast<std::int32_t>(cells.size()), size = 4, position = 0;
  FVLODN(&handle, cells.data(), &count, &size, &position);
  return position;
}

std::vector<std::int32_t> chain_of(Workspace w, std::int32_t head) {
  std::vector<std::int32_t> blocks;
  for (std::int32_t b = head; b != 0; b = w.cell(b + kLinkCell - 1)) blocks.push_back(b);
  return blocks;
}

std::vector<std::int32_t> cells_of(Workspace w, std::int32_t block, std::int32_t size) {
  std::vector<std::int32_t> cells(static_cast<std::size_t>(size));
  for (std::int32_t i = 0; i < size; ++i) cells[static_cast<std::size_t>(i)] = w.cell(block + i);
  return cells;
}

// MCDSV1: the chain at HEAD, last block first; the position of its first.
std::int32_t save_chain(Workspace w, std::int32_t handle, std::int32_t head) {
  const std::vector<std::int32_t> blocks = chain_of(w, head);
  std::int32_t previous = 0;
  for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
    // The full size of the block is written, not just its used part, so the fill count and spare
    // cells come back unchanged.
    std::vector<std::int32_t> cells = cells_of(w, *b, w.cell(*b + kSizeCell - 1));
    cells[kLinkCell - 1] = previous;
    previous = write_record(handle, cells);
  }
  return previous;
}

void read_cells(std::int32_t handle, Workspace w, std::int32_t first, std::int32_t count) {
  std::vector<std::int32_t> cells(static_cast<std::size_t>(count));
  std::int32_t size = 4;
  FVRDXN(&handle, cells.data(), &count, &size);
  for (std::int32_t i = 0; i < count; ++i) w.set_cell(first + i, cells[static_cast<std::size_t>(i)]);
}

// MCDRS1: the chain whose first record is at POSITION; its first block.
std::int32_t restore_chain(Workspace w, std::int32_t handle, std::int32_t position, bool& failed) {
  std::int32_t head = 0, last = 0;
  // Once a chain has failed, later calls with the same flag return 0, so a definition's remaining
  // chain cells do not keep file positions.
  while (position != 0 && !failed) {
    FVPNT(&handle, &position);
    std::int32_t header[3] = {0, 0, 0};
    std::int32_t three = 3, four = 4;
    FVRDXN(&handle, header, &three, &four);
    // The first three cells are kind, link and size. They are read alone because the size is
    // needed to allocate the block; a size below 3 counts as a failure.
    const std::int32_t block = header[2] >= 3 ? new_block(w, header[0], header[2]) : 0;
    if (block == 0) {
      kernel::report_error(6883, 1, 5);
      failed = true;
      break;
    }
    // The link holds a file position for now; it is overwritten when the next block is attached.
    w.set_cell(block + 1, header[1]);
    if (header[2] > 3) read_cells(handle, w, block + 3, header[2] - 3);
    if (last == 0) head = block;
    else w.set_cell(last + kLinkCell - 1, block);
    last = block;
    position = header[1];
  }
  // After a failure the last block still has a file position as its link, so it is cleared to end
  // the shortened chain.
  if (last != 0) w.set_cell(last + kLinkCell - 1, 0);
  return head;
}

}  // namespace

std::int32_t save_definitions(std::int32_t* raw, std::int32_t handle, std::int32_t head) {
  Workspace w(raw);
  const std::vector<std::int32_t> definitions = chain_of(w, head);
  std::int32_t previous = 0;
  for (auto d = definitions.rbegin(); d != definitions.rend(); ++d) {
    std::vector<std::int32_t> cells = cells_of(w, *d, kRecordCells);
    cells[definition::kParameters - 1] = save_chain(w, handle, w.cell(*d + definition::kParameters - 1));
    cells[definition::kCode - 1] = save_chain(w, handle, w.cell(*d + definition::kCode - 1));
    cells[definition::kPool - 1] = save_chain(w, handle, w.cell(*d + definition::kPool - 1));
    cells[kLinkCell - 1] = previous;
    previous = write_record(handle, cells);
  }
  return previous;
}

std::int32_t restore_definitions(std::int32_t* raw, std::int32_t handle, std::int32_t position) {
  Workspace w(raw);
  std::int32_t head = 0, last = 0;
  bool failed = false;
  while (position != 0 && !failed) {
    FVPNT(&handle, &position);
    const std::int32_t d = new_block(w, kDefinitionBlock, kRecordCells);
    if (d == 0) {
      kernel::report_error(6884, 1, 5);
      break;
    }
    // This overwrites the new block's header as well, so its link is a file position until the
    // next definition is attached or the chain is closed.
    read_cells(handle, w, d, kRecordCells);
    if (last == 0) head = d;
    else w.set_cell(last + kLinkCell - 1, d);
    last = d;
    // The next position is taken before the inner chains are read. Those reads move the file,
    // which is why each turn of the loop sets the position again.
    position = w.cell(d + kLinkCell - 1);
    for (const std::int32_t c : {definition::kParameters, definition::kPool, definition::kCode})
      w.set_cell(d + c - 1, restore_chain(w, handle, w.cell(d + c - 1), failed));
  }
  if (last != 0) w.set_cell(last + kLinkCell - 1, 0);
  return head;
}

std::vector<std::string> definition_names(std::int32_t* raw) {
  Workspace w(raw);
  std::vector<std::string> names;
  for (std::int32_t d = CMNMAC.CHAIN; d != 0; d = w.cell(d + kLinkCell - 1)) {
    std::string name = record_name(w, d, definition::kName);
    // For an all-blank name the search gives npos, and npos + 1 wraps to 0, which yields an empty
    // string.
    names.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
  }
  return names;
}

}  // namespace zevo::macro
