// What the memory layer keeps for the one session an engine instance runs at
// a time: the workspace block session entry obtains and the allocator's
// index of its free list. Session entry makes it afresh with the session
// record (engine/kernel/session_record.h), which keeps what the kernel owns.
#pragma once

#include "engine/memory/free_index.h"
#include "engine/memory/workspace_block.h"

namespace zevo::memory {

struct WorkspaceState {
  WorkspaceBlock block;
  FreeIndex free_index;  // the allocator's index of the free list it last used
};

// The one workspace state, made on first use. In line: the allocator asks
// for its index at every allocation.
inline WorkspaceState& workspace_state() {
  static WorkspaceState state;
  return state;
}

}  // namespace zevo::memory
