// The locale block CMNLOC: the three locale characters that the number
// encoders, the digit grouping and the list parsers share. The command
// subsystem sets all three together (at start-up from the profile's decimal
// character, and by SET DECIMAL); everything else only reads them. The block
// library holds the storage, starting with the '.' triple.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::blocks {

// Each character is an int32 character code; only its low byte is written.
// The two triples in use are {'.', ',', ','} and {',', '.', ';'}.
struct CmnLoc {
  std::int32_t DECPT;   // decimal point
  std::int32_t GROUP;   // digit grouping
  std::int32_t LISTSP;  // list separator
};

static_assert(offsetof(CmnLoc, DECPT) == 0, "CmnLoc.DECPT moved");
static_assert(offsetof(CmnLoc, GROUP) == 4, "CmnLoc.GROUP moved");
static_assert(offsetof(CmnLoc, LISTSP) == 8, "CmnLoc.LISTSP moved");
static_assert(sizeof(CmnLoc) == 12);

}  // namespace zevo::blocks

extern "C" {
extern zevo::blocks::CmnLoc CMNLOC;
}
