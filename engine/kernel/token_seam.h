// SEAM for the current token's text. The tokenizer and its block CMASYM
// (255 characters, blank-padded) belong to the command subsystem; until they
// land, the text that QEQUAL reads is held here, and tests set it. When
// CMASYM exists, current_token_text returns its 255 characters and the
// setter goes.
#pragma once

#include <cstddef>
#include <string_view>

namespace zevo::kernel::seam {

inline constexpr std::size_t kTokenTextLength = 255;

// The 255 characters of the current token's text.
std::string_view current_token_text();
// Sets the text (cut to 255 characters, blank-padded).
void set_current_token_text(std::string_view text);

}  // namespace zevo::kernel::seam
