// SEAM: stand-ins for the loader's neighbours (see pass_area_seams.h).
#include "engine/casepass/pass_area_seams.h"

namespace zevo::casepass::seam {

std::int32_t dictionary_index() { return 0; }  // SEAM

}  // namespace zevo::casepass::seam
