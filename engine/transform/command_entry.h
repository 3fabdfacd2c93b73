// Command entry of the transformation compiler: TRNSFM, called by the job
// driver for every transformation command; TRDSPT, which compiles one
// command through the table of the 56 command codes; and TRCHKE, the check
// before a procedure runs.
#pragma once

#include <array>
#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform {

using memory::Workspace;

// A command compiler: the workspace, the command's token stream (0 when the
// command was not stored) and the mode of a compiler that serves several
// codes.
using CommandCompiler = void (*)(Workspace w, std::int32_t stream, std::int32_t mode);

// One transformation command code. Stack: its tokens are stored as a stream
// first; list: the list mode of that store; repeat: the flag handed to the
// DO REPEAT collector; card: a CARD op comes first; date: the date
// definition is checked again after a successful compile.
struct CommandCode {
  bool stack = false, list = false, repeat = false, card = false, date = false;
  std::int32_t mode = 0;
  CommandCompiler compiler = nullptr;  // nullptr: not built yet
};

inline constexpr std::int32_t kCommandCodes = 56;
inline constexpr std::int32_t kEndInputProgram = 1;
inline constexpr std::int32_t kFileType = 15;
inline constexpr std::int32_t kEndFileType = 38;
inline constexpr std::int32_t kInputProgram = 49;

// The table, entry code - 1.
const std::array<CommandCode, kCommandCodes>& command_codes();

// Whether CODE is one of the editor-issued checks _LOGICAL, _IF, _COMPUTE.
bool editor_issued(std::int32_t code);

// TRNSFM: the command of code CMNSYS.TRCODE, the tokenizer after its name.
void compile_transformation(Workspace w);
// TRDSPT: compiles command CODE from STREAM, begun on LINE.
void dispatch(Workspace w, std::int32_t code, std::int32_t stream, std::int32_t line);
// TRCHKE: 4095 a control structure or input program is open, else 4096 no
// active file, else 4097 DO REPEAT is collecting, else 0.
std::int32_t check_open_structures();

}  // namespace zevo::transform
