// The exported routines of the model file (zevo/timeseries.h): each turns
// its pointer arguments into values and calls model_file.cc.
#include <cstring>
#include <span>

#include "engine/timeseries/model_file.h"
#include "zevo/timeseries.h"

using namespace zevo;

namespace {

// Adapts the by-pointer calling convention of the exported routines to the value arguments of
// model_file.cc. Each wrapper dereferences its inputs, makes one call and stores the outcome
// through the output pointers. The three list readers share the helper below and differ just in
// the ListKind they pass. It hands n, index and got on as references, so a list that is read past
// leaves the caller's values as they were.
void read_list(int32_t* handle, uint8_t* keep, int32_t* n, int32_t* index, int32_t* got, int32_t* w,
               int32_t* ierr, ts::ListKind kind) {
  *ierr = 0;
  *ierr = ts::read_list(*handle, kind, *keep != 0, {*n, *index, *got}, w);
}

}  // namespace

extern "C" {

ZEVO_API void TGWBEG(int32_t* part, int32_t* len, int32_t* pos) { *pos = ts::write_begin_record(*part, *len); }

ZEVO_API int32_t TGLBEG(int32_t* part) { return ts::begin_words_after_length(*part); }

ZEVO_API int32_t TGSPUN(int32_t* count, int32_t* unit) { return ts::words_of(*count, *unit); }

ZEVO_API int32_t TGSPRT(int32_t* spec, int32_t* part) { return ts::check_part(*spec, *part); }

ZEVO_API void TGRBEG(int32_t* prev, int32_t* link, int32_t* part, int32_t* spec, int32_t* len, char* name,
                     char* proc) {
  ts::BeginRecord r;
  // Reads at the file's current position, so the caller positions the file first. ROOM stays at
  // its default of INT64_MAX, which puts no limit on a part-1 record here.
  ts::read_begin_record(r);
  *prev = r.prev;
  *link = r.link;
  *part = r.part;
  *spec = r.spec;
  *len = r.len;
  // Copies 8 and 12 bytes with no terminating zero; the caller's fields must be that long.
  std::memcpy(name, r.name, sizeof r.name);
  std::memcpy(proc, r.proc, sizeof r.proc);
}

ZEVO_API void TGFMOD(int32_t* spec, int32_t* pos, int32_t* found, char* name, uint8_t* newest, int32_t* ierr) {
  const ts::ModelSearch s = ts::find_model(*spec, std::span<char, 8>(name, 8), *newest != 0);
  *found = s.found;
  *ierr = s.error;
  // These two errors refuse the specification before any search, so the caller's pos stays as it
  // was; 15003 and 15004 do overwrite it.
  if (s.error != ts::kSpecificationHasNoModels && s.error != ts::kSpecificationOrPartOutOfRange) *pos = s.pos;
}

// COUNT and REMAIN are updated in place: starting from 5 and 3, a match in the first pair leaves 6
// and 2.
ZEVO_API void TGFPTR(int32_t* pos, int32_t* key, int32_t* count, int32_t* remain) {
  *pos = 0;
  *pos = ts::find_pointer(*key, *count, *remain);
}

ZEVO_API void TGRDLI(int32_t* handle, uint8_t* keep, int32_t* n, int32_t* index, int32_t* got, int32_t* w,
                     int32_t* ierr) {
  read_list(handle, keep, n, index, got, w, ierr, ts::ListKind::kIntegers);
}

ZEVO_API void TGRDLR(int32_t* handle, uint8_t* keep, int32_t* n, int32_t* index, int32_t* got, int32_t* w,
                     int32_t* ierr) {
  read_list(handle, keep, n, index, got, w, ierr, ts::ListKind::kReals);
}

ZEVO_API void TGRDVN(int32_t* handle, uint8_t* keep, int32_t* n, int32_t* index, int32_t* got, int32_t* w,
                     int32_t* ierr) {
  read_list(handle, keep, n, index, got, w, ierr, ts::ListKind::kNames);
}

ZEVO_API void TGRPTS(int32_t* n, int32_t* index1, int32_t* got1, int32_t* index2, int32_t* got2, int32_t* w1,
                     int32_t* w2, int32_t* ierr) {
  *ierr = 0;
  *ierr = ts::read_pair_table(*n, *index1, *got1, *index2, *got2, w1, w2);
}

}  // extern "C"
