// The search index over the workspace's free list: a bit per 8-byte unit for
// the starts of free blocks and a max tree over buckets of 64 units. Sizes
// are read from the blocks' own cells, so the index holds no copy of them.
#include "engine/memory/free_index.h"

#include <algorithm>
#include <bit>

namespace zevo::memory {
namespace {

constexpr std::uint64_t kAll = ~std::uint64_t{0};

// Bits above BIT, and bits at or below it.
constexpr std::uint64_t bits_above(int bit) { return bit == 63 ? 0 : kAll << (bit + 1); }
constexpr std::uint64_t bits_up_to(int bit) { return bit == 63 ? kAll : (std::uint64_t{1} << (bit + 1)) - 1; }

int highest_bit(std::uint64_t word) { return 63 - std::countl_zero(word); }
int lowest_bit(std::uint64_t word) { return std::countr_zero(word); }

}  // namespace

bool free_block_is_sound(const Workspace& w, std::int64_t cur, std::int64_t prev) {
  if (!w.holds(cur, 2)) return false;
  const std::int64_t size = w.cell(cur);
  const std::int64_t next = w.cell(cur + 1);
  if (size < 2 || !w.holds(cur, size)) return false;
  if (next < 0 || next >= cur) return false;
  return prev == 0 || cur + size < prev;
}

bool FreeIndex::describes(const Workspace& w) const {
  if (base_ != w.address(1)) return false;
  for (int i = 0; i < 4; ++i) {
    if (header_[i] != w.cell(i + 1)) return false;
  }
  return true;
}

void FreeIndex::note_header(const Workspace& w) {
  for (int i = 0; i < 4; ++i) header_[i] = w.cell(i + 1);
}

bool FreeIndex::rebuild(const Workspace& w) {
  forget();
  first_ = w.first_usable();
  units_ = std::max<std::int64_t>(w.usable_cells(), 0) / 2;
  const auto buckets = static_cast<std::size_t>((units_ + kBucketUnits - 1) / kBucketUnits);
  leaves_ = std::bit_ceil(std::max<std::size_t>(buckets, 1));
  // assign keeps the capacity: a workspace laid out again costs no allocation.
  starts_.assign(buckets, 0);
  tree_.assign(2 * leaves_, 0);
  for (std::int64_t cur = w.free_head(), prev = 0; cur != 0; prev = cur, cur = w.cell(cur + 1)) {
    if (!free_block_is_sound(w, cur, prev) || (cur - first_) % 2 != 0) return false;
    const std::int64_t unit = unit_of(cur);
    starts_[static_cast<std::size_t>(unit / kBucketUnits)] |= std::uint64_t{1} << (unit % kBucketUnits);
    std::int32_t& leaf = tree_[leaves_ + static_cast<std::size_t>(unit / kBucketUnits)];
    leaf = std::max(leaf, w.cell(cur));
  }
  for (std::size_t i = leaves_ - 1; i >= 1; --i) tree_[i] = std::max(tree_[2 * i], tree_[2 * i + 1]);
  base_ = w.address(1);
  note_header(w);
  return true;
}

void FreeIndex::refresh_bucket(const Workspace& w, std::size_t bucket) {
  std::int32_t largest = 0;
  for (std::uint64_t word = starts_[bucket]; word != 0; word &= word - 1) {
    const std::int64_t cell = cell_of(static_cast<std::int64_t>(bucket) * kBucketUnits + lowest_bit(word));
    // At least 1, so that a bucket with blocks never looks empty to the
    // neighbour searches whatever its cells hold.
    largest = std::max({largest, w.cell(cell), std::int32_t{1}});
  }
  std::size_t i = leaves_ + bucket;
  tree_[i] = largest;
  for (i /= 2; i >= 1; i /= 2) {
    const std::int32_t value = std::max(tree_[2 * i], tree_[2 * i + 1]);
    if (tree_[i] == value) break;
    tree_[i] = value;
  }
}

std::int64_t FreeIndex::first_fit(const Workspace& w, std::int64_t need) const {
  if (largest() < need) return 0;
  // The rightmost bucket holding a block that large: its highest such block
  // is the first the list meets from its head.
  std::size_t i = 1;
  while (i < leaves_) i = tree_[2 * i + 1] >= need ? 2 * i + 1 : 2 * i;
  const std::size_t bucket = i - leaves_;
  for (std::uint64_t word = starts_[bucket]; word != 0;) {
    const int bit = highest_bit(word);
    const std::int64_t cell = cell_of(static_cast<std::int64_t>(bucket) * kBucketUnits + bit);
    if (w.cell(cell) >= need) return cell;
    word &= ~(std::uint64_t{1} << bit);
  }
  return -1;  // the tree promised a block the cells do not hold
}

std::int64_t FreeIndex::next_bucket(std::size_t bucket) const {
  for (std::size_t i = leaves_ + bucket; i > 1; i /= 2) {
    if (i % 2 == 0 && tree_[i + 1] > 0) {
      for (++i; i < leaves_;) i = tree_[2 * i] > 0 ? 2 * i : 2 * i + 1;
      return static_cast<std::int64_t>(i - leaves_);
    }
  }
  return -1;
}

std::int64_t FreeIndex::previous_bucket(std::size_t bucket) const {
  for (std::size_t i = leaves_ + bucket; i > 1; i /= 2) {
    if (i % 2 == 1 && tree_[i - 1] > 0) {
      for (--i; i < leaves_;) i = tree_[2 * i + 1] > 0 ? 2 * i + 1 : 2 * i;
      return static_cast<std::int64_t>(i - leaves_);
    }
  }
  return -1;
}

std::int64_t FreeIndex::above(std::int64_t cell) const {
  const std::int64_t unit = unit_of(cell);
  auto bucket = static_cast<std::size_t>(unit / kBucketUnits);
  const std::uint64_t here = starts_[bucket] & bits_above(static_cast<int>(unit % kBucketUnits));
  if (here != 0) return cell_of(static_cast<std::int64_t>(bucket) * kBucketUnits + lowest_bit(here));
  const std::int64_t next = next_bucket(bucket);
  if (next < 0) return 0;
  return cell_of(next * kBucketUnits + lowest_bit(starts_[static_cast<std::size_t>(next)]));
}

std::int64_t FreeIndex::below(std::int64_t cell) const {
  if (cell <= first_) return 0;
  // The starts below CELL are the units up to the one holding CELL - 1.
  const std::int64_t unit = unit_of(cell - 1);
  auto bucket = static_cast<std::size_t>(unit / kBucketUnits);
  const std::uint64_t here = starts_[bucket] & bits_up_to(static_cast<int>(unit % kBucketUnits));
  if (here != 0) return cell_of(static_cast<std::int64_t>(bucket) * kBucketUnits + highest_bit(here));
  const std::int64_t previous = previous_bucket(bucket);
  if (previous < 0) return 0;
  return cell_of(previous * kBucketUnits + highest_bit(starts_[static_cast<std::size_t>(previous)]));
}

void FreeIndex::insert(const Workspace& w, std::int64_t cell) {
  const std::int64_t unit = unit_of(cell);
  const auto bucket = static_cast<std::size_t>(unit / kBucketUnits);
  starts_[bucket] |= std::uint64_t{1} << (unit % kBucketUnits);
  refresh_bucket(w, bucket);
}

void FreeIndex::erase(const Workspace& w, std::int64_t cell) {
  const std::int64_t unit = unit_of(cell);
  const auto bucket = static_cast<std::size_t>(unit / kBucketUnits);
  starts_[bucket] &= ~(std::uint64_t{1} << (unit % kBucketUnits));
  refresh_bucket(w, bucket);
}

void FreeIndex::resized(const Workspace& w, std::int64_t cell) {
  refresh_bucket(w, static_cast<std::size_t>(unit_of(cell) / kBucketUnits));
}

}  // namespace zevo::memory
