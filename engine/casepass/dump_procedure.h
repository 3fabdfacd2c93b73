// The built-in DUMP procedure: lists the active file case by case on the
// listing through the data pass: the variables with their print formats,
// then each case's numeric values four to a line and its string values one
// to a line under a column ruler. The job loop runs it for the DUMP command.
#pragma once

#include <cstdint>

namespace zevo::casepass {

// DUMP: the procedure, with the rest of the command (the number of passes)
// still to be read.
void dump_active_file(std::int32_t* w);

}  // namespace zevo::casepass
