// The current token's text: CMASYM's 255 characters; see token_seam.h.
#include "engine/kernel/token_seam.h"

#include "engine/blocks/command_blocks.h"

namespace zevo::kernel::seam {

std::string_view current_token_text() { return {CMASYM.TEXT, kTokenTextLength}; }

}  // namespace zevo::kernel::seam
