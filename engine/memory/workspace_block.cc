// Obtaining, fencing and freeing the workspace block.
#include "engine/memory/workspace_block.h"

#include <cstring>

namespace zevo::memory {
namespace {

void put_word(std::byte* at, std::uint32_t word) { std::memcpy(at, &word, 4); }

std::uint32_t get_word(const std::byte* at) {
  std::uint32_t word;
  std::memcpy(&word, at, 4);
  return word;
}

bool pair_intact(const std::byte* at) {
  return get_word(at) == kGuardWord1 && get_word(at + 4) == kGuardWord2;
}

}  // namespace

WorkspaceGrant obtain_workspace_block(WorkspaceBlock& block, std::int32_t requested) {
  WorkspaceGrant grant;
  std::int32_t size = requested;
  // A refused size is halved while it exceeds 8192: a request of 20000 tries 20000 and 10000, then
  // stops at 5000 untried.
  while (size > kSmallestWorkspaceTried && !block.held()) {
    grant.last_size = size;
    win::GlobalHandle handle = win::global_alloc(win::kGmemMoveable, static_cast<std::size_t>(size));
    if (handle != 0) {
      void* locked = win::global_lock(handle);
      if (locked) {
        block.handle = handle;
        block.base = static_cast<std::byte*>(locked);
      } else {
        // A handle that cannot be locked is freed and counts as a refusal, so the loop goes on to
        // the next size.
        win::global_free(handle);
      }
    }
    if (!block.held()) size >>= 1;
  }
  if (!block.held()) {
    grant.last_size = size;
    return grant;
  }
  std::size_t actual = win::global_size(block.handle);
  grant.obtained = true;
  // The platform may round the block up; the surplus is used, but never beyond REQUESTED.
  grant.usable = actual > static_cast<std::size_t>(requested) ? requested
                                                              : static_cast<std::int32_t>(actual);
  // Four cells make room for the two guard pairs: 10000 usable bytes give 2 * 1250 - 4 = 2496
  // cells, and 9984 + 16 bytes fill them exactly. The count is even, as the free list needs.
  block.cells = 2 * (grant.usable / 8) - 4;
  put_word(block.base, kGuardWord1);
  put_word(block.base + 4, kGuardWord2);
  std::byte* trailing = block.area() + 4 * static_cast<std::size_t>(block.cells);
  put_word(trailing, kGuardWord1);
  put_word(trailing + 4, kGuardWord2);
  return grant;
}

GuardCheck check_guard_words(const WorkspaceBlock& block) {
  GuardCheck check;
  // Without a block there are no guard words to read, so both pairs count as intact.
  if (!block.held()) return check;
  check.leading_intact = pair_intact(block.base);
  check.trailing_intact = pair_intact(block.area() + 4 * static_cast<std::size_t>(block.cells));
  return check;
}

void release_workspace_block(WorkspaceBlock& block) {
  if (!block.held()) return;
  win::global_unlock(block.handle);
  win::global_free(block.handle);
  // Clearing the handle makes a second call return at the first test.
  block = WorkspaceBlock{};
}

}  // namespace zevo::memory
