// SEAMS of the data pass's neighbours; see data_pass_seams.h.
#include "engine/casepass/data_pass_seams.h"


namespace zevo::casepass::seam {

void reset_time_series_pass() {}
bool case_in_use_period(std::int32_t*) { return true; }

}  // namespace zevo::casepass::seam
