// The two workspace reports, SHOMEM and MAPMEM. They print their amounts
// with the output layer's grouped integer and the case pass's COMMA format,
// so they sit here at the top rather than beside the allocator
// (engine/memory/workspace_memory.h), whose free list they read.
#pragma once

#include "engine/memory/workspace.h"

namespace zevo::session {

// The free amount and the largest block on unit 3.
void show_workspace(memory::Workspace w);

// The map of allocated and free stretches on unit 1; nothing when the free
// list is broken (after the allocator's catastrophic report).
void map_workspace(memory::Workspace w);

}  // namespace zevo::session
