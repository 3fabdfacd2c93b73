// Workspace blocks of the macro facility and the chain of stored
// definitions; see macro_records.h.
#include "engine/macro/macro_records.h"

#include <algorithm>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/memory/workspace_memory.h"
#include "zevo/text.h"

namespace zevo::macro {

// Cell c of a block lies at workspace index block + c - 1, so the kind goes to the block index
// itself. Zeroing every cell first also leaves the link 0, which ends a chain, so the block can be
// used as a chain of one.
std::int32_t new_block(Workspace w, std::int32_t kind, std::int32_t size) {
  const std::int32_t block = memory::allocate_exactly(w, 4, size, 4);
  if (block == 0) return 0;
  for (std::int32_t i = 0; i < size; ++i) w.set_cell(block + i, 0);
  w.set_cell(block, kind);
  w.set_cell(block + kSizeCell - 1, size);
  return block;
}

// An index of 0 or below is ignored, so the 0 of a failed new_block may be passed in. The size
// cell must still hold the allocated size, because release is given that count.
void free_block(Workspace w, std::int32_t block) {
  if (block > 0) memory::release(w, block, 4, 4, w.cell(block + kSizeCell - 1));
}

void pop_block(Workspace w, std::int32_t& head) {
  if (head == 0) return;
  // The link is read before the release, since the block's cells may not be relied on afterwards.
  const std::int32_t next = w.cell(head + kLinkCell - 1);
  free_block(w, head);
  head = next;
}

void free_chain(Workspace w, std::int32_t& head) {
  while (head != 0) pop_block(w, head);
}

void collect_chain(Workspace w, std::int32_t head, std::vector<std::int32_t>& blocks) {
  for (std::int32_t b = head; b != 0; b = w.cell(b + kLinkCell - 1)) blocks.push_back(b);
}

void free_blocks(Workspace w, std::vector<std::int32_t> blocks) {
  // The free list is kept in address order from the top and a freed block
  // finds its place by walking the free blocks above it. Freed from the
  // lowest up, every block finds at most a few above it (the ones freed
  // before it lie below and merge with it), however the chains of a
  // definition are interleaved in the workspace.
  std::sort(blocks.begin(), blocks.end());
  for (const std::int32_t b : blocks) free_block(w, b);
}

// TOTAL must equal the sum of fill minus 4 over the chain, because the copy does not check it
// against the new block's size. Blocks filled to 28 and 10 hold 24 + 6 = 30 cells, giving a block
// of 34 whose fill cell is 34.
bool flatten_chain(Workspace w, std::int32_t& head, std::int32_t total, std::int32_t kind,
                   std::vector<std::int32_t>& freed) {
  if (total == 0) {
    collect_chain(w, head, freed);
    head = 0;
    return true;
  }
  const std::int32_t flat = new_block(w, kind, total + 4);
  if (flat == 0) return false;
  w.set_cell(flat + kFillCell - 1, total + 4);
  std::int32_t to = flat + 4;
  for (std::int32_t b = head; b != 0; b = w.cell(b + kLinkCell - 1)) {
    // A block whose fill cell is still 0 gives -4 here and copies nothing.
    const std::int32_t used = w.cell(b + kFillCell - 1) - 4;
    for (std::int32_t i = 0; i < used; ++i) w.set_cell(to++, w.cell(b + 4 + i));
  }
  // The old blocks are collected while HEAD still leads to them; after the next assignment only
  // FREED knows them.
  collect_chain(w, head, freed);
  head = flat;
  return true;
}

std::string cell_text(Workspace w, std::int32_t block, std::int32_t cell, std::int32_t length) {
  std::string text(static_cast<std::size_t>(std::max(length, 0)), ' ');
  // Byte positions count from 1. Block 101, cell 12 is workspace cell 112, whose first byte is 111
  // * 4 + 1 = 445. The sum is widened first so that a high index cannot overflow 32 bits.
  const std::int64_t first = (static_cast<std::int64_t>(block) + cell - 2) * 4 + 1;
  for (std::int32_t i = 0; i < length; ++i) text[static_cast<std::size_t>(i)] = w.byte(first + i);
  return text;
}

// Writes exactly CELLS * 4 bytes: longer text is cut and shorter text is padded with blanks, so
// nothing of an earlier value remains.
void set_cell_text(Workspace w, std::int32_t block, std::int32_t cell, std::string_view text,
                   std::int32_t cells) {
  const std::int64_t first = (static_cast<std::int64_t>(block) + cell - 2) * 4 + 1;
  for (std::int32_t i = 0; i < cells * 4; ++i)
    w.set_byte(first + i, static_cast<std::size_t>(i) < text.size() ? text[static_cast<std::size_t>(i)] : ' ');
}

std::string record_name(Workspace w, std::int32_t block, std::int32_t cell) {
  return cell_text(w, block, cell, kNameLength);
}

void set_record_name(Workspace w, std::int32_t block, std::int32_t cell, std::string_view name) {
  set_cell_text(w, block, cell, name, kNameLength / 4);
}

std::string padded_name(std::string_view name) {
  std::string out(name.substr(0, std::min<std::size_t>(name.size(), kNameLength)));
  out.resize(kNameLength, ' ');
  return out;
}

// Does not unlink D from the stored chain; a caller that has it linked must save its link first
// and mend the chain.
void free_definition(Workspace w, std::int32_t d) {
  if (d == 0) return;
  std::vector<std::int32_t> blocks{d};
  for (const std::int32_t cell : {definition::kParameters, definition::kCode, definition::kPool})
    collect_chain(w, w.cell(d + cell - 1), blocks);
  free_blocks(w, std::move(blocks));
}

// Both sides are 8 characters when compared, so a longer name is found by its first 8. The
// comparison is exact, including case.
std::int32_t find_definition(Workspace w, std::string_view name) {
  const std::string wanted = padded_name(name);
  for (std::int32_t d = CMNMAC.CHAIN; d != 0; d = w.cell(d + kLinkCell - 1))
    if (record_name(w, d, definition::kName) == wanted) return d;
  return 0;
}

namespace {
// The Windows collation of two 8-character names: -1, 0 or 1.
std::int32_t collate(const std::string& a, const std::string& b) {
  const std::int32_t one = 1, n = kNameLength;
  return ICMPNN(a.data(), &one, b.data(), &one, &n);
}
}  // namespace

void insert_definition(Workspace w, std::int32_t d) {
  const std::string name = record_name(w, d, definition::kName);
  std::int32_t previous = 0;
  std::int32_t at = CMNMAC.CHAIN;
  // Stops at the first entry that does not sort before the new name, with PREVIOUS left at its
  // predecessor, or 0 when D becomes the head.
  while (at != 0 && collate(record_name(w, at, definition::kName), name) < 0) {
    previous = at;
    at = w.cell(at + kLinkCell - 1);
  }
  std::int32_t next = at;
  if (at != 0 && record_name(w, at, definition::kName) == name) {
    // The replaced entry's successor is taken before the entry is freed, so D links past it.
    next = w.cell(at + kLinkCell - 1);
    free_definition(w, at);
  }
  w.set_cell(d + kLinkCell - 1, next);
  if (previous == 0)
    CMNMAC.CHAIN = d;
  else
    w.set_cell(previous + kLinkCell - 1, d);
}

}  // namespace zevo::macro
