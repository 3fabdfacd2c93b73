// The workspace block: one movable global block holding the workspace area
// between two pairs of guard words. Obtained at session entry (halving the
// size while the platform refuses it), checked and freed at shutdown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/global_memory.h"

namespace zevo::memory {

// Sizes of this many bytes or fewer are never tried.
inline constexpr std::int32_t kSmallestWorkspaceTried = 8192;
inline constexpr std::uint32_t kGuardWord1 = 0x01020304;
inline constexpr std::uint32_t kGuardWord2 = 0x05060708;

struct WorkspaceBlock {
  win::GlobalHandle handle = 0;
  std::byte* base = nullptr;  // the locked block
  std::int32_t cells = 0;     // 32-bit cells in the area

  bool held() const { return handle != 0; }
  // The area starts after the leading guard pair.
  std::byte* area() const { return base + 8; }
};

struct WorkspaceGrant {
  bool obtained = false;
  std::int32_t last_size = 0;  // the last size tried, or the first not tried on failure
  std::int32_t usable = 0;     // bytes used of the block
};

// Tries REQUESTED, REQUESTED/2 ... while the size exceeds 8192 bytes; lays out
// the guard words around n = 2 * (usable / 8) - 4 cells.
WorkspaceGrant obtain_workspace_block(WorkspaceBlock& block, std::int32_t requested);

struct GuardCheck {
  bool leading_intact = true;
  bool trailing_intact = true;
};
GuardCheck check_guard_words(const WorkspaceBlock& block);

// Unlocks and frees the block and forgets it; nothing when none is held.
void release_workspace_block(WorkspaceBlock& block);

}  // namespace zevo::memory
