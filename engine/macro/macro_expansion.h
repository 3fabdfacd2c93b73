// Macro expansion: MCXBEG runs a call's frames in the workspace until the
// whole expansion and its end-of-macro marker are on the pending-input
// stack; the prompt for argument lines; and MCQUIT's share.
#pragma once

#include <cstdint>
#include <string>

namespace zevo::macro {

// MCXBEG: expands a call of DEFINITION; its arguments are read from the
// input that follows. A refused call leaves "!ERROR_MACRO" to be read.
void begin_expansion(bool& endflag, std::int32_t definition, std::int32_t* w);

// MCPRMT: the prompt for a line read while arguments are collected.
std::string argument_prompt(std::int32_t* w);

// MCPOPF: pops the current frame (MCQUIT closes what an interrupt left).
void pop_frame(std::int32_t* w);

// MCQUIT's share: the markers go with the stack, so no expansion is open.
void reset_expansion_state();

}  // namespace zevo::macro
