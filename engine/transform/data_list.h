// DATA LIST, the command that describes how the cases of the active file
// are read (command code 6 of the transformation commands).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/memory/workspace.h"

namespace zevo::transform {

// TRDLST: compiles the DATA LIST whose stored token stream is STREAM, read
// position after the command name.
void compile_data_list(memory::Workspace w, std::int32_t stream, std::int32_t mode);

// The head of a reading command's variable table: LEAD followed by the
// description of SLOT's file ("the command file" for the in-line data),
// then HEADING and an empty line, on the table's output unit.
void write_read_table_heading(std::string_view lead, std::int32_t slot, std::string_view heading);

}  // namespace zevo::transform
