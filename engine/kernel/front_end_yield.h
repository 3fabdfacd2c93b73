// The engine's yield to the front end, as YIELDQQ makes it, for callers that
// keep state across it (a data pass's file blocks): they need to know
// whether anything ran.
#pragma once

namespace zevo::kernel {

// Lets the front end run: its yield callback when it gave one, else every
// message waiting in the task's queue is dispatched. True when anything ran
// (the callback, or at least one message). Never waits.
bool yield_to_front_end();

}  // namespace zevo::kernel
