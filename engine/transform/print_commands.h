// PRINT, WRITE and PRINT EJECT (command codes 23, 45 and 43), which write
// records built from variables and literals for every case that reaches
// them, and PRINT SPACE (44), which writes blank lines; into the listing or
// into the file OUTFILE names.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform {

// The command modes: the operand P2 of PBGN and the slot's output-command
// word.
inline constexpr std::int32_t kPrintMode = 1;
inline constexpr std::int32_t kWriteMode = 2;
inline constexpr std::int32_t kPrintEjectMode = 3;

// TRPRNT: compiles the PRINT (MODE 1), WRITE (2) or PRINT EJECT (3) whose
// stored token stream is STREAM, read position after the command name.
void compile_print(memory::Workspace w, std::int32_t stream, std::int32_t mode);

// TRPSPC: compiles PRINT SPACE [OUTFILE = file] [count].
void compile_print_space(memory::Workspace w, std::int32_t stream, std::int32_t mode);

}  // namespace zevo::transform
