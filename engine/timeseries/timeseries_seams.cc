// SEAMS of the time-series services; see timeseries_seams.h.
#include "engine/timeseries/timeseries_seams.h"


namespace zevo::ts::seam {

void find_model(std::int32_t, std::int32_t& pos, std::int32_t& found, char (&)[8], bool, std::int32_t& ierr) {
  constexpr std::int32_t kNoModelOfSpecification = 15004;
  pos = 0;
  found = -1;
  ierr = kNoModelOfSpecification;
}

}  // namespace zevo::ts::seam
