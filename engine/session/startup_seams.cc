// SEAMS: stand-ins for routines of later subsystems; see startup_seams.h.
#include "engine/session/startup_seams.h"

#include <cfenv>
#include <cstring>

#include "engine/blocks/command_blocks.h"

namespace zevo::session::seam {

void install_floating_point_handler() {
  std::feclearexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);
}


PendingStartState& pending_start_state() {
  static PendingStartState state;
  return state;
}

void start_pending_blocks(char decimal_character) {
  PendingStartState& state = pending_start_state();
  state = PendingStartState{};
  CMASYS.DECCHR[0] = decimal_character;
  std::memset(CMNCTB.TB1, ' ', sizeof CMNCTB.TB1);
  std::memset(CMNCTB.TB2, ' ', sizeof CMNCTB.TB2);
  std::memset(CMNCTB.TBFONT, ' ', sizeof CMNCTB.TBFONT);
  // Characters 27 and 28 of the block: the character of code 64.
  CMNCTB.SCRTAB[0] = '@';
  CMNCTB.TRFTAB[0] = '@';
}

}  // namespace zevo::session::seam
