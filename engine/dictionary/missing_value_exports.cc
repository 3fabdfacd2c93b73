// Exported entry points of the missing-value tests (declared and documented
// in zevo/dictionary.h); the work is in missing_values.cc.
#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/missing_values.h"
#include "zevo/dictionary.h"

using zevo::dict::Workspace;

extern "C" {

// Arguments come in by address. Any nonzero SYSONLY counts as true, and the answer is narrowed to
// exactly 0 or 1.
ZEVO_API uint8_t QAMISS(double* value, int32_t* n, uint8_t* sysonly, int32_t* w) {
  return zevo::dict::value_missing(Workspace(w), *value, *n, *sysonly != 0) ? 1 : 0;
}

ZEVO_API uint8_t QLMISS(double* cases, int32_t* n, int32_t* list, uint8_t* sysonly, int32_t* w) {
  return zevo::dict::any_missing(Workspace(w), cases, *n, list, *sysonly != 0) ? 1 : 0;
}

// Takes the same arguments as QLMISS but hands back the count itself, not a 0 or 1 flag.
ZEVO_API int32_t INMISS(double* cases, int32_t* n, int32_t* list, uint8_t* sysonly, int32_t* w) {
  return zevo::dict::count_missing(Workspace(w), cases, *n, list, *sysonly != 0);
}

// The count goes out through NMISS, which is overwritten on each call, not added to.
ZEVO_API void MSCOPY(double* cases, double* out, int32_t* n, int32_t* list, uint8_t* sysonly, int32_t* nmiss,
                     int32_t* w) {
  *nmiss = zevo::dict::copy_missing(Workspace(w), cases, out, *n, list, *sysonly != 0);
}

ZEVO_API void MSINIT(int32_t* w) { zevo::dict::begin_pass(Workspace(w)); }

ZEVO_API void MSTERM(void) { zevo::dict::end_pass(); }

// ERR is set on every call, so an earlier value in it is lost.
ZEVO_API void MSSETP(int32_t* w, int32_t* err) { *err = zevo::dict::take_copy(Workspace(w)); }

// Reads the common block at each call, so a changed SYSMIS shows at once.
ZEVO_API double PCINMS(void) { return CMNGLB.SYSMIS; }
}
