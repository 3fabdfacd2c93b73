// The compilers of COUNT and RECODE, which emit a head operation followed
// by lists of variable and value items for their executors in the case
// pass, and of VECTOR, which emits nothing and names runs of variables in
// the vector dictionary for later subscripted references.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform {

// Command compilers of the dispatcher's table (MODE is not used).
void compile_count(memory::Workspace w, std::int32_t stream, std::int32_t mode);   // TRCOUN
void compile_recode(memory::Workspace w, std::int32_t stream, std::int32_t mode);  // TRRECO
void compile_vector(memory::Workspace w, std::int32_t stream, std::int32_t mode);  // TRVECT

}  // namespace zevo::transform
