// The source stack between the physical line reader (source_lines.h) and
// the command source (command_source.h): SSREDC hands over the next command
// line. This build reads from the front end and the command file; INCLUDE
// levels and the macro hand-off sit on the same path.
#pragma once

#include <cstdint>
#include <span>

namespace zevo::command {

// SSREDC: the next command line (at most 80 characters) into LINE.
void read_command_line(std::int32_t mode, std::span<char> line, bool& eof);

}  // namespace zevo::command
