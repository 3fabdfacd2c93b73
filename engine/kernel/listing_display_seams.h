// SEAMS of the listing display: services of later steps that the page
// headings read. Each gives what the real service promises, no more, and is
// replaced by it when that step lands.
#pragma once

#include <span>
#include <string_view>

namespace zevo::kernel::seam {

// SEAM: CMAFIL.LABEL, the 64-character label of the active file's header;
// blank until the file-header blocks exist.
std::string_view active_file_label();

}  // namespace zevo::kernel::seam
