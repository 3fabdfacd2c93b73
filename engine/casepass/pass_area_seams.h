// SEAM: what the loader needs of the data pass and the active-file state
// before those steps are built, each with the behaviour they promise. The
// lead replaces them with the real fields and routines.
#pragma once

#include <cstdint>

namespace zevo::casepass::seam {

// SEAM: the dictionary's own workspace index that area 1 points at once
// the case vector is freed.
std::int32_t dictionary_index();

}  // namespace zevo::casepass::seam
