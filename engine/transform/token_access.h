// Small helpers of the compiler routines: the workspace as the exported
// routines take it, and the current token's text.
#pragma once

#include <cstdint>

#include "engine/command/current_token.h"
#include "engine/memory/workspace.h"

namespace zevo::transform {

inline std::int32_t* cells(memory::Workspace w) { return reinterpret_cast<std::int32_t*>(w.address(1)); }

using command::token_text;

}  // namespace zevo::transform
