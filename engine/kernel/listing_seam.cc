// SEAM: listing lines as console lines; see listing_seam.h.
#include "engine/kernel/listing_seam.h"

#include "engine/kernel/message_payloads.h"
#include "zevo/frontend_link.h"

namespace zevo::kernel::seam {

void listing_line(std::int32_t /*unit*/, std::int32_t carriage, std::string_view text) {
  for (std::int32_t i = 1; i < carriage; ++i) send_text(IPCT_CONSOLE, " ");
  send_text(IPCT_CONSOLE, text.empty() ? std::string_view(" ") : text);
}

}  // namespace zevo::kernel::seam
