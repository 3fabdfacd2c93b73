// Polling the front end for interrupt and stop requests (ATNSET, ATNOFF,
// ATNCHK). The armed flag lives in the session record and is clear at each
// entry to WINBASEM; CMNSYS.INTRPT holds an interrupt collected while armed
// until ATNJMP or the dispatcher acts on it.
#include "engine/kernel/interrupt_poll.h"

#include <cstdint>
#include <string_view>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/listing_display.h"
#include "engine/kernel/session_record.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/parsing.h"
#include "zevo/session.h"

namespace zevo::kernel {
namespace {

constexpr std::string_view kInterrupted = "Interrupted.. ";

// Takes one queued request of TYPE; neither kind carries a payload, and any
// result but 0 means that none is waiting.
bool take_request(std::int32_t type) {
  std::int32_t length = 0;
  std::int32_t extra = -1;
  std::uint8_t none[8];
  return IPCGET(&type, &length, none, &extra) == 0;
}

// A batch job (no front end attached, commands not from a terminal): an
// interrupt has no user to return to, so it ends the job in order, with its
// end-of-job lines.
bool interrupt_ends_job() {
  return !CMNSYS.ATTACH && !CMNSYS.TERMIN && !session().finishing;
}

}  // namespace

// "Interrupted.." on the listing and in the journal.
void list_interrupted() {
  std::uint8_t marked = 1;
  SSJWRT(kInterrupted.data(), static_cast<std::int32_t>(kInterrupted.size()), &marked);
  const std::int32_t unit = CMNSYS.ATTACH ? 1 : -4;
  page_check(unit, 3);
  display_line(unit, 2, kInterrupted);
  display_line(unit, 1, {});
}

void arm_interrupts() {
  while (take_request(IPCT_ATTN)) {
  }
  session().interrupt_armed = 1;
}

void disarm_interrupts() { session().interrupt_armed = 0; }

bool check_interrupts() {
  YIELDQQ();
  if (take_request(IPCT_STOP)) {
    // Every file closed and released first, so that no work or scratch file
    // outlives the session.
    std::int32_t every = 0;
    FUNDEF(&every);
    MSEXIT(nullptr);
  }
  while (take_request(IPCT_ATTN)) {
    if (session().interrupt_armed != 0) {
      CMNSYS.INTRPT.store_word(1);
    } else if (interrupt_ends_job()) {
      list_interrupted();
      finish_job();
    }
  }
  return CMNSYS.INTRPT.first != 0;
}

}  // namespace zevo::kernel
