// SEAMS of the case-selection commands: the variable-list parser that
// SPLIT FILE reads its list with, and the time-series facility's switch of
// the USE period. Each does the least these commands need; none is the
// feature.
#pragma once

#include <cstdint>
#include <span>

#include "engine/memory/workspace.h"

namespace zevo::transform::seam {

// SEAM (PRVRLT, the variable and value list parsers): the variable list at
// STREAM's current token to the end of the command, read by the compiler's
// own list reader (its messages, not the parser's). Every variable (a long
// string once, not its continuation entries) is counted; the first
// VARIABLES.size() of them are stored. COUNT gets the number counted.
// Without an active dictionary the list is passed over and nothing is
// stored. True when the list failed: a reported error, or more variables
// than VARIABLES holds.
bool read_variable_list(memory::Workspace w, std::int32_t stream, std::span<std::int32_t> variables,
                        std::int32_t& count);

// SEAM (TGUOFF, the time-series facility): turns the USE period off. The
// notice of the new USE settings comes with the facility.
void turn_use_period_off();

}  // namespace zevo::transform::seam
