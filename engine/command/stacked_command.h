// The frame of a command that parses a stacked copy of itself (APPLY
// DICTIONARY, DISPLAY): the command's tokens go into a token stream that
// the command's own parser reads, and the stream and CMNDIC's dictionary
// handle are given back however the command ends.
#pragma once

#include <cstdint>

namespace zevo::command {

// Stacks the current command (stack_command, not in list mode) and runs
// RUN(w, stream) on it. The stream is deleted and CMNDIC's handle put back
// on every path, a recovery frame too. Returns false, with the command
// skipped and RUN not called, where the workspace has no room for the
// stream; the caller reports that with its own message.
bool run_stacked_command(std::int32_t* w, void (*run)(std::int32_t* w, std::int32_t stream));

}  // namespace zevo::command
