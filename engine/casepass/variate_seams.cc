// SEAM: the stand-in declared in variate_seams.h.
#include "engine/casepass/variate_seams.h"

#include "engine/blocks/kernel_blocks.h"

namespace zevo::casepass::seam {

double inverse_beta(double, double, double, std::int32_t& status) {
  status = 2;
  return CMNGLB.SYSMIS;
}

}  // namespace zevo::casepass::seam
