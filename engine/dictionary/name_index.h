// The name index: for each dictionary a flat hash of entry names to entry
// numbers and the list of its blocks, so that a search by name and the
// finding of an entry cost constant time on average. It is derived state,
// never written to the workspace: every operation that changes names or
// order keeps it in step or drops it, and it is rebuilt from the block chain
// whenever it does not match the control block it was built from.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/memory/workspace.h"

namespace zevo::dict {

struct BlockSpan {
  std::int32_t position;  // first cell of the block
  std::int32_t before;    // entries held by the blocks before it
};

// Open addressing with linear probing over a power-of-two table of 4-byte
// slots kept at most half full; each slot refers to a name record, and the
// records lie in the order the names were added, so that looking names up
// in dictionary order walks them in order. A record holds one name: the
// lowest entry number of that name and how many entries bear it
// (continuation and gap entries share the blank name). When the lowest is
// removed while others remain, the record's first becomes 0, "not known",
// and the next search finds it from the blocks.
class NameTable {
 public:
  struct Name {
    std::uint64_t key = 0;
    std::int32_t first = 0;  // lowest entry number, 0 not known
    std::int32_t count = 0;  // entries that bear the name
  };

  void reserve(std::size_t names);
  void add(std::uint64_t key, std::int32_t n);
  void remove(std::uint64_t key, std::int32_t n);
  // The record of KEY; nullptr when no entry bears it.
  Name* find(std::uint64_t key);
  std::size_t size() const { return names_.size(); }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  std::size_t home(std::uint64_t key) const;
  // The slot that refers to KEY's record, or the empty slot where the
  // search for it ends.
  std::size_t slot_of(std::uint64_t key) const;
  void rehash(std::size_t capacity);

  std::vector<std::uint32_t> slots_;  // record numbers, kEmpty none
  std::vector<Name> names_;
};

struct DictionaryIndex {
  std::int32_t first_block = 0;  // the control block it was built from
  std::int32_t entries = 0;
  std::vector<BlockSpan> blocks;  // chain order
  NameTable names;
};

// The one piece of dictionary state outside the blocks and the workspace.
struct NameIndexState {
  std::unordered_map<std::int32_t, DictionaryIndex> by_handle;
};
NameIndexState& name_index_state();

// The index of dictionary HANDLE whose loaded control block is CMNICB,
// rebuilt when stale; a damaged chain reports DAMAGED (fatal).
DictionaryIndex& index_for(memory::Workspace w, std::int32_t handle, std::int32_t damaged);
void drop_index(std::int32_t handle);
void drop_all_indexes();

// First cell of entry N (1 <= N <= entries) through the index's blocks.
std::int32_t locate(memory::Workspace w, DictionaryIndex& index, std::int32_t n);

// The lowest entry number named KEY, 0 when none.
std::int32_t first_named(memory::Workspace w, DictionaryIndex& index, std::uint64_t key);

void index_add(DictionaryIndex& index, std::uint64_t key, std::int32_t n);
void index_remove(DictionaryIndex& index, std::uint64_t key, std::int32_t n);

}  // namespace zevo::dict
