// The layout of the dictionary's structures in the workspace (the cells of
// an entry, a block's and a control block's), the key of an entry's name,
// and how an operation on them gives up. The store (dictionary_store.h) and
// its name index (name_index.h) share them.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::dict {

inline constexpr std::int32_t kEntryCells = 11;
inline constexpr std::int32_t kDefaultBlockEntries = 32;
inline constexpr std::int32_t kHeaderCells = 5;
inline constexpr std::int32_t kExtensionCells = 10;

// Thrown after a catastrophic report that returned (only under a test hook):
// the operation stops at once and the exported edge returns.
struct Abandoned {};

// Runs WORK at an exported edge, where an abandoned operation ends.
template <typename F>
void guarded(F&& work) {
  try {
    work();
  } catch (const Abandoned&) {
  }
}

[[noreturn]] void fatal(std::int32_t number);
[[noreturn]] void assertion(std::string_view routine, std::string_view condition);

// The eight name bytes of an entry as one key.
std::uint64_t name_key(const char* eight);

}  // namespace zevo::dict
