// SEAM: the operations whose executors later steps build (the record
// readers and writers, COUNT, RECODE, REFORMAT, the merges and XSAVE). The
// executor dispatches each of them here; the stand-in says so on the
// listing and ends the run of the section, so that no list item behind the
// operation is taken for an operation.
#pragma once

#include <array>
#include <cstdint>

#include "engine/casepass/operation_codes.h"

namespace zevo::casepass::seam {

inline constexpr std::array<std::int32_t, 33> kOperationsElsewhere = {
    op::READ, op::CONV, op::RERD, op::SETC, op::COUN, op::FREE, op::LIST, op::GETF, op::RDNE,
    op::SIER, op::CLOS, op::MFAF, op::MFBY, op::INVC, op::CNEQ, op::CLCN, op::CLCL, op::DUPE,
    op::MISE, op::SQER, op::REFM, op::PBGN, op::LITO, op::OUTP, op::CNVO, op::GLRL, op::PSPC,
    op::RECD, op::AFBY, op::RDEN, op::RDRR, op::XSAV, op::CBCV};

// SEAM: reports that operation CODE cannot be run yet.
void operation_unavailable(std::int32_t code);

}  // namespace zevo::casepass::seam
