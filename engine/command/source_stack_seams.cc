// SEAMS of the source stack; see source_stack_seams.h.
#include "engine/command/source_stack_seams.h"

#include "engine/blocks/command_blocks.h"

namespace zevo::command::seam {

void close_expansion_frame() { CMNMCS.FRAME = 0; }

}  // namespace zevo::command::seam
