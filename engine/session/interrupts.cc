// The interrupt point of long loops (ATNJMP) and the return to the job loop
// (ATNNXT); the poll itself (ATNSET, ATNOFF, ATNCHK) is the kernel's
// (engine/kernel/interrupt_poll.cc).
#include "engine/session/interrupts.h"

#include <cstdint>
#include <string_view>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/interrupt_poll.h"
#include "engine/kernel/listing_display.h"
#include "engine/session/recovery_frames.h"
#include "engine/kernel/session_record.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/parsing.h"
#include "zevo/session.h"

namespace zevo::session {

void interrupt_point(std::int32_t* w) {
  CMNSYS.INTRPT.store_word(kernel::check_interrupts() ? 1 : 0);
  if (!CMNSYS.INTRPT.first) return;
  CMNSYS.INTRPT.store_word(0);
  kernel::list_interrupted();
  std::int32_t type = IPCT_FAILED;
  std::int32_t flags = 0;
  std::int32_t length = 0;
  std::int32_t extra = -1;
  IPCPUT(&type, &flags, &length, nullptr, &extra);
  restore_working_state(w);
}

void next_command() { throw NextCommand{}; }

}  // namespace zevo::session
