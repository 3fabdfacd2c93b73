// The blocks of the keyed cell tables (engine/sort/cell_table_*.cc): CMNTMO,
// the two counts of workspace the tables hold, which TMCLOS checks, and
// CMNTMK, the key of the case being added to a table, which is also the
// sort-key list of a table's cells (never both at once).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::blocks {

struct CmnTmo {
  std::int32_t CELLS;  // 32-bit workspace cells held by the tables
  std::int32_t ELEMS;  // 8-byte workspace elements held by the tables
};

static_assert(offsetof(CmnTmo, CELLS) == 0, "CmnTmo.CELLS moved");
static_assert(offsetof(CmnTmo, ELEMS) == 4, "CmnTmo.ELEMS moved");
static_assert(sizeof(CmnTmo) == 8);

// A key of up to 100 8-byte words, or up to 101 sort-key entries of two
// 32-bit words (position, direction): 808 bytes either way.
struct CmnTmk {
  double KEY[101];
};

static_assert(offsetof(CmnTmk, KEY) == 0, "CmnTmk.KEY moved");
static_assert(sizeof(CmnTmk) == 808);

}  // namespace zevo::blocks

extern "C" {
extern zevo::blocks::CmnTmo CMNTMO;
extern zevo::blocks::CmnTmk CMNTMK;
}
