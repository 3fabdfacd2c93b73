// Reading the format table CMNTFR, the one table of the format types' limits
// and print types, which the block library supplies. Every format check and
// converter asks it through these accessors.
#pragma once

#include <cstdint>

#include "engine/blocks/constant_blocks.h"

namespace zevo::kernel {

using blocks::FormatCode;

inline bool is_format_code(std::int32_t code) { return code >= 1 && code <= CMNTFR.NFMT; }

// The attributes of a valid type code (is_format_code true).
struct FormatAttributes {
  std::int32_t decimals_class, width_multiple, max_width, room, max_decimals, min_width,
      decimals_rule, extra, point, print_type;
};

inline FormatAttributes format_attributes(std::int32_t code) {
  const int i = code - 1;
  return {CMNTFR.DECCLS[i], CMNTFR.WIDMUL[i], CMNTFR.MAXWID[i], CMNTFR.ROOM[i],
          CMNTFR.MAXDEC[i], CMNTFR.MINWID[i], CMNTFR.DECRUL[i], CMNTFR.XPOINT[i].EXTRA,
          CMNTFR.XPOINT[i].POINT, CMNTFR.OUTTYP[i]};
}

}  // namespace zevo::kernel
