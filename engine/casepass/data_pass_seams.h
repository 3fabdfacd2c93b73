// SEAMS: the routines of neighbouring steps that the data pass and the end
// of a procedure call before those steps exist: the time-series services.
// Each does the least its caller relies on and is replaced by the real
// routine when it lands; none is the feature.
#pragma once

#include <cstdint>

namespace zevo::casepass::seam {


// SEAMS of the time-series services (ts-use-and-predict): TGZERO resets
// the per-pass state, OBTSDV's test whether the case lies in the USE period
// (always, while no per-case date step exists).
void reset_time_series_pass();
bool case_in_use_period(std::int32_t* w);

}  // namespace zevo::casepass::seam
