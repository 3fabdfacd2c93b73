// SEAMS: stand-ins for routines of later kernel steps; see startup_seams.h.
#include "engine/kernel/startup_seams.h"

#include <cfenv>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/kernel_block_defaults.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"

namespace zevo::kernel::seam {

void msstrt(std::byte*) {
  set_kernel_block_start_values();
  IPCMCH(CMNGLB.SYSMIS, CMNMCH.HIGHST, CMNMCH.LOWEST);
  std::uint8_t attach = CMNSYS.ATTACH ? 1 : 0;
  CIOINI(&CMNGLB.SYSMIS, &attach, nullptr);
}

void mstask(std::int32_t& status, std::byte*, std::uint8_t&) {
  constexpr int kLineBuffer = 2000;
  char line[kLineBuffer];
  for (;;) {
    std::int32_t type = IPCT_LINE;
    std::int32_t length = 0;
    std::int32_t extra = -1;
    std::int32_t result = IPCGET(&type, &length, line, &extra);
    if (result == 3) {  // nothing yet: let the front end run and ask again
      YIELDQQ();
      continue;
    }
    status = result == 0 ? 1 : 0;
    return;
  }
}

void vssdel() {}
void vssfre() {}

void install_floating_point_handler() {
  std::feclearexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);
}


}  // namespace zevo::kernel::seam
