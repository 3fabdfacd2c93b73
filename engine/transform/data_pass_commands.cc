// EXECUTE and BEGIN DATA, the built-in procedures that run one data pass with
// no procedure attached, and the dictionary-lock notice that tells the front
// end whether compiled program text is pending on the active file.
#include <cstring>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/program_state.h"
#include "engine/transform/token_access.h"
#include "zevo/casepass.h"
#include "zevo/frontend_link.h"
#include "zevo/parsing.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kExecuteTakesNothing = 3220;
constexpr std::int32_t kNoInlineData = 3221;
constexpr std::int32_t kEndOfCommand = 1;
constexpr std::int32_t kLocked = 1, kUnlocked = 2;
// Sections above this one are entered only inside CONSTRAINED FUNCTIONS, a
// model program, DERIVATIVES or TEMPORARY.
constexpr std::int32_t kLastOrdinarySection = 7;
constexpr std::int32_t kRunSections = 12;

void send_lock(std::int32_t value) {
  std::int32_t type = IPCT_LOCK, flags = 0, length = 4, extra = -1;
  unsigned char body[4];
  std::memcpy(body, &value, sizeof body);
  IPCPUT(&type, &flags, &length, body, &extra);
}

}  // namespace

bool any_section_held(std::int32_t last) {
  for (std::int32_t k = 0; k < last; ++k)
    if (CMNOBV.FSTBLK[k] != 0) return true;
  return false;
}

void run_data_pass_command(Workspace w, bool begin_data) {
  if (begin_data) {
    if (!CMNOBV.INLCPY) kernel::report_error(kNoInlineData, 2, 3);
    CMNOBV.INLCPY.set(true);
  } else {
    std::uint8_t list = 1;
    SSNXT2(&list, cells(w));
    if (CMNSYM.TYPE != kEndOfCommand) {
      kernel::report_error(kExecuteTakesNothing, 3, 3);
      SSKIPC(cells(w));
    }
  }
  OBINIT(cells(w));
  if (CMNGLB.SYNCHK || CMNGLB.NOPASS) return;
  OBPINI(cells(w));
  if (CMNGLB.NOPASS) return;
  // With no program to run, the job driver's end-of-procedure step ends it.
  if (any_section_held(kRunSections)) OBPEND(cells(w));
}

void update_dictionary_lock() {
  const bool locked = any_section_held(blocks::kProgramSections) || (CMNTIM.USE_START_SET != 0 || CMNTIM.USE_END_SET != 0) ||
                      CMNTPM.CURSEC > kLastOrdinarySection;
  if (locked && CMNDLK.LOCKED == 0) {
    CMNDLK.LOCKED = 1;
    send_lock(kLocked);
  } else if (!locked && CMNDLK.LOCKED != 0) {
    CMNDLK.LOCKED = 0;
    send_lock(kUnlocked);
  }
}

}  // namespace zevo::transform
