// Exported entry points of the transformation compiler (zevo/transform.h):
// each turns its pointers into the internal API.
#include "zevo/transform.h"

#include "engine/transform/program_sections.h"

extern "C" {

ZEVO_API void TRGENO(int32_t* w) { zevo::transform::emit(zevo::kernel::Workspace(w)); }

ZEVO_API int32_t TRGLAB(void) { return zevo::transform::next_label(); }

}  // extern "C"
