// SEAM: the time-series facility's blocks in the least form the compiler's
// neighbours and the SYLK writer read until that facility is built: the
// USE-period bytes and the SYLK file's handle of CMNTIM and the pass flag of
// CMNTGO. The facility lays out the rest of
// CMNTIM after these fields.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::blocks {

struct CmnTim {
  std::uint8_t USESET;  // a USE period is in force
  std::uint8_t USEONE;  // a USE period for one procedure is in force
  std::uint8_t USEFLG;  // USE setting flag: FILTER then reports 4879, not 4878
  std::uint8_t PAD;
  std::int32_t SLKHDL;  // handle of the SYLK chart file; 0 or less none
};

struct CmnTgo {
  std::uint8_t TSPASS;  // a time-series pass is running; closing the program clears it
  std::uint8_t PAD[3];
};

static_assert(offsetof(CmnTim, USEFLG) == 2);
static_assert(offsetof(CmnTim, SLKHDL) == 4);
static_assert(sizeof(CmnTim) == 8);
static_assert(sizeof(CmnTgo) == 4);

}  // namespace zevo::blocks

extern "C" {
extern zevo::blocks::CmnTim CMNTIM;
extern zevo::blocks::CmnTgo CMNTGO;
}
