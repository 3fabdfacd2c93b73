// The search index over the workspace's free list: a bit per 8-byte unit for
// the starts of free blocks, summary bits above them, and a max tree of
// fan-out 16 over buckets of 64 units. Sizes are read from the blocks' own
// cells, so the index holds no copy of them.
#include "engine/memory/free_index.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace zevo::memory {
namespace {

constexpr std::uint64_t kAll = ~std::uint64_t{0};

// Bits above BIT, below it, and at or below it.
constexpr std::uint64_t bits_above(std::uint64_t bit) { return bit == 63 ? 0 : kAll << (bit + 1); }
constexpr std::uint64_t bits_below(std::uint64_t bit) { return (std::uint64_t{1} << bit) - 1; }
constexpr std::uint64_t bits_up_to(std::uint64_t bit) { return bit == 63 ? kAll : (std::uint64_t{1} << (bit + 1)) - 1; }

int highest_bit(std::uint64_t word) { return 63 - std::countl_zero(word); }
int lowest_bit(std::uint64_t word) { return std::countr_zero(word); }

// The last entry of a tree node that is at least LEAST, or -1.
int last_at_least(const std::int32_t* node, std::int64_t least) {
  int j = 15;
  while (j >= 0 && node[j] < least) --j;
  return j;
}

std::int32_t node_largest(const std::int32_t* node) { return *std::max_element(node, node + 16); }

}  // namespace

void FreeIndex::note_header(const Workspace& w) {
  for (int i = 0; i < 4; ++i) header_[i] = w.cell(i + 1);
}

void FreeIndex::prepare(const Workspace& w) {
  forget();
  largest_ = 0;
  blocks_ = 0;
  first_ = w.first_usable();
  const std::int64_t units = std::max<std::int64_t>(w.usable_cells(), 0) / 2;
  const auto buckets = static_cast<std::size_t>((units + kBucketUnits - 1) / kBucketUnits);
  auto whole_nodes = [](std::size_t entries) { return std::max<std::size_t>((entries + kFanOut - 1) / kFanOut, 1) * kFanOut; };
  std::size_t levels = 1;
  for (std::size_t n = whole_nodes(buckets); n > kFanOut; n = whole_nodes(n / kFanOut)) ++levels;
  // assign keeps the capacity: a workspace laid out again costs no allocation.
  std::size_t words = std::max<std::size_t>(buckets, 1), bit_levels = 1;
  for (std::size_t n = words; n > 1; n = (n + 63) / 64) ++bit_levels;
  bits_.resize(bit_levels);
  for (std::size_t k = 0; k < bit_levels; ++k, words = (words + 63) / 64) bits_[k].assign(words, 0);
  levels_.resize(levels);
  for (std::size_t k = 0, n = whole_nodes(buckets); k < levels; ++k, n = whole_nodes(n / kFanOut)) levels_[k].assign(n, 0);
}

bool FreeIndex::rebuild(const Workspace& w) {
  prepare(w);
  for (std::int64_t cur = w.free_head(), prev = 0; cur != 0; prev = cur, cur = w.cell(cur + 1)) {
    if (!free_block_is_sound(w, cur, prev) || (cur - first_) % 2 != 0) return false;
    set_start(unit_of(cur));
    levels_[0][bucket_of(cur)] = std::max(levels_[0][bucket_of(cur)], w.cell(cur));
    ++blocks_;
  }
  for (std::size_t k = 0; k + 1 < levels_.size(); ++k) {
    for (std::size_t e = 0; e < levels_[k].size() / kFanOut; ++e) levels_[k + 1][e] = node_largest(&levels_[k][e * kFanOut]);
  }
  largest_ = node_largest(levels_.back().data());
  base_ = w.address(1);
  note_header(w);
  return true;
}

void FreeIndex::refresh_bucket(const Workspace& w, std::size_t bucket) {
  std::int32_t largest = 0;
  for (std::uint64_t word = bits_[0][bucket]; word != 0; word &= word - 1) {
    const std::int64_t cell = cell_of(static_cast<std::int64_t>(bucket) * kBucketUnits + lowest_bit(word));
    largest = std::max(largest, w.cell(cell));
  }
  set_bucket(bucket, largest);
}

void FreeIndex::set_bucket(std::size_t bucket, std::int32_t largest) {
  levels_[0][bucket] = largest;
  std::size_t e = bucket;
  for (std::size_t k = 0; k + 1 < levels_.size(); ++k, e /= kFanOut) {
    const std::int32_t value = node_largest(&levels_[k][e / kFanOut * kFanOut]);
    if (levels_[k + 1][e / kFanOut] == value) return;
    levels_[k + 1][e / kFanOut] = value;
  }
  largest_ = node_largest(levels_.back().data());
}

void FreeIndex::raise_bucket(std::size_t bucket, std::int64_t size) {
  const auto value = static_cast<std::int32_t>(std::clamp<std::int64_t>(size, 0, INT32_MAX));
  std::size_t e = bucket;
  for (std::size_t k = 0; k < levels_.size(); ++k, e /= kFanOut) {
    if (levels_[k][e] >= value) return;
    levels_[k][e] = value;
  }
  largest_ = std::max(largest_, value);
}

std::int64_t FreeIndex::first_fit(const Workspace& w, std::int64_t need) const {
  if (largest_ < need) return 0;
  // The rightmost bucket holding a block that large: its highest such block
  // is the first the list meets from its head.
  std::size_t e = 0;
  for (std::size_t k = levels_.size(); k-- > 0;) {
    const int j = last_at_least(&levels_[k][e * kFanOut], need);
    if (j < 0) return -1;
    e = e * kFanOut + static_cast<std::size_t>(j);
  }
  if (e >= bits_[0].size()) return -1;
  for (std::uint64_t word = bits_[0][e]; word != 0;) {
    const int bit = highest_bit(word);
    const std::int64_t cell = cell_of(static_cast<std::int64_t>(e) * kBucketUnits + bit);
    const std::int32_t size = w.cell(cell);
    if (size >= need) return cell;
    if (size < 2) return -1;  // a block the list cannot hold: let the walk judge it
    word &= ~(std::uint64_t{1} << bit);
  }
  return -1;  // the tree promised a block the cells do not hold
}

void FreeIndex::set_start(std::int64_t unit) {
  auto i = static_cast<std::uint64_t>(unit);
  for (auto& level : bits_) {
    const std::uint64_t was = level[i / 64];
    level[i / 64] = was | std::uint64_t{1} << (i % 64);
    if (was != 0) return;
    i /= 64;
  }
}

void FreeIndex::clear_start(std::int64_t unit) {
  auto i = static_cast<std::uint64_t>(unit);
  for (auto& level : bits_) {
    level[i / 64] &= ~(std::uint64_t{1} << (i % 64));
    if (level[i / 64] != 0) return;
    i /= 64;
  }
}

std::int64_t FreeIndex::nearest_start(std::int64_t unit, bool upward) const {
  auto pick = [upward](std::uint64_t word) {
    return static_cast<std::uint64_t>(upward ? lowest_bit(word) : highest_bit(word));
  };
  auto i = static_cast<std::uint64_t>(unit);
  for (std::size_t k = 0; k < bits_.size(); ++k, i /= 64) {
    // Downward UNIT itself counts; above the first level the word holding
    // it is known to be empty on the searched side.
    const std::uint64_t side = upward ? bits_above(i % 64) : k == 0 ? bits_up_to(i % 64) : bits_below(i % 64);
    const std::uint64_t word = bits_[k][i / 64] & side;
    if (word == 0) continue;
    for (i = i / 64 * 64 + pick(word); k > 0; --k) i = i * 64 + pick(bits_[k - 1][i]);
    return static_cast<std::int64_t>(i);
  }
  return -1;
}

std::int64_t FreeIndex::above(std::int64_t cell) const {
  const std::int64_t unit = nearest_start(unit_of(cell), true);
  return unit < 0 ? 0 : cell_of(unit);
}

std::int64_t FreeIndex::below(std::int64_t cell) const {
  if (cell <= first_) return 0;
  // The starts below CELL are the units up to the one holding CELL - 1.
  const std::int64_t unit = nearest_start(unit_of(cell - 1), false);
  return unit < 0 ? 0 : cell_of(unit);
}

void FreeIndex::insert(std::int64_t cell, std::int64_t size) {
  ++blocks_;
  set_start(unit_of(cell));
  raise_bucket(bucket_of(cell), size);
}

void FreeIndex::erase(const Workspace& w, std::int64_t cell, std::int64_t old) {
  const std::size_t bucket = bucket_of(cell);
  --blocks_;
  clear_start(unit_of(cell));
  if (bits_[0][bucket] == 0) {
    set_bucket(bucket, 0);
  } else if (old >= levels_[0][bucket]) {
    refresh_bucket(w, bucket);
  }
}

void FreeIndex::resized(const Workspace& w, std::int64_t cell, std::int64_t old) {
  const std::size_t bucket = bucket_of(cell);
  const std::int64_t now = w.cell(cell);
  if (now > old) {
    raise_bucket(bucket, now);
  } else if (old >= levels_[0][bucket]) {
    refresh_bucket(w, bucket);
  }
}

}  // namespace zevo::memory
