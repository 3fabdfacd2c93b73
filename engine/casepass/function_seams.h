// SEAM: stand-ins for the services the expression function evaluator calls
// in routines that other steps build: the executor's blocks and its string
// and warning helpers, the date and distribution functions, the random
// generators, the normal distribution and the output conversion. Each keeps
// the contract the evaluator relies on and nothing more.
#pragma once

#include <cstdint>

#include "engine/kernel/workspace.h"

namespace zevo::casepass::seam {

// SEAM: the field of CMNOBV that holds the text position of the pass's
// string work area, until the pass areas that lay it out are merged.
struct EvaluatorBlocks {
  std::int32_t obswrk;  // text position of the string work area (slot 1)
};
extern EvaluatorBlocks evaluator_blocks;

// SEAM: QOBWRN: whether a run-time warning may be reported (always, as
// outside the editor mode).
bool may_report_warning();
// SEAM: OBCTXC(N): the command and case context line, then an empty line
// advanced by N when N is not 0. Writes nothing here.
void write_case_context(std::int32_t n);

// SEAM: OBSDSC: a string descriptor split into text position and length.
struct Descriptor {
  std::int32_t position;
  std::int32_t length;
};
Descriptor split_descriptor(double x);

// SEAM: OBSCMP: blank-padded comparison of two texts by the system
// collation: negative, 0 or positive.
std::int32_t compare_padded(const char* a, std::int32_t alen, const char* b, std::int32_t blen);

// SEAM: OBDATF: the date and time functions (DATE., TIME., XDATE., CTIME.).
// Stores the system-missing value in the result cell.
void date_function(kernel::Cells values, std::int32_t top, std::int32_t result);

// SEAM: OBCDFN: CDF., IDF., RV. and NCDF. over the COUNT value cells from
// FIRST (the first argument's cell, also the result cell). Stores the
// system-missing value there and returns status 0.
std::int32_t distribution_function(kernel::Cells values, std::int32_t first, std::int32_t count);

// SEAM: URAND: a uniform deviate in (0, 1) from the URAND seed CMNOBV.SEED
// (a Lehmer step, multiplier 16807, modulus 2^31 - 1).
double uniform_deviate();
// SEAM: NRAND(S): S times a standard normal deviate (Box-Muller over two
// uniform deviates).
double normal_deviate(double s);

// SEAM: PRBNRM(Z): the standard normal distribution function.
double normal_cdf(double z);

// SEAM: OBOCV: writes VALUE by TYPE, WIDTH and DECIMALS into FIELD (WIDTH
// bytes, 1..255); every type is written as F here. Returns 0 or a status.
std::int32_t write_value(double value, std::int32_t type, std::int32_t width,
                         std::int32_t decimals, char* field);

}  // namespace zevo::casepass::seam
