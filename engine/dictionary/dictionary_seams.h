// What the dictionary takes from subsystems that are not built yet. Each is
// a stand-in that keeps the contract the dictionary relies on.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/memory/workspace.h"

namespace zevo::dict {

// The time-series facility's date definition as the words of a system
// file's date record (empty: none in effect, or its suppression byte set),
// and the words of a date record read, already checked, handed back to it.
// SEAM: no date definition exists until the time-series facility is built;
// nothing is written and a record read is checked and kept only here.
std::vector<std::int32_t> date_definition_words();
void restore_date_definition(const std::vector<std::int32_t>& words);

}  // namespace zevo::dict
