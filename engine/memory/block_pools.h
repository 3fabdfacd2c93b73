// Small-block pools, lists and bit sets, built on the workspace allocator.
// A pool (1 to 32) chains the blocks allocated in it through a 2-cell header
// so that a procedure frees all of them in one call; its head is in CMNSPL.
// Lists of int32 values and bit sets over 1..N are pool blocks. Pool 0 is
// "no pool": plain allocator blocks.
#pragma once

#include <cstdint>
#include <span>

#include "engine/memory/workspace.h"

namespace zevo::memory {

// Error numbers (kind 1, level 5).
inline constexpr std::int32_t kBadPoolAllocation = 50;
inline constexpr std::int32_t kBadPoolFree = 51;
inline constexpr std::int32_t kBlockNotInPool = 52;
inline constexpr std::int32_t kBadPool = 53;
inline constexpr std::int32_t kBadSetMember = 56;
inline constexpr std::int32_t kAssertionFailed = 91;

inline constexpr std::int32_t kPools = 32;

// Pools.
std::int32_t pool_allocate(Workspace w, std::int32_t pool, std::int32_t unit, std::int32_t count,
                           std::int32_t elsize);
void pool_free_block(Workspace w, std::int32_t pool, std::int32_t index, std::int32_t unit);
void pool_trim(Workspace w, std::int32_t pool, std::int32_t index, std::int32_t unit,
               std::int32_t count, std::int32_t elsize);
void pool_free(Workspace w, std::int32_t pool);
void pools_forget();
void pools_free_all(Workspace w);

// Lists.
std::int32_t list_new(Workspace w, std::int32_t pool);
std::int32_t list_append(Workspace w, std::int32_t list, std::int32_t value);
std::int32_t list_first(Workspace w, std::int32_t list);
// Returns CURSOR as it was; when not 0, VALUE gets its value and CURSOR
// moves on.
std::int32_t list_next(Workspace w, std::int32_t& cursor, std::int32_t& value);
void list_delete(Workspace w, std::int32_t list, std::int32_t& node);
std::int32_t list_to_vector(Workspace w, std::int32_t list, std::int32_t pool);
std::int32_t list_length(Workspace w, std::int32_t list);
// Frees nodes and header; LIST becomes 0 for a list of pool 0.
void list_dispose(Workspace w, std::int32_t& list);

// Bit sets. A BitSet views the cells of one set: the size word, then the
// bit words.
class BitSet {
 public:
  explicit BitSet(void* first_cell) : cells_(first_cell) {}

  std::int32_t size() const { return cells_.cell(1); }
  // Bit words of a set of size N (none for N <= 0), and its cells.
  static std::int64_t words_for(std::int64_t n) { return n > 0 ? (n + 31) / 32 : 0; }
  static std::int64_t cells_for(std::int64_t n) { return 1 + words_for(n); }
  std::int64_t words() const { return words_for(size()); }

  void clear(std::int32_t n);
  void copy_to(BitSet to) const;
  void set(std::int32_t k, bool on);
  bool has(std::int32_t k) const;
  void unite_into(BitSet b) const;      // B = A or B
  void intersect_into(BitSet b) const;  // B = A and B
  void differ_into(BitSet b) const;     // B = A xor B
  void invert();
  bool is_subset_of(BitSet b) const;
  bool equals(BitSet b) const;
  bool empty() const;
  std::int32_t members() const;
  void add_all(std::span<const std::int32_t> values);
  void list_members(std::int32_t* out) const;

 private:
  std::uint32_t word(std::int64_t i) const { return static_cast<std::uint32_t>(cells_.cell(i + 1)); }
  void set_word(std::int64_t i, std::uint32_t v) { cells_.set_cell(i + 1, static_cast<std::int32_t>(v)); }
  bool same_size(BitSet b) const;
  template <typename Op>
  void combine_into(BitSet b, Op op) const;
  Cells cells_;
};

// A set block for size N; the contents are not set.
std::int32_t set_new(Workspace w, std::int32_t pool, std::int32_t n);
// Frees a set; INDEX becomes 0 for a set of pool 0.
void set_dispose(Workspace w, std::int32_t pool, std::int32_t& index);

}  // namespace zevo::memory
