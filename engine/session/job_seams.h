// SEAMS. The routines of later subsystems that the job loop and the
// dispatcher call: the start of the command source,
// the utility-command handlers and the date definitions. Each does the least
// that lets a job run and is replaced by the real routine when that routine
// lands; none is the feature itself.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::session::seam {

// SEAM (start-up driver): when start-up has not defined the command input
// ("inline"), defines it as the front end's lines (attached) or the standard
// input, sets the interactive switches and starts the job clock as start-up
// will, starts the command source and assembles the first command.
void prepare_command_source();

// SEAM: a utility command (or a transformation command) whose handler is
// not built yet: a note on the listing, and the rest of the command skipped.
void utility_not_available();

// SEAM of the date definitions.
void check_date_definition();        // CHKDDT


}  // namespace zevo::session::seam
