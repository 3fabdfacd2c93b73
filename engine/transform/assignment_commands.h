// The compilers of COMPUTE, IF, SELECT IF and _LOGICAL (and of the data
// editor's _COMPUTE and _IF, which compile the same way and are rolled back
// by the dispatcher). Each takes the workspace and the command's token stream.
#pragma once

#include <cstdint>

namespace zevo::transform {

void compile_compute(std::int32_t* w, std::int32_t stream);         // TRCOMP
void compile_if(std::int32_t* w, std::int32_t stream);              // TRIFCM
void compile_select_if(std::int32_t* w, std::int32_t stream);       // TRSELI
void compile_logical_check(std::int32_t* w, std::int32_t stream);   // TRLOGC

}  // namespace zevo::transform
