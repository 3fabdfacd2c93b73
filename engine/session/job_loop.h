// The job loop and the command dispatcher. WINBASEM calls run_task until the
// job status is 0; run_task asks dispatch_commands for work and runs the
// task that comes back, then closes it with the pass completion, the
// dictionary lock notice and the elapsed-time line.
#pragma once

#include <cstdint>

namespace zevo::session {

// Job status: 0 the first call of a session; -1 after every task; 1 run the
// transformation compiler; |code| + 1 run the procedure of table code code;
// 1000 + s (DLL LOAD) make ready the library of status s's procedure.

// MSTASK: one step of the job loop. W is the workspace.
void run_task(std::int32_t& status, std::int32_t* w, std::uint8_t& procedure_flag);

// MSCMND: reads and dispatches commands until a transformation or a
// procedure must run (or DLL LOAD set STATUS); never returns STATUS 0.
void dispatch_commands(std::int32_t& status, std::int32_t* w, std::uint8_t& procedure_flag);

}  // namespace zevo::session
