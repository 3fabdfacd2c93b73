// Model and time programs: MODEL PROGRAM creates the parameters and emits
// their start values, DERIVATIVES and CONSTRAINED FUNCTIONS switch to their
// sections, TIME PROGRAM creates T_, CLEAR MODEL PROGRAMS undoes them all.
// The sections they fill (8 to 11) are run by the procedures that fit
// models, not by the case pass.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform {

// The compilers of command codes 53 (TRMODL), 54 (TRDERV), 55 (TRCNSF),
// 56 (TRTIMP) and 2 (TRCLMP); STREAM is the command's stored token stream,
// read position after the command name.
void compile_model_program(memory::Workspace w, std::int32_t stream, std::int32_t mode);
void compile_derivatives(memory::Workspace w, std::int32_t stream, std::int32_t mode);
void compile_constrained_functions(memory::Workspace w, std::int32_t stream, std::int32_t mode);
void compile_time_program(memory::Workspace w, std::int32_t stream, std::int32_t mode);
void compile_clear_model_programs(memory::Workspace w, std::int32_t stream, std::int32_t mode);

}  // namespace zevo::transform
