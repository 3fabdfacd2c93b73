// The commands that choose which cases a data pass uses and how: N OF
// CASES, SPLIT FILE, WEIGHT, FILTER, SAMPLE and TEMPORARY. All but SAMPLE
// emit nothing: they set the pass settings that the case pass reads and
// tell the front end.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform {

// The compilers of command codes 22 (TRNCAS), 37 (TRSPLT), 35 (TRWGHT),
// 17 (TRFILT), 28 (TRSAMP) and 31 (TRTEMP); STREAM is the command's stored
// token stream, read position after the command name.
void compile_n_of_cases(memory::Workspace w, std::int32_t stream, std::int32_t mode);
void compile_split_file(memory::Workspace w, std::int32_t stream, std::int32_t mode);
void compile_weight(memory::Workspace w, std::int32_t stream, std::int32_t mode);
void compile_filter(memory::Workspace w, std::int32_t stream, std::int32_t mode);
void compile_sample(memory::Workspace w, std::int32_t stream, std::int32_t mode);
void compile_temporary(memory::Workspace w, std::int32_t stream, std::int32_t mode);

// The dictionary copy of TEMPORARY and the model programs: when none is
// held, the active dictionary is saved and the active and scratch counts
// noted; the end of the next procedure rebuilds the dictionary from it.
void keep_dictionary_copy(memory::Workspace w);

// SMPNTF: the SAMPLE notice (message type 31): KIND 1 a proportion, 2 N
// FROM M.
void send_sample_notice(std::int32_t kind, double proportion, std::int32_t n, std::int32_t m);

}  // namespace zevo::transform
