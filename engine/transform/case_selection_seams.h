// SEAM of the case-selection commands: the time-series facility's switch of
// the USE period. It does the least these commands need; it is not the
// feature.
#pragma once

namespace zevo::transform::seam {

// SEAM (TGUOFF, the time-series facility): turns the USE period off. The
// notice of the new USE settings comes with the facility.
void turn_use_period_off();

}  // namespace zevo::transform::seam
