// Fisher's exact test of a 2 x 2 table of counts under fixed margins.
#pragma once

#include <cstdint>

namespace zevo::casepass {

struct FisherProbabilities {
  double one_tailed;
  double two_tailed;
};

// SIGFSH: the cells by rows. An empty table, and any table with a negative
// count, gives 1 and 1.
FisherProbabilities fisher_exact(std::int32_t n11, std::int32_t n12, std::int32_t n21,
                                 std::int32_t n22);

}  // namespace zevo::casepass
