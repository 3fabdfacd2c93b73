// The one uniform generator of the system and the two routines built on it:
// a normal deviate and one step of reservoir sampling. UNIFORM, NORMAL,
// SAMPLE, the random variates, the TEMPORARY seed and the procedure
// libraries (URAND, NRAND, RSELCT) all draw from the seed in CMNOBV.SEED.
#pragma once

#include <cstdint>

namespace zevo::kernel {

// URAND: one Lehmer step, seed := seed x 397204094 mod (2^31 - 1), computed
// exactly in 64 bits; returns the new seed / 2^31. A seed in
// 1 .. 2147483646 stays there and gives a result strictly inside (0, 1).
double uniform_deviate();

// NRAND(S): S times a standard normal deviate by the Kinderman-Ramage
// method, in single precision up to the final product with S.
double normal_deviate(double s);

// RSELCT: one step of reservoir sampling of N cases. SEEN (cases seen so
// far) is incremented; SLOT is where the current case goes (1 .. N) or 0
// when it is not kept; FULL is true exactly on the first call after the
// reservoir has filled. Cases beyond the first N replace kept ones only
// when REPLACE.
struct ReservoirStep {
  std::int32_t slot;
  bool full;
};
ReservoirStep reservoir_step(std::int32_t& seen, std::int32_t n, bool replace);

}  // namespace zevo::kernel
