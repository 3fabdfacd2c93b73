// SEAMS of the working-state restore: the services of later subsystems that
// RESTRT (and the command source's abandoning of nested sources) calls: the
// progress displays, the transformation compiler's return point, the
// dictionary images, the case pass's switches and the macro definitions'
// scratch file. Each does what the real routine does in a session where that
// subsystem holds nothing yet, and is replaced by it when the subsystem lands.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::kernel::seam {

// SEAM: CASCTR(-1) and ODOMTR(-1), the reset of the progress displays. No
// display exists yet: nothing is sent.
void reset_progress_displays();

// SEAM: the position of the dictionary image the transformation compiler
// saved for pending transformations; 0 none (no compiler yet).
std::int32_t pending_transformations_image();

// SEAM: TRESET(W, false, false), discard the transformation state; none is
// held.
void discard_transformations(std::int32_t* w);

// SEAM: DICGSV, the position of the active dictionary's saved image (0
// none), and DICTRU with 0 plus a zero handle, the discard of the active
// dictionary. No dictionary exists yet.
std::int32_t saved_dictionary_image();
void discard_active_dictionary();

// SEAM: DICRTV, rebuild the active dictionary from image POSITION.
void rebuild_dictionary(std::int32_t position);

// SEAM: MCDSAV and MCDRST, the macro definitions written to their scratch
// file before the workspace is cleared and read back after. No macro can be
// defined yet: nothing to write; the position is 0.
std::int32_t save_macro_definitions(std::int32_t* w);
void restore_macro_definitions(std::int32_t* w, std::int32_t position);

// SEAM: TRFLRS(W, OK), return to the saved active-file state. No return
// point is ever saved yet, so there is none to return to.
bool return_to_saved_state(std::int32_t* w);

// SEAM: rebuild the dictionary of image POSITION and append to it the
// entries of the active dictionary above LAST (CMNSYS.NVLAST), making the
// result active. Never reached while no pending image exists.
void carry_pending_entries(std::int32_t position, std::int32_t last);

// SEAM: the entries the active file's cases hold (case pass), and DICTRU to
// COUNT entries.
std::int32_t case_entries();
void truncate_dictionary(std::int32_t count);

// SEAM: the 8-character time text of the active file's header (CMAFIL);
// blank until the file-header blocks exist.
std::string_view active_file_time();

}  // namespace zevo::kernel::seam
