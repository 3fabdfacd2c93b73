// Exported entry points of the case pass's distribution routines
// (zevo/distributions.h): thin wrappers over the internal implementations.
#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/inverse_normal.h"
#include "zevo/distributions.h"

extern "C" {

ZEVO_API double PROBIT(const double* p) {
  return zevo::casepass::inverse_normal(*p, CMNGLB.SYSMIS);
}

}  // extern "C"
