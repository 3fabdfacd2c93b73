// SEAM for the listing display: until the display layer exists, a listing
// line for output unit UNIT goes to the front end as one console line (an
// empty line as one blank). CARRIAGE is the carriage count (-1 new page,
// 0 overprint, n >= 1 advance n lines); extra blank lines are sent for n > 1.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::kernel::seam {

void listing_line(std::int32_t unit, std::int32_t carriage, std::string_view text);

}  // namespace zevo::kernel::seam
