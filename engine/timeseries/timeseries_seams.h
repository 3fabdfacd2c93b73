// SEAMS: routines of later time-series steps that the parsers and the
// checking read call before those steps exist. Each does the least its
// caller relies on and is replaced by the real routine when it lands; none
// is the feature.
#pragma once

#include <cstdint>

namespace zevo::ts::seam {

// SEAM of the time-series case pass (ts-series-pass-and-forecasts): TGOBSV
// reads the next case of the pass the caller started. Until that pass
// exists it reads the next case of the plain data pass.
void read_series_case(std::int32_t* w);

}  // namespace zevo::ts::seam
