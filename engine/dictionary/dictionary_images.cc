// Saved images of a dictionary on the dictionary virtual file (the label
// file): the control block, the used entries in chain order, the pool, the
// value-label directory and the document table, each written as one piece.
// DICRTV rebuilds a dictionary from an image in as few blocks as fit.
#include "engine/dictionary/dictionary_images.h"

#include <cstring>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/dictionary_store.h"
#include "engine/dictionary/name_index.h"
#include "engine/memory/workspace_memory.h"
#include "zevo/files.h"

namespace zevo::dict {

namespace {

using blocks::kDictionaryId;

// COUNT is in units of SIZE bytes, while the start is a cell number. POS receives the position of
// the piece; an empty piece writes nothing and leaves POS alone.
void write_piece(Workspace w, std::int64_t first_cell, std::int32_t count, std::int32_t size, std::int32_t& pos) {
  if (count <= 0) return;
  std::int32_t handle = CMNGLB.LABFIL;
  FVLODN(&handle, w.address(first_cell), &count, &size, &pos);
}

// Takes no position: each read goes on where the last one ended, so the pieces must be read in the
// order and sizes in which save_image wrote them.
void read_piece(Workspace w, std::int64_t first_cell, std::int32_t count, std::int32_t size) {
  if (count <= 0) return;
  std::int32_t handle = CMNGLB.LABFIL;
  FVRDXN(&handle, w.address(first_cell), &count, &size);
}

// An empty list passes whatever its position, so a table that was never allocated is accepted.
bool holds_cells(Workspace w, std::int32_t first, std::int64_t cells) { return cells <= 0 || w.holds(first, cells); }

}  // namespace

std::int32_t save_image(Workspace w) {
  const std::int32_t h = CMNDIC.HANDLE;
  // The header must be checked before its second cell is used to find the extension; the order of
  // the tests ensures that.
  if (h == 0 || !w.holds(h, kHeaderCells) || !w.holds(w.cell(h + 1), kExtensionCells)) fatal(406);
  std::int32_t all[15];
  for (int i = 0; i < kHeaderCells; ++i) all[i] = w.cell(h + i);
  for (int i = 0; i < kExtensionCells; ++i) all[kHeaderCells + i] = w.cell(all[1] + i);
  // Cells 0 to 4 come from the header and 5 to 14 from the extension, which together fill CMNICB.
  std::memcpy(&CMNICB, all, sizeof all);
  if (CMNICB.DICID != kDictionaryId) fatal(406);
  // A nonzero position means an image equal to this dictionary exists. Changes must clear it, as
  // add_document_line does, or a stale image would be returned here.
  if (CMNICB.SAVPOS != 0) return CMNICB.SAVPOS;
  DictionaryIndex& index = index_for(w, h, 406);
  // The pool position counts 8-byte units from 1, two cells each: unit 5 starts at cell (5 - 1) *
  // 2 + 1 = 9.
  const std::int64_t pool_cell = (static_cast<std::int64_t>(CMNICB.MVPOOL) - 1) * 2 + 1;
  if (CMNICB.MVUSED < 0 || CMNICB.VLUSED < 0 || CMNICB.NDOCS < 0 ||
      (CMNICB.MVUSED > 0 && !w.holds(pool_cell, 2 * static_cast<std::int64_t>(CMNICB.MVUSED))) ||
      !holds_cells(w, CMNICB.VLDIR, 3 * static_cast<std::int64_t>(CMNICB.VLUSED)) ||
      !holds_cells(w, CMNICB.DOCTAB, 2 * static_cast<std::int64_t>(CMNICB.NDOCS)))
    fatal(406);

  // The control block is written from a copy: header and extension are not
  // adjacent in the workspace.
  std::int32_t pos = 0, handle = CMNGLB.LABFIL, count = 15, size = 4;
  FVLODN(&handle, all, &count, &size, &pos);
  // Only the control block's position identifies the image; the later pieces are found by reading
  // on from it.
  std::int32_t ignored = 0;
  // A block's second cell holds the number of its last entry, counted over the whole chain. With
  // 80 there and 40 entries before it, 40 entries of 11 cells are written, without the unused
  // room.
  for (const BlockSpan& b : index.blocks)
    write_piece(w, b.position + 3, kEntryCells * (w.cell(b.position + 1) - b.before), 4, ignored);
  if (CMNICB.MVUSED > 0) write_piece(w, pool_cell, CMNICB.MVUSED, 8, ignored);
  write_piece(w, CMNICB.VLDIR, 3 * CMNICB.VLUSED, 4, ignored);
  write_piece(w, CMNICB.DOCTAB, 2 * CMNICB.NDOCS, 4, ignored);
  return pos;
}

void restore_image(Workspace w, std::int32_t pos) {
  std::int32_t all[15] = {};
  {
    std::int32_t handle = CMNGLB.LABFIL, at = pos, count = 15, size = 4;
    FVPNT(&handle, &at);
    FVRDXN(&handle, all, &count, &size);
  }
  std::memcpy(&CMNICB, all, sizeof all);
  if (CMNICB.DICID != kDictionaryId || CMNICB.NVDIC < 0 || CMNICB.NVARS < 0 || CMNICB.MVUSED < 0 ||
      CMNICB.VLUSED < 0 || CMNICB.NDOCS < 0)
    fatal(408);
  // The new extension has just one header, whatever count the image carried.
  CMNICB.REFCNT = 1;

  // Everything taken so far is given back when the workspace runs short.
  std::vector<std::int32_t> chain;
  std::int32_t header = 0, extension = 0;
  // Does not return, because fatal throws; the allocation checks below rely on that. A block of 40
  // entries is released as 11 * 40 + 3 = 443 cells.
  auto give_up = [&] {
    for (std::int32_t b : chain) memory::release(w, b, 4, 4, kEntryCells * w.cell(b + 2) + 3);
    memory::release(w, extension, 4, 4, kExtensionCells);
    memory::release(w, header, 4, 4, kHeaderCells);
    if (CMNICB.MVPOOL != 0 && CMNICB.MVCAP > 0) memory::release(w, CMNICB.MVPOOL, 8, 8, CMNICB.MVCAP);
    if (CMNICB.VLDIR != 0 && CMNICB.VLCAP > 0) memory::release(w, CMNICB.VLDIR, 4, 4, 3 * CMNICB.VLCAP);
    CMNDIC.HANDLE = 0;
    CMNDIC.NENTRY = 0;
    CMNDIC.NVARS = 0;
    fatal(407);
  };
  // These positions belong to the workspace the image was saved from. They are cleared before the
  // first allocation so that give_up releases only what was taken here.
  CMNICB.MVPOOL = 0;
  CMNICB.VLDIR = 0;
  CMNICB.MVCAP = 0;
  CMNICB.VLCAP = 0;
  header = memory::allocate_exactly(w, 4, kHeaderCells, 4);
  if (header == 0) give_up();
  extension = memory::allocate_exactly(w, 4, kExtensionCells, 4);
  if (extension == 0) give_up();

  std::int32_t read = 0;
  CMNICB.FIRSTB = 0;
  // Each pass takes one block and fills it completely, so the stored entry numbers run on: 100
  // entries in blocks of 40, 40 and 20 get 40, 80 and 100.
  while (read < CMNICB.NVDIC) {
    std::int32_t capacity = 0;
    const std::int32_t b = new_block_for_image(w, CMNICB.NVDIC - read, capacity);
    if (b == 0) give_up();
    if (chain.empty())
      CMNICB.FIRSTB = b;
    else
      w.set_cell(chain.back(), b);
    chain.push_back(b);
    read_piece(w, b + 3, kEntryCells * capacity, 4);
    read += capacity;
    w.set_cell(b + 1, read);
  }

  CMNICB.MVCAP = CMNICB.MVUSED;
  if (CMNICB.MVUSED > 0) {
    CMNICB.MVPOOL = memory::allocate_exactly(w, 8, CMNICB.MVUSED, 8);
    if (CMNICB.MVPOOL == 0) {
      CMNICB.MVCAP = 0;
      give_up();
    }
    read_piece(w, (static_cast<std::int64_t>(CMNICB.MVPOOL) - 1) * 2 + 1, CMNICB.MVUSED, 8);
  }
  CMNICB.VLCAP = CMNICB.VLUSED;
  if (CMNICB.VLUSED > 0) {
    // Above INT32_MAX / 3 the cell count would overflow, so such a size is treated as a failed
    // allocation.
    CMNICB.VLDIR = CMNICB.VLUSED > (INT32_MAX / 3) ? 0 : memory::allocate_exactly(w, 4, 3 * CMNICB.VLUSED, 4);
    if (CMNICB.VLDIR == 0) {
      CMNICB.VLCAP = 0;
      give_up();
    }
    read_piece(w, CMNICB.VLDIR, 3 * CMNICB.VLUSED, 4);
  }
  CMNICB.DOCTAB = 0;
  if (CMNICB.NDOCS > 0) {
    // The last allocation: nothing after it calls give_up, which therefore does not release this
    // table.
    CMNICB.DOCTAB = CMNICB.NDOCS > (INT32_MAX / 2) ? 0 : memory::allocate_exactly(w, 4, 2 * CMNICB.NDOCS, 4);
    if (CMNICB.DOCTAB == 0) give_up();
    read_piece(w, CMNICB.DOCTAB, 2 * CMNICB.NDOCS, 4);
  }

  CMNICB.EXTENS = extension;
  // Lets save_image return this position without writing until the dictionary changes.
  CMNICB.SAVPOS = pos;
  std::memcpy(all, &CMNICB, sizeof all);
  for (int i = 0; i < kHeaderCells; ++i) w.set_cell(header + i, all[i]);
  for (int i = 0; i < kExtensionCells; ++i) w.set_cell(extension + i, all[kHeaderCells + i]);
  // The dictionary becomes active only now, when all its parts are in place.
  CMNDIC.HANDLE = header;
  CMNDIC.NENTRY = CMNICB.NVDIC;
  CMNDIC.NVARS = CMNICB.NVARS;
  CMNDIC.CHGFLG = 1;
  // An index kept for an earlier header at this same position would describe other entries.
  drop_index(header);
}

}  // namespace zevo::dict
