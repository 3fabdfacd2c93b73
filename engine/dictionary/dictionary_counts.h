// Entry counts of the four dictionaries an attached front end mirrors (1 the
// working file's, 2 the scratch variables', 3 the vectors', 4 the system
// variables), for DICSND and for the kernel's dispatcher and restore.
#pragma once

#include <cstdint>

namespace zevo::dict {

// The seven system variables have no dictionary of their own.
inline constexpr std::int32_t kSystemVariables = 7;

// Handle of dictionary 2, the scratch variables the pending program
// defines (0 none).
std::int32_t scratch_dictionary_handle();

// Handle of dictionary 3, the vectors VECTOR defines (0 none).
std::int32_t vector_dictionary_handle();

// Entry count of dictionary K (1..4; other K: 0). The active dictionary
// stays active with CMNDIC's counts refreshed. Errors: 435 damaged.
std::int32_t dictionary_entries(std::int32_t* w, std::int32_t k);

}  // namespace zevo::dict
