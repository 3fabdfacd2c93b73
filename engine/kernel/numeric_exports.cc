// Exported entry points of the numeric helpers (zevo/numeric.h) for the
// procedure libraries; the routines themselves are in numeric_helpers.cc.
#include "engine/kernel/numeric_helpers.h"
#include "zevo/numeric.h"

namespace kernel = zevo::kernel;

extern "C" {

// Gives the numeric helpers C entry points that take their arguments by address. Each reads the
// values, calls the kernel routine and returns its result, with truth values as 1 or 0; no state
// is kept here.
ZEVO_API double LPWR10(const int32_t* n) { return kernel::power_of_ten(*n); }

ZEVO_API double LSCL10(const double* x, const int32_t* n) {
  return kernel::scale_by_power_of_ten(*x, *n);
}

ZEVO_API int32_t ILOG10(const double* x) { return kernel::decimal_exponent(*x); }

ZEVO_API double YRMODA(const double* year, const double* month, const double* day,
                       int32_t* status) {
  // An invalid date gives the system-missing value with status 608; a missing argument gives the
  // same value with status 0.
  kernel::DayNumber result = kernel::day_number(*year, *month, *day);
  *status = result.status;
  return result.value;
}

ZEVO_API uint8_t QZRDIF(const double* a, const double* b, const double* f) {
  return kernel::equal_within(*a, *b, *f) ? 1 : 0;
}

ZEVO_API uint8_t QLRINT(const double* x, const double* f) {
  return kernel::whole_within(*x, *f) ? 1 : 0;
}

ZEVO_API int32_t FSTDGT(const double* x) { return kernel::first_digit(*x); }

ZEVO_API double GAMAF(const double* x, const int32_t* mode) {
  return kernel::gamma_function(*x, *mode != 0);
}

}  // extern "C"
