// The chart settings of CMNHIR at session start: high resolution wanted and
// possible, low-resolution charts when a high-resolution one cannot be
// made, and the chart file's header words. SET HIGHRES and LOWRES change
// them; the chart writer reads them.
#pragma once

namespace zevo::output {

// XYINIT's part for CMNHIR (the writer's own block CMNXY comes with it).
void start_chart_settings();

}  // namespace zevo::output
