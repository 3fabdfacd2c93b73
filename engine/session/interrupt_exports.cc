// Exported entry points of interrupts and the working-state restore
// (zevo/session.h); the work is in interrupts.cc and working_state.cc.
#include "engine/kernel/interrupt_poll.h"
#include "engine/session/interrupts.h"
#include "zevo/session.h"

using namespace zevo::session;

extern "C" {

ZEVO_API void ATNSET(void) { zevo::kernel::arm_interrupts(); }

ZEVO_API void ATNOFF(void) { zevo::kernel::disarm_interrupts(); }

ZEVO_API void ATNCHK(int32_t* state) {
  const bool pending = zevo::kernel::check_interrupts();
  if (state) *state = pending ? 1 : 0;
}

ZEVO_API void ATNJMP(int32_t* w) { interrupt_point(w); }

ZEVO_API void ATNNXT(int32_t* /*ignored*/) { next_command(); }

ZEVO_API void RESTRT(int32_t* w) { restore_working_state(w); }

}  // extern "C"
