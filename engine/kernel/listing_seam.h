// A listing line from kernel code that composes its lines as C++ strings:
// one call of the listing display, DSPLST(UNIT, CARRIAGE, TEXT, its length
// up to 255). Kept as the callers' one entry so that they need not build
// the exported call's arguments.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::kernel::seam {

void listing_line(std::int32_t unit, std::int32_t carriage, std::string_view text);

}  // namespace zevo::kernel::seam
