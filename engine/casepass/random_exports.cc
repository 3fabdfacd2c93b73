// Exported entry points of the random number generators
// (zevo/distributions.h): URAND, NRAND and RSELCT over random_numbers.h.
#include "engine/kernel/random_numbers.h"
#include "zevo/distributions.h"

extern "C" {

ZEVO_API double URAND(const int32_t*) { return zevo::kernel::uniform_deviate(); }

ZEVO_API double NRAND(const double* s) { return zevo::kernel::normal_deviate(*s); }

ZEVO_API void RSELCT(int32_t* k, const int32_t* n, int32_t* slot, const uint8_t* replace,
                     uint8_t* full) {
  const zevo::kernel::ReservoirStep step =
      zevo::kernel::reservoir_step(*k, *n, *replace != 0);
  *slot = step.slot;
  *full = step.full ? 1 : 0;
}

}  // extern "C"
