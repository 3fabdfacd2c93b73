// What the block library libzevobloc.so supplies besides the blocks: its
// version record, which the engine checks at session entry, and the blocks'
// load-time images, from which every session starts.
#pragma once

#include "zevo/session.h"

extern "C" {
// {60002, 60002}; the engine requires a current version of at least 60002.
extern zevo_version_record COM_VERSION;
}

namespace zevo::blocks {
// Gives every writable block the value it had when the library was loaded.
// Session entry calls it first, so that a second session in one process
// starts as the first did rather than from what the first left.
void restore_load_images();
}  // namespace zevo::blocks
