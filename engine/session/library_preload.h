// DLL LOAD and _DLL LOAD: a quoted string of command words names a command
// whose procedure library is to be made ready before it is first run. The
// dispatcher runs the command and hands its result to the job loop as the
// job status, and the job loop loads the library without calling anything.
#pragma once

#include <cstdint>

namespace zevo::session {

// The status that a DLL LOAD result is: 1000 + the job status of the
// command named (1001 a transformation command).
inline constexpr std::int32_t kLibraryOnlyStatus = 1000;

struct LibraryRequest {
  std::int32_t result = 0;   // 0, or kLibraryOnlyStatus + the job status of the command
  std::int32_t message = 0;  // 0, 9203 no quoted string, 9204 no word, 9205 ambiguous, 9206 no command
};

// DLLCTL: reads the rest of the live DLL LOAD or _DLL LOAD command and
// matches its string's words against the command table as the dispatcher
// matches a command's words. _DLL LOAD (the front end's) reports nothing:
// a message makes both result and message 0. Without a message the rest of
// the command is skipped; with one the dispatcher reports it and skips it.
LibraryRequest request_command_library();

// The job loop's step for STATUS = kLibraryOnlyStatus + s: the library of
// status s's routine is loaded and its version checked (failures reported
// as for a procedure), the routine not called; a status without a routine
// (1001 among them) does nothing.
void prepare_command_library(std::int32_t status);

}  // namespace zevo::session
