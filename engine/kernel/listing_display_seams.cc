// SEAMS: stand-ins for the job clock's date texts and the active file's
// label; see listing_display_seams.h.
#include "engine/kernel/listing_display_seams.h"

#include <algorithm>

namespace zevo::kernel::seam {

std::string_view active_file_label() {
  static constexpr char kBlankLabel[65] = "                                                                ";
  return {kBlankLabel, 64};
}

}  // namespace zevo::kernel::seam
