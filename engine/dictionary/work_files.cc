// The case work files: the active input changes roles with the output work
// file after a pass that rewrote the cases (WFSWAP), is put back to its
// first case for another pass (WFIREW), and the front end, which may still
// read the input, is synchronised before the engine lets go of it (IPCSYN).
#include <chrono>
#include <thread>

#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/work_files.h"
#include "engine/kernel/error_report.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/session.h"

namespace zevo::dict {
namespace {

constexpr std::int32_t kNoAnswer = 555;
// How long the engine waits for the front end's answer to IPCT_SYNC.
constexpr auto kSyncWait = std::chrono::seconds(3);
constexpr auto kSyncPoll = std::chrono::milliseconds(1);

}  // namespace

std::int32_t synchronise_front_end() {
  std::int32_t type = IPCT_SYNC, flags = 0, length = 0, extra = -1;
  char buffer[8] = {};
  IPCPUT(&type, &flags, &length, buffer, &extra);
  const auto deadline = std::chrono::steady_clock::now() + kSyncWait;
  for (;;) {
    std::int32_t interrupted = 0;
    ATNCHK(&interrupted);
    std::int32_t answer = IPCT_SYNCACK, got = 0, pass = -1;
    if (IPCGET(&answer, &got, buffer, &pass) == 0) return 0;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kSyncPoll);
  }
  kernel::report_error(kNoAnswer, 1, 2);
  return kNoAnswer;
}

void swap_work_files(std::int32_t handle, std::int32_t position) {
  if (CMNSYS.ATTACH) synchronise_front_end();
  if (CMNSYS.EXTPOS != 0) {
    std::int32_t input = CMNSYS.INHDL;
    FICLOS(&input);
  } else if (CMNSYS.PSEHDL != 0 && CMNSYS.INHDL == CMNSYS.PSEHDL) {
    std::int32_t input = CMNSYS.INHDL;
    FRWIND(&input);
  }
  if (handle != 0) {
    CMNSYS.INHDL = handle;
    CMNSYS.EXTPOS = position;
  } else {
    CMNSYS.INHDL = CMNSYS.OUTHDL;
    CMNSYS.EXTPOS = 0;
    CMNSYS.OUTHDL = CMNSYS.SPRHDL;
    CMNSYS.SPRHDL = CMNSYS.INHDL;
  }
  CMNSYS.PCFILE.set(false);
}

void rewind_input() {
  std::int32_t input = CMNSYS.INHDL, position = CMNSYS.EXTPOS;
  if (position == 0)
    FRWIND(&input);
  else if (CMNSYS.PCFILE)
    FPCSET(&input, &position);
  else
    FBPNT(&input, &position);
}

}  // namespace zevo::dict

ZEVO_API void WFSWAP(int32_t* handle, int32_t* pos) { zevo::dict::swap_work_files(*handle, *pos); }
ZEVO_API void WFIREW(void) { zevo::dict::rewind_input(); }
ZEVO_API int32_t IPCSYN(void) { return zevo::dict::synchronise_front_end(); }
