// The allocator's search index over the workspace's free list, so that in a
// long list the first fit and the neighbours of a freed block are found
// without walking it. The list in the workspace stays the authority: the
// index is a cache built from it after a long walk, dropped whenever the
// header is not what the allocator last left, and every block it names is
// checked against the list's cells before it is used. It lives beside the
// workspace block (workspace_state.h), sized once per workspace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/memory/workspace.h"

namespace zevo::memory {

// The free block at CUR, met after PREV (0 for the head): its size is at
// least 2, it lies in the area, the next block lies lower, and it ends at
// least one cell below PREV (touching blocks are always merged).
// Inline: the walk calls it for every block it passes.
inline bool free_block_is_sound(const Workspace& w, std::int64_t cur, std::int64_t prev) {
  if (!w.holds(cur, 2)) return false;
  const std::int64_t size = w.cell(cur);
  const std::int64_t next = w.cell(cur + 1);
  if (size < 2 || !w.holds(cur, size)) return false;
  if (next < 0 || next >= cur) return false;
  return prev == 0 || cur + size < prev;
}

// Free blocks start on 8-byte units counted from the first usable cell. A bit
// per unit marks the starts, with a bit per non-empty word above them (64 to
// a word), so the next block up or down is a few word operations away. A max
// tree of fan-out 16 over buckets of 64 units holds the largest block
// starting under each node, so the highest block of at least a size is found
// with one cache line per level (four for a 16 MB workspace) and one bucket's
// blocks (at most 32, since free blocks never touch). The whole index is
// about 1/40 of the workspace (390 KB for 16 MB), sized when the workspace
// is laid out.
class FreeIndex {
 public:
  // True when the index was built for W and the header (cells 1 to 4) is as
  // the last change left it.
  bool describes(const Workspace& w) const {
    return base_ == w.address(1) && header_[0] == w.cell(1) && header_[1] == w.cell(2) &&
           header_[2] == w.cell(3) && header_[3] == w.cell(4);
  }
  // Sizes the storage for W and leaves no index, so that building one later
  // allocates nothing.
  void prepare(const Workspace& w);
  // Builds the index from W's free list. False, leaving no index, when the
  // list is broken or a block does not start on a unit; the caller then
  // walks the list, which reports what it meets as before.
  bool rebuild(const Workspace& w);
  // Leaves no index; the storage stays.
  void forget() { base_ = nullptr; }
  // Free blocks in the index.
  std::int64_t blocks() const { return blocks_; }
  // Records the header after a change made through the index.
  void note_header(const Workspace& w);

  // The highest free block of at least NEED cells; 0 when none is that
  // large; -1 when the index and the cells disagree.
  std::int64_t first_fit(const Workspace& w, std::int64_t need) const;
  // The size of the largest free block, 0 when nothing is free.
  std::int64_t largest() const { return largest_; }
  // The lowest free block starting above CELL, and the highest starting
  // below it; 0 when there is none. CELL lies in the usable area.
  std::int64_t above(std::int64_t cell) const;
  std::int64_t below(std::int64_t cell) const;

  // After the list changed, told the block's size as it was and is now, so
  // that the bucket's other blocks are read only when its largest shrinks: a
  // block of SIZE cells now starts at CELL; the block at CELL left the list;
  // its size changed from OLD (the new size is in its cell).
  void insert(std::int64_t cell, std::int64_t size);
  void erase(const Workspace& w, std::int64_t cell, std::int64_t old);
  void resized(const Workspace& w, std::int64_t cell, std::int64_t old);

 private:
  static constexpr int kBucketUnits = 64;
  static constexpr std::size_t kFanOut = 16;  // 16 int32: one cache line a node
  std::int64_t unit_of(std::int64_t cell) const { return (cell - first_) / 2; }
  std::int64_t cell_of(std::int64_t unit) const { return first_ + 2 * unit; }
  std::size_t bucket_of(std::int64_t cell) const { return static_cast<std::size_t>(unit_of(cell) / kBucketUnits); }
  // The bucket's largest block read afresh from the cells, or raised to SIZE.
  void refresh_bucket(const Workspace& w, std::size_t bucket);
  void raise_bucket(std::size_t bucket, std::int64_t size);
  void set_bucket(std::size_t bucket, std::int32_t largest);
  // Marks or clears the start at UNIT, and every summary bit above it.
  void set_start(std::int64_t unit);
  void clear_start(std::int64_t unit);
  // The lowest start above UNIT (UPWARD), or the highest at or below it;
  // -1 when none.
  std::int64_t nearest_start(std::int64_t unit, bool upward) const;

  const std::byte* base_ = nullptr;  // W's first cell; null: no index
  std::int32_t header_[4] = {};
  std::int64_t first_ = 0;   // first usable cell
  // bits_[0]: bit u of word u / 64 set when a free block starts at unit u;
  // bit i of bits_[k + 1] set when word i of bits_[k] is not 0. The last
  // level is one word. Word b of bits_[0] is bucket b.
  std::vector<std::vector<std::uint64_t>> bits_;
  // levels_[0][b]: the largest block starting in bucket b (0: none); entry e
  // of level k + 1 is the largest of node e of level k, its entries 16e to
  // 16e + 15. Every level is a whole number of nodes; the last is one node.
  std::vector<std::vector<std::int32_t>> levels_;
  std::int32_t largest_ = 0;
  std::int64_t blocks_ = 0;
};

}  // namespace zevo::memory
