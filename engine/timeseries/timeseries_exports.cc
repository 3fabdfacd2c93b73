// The exported entry points of the time-series services (zevo/timeseries.h):
// each turns its pointer arguments into values and calls the facility's
// own routines.
#include <algorithm>
#include <span>

#include "engine/timeseries/time_series.h"
#include "zevo/timeseries.h"

using namespace zevo;

namespace {

// Limits an entry count to 0 to 255. The senders below use the result both for the count field and
// for the number of entry bytes copied, so the two agree in the record: 300 gives 255, and -1
// gives 0 with no entries copied.
std::int32_t entries_of(const std::int32_t* count) { return std::clamp(*count, 0, 255); }

}  // namespace

extern "C" {

ZEVO_API void TGINIT(int32_t* w) { ts::start(w); }
ZEVO_API void TGINI1(void) { ts::apply_defaults(); }
ZEVO_API void TGRFSH(void) { ts::copy_tables(); }
ZEVO_API void TGDFLT(void) { ts::restore_defaults(); }

ZEVO_API int32_t TGSUFX(int32_t* maxsuf, int32_t* w) {
  *maxsuf = ts::largest_suffix(w);
  // The result goes back both ways, through maxsuf and as the return value, so a caller may use
  // either.
  return *maxsuf;
}

// Each argument is read through its pointer without a test, so a caller must pass the address of a
// variable even for a constant.
ZEVO_API void TERROR(int32_t* number, int32_t* kind, int32_t* level) {
  ts::report(*number, *kind, *level);
}

ZEVO_API uint8_t QTGMEM(int32_t* index, int32_t* unit, int32_t* count, int32_t* elsize,
                        int32_t* got, int32_t* w, int32_t* required) {
  // index and got are bound by reference, so get_workspace writes straight into the caller's
  // variables; the other numbers go in as copies.
  return ts::get_workspace(*index, *unit, *count, *elsize, *got, w, *required) ? 1 : 0;
}

ZEVO_API void TGGDVR(uint8_t* first, int32_t* w) { ts::read_definition(*first != 0, w); }
// The kernel's hook table holds this same routine, so a change to check_definition also reaches
// the callers below this folder.
ZEVO_API void CHKDDT(int32_t* w) { ts::check_definition(w); }
ZEVO_API void TGMQTR(void) { ts::relate_quarters_and_months(); }
ZEVO_API void TGSLAB(void) { ts::lay_out_label(); }
ZEVO_API int32_t TGDVIX(int32_t* comp) { return ts::position_of(*comp); }

ZEVO_API void TGDVAL(int32_t* comp, int32_t* value, int32_t* err) {
  // The ambig field of the result is dropped here, as this entry point has no argument for it;
  // QTGSVL hands it on.
  const ts::TokenValue r = ts::component_value(*comp);
  *value = r.value;
  *err = r.err;
}

ZEVO_API uint8_t QTGSVL(int32_t* comp, int32_t* value, int32_t* ambig, int32_t* err) {
  const ts::TokenValue r = ts::name_value(*comp);
  *value = r.value;
  *ambig = r.ambig;
  *err = r.err;
  // Success is told twice, by a return of 1 and by err being 0. The three outputs are written on
  // failure too.
  return r.err == 0 ? 1 : 0;
}

// index is written in either case: 0 when no component was named, which is also when the return is
// 0.
ZEVO_API uint8_t QTGMCH(int32_t* index) {
  *index = ts::component_named();
  return *index != 0 ? 1 : 0;
}

// The caller's variable is passed by reference, so after a return of 0 it holds whatever
// whole_number left in it.
ZEVO_API uint8_t QTGPI2(int32_t* value) { return ts::whole_number(0, *value) ? 1 : 0; }
ZEVO_API uint8_t QTGPIN(int32_t* value) { return ts::whole_number(1, *value) ? 1 : 0; }

ZEVO_API void TGOBDV(uint8_t* seriesnames, uint8_t* datevars, int32_t* w) {
  ts::take_out_variables(*seriesnames != 0, *datevars != 0, w);
}
ZEVO_API void TGOBD1(int32_t* varno, int32_t* w) { ts::take_out_variable(*varno, w); }

ZEVO_API int32_t DATCHG(int32_t* type, int32_t* count, int32_t* step0, int32_t* start,
                        uint8_t* ineffect, const void* entries) {
  // The clamped count, not the caller's, is used from here on.
  const std::int32_t n = entries_of(count);
  ts::NoticeRecord r;
  r.i32(n);
  r.i32(*step0);
  r.i32(*start);
  r.byte(*ineffect);
  // An entry takes 12 bytes after a 13-byte head (three integers and a flag), so two entries make
  // a record of 37 bytes. With n at 0 nothing is read, and entries may be null.
  r.raw(entries, 12 * static_cast<std::size_t>(n));
  return ts::send_notice(*type, r.bytes());
}

ZEVO_API int32_t PERCHG(int32_t* type, uint8_t* explicit_flag, int32_t* periodicity) {
  ts::NoticeRecord r;
  // Any nonzero flag is stored as 1, so the record is five bytes: the flag, then the periodicity,
  // low byte first.
  r.byte(*explicit_flag);
  r.i32(*periodicity);
  return ts::send_notice(*type, r.bytes());
}

ZEVO_API int32_t PRDCHG(int32_t* type, int32_t* count, uint8_t* startset, uint8_t* endset,
                        int32_t* startcase, int32_t* endcase, uint8_t* startisdate,
                        uint8_t* endisdate, const void* entries) {
  const std::int32_t n = entries_of(count);
  ts::NoticeRecord r;
  r.limits(n, *startset, *endset, *startcase, *endcase, *startisdate, *endisdate);
  // The shared head is 16 bytes and an entry is 16 more, so two entries make 48 bytes.
  r.raw(entries, 16 * static_cast<std::size_t>(n));
  return ts::send_notice(*type, r.bytes());
}

ZEVO_API int32_t TSECHG(int32_t* type, int32_t* value) {
  ts::NoticeRecord r;
  r.i32(*value);
  return ts::send_notice(*type, r.bytes());
}

ZEVO_API int32_t USECHG(int32_t* type, int32_t* count, uint8_t* startset, uint8_t* endset,
                        int32_t* startcase, int32_t* endcase, uint8_t* startisdate,
                        uint8_t* endisdate, uint8_t* onepass, const void* entries) {
  const std::int32_t n = entries_of(count);
  ts::NoticeRecord r;
  r.limits(n, *startset, *endset, *startcase, *endcase, *startisdate, *endisdate);
  // This flag must stay between the shared head and the entries. It makes the head 17 bytes, so
  // the entries start at an odd offset and the record cannot be overlaid with an aligned
  // structure.
  r.byte(*onepass);
  // Entries are 24 bytes here against 16 in PRDCHG; two of them make a record of 65 bytes.
  r.raw(entries, 24 * static_cast<std::size_t>(n));
  return ts::send_notice(*type, r.bytes());
}

ZEVO_API void TGDOFF(uint8_t* wasset) { *wasset = ts::dates_off() ? 1 : 0; }
ZEVO_API void TGPOFF(uint8_t* wasset) { *wasset = ts::predict_off() ? 1 : 0; }
// The hook table calls the same use_off but discards its answer; only this entry point reports
// whether a period was set.
ZEVO_API void TGUOFF(uint8_t* wasset) { *wasset = ts::use_off() ? 1 : 0; }
ZEVO_API void TGAOFF(void) { ts::all_off(); }

ZEVO_API void TGWHEN(void) { ts::when(); }

ZEVO_API double TGDCMP(const double* limit) {
  double by_id[10];
  // compare_date takes a reference to an array of exactly ten doubles, which a plain pointer
  // cannot bind to, hence the copy. The caller must supply ten readable values, with component id
  // 1 at element 0.
  std::copy(limit, limit + 10, by_id);
  return ts::compare_date(by_id);
}

ZEVO_API void TGZERO(void) { ts::zero_pass(); }
ZEVO_API void TGUNDO(void) { ts::undo_step(); }

ZEVO_API void TGFNCS(const double* from, const double* to, int32_t* ncases) {
  *ncases = ts::count_cases(from, to);
}

ZEVO_API int32_t TGCHKS(const double* case1, const double* case2, int32_t* w) {
  return ts::count_between_cases(case1, case2, w);
}

ZEVO_API int32_t TGCKSF(double* cases, int32_t* w, int32_t* nlist, uint8_t* checkmiss, int32_t* maxuse,
                        uint8_t* missing, uint8_t* empty) {
  // check_file needs real bool variables to refer to, while the interface passes bytes. Both start
  // false, so the bytes written afterwards are defined even if check_file sets neither.
  bool any_missing = false, none_used = false;
  // maxuse is bound directly and may be changed by the call, unlike nlist and checkmiss, which are
  // passed as values.
  const int32_t largest = ts::check_file(cases, w, *nlist, *checkmiss != 0, *maxuse, any_missing, none_used);
  *missing = any_missing ? 1 : 0;
  *empty = none_used ? 1 : 0;
  return largest;
}

ZEVO_API void TGFVAL(const double* in, double* out, int32_t* step) { ts::next_date(in, out, *step); }
ZEVO_API void TGFILL(int32_t* w) { ts::fill_forecast_dates(w); }

ZEVO_API void TGDLAB(char* label, int32_t label_len, const double* cases) {
  ts::date_label(label, label_len, cases);
}

ZEVO_API void TGDCOD(int32_t* j, int32_t* v, char* text, int32_t text_len) {
  ts::encode_part(*j, *v, text, text_len);
}

ZEVO_API void TGPDVS(const double* values, int32_t* line, int32_t* maxl, int32_t* lastline, int32_t* col1,
                     int32_t* coln, uint8_t* bycomp, int32_t* status) {
  // All inputs are read before either output is written, so line and lastline may be the same
  // variable.
  const ts::LayoutResult r = ts::lay_out_date(values, *line, *maxl, *col1, *coln, *bycomp != 0);
  *status = r.status;
  *lastline = r.last_line;
}

ZEVO_API void TGKEYS(int32_t* flags, int32_t* n, const char* keytab, int32_t keytab_len, const int32_t* deflt,
                     int32_t* nset, int32_t* w) {
  // A negative count would turn into a huge size when cast to size_t for the span; -1 becomes 0
  // and gives an empty span.
  const int32_t count = std::max(*n, 0);
  *nset = ts::read_keywords(std::span<int32_t>(flags, static_cast<std::size_t>(count)), keytab, keytab_len, deflt, w);
}

ZEVO_API void TGPARS(int32_t* w) { ts::read_model_subcommand(w); }

ZEVO_API void TGPRLI(int32_t* w, int32_t* w2, int32_t* stream, uint8_t* live, const int32_t* stops,
                     int32_t* nstops, int32_t* index, int32_t* got, int32_t* n, int32_t* ierr) {
  // index, got, n and ierr are updated in place, so a caller must set those that read_integer_list
  // reads beforehand. TGPRLR differs only in storing doubles in w2.
  ts::read_integer_list(w, w2, *stream, *live != 0, stops, *nstops, *index, *got, *n, *ierr);
}

ZEVO_API void TGPRLR(int32_t* w, double* w2, int32_t* stream, uint8_t* live, const int32_t* stops,
                     int32_t* nstops, int32_t* index, int32_t* got, int32_t* n, int32_t* ierr) {
  ts::read_real_list(w, w2, *stream, *live != 0, stops, *nstops, *index, *got, *n, *ierr);
}

// Here 1 carries the error flag, the reverse of QTGSVL, where a return of 1 means success.
ZEVO_API void TGRDAT(double* date, uint8_t* errflag, int32_t* level, int32_t* w) {
  *errflag = ts::read_date(date, *level, w) ? 1 : 0;
}

ZEVO_API void TGFVAR(int32_t* n, int32_t* nums, const void* names, int32_t* w) {
  ts::find_variables(*n, nums, static_cast<const char*>(names), w);
}

ZEVO_API void TGSTOR(int32_t* max, int32_t* n, int32_t* keys, int32_t* values, int32_t* key, int32_t* value,
                     int32_t* ierr) {
  *ierr = ts::store_pair(*max, *n, keys, values, *key, *value);
}

// Two results come back: the value through its pointer, and pos, which find_pair updates in the
// caller's variable.
ZEVO_API void TGFIND(int32_t* n, int32_t* pos, const int32_t* keys, const int32_t* values, int32_t* key,
                     int32_t* value) {
  *value = ts::find_pair(*n, *pos, keys, values, *key);
}

// v is not const: the routine may overwrite the caller's list, so a caller needing the old values
// must keep a copy.
ZEVO_API void TGSHVE(int32_t* v, int32_t* n, int32_t* count) { *count = ts::positions_of_positive(v, *n); }

ZEVO_API void TGCPSL(int32_t* w2, const int32_t* src, int32_t* n, int32_t* index, int32_t* got, int32_t* ierr) {
  *ierr = ts::copy_list(w2, src, *n, *index, *got);
}

ZEVO_API void TGLJTR(const char* src, int32_t* n, char* dst, int32_t* l) { ts::squeeze_blanks(src, *n, dst, *l); }

}  // extern "C"
