// The poll of the front end's interrupt and stop requests, below every
// subsystem that reads lines or runs long loops. The front end queues its
// requests; they are seen only when the engine polls (every line read,
// every progress notice, the long loops of the procedures). The interrupt
// point that abandons a command is the session's (engine/session/interrupts.h).
#pragma once

namespace zevo::kernel {

// ATNSET: drops every interrupt request already queued, then arms polling.
void arm_interrupts();

// ATNOFF: disarms polling; requests are then collected and dropped.
void disarm_interrupts();

// ATNCHK: lets the front end run and collects its requests. A stop request
// closes every file and ends the session (does not return). Interrupt
// requests set CMNSYS.INTRPT while polling is armed; in a batch job one
// ends the job in order (does not return). Returns whether an interrupt is
// pending.
bool check_interrupts();

// "Interrupted.." on the listing and in the journal.
void list_interrupted();

}  // namespace zevo::kernel
