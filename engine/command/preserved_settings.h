// PRESERVE and RESTORE of the run settings (MCSSET, MCRSET): a stack of at
// most five saved copies of the settings in CMNMCR and CMAMCR, its depth in
// CMNMCS.PRSDEP.
#pragma once

#include <cstdint>

namespace zevo::command {

// MCSSET: saves the settings on a new level; false (nothing saved) when five
// levels are saved already.
bool save_settings();

// MCRSET: puts the newest saved settings back and drops the level; warning
// 234 when none is saved. Changed settings that the front end shows are
// announced to it.
void restore_saved_settings();

}  // namespace zevo::command
