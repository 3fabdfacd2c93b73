// The interrupt point of long loops and the restore of the working state
// that abandons an interrupted command; the poll of the front end's
// requests is the kernel's (engine/kernel/interrupt_poll.h). The exported
// entry points are in interrupt_exports.cc.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::session {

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
