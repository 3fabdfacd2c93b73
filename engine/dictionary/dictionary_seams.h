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

}  // namespace zevo::dict
