// Conditions: the logical expression at a stream's current token, compiled
// by the expression compiler and ended in LGCL, for the commands that test
// one (IF, DO IF, ELSE IF, LOOP IF, END LOOP IF, SELECT IF). Above the
// expression compiler and the support routines it emits through.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform {

// TRCOND: the condition at STREAM's current token, ending in LGCL.
void condition(memory::Workspace w, std::int32_t stream);

namespace expression {

// A condition and its LGCL (TRCOND); false when the command failed.
bool compile_condition(std::int32_t* w, std::int32_t stream);

}  // namespace expression
}  // namespace zevo::transform
