// Small helpers of the compiler routines: the workspace as the exported
// routines take it, and the current token's text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/memory/workspace.h"

namespace zevo::transform {

inline std::int32_t* cells(memory::Workspace w) { return reinterpret_cast<std::int32_t*>(w.address(1)); }

inline std::string_view token_text() {
  return std::string_view(CMASYM.TEXT, static_cast<std::size_t>(std::clamp(CMNSYM.LENGTH, 0, 255)));
}

}  // namespace zevo::transform
