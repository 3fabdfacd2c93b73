// SEAM: the stand-ins declared in function_seams.h. Each is replaced by the
// real routine when the step that builds it is merged.
#include "engine/casepass/function_seams.h"

#include "engine/blocks/kernel_blocks.h"

namespace zevo::casepass::seam {

std::int32_t distribution_function(memory::Cells values, std::int32_t first, std::int32_t) {
  values.set_real(first, CMNGLB.SYSMIS);
  return 0;
}

}  // namespace zevo::casepass::seam
