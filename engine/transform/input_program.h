// The commands that build the cases of an input program and steer its record
// access beyond a plain DATA LIST: INPUT PROGRAM and END INPUT PROGRAM,
// REREAD, POINT and KEYED DATA LIST (command codes 49, 1, 27, 51, 52);
// REPEATING DATA (26); FILE TYPE, RECORD TYPE and END FILE TYPE (15, 19,
// 38).
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform {

void compile_input_program(memory::Workspace w, std::int32_t stream, std::int32_t mode);      // TRIPGM
void compile_end_input_program(memory::Workspace w, std::int32_t stream, std::int32_t mode);  // TREIPG
void compile_reread(memory::Workspace w, std::int32_t stream, std::int32_t mode);             // TRRERD
void compile_point(memory::Workspace w, std::int32_t stream, std::int32_t mode);              // TRPOIN
void compile_keyed_data_list(memory::Workspace w, std::int32_t stream, std::int32_t mode);    // TRKDLS
void compile_repeating_data(memory::Workspace w, std::int32_t stream, std::int32_t mode);     // TRRPTD
void compile_file_type(memory::Workspace w, std::int32_t stream, std::int32_t mode);          // TRFTYP
void compile_end_file_type(memory::Workspace w, std::int32_t stream, std::int32_t mode);      // TREFTY
void compile_record_type(memory::Workspace w, std::int32_t stream, std::int32_t mode);        // TRRTYP

}  // namespace zevo::transform
