// The exported entry points of the split-file heading and the DUMP
// procedure (zevo/casepass.h): pointers in, the internal routines called.
#include "engine/casepass/dump_procedure.h"
#include "engine/casepass/split_file_heading.h"
#include "zevo/casepass.h"

namespace cp = zevo::casepass;

ZEVO_API void OBSPHD(int32_t* w, int32_t* width, int32_t* group) { cp::compose_split_heading(w, *width, *group); }

ZEVO_API void DUMP(int32_t* w) { cp::dump_active_file(w); }
