// SEAMS: routines of later steps of the transformation compiler that command
// entry calls: the command compilers not built yet. Each does the least that
// lets command entry run; none is the feature.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform::seam {

// SEAM: a command whose compiler is not built yet: the note that it is not
// available, and the rest of the command skipped.
void command_not_built(memory::Workspace w, std::int32_t stream, std::int32_t mode);

// SEAM (TRVLIS mode 6, the variable-definition commands' list reader):
// counts the names of the variable list at the current token (a name 1, a
// TO range the distance of its two ends in the dictionary or in their
// numbers, ALL the active dictionary's entries, commas skipped) and leaves
// the first token after the list current. Reports nothing: the reader that
// walks the list afterwards reports what is wrong with it.
std::int32_t count_list_names(memory::Workspace w, std::int32_t stream);

// SEAM (TGAOFF, the time-series facility): turns every time-series
// definition off for a new active file; there are none until the facility
// exists.
void turn_time_series_off();

}  // namespace zevo::transform::seam
