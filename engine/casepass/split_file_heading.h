// The split-file heading: the one-line text that names the current split
// group (each split variable with its value, and for a single split
// variable its value label), composed by the data pass at each new group
// into CMNSPH; the output layer prints it ahead of a procedure's output.
#pragma once

#include <cstdint>

namespace zevo::casepass {

// OBSPHD: composes the heading of the current group in CMNSPH within WIDTH
// columns; GROUP (below 1: the pass's group) numbers the fallback line.
void compose_split_heading(std::int32_t* w, std::int32_t width, std::int32_t group);

}  // namespace zevo::casepass
