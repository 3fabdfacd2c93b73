// SEAM: the current token's text; see token_seam.h.
#include "engine/kernel/token_seam.h"

#include <algorithm>
#include <cstring>

namespace zevo::kernel::seam {
namespace {

char* token_text() {
  static char text[kTokenTextLength] = {};
  [[maybe_unused]] static const bool blanked = (std::memset(text, ' ', kTokenTextLength), true);
  return text;
}

}  // namespace

std::string_view current_token_text() { return {token_text(), kTokenTextLength}; }

void set_current_token_text(std::string_view text) {
  char* field = token_text();
  std::size_t n = std::min(text.size(), kTokenTextLength);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, ' ', kTokenTextLength - n);
}

}  // namespace zevo::kernel::seam
