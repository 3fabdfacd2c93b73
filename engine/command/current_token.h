// The current token as the command parsers read it: its text from CMASYM
// and the end-of-command test on CMNSYM, both filled by the tokenizer
// (tokenizer.h) or by a token stream's reader (token_streams.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "engine/blocks/command_blocks.h"

namespace zevo::command {

// The token's text; a length out of range reads as empty or as the whole
// text field, never past it.
inline std::string_view token_text() {
  return {CMASYM.TEXT, static_cast<std::size_t>(std::clamp(CMNSYM.LENGTH, 0, blocks::kTokenTextLength))};
}

inline bool at_end() { return CMNSYM.TYPE == blocks::kEndOfCommand; }

}  // namespace zevo::command
