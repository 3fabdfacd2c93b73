// The name index beside the block chain (see name_index.h).
#include "engine/dictionary/name_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/dictionary/dictionary_layout.h"

namespace zevo::dict {

NameIndexState& name_index_state() {
  static NameIndexState state;
  return state;
}

std::size_t NameTable::home(std::uint64_t key) const {
  // Names differ mostly in their last bytes, the high bits of the key: every
  // bit is spread over the whole word (xor-shifts and two odd multipliers)
  // before the low bits pick the slot.
  key ^= key >> 30;
  key *= 0xbf58476d1ce4e5b9ULL;
  key ^= key >> 27;
  key *= 0x94d049bb133111ebULL;
  key ^= key >> 31;
  return static_cast<std::size_t>(key) & (slots_.size() - 1);
}

std::size_t NameTable::slot_of(std::uint64_t key) const {
  std::size_t i = home(key);
  while (slots_[i] != kEmpty && names_[slots_[i]].key != key) i = (i + 1) & (slots_.size() - 1);
  return i;
}

void NameTable::rehash(std::size_t capacity) {
  slots_.assign(capacity, kEmpty);
  for (std::size_t r = 0; r < names_.size(); ++r) slots_[slot_of(names_[r].key)] = static_cast<std::uint32_t>(r);
}

void NameTable::reserve(std::size_t names) {
  const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(16, 2 * names));
  if (wanted > slots_.size()) rehash(wanted);
  names_.reserve(names);
}

NameTable::Name* NameTable::find(std::uint64_t key) {
  if (slots_.empty()) return nullptr;
  const std::uint32_t r = slots_[slot_of(key)];
  return r == kEmpty ? nullptr : &names_[r];
}

void NameTable::add(std::uint64_t key, std::int32_t n) {
  if (2 * (names_.size() + 1) > slots_.size()) {
    const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(16, 2 * (names_.size() + 1)));
    rehash(wanted);
  }
  const std::size_t i = slot_of(key);
  if (slots_[i] == kEmpty) {
    slots_[i] = static_cast<std::uint32_t>(names_.size());
    names_.push_back({key, n, 1});
    return;
  }
  Name& name = names_[slots_[i]];
  ++name.count;
  // An unknown lowest stays unknown: N may not be below it.
  if (name.first != 0 && n < name.first) name.first = n;
}

void NameTable::remove(std::uint64_t key, std::int32_t n) {
  if (slots_.empty()) return;
  std::size_t hole = slot_of(key);
  const std::uint32_t r = slots_[hole];
  if (r == kEmpty) return;
  if (--names_[r].count > 0) {
    if (names_[r].first == n) names_[r].first = 0;
    return;
  }
  // Backward-shift deletion: the names probed past this slot move up, so
  // that no search stops early at the hole.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t j = (hole + 1) & mask; slots_[j] != kEmpty; j = (j + 1) & mask) {
    const std::size_t h = home(names_[slots_[j]].key);
    const bool stays = hole <= j ? (hole < h && h <= j) : (hole < h || h <= j);
    if (!stays) {
      slots_[hole] = slots_[j];
      hole = j;
    }
  }
  slots_[hole] = kEmpty;
  // The last record takes the freed place.
  const auto last = static_cast<std::uint32_t>(names_.size() - 1);
  if (r != last) {
    names_[r] = names_[last];
    slots_[slot_of(names_[r].key)] = r;
  }
  names_.pop_back();
}

namespace {

// Walks the chain from CMNICB.FIRSTB, checking that every block lies in the
// workspace and that the entry numbers rise to CMNICB.NVDIC.
void rebuild(memory::Workspace w, DictionaryIndex& index, std::int32_t damaged) {
  index = DictionaryIndex{};
  index.first_block = CMNICB.FIRSTB;
  index.entries = CMNICB.NVDIC;
  if (CMNICB.NVDIC > 0 && CMNICB.NVDIC <= w.usable_cells() / kEntryCells)
    index.names.reserve(static_cast<std::size_t>(CMNICB.NVDIC));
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
      index.names.add(name_key(reinterpret_cast<const char*>(w.address(p))), n);
    }
    before = last;
  }
  if (before != CMNICB.NVDIC) fatal(damaged);
}

bool stale(memory::Workspace w, const DictionaryIndex& index) {
  if (index.first_block != CMNICB.FIRSTB || index.entries != CMNICB.NVDIC) return true;
  if (index.blocks.empty()) return CMNICB.FIRSTB != 0 || CMNICB.NVDIC != 0;
  const BlockSpan& last = index.blocks.back();
  return !w.holds(last.position, 3) || w.cell(last.position) != 0 ||
         w.cell(last.position + 1) != CMNICB.NVDIC;
}

}  // namespace

DictionaryIndex& index_for(memory::Workspace w, std::int32_t handle, std::int32_t damaged) {
  auto [it, inserted] = name_index_state().by_handle.try_emplace(handle);
  if (inserted || stale(w, it->second)) rebuild(w, it->second, damaged);
  return it->second;
}

void drop_index(std::int32_t handle) { name_index_state().by_handle.erase(handle); }
void drop_all_indexes() { name_index_state().by_handle.clear(); }

std::int32_t locate(memory::Workspace w, DictionaryIndex& index, std::int32_t n) {
  // The first block whose last entry is at least N.
  auto it = std::partition_point(index.blocks.begin(), index.blocks.end(), [&](const BlockSpan& b) {
    return w.cell(b.position + 1) < n;
  });
  return it->position + 3 + kEntryCells * (n - it->before - 1);
}

std::int32_t first_named(memory::Workspace w, DictionaryIndex& index, std::uint64_t key) {
  NameTable::Name* slot = index.names.find(key);
  if (slot == nullptr) return 0;
  if (slot->first == 0) {
    // Not known since the lowest of a shared name was removed: one walk.
    for (const BlockSpan& b : index.blocks) {
      const std::int32_t last = w.cell(b.position + 1);
      for (std::int32_t n = b.before + 1; n <= last && slot->first == 0; ++n)
        if (name_key(reinterpret_cast<const char*>(w.address(b.position + 3 + kEntryCells * (n - b.before - 1)))) ==
            key)
          slot->first = n;
      if (slot->first != 0) break;
    }
  }
  return slot->first;
}

void index_add(DictionaryIndex& index, std::uint64_t key, std::int32_t n) { index.names.add(key, n); }

void index_remove(DictionaryIndex& index, std::uint64_t key, std::int32_t n) { index.names.remove(key, n); }

}  // namespace zevo::dict
