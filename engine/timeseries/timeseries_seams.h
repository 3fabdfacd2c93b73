// SEAMS: routines of later time-series steps that the parsers and the
// checking read call before those steps exist. Each does the least its
// caller relies on and is replaced by the real routine when it lands; none
// is the feature.
#pragma once

#include <cstdint>

namespace zevo::ts::seam {

// SEAM of the model file (ts-procedure-helpers-and-fourier): TGFMOD finds
// the model of specification SPEC, named NAME unless NEWEST. Until the
// model file exists no model is found: FOUND -1, IERR 15004.
void find_model(std::int32_t spec, std::int32_t& pos, std::int32_t& found, char (&name)[8], bool newest,
                std::int32_t& ierr);

}  // namespace zevo::ts::seam
