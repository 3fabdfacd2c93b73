// SEAMS: stand-ins for the job clock's date texts and the active file's
// label; see listing_display_seams.h.
#include "engine/kernel/listing_display_seams.h"

#include <algorithm>

#include "engine/blocks/dictionary_blocks.h"

namespace zevo::kernel::seam {

std::string_view active_file_label() { return {CMAFIL.LABEL, sizeof CMAFIL.LABEL}; }

}  // namespace zevo::kernel::seam
