// SEAMS of the working-state restore: the services of later subsystems that
// RESTRT calls: the macro definitions' scratch file and the active file's
// time text. Each does what the real routine does in a session where that
// subsystem holds nothing yet, and is replaced by it when the subsystem
// lands.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::session::seam {

// SEAM: the 8-character time text of the active file's header (CMAFIL);
// blank until the file-header blocks exist.
std::string_view active_file_time();

}  // namespace zevo::session::seam
