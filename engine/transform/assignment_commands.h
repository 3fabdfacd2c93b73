// The compilers of COMPUTE, IF, SELECT IF and _LOGICAL (and of the data
// editor's _COMPUTE and _IF, which compile the same way and are rolled back
// by the dispatcher). Each takes the workspace and the command's token stream.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform {

// Command compilers of the dispatcher's table (MODE is not used).
void compile_compute(memory::Workspace w, std::int32_t stream, std::int32_t mode);        // TRCOMP
void compile_if(memory::Workspace w, std::int32_t stream, std::int32_t mode);             // TRIFCM
void compile_select_if(memory::Workspace w, std::int32_t stream, std::int32_t mode);      // TRSELI
void compile_logical_check(memory::Workspace w, std::int32_t stream, std::int32_t mode);  // TRLOGC

}  // namespace zevo::transform
