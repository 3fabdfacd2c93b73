// SEAMS. Routines of later subsystems that session entry, the start-up
// driver and the error reporter call: variable sets, the transformation and
// dictionary start-up, charts and the blocks those subsystems own. Each is
// the least that lets a session start and end, and each is replaced by the
// real routine when its subsystem lands; none of them is the feature itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::session::seam {

// Floating-point error handler. SEAM: the unit is reset and exceptions stay
// masked; no handler yet.
void install_floating_point_handler();

// What start-up hands to blocks and state of other subsystems that do not
// exist yet. SEAM: kept here, where tests read it; each field moves to its
// owner's block when that subsystem lands.
struct PendingStartState {
  bool input_format = false;               // command source switches
  std::int32_t source_word = 0;
  bool source_switch = false;
  std::int32_t journal_handle = 0;         // the command source's journal
  bool journal_on = false;
  std::int32_t macro_handle = 0;           // macro-expansion file
};
PendingStartState& pending_start_state();

// The start values of those blocks, of CMASYS's decimal character and of
// the CMNCTB texts.
void start_pending_blocks(char decimal_character);

}  // namespace zevo::session::seam
