// The current token of the command scanner; see token_seam.h.
#include "engine/kernel/token_seam.h"

#include <algorithm>
#include <cstring>

#include "engine/blocks/command_blocks.h"

namespace zevo::kernel::seam {

std::string_view current_token_text() { return {CMASYM.TEXT, kTokenTextLength}; }

std::int32_t current_token_type() { return CMNSYM.TYPE; }

std::int32_t current_token_length() { return CMNSYM.LENGTH; }

void set_current_token(std::int32_t type, std::string_view text) {
  const std::size_t n = std::min(text.size(), kTokenTextLength);
  std::memcpy(CMASYM.TEXT, text.data(), n);
  std::memset(CMASYM.TEXT + n, ' ', kTokenTextLength - n);
  CMNSYM.TYPE = type;
  CMNSYM.LENGTH = static_cast<std::int32_t>(n);
}

}  // namespace zevo::kernel::seam
