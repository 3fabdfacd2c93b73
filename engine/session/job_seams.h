// SEAM. The routine of a later subsystem that the job loop calls: the start
// of the command source. It does the least that lets a job run and is
// replaced by the real routine when that routine lands; it is not the
// feature itself. The note for commands not built and the date definitions
// are the command facility's seams (engine/command/command_seams.h).
#pragma once

namespace zevo::session::seam {

// SEAM (start-up driver): when start-up has not defined the command input
// ("inline"), defines it as the front end's lines (attached) or the standard
// input, sets the interactive switches and starts the job clock as start-up
// will, starts the command source and assembles the first command.
void prepare_command_source();

}  // namespace zevo::session::seam
