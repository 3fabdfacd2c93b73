// Listing lines of kernel callers through the listing display; see
// listing_seam.h.
#include "engine/kernel/listing_seam.h"

#include "engine/kernel/listing_display.h"

namespace zevo::kernel::seam {

void listing_line(std::int32_t unit, std::int32_t carriage, std::string_view text) {
  display_line(unit, carriage, text);
}

}  // namespace zevo::kernel::seam
