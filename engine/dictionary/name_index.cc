// The name index beside the block chain (see name_index.h).
#include "engine/dictionary/name_index.h"

#include <algorithm>
#include <cstring>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/dictionary/dictionary_store.h"

namespace zevo::dict {

NameIndexState& name_index_state() {
  static NameIndexState state;
  return state;
}

namespace {

// Walks the chain from CMNICB.FIRSTB, checking that every block lies in the
// workspace and that the entry numbers rise to CMNICB.NVDIC.
void rebuild(kernel::Workspace w, DictionaryIndex& index, std::int32_t damaged) {
  index = DictionaryIndex{};
  index.first_block = CMNICB.FIRSTB;
  index.entries = CMNICB.NVDIC;
  std::int32_t before = 0;
  std::int64_t steps = 0;
  const std::int64_t max_steps = w.usable_cells() / 14 + 1;
  for (std::int32_t b = CMNICB.FIRSTB; b != 0; b = w.cell(b)) {
    if (!w.holds(b, 3) || ++steps > max_steps) fatal(damaged);
    const std::int32_t last = w.cell(b + 1), capacity = w.cell(b + 2);
    if (capacity < 1 || capacity > (INT32_MAX - 3) / kEntryCells ||
        !w.holds(b, static_cast<std::int64_t>(capacity) * kEntryCells + 3) || last < before ||
        static_cast<std::int64_t>(last) - before > capacity || last > CMNICB.NVDIC)
      fatal(damaged);
    index.blocks.push_back({b, before});
    for (std::int32_t n = before + 1; n <= last; ++n) {
      const std::int32_t p = b + 3 + kEntryCells * (n - before - 1);
      index.names[name_key(reinterpret_cast<const char*>(w.address(p)))].insert(n);
    }
    before = last;
  }
  if (before != CMNICB.NVDIC) fatal(damaged);
}

bool stale(kernel::Workspace w, const DictionaryIndex& index) {
  if (index.first_block != CMNICB.FIRSTB || index.entries != CMNICB.NVDIC) return true;
  if (index.blocks.empty()) return CMNICB.FIRSTB != 0 || CMNICB.NVDIC != 0;
  const BlockSpan& last = index.blocks.back();
  return !w.holds(last.position, 3) || w.cell(last.position) != 0 ||
         w.cell(last.position + 1) != CMNICB.NVDIC;
}

}  // namespace

DictionaryIndex& index_for(kernel::Workspace w, std::int32_t handle, std::int32_t damaged) {
  auto [it, inserted] = name_index_state().by_handle.try_emplace(handle);
  if (inserted || stale(w, it->second)) rebuild(w, it->second, damaged);
  return it->second;
}

void drop_index(std::int32_t handle) { name_index_state().by_handle.erase(handle); }
void drop_all_indexes() { name_index_state().by_handle.clear(); }

std::int32_t locate(kernel::Workspace w, DictionaryIndex& index, std::int32_t n) {
  // The first block whose last entry is at least N.
  auto it = std::partition_point(index.blocks.begin(), index.blocks.end(), [&](const BlockSpan& b) {
    return w.cell(b.position + 1) < n;
  });
  return it->position + 3 + kEntryCells * (n - it->before - 1);
}

void index_add(DictionaryIndex& index, std::uint64_t key, std::int32_t n) { index.names[key].insert(n); }

void index_remove(DictionaryIndex& index, std::uint64_t key, std::int32_t n) {
  auto it = index.names.find(key);
  if (it == index.names.end()) return;
  it->second.erase(n);
  if (it->second.empty()) index.names.erase(it);
}

}  // namespace zevo::dict
