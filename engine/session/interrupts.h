// Interrupt and stop requests from the front end, and the restore of the
// working state that abandons an interrupted command. The front end queues
// its requests; they are seen only when the engine polls (every line read,
// every progress notice, the long loops of the procedures). The exported
// entry points are in interrupt_exports.cc.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::session {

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

// ATNJMP: the interrupt point of long loops. Returns at once when no
// interrupt is pending; otherwise reports it and restores the working state
// (does not return).
void interrupt_point(std::int32_t* w);

// ATNNXT: abandons everything up to the job loop, which goes on with the
// next command.
[[noreturn]] void next_command();

// RESTRT: brings the working file, dictionary and macro definitions back to
// the last return point, then goes on with the next command.
[[noreturn]] void restore_working_state(std::int32_t* w);

// The three lines that tell the user the working file went back to the
// state it was kept in at FILE_TIME (8 characters: the time of day its
// restore point was taken in this session), on output unit 2.
void report_restored_state(std::string_view file_time);

}  // namespace zevo::session
