// SEAM: stand-in for the function evaluator until it is built: every
// function gives the system-missing value and its arguments are popped as
// the evaluator pops them (the result takes the first argument's cell).
#include <cstring>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/function_evaluator.h"

namespace zevo::casepass {

void OBFUNC(void* values, void*, void*, std::int32_t*) {
  // SEAM: no function is evaluated yet.
  const std::int32_t result = CMNOLC.ISP - CMNOLC.FNCARG;
  std::memcpy(static_cast<char*>(values) + static_cast<std::ptrdiff_t>(result - 1) * 8,
              &CMNGLB.SYSMIS, sizeof(double));
  CMNOLC.ISP = result + 1;
}

}  // namespace zevo::casepass
