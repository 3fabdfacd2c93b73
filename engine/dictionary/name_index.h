// The name index: for each dictionary a hash of entry names to entry numbers
// and the list of its blocks, so that a search by name and the finding of an
// entry cost constant time on average. It is derived state, never written
// to the workspace: every operation that changes names or order keeps it in
// step or drops it, and it is rebuilt from the block chain whenever it does
// not match the control block it was built from.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/kernel/workspace.h"

namespace zevo::dict {

struct BlockSpan {
  std::int32_t position;  // first cell of the block
  std::int32_t before;    // entries held by the blocks before it
};

struct DictionaryIndex {
  std::int32_t first_block = 0;  // the control block it was built from
  std::int32_t entries = 0;
  std::vector<BlockSpan> blocks;  // chain order
  std::unordered_map<std::uint64_t, std::set<std::int32_t>> names;
};

// The one piece of dictionary state outside the blocks and the workspace.
struct NameIndexState {
  std::unordered_map<std::int32_t, DictionaryIndex> by_handle;
};
NameIndexState& name_index_state();

// The index of dictionary HANDLE whose loaded control block is CMNICB,
// rebuilt when stale; a damaged chain reports DAMAGED (fatal).
DictionaryIndex& index_for(kernel::Workspace w, std::int32_t handle, std::int32_t damaged);
void drop_index(std::int32_t handle);
void drop_all_indexes();

// First cell of entry N (1 <= N <= entries) through the index's blocks.
std::int32_t locate(kernel::Workspace w, DictionaryIndex& index, std::int32_t n);

void index_add(DictionaryIndex& index, std::uint64_t key, std::int32_t n);
void index_remove(DictionaryIndex& index, std::uint64_t key, std::int32_t n);

}  // namespace zevo::dict
