// SEAM: what the loader needs of the data pass, the active-file state and
// the date input before those steps are built, each with the behaviour they
// promise. The lead replaces them with the real fields and routines.
#pragma once

#include <cstdint>

namespace zevo::casepass::seam {

// SEAM: value slots per case of the permanent dictionary (CMNSYS).
std::int32_t permanent_values_per_case();
// SEAM: record length of the current work file, in value slots.
std::int32_t work_file_record_length();
// SEAM: the dictionary's own workspace index that area 1 points at once
// the case vector is freed.
std::int32_t dictionary_index();
// SEAM: the date-time value of the 18-character clock text "dd Mon yy
// hh:mm:ss" while the date input (OBICV, format code 22) is not built.
double clock_text_seconds(const char* text);

}  // namespace zevo::casepass::seam
