// DATA LIST, the command that describes how the cases of the active file
// are read (command code 6 of the transformation commands).
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform {

// TRDLST: compiles the DATA LIST whose stored token stream is STREAM, read
// position after the command name.
void compile_data_list(memory::Workspace w, std::int32_t stream, std::int32_t mode);

}  // namespace zevo::transform
