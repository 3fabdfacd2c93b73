// SEAMS. The routines of later subsystems that the job loop and the
// dispatcher call: the procedure runner, the built-in procedures, the
// transformation compiler and its program-state routines, the dictionary's
// lock notice, the macro and INCLUDE levels, the utility-command handlers and
// the end of job. Each does the least that lets a job run and is replaced
// by the real routine when that routine lands; none is the feature itself.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::kernel::seam {

// SEAM (start-up driver): when start-up has not defined the command input
// ("inline"), defines it as the front end's lines (attached) or the standard
// input, sets the interactive switches and starts the job clock as start-up
// will, starts the command source and assembles the first command.
void prepare_command_source();

// SEAMS (built-in procedures): each writes a note that its command is not
// available yet and skips the command.
void execute(std::int32_t mode);  // EXECTL: 0 EXECUTE, 1 BEGIN DATA
void define_macro();           // MCDEFN

// SEAM: a utility command (or a transformation command) whose handler is
// not built yet: a note on the listing, and the rest of the command skipped.
void utility_not_available();

// SEAMS of the transformation compiler's program-state routines.
void close_transformations();      // TRFINL
void restore_pass_dictionary();    // TRRDIC
void discard_working_file();       // TRNEWF
bool return_to_checkpoint();       // TRFLRS: false, no return point exists
void set_checkpoint();             // TRFLSV

// SEAMS of the dictionary's lock notice and the date definitions.
void dictionary_lock_notice();       // LKDICT
void check_date_definition();        // CHKDDT

// SEAMS of the command source's nested levels.

// SEAM (DLL LOAD): a note, the command skipped; STATUS is left as it is.
void load_libraries(std::int32_t& status);


}  // namespace zevo::kernel::seam
