// SEAM: what the loader needs of the data pass, the active-file state and
// the date input before those steps are built, each with the behaviour they
// promise. The lead replaces them with the real fields and routines.
#pragma once

#include <cstdint>

namespace zevo::casepass::seam {

// SEAM: the dictionary's own workspace index that area 1 points at once
// the case vector is freed.
std::int32_t dictionary_index();
// SEAM: the date-time value of the 18-character clock text "dd Mon yy
// hh:mm:ss" while the date input (OBICV, format code 22) is not built.
double clock_text_seconds(const char* text);

}  // namespace zevo::casepass::seam
