// SEAM: the time-series model names; see chart_text_seams.h.
#include "engine/output/chart_text_seams.h"

namespace zevo::output::seam {

ModelNames model_names() { return {}; }

}  // namespace zevo::output::seam
