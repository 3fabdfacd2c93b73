// SEAMS of the listing display: services of later steps that the page
// headings read. Each gives what the real service promises, no more, and is
// replaced by it when that step lands.
#pragma once

#include <span>
#include <string_view>

namespace zevo::kernel::seam {

// CMAFIL.LABEL, the 64-character label of the active file's header (FILE
// LABEL); blank at start-up.
std::string_view active_file_label();

}  // namespace zevo::kernel::seam
