// What the dictionary takes from subsystems that are not built yet. Each is
// a stand-in that keeps the contract the dictionary relies on.
#pragma once

#include <array>
#include <cstdint>

namespace zevo::dict {

struct SplitName {
  std::array<char, 8> root;  // the name up to the character before the number, blank-padded
  std::int32_t number;       // value of the trailing digits, 0 when none
  std::int32_t numpos;       // position just after the last non-digit (1 when none)
  std::int32_t digits;       // count of the trailing digits
};

// SPLIT of the command subsystem: an eight-character name for the TO
// convention. SEAM: written from its contract here until that subsystem
// supplies it.
SplitName split_name(const char* eight);

// DICRPT of the front-end notices: reports a change of dictionary DICT
// (KIND 1 void, 2 added, 3 deleted, 4 changed, 5 moved): the front-end
// notices' report; it sends nothing without an attached front end.
void report_dictionary_change(std::int32_t* w, std::int32_t kind, std::int32_t dict, std::int32_t first,
                              std::int32_t last, std::int32_t newpos);

// Handle of dictionary 2 (the scratch variables, kept by the case pass).
// SEAM: 0, no dictionary, until that subsystem keeps it. Dictionary 3, the
// vectors, is the transformation compiler's (CMNTPM.VECDIC).
std::int32_t scratch_dictionary_handle();

}  // namespace zevo::dict
