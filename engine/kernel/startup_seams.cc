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

void vssdel() {}
void vssfre() {}

void install_floating_point_handler() {
  std::feclearexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);
}


}  // namespace zevo::kernel::seam
