// Start values of the chart settings; see chart_settings.h.
#include "engine/output/chart_settings.h"

#include "engine/blocks/chart_blocks.h"

namespace zevo::output {

void start_chart_settings() {
  CMNHIR.HDRW3 = 2;
  CMNHIR.AVAIL.set(true);
  CMNHIR.HIGHRS.set(true);
  CMNHIR.NOTICE.set(false);
  CMNHIR.OPEN.set(false);
  CMNHIR.HDRW4 = 0;
  CMNHIR.COUNT = 0;
  CMNHIR.LOWRES = 1;  // AUTO
}

}  // namespace zevo::output
