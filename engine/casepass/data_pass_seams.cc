// SEAMS of the data pass's neighbours; see data_pass_seams.h.
#include "engine/casepass/data_pass_seams.h"

#include "engine/blocks/timeseries_blocks.h"
#include "engine/blocks/transform_blocks.h"

namespace zevo::casepass::seam {

void reset_time_series_pass() {}
bool case_in_use_period(std::int32_t*) { return true; }
void use_period_off() { CMNTIM.USEONE = 0; }
void check_date_definition(std::int32_t*) {}

}  // namespace zevo::casepass::seam
