// Exported entry points of the transformation compiler (zevo/transform.h):
// each turns its pointers into the internal API.
#include "zevo/transform.h"

#include "engine/transform/command_entry.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/program_sections.h"

extern "C" {

ZEVO_API void TRNSFM(int32_t* w) {
  zevo::transform::compile_transformation(zevo::kernel::Workspace(w));
}

ZEVO_API void TRCHKE(int32_t* /*w*/, int32_t* rc) { *rc = zevo::transform::check_open_structures(); }

ZEVO_API void TREROR(int32_t* number, int32_t* kind, int32_t* level) {
  zevo::transform::report_compile_error(*number, *kind, *level);
}

ZEVO_API void TRGENO(int32_t* w) { zevo::transform::emit(zevo::kernel::Workspace(w)); }

ZEVO_API int32_t TRGLAB(void) { return zevo::transform::next_label(); }

}  // extern "C"
