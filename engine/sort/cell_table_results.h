// Results of keyed cell tables: after the data pass and TMSRT2, the totals
// array that running and grand totals live in, the result values of each
// statistic of each cell (quantiles and the mode from the auxiliary
// entry's counts per distinct value), the result areas of a run's entries
// and the release of the work areas.
#pragma once

#include <cstdint>

#include "engine/sort/cell_table_store.h"

namespace zevo::sort {

struct WorkAreas {
  std::int32_t offsets;       // W index of COUNT offsets, 0 when none
  std::int32_t totals;        // D index of the totals
  std::int32_t totals_count;  // their number (at least 1)
  std::int32_t status;        // 0, or 1 short (nothing kept)
};

// TMGRWK.
WorkAreas make_work_areas(TableSpace& s, std::int32_t run, const std::int32_t* codes,
                          const std::int32_t* variables, std::int32_t count);

// TMCALC: the results of one specification of the cell whose first key
// word is D(CELL), from RESULTS(OUT + 1) on; SLOT and OUT advance; STATUS
// becomes 0 or 1 for the statistics of the auxiliary entry (1 when it is
// missing) and is left alone by the others.
void calculate(TableSpace& s, double* results, std::byte* totals, std::int32_t code, std::int32_t variable,
               double argument, std::int32_t run, std::int32_t& slot, std::int32_t& out, std::int32_t cell,
               std::int32_t& status);

// TMGRES: status 1 when the workspace is short, else left as it was.
void make_result_areas(TableSpace& s, std::int32_t run, std::int32_t count, const std::int32_t* variables,
                       const std::int32_t* codes, std::int32_t ld, const double* arguments, std::int32_t& status);

// TMDRWK: the offsets and totals (indexes above 0; both become 0) and the
// sorted pointer array of every entry (entry cell 19 becomes 0).
void release_work_areas(TableSpace& s, std::int32_t run, std::int32_t offsets_count, std::int32_t& offsets,
                        std::int32_t& totals, std::int32_t totals_count);

}  // namespace zevo::sort
