// The command source: where commands begin and end in the stream of source
// lines. The dispatcher reads each command's first line with next_command_line
// and takes the command word from CMASYS; the tokenizer (tokenizer.h) pulls
// the continuation lines through it.
#pragma once

#include <cstdint>

namespace zevo::command {

// SSINIT: start values of the command-source state, the current token and
// the macro reader's state; then SSIN1.
void start_command_source();

// SSCONC: reads and classifies the next source line.
void next_command_line();

// SSKIPC: skips the rest of the current command.
void skip_command();


// SSBSP: the next line read is the previous one again.
void read_line_again();

// The in-line data that followed the current command are over: the command
// ends with them, and the next line read starts a new command in every
// mode, whether or not the command's own line ended with the terminator.
void end_command_after_data();

}  // namespace zevo::command
