// SEAMS of the time-series services; see timeseries_seams.h.
#include "engine/timeseries/timeseries_seams.h"

#include "zevo/casepass.h"

namespace zevo::ts::seam {

void read_series_case(std::int32_t* w) { OBSERV(w); }

}  // namespace zevo::ts::seam
