// The current token's text for the kernel's readers of it (QEQUAL, FILREF):
// the 255 characters of CMASYM, the command tokenizer's token text.
#pragma once

#include <cstddef>
#include <string_view>

namespace zevo::kernel::seam {

inline constexpr std::size_t kTokenTextLength = 255;

// The 255 characters of the current token's text.
std::string_view current_token_text();

}  // namespace zevo::kernel::seam
