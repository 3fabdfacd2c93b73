// SEAM of the case-selection commands; see case_selection_seams.h.
#include "engine/transform/case_selection_seams.h"

#include "engine/blocks/timeseries_blocks.h"

namespace zevo::transform::seam {

void turn_use_period_off() { CMNTIM.USESET = CMNTIM.USEONE = 0; }

}  // namespace zevo::transform::seam
