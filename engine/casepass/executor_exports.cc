// The exported entry points of the transformation run time (zevo/casepass.h):
// thin wrappers over the executor, the run-time messages, the string
// descriptors and the pass areas.
#include <cstddef>

#include "engine/casepass/executor.h"
#include "engine/casepass/pass_areas.h"
#include "engine/casepass/program_listing.h"
#include "engine/casepass/run_time_messages.h"
#include "engine/casepass/string_compare.h"
#include "zevo/casepass.h"

using namespace zevo::casepass;

extern "C" {

ZEVO_API void OBREPL(int32_t* w, int32_t* rc) { *rc = lay_out_pass_areas(w); }

ZEVO_API void OBSVIN(int32_t* w) { set_system_variables(w); }

ZEVO_API void OBPFRE(int32_t* w, uint8_t* keepprog, uint8_t* keepareas) {
  free_pass_areas(w, *keepprog != 0, *keepareas != 0);
}

ZEVO_API void OBMFRE(int32_t*) {}

ZEVO_API void OBEXEC(double*, int32_t* cells, void*, int32_t* section) {
  execute_section(reinterpret_cast<std::byte*>(cells), *section);
}

ZEVO_API void OBDMPP(int32_t* cells, int32_t* start, int32_t* length, int32_t* section) {
  list_program_section(cells, *start, *length, *section);
}

ZEVO_API void OBDMPC(int32_t* cells, double* values, int32_t* start, int32_t* length, int32_t* section) {
  list_constant_pool(cells, values, *start, *length, *section);
}

ZEVO_API uint8_t QOBWRN(void) { return warning_allowed() ? 1 : 0; }

ZEVO_API void OBCTXC(int32_t* n) { write_case_context(*n); }

ZEVO_API void OBCTXR(int32_t* column, int32_t* length, int32_t* n) {
  write_record_context(*column, *length, *n);
}

ZEVO_API void OBSDSC(double* x, int32_t* pos, int32_t* len) {
  const TextRef t = split_descriptor(*x);
  *pos = t.position;
  *len = t.length;
}

ZEVO_API int32_t OBSCMP(void* cw, int32_t* pos1, int32_t* len1, int32_t* pos2, int32_t* len2) {
  return compare_texts(static_cast<const std::byte*>(cw), {*pos1, *len1}, {*pos2, *len2});
}

}  // extern "C"
