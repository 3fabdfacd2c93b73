// The exported entry points of the transformation run time (zevo/casepass.h):
// thin wrappers over the executor, the run-time messages, the string
// descriptors and the pass areas.
#include <cstddef>

#include "engine/casepass/executor.h"
#include "engine/casepass/pass_areas.h"
#include "engine/casepass/program_listing.h"
#include "engine/casepass/run_time_messages.h"
#include "engine/casepass/string_compare.h"
#include "engine/casepass/merge_executors.h"
#include "engine/casepass/merge_tables.h"
#include "engine/casepass/xsave_output.h"
#include "engine/blocks/transform_blocks.h"
#include "zevo/casepass.h"

using namespace zevo::casepass;

extern "C" {

ZEVO_API void OBREPL(int32_t* w, int32_t* rc) { *rc = lay_out_pass_areas(w); }

ZEVO_API void OBSVIN(int32_t* w) { set_system_variables(w); }

// Both flags arrive as bytes, and any nonzero value counts as set, so 2 works as 1 does.
ZEVO_API void OBPFRE(int32_t* w, uint8_t* keepprog, uint8_t* keepareas) {
  free_pass_areas(w, *keepprog != 0, *keepareas != 0);
}

ZEVO_API void OBMFRE(int32_t* w) { free_merge_areas(w); }

// The first and third arguments are unnamed and ignored; the run depends on the workspace cells,
// taken as raw bytes, and on the section number. The number goes through unchecked here: 0 or 13
// is reported as error 526 by the run itself.
ZEVO_API void OBEXEC(double*, int32_t* cells, void*, int32_t* section) {
  execute_section(reinterpret_cast<std::byte*>(cells), *section);
}

ZEVO_API void OBDMPP(int32_t* cells, int32_t* start, int32_t* length, int32_t* section) {
  list_program_section(cells, *start, *length, *section);
}

ZEVO_API void OBDMPC(int32_t* cells, double* values, int32_t* start, int32_t* length, int32_t* section) {
  list_constant_pool(cells, values, *start, *length, *section);
}

// Shares fill_keyed_tables with MFUOT2; the two zeros stand where that entry passes its position
// and length.
ZEVO_API void MFOUB2(int32_t* src, int32_t* size, int32_t* n, int32_t* head, int32_t* recs, int32_t* dst) {
  zevo::casepass::fill_keyed_tables(src, *size, *n, head, recs, dst, 0, 0);
}
ZEVO_API void MFUOT2(int32_t* src, int32_t* size, int32_t* n, int32_t* head, int32_t* recs, int32_t* dst,
                     int32_t* upos, int32_t* ulen) {
  zevo::casepass::fill_keyed_tables(src, *size, *n, head, recs, dst, *upos, *ulen);
}
// Here size follows recs, whereas the two keyed entries take it before n. Both are int32_t
// pointers, so a call in the wrong order would still compile.
ZEVO_API void MFOUM2(int32_t* src, int32_t* n, int32_t* head, int32_t* recs, int32_t* size, int32_t* dst,
                     int32_t* mode) {
  zevo::casepass::fill_unkeyed_tables(src, *n, head, recs, *size, dst, *mode);
}
// The matcher sets bool references while the caller's flags are single bytes, so two locals carry
// the result and are stored as 0 or 1 after the call.
ZEVO_API void OBMFBY(uint8_t* eod, int32_t* n, double* area, double* casev, int32_t* head, int32_t* recs,
                     int32_t* lists, uint8_t* stop) {
  bool end = false, halt = false;
  zevo::casepass::match_by_keys({*n, area, casev, head, recs, lists}, end, halt);
  *eod = end, *stop = halt;
}
ZEVO_API void OBAFBY(uint8_t* eod, int32_t* n, double* area, double* casev, int32_t* head, int32_t* recs,
                     int32_t* lists, uint8_t* stop) {
  bool end = false, halt = false;
  zevo::casepass::add_by_keys({*n, area, casev, head, recs, lists}, end, halt);
  *eod = end, *stop = halt;
}
// The case vector comes before the area here, the reverse of the two keyed entries. Both are
// double pointers, so the compiler cannot catch a swap; the braced list restores the common order.
ZEVO_API void OBMFAF(uint8_t* eod, int32_t* n, double* casev, double* area, int32_t* head, int32_t* recs,
                     int32_t* lists) {
  bool end = false;
  zevo::casepass::merge_without_keys({*n, area, casev, head, recs, lists}, end);
  *eod = end;
}
ZEVO_API void OBMPRJ(double* dense, double* scattered, int32_t* n, int32_t* map) {
  project_case(reinterpret_cast<const std::byte*>(dense), reinterpret_cast<std::byte*>(scattered), *n, map);
}

// The size of the case vector is no argument: it is read from CMNOBV.NVSLOT at the time of the
// call.
ZEVO_API void OBXSAV(int32_t* handle, int32_t* fileno, int32_t* wflag, int32_t* whole, int32_t* length,
                     int32_t* areapos, int32_t* n, int32_t* map, double* case_vector, double* values) {
  const XsaveOperands op{*handle, *fileno, *wflag, *whole, *length, *areapos, *n, map};
  write_xsave_record(op, reinterpret_cast<const std::byte*>(case_vector), CMNOBV.NVSLOT,
                     reinterpret_cast<int32_t*>(values));
}

// This is no mere query. In the interactive error mode each call counts against the limit: with a
// limit of 2, five calls give 1, 1, 0, 0, 0.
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
