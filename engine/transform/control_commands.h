// The compilers of the control structures (DO IF, ELSE IF, ELSE, END IF,
// LOOP, END LOOP, BREAK), of LEAVE and of the input-program ops END CASE and
// END FILE. Each takes the workspace and the command's token stream; the
// structures pair up through the control-structure stack of
// control_structures.cc.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform {

// Command compilers of the dispatcher's table (MODE is not used).
void compile_break(memory::Workspace w, std::int32_t stream, std::int32_t mode);     // TRBREK
void compile_do_if(memory::Workspace w, std::int32_t stream, std::int32_t mode);     // TRDOIF
void compile_else(memory::Workspace w, std::int32_t stream, std::int32_t mode);      // TRELSE
void compile_else_if(memory::Workspace w, std::int32_t stream, std::int32_t mode);   // TRELIF
void compile_end_case(memory::Workspace w, std::int32_t stream, std::int32_t mode);  // TRECAS
void compile_end_if(memory::Workspace w, std::int32_t stream, std::int32_t mode);    // TRENIF
void compile_end_loop(memory::Workspace w, std::int32_t stream, std::int32_t mode);  // TRELOP
void compile_leave(memory::Workspace w, std::int32_t stream, std::int32_t mode);     // TRLEAV
void compile_loop(memory::Workspace w, std::int32_t stream, std::int32_t mode);      // TRLOOP
void compile_end_file(memory::Workspace w, std::int32_t stream, std::int32_t mode);  // TREFIL

}  // namespace zevo::transform
