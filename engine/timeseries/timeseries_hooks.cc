// Fills the kernel's table of time-series services (kernel/time_series_hooks.h)
// when the engine is loaded: the dictionary, the command facility, the
// compiler and the case pass sit below this folder and reach it only
// through the table.
#include "engine/kernel/time_series_hooks.h"

#include "engine/timeseries/time_series.h"

namespace zevo::ts {
namespace {

const bool kTableFilled = [] {
  kernel::time_series_hooks() = {
      .check_date_definition = check_definition,
      .use_period_off = [] { use_off(); },
      .all_off = all_off,
      .restore_date_record = restore_date_record,
      .date_record_words = date_record_words,
      .reset_pass = zero_pass,
      .case_date_step = case_date_step,
  };
  return true;
}();

}  // namespace
}  // namespace zevo::ts
