// The pass of a stand-in procedure that rewrites or copies the whole file
// (SORT CASES, SAVE OUTFILE): neither the filter nor a USE period leaves a
// case out of it, since the file written would lose the cases they select
// out; both stay in force for the procedures after it.
#pragma once

#include <stdint.h>

#include <exception>

#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"

namespace zevo::proclibs {

// Lifts the pass filter from its making to its end; after OBINIT,
// lift_use_period lifts the date filter too (the end of the pass sets it
// again from the period).
struct EveryCase {
  int32_t filter = CMNOBV.PASFLT;
  EveryCase() { CMNOBV.PASFLT = 0; }
  ~EveryCase() {
    if (std::uncaught_exceptions() == 0) CMNOBV.PASFLT = filter;
  }
  EveryCase(const EveryCase&) = delete;
  EveryCase& operator=(const EveryCase&) = delete;
  static void lift_use_period() {
    CMNOBV.DATFLT.set(false);
    CMNGLB.FLTDAT.set(CMNOBV.PASFLT != 0);
  }
};

}  // namespace zevo::proclibs
