// SEAM: the file layer's interrupt check; see file_layer_seams.h.
#include "engine/kernel/file_layer_seams.h"

#include <cstdint>

#include "zevo/frontend_link.h"

namespace zevo::kernel::seam {

void poll_interrupt() {
  YIELDQQ();
  std::int32_t type = IPCT_ATTN;
  std::int32_t length = 0;
  std::int32_t extra = -1;
  std::uint8_t none[8];
  IPCGET(&type, &length, none, &extra);
}

}  // namespace zevo::kernel::seam
