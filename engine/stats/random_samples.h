// Random integers, samples and permutations for procedure libraries
// (exported in statistics_exports.cc), all drawn from the engine's one
// uniform generator (URAND, kernel/random_numbers.h), one draw per value in
// a fixed order, so that the same seed gives the same samples.
#pragma once

#include <cstdint>

namespace zevo::stats {

// IRAND: a uniform integer in LO..HI; 0 for HI < LO and LO for HI = LO,
// neither drawing. The range is formed in 64 bits.
std::int64_t random_integer(std::int64_t lo, std::int64_t hi);
// RANPER: permutes IV(1..N) by the forward Fisher-Yates shuffle, after
// IV(i) := i when INIT.
void random_permutation(std::int32_t n, std::int32_t* iv, bool init);
// IVRAND: K integers from LO..HI into IV, with or without replacement,
// sorted or in random order.
void random_sample(std::int32_t lo, std::int32_t hi, std::int32_t k, std::int32_t* iv,
                   bool replace, bool sorted);
// IDRAND: IVRAND without replacement in random order into K cells taken
// from the workspace W; INDEX and GOT of the area, status 1 without room.
struct WorkspaceSample {
  std::int32_t index, got, status;
};
WorkspaceSample random_sample_in_workspace(std::int32_t lo, std::int32_t hi, std::int32_t k,
                                           std::int32_t* w);

}  // namespace zevo::stats
