// Two-way table interpolation for procedure libraries (INTTAB, exported in
// statistics_exports.cc): a table of doubles over ascending row and column
// abscissas, read forwards by linear interpolation along the rows and then
// the columns, or backwards along one row or column to the abscissa at which
// it reaches a target value.
#pragma once

#include <cstdint>

namespace zevo::stats {

struct TableLookup {
  std::int32_t flag;    // modes 2 and 3: 2 below the first value, 1 otherwise
  std::int32_t status;  // 0 done, 1 bad mode, 2 a coordinate out of range
};
// INTTAB: the table T (NR x NC, leading dimension NR) at (U, V) in mode 1,
// or the column (mode 2) or row (mode 3) abscissa at which row or column U
// reaches V. RESULT and the work vectors WCOL (NC) and WROW (NR) are
// written only for status 0.
TableLookup interpolate_table(std::int32_t nr, std::int32_t nc, const double* xr, const double* xc,
                              const double* t, std::int32_t mode, double u, double v,
                              double& result, double* wcol, double* wrow);

}  // namespace zevo::stats
